// Placeholder until the translators are written.
#include "transitions/wipes.h"

namespace kestro {

int translateWipe(ConversionState&) { return 0; }
int translateTextWipe(ConversionState&) { return 0; }
int32_t speedCodeFor(const char*, int32_t) { return 0; }

}  // namespace kestro
