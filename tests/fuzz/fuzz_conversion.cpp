// The whole conversion: the input is a script, optionally followed by a line
// "\n%%INI%%\n" and the bytes of kestro.ini; inputs of an odd length are
// converted with keep-going.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/page_names.h"
#include "convert/options.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestro;
using namespace kestro::test;

// The saved copy may only ever land in the scratch folder: a fuzzed path
// could name any file of the machine.
static std::string confineSavePath(const std::string& ini, const std::string& folder) {
    std::string confined;
    std::size_t start = 0;
    while (start < ini.size()) {
        std::size_t end = ini.find('\n', start);
        if (end == std::string::npos) end = ini.size();
        std::string line = ini.substr(start, end - start);
        if (line.size() >= 4 && strncasecmp(line.c_str(), "save", 4) == 0) {
            line = "Save script=\"" + folder + "/copy.lvs\"";
        }
        confined += line;
        if (end < ini.size()) confined += '\n';
        start = end + 1;
    }
    return confined;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = makeScratchFolder();
    static const std::string scriptPath = folder + "/fuzz.scala";
    // Relative media names are looked for here, not in the folder the
    // fuzzer was started from.
    static const bool entered = chdir(folder.c_str()) == 0;
    if (!entered) std::abort();
    static const bool mediaWritten = (writeStandInMedia(folder), true);
    (void)mediaWritten;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string ini;
    std::size_t split = input.find("\n%%INI%%\n");
    if (split != std::string::npos) {
        ini = confineSavePath(input.substr(split + 9), folder);
        input.resize(split + 1);
    }
    writeFile(folder + "/kestro.ini", ini);
    writeFile(scriptPath, input);
    testHost().reset();
    // Half the inputs go on past missing media, so both ways are fuzzed.
    testHost().hostFlags = size % 2 ? KESTRO_HOST_KEEP_GOING : 0;
    // and half of each half hands its text over in pieces.
    testHost().takesText = size / 2 % 2 != 0;
    resetModuleOptions();
    initModule(folder);
    ConversionResult result = convertFile(scriptPath);
    (void)result;
    requireCleanHost();
    if (pageNames().count != 0 || fontPaths().first != nullptr) std::abort();
    return 0;
}
