// The wipe commands: WIPE (page transition) and TEXTWIPE (object transition).
#ifndef KESTRO_TRANSITIONS_WIPES_H
#define KESTRO_TRANSITIONS_WIPES_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

int translateWipe(ConversionState& state);
int translateTextWipe(ConversionState& state);

// Speed code (0 normal, 1 slow, 2 fast) of a Scala speed by the class of the
// wipe name.
int32_t speedCodeFor(const char* wipeName, int32_t scalaSpeed);

}  // namespace kestro

#endif
