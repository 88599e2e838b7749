// The token reader alone: command words, tokens and numbers over the input
// until its end, which every reading step must reach.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/token_reader.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TokenReader reader;
    std::string text(reinterpret_cast<const char*>(data), size);
    startReading(reader, text.c_str());
    char word[kCommandWordSize];
    int32_t numbers[32];
    while (*reader.cursor) {
        const char* before = reader.cursor;
        if (*reader.cursor == '\n') {
            ++reader.cursor;
            continue;
        }
        readCommandWord(reader, word);
        int32_t value = 0;
        for (int step = 0; nextToken(reader); ++step) {
            readNumber(reader, &value);
            readNumberList(reader, numbers, 32);
            if (step > 100000) std::abort();
        }
        skipRestOfLine(reader);
        if (reader.cursor == before) std::abort();  // no progress: a hang
    }
    return 0;
}
