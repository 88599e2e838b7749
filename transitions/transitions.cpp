// Placeholder until the translators are written.
#include "transitions/transitions.h"

namespace kestro {

void translateTransition(ConversionState&, TransitionTarget, int32_t, const WipeSettings&) {}
void decodeWipeNumber(int32_t, WipeSettings&, bool) {}

}  // namespace kestro
