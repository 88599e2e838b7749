// Placeholder until the translators are written.
#include "commands/objects.h"

namespace kestro {

int translateBrush(ConversionState&) { return 0; }
int translateBox(ConversionState&) { return 0; }
int translateEllipse(ConversionState&) { return 0; }
int translateLine(ConversionState&) { return 0; }
int translateMark(ConversionState&) { return 0; }
void readMarkSet(ConversionState&, MarkSet&) {}
int32_t emitMark(ConversionState&, const MarkSet&, int32_t, int32_t, int32_t, int32_t) { return 0; }

}  // namespace kestro
