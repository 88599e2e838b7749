// Placeholder until the translators are written.
#include "commands/sound_anim.h"

namespace kestro {

int translateSound(ConversionState&) { return 0; }
int translateAnim(ConversionState&) { return 0; }

}  // namespace kestro
