// Placeholder until the translators are written.
#include "commands/flow.h"

namespace kestro {

int translateGoto(ConversionState&) { return 0; }
int translateIf(ConversionState&) { return 0; }
int translateReturn(ConversionState&) { return 0; }
int translateSet(ConversionState&) { return 0; }
int translateScript(ConversionState&) { return 0; }
int translateExecute(ConversionState&) { return 0; }
int translateExit(ConversionState&) { return 0; }
int32_t pageNumberOf(ConversionState& state, const char* name) { return addPageName(*state.pages, name); }
void emitPageJump(ConversionState&) {}
void emitPageReturn(ConversionState&) {}
void translateExpression(ConversionState&, ExpressionMode) {}

}  // namespace kestro
