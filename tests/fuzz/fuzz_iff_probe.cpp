// The IFF ANIM probe alone, on a file of the input's bytes.
#include <cstdint>
#include <string>

#include "media/iff_probe.h"
#include "plugin/host.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestro;
using namespace kestro::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = makeScratchFolder() + "/probe.anim";
    setHost(testHostInterface());
    testHost().reset();
    writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    ConverterOptions options;
    options.tryRelativePath = 0;
    int32_t width = 0, height = 0;
    uint32_t palette[256];
    bool reached = probeIffAnim(options, path.c_str(), &width, &height, palette);
    requireCleanHost();
    // Sizes are unsigned 16-bit, never 0 on success (0 here is "no header"),
    // and the probe reads a bounded number of bytes whatever the file holds.
    if (width < 0 || width > 0xffff || height < 0 || height > 0xffff || testHost().called(HostCall::Read) > 65536 ||
        (reached && ((width == 0) != (height == 0)))) {
        std::fprintf(stderr, "probe gave %dx%d after %d reads\n", width, height, testHost().called(HostCall::Read));
        std::abort();
    }
    return 0;
}
