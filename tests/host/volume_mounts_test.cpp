// Images and archives as volumes: kinds, one unpacking per file, the names
// of the volumes, the scripts inside, and places named for the user.
#include "host/volume_mounts.h"

#include <gtest/gtest.h>

#include "tests/support/amiga_archive_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// One set of members is packed both as a disk image and as an LhA archive: two scripts, a text
// file and a picture, so scriptsInside has something to leave out.
const std::vector<ArchiveMember> kShow = {
    {"Start", "V1\nEVENT B\nEND\n"},
    {"Shows/Intro.script", "V3\nEVENT A\nEND\n"},
    {"Shows/notes.txt", "Very 1st draft\n"},
    {"Pics/Logo.IFF", "FORM"},
};

TEST(VolumeMountsTest, KindsGoByTheExtensionInAnyCase) {
    EXPECT_EQ(containerKindOf("a/Show.ADF"), ContainerKind::AdfImage);
    EXPECT_EQ(containerKindOf("demo.dms"), ContainerKind::DmsImage);
    EXPECT_EQ(containerKindOf("pres.LhA"), ContainerKind::LhaArchive);
    EXPECT_EQ(containerKindOf("pres.lzh"), ContainerKind::LhaArchive);
    // A folder called adf does not make a path an image; only the file's own extension counts, in
    // any case.
    EXPECT_EQ(containerKindOf("adf/show.scala"), ContainerKind::None);
}

TEST(VolumeMountsTest, EachFileIsUnpackedOnceAndNamedAsItsVolume) {
    std::string folder = makeScratchFolder();
    writeFile(folder + "/show.adf", ofsDiskImage("Show Disk", kShow));
    writeFile(folder + "/pres.lha", lhaArchive(kShow));
    std::string failure;
    const MountedVolume* disk = mountVolume("show.adf", folder + "/show.adf", failure);
    ASSERT_NE(disk, nullptr) << failure;
    // The same file reached through a different path and a different display name returns the very
    // same volume, so it was not unpacked again.
    EXPECT_EQ(mountVolume("again.adf", folder + "/./show.adf", failure), disk);
    const MountedVolume* archive = mountVolume("pres.lha", folder + "/pres.lha", failure);
    ASSERT_NE(archive, nullptr) << failure;
    // A disk image is named by its own volume label, an archive by its file name without the
    // extension.
    EXPECT_EQ(disk->volumeName, "Show Disk");
    EXPECT_EQ(archive->volumeName, "pres");
    // Only the two script members are listed; the notes and the picture are not.
    EXPECT_EQ(scriptsInside(*disk), (std::vector<std::string>{"Shows/Intro.script", "Start"}));
    // Each unpacked folder path in a message is replaced by the file's display name and a colon,
    // with any sub-folder kept after the colon.
    EXPECT_EQ(withPlacesShown("cannot find x (looked in " + archive->folder + "/Pics and " + disk->folder + ")"),
              "cannot find x (looked in pres.lha:Pics and show.adf:)");
}

TEST(VolumeMountsTest, UnreadableFilesAreNamedWithWhatTheyAreNot) {
    std::string folder = makeScratchFolder();
    std::string archive = lhaArchive(kShow);
    // The archive loses its last ten bytes, the image is cut to 4000 bytes and the DMS file holds
    // only four bytes, so none can be read whole; each failure message starts with the display
    // name.
    writeFile(folder + "/cut.lha", archive.substr(0, archive.size() - 10));
    writeFile(folder + "/cut.adf", ofsDiskImage("Cut", kShow).substr(0, 4000));
    writeFile(folder + "/cut.dms", "DMS!");
    struct Case {
        std::string name;
        std::string failure;
    } cases[] = {
        {"cut.lha", "cut.lha: not a readable LhA archive (it ends inside a header)"},
        {"cut.adf", "cut.adf: not a readable Amiga disk image"},
        {"cut.dms", "cut.dms: not a readable DMS disk image"},
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_EQ(mountVolume(c.name, folder + "/" + c.name, failure), nullptr);
        EXPECT_EQ(failure, c.failure);
    }
}

}  // namespace
}  // namespace kestro::test
