// Page backgrounds: PICTURE, BLANK, RESOLUTION, PALETTE and the lazy
// background emitter.
#ifndef KESTRO_COMMANDS_BACKGROUND_H
#define KESTRO_COMMANDS_BACKGROUND_H

#include "convert/conversion_state.h"

namespace kestro {

// Each handler returns an error code (0 when the conversion goes on).
int translatePicture(ConversionState& state);
int translateBlank(ConversionState& state);
int translateResolution(ConversionState& state);
int translatePalette(ConversionState& state);

// Writes the text that creates or loads background picture 1 and selects it.
void emitBackground(ConversionState& state);

// Runs the emitter when the definition pass of a page has not written the
// background yet; what every drawing command does first.
void ensureBackground(ConversionState& state);

}  // namespace kestro

#endif
