// Placeholder until the translators are written.
#include "commands/buttons.h"

namespace kestro {

int translateButton(ConversionState&) { return 0; }
int translateSelect(ConversionState&) { return 0; }
int translateMarkSound(ConversionState&) { return 0; }
int translateSelectSound(ConversionState&) { return 0; }
int translateFunctionKeys(ConversionState&) { return 0; }
int translateNumberKeys(ConversionState&) { return 0; }

}  // namespace kestro
