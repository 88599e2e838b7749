// Turns Scala wipes into Lumivesta transitions.
#ifndef KESTRO_TRANSITIONS_TRANSITIONS_H
#define KESTRO_TRANSITIONS_TRANSITIONS_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

enum class TransitionTarget { PageBackground, IncomingObject, OutgoingObject };

// Writes the line that performs the transition (an object's line is led by
// its brushcount assignment) and updates lastEffect. brushNumber matters
// only for objects. Never fails: unknown names get the options' default.
void translateTransition(ConversionState& state, TransitionTarget target, int32_t brushNumber,
                         const WipeSettings& settings);

// Fills name and direction (and modifier1 for an object wipe) from the
// version-1 wipe table, for numbers 1 to 70; other numbers change nothing.
void decodeWipeNumber(int32_t number, WipeSettings& settings, bool pageWipe);

}  // namespace kestro

#endif
