// Object looks: ATTRIBUTES, STYLE, COLOR, the lazy attribute emitter and the
// font lines.
#ifndef KESTRO_COMMANDS_ATTRIBUTES_H
#define KESTRO_COMMANDS_ATTRIBUTES_H

#include "convert/conversion_state.h"

namespace kestro {

// Mask bits of emitAttributes.
enum AttributeMask : int {
    kMaskMainColor = 1,
    kMaskShadow = 2,
    kMaskEdge = 4,
    kMaskBevel = 8,
    kMaskUnderline = 16,
    kMaskBackground = 32,
    kMaskCharSpacing = 64,
    kMaskLineThickness = 128,
};
constexpr int kTextMask = 119;
constexpr int kBoxMask = 47;
constexpr int kEllipseMask = 39;
constexpr int kBrushMask = 7;
constexpr int kLineMask = 129;

// Indices of StyleState::flags.
enum StyleFlag : int {
    kFlagShadow = 0, kFlagItalics = 1, kFlag3d = 2, kFlagAntialias = 3, kFlagBold = 4,
    kFlagCenter = 5, kFlagEdge = 6, kFlagInactive = 7, kFlagLeft = 8, kFlagRight = 9,
    kFlagUnderline = 10, kFlagBevel = 11, kFlagJam = 12, kFlagKerning = 13,
};

int translateAttributes(ConversionState& state);
int translateStyle(ConversionState& state);
int translateColor(ConversionState& state);

// Writes the attribute groups of mask whose values changed since they were
// last written.
void emitAttributes(ConversionState& state, int mask);

// Writes the font lines of the current font (unless skipFont) and the style
// lines; halfSizes lists the half sizes first.
void emitFont(ConversionState& state, bool skipFont, bool halfSizes);

}  // namespace kestro

#endif
