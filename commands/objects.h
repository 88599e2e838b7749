// Brushes and drawn objects: BRUSH, BOX, ELLIPSE, LINE, MARK, and the
// highlight renderer of buttons.
#ifndef KESTRO_COMMANDS_OBJECTS_H
#define KESTRO_COMMANDS_OBJECTS_H

#include "convert/conversion_state.h"

namespace kestro {

// Each handler returns an error code (always 0: bad input is skipped).
int translateBrush(ConversionState& state);
int translateBox(ConversionState& state);
int translateEllipse(ConversionState& state);
int translateLine(ConversionState& state);
int translateMark(ConversionState& state);

// Reads a mode word and its pens (as MARK and SELECT write them) into set.
void readMarkSet(ConversionState& state, MarkSet& set);

// Writes the highlight image of the rectangle for the set into a new brush.
// Returns the brush number used, or 0 when the set's mode is 0.
int32_t emitMark(ConversionState& state, const MarkSet& set, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace kestro

#endif
