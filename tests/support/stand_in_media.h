// Stand-in media for real scripts: the pictures, animations and sounds a
// Scala script names, made as small valid files under those names, so the
// script converts as it would with its disk. Used by the corpus test and the
// benchmark.
#ifndef KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H
#define KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/amiga_path.h"

namespace kestro::test {

// What a script names: its pages in order and its media files.
struct ScriptFacts {
    std::vector<std::string> pages;  // EVENT names in order
    std::set<std::string> pictures, animations, sounds;
};

ScriptFacts factsOf(const std::string& scriptText);

// A stand-in file for every medium the script names: its name as written
// and its bytes (a 640x480 picture, a 320x256 animation, a tracker module
// for a name with "mod", a sample otherwise).
std::vector<std::pair<std::string, std::string>> standInFiles(const ScriptFacts& facts);

// Writes a stand-in for every medium under folder: a name with a volume
// ("Work:pics/a.iff") goes to folder/volumes/<volume>/..., a plain name
// relative to folder (to be used as the working folder). Returns the assigns
// that map the volumes there.
AssignList writeStandInMedia(const std::string& folder, const ScriptFacts& facts);

// True when the text starts with "V" and a digit.
bool isScalaScript(const std::string& text);

}  // namespace kestro::test

#endif
