#include "convert/script_output.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>


#include "convert/conversion_state.h"
#include "plugin/block_reads.h"
#include "plugin/host.h"
#include "plugin/text_format.h"

namespace kestro {

// Every converted script carries the support script (about 42 KB), and most
// stay well under a megabyte: a fresh huge page would be cleared whole, 2 MiB
// for a text of 100 KB. The text doubles from here; a host with large
// blocks moves it into one once it passes 2 MiB.
constexpr std::size_t kInitialCapacity = std::size_t{256} << 10;

ScriptOutput& scriptOutput() {
    static ScriptOutput output;
    return output;
}

bool startOutput(ScriptOutput& output) {
    output = ScriptOutput{};
    output.text = static_cast<char*>(hostAllocate(kInitialCapacity));
    if (!output.text) return false;
    output.capacity = kInitialCapacity;
    return true;
}

char* takeOutputText(ScriptOutput& output, std::size_t* length) {
    if (output.failed) {
        releaseOutput(output);
        return nullptr;
    }
    char* text = output.text;
    text[output.length] = '\0';
    *length = output.length;
    output = ScriptOutput{};
    return text;
}

void releaseOutput(ScriptOutput& output) {
    hostRelease(output.text);
    output = ScriptOutput{};
}

// ----------------------------------------------------------------------------
// Appending

// Makes room for more bytes and the terminator: doubles, so the text is
// moved O(log n) times at most (the host grows large blocks without copying).
bool growOutput(ScriptOutput& output, std::size_t more) {
    if (output.failed || !output.text) return false;
    // More than memory can hold is a failed growth like any other.
    if (more > SIZE_MAX / 4 - output.length) {
        output.failed = true;
        return false;
    }
    std::size_t needed = output.length + more + 1;
    std::size_t capacity = output.capacity;
    while (capacity < needed) capacity *= 2;
    auto* grown = static_cast<char*>(hostReallocate(output.text, output.length, capacity));
    if (!grown) {
        output.failed = true;
        return false;
    }
    output.text = grown;
    output.capacity = capacity;
    return true;
}

// Copies a short run (digits, a short name) with two overlapping moves
// from inside it, without a call of the library's copy.
static inline void copyShort(char* to, const char* from, std::size_t count) {
    if (count >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + count - 8, &tail, 8);
    } else if (count >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count > 0) {
        // One to three bytes as first, middle and last (a loop here is
        // turned into a call of the library's copy).
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// The one bounds check of every append.
static inline void append(ScriptOutput& output, const char* from, std::size_t count) {
    if (count >= output.capacity - output.length && !growOutput(output, count)) return;
    if (count <= 16) {
        copyShort(output.text + output.length, from, count);
    } else {
        std::memcpy(output.text + output.length, from, count);
    }
    output.length += count;
}

// Most of the converted text is the fixed text of formats and short texts
// of %s: they are copied sixteen bytes at a time (plugin/block_reads.h), with
// no call per run; a block is stored whole, and the bytes past the stop are
// overwritten by the next append.
#ifdef KESTRO_BLOCK_READS
#define KESTRO_BLOCK_COPY 1
#endif

// Copies the text at p up to its end, and up to its next '%' too when
// atPercent; returns where it stopped.
template <bool atPercent>
static const char* appendUpTo(ScriptOutput& output, const char* p) {
#ifdef KESTRO_BLOCK_COPY
    const __m128i percent = _mm_set1_epi8(atPercent ? '%' : '\0');
    const __m128i end = _mm_setzero_si128();
    for (;;) {
        if (kBlock >= output.capacity - output.length && !growOutput(output, kBlock)) break;
        // Through locals: a store into the text could change output in the
        // compiler's eyes, and it would read the fields again every block.
        char* to = output.text + output.length;
        char* const last = output.text + output.capacity - kBlock;  // a block and the terminator fit below
        while (to < last && blockFitsPage(p)) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            auto stops = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, percent), _mm_cmpeq_epi8(block, end))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
            if (stops) {
                auto count = static_cast<std::size_t>(__builtin_ctz(stops));
                output.length = static_cast<std::size_t>(to - output.text) + count;
                return p + count;
            }
            to += kBlock;
            p += kBlock;
        }
        output.length = static_cast<std::size_t>(to - output.text);
        if (!blockFitsPage(p)) break;
    }
#endif
    const char* stop = atPercent ? strchrnul(p, '%') : p + std::strlen(p);
    append(output, p, static_cast<std::size_t>(stop - p));
    return stop;
}

void handOverOutput(ScriptOutput& output, std::size_t keepFrom) {
    if (output.failed || !output.text || keepFrom <= output.handedOut) return;
    std::size_t count = keepFrom - output.handedOut;
    if (count > output.length) count = output.length;
    hostTakeText(output.text, count);
    std::memmove(output.text, output.text + count, output.length - count);
    output.length -= count;
    output.handedOut += count;
}

bool replaceOutputText(ScriptOutput& output, std::size_t offset, std::size_t count, const char* text,
                       std::size_t length) {
    if (output.failed || !output.text) return false;
    // Edits fall between commands, where pieces end: none spans the edge.
    if (offset < output.handedOut) {
        if (count > output.handedOut - offset) return false;
        hostRewriteText(offset, count, text, length);
        return true;
    }
    offset -= output.handedOut;
    if (offset > output.length || count > output.length - offset) return false;
    if (length > count && length - count >= output.capacity - output.length && !growOutput(output, length - count)) {
        return false;
    }
    char* at = output.text + offset;
    std::memmove(at + length, at + count, output.length - offset - count);
    std::memcpy(at, text, length);
    output.length = output.length - count + length;
    return true;
}

// Where the formatted pieces of an emit go.
struct OutputSink {
    ScriptOutput& output;
    void append(const char* from, std::size_t count) { kestro::append(output, from, count); }
    void appendText(const char* text) { appendUpTo<false>(output, text); }
    // Written in place: digits built in a buffer of their own and copied
    // from it are read back before their stores have landed.
    void appendInteger(int value) {
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        std::size_t count = digitCount(magnitude) + (value < 0);
        if (count >= output.capacity - output.length && !growOutput(output, count)) return;
        writeInteger(output.text + output.length + count, value);
        output.length += count;
    }
    const char* appendLiteral(const char* p) { return appendUpTo<true>(output, p); }
};

// A format with directives of its own goes to the host's formatter, which
// writes straight into the text.
static void appendThroughHost(ScriptOutput& output, const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    int length = hostFormatV(nullptr, 0, format, measure);
    va_end(measure);
    // A line the host cannot format is lost: the text is not handed out.
    if (length < 0) output.failed = true;
    if (length <= 0) return;
    auto count = static_cast<std::size_t>(length);
    if (count >= output.capacity - output.length && !growOutput(output, count)) return;
    if (hostFormatV(output.text + output.length, count + 1, format, args) != length) {
        output.failed = true;
        return;
    }
    output.length += count;
}

void emitRuntimeFormat(ConversionState& state, const char* format, ...) {
    ScriptOutput& output = *state.output;
    if (output.failed) return;
    va_list args;
    va_start(args, format);
    std::size_t start = output.length;
    OutputSink sink{output};
    bool formatted = formatPieces(sink, format, args);
    va_end(args);
    if (formatted) return;
    // The arguments are read again from the start (cheaper than a copy of
    // them on every call, which the processor stalls on).
    output.length = start;
    va_start(args, format);
    appendThroughHost(output, format, args);
    va_end(args);
}

void emitText(ConversionState& state, const char* text, std::size_t length) {
    if (!state.output->failed) append(*state.output, text, length);
}

}  // namespace kestro
