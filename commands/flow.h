// Flow control and variables: GOTO, IF, RETURN, SET, SCRIPT, EXECUTE, EXIT,
// page jumps and expressions.
#ifndef KESTRO_COMMANDS_FLOW_H
#define KESTRO_COMMANDS_FLOW_H

#include "convert/conversion_state.h"

namespace kestro {

// Each handler returns an error code (0 when the conversion goes on).
int translateGoto(ConversionState& state);
int translateIf(ConversionState& state);
int translateReturn(ConversionState& state);
int translateSet(ConversionState& state);
int translateScript(ConversionState& state);
int translateExecute(ConversionState& state);
int translateExit(ConversionState& state);

// The prefix that turns a Scala variable into a host variable.
inline constexpr char kScriptVariablePrefix[] = "scala_";

// Label number of a page name, adding the name when it is new. 0 when memory
// runs out (then pendingError is set).
int32_t pageNumberOf(ConversionState& state, const char* name);

// Reads the target page name and writes the jump to it from the current page.
// A missing or empty target writes nothing: no page could answer the jump.
void emitPageJump(ConversionState& state);

// Writes the jump to page number k (from 1) from the current page.
void emitJumpToPage(ConversionState& state, int32_t page);

// Takes the jumps to pages that never got a block out of the output again,
// each with a warning; to be called once every page is known.
void dropJumpsToMissingPages(ConversionState& state);

// Frees the list of jumps to pages not written yet.
void releaseJumpList(JumpList& list);

// Writes the return from the current page subroutine.
void emitPageReturn(ConversionState& state);

enum class ExpressionMode { Condition, Assignment };

// Condition: reads one token, writes "If %s\n". Assignment: reads a variable
// and an expression token, writes "scala_%s = %s\n". An empty condition,
// variable or expression writes nothing.
void translateExpression(ConversionState& state, ExpressionMode mode);

// Rewrites a Scala expression in host syntax into `into` (cut to size - 1
// characters, never inside an operator or the variable prefix). False when
// it was cut.
bool rewriteExpression(const char* expression, char* into, int size);

// "condition GOTO page" or "condition RETURN", as IF and the button action
// if read them: writes the If line, the jump or the return, and EndIf().
// A word that is neither GOTO nor RETURN is left unread; an empty condition
// reads its jump but writes nothing.
void emitConditionalJump(ConversionState& state);

}  // namespace kestro

#endif
