// The #constants the converted scripts use, beside those a script declares
// itself with %CONSTANT().
#ifndef KESTRO_PREVIEW_CONSTANTS_H
#define KESTRO_PREVIEW_CONSTANTS_H

#include <string>

#include "preview/value.h"

namespace kestro::preview {

// Transition effects, speeds and effect modifiers keep their names for the
// sheet; everything else is a plain value.
enum class ConstantGroup : unsigned char { Plain, Effect, Speed, Modifier };

struct ConstantEntry {
    const char* name;  // upper case, with '#'
    double number;
    const char* text;  // non-null for a string constant
    ConstantGroup group;
};

// The built-in constant of that name, or null.
const ConstantEntry* findConstant(const std::string& name);

// The value of a constant entry.
Value constantValue(const ConstantEntry& entry);

// The name (without '#') of the constant of the group with that value, or "".
std::string constantNameOf(double value, ConstantGroup group);

// Positions that put a moving brush just outside the display.
constexpr double kLeftOutside = -1000001;
constexpr double kRightOutside = -1000002;
constexpr double kNoTransparency = -1;
constexpr double kAlphaChannel = -2;

}  // namespace kestro::preview

#endif
