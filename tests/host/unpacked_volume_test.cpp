// The names an unpacker may write, and where.
#include "host/unpacked_volume.h"

#include <gtest/gtest.h>

#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// A name is refused if it is empty, starts at the root, holds a colon, or has an empty, '.' or
// '..' part. A trailing slash, a Latin-1 byte and a part that merely begins with two dots are all
// accepted.
TEST(UnpackedVolumeTest, OnlyNamesThatStayInsideMayBeUnpacked) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Pics/Logo.iff", true}, {"Shows/", true},    {"Read\xe9.txt", true}, {"..name", true},
        {"", false},             {"/etc/x", false},   {"../x", false},        {"a/../../x", false},
        {"a/./x", false},        {"a//x", false},     {"..", false},          {"Work:x", false},
        {"a/..", false},         {"/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeMemberName(c.name), c.safe) << c.name;
}

TEST(UnpackedVolumeTest, MemberFilesGetTheirFoldersUnlessAFileIsInTheWay) {
    std::string folder = makeScratchFolder();
    // Missing parent folders are made and the full path is returned; when a plain file already
    // holds a folder's name, the result is an empty string.
    EXPECT_EQ(prepareMemberFile(folder, "Shows/Old/intro"), folder + "/Shows/Old/intro");
    EXPECT_TRUE(fileExists(folder + "/Shows/Old"));
    writeFile(folder + "/Pics", "a file");
    EXPECT_EQ(prepareMemberFile(folder, "Pics/Logo.iff"), "");
    // Only the last path part counts, so a dot in a folder name gives no extension; the extension
    // comes back in lower case.
    EXPECT_EQ(lowerCaseExtension("Disks/Show.ADF"), "adf");
    EXPECT_EQ(lowerCaseExtension("Disks.lha/Show"), "");
}

}  // namespace
}  // namespace kestro::test
