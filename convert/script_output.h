// The converted script under construction: a text in host memory that every
// translator appends to through one formatted-append primitive. A failed
// growth is remembered and reported once, when the conversion finishes.
#ifndef KESTRO_CONVERT_SCRIPT_OUTPUT_H
#define KESTRO_CONVERT_SCRIPT_OUTPUT_H

#include <cstddef>
#include <cstring>
#include <utility>

#include "convert/emit_format.h"
#include "plugin/block_reads.h"
#include "plugin/text_format.h"

namespace kestro {

struct ScriptOutput {
    char* text = nullptr;       // host memory, one byte kept for the terminator
    std::size_t length = 0;     // bytes written
    std::size_t capacity = 0;   // bytes allocated
    bool failed = false;        // sticky: some append found no memory
    // A host that takes the text in pieces gets what no later edit can
    // reach: text[0] is then byte handedOut of the whole text.
    bool handsOver = false;
    std::size_t handedOut = 0;
    std::size_t nextHandOver = 0;  // the length at which to hand over again
};

// Where the next byte goes, counted from the start of the whole text.
inline std::size_t outputPosition(const ScriptOutput& output) { return output.handedOut + output.length; }

// Hands the text before position keepFrom to the host and moves the rest to
// the start of the buffer.
void handOverOutput(ScriptOutput& output, std::size_t keepFrom);

// The process-wide output of the running conversion.
ScriptOutput& scriptOutput();

// Starts an empty text. False when there is no memory for it.
bool startOutput(ScriptOutput& output);

// Hands the finished text over, terminated, and leaves the output empty.
// Null (the text released) when an append failed.
char* takeOutputText(ScriptOutput& output, std::size_t* length);

// Releases the text of an unfinished output and leaves it empty.
void releaseOutput(ScriptOutput& output);

// Replaces count bytes at position offset with length bytes of text, moving
// what follows; text already handed over is rewritten by the host. False
// (and the output failed) when there is no memory for it.
bool replaceOutputText(ScriptOutput& output, std::size_t offset, std::size_t count, const char* text,
                       std::size_t length);

// Makes room for more bytes and the terminator. False (and the output
// failed) when there is no memory for them.
bool growOutput(ScriptOutput& output, std::size_t more);

struct ConversionState;

// Appends formatted text whose format is known only at run time (printf
// formats; %d, %s, %x and %% are formatted in the module, a format with
// other directives by the host). emit (convert/conversion_state.h) takes
// literal formats.
void emitRuntimeFormat(ConversionState& state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ----------------------------------------------------------------------------
// Appending a format split when it was compiled

// Room kept past a line: runs and texts are stored a whole block at a
// time, and the bytes past their end are overwritten by what follows.
constexpr std::size_t kEmitSlack = 16;

// What a directive gets at run time: %d and %x an int, %s a text.
template <typename T>
[[gnu::always_inline]] inline auto emitValue(T value) {
    if constexpr (emitArgumentOf<T>() == EmitArgument::Text) {
        const char* text = value;
        return text ? text : "(null)";
    } else {
        return static_cast<int>(value);
    }
}

// The length of a text; the first block is searched in place, with no call.
[[gnu::always_inline]] inline std::size_t measureText(const char* text) {
#ifdef KESTRO_BLOCK_READS
    // The block may reach past the text (never past its page), which the
    // compiler would warn about for a literal.
    asm("" : "+r"(text));
    if (blockFitsPage(text)) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (ends) return static_cast<std::size_t>(__builtin_ctz(ends));
    }
#endif
    return std::strlen(text);
}

// The room a piece may take: its text, or the longest number it can be.
[[gnu::always_inline]] inline std::size_t pieceBound(EmitPiece piece, int) {
    return piece == EmitPiece::Integer ? 11 : 8;
}
[[gnu::always_inline]] inline std::size_t pieceBound(EmitPiece, const char* text) { return measureText(text); }

// Copies a run of the format. available: the bytes of the format from the
// run on, terminator included; whole blocks are read only inside them.
[[gnu::always_inline]] inline char* copyRun(char* to, const char* from, std::size_t length, std::size_t available) {
#ifdef KESTRO_BLOCK_READS
    std::size_t blocks = (length + kBlock - 1) / kBlock;
    if (blocks * kBlock <= available) {
        // The compiler cannot see that the blocks stay inside the format.
        asm("" : "+r"(from));
        for (std::size_t b = 0; b < blocks; ++b) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + b * kBlock),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + b * kBlock)));
        }
        return to + length;
    }
#else
    (void)available;
#endif
    std::memcpy(to, from, length);
    return to + length;
}

// Copies a text of measured length; a short one as one or two blocks.
[[gnu::always_inline]] inline char* copyMeasured(char* to, const char* from, std::size_t length) {
#ifdef KESTRO_BLOCK_READS
    asm("" : "+r"(from));  // as in measureText
    if (length <= 2 * kBlock && blockFitsPage(from)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        if (length <= kBlock) return to + length;
        if (blockFitsPage(from + kBlock)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kBlock),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kBlock)));
            return to + length;
        }
    }
#endif
    std::memcpy(to, from, length);
    return to + length;
}

// The numbers below 1000, most of those a script holds (positions, pens,
// brush counts): their digits and how many there are, four bytes stored at
// once.
struct SmallDecimal {
    char digits[3];
    unsigned char count;
};

struct SmallDecimals {
    SmallDecimal number[1000];
};

constexpr SmallDecimals smallDecimals() {
    SmallDecimals table{};
    for (int value = 0; value < 1000; ++value) {
        SmallDecimal& entry = table.number[value];
        entry.count = static_cast<unsigned char>(value >= 100 ? 3 : value >= 10 ? 2 : 1);
        int rest = value;
        for (int at = entry.count - 1; at >= 0; --at, rest /= 10) entry.digits[at] = static_cast<char>('0' + rest % 10);
    }
    return table;
}

inline constexpr SmallDecimals kSmallDecimals = smallDecimals();

// Digits are written where they belong: built in a buffer of their own and
// copied from it, they would be read back before their stores have landed.
// A small number stores four bytes; the ones past its digits are room the
// line keeps (kEmitSlack) and are overwritten by what follows.
[[gnu::always_inline]] inline char* writeIntegerAt(char* to, int value) {
    if (static_cast<unsigned>(value) < 1000) {
        const SmallDecimal& entry = kSmallDecimals.number[value];
        std::memcpy(to, &entry, sizeof entry);
        return to + entry.count;
    }
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    std::size_t count = digitCount(magnitude) + (value < 0);
    writeInteger(to + count, value);
    return to + count;
}

[[gnu::always_inline]] inline char* writeHexadecimalAt(char* to, unsigned value) {
    auto count = static_cast<std::size_t>((35 - __builtin_clz(value | 1)) / 4);
    char* q = to + count;
    do {
        *--q = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value);
    return to + count;
}

[[gnu::always_inline]] inline char* writePiece(char* to, EmitPiece piece, std::size_t, int value) {
    if (piece == EmitPiece::Integer) return writeIntegerAt(to, value);
    return writeHexadecimalAt(to, static_cast<unsigned>(value));
}
[[gnu::always_inline]] inline char* writePiece(char* to, EmitPiece, std::size_t length, const char* text) {
    return copyMeasured(to, text, length);
}

template <typename Format>
[[gnu::always_inline]] inline char* copyRunOf(char* to, const Format& format, std::size_t index) {
    const EmitRun& run = format.runs[index];
    return copyRun(to, format.text + run.offset, run.length, format.textLength + 1 - run.offset);
}

// One bounds check for the whole line, then every run and piece in order.
template <typename Format, std::size_t... I, typename... Values>
[[gnu::always_inline]] inline void appendPieces(ScriptOutput& output, const Format& format, std::index_sequence<I...>,
                                                Values... values) {
    if (output.failed) return;
    std::size_t lengths[] = {pieceBound(format.pieces[I], values)..., 0};
    std::size_t bound = format.fixedLength + kEmitSlack + (lengths[I] + ... + 0);
    if (bound >= output.capacity - output.length && !growOutput(output, bound)) return;
    char* to = copyRunOf(output.text + output.length, format, 0);
    ((to = writePiece(to, format.pieces[I], lengths[I], values), to = copyRunOf(to, format, I + 1)), ...);
    output.length = static_cast<std::size_t>(to - output.text);
}

// Appends a format whose directives are all %d, %s and %x.
template <typename... Args>
[[gnu::always_inline]] inline void appendFormat(ScriptOutput& output, const EmitFormat<Args...>& format,
                                                Args... args) {
    appendPieces(output, format, std::index_sequence_for<Args...>{}, emitValue(args)...);
}

// Appends length bytes of text as they are.
void emitText(ConversionState& state, const char* text, std::size_t length);

}  // namespace kestro

#endif
