// Placeholder until the translators are written.
#include "commands/attributes.h"

namespace kestro {

int translateAttributes(ConversionState&) { return 0; }
int translateStyle(ConversionState&) { return 0; }
int translateColor(ConversionState&) { return 0; }
void emitAttributes(ConversionState&, int) {}
void emitFont(ConversionState&, bool, bool) {}

}  // namespace kestro
