// The stand-in media of a script in place for one test: written into a
// scratch folder, reached through the host's assigns, the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/host_tables.h"
#include "tests/support/stand_in_media.h"
#include "tests/support/test_host.h"

namespace kestro::test {

StandInMedia::StandInMedia(const ScriptFacts& facts)
    : folder_(makeScratchFolder()), assigns_(writeStandInMedia(folder_, facts)) {
    saved_ = hostAssigns();
    setHostAssigns(assigns_);
    if (!getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
    if (chdir(folder_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder_;
    initModule(folder_);
}

StandInMedia::~StandInMedia() {
    if (previous_[0] && chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    setHostAssigns(saved_);
}

}  // namespace kestro::test
