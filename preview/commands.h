// The commands and functions a converted script calls, as one table of names
// and handlers, and what a handler gets: the values of its arguments.
#ifndef KESTRO_PREVIEW_COMMANDS_H
#define KESTRO_PREVIEW_COMMANDS_H

#include <string>

#include "preview/machine.h"

namespace kestro::preview {

struct Call {
    Machine& machine;
    const Expr& site;
    Value* values;
    int count;
};

using CommandHandler = Value (*)(Call& call);

struct CommandEntry {
    const char* name;  // lower case
    CommandHandler handler;
    int fewest;  // arguments
    int most;
};

// The command's number in the table, or -1 when there is none of that
// (lower-case) name.
int findCommand(const std::string& name);

const CommandEntry& commandAt(int number);

// Arguments: absent ones are 0 or "".
bool hasArgument(const Call& call, int index);
double numberArgument(Call& call, int index);
int wholeArgument(Call& call, int index);  // rounded to the nearest
std::string textArgument(Call& call, int index);

}  // namespace kestro::preview

#endif
