// Sound and animation: SOUND and ANIM.
#ifndef KESTRO_COMMANDS_SOUND_ANIM_H
#define KESTRO_COMMANDS_SOUND_ANIM_H

#include "convert/conversion_state.h"

namespace kestro {

// SOUND in the definition pass: writes the load text of a played file at
// once and leaves soundMode and the play settings for the page set-up.
// kCannotRead (the name in the reader's token) when the file cannot be opened.
int translateSound(ConversionState& state);

// ANIM in the definition pass: writes the frame (and memory) load text,
// takes the page palette and the first display size from the animation and
// makes it the page background. kCannotLoadAnim when the probe fails.
int translateAnim(ConversionState& state);

}  // namespace kestro

#endif
