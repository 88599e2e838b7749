// Runs the flat code of a Program on a Machine.
#ifndef KESTRO_PREVIEW_INTERPRETER_H
#define KESTRO_PREVIEW_INTERPRETER_H

#include <string>

#include "preview/machine.h"

namespace kestro::preview {

// Runs from instruction pc until something stops the run; jumps to the page
// and start labels stop it too (the page runner decides where to go on), and
// so does coming to machine.stopAt.
Stop runFrom(Machine& machine, int pc);

// The value of an expression of the program.
Value evaluate(Machine& machine, int expr);

// Records a finding at the running line, in the current routine or page.
void report(Machine& machine, FindingKind kind, const std::string& subject, const std::string& message);

// A command that fails: a finding while errors stop the script, otherwise
// only the error code GetLastError returns.
void fail(Machine& machine, const std::string& subject, const std::string& message);

// The routine (label of the innermost Gosub) or page the run is in.
std::string currentContext(const Machine& machine);

// Calls label like Gosub, from a command; returns false when it does not exist.
bool callLabel(Machine& machine, int label);

// The label of that name (any case), or -1.
int findLabel(const Program& program, const std::string& name);

// Conversions a command needs; a string where a number is expected is a
// finding (what names it), nothing counts as 0 or "".
double numberOf(Machine& machine, const Value& value, const std::string& what);
std::string textOf(const Value& value);

}  // namespace kestro::preview

#endif
