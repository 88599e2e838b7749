#include "convert/token_reader.h"

namespace kestro {

static bool isBlank(char c) { return c == ' ' || c == '\t'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

void startReading(TokenReader& reader, const char* text) {
    reader.text = text;
    reader.cursor = text;
    reader.lineNumber = 1;
    reader.token[0] = '\0';
}

void skipBlanks(TokenReader& reader) {
    while (isBlank(*reader.cursor)) ++reader.cursor;
}

bool atLineEnd(const TokenReader& reader) { return *reader.cursor == '\n' || *reader.cursor == '\0'; }

// Handles the backslash at p. Stores at most one character through store and
// returns the position after what it consumed. Real scripts close an escaped
// quote or tab with one more backslash ("\"\"), which is consumed too.
static const char* readEscape(TokenReader& reader, const char* p, char* stored, bool* hasStored) {
    *hasStored = true;
    char next = p[1];
    if (next == '"' || next == 't') {
        *stored = next == '"' ? '"' : '\t';
        p += 2;
        if (*p == '\\') ++p;
        return p;
    }
    if (next == '\\') {
        *stored = '\\';
        return p + 2;
    }
    if (next == '\n') {
        *hasStored = false;
        ++reader.lineNumber;
        return p + 2;
    }
    *stored = '\\';
    return p + 1;
}

bool nextToken(TokenReader& reader) {
    char* out = reader.token;
    int length = 0;
    out[0] = '\0';
    const char* p = reader.cursor;
    if (*p == '\n' || *p == '\0') return false;
    if (isBlank(*p)) {
        reader.cursor = p;
        skipBlanks(reader);
        return true;
    }
    bool quoted = *p == '"';
    if (quoted) {
        ++p;
        if (*p == '"') {
            ++p;
            reader.cursor = p;
            skipBlanks(reader);
            return true;
        }
    }
    for (;;) {
        char c = *p;
        if (c == '\0' || c == '\n') break;
        if (quoted && c == '"') {
            ++p;
            break;
        }
        if (!quoted && isBlank(c)) break;
        char stored = c;
        bool hasStored = true;
        if (c == '\\') {
            p = readEscape(reader, p, &stored, &hasStored);
        } else {
            ++p;
        }
        // A token longer than the buffer is cut; the rest is read and dropped.
        if (hasStored && length < kTokenSize - 1) out[length++] = stored;
    }
    out[length] = '\0';
    reader.cursor = p;
    skipBlanks(reader);
    return true;
}

bool atNumber(const TokenReader& reader) {
    const char* p = reader.cursor;
    if (*p == '-') ++p;
    return isDigit(*p);
}

bool readNumber(TokenReader& reader, int32_t* value) {
    if (atLineEnd(reader)) return false;
    // Like strtol: blanks and a sign may lead (after the rule's own minus),
    // and no digits give 0. The sign must touch its digits, so a lone sign
    // before a blank is no number. Everything read is consumed, the sign
    // with its number, so the next number starts after it. The conversion
    // stays on this line and saturates instead of overflowing.
    const char* p = reader.cursor;
    while (isBlank(*p)) ++p;
    bool negate = false;
    if (*p == '-') {
        negate = true;
        ++p;
    }
    bool minus = false;
    if (*p == '+' || *p == '-') minus = *p++ == '-';
    int64_t number = 0;
    while (isDigit(*p)) {
        if (number < 0x80000000LL) number = number * 10 + (*p - '0');
        ++p;
    }
    if (minus) number = -number;
    if (number > 0x7fffffffLL) number = 0x7fffffffLL;
    if (number < -0x80000000LL) number = -0x80000000LL;
    if (negate) number = -number;
    if (number > 0x7fffffffLL) number = 0x7fffffffLL;
    reader.cursor = p;
    skipBlanks(reader);
    *value = static_cast<int32_t>(number);
    return true;
}

int readNumberList(TokenReader& reader, int32_t* values, int capacity) {
    int count = 0;
    while (atNumber(reader)) {
        int32_t value = 0;
        readNumber(reader, &value);
        if (count < capacity) values[count++] = value;
    }
    return count;
}

void readCommandWord(TokenReader& reader, char* word) {
    int length = 0;
    const char* p = reader.cursor;
    while (*p != '\0' && *p != '\n' && !isBlank(*p)) {
        char c = *p++;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (length < kCommandWordSize - 1) word[length++] = c;
    }
    word[length] = '\0';
    reader.cursor = p;
    skipBlanks(reader);
}

void skipRestOfLine(TokenReader& reader) {
    while (*reader.cursor != '\n' && *reader.cursor != '\0') ++reader.cursor;
}

}  // namespace kestro
