// kestro --preview: converts one script into the folder and previews it there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Returns only the exit status of kestro run in the folder; the test below reads its error output
// from the stderr file in that folder.
int runKestro(const std::string& arguments, const std::string& folder) {
    return runProgram("kestro", arguments, folder).status;
}

TEST(PreviewLaunch, ConvertsAndPreviewsInOneGo) {
    // Preview needs the separate kestro-preview program; without an executable copy the test is
    // skipped, not failed.
    if (access(KESTRO_BINARY_DIR "/bin/kestro-preview", X_OK) != 0) GTEST_SKIP() << "kestro-preview is not built";
    std::string folder = makeScratchFolder();
    writeFile(folder + "/show.scala", "V3\nEVENT First\nBLANK 64 32\nPAUSE 1\nEND\n");
    // The argument right after --preview is the output folder and the next one is the script; the
    // stderr text is printed only if the status check fails.
    EXPECT_EQ(runKestro("--preview " + folder + "/sheet " + folder + "/show.scala", folder), 0)
        << readFile(folder + "/stderr");
    EXPECT_TRUE(fileExists(folder + "/sheet/show.scala.lvs"));
    EXPECT_NE(readFile(folder + "/sheet/index.html").find("<h2>1. First</h2>"), std::string::npos);
    EXPECT_TRUE(fileExists(folder + "/sheet/page-0001.png"));
}

TEST(PreviewLaunch, TakesOneScriptAndItsOwnFolder) {
    std::string folder = makeScratchFolder();
    // Exit status 2 marks a refused command line: -o cannot be combined with --preview, and only
    // one script is taken.
    EXPECT_EQ(runKestro("--preview " + folder + " -o x.lvs a.scala", folder), 2);
    EXPECT_EQ(runKestro("--preview " + folder + " a.scala b.scala", folder), 2);
}

}  // namespace
}  // namespace kestro::test
