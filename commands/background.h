// Page backgrounds: PICTURE, BLANK, RESOLUTION, PALETTE and the lazy
// background emitter.
#ifndef KESTRO_COMMANDS_BACKGROUND_H
#define KESTRO_COMMANDS_BACKGROUND_H

#include "convert/conversion_state.h"

namespace kestro {

// PICTURE: records the page's picture; the first picture of the script is
// measured for the display size. Returns kCannotLoadPicture, with the file
// name in the token buffer, when it cannot be measured; otherwise 0.
int translatePicture(ConversionState& state);
// BLANK: records a blank background (missing sizes are 0); the first
// background of the script fixes the display size. Returns 0.
int translateBlank(ConversionState& state);
// RESOLUTION: scaling size in the definition pass, the remap option in
// both. Returns 0.
int translateResolution(ConversionState& state);
// PALETTE: the page's colours (at most 256 kept), then the background is
// written if it was not yet. Returns 0.
int translatePalette(ConversionState& state);

// Writes the text that creates or loads background picture 1 and selects it.
void emitBackground(ConversionState& state);

// Runs the emitter when the definition pass of a page has not written the
// background yet; what every drawing command does first.
void ensureBackground(ConversionState& state);

}  // namespace kestro

#endif
