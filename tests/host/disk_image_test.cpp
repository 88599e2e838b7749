// ADF images through unadf and DMS images through xdms: files and the
// volume name, refused names, damaged files, damaged and cut images, tools
// that never finish or are not installed.
#include "host/disk_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/amiga_archive_builder.h"
#include "tests/support/test_host.h"
#include "tests/support/unpacked_listing.h"

namespace kestro::test {
namespace {

// Mixed-case paths in two folders plus a top-level name with a non-ASCII byte; the tests below
// unpack and list these same members.
const std::vector<ArchiveMember> kPresentation = {
    {"Shows/Intro.script", "V3\nEVENT A\nEND\n"},
    {"Pics/Logo.IFF", std::string(40000, 'p')},  // past 72 data blocks: a list block too
    {"Sounds/Ding.8SVX", std::string(600, 's')},
    {"Read\xe9.txt", "hi"},
};

// Byte offsets within a file's header block, as patchFileHeader takes them; kFirstDataSlot is the
// last of 72 four-byte slots starting at byte 24, 24 + 71 * 4 = 308, and the tests write the same
// block number into both it and kFirstData.
constexpr int kFirstData = 16;
constexpr int kFirstDataSlot = 24 + 71 * 4;
// The hash chain field lies 0x1F0 = 496 bytes into the header block; one test points it back at
// the file's own header.
constexpr int kHashChain = 0x1F0;

// Writes the image into a scratch folder, unpacks it into scratch/out with the tool its suffix
// selects and returns either "needs TOOL" or describeUnpacking's listing; scratch defaults to a
// fresh folder on each call, and a caller passes its own to read the unpacked files afterwards.
std::string unpackImage(const std::string& image, const std::string& name = "disk.adf", const HelperLimits& limits = {},
                        const std::string& scratch = makeScratchFolder()) {
    writeFile(scratch + "/" + name, image);
    std::filesystem::create_directory(scratch + "/out");
    // Only a lower-case ".dms" suffix routes to xdms; any other name, ".DMS" included, goes to
    // unadf.
    bool dms = name.size() > 4 && name.substr(name.size() - 4) == ".dms";
    UnpackResult result = dms ? unpackDmsImage(scratch + "/" + name, scratch + "/out", limits)
                              : unpackAdfImage(scratch + "/" + name, scratch + "/out", limits);
    // A missing tool is reported before anything else, so no listing is made.
    if (!result.missingTool.empty()) return "needs " + result.missingTool;
    return describeUnpacking(result, scratch + "/out");
}

TEST(DiskImageTest, EveryFileIsUnpackedAndTheVolumeNamed) {
    std::string scratch = makeScratchFolder();
    // The expected listing is sorted by path, not in kPresentation's order; Intro.script's 15
    // bytes are "V3\n" 3, "EVENT A\n" 8 and "END\n" 4.
    EXPECT_EQ(unpackImage(ofsDiskImage("Demo Disk", kPresentation), "disk.adf", {}, scratch),
              "readable\n"
              "volume Demo Disk\n"
              "Pics/Logo.IFF: 40000 bytes\n"
              "Read\xe9.txt: 2 bytes\n"
              "Shows/Intro.script: 15 bytes\n"
              "Sounds/Ding.8SVX: 600 bytes\n");
    // The large file is compared byte for byte, so data beyond the header's own block list must
    // come back whole and in order.
    EXPECT_EQ(readFile(scratch + "/out/Pics/Logo.IFF"), kPresentation[1].content);
}

TEST(DiskImageTest, NamesThatLeadOutAreLeftOutAndTheRestUnpacked) {
    // Three ways out are refused: a parent step, a step back up past the folder just entered, and
    // a volume name before a colon; each is listed after the files that were unpacked, and the
    // image still counts as readable.
    std::string image = ofsDiskImage("Bad", {
                                                {"../evil.iff", "x"},
                                                {"Pics/../../up.iff", "z"},
                                                {"Work:vol.iff", "w"},
                                                {"ok.iff", "k"},
                                            });
    EXPECT_EQ(unpackImage(image),
              "readable\n"
              "volume Bad\n"
              "ok.iff: 1 bytes\n"
              "left out ../evil.iff: the name leads outside the disk image\n"
              "left out Pics/../../up.iff: the name leads outside the disk image\n"
              "left out Work:vol.iff: the name leads outside the disk image\n");
}

TEST(DiskImageTest, AFileWithBlocksPastTheEndIsLeftOutAsDamaged) {
    std::string image = ofsDiskImage("Demo", kPresentation);
    // Block 1860 goes into both the first-data field and the last table slot; as the test name
    // says, it lies past the image's end, and only Logo.IFF is then reported damaged while the
    // rest unpacks.
    patchFileHeader(image, "Logo.IFF", kFirstData, 1860);
    patchFileHeader(image, "Logo.IFF", kFirstDataSlot, 1860);
    EXPECT_EQ(unpackImage(image),
              "readable\n"
              "volume Demo\n"
              "Read\xe9.txt: 2 bytes\n"
              "Shows/Intro.script: 15 bytes\n"
              "Sounds/Ding.8SVX: 600 bytes\n"
              "damaged Pics/Logo.IFF: unadf cannot read it whole\n");
}

TEST(DiskImageTest, CutOrForeignImagesAreUnreadable) {
    std::string whole = ofsDiskImage("Demo", kPresentation);
    // Cut lengths: empty, two blocks, 450000, which stops short of block 880 at byte 880 * 512 =
    // 450560, and one byte short of the whole; each is unreadable with nothing between the
    // parentheses.
    for (std::size_t length : {std::size_t{0}, std::size_t{1024}, std::size_t{450000}, whole.size() - 1}) {
        EXPECT_EQ(unpackImage(whole.substr(0, length)), "unreadable ()\n") << length;
    }
    std::string noRoot = whole;
    // Changing this single byte, 880 * 512 + 3 = 450563, of an otherwise whole image is enough to
    // make it unreadable.
    noRoot[880 * 512 + 3] = 9;  // the root block's type
    EXPECT_EQ(unpackImage(noRoot), "unreadable ()\n");
}

TEST(DiskImageTest, AnImageThatKeepsUnadfReadingIsGivenUpOn) {
    // A file whose next name of the same hash is itself.
    std::string image = ofsDiskImage("Demo", kPresentation);
    // The name is searched as stored, with its length 9 in the byte before it; giving std::string
    // an explicit length keeps that byte in the search text.
    std::size_t name = image.find(std::string("\x09Read\xe9.txt", 10));
    ASSERT_NE(name, std::string::npos);
    // name / 512 is the number of the block holding that name, the file's own header, so following
    // the chain never ends; the one-second limit turns that into the "did not finish" message.
    patchFileHeader(image, "Read\xe9.txt", kHashChain, static_cast<uint32_t>(name / 512));
    HelperLimits brief;
    brief.seconds = 1;
    EXPECT_EQ(unpackImage(image, "disk.adf", brief), "unreadable (unadf did not finish reading it)\n");
}

// No packer of DMS images is packaged, so only xdms's refusals are tried.
TEST(DiskImageTest, DamagedDmsImagesAreUnreadable) {
    std::string adf = ofsDiskImage("Demo", kPresentation);
    // Three inputs for xdms, each named .dms: the DMS! mark followed by 200 zero bytes, a whole
    // ADF image and an empty file; all three come back unreadable.
    EXPECT_EQ(unpackImage("DMS!" + std::string(200, '\0'), "demo.dms"), "unreadable ()\n");
    EXPECT_EQ(unpackImage(adf, "demo.dms"), "unreadable ()\n");
    EXPECT_EQ(unpackImage("", "demo.dms"), "unreadable ()\n");
}

TEST(DiskImageTest, AMissingToolIsNamed) {
    // PATH holds no real folder during both unpack calls and is put back right after them, before
    // any check, so later tests find their tools.
    std::string path = std::getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    std::string adf = unpackImage(ofsDiskImage("Demo", kPresentation));
    std::string dms = unpackImage("DMS!", "demo.dms");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(adf, "needs unadf");
    EXPECT_EQ(dms, "needs xdms");
}

}  // namespace
}  // namespace kestro::test
