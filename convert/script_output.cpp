#include "convert/script_output.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "convert/conversion_state.h"
#include "plugin/host.h"
#include "plugin/text_format.h"

namespace kestro {

// Every converted script carries the support script (about 42 KB), so
// smaller starts would only grow at once.
constexpr std::size_t kInitialCapacity = 64 * 1024;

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
static bool grow(ScriptOutput& output, std::size_t more) {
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

// The one bounds check of every append.
static inline void append(ScriptOutput& output, const char* from, std::size_t count) {
    if (count >= output.capacity - output.length && !grow(output, count)) return;
    std::memcpy(output.text + output.length, from, count);
    output.length += count;
}

// Where the formatted pieces of an emit go.
struct OutputSink {
    ScriptOutput& output;
    void append(const char* from, std::size_t count) { kestro::append(output, from, count); }
};

// A format with directives of its own goes to the host's formatter, which
// writes straight into the text.
static void appendThroughHost(ScriptOutput& output, const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    int length = hostFormatV(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return;
    auto count = static_cast<std::size_t>(length);
    if (count >= output.capacity - output.length && !grow(output, count)) return;
    hostFormatV(output.text + output.length, count + 1, format, args);
    output.length += count;
}

void emit(ConversionState& state, const char* format, ...) {
    ScriptOutput& output = *state.output;
    if (output.failed) return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    std::size_t start = output.length;
    OutputSink sink{output};
    if (!formatPieces(sink, format, args)) {
        output.length = start;
        appendThroughHost(output, format, again);
    }
    va_end(again);
    va_end(args);
}

void emitText(ConversionState& state, const char* text, std::size_t length) {
    if (!state.output->failed) append(*state.output, text, length);
}

}  // namespace kestro
