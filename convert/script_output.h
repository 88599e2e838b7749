// The converted script under construction: a text in host memory that every
// translator appends to through one formatted-append primitive. A failed
// growth is remembered and reported once, when the conversion finishes.
#ifndef KESTRO_CONVERT_SCRIPT_OUTPUT_H
#define KESTRO_CONVERT_SCRIPT_OUTPUT_H

#include <cstddef>

namespace kestro {

struct ScriptOutput {
    char* text = nullptr;       // host memory, one byte kept for the terminator
    std::size_t length = 0;     // bytes written
    std::size_t capacity = 0;   // bytes allocated
    bool failed = false;        // sticky: some append found no memory
};

// The process-wide output of the running conversion.
ScriptOutput& scriptOutput();

// Starts an empty text. False when there is no memory for it.
bool startOutput(ScriptOutput& output);

// Hands the finished text over, terminated, and leaves the output empty.
// Null (the text released) when an append failed.
char* takeOutputText(ScriptOutput& output, std::size_t* length);

// Releases the text of an unfinished output and leaves it empty.
void releaseOutput(ScriptOutput& output);

// Replaces count bytes at offset with length bytes of text, moving what
// follows. False (and the output failed) when there is no memory for it.
bool replaceOutputText(ScriptOutput& output, std::size_t offset, std::size_t count, const char* text,
                       std::size_t length);

struct ConversionState;

// Appends formatted text (printf formats; %d, %s, %x and %% are formatted
// in the module, a format with other directives by the host).
void emit(ConversionState& state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends length bytes of text as they are.
void emitText(ConversionState& state, const char* text, std::size_t length);

}  // namespace kestro

#endif
