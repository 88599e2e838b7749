// The picture decoders of stb_image, compiled into the host: the kestro
// command then loads no picture library at start-up (a shared library costs
// its loading and relocation on every run, also for --version).
// Only sizes are asked of it, of the pictures a presentation names: without
// Radiance HDR and the float conversions it needs no maths library either.
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
