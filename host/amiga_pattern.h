// File-name patterns as AmigaDOS and a shell write them, matched without
// regard to case (ASCII and Latin-1 letters):
//   ?  one character          #x   any number of x (a character, ?, [..] or (..))
//   #? any text               *    any text (as a shell writes it)
//   [a-z] one of a set        (a|b) one of the alternatives
//   ~x everything x does not match     'x  the character x itself
#ifndef KESTRO_HOST_AMIGA_PATTERN_H
#define KESTRO_HOST_AMIGA_PATTERN_H

#include <string>

namespace kestro {

// True when text holds a wildcard: ?, *, # or [, a leading ~, or (..|..).
bool isAmigaPattern(const std::string& text);

// True when name matches pattern as a whole.
bool matchAmigaPattern(const std::string& pattern, const std::string& name);

}  // namespace kestro

#endif
