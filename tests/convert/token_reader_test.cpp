#include "convert/token_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kestro {
namespace {

struct ReadResult {
    std::vector<std::string> tokens;
    std::string rest;  // what the cursor stands on afterwards
    int32_t lineNumber;
};

ReadResult readTokens(const std::string& text, int count) {
    TokenReader reader;
    startReading(reader, text.c_str());
    ReadResult result;
    for (int i = 0; i < count && nextToken(reader); ++i) result.tokens.emplace_back(reader.token);
    result.rest = reader.cursor;
    result.lineNumber = reader.lineNumber;
    return result;
}

TEST(TokenReaderTest, TokensAndEscapes) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
        const char* rest;
        int32_t lineNumber;
    } cases[] = {
        {"10 20 \"a \\\"b\\\" c\"\n", {"10", "20", "a \"b\" c"}, "\n", 1},
        {"\"\"  next", {"", "next"}, "", 1},
        {"\"abc\nx", {"abc"}, "\nx", 1},
        {"a\\\nb c", {"ab", "c"}, "", 2},
        {"path\\name", {"path\\name"}, "", 1},
        {"tab\\tend two\\\\x", {"tab\tend", "two\\x"}, "", 1},
        // Real scripts close an escaped quote or tab with one more backslash.
        {"\"\\\"\\Ken sent me\\\"\\\"", {"\"Ken sent me\""}, "", 1},
        {"\"\\t\\\\t\\party\"", {"\t\tparty"}, "", 1},
        {"\"a\\\"\\\\\nb\"", {"a\"b"}, "", 2},
    };
    for (const Case& c : cases) {
        ReadResult result = readTokens(c.text, 10);
        EXPECT_EQ(result.tokens, c.tokens) << c.text;
        EXPECT_EQ(result.rest, c.rest) << c.text;
        EXPECT_EQ(result.lineNumber, c.lineNumber) << c.text;
    }
}

// Passing over a token ends where reading it ends, on the same line, and
// tells whether reading it would give any character.
TEST(TokenReaderTest, PassingATokenMovesAsReadingIt) {
    const char* const texts[] = {
        "\"LE TROMBINOSCOPE des news\" pause 2\n", "\" lead\"x", "\"\"  next", "\"abc\nx", "a\\\nb c",
        "\\\n c",  "path\\name", "tab\\tend two", "\"\\\"\\Ken sent me\\\"\\\"", "\"a\\\"\\\\\nb\" y",
        "\"\\\n\"", "  blanks", "\n", "", "\"unclosed", "word\t\tnext",
    };
    for (const char* text : texts) {
        TokenReader read;
        startReading(read, text);
        bool gotToken = nextToken(read) && read.token[0] != '\0';
        TokenReader passed;
        startReading(passed, text);
        EXPECT_EQ(passToken(passed), gotToken) << text;
        EXPECT_EQ(passed.cursor, passed.text + (read.cursor - read.text)) << text;
        EXPECT_EQ(passed.lineNumber, read.lineNumber) << text;
    }
}

TEST(TokenReaderTest, NoTokenAtTheEndOfALine) {
    TokenReader reader;
    startReading(reader, "\"abc\nx");
    ASSERT_TRUE(nextToken(reader));
    EXPECT_FALSE(nextToken(reader));
    EXPECT_STREQ(reader.token, "");
    EXPECT_EQ(*reader.cursor, '\n');
}

TEST(TokenReaderTest, LongTokensAreCutToTheBuffer) {
    std::string word(kTokenSize + 100, 'x');
    ReadResult result = readTokens(word + " next\n", 2);
    ASSERT_EQ(result.tokens.size(), 2u);
    EXPECT_EQ(result.tokens[0], std::string(kTokenSize - 1, 'x'));
    EXPECT_EQ(result.tokens[1], "next");
}

TEST(TokenReaderTest, RunsOfEveryLengthEndWhereTheirStopIs) {
    // Runs are copied sixteen bytes at a time: every length around the
    // blocks, before each byte that ends a run.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string run(n, 'r');
        struct Case {
            std::string text;
            std::vector<std::string> tokens;
        } cases[] = {
            {"w" + run + " next", {"w" + run, "next"}},
            {"w" + run + "\\tx\tnext", {"w" + run + "\tx", "next"}},
            {"\"" + run + " \\\"q\" next", {run + " \"q", "next"}},
            {"\"" + run + "\"a\"\nx", {run, "a\""}},  // a quote inside a bare word is its own
            {"w" + run, {"w" + run}},
        };
        for (const Case& c : cases) EXPECT_EQ(readTokens(c.text, 3).tokens, c.tokens) << c.text;
    }
}

TEST(TokenReaderTest, LongQuotedTokensAreCutToTheBuffer) {
    std::string text(kTokenSize + 100, 'q');
    ReadResult result = readTokens("\"" + text + "\" next\n", 2);
    ASSERT_EQ(result.tokens.size(), 2u);
    EXPECT_EQ(result.tokens[0], std::string(kTokenSize - 1, 'q'));
    EXPECT_EQ(result.tokens[1], "next");
}

TEST(TokenReaderTest, NumberRule) {
    struct Case {
        const char* text;
        bool present;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"-12,5", true, -12, ",5"},
        {"7   x", true, 7, "x"},
        {"\n5", false, 99, "\n5"},
        {"", false, 99, ""},
        {"abc", true, 0, "abc"},
        {"99999999999 y", true, 2147483647, "y"},
        {"2ATTRIBUTES", true, 2, "ATTRIBUTES"},
        // The sign is read with its number; a lone sign is no number.
        {"+5 6", true, 5, "6"},
        {"- 5 6", true, 0, "5 6"},
        {"+\t5", true, 0, "5"},
        {"-+7,1", true, -7, ",1"},
    };
    for (const Case& c : cases) {
        TokenReader reader;
        startReading(reader, c.text);
        int32_t value = 99;
        EXPECT_EQ(readNumber(reader, &value), c.present) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(reader.cursor, c.rest) << c.text;
    }
}

TEST(TokenReaderTest, NumberListsEndAtAWord) {
    TokenReader reader;
    startReading(reader, "1 -2 3x 4\n5");
    int32_t values[8] = {};
    EXPECT_EQ(readNumberList(reader, values, 8), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(values[2], 3);
    EXPECT_STREQ(reader.cursor, "x 4\n5");
    startReading(reader, "1 2 3 4 5");
    EXPECT_EQ(readNumberList(reader, values, 2), 2);
    EXPECT_STREQ(reader.cursor, "");
}

// Short numbers, read without a loop, and the others mix in one list.
TEST(TokenReaderTest, NumberListsOfShortAndLongNumbers) {
    TokenReader reader;
    startReading(reader, "7 42  255\t1000 -3 0012 99999999999 8\n9");
    int32_t values[8] = {};
    int dropped = 0;
    EXPECT_EQ(readNumberList(reader, values, 7, &dropped), 7);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(std::vector<int32_t>(values, values + 7), (std::vector<int32_t>{7, 42, 255, 1000, -3, 12, 2147483647}));
    EXPECT_EQ(reader.clampedNumbers, 1);
    EXPECT_STREQ(reader.cursor, "\n9");
}

// A list read again from the same text (kept from the first time) comes out
// as the first time: values, count, numbers dropped and clamped, cursor. The
// same text read with another capacity is a list of its own.
TEST(TokenReaderTest, ListsReadAgainComeOutTheSame) {
    struct Reading {
        int count;
        std::vector<int32_t> values;
        int dropped;
        int32_t clamped;
        std::string rest;
    };
    auto readList = [](const std::string& text, int capacity) {
        TokenReader reader;
        startReading(reader, text.c_str());
        int32_t values[24] = {};
        Reading reading{};
        reading.count = readNumberList(reader, values, capacity, &reading.dropped);
        reading.values.assign(values, values + reading.count);
        reading.clamped = reader.clampedNumbers;
        reading.rest = reader.cursor;
        return reading;
    };
    const char* const texts[] = {
        "1 3 2 5 4 1 1 10 1 1 13 0 2 0 1 0 4 5 7\nSTYLE", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21",
        "5 99999999999 -2 word 7\n", "12 34 56 78", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21",
    };
    for (const char* text : texts) {
        for (int capacity : {19, 3}) {
            Reading first = readList(text, capacity);
            Reading again = readList(text, capacity);
            EXPECT_EQ(again.count, first.count) << text;
            EXPECT_EQ(again.values, first.values) << text;
            EXPECT_EQ(again.dropped, first.dropped) << text;
            EXPECT_EQ(again.clamped, first.clamped) << text;
            EXPECT_EQ(again.rest, first.rest) << text;
        }
    }
    Reading cut = readList(texts[1], 3);
    EXPECT_EQ(cut.values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(cut.dropped, 18);
    EXPECT_EQ(readList(texts[1], 19).dropped, 2);
    EXPECT_EQ(readList(texts[2], 19).clamped, 1);
}

// A plain quoted text is taken where it stands, ending where nextToken
// ends; any other token is left to nextToken, nothing moved.
TEST(TokenReaderTest, PlainQuotedTextsAreTakenInPlace) {
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {
        {"\"LE TROMBINOSCOPE\"  pause 2\n", true}, {"\"\"  next", true},     {"\"a [b] !c\"\n", true},
        {"\"esc\\\"aped\"", false},                   {"\"unclosed\nx", false}, {"bare word", false},
        {"\"tab\tinside\"", true},                    {"\"\\\nb\"", false},   {"\"unclosed", false},
    };
    for (const Case& c : cases) {
        TokenReader read;
        startReading(read, c.text);
        nextToken(read);
        TokenReader taken;
        startReading(taken, c.text);
        const char* text = nullptr;
        std::size_t length = 0;
        EXPECT_EQ(readPlainQuoted(taken, &text, &length), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(std::string(text, length), read.token) << c.text;
            EXPECT_EQ(taken.cursor, taken.text + (read.cursor - read.text)) << c.text;
        } else {
            EXPECT_EQ(taken.cursor, taken.text) << c.text;
        }
    }
    std::string longText = "\"" + std::string(kTokenSize, 'q') + "\"";
    TokenReader reader;
    startReading(reader, longText.c_str());
    const char* text = nullptr;
    std::size_t length = 0;
    EXPECT_FALSE(readPlainQuoted(reader, &text, &length));  // cut by nextToken instead
}

// A word read a block at a time and one that reaches the end of a page,
// read byte by byte, come out alike.
TEST(TokenReaderTest, CommandWordsAtEveryPlaceBeforeAPageEnd) {
    constexpr std::size_t kPage = 4096;
    auto* pages = static_cast<char*>(std::aligned_alloc(kPage, 2 * kPage));
    const std::string line = "soUnd  x\n";
    for (std::size_t at = kPage - 20; at < kPage + 4; ++at) {
        std::memset(pages, 'q', 2 * kPage);
        std::memcpy(pages + at, line.c_str(), line.size() + 1);
        TokenReader reader;
        startReading(reader, pages + at);
        char word[kCommandWordSize];
        readCommandWord(reader, word);
        EXPECT_STREQ(word, "SOUND") << at;
        EXPECT_STREQ(reader.cursor, "x\n") << at;
    }
    std::free(pages);
}

TEST(TokenReaderTest, CommandWords) {
    TokenReader reader;
    startReading(reader, "picture  file.iff\n");
    char word[kCommandWordSize];
    readCommandWord(reader, word);
    EXPECT_STREQ(word, "PICTURE");
    EXPECT_STREQ(reader.cursor, "file.iff\n");
    std::string longWord(300, 'a');
    startReading(reader, longWord.c_str());
    readCommandWord(reader, word);
    EXPECT_EQ(std::string(word), std::string(kCommandWordSize - 1, 'A'));
    skipRestOfLine(reader);
    EXPECT_STREQ(reader.cursor, "");
}

TEST(TokenReaderTest, LineEndsBecomeLineFeeds) {
    struct Case {
        std::string text;
        std::string normalised;
    } cases[] = {
        {"V3\r\nEVENT A\r\nEND\r\n", "V3\nEVENT A\nEND\n"},
        {"V3\rEVENT A\rTEXT 1 2 \"a\rb\"\rEND\r", "V3\nEVENT A\nTEXT 1 2 \"a\nb\"\nEND\n"},
        {"V3\nEVENT A\rEND\r\nX\n", "V3\nEVENT A\nEND\nX\n"},
        // A stray carriage return inside a text of a file with line feeds
        // belongs to the text; an escaped quote does not end the text.
        {"V3\nTEXT 1 2 \"it\\\"s\r one\\\n line\"\rEND\n", "V3\nTEXT 1 2 \"it\\\"s one\\\n line\"\nEND\n"},
        {"V3\nA\"b\rC\n", "V3\nA\"b\nC\n"},
        {"no returns\n", "no returns\n"},
        {"\r", "\n"},
        // Long lines (moved a block at a time): the place in a line is still
        // known at a lone carriage return or an escape far into it.
        {"V3\r\nTEXT 10 20 \"a long text, then a return\r and on\" an \\\"x\r\nEND\n",
         "V3\nTEXT 10 20 \"a long text, then a return and on\" an \\\"x\nEND\n"},
        {"V3\r\nTEXT 10 20 a-long-bare-word-then-a-return\r\"q\rr\"\r\n",
         "V3\nTEXT 10 20 a-long-bare-word-then-a-return\n\"qr\"\n"},
        // After the last carriage return the rest moves up as it is, escapes
        // and continued lines too.
        {"V3\nTEXT 1 2 \"a\rb\"\nTEXT 1 2 \"c\\\"d\\\\e\\tf\\\ng\"\nEND\n",
         "V3\nTEXT 1 2 \"ab\"\nTEXT 1 2 \"c\\\"d\\\\e\\tf\\\ng\"\nEND\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        text.resize(normaliseLineEnds(text.data(), text.size()));
        EXPECT_EQ(text, c.normalised) << c.text;
    }
}

}  // namespace
}  // namespace kestro
