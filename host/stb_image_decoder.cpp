// The picture decoders of stb_image, compiled into the host: the kestro
// command then loads no picture library at start-up (a shared library costs
// its loading and relocation on every run, also for --version).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
