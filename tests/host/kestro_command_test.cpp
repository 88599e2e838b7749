// The kestro command end to end: the real module loaded by the real host.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside folder; its standard output goes to stdoutTo when
// given, else into folder/stdout.
CommandRun runKestro(const std::string& arguments, const std::string& folder, const std::string& stdoutTo = "") {
    std::string command = "cd " + folder + " && " + std::string(KESTRO_BINARY_DIR) + "/bin/kestro " + arguments +
                          " >" + (stdoutTo.empty() ? folder + "/stdout" : stdoutTo) + " 2>" + folder + "/stderr";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(folder + "/stdout"), readFile(folder + "/stderr")};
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
    EXPECT_EQ(run.err, "kestro: " + folder + "/notes.txt: error: not a Scala script\n" +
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

TEST_F(KestroCommandTest, OptionsInEveryUsualSpelling) {
    std::string expected = runKestro(folder + "/show.scala", folder).out;
    writeFile(folder + "/vol/show.scala", readFile(folder + "/show.scala"));
    std::string plugin = std::string(KESTRO_BINARY_DIR) + "/lib/Lumivesta/kestro.lvp";
    struct Case {
        std::string arguments;
        std::string output;  // "" standard output
    } cases[] = {
        {"--assign=V=" + folder + "/vol V:show.scala", ""},
        {"-aV=" + folder + "/vol V:show.scala", ""},
        {"--plugin=" + plugin + " " + folder + "/show.scala", ""},
        {"-o" + folder + "/a.lvs " + folder + "/show.scala", folder + "/a.lvs"},
        {"--output=" + folder + "/b.lvs " + folder + "/show.scala", folder + "/b.lvs"},
        {"-o - " + folder + "/show.scala", ""},
        {"-d" + folder + "/c " + folder + "/show.scala", folder + "/c/show.scala.lvs"},
        {"--folder=" + folder + "/d " + folder + "/show.scala", folder + "/d/show.scala.lvs"},
        {"- < " + folder + "/show.scala", ""},
        {"/dev/stdin < " + folder + "/show.scala", ""},
    };
    for (const Case& c : cases) {
        CommandRun run = runKestro(c.arguments, folder);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.err;
        EXPECT_EQ(programBody(c.output.empty() ? run.out : readFile(c.output)), programBody(expected)) << c.arguments;
    }
}

TEST_F(KestroCommandTest, UsageErrorsAreOneLineAndVersionsTwo) {
    struct Case {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"-x", "kestro: unknown option -x (see kestro --help)\n"},
        {"--bogus=1 a", "kestro: unknown option --bogus (see kestro --help)\n"},
        {"a -o", "kestro: -o needs a value (see kestro --help)\n"},
        {"--assign W a", "kestro: --assign needs NAME=DIR, not 'W' (see kestro --help)\n"},
        {"", "kestro: no script named (see kestro --help)\n"},
    };
    for (const Case& c : cases) {
        CommandRun run = runKestro(c.arguments, folder);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err, c.err);
    }
    CommandRun version = runKestro("--version", folder);
    EXPECT_EQ(version.out, "kestro 1.4\nkestro.lvp 1.4 (04.11.17)\n");
    CommandRun help = runKestro("--help", folder);
    EXPECT_NE(help.out.find("\nExit status:\n"), std::string::npos);
}

TEST_F(KestroCommandTest, UnexpandedPatternsAreExpandedAfterTheAssign) {
    for (const char* name : {"Shows/b.scala", "Shows/A.SCALA", "Shows/c.txt"}) {
        writeFile(folder + "/work/" + name, "V3\nEVENT P\nEND\n");
    }
    for (const std::string pattern : {"'Work:Shows/#?.scala'", "'Work:Shows/*.scala'", "'Work:Shows/(a|b).scala'"}) {
        CommandRun run = runKestro("--assign Work=" + folder + "/work -d " + folder + "/out " + pattern, folder);
        EXPECT_EQ(run.status, 0) << pattern;
        EXPECT_EQ(run.err, "kestro: 2 converted, 0 failed, 0 not a Scala script\n") << pattern;
        EXPECT_TRUE(fileExists(folder + "/out/A.SCALA.lvs") && fileExists(folder + "/out/b.scala.lvs")) << pattern;
    }
    CommandRun none = runKestro("--assign Work=" + folder + "/work 'Work:Shows/#?.iff'", folder);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "kestro: Work:Shows/#?.iff: error: no file matches\n");
}

// Nothing the user did not ask to replace is replaced: an input, another
// input's output, a read-only file; devices and pipes stay what they are.
TEST_F(KestroCommandTest, OutputsNeverReplaceInputsOrSpecialFiles) {
    writeFile(folder + "/a/show.scala", "V3\nEVENT A\nEND\n");
    writeFile(folder + "/x", "V3\nEVENT X\nEND\n");
    writeFile(folder + "/x.lvs", "V3\nEVENT Y\nEND\n");
    std::filesystem::create_symlink(folder + "/show.scala", folder + "/link.scala");
    const std::string refused[] = {
        "-o " + folder + "/show.scala " + folder + "/show.scala",
        "-o " + folder + "/./show.scala " + folder + "/show.scala",
        "-o " + folder + "/link.scala " + folder + "/show.scala",
        "-d " + folder + " " + folder + "/x " + folder + "/x.lvs",
        "-d " + folder + "/out " + folder + "/show.scala " + folder + "/a/show.scala",
    };
    for (const std::string& arguments : refused) {
        CommandRun run = runKestro(arguments, folder);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(readFile(folder + "/show.scala"), "V3\nEVENT A\nEND\n");
        EXPECT_EQ(readFile(folder + "/x.lvs"), "V3\nEVENT Y\nEND\n");
        EXPECT_FALSE(fileExists(folder + "/out"));
    }
    CommandRun kept = runKestro("--keep-folders -d " + folder + "/out show.scala a/show.scala", folder);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fileExists(folder + "/out/show.scala.lvs") && fileExists(folder + "/out/a/show.scala.lvs"));

    writeFile(folder + "/target.lvs", "old\n");
    std::filesystem::permissions(folder + "/target.lvs", std::filesystem::perms(0640));
    std::filesystem::create_symlink("target.lvs", folder + "/out.lvs");
    EXPECT_EQ(runKestro("-o " + folder + "/out.lvs show.scala", folder).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/out.lvs"));
    EXPECT_EQ(readFile(folder + "/target.lvs").rfind("/****", 0), 0u);
    EXPECT_EQ(std::filesystem::status(folder + "/target.lvs").permissions(), std::filesystem::perms(0640));

    writeFile(folder + "/readonly.lvs", "old\n");
    std::filesystem::permissions(folder + "/readonly.lvs", std::filesystem::perms(0444));
    CommandRun readOnly = runKestro("-o " + folder + "/readonly.lvs show.scala", folder);
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err, "kestro: show.scala: error: cannot write " + folder + "/readonly.lvs: Permission denied\n");
    EXPECT_EQ(readFile(folder + "/readonly.lvs"), "old\n");

    EXPECT_EQ(runKestro("-o /dev/null show.scala", folder).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    CommandRun full = runKestro("-o /dev/full show.scala", folder);
    EXPECT_EQ(full.err, "kestro: show.scala: error: cannot write /dev/full: No space left on device\n");
    CommandRun toFull = runKestro("show.scala", folder, "/dev/full");
    EXPECT_EQ(toFull.err, "kestro: show.scala: error: standard output: No space left on device\n");
}

}  // namespace
}  // namespace kestro::test
