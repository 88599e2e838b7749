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
    probeIffAnim(options, path.c_str(), &width, &height, palette);
    requireCleanHost();
    return 0;
}
