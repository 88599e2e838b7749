// The whole conversion: the input is a script, optionally followed by a line
// "\n%%INI%%\n" and the bytes of kestro.ini.
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/page_names.h"
#include "convert/options.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestro;
using namespace kestro::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = makeScratchFolder();
    static const std::string scriptPath = folder + "/fuzz.scala";
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string ini;
    std::size_t split = input.find("\n%%INI%%\n");
    if (split != std::string::npos) {
        ini = input.substr(split + 9);
        input.resize(split + 1);
    }
    writeFile(folder + "/kestro.ini", ini);
    writeFile(scriptPath, input);
    testHost().reset();
    resetModuleOptions();
    initModule(folder);
    ConversionResult result = convertFile(scriptPath);
    (void)result;
    requireCleanHost();
    if (pageNames().count != 0 || fontPaths().first != nullptr) std::abort();
    return 0;
}
