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

// Indices of StyleState::dirty: one mark per attribute group.
enum StyleGroup : int {
    kGroupMainColor = 0, kGroupShadow = 1, kGroupEdge = 2, kGroupUnderline = 3,
    kGroupBevel = 4, kGroupBackground = 5, kGroupCharSpacing = 6, kGroupLineThickness = 7,
};

// Indices of StyleState::pens that the emitter writes.
enum StylePen : int {
    kPenMain = 0, kPenEdge = 1, kPenShadow = 2, kPenBackground = 7, kPenUnderline = 9,
    kPenBevelTop = 10, kPenBevelLeft = 11, kPenBevelBottom = 12, kPenBevelRight = 13,
};

// Indices of StyleState::values that the translators read.
enum StyleValue : int {
    kValueBrushMode = 0, kValueShadowDir = 1, kValueShadowLength = 2, kValueEdgeWidth = 5,
    kValueUnderlinePos = 7, kValueUnderlineSize = 8, kValueUnderlineGap = 9, kValueCharSpacing = 11,
    kValueSizeMode = 13, kValueRasterType = 15, kValueLineThickness = 16, kValueBevelWidth = 17,
};

// The text size mode that selects half-size fonts.
constexpr int32_t kHalfSizeMode = 5;

// Each handler returns an error code (always 0: bad input is skipped).
int translateAttributes(ConversionState& state);
int translateStyle(ConversionState& state);
int translateColor(ConversionState& state);

// Writes the attribute groups of mask whose values changed since they were
// last written (effect groups only while their flag is on) and clears their
// marks. A pen of -1 writes no colour line.
void emitAttributes(ConversionState& state, int mask);

// Writes the font lines of the current font (unless skipFont, or the current
// font is the default font) and the style lines; halfSizes lists the half
// sizes first.
void emitFont(ConversionState& state, bool skipFont, bool halfSizes);

}  // namespace kestro

#endif
