// Pauses and waits: PAUSE and the pause option of drawn objects.
#ifndef KESTRO_COMMANDS_PAUSES_H
#define KESTRO_COMMANDS_PAUSES_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

int translatePause(ConversionState& state);

// Converts the decimal number of seconds at the cursor and moves past it and
// the blanks after it. Only text that starts like a number is converted (a
// page name such as Info is no infinity). False, value 0 and cursor kept,
// when there is none.
bool readSeconds(TokenReader& reader, double* value);

// Reads one token; when it is "pause", reads the seconds and writes the
// object pause.
void readPauseOption(ConversionState& state);

// The object pause for a decimal number of seconds.
void emitPauseMilliseconds(ConversionState& state, double seconds);

// The object pause for a whole number of seconds.
void emitPauseSeconds(ConversionState& state, int32_t seconds);

}  // namespace kestro

#endif
