// Names compared as AmigaDOS compares them: without regard to case for
// ASCII and Latin-1 letters, and the same text whether its bytes are Latin-1
// (as the Amiga wrote them) or UTF-8 (as a copy on this system may hold them).
#ifndef KESTRO_HOST_AMIGA_NAMES_H
#define KESTRO_HOST_AMIGA_NAMES_H

#include <string>
#include <vector>

namespace kestro {

// The texts a name's bytes can stand for: always its Latin-1 reading, and
// its UTF-8 reading when the bytes are valid UTF-8 and read differently.
std::vector<std::u32string> readingsOf(const std::string& name);

// A text with ASCII and Latin-1 capitals made small (Ä → ä; ß, × and
// everything beyond Latin-1 unchanged).
std::u32string foldedCase(std::u32string text);

// True when the two names are the same name to AmigaDOS: some reading of
// one equals some reading of the other, case folded.
bool sameAmigaName(const std::string& a, const std::string& b);

}  // namespace kestro

#endif
