// Text and fonts: FONT, TEXT, TEXTOUT, TABS, MARGINS, and the object
// protocol that every drawn object follows.
#ifndef KESTRO_COMMANDS_TEXT_H
#define KESTRO_COMMANDS_TEXT_H

#include "convert/conversion_state.h"

namespace kestro {

// Each handler returns an error code (always 0: bad input is skipped).
int translateFont(ConversionState& state);
int translateText(ConversionState& state);
int translateTextOut(ConversionState& state);
int translateTabs(ConversionState& state);
int translateMargins(ConversionState& state);

// Definition pass: shows the object's brush, records it for the undo when it
// carries a wipe, and takes the next brush number.
void finishObjectDefinition(ConversionState& state);

// Flow pass: reveals the object with the object wipe when it carries one
// (reading its pause option first) and takes the next brush number.
void revealObject(ConversionState& state);

// Flow pass without the pause option (a brush writes its pause itself):
// the object wipe when the object carries one, then the next brush number.
void revealObjectWithoutPause(ConversionState& state);

// Starts an object line of a version-1 script: a wipe number of the previous
// object line does not carry over, a TEXTWIPE in force does (real version-1
// scripts use both).
void beginVersion1Object(ConversionState& state);

// Version-1 wipe fields of an object line in the flow pass, after the wipe
// number: pause in seconds and speed. withPauseOption for TEXT.
void readVersion1WipeFields(ConversionState& state, int32_t wipeNumber, bool withPauseOption);

// True for the wipe numbers of version-1 scripts (1 to 70).
bool isVersion1WipeNumber(int32_t number);

}  // namespace kestro

#endif
