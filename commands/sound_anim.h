// Sound and animation: SOUND and ANIM.
#ifndef KESTRO_COMMANDS_SOUND_ANIM_H
#define KESTRO_COMMANDS_SOUND_ANIM_H

#include "convert/conversion_state.h"

namespace kestro {

int translateSound(ConversionState& state);
int translateAnim(ConversionState& state);

}  // namespace kestro

#endif
