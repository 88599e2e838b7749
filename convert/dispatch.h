// The keyword table: every Scala command word, the pass it acts in and its
// translator.
#ifndef KESTRO_CONVERT_DISPATCH_H
#define KESTRO_CONVERT_DISPATCH_H

#include "convert/conversion_state.h"

namespace kestro {

enum class Gate { Definition, Flow, Both };

using CommandHandler = int (*)(ConversionState& state);

struct CommandEntry {
    const char* keyword;
    Gate gate;
    CommandHandler handler;
};

// The table in comparison order; ends with a null keyword.
extern const CommandEntry kCommandTable[];

// The entry for an upper-cased command word, or null.
const CommandEntry* findCommand(const char* word);

struct TokenReader;

// Reads the command word at the cursor into word as readCommandWord does and
// returns its entry, as findCommand would.
const CommandEntry* readCommand(TokenReader& reader, char* word);

// Runs the handler of the looked-up command word when its gate holds (entry
// null: no command); returns its error code.
int runCommand(ConversionState& state, const CommandEntry* entry, const char* word);
// Whether the second reading of a page acts on the command.
inline bool actsInFlowPass(const CommandEntry& entry) { return entry.gate != Gate::Definition; }

}  // namespace kestro

#endif
