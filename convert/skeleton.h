// The frame of every converted script: header, page blocks with their two
// passes, page set-up, page end, the end of the program.
#ifndef KESTRO_CONVERT_SKELETON_H
#define KESTRO_CONVERT_SKELETON_H

#include "convert/conversion_state.h"

namespace kestro {

// Header box, declarations, font paths, switches and the start label.
void emitScriptHeader(ConversionState& state, const FontPathList& paths);

// EVENT name: starts a page block and its definition pass.
int translateEvent(ConversionState& state);

// END: ends the definition pass (page set-up, rewind) or the page.
int translateEnd(ConversionState& state);

// The end line, the runtime support script and the display size.
void emitScriptEnd(ConversionState& state);

// The brush numbers of a script that hands out brushes up to nextBrush - 1:
// the size of the position arrays and the support script's staging brushes,
// all three as ever (10000, 10000, 40000) while the brushes stay below 10000.
struct BrushNumbering {
    int32_t arraySize;
    int32_t frameStaging;  // LOADFRAME
    int32_t copyStaging;   // MAKEBGPICCOPY
};
BrushNumbering brushNumbering(int32_t nextBrush);

// Before the header is handed over: sizes its brush arrays as the part of
// the script read so far foretells, so that the size found at the end
// takes as many digits and is written over it in place.
void foreseeBrushArrays(ConversionState& state);

// Resets the per-page fields at the start of a definition pass.
void resetPageFields(ConversionState& state);

}  // namespace kestro

#endif
