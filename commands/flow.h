// Flow control and variables: GOTO, IF, RETURN, SET, SCRIPT, EXECUTE, EXIT,
// page jumps and expressions.
#ifndef KESTRO_COMMANDS_FLOW_H
#define KESTRO_COMMANDS_FLOW_H

#include "convert/conversion_state.h"

namespace kestro {

int translateGoto(ConversionState& state);
int translateIf(ConversionState& state);
int translateReturn(ConversionState& state);
int translateSet(ConversionState& state);
int translateScript(ConversionState& state);
int translateExecute(ConversionState& state);
int translateExit(ConversionState& state);

// Label number of a page name, adding the name when it is new. 0 when memory
// runs out (then pendingError is set).
int32_t pageNumberOf(ConversionState& state, const char* name);

// Reads the target page name and writes the jump to it from the current page.
void emitPageJump(ConversionState& state);

// Writes the return from the current page subroutine.
void emitPageReturn(ConversionState& state);

enum class ExpressionMode { Condition, Assignment };

// Condition: reads one token, writes "If %s\n". Assignment: reads a variable
// and an expression token, writes "scala_%s = %s\n".
void translateExpression(ConversionState& state, ExpressionMode mode);

}  // namespace kestro

#endif
