// Placeholder until the translators are written.
#include "commands/text.h"

namespace kestro {

int translateFont(ConversionState&) { return 0; }
int translateText(ConversionState&) { return 0; }
int translateTextOut(ConversionState&) { return 0; }
int translateTabs(ConversionState&) { return 0; }
int translateMargins(ConversionState&) { return 0; }
void finishObjectDefinition(ConversionState&) {}
void revealObject(ConversionState&) {}
void readVersion1WipeFields(ConversionState&, int32_t, bool) {}

}  // namespace kestro
