// The ini reader alone: every line of the input through the key parser.
#include <cstdint>
#include <string>

#include "convert/options.h"
#include "plugin/host.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestro;
using namespace kestro::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setHost(testHostInterface());
    testHost().reset();
    ConverterOptions options;
    FontPathList paths;
    // Passed by pointer, so each line's call works with the count left by the lines before it.
    int fontPathNumber = 1;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The '<=' gives empty input, and the empty text after a final newline, one call each.
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        // Overlong lines are cut to kIniLineSize - 1 bytes before parsing.
        if (line.size() > static_cast<std::size_t>(kIniLineSize - 1)) line.resize(kIniLineSize - 1);
        applyOptionLine(line.c_str(), options, paths, &fontPathNumber);
        start = end + 1;
    }
    // The collected font paths are released before requireCleanHost checks that nothing is left
    // allocated or open.
    clearFontPaths(paths);
    requireCleanHost();
    return 0;
}
