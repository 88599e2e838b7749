// Stand-in media for real Scala scripts: the pictures, animations and sounds a
// script names, made under those names in a scratch folder and reached
// through assigns, as the corpus tests convert (and preview) them.
#ifndef KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H
#define KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/amiga_path.h"

namespace kestro::test {

// The real scripts of the corpus and the fuzzing seeds, which together use
// every command and option; sorted, without the corpus's notes.
std::vector<std::string> corpusScripts();

struct ScriptFacts {
    std::vector<std::string> pages;  // EVENT names in order
    std::set<std::string> pictures, animations, sounds, brushes;
};

// The page names and media names of a Scala script.
ScriptFacts factsOf(const std::string& text);

// A stand-in file for every medium the script names: its name as written
// and its bytes (a 640x480 picture, a 64x32 brush, a 320x256 animation, a
// tracker module for a name with "mod", a sample otherwise).
std::vector<std::pair<std::string, std::string>> standInFiles(const ScriptFacts& facts);

// Writes a stand-in for every medium under folder: a name with a volume
// ("Work:pics/a.iff") goes to folder/volumes/<volume>/..., a plain name
// relative to folder (to be used as the working folder). Returns the assigns
// that map the volumes there.
AssignList writeStandInMedia(const std::string& folder, const ScriptFacts& facts);

// (tests only, tests/support/stand_in_scope.cpp) While it lives: the media exist in a scratch folder, the host's assigns
// lead to them, the scratch folder is the working folder and the module is
// initialised there.
class StandInMedia {
public:
    explicit StandInMedia(const ScriptFacts& facts);
    ~StandInMedia();
    StandInMedia(const StandInMedia&) = delete;
    StandInMedia& operator=(const StandInMedia&) = delete;

    const std::string& folder() const { return folder_; }
    const AssignList& assigns() const { return assigns_; }

private:
    std::string folder_;
    AssignList assigns_;
    AssignList saved_;
    char previous_[4096] = {};
};

// A test name for the n-th script: its file name in letters, digits and _.
std::string scriptTestName(const std::string& path, std::size_t n);

// True for a text that starts like a Scala script ("V" and a digit).
bool isScalaScript(const std::string& text);

}  // namespace kestro::test

#endif
