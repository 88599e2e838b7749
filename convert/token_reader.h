// The one scanner over the loaded Scala text: command words, tokens (plain or
// quoted, with escapes) and numbers of the current line.
#ifndef KESTRO_CONVERT_TOKEN_READER_H
#define KESTRO_CONVERT_TOKEN_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plugin/block_reads.h"

namespace kestro {

constexpr int kTokenSize = 16384;
constexpr int kCommandWordSize = 128;

struct TokenReader {
    const char* text = nullptr;    // NUL-terminated, without carriage returns
    const char* cursor = nullptr;  // next character to scan
    int32_t lineNumber = 1;
    char token[kTokenSize] = {};   // last token; also scratch text for messages
    int32_t clampedNumbers = 0;    // numbers beyond 32 bits that readNumber saturated
};

// Makes every line end of a loaded script a line feed, in place, and returns
// the new size. The carriage return of a CR LF pair is dropped; a carriage
// return alone ends a line (old Macintosh copies, lines pasted from one),
// except inside a quoted string of a file that has line feeds, where it is
// a stray byte of the text and dropped.
std::size_t normaliseLineEnds(char* text, std::size_t size);

// Points the reader at a text, line 1, empty token.
void startReading(TokenReader& reader, const char* text);

// Reads one token into reader.token. Returns false (token empty, cursor kept)
// at a line feed or the end of the text. Skips blanks and tabs after it.
bool nextToken(TokenReader& reader);

// Moves over one token as nextToken does, without storing it (reader.token
// is not written), and returns whether the token holds a character.
bool passToken(TokenReader& reader);

// A quoted token that closes on its line and holds no backslash, as most
// texts are: where its text starts and how long it is, in the script itself,
// the cursor moved past it as nextToken moves it. False, nothing moved, for
// any other token (nextToken reads those).
bool readPlainQuoted(TokenReader& reader, const char** text, std::size_t* length);

// Pens, colours and positions have one to three digits: read without a
// loop. Where the number ends, or null (nothing read) for any other. A byte
// is looked at only when the one before it was a digit, so the scan stays
// within the text.
inline const char* afterTinyNumber(const char* p, uint32_t* value) {
    auto digit = [](char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)) - uint32_t{'0'}; };
    uint32_t first = digit(p[0]);
    if (first > 9) return nullptr;
    uint32_t second = digit(p[1]);
    if (second > 9) {
        *value = first;
        return p + 1;
    }
    uint32_t third = digit(p[2]);
    if (third > 9) {
        *value = first * 10 + second;
        return p + 2;
    }
    if (digit(p[3]) <= 9) return nullptr;
    *value = first * 100 + second * 10 + third;
    return p + 3;
}

// Where the blanks and tabs from p end. Scanners go through a local
// pointer: a store through reader.cursor could change any byte in the
// compiler's eyes.
inline const char* afterBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The blanks after a number: most often one space before the next.
inline const char* afterNumberBlanks(const char* p) {
    if (*p == ' ' && p[1] != ' ' && p[1] != '\t') return p + 1;
    return afterBlanks(p);
}

// readNumber for any number but a tiny one at the cursor.
bool readLongerNumber(TokenReader& reader, int32_t* value);

// The common number rule. Returns false, leaving *value unchanged, when the
// cursor is at the end of the line; otherwise converts like strtol (text
// without digits, a lone sign included, gives 0) and moves over the sign,
// the digits and the blanks and tabs that follow. A number beyond 32 bits
// saturates and is counted in clampedNumbers. Most numbers are tiny and
// stand at the cursor: they are read in the caller.
inline bool readNumber(TokenReader& reader, int32_t* value) {
    uint32_t tiny = 0;
    if (const char* end = afterTinyNumber(reader.cursor, &tiny)) {
        reader.cursor = afterNumberBlanks(end);
        *value = static_cast<int32_t>(tiny);
        return true;
    }
    return readLongerNumber(reader, value);
}

// True when the cursor stands on a number: an optional '-' and a digit.
// Numeric lists use it so a word ends the list instead of reading as 0.
bool atNumber(const TokenReader& reader);

// Reads a whole list of numbers into values (at most capacity; the rest of
// the list is read and dropped) and returns how many were stored. Stops at
// the end of the line or at the first word that is not a number. *dropped,
// when given, counts the numbers beyond capacity.
int readNumberList(TokenReader& reader, int32_t* values, int capacity, int* dropped = nullptr);

// Copies the command word at the cursor (cut to 127 characters) into word
// (kCommandWordSize bytes, all of which it may write),
// skips the blanks after it and upper-cases it.
void readCommandWord(TokenReader& reader, char* word);

#ifdef KESTRO_BLOCK_READS
// A command word is short: when one block at p holds it and what ends it,
// the word upper-cased with the bytes after it cleared, and its length.
// False for any other.
inline bool commandWordInBlock(const char* p, __m128i* word, unsigned* length) {
    if (!blockFitsPage(p)) return false;
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                             _mm_cmpeq_epi8(block, _mm_set1_epi8(' '))),
                                _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                             _mm_cmpeq_epi8(block, _mm_setzero_si128())));
    auto stops = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (!stops) return false;
    // Bytes from 0x80 compare as negative, so only a to z change.
    __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('a' - 1)),
                                  _mm_cmplt_epi8(block, _mm_set1_epi8('z' + 1)));
    block = _mm_sub_epi8(block, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
    *length = static_cast<unsigned>(__builtin_ctz(stops));
    *word = keepFirstBytes(block, *length);
    return true;
}
#endif

// True when the cursor is at a line feed or the end of the text.
inline bool atLineEnd(const TokenReader& reader) { return *reader.cursor == '\n' || *reader.cursor == '\0'; }

// Moves the cursor to the line feed (or end) of the current line. Most
// translators read their line to its end: no call of the search then.
inline void skipRestOfLine(TokenReader& reader) {
    if (!atLineEnd(reader)) reader.cursor = strchrnul(reader.cursor, '\n');
}

// Skips blanks and tabs at the cursor.
void skipBlanks(TokenReader& reader);

}  // namespace kestro

#endif
