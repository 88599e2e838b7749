// The kestro command end to end: the real module loaded by the real host.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

CommandRun runKestro(const std::string& arguments, const std::string& folder) {
    return runProgram("kestro", arguments, folder);
}

class KestroCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder();
        writeFile(folder + "/show.scala", "V3\nEVENT A\nEND\n");
    }
    std::string folder;
};

TEST_F(KestroCommandTest, ConvertsToStandardOutputOrAFile) {
    CommandRun toStdout = runKestro(folder + "/show.scala", folder);
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.err, "");
    EXPECT_EQ(toStdout.out.rfind("/****", 0), 0u);
    EXPECT_NE(toStdout.out.find("; BEGIN A\n"), std::string::npos);

    CommandRun toFile = runKestro("-o " + folder + "/show.lvs " + folder + "/show.scala", folder);
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(readFile(folder + "/show.lvs"), toStdout.out);
}

TEST_F(KestroCommandTest, SeveralScriptsIntoAFolderWithASummary) {
    writeFile(folder + "/notes.txt", "hello\n");
    CommandRun run = runKestro("-d " + folder + "/out " + folder + "/show.scala " + folder + "/notes.txt " + folder +
                            "/missing.scala",
                        folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestro: " + folder + "/notes.txt: not a Scala script\n" +
                           "kestro: " + folder + "/missing.scala:1: error: Cannot open file " + folder +
                           "/missing.scala for reading!\n" +
                           "kestro: 1 converted, 1 failed, 1 not a Scala script\n");
    EXPECT_TRUE(fileExists(folder + "/out/show.scala.lvs"));
    EXPECT_FALSE(fileExists(folder + "/out/notes.txt.lvs"));
    EXPECT_FALSE(fileExists(folder + "/out/missing.scala.lvs"));
}

TEST_F(KestroCommandTest, AFailedConversionLeavesTheOldOutput) {
    writeFile(folder + "/show.lvs", "previous\n");
    writeFile(folder + "/bad.scala", "V3\nEVENT A\nPICTURE nowhere.iff\nEND\n");
    CommandRun run = runKestro("-o " + folder + "/show.lvs " + folder + "/bad.scala", folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(folder + "/show.lvs"), "previous\n");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 5u);  // show.scala, show.lvs, bad.scala, stdout, stderr
}

TEST_F(KestroCommandTest, AssignsAndExitStatuses) {
    writeFile(folder + "/vol/deep/show.scala", "V1\nEVENT Z\nEND\n");
    CommandRun assigned = runKestro("--assign Demo=" + folder + "/vol Demo:deep/show.scala", folder);
    EXPECT_EQ(assigned.status, 0);
    EXPECT_NE(assigned.out.find("; BEGIN Z\n"), std::string::npos);
    EXPECT_EQ(runKestro("", folder).status, 2);
    EXPECT_EQ(runKestro("--bogus x", folder).status, 2);
    EXPECT_EQ(runKestro("-o a -d b x", folder).status, 2);
    CommandRun notScala = runKestro(folder + "/stdout", folder);
    EXPECT_EQ(notScala.status, 3);
    CommandRun badPlugin = runKestro("--plugin " + folder + "/show.scala " + folder + "/show.scala", folder);
    EXPECT_EQ(badPlugin.status, 1);
    EXPECT_EQ(badPlugin.err.rfind("kestro: cannot load " + folder + "/show.scala", 0), 0u);
}

TEST_F(KestroCommandTest, TheBundledShowcaseConverts) {
    std::string showcase = std::string(KESTRO_SOURCE_DIR) + "/examples/showcase";
    CommandRun run = runKestro("--assign Showcase=" + showcase + " " + showcase + "/showcase.scala", folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(run.out)), "");
    EXPECT_NE(run.out.find("\nGosub(PLAYANMDISK)\n"), std::string::npos);
}

}  // namespace
}  // namespace kestro::test
