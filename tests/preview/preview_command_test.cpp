// The kestro-preview command end to end: its exit statuses and outputs.
#include <gtest/gtest.h>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Runs the built program with these arguments and folder and returns its status and outputs.
CommandRun runPreview(const std::string& arguments, const std::string& folder) {
    return runProgram("kestro-preview", arguments, folder);
}

const char kPage[] = "; BEGIN One\nGosub(KESTRO1)\nEnd\nLabel(KESTRO1)\nCreateBGPic(1, 32, 16, $ff)\nDisplayBGPic(1)\n";

TEST(PreviewCommand, CheckListsTheFindingsAndFailsOnAny) {
    std::string folder = makeScratchFolder();
    writeFile(folder + "/clean.lvs", std::string(kPage) + "Wait(2, #SECONDS)\nReturn\n");
    writeFile(folder + "/faulty.lvs", std::string(kPage) + "x = y\nReturn\n");
    // A script without findings: status 0 and nothing on either stream.
    CommandRun clean = runPreview("--check " + folder + "/clean.lvs", folder);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out + clean.err, "");
    CommandRun faulty = runPreview("--check " + folder + "/faulty.lvs", folder);
    EXPECT_EQ(faulty.status, 1);
    EXPECT_EQ(faulty.out, "faulty.lvs:7: y is read before it is set (in One)\n");
    EXPECT_EQ(faulty.err, "");
}

TEST(PreviewCommand, WritesTheSheetAndItsPictures) {
    std::string folder = makeScratchFolder();
    writeFile(folder + "/show.lvs", std::string(kPage) + "x = y\nReturn\n");
    // Writing a sheet with -d succeeds with status 0 even when there are findings.
    CommandRun run = runPreview("-d " + folder + "/sheet " + folder + "/show.lvs", folder);
    EXPECT_EQ(run.status, 0);
    // In this mode findings and the closing summary both go to standard error.
    EXPECT_EQ(run.err,
              "show.lvs:7: y is read before it is set (in One)\n"
              "kestro-preview: 1 pages, 1 findings: " +
                  folder + "/sheet/index.html\n");
    // The page of 32 x 16 is shown at 64 x 32 in the sheet.
    EXPECT_NE(readFile(folder + "/sheet/index.html").find("<img src=\"page-0001.png\" width=\"64\" height=\"32\""),
              std::string::npos);
    // Bytes 1 to 3 of a PNG file's signature read "PNG".
    EXPECT_EQ(readFile(folder + "/sheet/page-0001.png").substr(1, 3), "PNG");
}

TEST(PreviewCommand, RefusesWrongUse) {
    std::string folder = makeScratchFolder();
    // Status 2 for wrong use: no arguments, a script without --check or -d, two scripts, a step
    // limit of 0, or an unknown option.
    for (const char* arguments : {"", "show.lvs", "--check a.lvs b.lvs", "--steps 0 --check a.lvs", "--frob a.lvs"}) {
        EXPECT_EQ(runPreview(arguments, folder).status, 2) << arguments;
    }
    CommandRun missing = runPreview("--check " + folder + "/missing.lvs", folder);
    EXPECT_EQ(missing.status, 1);
    // A script that cannot be read is status 1, reported on standard error.
    EXPECT_EQ(missing.err, "kestro-preview: cannot read " + folder + "/missing.lvs\n");
}

}  // namespace
}  // namespace kestro::test
