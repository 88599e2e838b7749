// The converted script under construction: a temporary file that every
// translator appends to through one formatted-append primitive. A failed
// write is remembered and reported once, when the conversion finishes.
#ifndef KESTRO_CONVERT_SCRIPT_OUTPUT_H
#define KESTRO_CONVERT_SCRIPT_OUTPUT_H

#include "plugin/plugin_abi.h"

namespace kestro {

struct ScriptOutput {
    HostFile* file = nullptr;      // open for writing while the script is made
    HostFile* readBack = nullptr;  // open while the finished text is read back
    bool failed = false;           // sticky: some write did not reach the file
    char tempName[1024] = {};      // the temporary file's name
};

// The process-wide output of the running conversion.
ScriptOutput& scriptOutput();

struct ConversionState;

// Appends formatted text (printf formats) to the output.
void emit(ConversionState& state, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kestro

#endif
