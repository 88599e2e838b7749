// The standard host's file entries: every name goes through the resolver,
// only regular files open, and only files the module made can be deleted.
#include "host/host_tables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class HostTablesTest : public ::testing::Test {
protected:
    // Each test starts from a reset host and module options, a new scratch folder with the assign
    // Vol: pointing at its vol subfolder, host listings forgotten and a script begun at show.scala
    // in that folder; the assigns in force before are saved for TearDown.
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
        folder = makeScratchFolder();
        saved = hostAssigns();
        setHostAssigns({{"Vol", folder + "/vol"}});
        forgetHostListings();
        beginHostScript(folder + "/show.scala");
    }
    // The assign list outlives a test, so it is restored here whatever the test changed.
    void TearDown() override { setHostAssigns(saved); }

    std::string folder;
    AssignList saved;
};

TEST_F(HostTablesTest, FileEntriesResolveNamesAndDeleteOnlyWhatTheyMade) {
    const HostInterface& host = *standardHostInterface();
    writeFile(folder + "/vol/Pics/Title.IFF", ilbmPicture(320, 200));
    std::string keep = writeFile(folder + "/vol/Pics/keep.txt", "keep");

    // The name differs in case from Pics/Title.IFF on disk and still opens it; the first byte read
    // is the 'F' that starts the picture's IFF FORM header.
    HostFile* file = host.runtime->openFile("vol:pics/title.iff", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(host.runtime->readChar(file), 'F');
    host.runtime->closeFile(file);
    int32_t width = 0, height = 0, depth = 0;
    EXPECT_EQ(host.picture->imageSize("VOL:PICS/TITLE.IFF", &width, &height, &depth), 1);
    // Width and height are packed into one number for a single check: 320 * 1000 + 200 = 320200.
    EXPECT_EQ(width * 1000 + height, 320200);

    // A file opened for writing through the table counts as one the module made, which is what
    // lets deleteFile remove it below.
    file = host.runtime->openFile("vol:PICS/Copy.LVS", "wb");
    ASSERT_NE(file, nullptr);
    host.runtime->closeFile(file);
    EXPECT_TRUE(fileExists(folder + "/vol/Pics/Copy.LVS"));
    // keep.txt was written by the test, not the module, so deleting it is refused with -1 under
    // both its assigned name and its host path, and the file stays.
    EXPECT_EQ(host.fileSystem->deleteFile("vol:pics/keep.txt"), -1);
    EXPECT_EQ(host.fileSystem->deleteFile(keep.c_str()), -1);
    EXPECT_TRUE(fileExists(keep));
    EXPECT_EQ(host.fileSystem->deleteFile("vol:PICS/Copy.LVS"), 0);
    EXPECT_FALSE(fileExists(folder + "/vol/Pics/Copy.LVS"));

    // A failed open still records its lookup: hostLookup returns one for gone.iff, and
    // describeMissing names the folder searched in its on-disk case, vol/Pics.
    EXPECT_EQ(host.runtime->openFile("vol:pics/gone.iff", "rb"), nullptr);
    const ResolvedName* lookup = hostLookup("vol:pics/gone.iff");
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(describeMissing("vol:pics/gone.iff", *lookup),
              "cannot find vol:pics/gone.iff (looked in " + folder + "/vol/Pics)");
    // A name that was never opened has no lookup.
    EXPECT_EQ(hostLookup("vol:pics/never.iff"), nullptr);
}

TEST_F(HostTablesTest, RenameMovesOnlyWhatTheModuleMadeAndSameFileSeesThroughSpellings) {
    const HostExtensions& extensions = *standardHostInterface()->extensions;
    std::string other = writeFile(folder + "/vol/Scripts/Show.lvs", "the old copy");
    // Show.lvs exists but the module did not make it, so renaming it away is refused.
    EXPECT_EQ(extensions.renameFile("vol:scripts/show.lvs", "vol:scripts/moved.lvs"), -1);
    // Writing a file through the runtime table makes it the module's own; renaming it onto the
    // existing Show.lvs then succeeds, replacing the old copy and leaving no temporary behind.
    HostFile* file = standardHostInterface()->runtime->openFile("vol:scripts/Show.lvs.kestro-tmp", "wb");
    ASSERT_NE(file, nullptr);
    // writeBlock takes a size of 1 and a count of 3, so all three bytes of "new" are written.
    standardHostInterface()->runtime->writeBlock("new", 1, 3, file);
    standardHostInterface()->runtime->closeFile(file);
    EXPECT_EQ(extensions.renameFile("vol:scripts/Show.lvs.kestro-tmp", "vol:scripts/Show.lvs"), 0);
    EXPECT_EQ(readFile(other), "new");
    EXPECT_FALSE(fileExists(folder + "/vol/Scripts/Show.lvs.kestro-tmp"));

    // sameFile sees one file through an upper-case assigned name and its host path; it answers 0
    // where one side does not exist.
    EXPECT_EQ(extensions.sameFile("VOL:SCRIPTS/SHOW.LVS", other.c_str()), 1);
    EXPECT_EQ(extensions.sameFile("vol:scripts/show.lvs", "vol:scripts/gone.lvs"), 0);
    writeFile(folder + "/vol/Scripts/twin.lvs", "new");
    // twin.lvs holds the same bytes as Show.lvs yet is another file, so sameFile compares
    // identity, not content.
    EXPECT_EQ(extensions.sameFile("vol:scripts/show.lvs", "vol:scripts/twin.lvs"), 0);
}

TEST_F(HostTablesTest, AFifoOrDeviceIsNoMediaAndNoIni) {
    alarm(30);  // a blocking open ends the test instead of hanging it
    std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string line;
        std::string message;
    } cases[] = {
        {"SOUND play " + pipe, "Cannot open file " + pipe + " for reading!\n(current line: 3 - last processed command: SOUND)"},
        {"PICTURE " + pipe, "Cannot load picture " + pipe + " !\n(current line: 3 - last processed command: PICTURE)"},
        {"ANIM " + pipe + " 25 1", "Cannot load animation " + pipe + " !\n(current line: 3 - last processed command: ANIM)"},
        {"SOUND play /dev/zero", "Cannot open file /dev/zero for reading!\n(current line: 3 - last processed command: SOUND)"},
    };
    for (const Case& c : cases) {
        ConversionResult result = convertText("V3\nEVENT A\n" + c.line + "\nEND\n");
        EXPECT_FALSE(result.converted) << c.line;
        EXPECT_EQ(result.requesters, std::vector<std::string>{"Kestro: " + c.message});
    }
    std::string module = makeScratchFolder();
    // A FIFO standing as kestro.ini in the module folder is passed over: the conversion raises no
    // requester and its text equals the one made with no ini at all.
    ASSERT_EQ(mkfifo((module + "/kestro.ini").c_str(), 0600), 0);
    ConvertOptions options;
    options.folder = module;
    std::string reference = convertText("V3\nEVENT A\nEND\n").text;
    // Reset so nothing set during the reference conversion carries into the second one.
    resetModuleOptions();
    ConversionResult withPipe = convertText("V3\nEVENT A\nEND\n", options);
    EXPECT_EQ(withPipe.requesters, std::vector<std::string>{});
    EXPECT_EQ(withPipe.text, reference);
    alarm(0);
}

}  // namespace
}  // namespace kestro::test
