// Placeholder until the translators are written.
#include "commands/background.h"

namespace kestro {

int translatePicture(ConversionState&) { return 0; }
int translateBlank(ConversionState&) { return 0; }
int translateResolution(ConversionState&) { return 0; }
int translatePalette(ConversionState&) { return 0; }
void emitBackground(ConversionState& state) { state.backgroundEmitted = 1; }
void ensureBackground(ConversionState& state) {
    if (state.pageOpen && !state.backgroundEmitted) emitBackground(state);
}

}  // namespace kestro
