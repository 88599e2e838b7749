/*
 * Checks how names written in AmigaDOS form are found in a scratch tree. The fixture sets two
 * assigns, one of them to a folder that is never created, along with a script folder and a warning
 * hook. It also changes into the work folder and restores the previous folder afterwards. The
 * cases cover case-insensitive matching across Latin-1 and UTF-8 spellings and the exact-name
 * preference. They also cover doubled and leading slashes as parent steps and the search of the
 * script folder before the current folder. The rest cover the messages for missing names, the
 * writing variant, and folder listings that are kept until forgetFolder or until the folders or
 * assigns change.
 */
#include "host/name_resolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_host.h"

namespace kestro {
namespace {

using test::makeScratchFolder;
using test::writeFile;

// recordWarning has no state of its own, so warnings collect in this function-local static list,
// which SetUp clears before each test.
std::vector<std::string>& warnings() {
    static std::vector<std::string> told;
    return told;
}
// The first argument is ignored; only the message is kept for comparison.
void recordWarning(const std::string&, const std::string& message) { warnings().push_back(message); }

// A copied disk under an assign, a script folder and a working folder:
//   vol/Pics/Title.IFF, vol/Pics/Sub/deep.iff, vol/b.iff, vol/snø.snd (UTF-8),
//   vol/Århus/kort.iff (Latin-1), vol/fäns.snd (UTF-8, ä decomposed),
//   vol/ties/{EYE.iff,Eye.iff},
//   vol/exact/{Eye.iff,eye.iff}, script/pics/a.iff, script/both.iff,
//   work/both.iff, work/cwd.iff
class NameResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeScratchFolder();
        for (const char* file : {"vol/Pics/Title.IFF", "vol/Pics/Sub/deep.iff", "vol/b.iff", "vol/sn\xc3\xb8.snd",
                                 "vol/\xc5rhus/kort.iff", "vol/fa\xcc\x88ns.snd", "vol/ties/EYE.iff", "vol/ties/Eye.iff",
                                 "vol/exact/Eye.iff",
                                 "vol/exact/eye.iff", "script/pics/a.iff", "script/both.iff", "work/both.iff",
                                 "work/cwd.iff"}) {
            // Each file's content is its own relative name, so the content also identifies which
            // file was reached.
            writeFile(root + "/" + file, file);
        }
        // Gone names a folder that is never created, so a lookup under it fails with a looked-in
        // message rather than an unknown-assign message.
        resolver.assigns = {{"Vol", root + "/vol"}, {"Gone", root + "/gone"}};
        resolver.scriptFolder = root + "/script";
        resolver.warn = recordWarning;
        warnings().clear();
        // The current folder is saved for TearDown, then set to work so relative names fall back
        // to work after the script folder.
        ASSERT_TRUE(getcwd(previous, sizeof previous));
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous), 0); }

    std::string root;
    NameResolver resolver;
    char previous[4096] = {};
};

TEST_F(NameResolverTest, FindsNamesAsAmigaDosDoes) {
    struct Case {
        const char* written;
        const char* found;  // under root
    } cases[] = {
        {"Vol:pics/title.iff", "vol/Pics/Title.IFF"},             // case of folder and file
        {"VOL:PICS/SUB/DEEP.IFF", "vol/Pics/Sub/deep.iff"},
        {"vol:sn\xf8.snd", "vol/sn\xc3\xb8.snd"},                 // Latin-1 name, UTF-8 file
        {"vol:SN\xd8.SND", "vol/sn\xc3\xb8.snd"},                 // ... and Ø for ø
        {"vol:\xc3\xa5rhus/KORT.iff", "vol/\xc5rhus/kort.iff"},   // UTF-8 name, Latin-1 folder
        {"vol:F\xc4NS.snd", "vol/fa\xcc\x88ns.snd"},             // Latin-1 name, decomposed UTF-8 file
        {"vol:exact/eye.iff", "vol/exact/eye.iff"},               // the exact name wins
        {"vol:exact/Eye.iff", "vol/exact/Eye.iff"},
        {"vol:ties/Eye.iff", "vol/ties/Eye.iff"},
        {"vol:pics//b.iff", "vol/b.iff"},                         // doubled slash: parent
        {"vol:pics/sub//title.iff", "vol/Pics/Title.IFF"},
        {"vol:pics/sub///b.iff", "vol/b.iff"},
        {"vol:pics/./sub/../title.iff", "vol/Pics/Title.IFF"},
        {"pics/A.IFF", "script/pics/a.iff"},                      // script folder first
        {"both.iff", "script/both.iff"},
        {"cwd.iff", "work/cwd.iff"},                              // then the current folder
        {"/script/pics/a.iff", "script/pics/a.iff"},              // leading slash: parent
        {"SYS:pics/a.iff", "script/pics/a.iff"},
        {"progdir:both.iff", "script/both.iff"},
        {":pics/a.iff", "script/pics/a.iff"},
    };
    for (const Case& c : cases) {
        ResolvedName resolved = resolveName(resolver, c.written);
        EXPECT_TRUE(resolved.found) << c.written;
        EXPECT_EQ(resolved.path, root + "/" + c.found) << c.written;
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

// An assign's folder written with ".", "..", doubled or trailing slashes
// reaches the same files as written plainly.
TEST_F(NameResolverTest, AnAssignWrittenLooselyReachesTheSameFolder) {
    // Each spelling ends up naming the vol folder: trailing slash, doubled slash, ".", a detour
    // through script, and a trailing ".." from Pics.
    for (const std::string& folder : {root + "/vol/", root + "//vol", root + "/./vol", root + "/script/../vol",
                                      root + "/vol/.", root + "/vol/Pics/.."}) {
        resolver.assigns = {{"Vol", folder}};
        ResolvedName found = resolveName(resolver, "Vol:pics/title.iff");
        EXPECT_TRUE(found.found) << folder;
        EXPECT_EQ(found.path, root + "/vol/Pics/Title.IFF") << folder;
    }
}

TEST_F(NameResolverTest, TwoEqualMatchesTakeTheFirstInByteOrderWithOneWarning) {
    // The second lookup must give the same file without a second warning, since the list compared
    // after the loop holds one message.
    for (int twice = 0; twice < 2; ++twice) {
        ResolvedName resolved = resolveName(resolver, "vol:ties/eye.iff");
        // In byte order 'Y' (0x59) sorts before 'y' (0x79), so EYE.iff comes before Eye.iff.
        EXPECT_EQ(resolved.path, root + "/vol/ties/EYE.iff");
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{"vol:ties/eye.iff: \"eye.iff\" matches \"EYE.iff\" and \"Eye.iff\" in " +
                                                   root + "/vol/ties; using \"EYE.iff\""});
}

TEST_F(NameResolverTest, AMissingNameSaysWhereItWasLookedFor) {
    struct Case {
        const char* written;
        std::string message;
    } cases[] = {
        {"vol:pics/none.iff", "cannot find vol:pics/none.iff (looked in " + root + "/vol/Pics)"},
        {"vol:nofolder/x.iff", "cannot find vol:nofolder/x.iff (looked in " + root + "/vol)"},
        {"vol:b.iff/x.iff", "cannot find vol:b.iff/x.iff (looked in " + root + "/vol)"},
        {"none.iff", "cannot find none.iff (looked in " + root + "/script and " + root + "/work)"},
        {"vol:/b.iff", "cannot find vol:/b.iff (the name leads above " + root + "/vol)"},
        {"vol:pics///b.iff", "cannot find vol:pics///b.iff (the name leads above " + root + "/vol)"},
        {"vol:../vol/b.iff", "cannot find vol:../vol/b.iff (the name leads above " + root + "/vol)"},
        {"gone:x.iff", "cannot find gone:x.iff (looked in " + root + "/gone)"},
        {"nowhere:x.iff", "cannot find nowhere:x.iff (no folder is assigned to nowhere:)"},
    };
    // Each message names the deepest folder that was reached. vol:b.iff/x.iff stops at vol because
    // b.iff is a file, and a name climbing above the assign's folder is reported as leading above
    // it.
    for (const Case& c : cases) {
        ResolvedName resolved = resolveName(resolver, c.written);
        EXPECT_FALSE(resolved.found) << c.written;
        EXPECT_EQ(describeMissing(c.written, resolved), c.message);
    }
}

TEST_F(NameResolverTest, WritingFindsTheFolderAndKeepsTheFileNameAsWritten) {
    struct Case {
        const char* written;
        std::string path;  // "" not found
    } cases[] = {
        {"vol:PICS/Copy.LVS", root + "/vol/Pics/Copy.LVS"},
        {"vol:pics/sub//New.lvs", root + "/vol/Pics/New.lvs"},
        {"copy.lvs", root + "/work/copy.lvs"},  // relative: the current folder
        {"SYS:copy.lvs", root + "/script/copy.lvs"},
        {"vol:nofolder/copy.lvs", ""},
        {"vol:pics/", ""},
        {"vol:/copy.lvs", ""},
    };
    for (const Case& c : cases) {
        // The folder is matched case-insensitively, but the file name is kept as written. A
        // relative name goes to the current folder, not the script folder, and a name ending in a
        // slash or climbing above the assign is not found.
        ResolvedName resolved = resolveNameForWriting(resolver, c.written);
        EXPECT_EQ(resolved.found, !c.path.empty()) << c.written;
        EXPECT_EQ(resolved.path, c.path) << c.written;
    }
}

TEST_F(NameResolverTest, ListingsAreKeptUntilForgotten) {
    EXPECT_FALSE(resolveName(resolver, "vol:pics/late.iff").found);
    writeFile(root + "/vol/Pics/Late.iff", "x");
    // The listing of Pics was kept from the first lookup, so the newly written Late.iff stays
    // invisible to a case-differing name.
    EXPECT_FALSE(resolveName(resolver, "vol:pics/late.iff").found);
    EXPECT_TRUE(resolveName(resolver, "vol:Pics/Late.iff").found);  // as written: no listing needed
    forgetFolder(resolver, root + "/vol/Pics");
    // After forgetFolder the folder is listed again, and the case-differing name now reaches
    // Late.iff.
    EXPECT_EQ(resolveName(resolver, "vol:pics/late.iff").path, root + "/vol/Pics/Late.iff");
}

// Kept results belong to the folders and assigns they were found with.
TEST_F(NameResolverTest, KeptResultsFollowTheScriptFolderTheCurrentFolderAndTheAssigns) {
    EXPECT_EQ(resolveName(resolver, "both.iff").path, root + "/script/both.iff");
    resolver.scriptFolder = root + "/vol";
    // With the script folder moved to vol, which has no both.iff, the lookup falls to work instead
    // of reusing the earlier result.
    EXPECT_EQ(resolveName(resolver, "both.iff").path, root + "/work/both.iff");
    ASSERT_EQ(chdir(root.c_str()), 0);
    // From root neither vol nor the current folder holds both.iff.
    EXPECT_FALSE(resolveName(resolver, "both.iff").found);
    EXPECT_EQ(resolveName(resolver, "vol:b.iff").path, root + "/vol/b.iff");
    resolver.assigns = {{"Vol", root + "/script"}};
    // Once Vol points to script, which has no b.iff, the earlier result for vol:b.iff is not
    // reused and the path is empty.
    EXPECT_EQ(resolveName(resolver, "vol:b.iff").path, "");
}

}  // namespace
}  // namespace kestro
