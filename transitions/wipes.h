// The wipe commands: WIPE (page transition) and TEXTWIPE (object transition).
#ifndef KESTRO_TRANSITIONS_WIPES_H
#define KESTRO_TRANSITIONS_WIPES_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

// WIPE: sets pageWipe and pageHasWipe in the definition pass; writes only
// the picture copy that ccccut needs. Always returns 0.
int translateWipe(ConversionState& state);
// TEXTWIPE: sets objectWipe and objectHasWipe in both passes; writes
// nothing. Always returns 0.
int translateTextWipe(ConversionState& state);

// Speed code (0 normal, 1 slow, 2 fast) of a Scala speed by the class of the
// wipe name; an absent speed (-1) leaves the code unset (-1), so the option
// speed of the transition applies. Pass an empty name for the rule of names
// in no class.
int32_t speedCodeFor(const char* wipeName, int32_t scalaSpeed);

}  // namespace kestro

#endif
