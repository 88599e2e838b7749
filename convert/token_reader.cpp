#include "convert/token_reader.h"

#include <cstddef>
#include <cstring>

#include "plugin/block_reads.h"

namespace kestro {

static bool isBlank(char c) { return c == ' ' || c == '\t'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ----------------------------------------------------------------------------
// Line ends

namespace {

// Where a byte stands, as nextToken will see it.
enum class TokenPlace { Between, Plain, Quoted };

// Where the byte after an ordinary byte c stands, c standing at place.
TokenPlace placeAfter(TokenPlace place, char c) {
    switch (c) {
        case '\n': return TokenPlace::Between;
        case ' ': case '\t': return place == TokenPlace::Plain ? TokenPlace::Between : place;
        case '"':
            if (place == TokenPlace::Between) return TokenPlace::Quoted;
            return place == TokenPlace::Quoted ? TokenPlace::Between : place;
        default: return place == TokenPlace::Between ? TokenPlace::Plain : place;
    }
}

struct LineEndWriter {
    char* text;
    std::size_t size;
    bool lineFeeds;  // the file has line feeds: a lone CR inside a string is stray
    std::size_t kept = 0;
    TokenPlace place = TokenPlace::Between;

    void keep(char c) { text[kept++] = c; }
    void endLine() {
        keep('\n');
        place = TokenPlace::Between;
    }
    // The carriage return at i; returns the position of the next byte.
    std::size_t carriageReturn(std::size_t i) {
        if (i + 1 < size && text[i + 1] == '\n') return i + 1;  // the line feed ends the line
        if (!strayCarriageReturn()) endLine();
        return i + 1;
    }
    // The escape at i, read as nextToken reads it; returns the position after it.
    std::size_t escape(std::size_t i) {
        keep('\\');
        char next = i + 1 < size ? text[i + 1] : '\0';
        if (next == '"' || next == 't') {
            keep(next);
            i += 2;
            if (i < size && text[i] == '\\') keep(text[i++]);
            return i;
        }
        if (next == '\\' || next == '\n') {
            keep(next);  // a continuation keeps the token going on the next line
            return i + 2;
        }
        if (next == '\r' && i + 2 < size && text[i + 2] == '\n') {
            keep('\n');
            return i + 3;
        }
        if (next == '\r' && !strayCarriageReturn()) {
            keep('\n');
            return i + 2;
        }
        return i + 1;
    }
    bool strayCarriageReturn() const { return lineFeeds && place == TokenPlace::Quoted; }
};

}  // namespace

// Where a byte at or after from is a carriage return or a backslash, or size.
static std::size_t nextLineEndOrEscape(const char* text, std::size_t from, std::size_t size) {
    std::size_t i = from;
#ifdef KESTRO_BLOCK_READS
    for (; i + kBlock <= size; i += kBlock) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        auto stops = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\')))));
        if (stops) return i + static_cast<std::size_t>(__builtin_ctz(stops));
    }
#endif
    while (i < size && text[i] != '\r' && text[i] != '\\') ++i;
    return i;
}

std::size_t normaliseLineEnds(char* text, std::size_t size) {
    auto* first = static_cast<char*>(std::memchr(text, '\r', size));
    if (!first) return size;
    LineEndWriter writer{text, size, std::memchr(text, '\n', size) != nullptr};
    // The place of the first carriage return depends on its own line only.
    std::size_t i = static_cast<std::size_t>(first - text);
    while (i > 0 && text[i - 1] != '\n') --i;
    writer.kept = i;
    // Runs of ordinary bytes are moved whole; where a token stands after
    // them is worked out only when a backslash or a lone carriage return
    // asks, from the bytes kept since it was last known.
    std::size_t placeKnown = i;
    // Past the last carriage return nothing changes any more: the rest only
    // moves up over the bytes dropped before it, in one go.
    auto* last = static_cast<const char*>(memrchr(text, '\r', size));
    std::size_t afterLast = static_cast<std::size_t>(last - text) + 1;
    auto bringPlaceUpToDate = [&] {
        // A line feed among the kept bytes starts a token place afresh: only
        // the bytes after the last one count.
        std::size_t from = placeKnown;
        if (const void* feed = memrchr(text + from, '\n', writer.kept - from)) {
            from = static_cast<std::size_t>(static_cast<const char*>(feed) - text) + 1;
            writer.place = TokenPlace::Between;
        }
        for (std::size_t k = from; k < writer.kept; ++k) writer.place = placeAfter(writer.place, text[k]);
        placeKnown = writer.kept;
    };
    while (i < size) {
        if (i >= afterLast) {
            std::memmove(text + writer.kept, text + i, size - i);
            writer.kept += size - i;
            break;
        }
        std::size_t stop = nextLineEndOrEscape(text, i, size);
        if (stop > i) {
            std::memmove(text + writer.kept, text + i, stop - i);
            writer.kept += stop - i;
            i = stop;
            if (i == size) break;
        }
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') {
            ++i;  // the line feed ends the line, as an ordinary byte
            continue;
        }
        bringPlaceUpToDate();
        if (text[i] == '\r') {
            i = writer.carriageReturn(i);
        } else {
            if (writer.place == TokenPlace::Between) writer.place = TokenPlace::Plain;
            i = writer.escape(i);
        }
        placeKnown = writer.kept;
    }
    return writer.kept;
}

// ----------------------------------------------------------------------------
// Reading

void startReading(TokenReader& reader, const char* text) {
    reader.text = text;
    reader.cursor = text;
    reader.lineNumber = 1;
    reader.token[0] = '\0';
}


void skipBlanks(TokenReader& reader) { reader.cursor = afterBlanks(reader.cursor); }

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

// The bytes that end a run of ordinary characters of a token: the end of
// the text or line and a backslash always; a blank or tab in a bare word, a
// double quote in a quoted one. And the bytes that end a command word.
struct ByteSet {
    bool holds[256];
};

static constexpr ByteSet byteSet(const char* bytes, bool withEnd) {
    ByteSet set{};
    set.holds[0] = withEnd;
    for (const char* p = bytes; *p; ++p) set.holds[static_cast<unsigned char>(*p)] = true;
    return set;
}

static constexpr ByteSet kBareRunEnds = byteSet("\n\\ \t", true);
static constexpr ByteSet kQuotedRunEnds = byteSet("\n\\\"", true);
static constexpr ByteSet kWordEnds = byteSet("\n \t", true);

static bool in(const ByteSet& set, char c) { return set.holds[static_cast<unsigned char>(c)]; }

// Appends a run of plain characters, cut to the buffer.
static void storeRun(char* out, int* length, const char* from, const char* to) {
    int room = kTokenSize - 1 - *length;
    int count = static_cast<int>(to - from);
    if (count > room) count = room;
    if (count > 0) {
        std::memcpy(out + *length, from, static_cast<std::size_t>(count));
        *length += count;
    }
}

#ifdef KESTRO_BLOCK_READS
// Copies the run of ordinary bytes at p into the token sixteen at a time, as
// long as a block lies in one page and fits the buffer below its cut; returns
// where it stopped: at the end of the run, or where the byte loop goes on.
// A block is stored whole: the bytes past the run are overwritten later.
static const char* copyRunByBlocks(const char* p, char* out, int* length, bool quoted) {
    const __m128i closing = _mm_set1_epi8(quoted ? '"' : ' ');
    const __m128i tab = _mm_set1_epi8(quoted ? '\0' : '\t');  // the end byte again inside quotes
    while (blockFitsPage(p) && *length + static_cast<int>(kBlock) <= kTokenSize - 1) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                                 _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                    _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\')),
                                                 _mm_or_si128(_mm_cmpeq_epi8(block, closing), _mm_cmpeq_epi8(block, tab))));
        auto stops = static_cast<unsigned>(_mm_movemask_epi8(ends));
        if (stops) {
            int count = __builtin_ctz(stops);
            // Terminated already, for the token that ends here.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + *length),
                             keepFirstBytes(block, static_cast<unsigned>(count)));
            *length += count;
            return p + count;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + *length), block);
        *length += static_cast<int>(kBlock);
        p += kBlock;
    }
    return p;
}
#endif

#ifdef KESTRO_BLOCK_READS
// Most tokens are short and hold no escape: one block holds the whole token
// and what ends it. False, with nothing done, for any other.
static bool tokenInOneBlock(TokenReader& reader, const char* p, bool quoted) {
    if (!blockFitsPage(p)) return false;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                             _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
    if (quoted) {
        ends = _mm_or_si128(ends, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
    } else {
        ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'))));
    }
    auto stops = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (!stops) return false;
    auto count = static_cast<unsigned>(__builtin_ctz(stops));
    char stop = p[count];
    if (stop == '\\') return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(reader.token), keepFirstBytes(block, count));
    // A closing quote is consumed; a line end or the end of the text stays.
    reader.cursor = afterBlanks(p + count + (quoted && stop == '"'));
    return true;
}
#endif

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
#ifdef KESTRO_BLOCK_READS
    if (tokenInOneBlock(reader, p, quoted)) return true;
#endif
    const ByteSet& runEnds = quoted ? kQuotedRunEnds : kBareRunEnds;
    for (;;) {
#ifdef KESTRO_BLOCK_READS
        p = copyRunByBlocks(p, out, &length, quoted);
#endif
        const char* run = p;
        while (!in(runEnds, *p)) ++p;
        storeRun(out, &length, run, p);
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
            ++p;  // a blank inside quotes, or a quote inside a plain word
        }
        // A token longer than the buffer is cut; the rest is read and dropped.
        if (hasStored && length < kTokenSize - 1) out[length++] = stored;
    }
    // Most tokens were terminated with their last block (no second store
    // into it, see keepFirstBytes).
    if (out[length] != '\0') out[length] = '\0';
    reader.cursor = afterBlanks(p);
    return true;
}

// Where the first byte of set stands from p on.
static inline const char* firstOf(const ByteSet& set, const char* p, bool quoted) {
#ifdef KESTRO_BLOCK_READS
    const __m128i closing = _mm_set1_epi8(quoted ? '"' : ' ');
    const __m128i tab = _mm_set1_epi8(quoted ? '\0' : '\t');
    for (; blockFitsPage(p); p += kBlock) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                                 _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                    _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\')),
                                                 _mm_or_si128(_mm_cmpeq_epi8(block, closing), _mm_cmpeq_epi8(block, tab))));
        if (auto stops = static_cast<unsigned>(_mm_movemask_epi8(ends))) return p + __builtin_ctz(stops);
    }
#else
    (void)quoted;
#endif
    while (!in(set, *p)) ++p;
    return p;
}

bool readPlainQuoted(TokenReader& reader, const char** text, std::size_t* length) {
    const char* p = reader.cursor;
    if (*p != '"') return false;
    const char* end = firstOf(kQuotedRunEnds, p + 1, true);
    // Cut like the token buffer would be: left to nextToken.
    if (*end != '"' || end - (p + 1) > kTokenSize - 1) return false;
    *text = p + 1;
    *length = static_cast<std::size_t>(end - (p + 1));
    reader.cursor = afterBlanks(end + 1);
    return true;
}

// Steps as nextToken does, storing nothing.
bool passToken(TokenReader& reader) {
    const char* p = reader.cursor;
    if (*p == '\n' || *p == '\0') return false;
    if (isBlank(*p)) {
        reader.cursor = afterBlanks(p);
        return false;
    }
    bool quoted = *p == '"';
    p += quoted;
    const ByteSet& runEnds = quoted ? kQuotedRunEnds : kBareRunEnds;
    bool holdsText = false;
    for (;;) {
        const char* stop = firstOf(runEnds, p, quoted);
        holdsText = holdsText || stop != p;
        p = stop;
        char c = *p;
        if (c == '\0' || c == '\n') break;
        if (quoted && c == '"') {
            ++p;
            break;
        }
        if (!quoted && isBlank(c)) break;
        if (c == '\\') {
            char stored = 0;
            bool hasStored = true;
            p = readEscape(reader, p, &stored, &hasStored);
            holdsText = holdsText || hasStored;
        } else {
            ++p;
            holdsText = true;
        }
    }
    reader.cursor = afterBlanks(p);
    return holdsText;
}

bool atNumber(const TokenReader& reader) {
    const char* p = reader.cursor;
    if (*p == '-') ++p;
    return isDigit(*p);
}

// Most numbers stand right at the cursor, unsigned and short: up to nine
// digits are read at once, with the blanks after them. False, with nothing
// read, for any other.
static inline bool readShortNumber(TokenReader& reader, int32_t* value) {
    const char* q = reader.cursor;
    uint32_t tiny = 0;
    if (const char* end = afterTinyNumber(q, &tiny)) {
        reader.cursor = afterNumberBlanks(end);
        *value = static_cast<int32_t>(tiny);
        return true;
    }
    if (!isDigit(*q)) return false;
    uint32_t small = static_cast<uint32_t>(*q++ - '0');
    for (int digits = 1; isDigit(*q) && digits < 9; ++digits) small = small * 10 + static_cast<uint32_t>(*q++ - '0');
    if (isDigit(*q)) return false;
    reader.cursor = afterBlanks(q);
    *value = static_cast<int32_t>(small);
    return true;
}

bool readLongerNumber(TokenReader& reader, int32_t* value) {
    if (readShortNumber(reader, value)) return true;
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
    // Nine digits never reach the limits: most numbers end within them and
    // need neither the wide sum nor the saturation.
    const char* digits = p;
    uint32_t small = 0;
    while (isDigit(*p) && p - digits < 9) small = small * 10 + static_cast<uint32_t>(*p++ - '0');
    if (!isDigit(*p)) {
        int32_t number = static_cast<int32_t>(small);
        reader.cursor = afterBlanks(p);
        *value = negate != minus ? -number : number;
        return true;
    }
    int64_t number = small;
    while (isDigit(*p)) {
        if (number < 0x80000000LL) number = number * 10 + (*p - '0');
        ++p;
    }
    if (minus) number = -number;
    int64_t read = negate ? -number : number;
    if (number > 0x7fffffffLL) number = 0x7fffffffLL;
    if (number < -0x80000000LL) number = -0x80000000LL;
    if (negate) number = -number;
    if (number > 0x7fffffffLL) number = 0x7fffffffLL;
    if (number != read) ++reader.clampedNumbers;
    reader.cursor = afterBlanks(p);
    *value = static_cast<int32_t>(number);
    return true;
}

static int readNumberListAsWritten(TokenReader& reader, int32_t* values, int capacity, int* dropped) {
    int count = 0;
    int beyond = 0;
    // Replace lists hold hundreds of short numbers: read through a local
    // cursor while they last; any other number goes the common way below.
    const char* p = reader.cursor;
    uint32_t tiny = 0;
    while (const char* end = afterTinyNumber(p, &tiny)) {
        p = afterNumberBlanks(end);
        if (count < capacity) {
            values[count++] = static_cast<int32_t>(tiny);
        } else {
            ++beyond;
        }
    }
    reader.cursor = p;
    while (atNumber(reader)) {
        int32_t value = 0;
        if (!readShortNumber(reader, &value)) readLongerNumber(reader, &value);
        if (count < capacity) {
            values[count++] = value;
        } else {
            ++beyond;
        }
    }
    if (dropped) *dropped = beyond;
    return count;
}

namespace {

// STYLE and COLOR lines recur across the pages of a presentation (a
// magazine of 400 STYLE lines has 57 different ones): the list read from the
// rest of a line is kept by that text and copied when the text comes again.
// Reading a list depends on nothing but that text and the capacity.
constexpr int kRememberedLists = 64;
constexpr std::size_t kRememberedLineSize = 112;
constexpr int kRememberedValues = 24;

// Plain data, zero at the start (lineLength 0: an empty slot): the table
// needs no constructor, and its pages are touched only when used.
struct RememberedList {
    uint8_t lineLength;
    uint8_t capacity;
    uint8_t count;
    uint8_t consumed;  // how far the list moved the cursor
    int32_t dropped;
    int32_t clamped;
    char line[kRememberedLineSize];
    int32_t values[kRememberedValues];
};

RememberedList gRememberedLists[kRememberedLists];

// The slot of a line: its length, capacity and first and last eight bytes.
unsigned rememberedSlot(const char* line, std::size_t length, int capacity) {
    uint64_t first = 0;
    uint64_t last = 0;
    std::memcpy(&first, line, sizeof first);
    std::memcpy(&last, line + length - sizeof last, sizeof last);
    uint64_t mixed = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^
                     (length * 0x165667B19E3779F9ull) ^ static_cast<uint64_t>(capacity);
    return static_cast<unsigned>((mixed * 0x9E3779B97F4A7C15ull) >> 58);
}
static_assert(kRememberedLists == 64, "rememberedSlot keeps six bits");

}  // namespace

int readNumberList(TokenReader& reader, int32_t* values, int capacity, int* dropped) {
    const char* start = reader.cursor;
    if (capacity > kRememberedValues) return readNumberListAsWritten(reader, values, capacity, dropped);
    auto length = static_cast<std::size_t>(strchrnul(start, '\n') - start);
    if (length < 8 || length > kRememberedLineSize) return readNumberListAsWritten(reader, values, capacity, dropped);
    RememberedList& kept = gRememberedLists[rememberedSlot(start, length, capacity)];
    if (kept.lineLength == length && kept.capacity == capacity && std::memcmp(kept.line, start, length) == 0) {
        std::memcpy(values, kept.values, sizeof(int32_t) * kept.count);
        reader.cursor = start + kept.consumed;
        reader.clampedNumbers += kept.clamped;
        if (dropped) *dropped = kept.dropped;
        return kept.count;
    }
    int32_t clampedBefore = reader.clampedNumbers;
    int droppedHere = 0;
    int count = readNumberListAsWritten(reader, values, capacity, &droppedHere);
    kept.lineLength = static_cast<uint8_t>(length);
    kept.capacity = static_cast<uint8_t>(capacity);
    kept.count = static_cast<uint8_t>(count);
    kept.consumed = static_cast<uint8_t>(reader.cursor - start);
    kept.dropped = droppedHere;
    kept.clamped = reader.clampedNumbers - clampedBefore;
    std::memcpy(kept.line, start, length);
    std::memcpy(kept.values, values, sizeof(int32_t) * static_cast<std::size_t>(count));
    if (dropped) *dropped = droppedHere;
    return count;
}

void readCommandWord(TokenReader& reader, char* word) {
    const char* p = reader.cursor;
    std::size_t length = 0;
#ifdef KESTRO_BLOCK_READS
    // The word buffer holds far more than a block.
    __m128i block;
    unsigned count = 0;
    if (commandWordInBlock(p, &block, &count)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(word), block);
        reader.cursor = afterBlanks(p + count);
        return;
    }
#endif
    for (;; ++p) {
        char c = *p;
        if (in(kWordEnds, c)) break;
        if (length < kCommandWordSize - 1) word[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    word[length] = '\0';
    reader.cursor = afterBlanks(p);
}

}  // namespace kestro
