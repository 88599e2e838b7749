#include "convert/script_output.h"

#include <cstdarg>

#include "convert/conversion_state.h"
#include "plugin/host.h"

namespace kestro {

ScriptOutput& scriptOutput() {
    static ScriptOutput output;
    return output;
}

void emit(ConversionState& state, const char* format, ...) {
    ScriptOutput& output = *state.output;
    if (!output.file || output.failed) return;
    va_list args;
    va_start(args, format);
    if (hostFormatToFileV(output.file, format, args) < 0) output.failed = true;
    va_end(args);
}

}  // namespace kestro
