// Placeholder until the translators are written.
#include "commands/pauses.h"

namespace kestro {

int translatePause(ConversionState&) { return 0; }
void readPauseOption(ConversionState&) {}
void emitPauseMilliseconds(ConversionState&, double) {}
void emitPauseSeconds(ConversionState&, int32_t) {}

}  // namespace kestro
