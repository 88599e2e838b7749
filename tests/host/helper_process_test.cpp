// Packaged tools run without a shell, within their limits.
#include "host/helper_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

TEST(HelperProcessTest, OutputMessagesAndStatusAreKept) {
    std::string folder = makeScratchFolder();
    // runHelper takes the argument list without a shell, so sh is started here only to get a tool
    // that prints its folder, writes to standard error and exits with 3; output, messages and
    // status come back apart.
    HelperRun run = runHelper({"sh", "-c", "pwd; echo said >&2; exit 3"}, folder);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 3);
    // The comparison uses the canonical path of folder, the form in which pwd reports it.
    EXPECT_EQ(run.output, std::filesystem::canonical(folder).string() + "\n");
    EXPECT_EQ(run.messages, "said\n");

    // With an output file given, standard output goes there and run.output stays empty.
    HelperRun toFile = runHelper({"sh", "-c", "printf data"}, folder, folder + "/out");
    EXPECT_TRUE(toFile.finished);
    EXPECT_EQ(toFile.output, "");
    EXPECT_EQ(readFile(folder + "/out"), "data");
}

TEST(HelperProcessTest, AToolThatIsNotInstalledDoesNotStart) {
    // A program that cannot be found is not started, and so not finished either.
    HelperRun run = runHelper({"kestro-no-such-tool"}, makeScratchFolder());
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.finished);
}

TEST(HelperProcessTest, ToolsThatRunOrWriteWithoutEndAreStopped) {
    std::string folder = makeScratchFolder();
    HelperLimits limits;
    limits.seconds = 1;
    // fileBytes caps what a tool may write, whether into the pipe or into the output file: yes
    // never stops, so it is cut off at 4096 bytes and counted as not finished.
    limits.fileBytes = 4096;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(runHelper({"sh", "-c", "while :; do :; done"}, folder, "", limits).finished);
    EXPECT_FALSE(runHelper({"sleep", "30"}, folder, "", limits).finished);
    // Both runs ending in under 6 seconds, against a 30-second sleep, shows the one-second limit
    // stops each of them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));

    HelperRun piped = runHelper({"yes"}, folder, "", limits);
    EXPECT_FALSE(piped.finished);
    EXPECT_EQ(piped.output.size(), 4096u);
    EXPECT_FALSE(runHelper({"yes"}, folder, folder + "/out", limits).finished);
    EXPECT_EQ(std::filesystem::file_size(folder + "/out"), 4096u);
}

}  // namespace
}  // namespace kestro::test
