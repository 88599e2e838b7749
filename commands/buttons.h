// Buttons and events: BUTTON, SELECT, MARKSOUND, SELECTSOUND, FKEYS, NUMKEYS.
#ifndef KESTRO_COMMANDS_BUTTONS_H
#define KESTRO_COMMANDS_BUTTONS_H

#include "convert/conversion_state.h"

namespace kestro {

int translateButton(ConversionState& state);
int translateSelect(ConversionState& state);
int translateMarkSound(ConversionState& state);
int translateSelectSound(ConversionState& state);
int translateFunctionKeys(ConversionState& state);
int translateNumberKeys(ConversionState& state);

}  // namespace kestro

#endif
