/*
 * Tests the Amiga path helpers: splitting a path into its directory and file parts, appending with
 * a separator, and resolving volume names through an assign list. Further tests cover the default
 * assigns built from the program folder, how the standard volumes SYS, PROGDIR and RAM fall back
 * when no assign names them, and finding an assign whose folder is missing. Each test builds its
 * own AssignList, so the tests share no state.
 */
#include "host/amiga_path.h"

#include <gtest/gtest.h>

#include "tests/support/test_host.h"

namespace kestro {
namespace {

// The directory part keeps its trailing ':' or '/', so a path like "a/b/" has an empty file part,
// and the empty path splits into two empty parts.
TEST(AmigaPathTest, DirectoryAndFileParts) {
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    } cases[] = {
        {"Work:pics/title.iff", "Work:pics/", "title.iff"},
        {"DH0:title.iff", "DH0:", "title.iff"},
        {"title.iff", "", "title.iff"},
        {"a/b/", "a/b/", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(path.substr(0, amigaPathPartEnd(c.path)), c.directory) << c.path;
        EXPECT_EQ(path.substr(amigaFilePartStart(c.path)), c.file) << c.path;
    }
}

TEST(AmigaPathTest, AppendInsertsASeparatorOnlyWhenNeeded) {
    char path[32] = "LIBS:";
    // No separator follows "LIBS:", since a colon already ends the volume; the second append adds
    // '/'.
    ASSERT_TRUE(amigaAppendPath(path, "Lumivesta", sizeof path));
    EXPECT_STREQ(path, "LIBS:Lumivesta");
    ASSERT_TRUE(amigaAppendPath(path, "kestro.ini", sizeof path));
    EXPECT_STREQ(path, "LIBS:Lumivesta/kestro.ini");
    char small[8] = "ab/";
    // "ab/long name" needs 13 bytes with its terminator, more than 8, so the append fails and
    // leaves the buffer as it was.
    EXPECT_FALSE(amigaAppendPath(small, "long name", sizeof small));
    EXPECT_STREQ(small, "ab/");
    char empty[8] = "";
    ASSERT_TRUE(amigaAppendPath(empty, "x", sizeof empty));
    EXPECT_STREQ(empty, "x");
}

TEST(AmigaPathTest, AssignsMapVolumeNamesToFolders) {
    AssignList assigns;
    // The later Work entry replaces the earlier one, and names match in any case. The ':' in
    // "dh0:" and the trailing '/' of its folder are tolerated, and the malformed entries "=bad"
    // and "junk" do not spoil the valid ones.
    addAssigns(assigns, "Work=/home/u/work;dh0:=/mnt/dh0/;=bad;junk;Work=/srv/work");
    EXPECT_EQ(resolveAmigaPath(assigns, "work:pics/a.iff"), "/srv/work/pics/a.iff");
    EXPECT_EQ(resolveAmigaPath(assigns, "DH0:a.iff"), "/mnt/dh0/a.iff");
    EXPECT_EQ(resolveAmigaPath(assigns, "Work:"), "/srv/work");
    // Unknown volumes and host paths come back unchanged.
    EXPECT_EQ(resolveAmigaPath(assigns, "RAM:a.iff"), "RAM:a.iff");
    EXPECT_EQ(resolveAmigaPath(assigns, "/tmp/x:y"), "/tmp/x:y");
    EXPECT_EQ(resolveAmigaPath(assigns, "plain.iff"), "plain.iff");
}

TEST(AmigaPathTest, DefaultsFollowTheProgramFolder) {
    AssignList assigns = defaultAssigns("/opt/kestro/bin");
    EXPECT_EQ(resolveAmigaPath(assigns, "LIBS:Lumivesta/kestro.ini"), "/opt/kestro/bin/../lib/Lumivesta/kestro.ini");
    EXPECT_EQ(resolveAmigaPath(assigns, "Kestro:Docs/Kestro.guide"),
              "/opt/kestro/bin/../share/kestro/Docs/Kestro.guide");
    EXPECT_NE(resolveAmigaPath(assigns, "T:x"), "T:x");
}

TEST(AmigaPathTest, StandardVolumesGiveWayToAssigns) {
    AssignList assigns;
    // SYS and PROGDIR in any case fall back to the show folder, RAM and "Ram Disk" share one
    // scratch folder, and an unassigned volume gives "". Assigns added later take precedence.
    EXPECT_EQ(volumeFolder(assigns, "SYS", "/show"), "/show");
    EXPECT_EQ(volumeFolder(assigns, "progdir", "/show"), "/show");
    std::string ram = volumeFolder(assigns, "RAM", "/show");
    EXPECT_EQ(ram.rfind(temporaryFolder() + "/kestro-ram-", 0), 0u) << ram;
    EXPECT_EQ(volumeFolder(assigns, "Ram Disk", "/show"), ram);
    EXPECT_EQ(volumeFolder(assigns, "Work", "/show"), "");
    addAssigns(assigns, "sys=/mine;Ram=/fast;Sykkeld\xc3\xb8ro=/disk");
    EXPECT_EQ(volumeFolder(assigns, "SYS", "/show"), "/mine");
    EXPECT_EQ(volumeFolder(assigns, "ram", "/show"), "/fast");
    EXPECT_EQ(volumeFolder(assigns, "SYKKELD\xd8RO", "/show"), "/disk");  // Latin-1 script, UTF-8 assign
}

TEST(AmigaPathTest, AnAssignToAMissingFolderIsFound) {
    std::string folder = test::makeScratchFolder();
    AssignList assigns;
    // Gone and Later are both missing, and Gone, the earlier one, is reported.
    addAssigns(assigns, "Here=" + folder + ";Cwd=;Gone=" + folder + "/gone;Later=" + folder + "/later");
    const Assign* missing = missingAssignFolder(assigns);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name, "Gone");
    EXPECT_EQ(missingAssignFolder(AssignList{{"Here", folder}}), nullptr);
}

}  // namespace
}  // namespace kestro
