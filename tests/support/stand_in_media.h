// Stand-in media for real Scala scripts: the pictures, animations and sounds a
// script names, made under those names in a scratch folder and reached
// through assigns, as the corpus tests convert (and preview) them.
#ifndef KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H
#define KESTRO_TESTS_SUPPORT_STAND_IN_MEDIA_H

#include <set>
#include <string>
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

// While it lives: the media exist in a scratch folder, the host's assigns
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
