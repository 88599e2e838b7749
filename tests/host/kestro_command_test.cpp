// The kestro command end to end: the real module loaded by the real host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/amiga_archive_builder.h"
#include "tests/support/iff_builder.h"
#include "tests/support/stand_in_media.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// What one run of the command left: its exit status, and the text of its standard output and
// standard error files.
struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside folder; its standard output goes to stdoutTo when
// given, else into folder/stdout. environment: "NAME=value " settings.
CommandRun runKestro(const std::string& arguments, const std::string& folder, const std::string& stdoutTo = "",
                     const std::string& environment = "") {
    // The command runs through the shell, so arguments are split and expanded there, and tests
    // that want kestro to expand a pattern quote it; environment goes before the binary and may
    // hold assignments or whole shell commands ending in ';'.
    std::string command = "cd " + folder + " && " + environment + std::string(KESTRO_BINARY_DIR) + "/bin/kestro " + arguments +
                          " >" + (stdoutTo.empty() ? folder + "/stdout" : stdoutTo) + " 2>" + folder + "/stderr";
    int raw = std::system(command.c_str());
    // The status is the exit code when the command exited and -1 when a signal ended it; out is
    // always read from folder/stdout.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(folder + "/stdout"), readFile(folder + "/stderr")};
}

class KestroCommandTest : public ::testing::Test {
protected:
    // Every test starts with a minimal script: a version line and one empty event A.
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
    // A file written with -o holds exactly what standard output got.
    EXPECT_EQ(readFile(folder + "/show.lvs"), toStdout.out);
}

TEST_F(KestroCommandTest, SeveralScriptsIntoAFolderWithASummary) {
    writeFile(folder + "/notes.txt", "hello\n");
    // With -d each input is written as DIR/NAME.lvs; here one converts, notes.txt is not a script
    // and missing.scala cannot be read.
    CommandRun run = runKestro("-d " + folder + "/out " + folder + "/show.scala " + folder + "/notes.txt " + folder +
                            "/missing.scala",
                        folder);
    // Exit status 1 when any input failed; the summary counts the three outcomes, and only the
    // converted script gets an output.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestro: " + folder + "/notes.txt: error: not a Scala script\n" +
                           "kestro: " + folder + "/missing.scala:1: error: cannot find " + folder +
                           "/missing.scala (looked in " + folder + ")\n" +
                           "kestro: 1 converted, 1 failed, 1 not a Scala script\n");
    EXPECT_TRUE(fileExists(folder + "/out/show.scala.lvs"));
    EXPECT_FALSE(fileExists(folder + "/out/notes.txt.lvs"));
    EXPECT_FALSE(fileExists(folder + "/out/missing.scala.lvs"));
}

TEST_F(KestroCommandTest, AFailedConversionLeavesTheOldOutput) {
    writeFile(folder + "/show.lvs", "previous\n");
    // bad.scala names a picture that is not there, so its conversion fails.
    writeFile(folder + "/bad.scala", "V3\nEVENT A\nPICTURE nowhere.iff\nEND\n");
    CommandRun run = runKestro("-o " + folder + "/show.lvs " + folder + "/bad.scala", folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(folder + "/show.lvs"), "previous\n");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    // Counting the regular files shows that no temporary output is left beside show.lvs.
    EXPECT_EQ(files, 5u);  // show.scala, show.lvs, bad.scala, stdout, stderr
}

// A long text goes to its file in pieces while it is converted: new or
// replacing an old one, the file holds what standard output gets, also when
// the header is rewritten at the end with more digits or fewer than it was
// given (the text behind moving along) and when a jump written long before
// is taken out again.
TEST_F(KestroCommandTest, AFileWrittenWhileConvertingHoldsTheWholeText) {
    // 100000 BOX lines in one event plus 3000 small events give a text well over 1 MiB.
    std::string boxes = "EVENT Many\nBLANK 640 480\n";
    for (int box = 1; box <= 100000; ++box) boxes += "BOX 0 0 1 1\n";
    std::string pages;
    for (int page = 1; page <= 3000; ++page) pages += "EVENT P" + std::to_string(page) + "\nTEXT 1 1 \"t\"\nEND\n";
    std::string comments;
    for (int line = 1; line <= 20000; ++line) comments += "; " + std::string(100, 'c') + "\n";
    // Three long scripts: the pages then the box event; a leading part of the box event followed
    // by 20000 comment lines of 100 characters; and a menu whose button jumps to an event that
    // does not exist, followed by the pages.
    for (const std::string& script :
         {"V3\n" + pages + boxes + "END\n", "V3\n" + boxes.substr(0, 12000 * 12) + comments + "END\n",
          "V3\nEVENT Menu\nBUTTON position 0 0 9 9 goto Nowhere\nEND\n" + pages}) {
        writeFile(folder + "/long.scala", script);
        // The run to standard output is the reference; -q keeps warnings off standard error.
        CommandRun whole = runKestro("-q long.scala", folder);
        ASSERT_EQ(whole.status, 0);
        // The reference must exceed 1 << 20 = 1048576 bytes, so the file is written in several
        // pieces.
        ASSERT_GT(whole.out.size(), std::size_t{1} << 20);
        // Removing long.lvs makes the first pass write a new file and the second replace it.
        std::filesystem::remove(folder + "/long.lvs");
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(runKestro("-q -o long.lvs long.scala", folder).status, 0);
            // EXPECT_TRUE with == keeps a failure from printing megabytes of both texts, as
            // EXPECT_EQ would.
            EXPECT_TRUE(readFile(folder + "/long.lvs") == whole.out);
        }
    }
}

// A new output is written in place: a write that fails takes it away again.
TEST_F(KestroCommandTest, AFailedWriteOfANewOutputLeavesNothing) {
    // trap '' XFSZ makes the shell ignore SIGXFSZ, and the command inherits that, so writing past
    // the tiny ulimit -f size fails with "File too large" instead of killing the process.
    CommandRun run = runKestro("-o " + folder + "/new.lvs " + folder + "/show.scala", folder, "",
                               "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestro: " + folder + "/show.scala: error: cannot write " + folder + "/new.lvs: File too large\n");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    // Three files remain, so the partly written new.lvs was removed.
    EXPECT_EQ(files, 3u);  // show.scala, stdout, stderr
}

TEST_F(KestroCommandTest, AssignsAndExitStatuses) {
    writeFile(folder + "/vol/deep/show.scala", "V1\nEVENT Z\nEND\n");
    // Demo: is assigned to folder/vol and the input is named through it; the V1 script converts
    // all the same.
    CommandRun assigned = runKestro("--assign Demo=" + folder + "/vol Demo:deep/show.scala", folder);
    EXPECT_EQ(assigned.status, 0);
    EXPECT_NE(assigned.out.find("; BEGIN Z\n"), std::string::npos);
    // Exit status 2 for usage errors: no script, an unknown option, and -o together with -d.
    EXPECT_EQ(runKestro("", folder).status, 2);
    EXPECT_EQ(runKestro("--bogus x", folder).status, 2);
    EXPECT_EQ(runKestro("-o a -d b x", folder).status, 2);
    // The shell's redirection empties folder/stdout before the command starts, so this input is an
    // empty file and gets status 3, not a Scala script.
    CommandRun notScala = runKestro(folder + "/stdout", folder);
    EXPECT_EQ(notScala.status, 3);
    // A script given as the plugin cannot be loaded: status 1, and standard error starts by naming
    // it.
    CommandRun badPlugin = runKestro("--plugin " + folder + "/show.scala " + folder + "/show.scala", folder);
    EXPECT_EQ(badPlugin.status, 1);
    EXPECT_EQ(badPlugin.err.rfind("kestro: cannot load " + folder + "/show.scala", 0), 0u);
}

TEST_F(KestroCommandTest, MediaNamesAreResolvedAndMissingOnesExplained) {
    // Two files whose names differ only in case make an ambiguous match in Ties.
    writeFile(folder + "/disk/ZippyBits/eye.iff", ilbmPicture(320, 200));
    writeFile(folder + "/disk/Ties/A.iff", ilbmPicture(320, 200));
    writeFile(folder + "/disk/Ties/a.IFF", ilbmPicture(320, 200));
    std::string assign = "--assign Zippy=" + folder + "/disk ";
    // The script names the picture in another case than the disk; it is found, and the converted
    // text keeps the name as the script wrote it.
    writeFile(folder + "/found.scala", "V3\nEVENT A\nPICTURE zippy:zippybits/EYE.IFF\nEND\n");
    CommandRun found = runKestro(assign + folder + "/found.scala", folder);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, "");
    EXPECT_NE(found.out.find("\nf$ = \"zippy:zippybits/EYE.IFF\"\n"), std::string::npos);

    writeFile(folder + "/missing.scala", "V3\nEVENT A\nPICTURE zippy:zippybits/gone.iff\nEND\n");
    writeFile(folder + "/tie.scala", "V3\nEVENT A\nPICTURE zippy:ties/a.iff\nEND\n");
    CommandRun run = runKestro(assign + "-d " + folder + "/out " + folder + "/missing.scala " + folder + "/tie.scala",
                               folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestro: " + folder + "/missing.scala:3: error: cannot find zippy:zippybits/gone.iff (looked in " +
                           folder + "/disk/ZippyBits)\n" + "kestro: " + folder +
                           "/tie.scala: warning: zippy:ties/a.iff: \"a.iff\" matches \"A.iff\" and \"a.IFF\" in " +
                           folder + "/disk/Ties; using \"A.iff\"\n" + "kestro: " + folder + "/tie.scala: 1 warning\n" +
                           "kestro: 1 converted, 1 failed, 0 not a Scala script, 1 warning\n");
}

TEST_F(KestroCommandTest, AnAssignToAMissingFolderIsAUsageError) {
    // An assign to a folder that does not exist is a usage error, status 2, with nothing on
    // standard output.
    CommandRun run = runKestro("--assign Gone=" + folder + "/gone " + folder + "/show.scala", folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kestro: Gone: is assigned to " + folder + "/gone, which is not a folder (see kestro --help)\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(KestroCommandTest, TheBundledShowcaseConverts) {
    std::string showcase = std::string(KESTRO_SOURCE_DIR) + "/examples/showcase";
    CommandRun run = runKestro("--assign Showcase=" + showcase + " " + showcase + "/showcase.scala", folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The showcase's text must pass the structure check with no problem named.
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
    // Each spelling must convert with status 0; the body is read from standard output where output
    // is empty and from the named file otherwise, "-o -" being standard output and "-" or
    // /dev/stdin reading the script from the shell's redirection.
    for (const Case& c : cases) {
        CommandRun run = runKestro(c.arguments, folder);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.err;
        EXPECT_EQ(programBody(c.output.empty() ? run.out : readFile(c.output)), programBody(expected)) << c.arguments;
    }
}

TEST_F(KestroCommandTest, IgnoredIniLinesAreWarningsPlacedInTheIni) {
    std::string module = folder + "/mod/kestro.lvp";
    std::filesystem::create_directories(folder + "/mod");
    // The module is copied into its own folder so that the kestro.ini written beside it is the one
    // read.
    std::filesystem::copy_file(std::string(KESTRO_BINARY_DIR) + "/lib/Lumivesta/kestro.lvp", module);
    std::string ini = writeFile(folder + "/mod/kestro.ini", "Loop script=0\nPlay anim=0\nLoop script=maybe\n");
    // Read for both scripts, told once.
    writeFile(folder + "/other.scala", "V3\nEVENT B\nEND\n");
    CommandRun run = runKestro("--plugin=" + module + " --log=" + folder + "/log -d " + folder + "/out " + folder +
                                   "/show.scala " + folder + "/other.scala",
                               folder);
    EXPECT_EQ(run.status, 0);
    // Each ignored line is a warning at its line of the ini file; both count against the first
    // script only, and the summary totals 2 warnings.
    EXPECT_EQ(run.err, "kestro: " + ini + ":2: warning: unknown key \"Play anim\" (line ignored)\n"
                       "kestro: " + ini + ":3: warning: bad value \"maybe\" for \"Loop script\" (0 or 1, on or "
                       "off, true or false; line ignored)\n"
                       "kestro: " + folder + "/show.scala: 2 warnings\n"
                       "kestro: 2 converted, 0 failed, 0 not a Scala script, 2 warnings\n");
    // The log gets the same two warnings as JSON lines, with the ini path as file, a code for each
    // kind and quotes inside the message escaped.
    EXPECT_EQ(readFile(folder + "/log"),
              "{\"file\":\"" + ini + "\",\"line\":2,\"level\":\"warning\",\"code\":\"unknown-ini-key\","
              "\"message\":\"unknown key \\\"Play anim\\\" (line ignored)\"}\n"
              "{\"file\":\"" + ini + "\",\"line\":3,\"level\":\"warning\",\"code\":\"bad-ini-value\","
              "\"message\":\"bad value \\\"maybe\\\" for \\\"Loop script\\\" (0 or 1, on or off, true or "
              "false; line ignored)\"}\n");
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
        // Each usage error exits with 2 and one line naming the problem and pointing to --help.
        CommandRun run = runKestro(c.arguments, folder);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err, c.err);
    }
    CommandRun version = runKestro("--version", folder);
    // --version prints two lines, one for the command and one for the module.
    EXPECT_EQ(version.out, "kestro 1.4\nkestro.lvp 1.4 (04.11.17)\n");
    CommandRun help = runKestro("--help", folder);
    EXPECT_NE(help.out.find("\nExit status:\n"), std::string::npos);
}

// Start-up loads the C library alone: the C++ library, the LhA reader and the
// picture decoders are linked in (a sanitizer build brings its own).
TEST_F(KestroCommandTest, TheCommandLoadsOnlyTheCLibrary) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer libraries are loaded too";
#endif
    // objdump -p prints the dynamic section, whose NEEDED lines name the shared libraries the
    // binary asks for.
    std::string command = "objdump -p " + std::string(KESTRO_BINARY_DIR) + "/bin/kestro >" + folder + "/dynamic";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream dynamic(readFile(folder + "/dynamic"));
    std::set<std::string> needed;
    for (std::string line; std::getline(dynamic, line);) {
        std::istringstream fields(line);
        std::string tag, name;
        // The loader's file name varies with the architecture, so anything starting with ld-linux
        // counts as one entry.
        if (fields >> tag >> name && tag == "NEEDED") needed.insert(name.rfind("ld-linux", 0) == 0 ? "ld-linux" : name);
    }
    EXPECT_EQ(needed, (std::set<std::string>{"libc.so.6", "ld-linux"}));
}

TEST_F(KestroCommandTest, UnexpandedPatternsAreExpandedAfterTheAssign) {
    // Two Scala-named scripts in different case and one .txt, all in Shows.
    for (const char* name : {"Shows/b.scala", "Shows/A.SCALA", "Shows/c.txt"}) {
        writeFile(folder + "/work/" + name, "V3\nEVENT P\nEND\n");
    }
    // The single quotes keep the shell from expanding the pattern, so kestro resolves Work: first
    // and then matches inside the assigned folder without regard to case; each form picks A.SCALA
    // and b.scala, never c.txt.
    for (const std::string pattern : {"'Work:Shows/#?.scala'", "'Work:Shows/*.scala'", "'Work:Shows/(a|b).scala'"}) {
        CommandRun run = runKestro("--assign Work=" + folder + "/work -d " + folder + "/out " + pattern, folder);
        EXPECT_EQ(run.status, 0) << pattern;
        EXPECT_EQ(run.err, "kestro: 2 converted, 0 failed, 0 not a Scala script\n") << pattern;
        EXPECT_TRUE(fileExists(folder + "/out/A.SCALA.lvs") && fileExists(folder + "/out/b.scala.lvs")) << pattern;
    }
    // A pattern matching nothing is an error with status 1.
    CommandRun none = runKestro("--assign Work=" + folder + "/work 'Work:Shows/#?.iff'", folder);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "kestro: Work:Shows/#?.iff: error: no file matches\n");
}

// Nothing the user did not ask to replace is replaced: an input, another
// input's output, a read-only file; devices and pipes stay what they are.
TEST_F(KestroCommandTest, OutputsNeverReplaceInputsOrSpecialFiles) {
    // a/show.scala shares its file name with show.scala; x and x.lvs are both inputs.
    writeFile(folder + "/a/show.scala", "V3\nEVENT A\nEND\n");
    writeFile(folder + "/x", "V3\nEVENT X\nEND\n");
    writeFile(folder + "/x.lvs", "V3\nEVENT Y\nEND\n");
    std::filesystem::create_symlink(folder + "/show.scala", folder + "/link.scala");
    // Refused: output onto the input directly, through "./" and through a symlink; x converted
    // into folder would become x.lvs, itself an input; and two show.scala inputs would both become
    // out/show.scala.lvs.
    const std::string refused[] = {
        "-o " + folder + "/show.scala " + folder + "/show.scala",
        "-o " + folder + "/./show.scala " + folder + "/show.scala",
        "-o " + folder + "/link.scala " + folder + "/show.scala",
        "-d " + folder + " " + folder + "/x " + folder + "/x.lvs",
        "-d " + folder + "/out " + folder + "/show.scala " + folder + "/a/show.scala",
    };
    for (const std::string& arguments : refused) {
        CommandRun run = runKestro(arguments, folder);
        // Each refusal is a usage error that leaves the inputs as they were and does not create
        // the output folder.
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(readFile(folder + "/show.scala"), "V3\nEVENT A\nEND\n");
        EXPECT_EQ(readFile(folder + "/x.lvs"), "V3\nEVENT Y\nEND\n");
        EXPECT_FALSE(fileExists(folder + "/out"));
    }
    // --keep-folders keeps each input's relative folder under the output folder, so the two
    // show.scala outputs no longer clash.
    CommandRun kept = runKestro("--keep-folders -d " + folder + "/out show.scala a/show.scala", folder);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fileExists(folder + "/out/show.scala.lvs") && fileExists(folder + "/out/a/show.scala.lvs"));

    writeFile(folder + "/target.lvs", "old\n");
    std::filesystem::permissions(folder + "/target.lvs", std::filesystem::perms(0640));
    // An output that is a symlink is written through: the link stays a link, and target.lvs gets
    // the converted text while keeping its 0640 permissions.
    std::filesystem::create_symlink("target.lvs", folder + "/out.lvs");
    EXPECT_EQ(runKestro("-o " + folder + "/out.lvs show.scala", folder).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/out.lvs"));
    EXPECT_EQ(readFile(folder + "/target.lvs").rfind("/****", 0), 0u);
    EXPECT_EQ(std::filesystem::status(folder + "/target.lvs").permissions(), std::filesystem::perms(0640));

    writeFile(folder + "/readonly.lvs", "old\n");
    std::filesystem::permissions(folder + "/readonly.lvs", std::filesystem::perms(0444));
    // A read-only output is not replaced: status 1, "Permission denied" is reported and the old
    // content stays.
    CommandRun readOnly = runKestro("-o " + folder + "/readonly.lvs show.scala", folder);
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err, "kestro: show.scala: error: cannot write " + folder + "/readonly.lvs: Permission denied\n");
    EXPECT_EQ(readFile(folder + "/readonly.lvs"), "old\n");

    // /dev/null is written as it is and stays a character device.
    EXPECT_EQ(runKestro("-o /dev/null show.scala", folder).status, 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    CommandRun full = runKestro("-o /dev/full show.scala", folder);
    // A device reporting a full disk gives an error naming the output; with standard output sent
    // there, the error names standard output instead.
    EXPECT_EQ(full.err, "kestro: show.scala: error: cannot write /dev/full: No space left on device\n");
    CommandRun toFull = runKestro("show.scala", folder, "/dev/full");
    EXPECT_EQ(toFull.err, "kestro: show.scala: error: standard output: No space left on device\n");
}

// ----------------------------------------------------------------------------
// Disk images and archives

// A presentation as it comes on a disk: its scripts name the media in
// another case than the disk holds them, through the disk's volume name and
// relative to their own folder.
std::vector<ArchiveMember> presentation(const std::string& volume) {
    // Intro.script names the picture through the volume name and the sound relative to its own
    // folder, so SOUNDS/ding.8svx must resolve to Shows/Sounds/Ding.8SVX; Start names the picture
    // from the top of the disk. Every name differs in case from its member.
    return {
        {"Shows/Intro.script", "V3\nEVENT A\nPICTURE " + volume + ":pics/LOGO.iff\nSOUND play SOUNDS/ding.8svx\nEND\n"},
        {"Shows/Sounds/Ding.8SVX", soundSample()},
        {"Pics/Logo.IFF", ilbmPicture(320, 200)},
        {"Start", "V3\nEVENT B\nPICTURE pics/logo.IFF\nEND\n"},
    };
}

class ContainerCommandTest : public KestroCommandTest {
protected:
    // Every test gets the presentation three times: as a plain folder tree, as an ADF image with
    // volume Demo and as an LhA archive.
    void SetUp() override {
        KestroCommandTest::SetUp();
        temporary = folder + "/tmp";
        std::filesystem::create_directory(temporary);
        for (const ArchiveMember& member : presentation("Demo")) writeFile(folder + "/plain/" + member.path, member.content);
        writeFile(folder + "/show.adf", ofsDiskImage("Demo", presentation("Demo")));
        writeFile(folder + "/demo.lha", lhaArchive(presentation("Demo")));
    }
    // Runs the command with its own temporary folder, which must be left empty.
    CommandRun run(const std::string& arguments, const std::string& environment = "") {
        // TMPDIR points the command at temporary, which must be empty afterwards so nothing
        // unpacked is left behind; extra settings follow it.
        CommandRun result = runKestro(arguments, folder, "", "TMPDIR=" + temporary + " " + environment + " ");
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << arguments;
        return result;
    }
    std::string temporary;
};

TEST_F(ContainerCommandTest, AnAssignMayNameAnImageOrAnArchive) {
    // The script names its media through Work: spelled in two cases.
    writeFile(folder + "/show.scala", "V3\nEVENT A\nPICTURE Work:pics/logo.iff\nSOUND play work:Shows/sounds/DING.8svx\nEND\n");
    // The conversion from the plain tree is the reference that every container must reproduce
    // exactly.
    CommandRun reference = run("--assign Work=plain show.scala");
    ASSERT_EQ(reference.status, 0) << reference.err;
    // A copy under the upper-case .LZH suffix is named by the third case.
    std::filesystem::copy_file(folder + "/demo.lha", folder + "/demo.LZH");
    struct Case {
        std::string arguments;
        std::string environment;
    } cases[] = {
        {"--assign Work=show.adf show.scala", ""},
        {"--assign=Work=demo.lha show.scala", ""},
        {"show.scala", "KESTRO_ASSIGNS='Pics=plain;Work=demo.LZH'"},
    };
    // The third case sets two assigns through KESTRO_ASSIGNS, separated by ';'.
    for (const Case& c : cases) {
        CommandRun converted = run(c.arguments, c.environment);
        EXPECT_EQ(converted.status, 0) << c.arguments;
        EXPECT_EQ(converted.err, "") << c.arguments;
        EXPECT_TRUE(converted.out == reference.out) << c.arguments;  // the whole script
    }
}

TEST_F(ContainerCommandTest, AnImageOrArchiveAsTheInputConvertsEveryScriptInside) {
    // Reference bodies come from converting each script out of the plain tree with Demo: assigned
    // to it.
    std::string intro = programBody(run("--assign Demo=plain plain/Shows/Intro.script").out);
    std::string start = programBody(run("--assign Demo=plain plain/Start").out);
    ASSERT_NE(intro, "");
    for (const std::string container : {"show.adf", "demo.lha"}) {
        std::string out = folder + "/out-" + container;
        // Given as the input with -d, a container converts every script inside and keeps its inner
        // folders; Start has no suffix and is converted all the same.
        CommandRun converted = run("-d " + out + " " + container);
        EXPECT_EQ(converted.status, 0) << container;
        EXPECT_EQ(converted.err, "kestro: 2 converted, 0 failed, 0 not a Scala script\n") << container;
        EXPECT_EQ(programBody(readFile(out + "/Shows/Intro.script.lvs")), intro) << container;
        EXPECT_EQ(programBody(readFile(out + "/Start.lvs")), start) << container;
    }
    // One member is named as container:path, matched without regard to case, and converts to
    // standard output.
    CommandRun one = run("show.adf:shows/INTRO.script");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(programBody(one.out), intro);
    // With --keep-folders the container's own name becomes a folder in the output.
    CommandRun kept = run("--keep-folders -d out demo.lha:Start");
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fileExists(folder + "/out/demo.lha/Start.lvs"));
}

TEST_F(ContainerCommandTest, WithoutAnOutputFolderTheScriptsInsideAreListed) {
    // Without -d a container is not converted: its scripts are listed on standard output as named
    // inside, with status 2.
    CommandRun listed = run("show.adf");
    EXPECT_EQ(listed.status, 2);
    EXPECT_EQ(listed.out, "show.adf:Shows/Intro.script\nshow.adf:Start\n");
    EXPECT_EQ(listed.err, "kestro: show.adf holds 2 Scala scripts, listed above: use -d DIR to convert them, or "
                          "name one as listed (see kestro --help)\n");
    // A member that is not inside is an error with status 1.
    CommandRun missing = run("show.adf:Shows/Outro.script");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kestro: show.adf:Shows/Outro.script: error: cannot find Shows/Outro.script in show.adf\n");
}

// Damaged input: an image or archive that cannot be read stops the command
// before anything is written; a damaged file inside is reported and the
// rest converts.
TEST_F(ContainerCommandTest, DamagedImagesAndArchivesAreReportedAndNothingIsLeftBehind) {
    std::string archive = lhaArchive(presentation("Demo"));
    std::string image = ofsDiskImage("Demo", presentation("Demo"));
    // Three LhA cuts, 30 bytes, half and all but the last 20 bytes; a cut ending inside a member
    // names it.
    writeFile(folder + "/cut1.lha", archive.substr(0, 30));
    writeFile(folder + "/cut2.lha", archive.substr(0, archive.size() / 2));
    writeFile(folder + "/cut3.lha", archive.substr(0, archive.size() - 20));
    writeFile(folder + "/cut.adf", image.substr(0, 500000));
    writeFile(folder + "/bad.dms", "DMS!" + std::string(100, '\x01'));
    std::string past = image;
    // Ding.8SVX gets block 1900, at the same offsets the disk image tests use: 16 and 24 + 71 * 4
    // = 308.
    patchFileHeader(past, "Ding.8SVX", 16, 1900);
    patchFileHeader(past, "Ding.8SVX", 24 + 71 * 4, 1900);
    writeFile(folder + "/past.adf", past);
    std::vector<ArchiveMember> climbing = presentation("Demo");
    // A member whose name climbs out of the archive is added to the otherwise whole presentation.
    climbing.push_back({"../Pics/Logo.IFF", "not a picture"});
    writeFile(folder + "/climb/Demo.lha", lhaArchive(climbing));
    struct Case {
        std::string arguments;
        int status;
        std::string err;
        std::vector<std::string> written;
    } cases[] = {
        {"-d out cut1.lha", 1, "kestro: cut1.lha: not a readable LhA archive\n", {}},
        {"-d out cut2.lha", 1, "kestro: cut2.lha: not a readable LhA archive (it ends inside Shows/Sounds/Ding.8SVX)\n", {}},
        {"--assign Work=cut3.lha show.scala", 1, "kestro: cut3.lha: not a readable LhA archive (it ends inside Start)\n", {}},
        {"-d out cut.adf", 1, "kestro: cut.adf: not a readable Amiga disk image\n", {}},
        {"-d out bad.dms", 1, "kestro: bad.dms: not a readable DMS disk image\n", {}},
        {"-d out past.adf", 1,
         "kestro: past.adf: error: Shows/Sounds/Ding.8SVX: unadf cannot read it whole; left out\n"
         "kestro: past.adf:Shows/Intro.script:4: error: cannot find SOUNDS/ding.8svx (looked in past.adf:Shows/Sounds and " +
             folder + ")\n"
             "kestro: 1 converted, 1 failed, 0 not a Scala script\n",
         {"Start.lvs"}},
        {"-d out climb/Demo.lha", 0,
         "kestro: climb/Demo.lha: warning: ../Pics/Logo.IFF: the name leads outside the archive; left out\n"
         "kestro: climb/Demo.lha: 1 warning\n"
         "kestro: 2 converted, 0 failed, 0 not a Scala script, 1 warning\n",
         {"Shows/Intro.script.lvs", "Start.lvs"}},
    };
    // Unreadable containers stop the command before anything is written; past.adf leaves Ding.8SVX
    // out, so Intro.script fails on its sound and only Start converts; the climbing member is only
    // a warning.
    for (const Case& c : cases) {
        // Each case starts with no output folder.
        std::filesystem::remove_all(folder + "/out");
        CommandRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        std::vector<std::string> written;
        std::error_code none;
        // The error_code form yields no entries when out was never made, instead of throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(folder + "/out", none);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file()) written.push_back(std::filesystem::relative(it->path(), folder + "/out").string());
        }
        // Sorted so the comparison does not depend on directory order.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written) << c.arguments;
    }
}

// Ctrl+C while an archive is being read (from a pipe that stalls halfway)
// removes what was unpacked so far.
TEST_F(ContainerCommandTest, CtrlCWhileUnpackingLeavesNothingBehind) {
    // Reading the archive from a FIFO lets the test hold the command halfway through it.
    ASSERT_EQ(mkfifo((folder + "/slow.lha").c_str(), 0600), 0);
    pid_t command = fork();
    // The child sets TMPDIR, moves into folder and replaces itself with kestro; 127 is its exit
    // status when exec fails.
    if (command == 0) {
        std::string tmp = "TMPDIR=" + temporary;
        // putenv keeps a pointer into tmp, which lives until execl replaces the process.
        putenv(tmp.data());
        (void)!chdir(folder.c_str());
        std::string kestro = std::string(KESTRO_BINARY_DIR) + "/bin/kestro";
        execl(kestro.c_str(), "kestro", "-d", "out", "slow.lha", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Opening the FIFO for writing waits until the command opens it for reading.
    int pipe = open((folder + "/slow.lha").c_str(), O_WRONLY);
    std::string archive = lhaArchive(presentation("Demo"));
    // Only half the archive is written, so the command unpacks the first members and then waits
    // for more.
    ASSERT_EQ(write(pipe, archive.data(), archive.size() / 2), static_cast<ssize_t>(archive.size() / 2));
    // Once the first member is out, the command waits for the rest.
    bool unpacking = false;
    // Up to 500 tries 10 ms apart, about 5 seconds, for Intro.script to appear in the temporary
    // folder.
    for (int wait = 0; wait < 500 && !unpacking; ++wait) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary)) {
            unpacking = unpacking || entry.path().filename() == "Intro.script";
        }
        if (!unpacking) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(unpacking);
    // SIGINT is what Ctrl+C sends.
    kill(command, SIGINT);
    int status = 0;
    waitpid(command, &status, 0);
    // The FIFO is closed only after the command has ended, so it never sees the end of the data
    // and finishes reading a cut archive instead.
    close(pipe);
    // The command must end by SIGINT itself, with its temporary folder emptied and no output
    // folder made.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    EXPECT_FALSE(fileExists(folder + "/out"));
}

// ----------------------------------------------------------------------------
// What was lost

// The code and message of each line of a log, with \uXXXX read as that
// byte (the log writes Latin-1 bytes so); an empty code where a line is not
// of the log's form.
std::vector<std::pair<std::string, std::string>> logOf(const std::string& path) {
    // Captures the level, the code and the escaped message of a line in the log's form.
    static const std::regex kLine(R"re(^\{"file":"[^"]*","line":[0-9]+,"level":"(warning|error)","code":"([a-z-]+)","message":"((?:[^"\\]|\\.)*)"\}$)re");
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, kLine)) {
            // An empty pair marks a line not in the log's form.
            entries.emplace_back();
            continue;
        }
        std::string message;
        std::string escaped = match[3];
        for (std::size_t at = 0; at < escaped.size(); ++at) {
            if (escaped[at] != '\\') {
                message += escaped[at];
            } else if (escaped[++at] == 'u') {
                message += static_cast<char>(std::stoi(escaped.substr(at + 1, 4), nullptr, 16));
                at += 4;
            } else {
                message += escaped[at];
            }
        }
        entries.emplace_back(match[2], message);
    }
    return entries;
}

TEST_F(KestroCommandTest, WarningsGoToStandardErrorTheLogAndTheExitStatus) {
    writeFile(folder + "/lossy.scala", "V3.0\nMOUSE on\nEVENT A\nEND\n");
    CommandRun plain = runKestro("-o out.lvs lossy.scala", folder);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err,
              "kestro: lossy.scala:2: warning: MOUSE is not converted (line skipped)\nkestro: lossy.scala: 1 warning\n");
    // -W error turns the warning into exit status 4.
    EXPECT_EQ(runKestro("-W error -o out.lvs lossy.scala", folder).status, 4);
    // -q silences standard error while --log still writes each warning as a JSON line.
    CommandRun quiet = runKestro("-q --log log.json -o out.lvs lossy.scala", folder);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(readFile(folder + "/log.json"),
              "{\"file\":\"lossy.scala\",\"line\":2,\"level\":\"warning\",\"code\":\"unknown-command\","
              "\"message\":\"MOUSE is not converted (line skipped)\"}\n");
}

TEST_F(KestroCommandTest, KeepGoingListsEveryMissingFileOnceAtTheEnd) {
    writeFile(folder + "/show.scala",
              "V3\nEVENT A\nPICTURE title.iff\nSOUND play Work:ding.snd\nEND\nEVENT B\nPICTURE title.iff\nEND\n");
    CommandRun stopped = runKestro("-o out.lvs show.scala", folder);
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err, "kestro: show.scala:3: error: cannot find title.iff (looked in " + folder + ")\n");
    // With --keep-going each missing use is a warning at its own line, 3, 4 and 7, the conversion
    // succeeds, and a closing list names each missing file once, so title.iff, used twice, appears
    // once among the 2.
    CommandRun going = runKestro("--keep-going -o out.lvs show.scala", folder);
    EXPECT_EQ(going.status, 0);
    std::string looked = "cannot find title.iff (looked in " + folder + ")";
    // Work: has no assign here, so the message says so instead of naming a folder.
    std::string noVolume = "cannot find Work:ding.snd (no folder is assigned to Work:)";
    EXPECT_EQ(going.err, "kestro: show.scala:3: warning: " + looked + "\nkestro: show.scala:4: warning: " + noVolume +
                             "\nkestro: show.scala:7: warning: " + looked + "\nkestro: show.scala: 3 warnings\n" +
                             "kestro: 2 media files are missing:\nkestro:   " + looked + "\nkestro:   " + noVolume + "\n");
    // -q silences the warnings and the closing list alike.
    EXPECT_EQ(runKestro("--keep-going -q -o out.lvs show.scala", folder).err, "");
}

// Every real script converts with no media at all: a sound script with a
// page block for each EVENT line, and a warning naming each missing file.
TEST_F(KestroCommandTest, EveryCorpusScriptConvertsWithoutItsMedia) {
    // Every corpus file that isScalaScript accepts is converted with no media present.
    for (const std::string& path : corpusScripts()) {
        std::string script = readFile(path);
        if (!isScalaScript(script)) continue;
        SCOPED_TRACE(path);
        // The path is single-quoted so the shell keeps it whole.
        CommandRun run = runKestro("--keep-going -q --log log.json -o out.lvs '" + path + "'", folder);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string text = readFile(folder + "/out.lvs");
        EXPECT_EQ(describeStructureProblems(checkScriptStructure(text)), "");
        ScriptFacts facts = factsOf(script);
        std::vector<std::string> begun;
        // Collects event names from "; BEGIN " lines: at + 9 skips the newline and the 8
        // characters of "; BEGIN ", and the name runs to the end of that line; the list must equal
        // the script's pages in order.
        for (std::size_t at = text.find("\n; BEGIN "); at != std::string::npos; at = text.find("\n; BEGIN ", at + 1)) {
            begun.push_back(text.substr(at + 9, text.find('\n', at + 1) - at - 9));
        }
        EXPECT_EQ(begun, facts.pages);
        std::set<std::string> named;
        for (const auto& [code, message] : logOf(folder + "/log.json")) {
            // Every log line must be in the log's form.
            ASSERT_FALSE(code.empty());
            // Messages of codes starting "cannot-" are taken to start "cannot find ", 12
            // characters, so the name lies between it and " (": "cannot find title.iff (looked in
            // ...)" gives title.iff.
            if (code.rfind("cannot-", 0) == 0) named.insert(message.substr(12, message.find(" (") - 12));
        }
        // "Try relative path" finds a name whose file part stands beside the
        // script (one presentation plays its own script as a sound).
        auto besideScript = [&](const std::string& name) {
            // The file part follows the last ':' or '/', or is the whole name: "Work:snd/ding"
            // gives "ding".
            std::string filePart = name.substr(name.find_last_of(":/") == std::string::npos ? 0 : name.find_last_of(":/") + 1);
            return std::filesystem::exists(std::filesystem::path(path).parent_path() / filePart);
        };
        for (const auto* names : {&facts.pictures, &facts.animations, &facts.sounds, &facts.brushes}) {
            // Each picture, animation, sound and brush the script names must have been reported
            // missing, unless its file part exists beside the script.
            for (const std::string& name : *names) EXPECT_TRUE(named.count(name) || besideScript(name)) << name;
        }
    }
}

}  // namespace
}  // namespace kestro::test
