// The module's only way to the outside world: the host's function tables,
// stored once by InitPlugin. Everything outside plugin/ calls these
// wrappers, never the C library, so a test host can watch and fail them.
#ifndef KESTRO_PLUGIN_HOST_H
#define KESTRO_PLUGIN_HOST_H

#include <cstddef>
#include <cstdint>

#include "plugin/block_reads.h"
#include "plugin/plugin_abi.h"

namespace kestro {

// Stores the tables for the module's lifetime (InitPlugin).
void setHost(const HostInterface* host);
const HostInterface* currentHost();

// Memory: null on failure.
void* hostAllocate(std::size_t size);
void hostRelease(void* block);

// Files: null when the file cannot be opened.
HostFile* hostOpen(const char* name, const char* mode);
int hostClose(HostFile* file);
int hostSeek(HostFile* file, long offset, int origin);
long hostTell(HostFile* file);
std::size_t hostRead(void* into, std::size_t size, HostFile* file);
std::size_t hostWrite(const void* from, std::size_t size, HostFile* file);
// The next byte, or -1 at the end of the file.
int hostReadChar(HostFile* file);
// Formatted write to a file; negative on failure.
int hostFormatToFileV(HostFile* file, const char* format, va_list args);
// Bounded formatted print (vsnprintf): the text is always terminated and cut
// to size; returns the length the whole text has. %d, %s, %x and %% are
// formatted in the module, other directives by the host.
int hostFormat(char* into, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// hostFormat with the arguments as a list.
int formatBounded(char* into, std::size_t size, const char* format, va_list args);
// The host's own vsnprintf.
int hostFormatV(char* into, std::size_t size, const char* format, va_list args);
double hostTextToDouble(const char* text, char** end);
// Words are compared here, not through the host's comparison: a call for
// every compare of every option word cost more than the conversion itself.
// The host compares in the C locale, where only ASCII letters have a case,
// so folding ASCII here gives the same answer for every byte, Latin-1 too.
inline unsigned char foldCase(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}
#ifdef KESTRO_BLOCK_READS
// A block with its ASCII capitals made small, as foldCase does.
inline __m128i foldBlock(__m128i block) {
    __m128i shifted = _mm_add_epi8(block, _mm_set1_epi8(static_cast<char>(128 - 'A')));
    __m128i capitals = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return _mm_add_epi8(block, _mm_and_si128(capitals, _mm_set1_epi8(0x20)));
}
#endif
// True when the texts are equal without regard to case.
inline bool sameWord(const char* a, const char* b) {
#ifdef KESTRO_BLOCK_READS
    // Words are short: sixteen bytes of each decide at once. The blocks may
    // reach past a literal, which the compiler would warn of.
    // Most compares end at the first letter.
    if (foldCase(*a) != foldCase(*b)) return false;
    asm("" : "+r"(a), "+r"(b));
    if (blockFitsPage(a) && blockFitsPage(b)) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
        auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(foldBlock(x), foldBlock(y))));
        if (ends) {
            unsigned upToEnd = ((ends & (0u - ends)) << 1) - 1;
            return (same & upToEnd) == upToEnd;
        }
        if (same != 0xFFFF) return false;
        a += kBlock;
        b += kBlock;
    }
#endif
    for (;; ++a, ++b) {
        unsigned char x = foldCase(*a);
        if (x != foldCase(*b)) return false;
        if (x == 0) return true;
    }
}
// True when the first n characters are equal without regard to case.
inline bool samePrefix(const char* a, const char* b, std::size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        unsigned char x = foldCase(*a);
        if (x != foldCase(*b)) return false;
        if (x == 0) return true;
    }
    return true;
}

// File system.
int hostDeleteFile(const char* name);
bool hostMakeTempName(char* into, std::size_t size);
bool hostAppendPath(char* path, const char* component, std::size_t size);
const char* hostPathPart(const char* path);
const char* hostFilePart(const char* path);

// Picture size; false when the picture cannot be measured.
bool hostImageSize(const char* name, int32_t* width, int32_t* height);

// Shows a message with the title "Kestro" and the button "OK".
void hostShowMessage(const char* body);

// Optional additions of the host interface; with a host that lacks one, each
// of these quietly does without it.
// True when the host asked that unreadable media be warnings (--keep-going).
bool hostKeepsGoing();
// True when the host listens to messages: without it a warning is not even
// formatted.
bool hostCanReport();
// Hands one message to the host (KESTRO_REPORT_WARNING or _ERROR); subject
// may be null.
void hostReport(int32_t level, const char* code, int32_t line, const char* subject, const char* message);
// Tells the host the length of the text about to be returned.
void hostTellResultLength(const char* text, std::size_t length);
// Grows or shrinks a block of hostAllocate holding oldSize bytes; null on
// failure, the old block then kept. Without the host's own reallocate it
// allocates, copies and releases.
void* hostReallocate(void* block, std::size_t oldSize, std::size_t newSize);
// True when the host can rename files.
bool hostCanRename();
// Puts the file from in the place of to; false when it failed (from then
// still exists) or the host cannot rename.
bool hostRenameFile(const char* from, const char* to);
// True when both names reach one existing file. Without the host's own
// test, names spelled alike count as the same file.
bool hostSameFile(const char* a, const char* b);
// The first length bytes of a block of hostAllocate are not read again; a
// host that can takes their memory back.
void hostForget(void* block, std::size_t length);
// The whole open file in memory with a zero byte after it, to be released
// with hostRelease; null when the host does not offer it (read it then).
void* hostMapFile(HostFile* file, std::size_t size);
// True when the host takes the text in pieces while it is made (and can
// rewrite what it was given).
bool hostTakesText();
// Hands the next length bytes of the text over; offset counts from the
// text's start.
void hostTakeText(const char* from, std::size_t length);
void hostRewriteText(std::size_t offset, std::size_t count, const char* text, std::size_t length);

}  // namespace kestro

#endif
