/*
 * Tests probeIffAnim, which reads an IFF ANIM file through the plugin host's file calls. It
 * reports the first frame's width, height and colour map, and returns whether it reached that
 * frame's BODY. Each test runs on a freshly reset test host, and every probe checks afterwards
 * that no file was left open. Outputs are pre-filled with sentinels so a test can tell which ones
 * the probe wrote, also on failure. The later tests cover probeIffAnimOnce, which keeps results in
 * an AnimProbeCache so each file is opened once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "media/iff_probe.h"
#include "plugin/host.h"
#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Sentinels that the files in these tests do not contain, so an output still holding one was left
// alone by the probe.
constexpr uint32_t kUntouched = 0xabcdef;
constexpr int32_t kNoSize = -7;

// What one probe produced; fields start at the sentinels (probeName fills the palette) so
// untouched outputs can be checked.
struct ProbeResult {
    bool reached = false;
    int32_t width = kNoSize;
    int32_t height = kNoSize;
    uint32_t palette[256];
};

class IffProbeTest : public ::testing::Test {
protected:
    // The host record is reset so call counts and open files start from zero, and relative-path
    // lookup stays off unless a test turns it on.
    void SetUp() override {
        testHost().reset();
        setHost(testHostInterface());
        folder = makeScratchFolder();
        options.tryRelativePath = 0;
    }

    // Writes the bytes to a file and probes it; every probe must close it.
    ProbeResult probe(const std::string& bytes) {
        return probeName(writeFile(folder + "/probe.anim", bytes));
    }
    ProbeResult probeName(const std::string& name) {
        ProbeResult result;
        // Every entry starts as kUntouched, so entries past the frame's colour map can be told
        // apart from written ones.
        for (uint32_t& colour : result.palette) colour = kUntouched;
        result.reached = probeIffAnim(options, name.c_str(), &result.width, &result.height, result.palette);
        // This is checked after every probe, success or failure: the probe must close whatever it
        // opened.
        EXPECT_TRUE(testHost().openFiles.empty());
        return result;
    }

    std::string folder;
    ConverterOptions options;
};

TEST_F(IffProbeTest, ThirtyTwoColourFrameGivesSizeAndColours) {
    IlbmLayout frame;
    frame.camg = 0x8004;
    frame.colours = rampColours(32);
    frame.body = std::string(100, '\x55');
    ProbeResult result = probe(animForm(frame));
    EXPECT_TRUE(result.reached);
    // With no size set, the layout's defaults give 320 by 256; only the 32 colours of the map are
    // written and the other 224 entries keep the sentinel.
    EXPECT_EQ(result.width, 320);
    EXPECT_EQ(result.height, 256);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(result.palette[i], frame.colours[i]) << i;
    for (int i = 32; i < 256; ++i) EXPECT_EQ(result.palette[i], kUntouched) << i;
}

TEST_F(IffProbeTest, OddLengthColourMapSkipsItsPadByte) {
    IlbmLayout frame;
    // Three colours make a nine-byte CMAP, an odd length, so a pad byte follows; the ANNO chunk
    // after it is found only if that byte is skipped.
    frame.colours = {0x112233, 0x445566, 0x778899};
    frame.extras = {{"ANNO", "odd"}};
    ProbeResult result = probe(animForm(frame));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.palette[0], 0x112233u);
    EXPECT_EQ(result.palette[2], 0x778899u);
    EXPECT_EQ(result.palette[3], kUntouched);
}

TEST_F(IffProbeTest, DisplayPanAndUnknownChunksAreSkipped) {
    IlbmLayout frame;
    frame.width = 64;
    frame.height = 48;
    frame.dpan = true;
    frame.camg = 0;
    frame.extras = {{"GRAB", std::string(4, '\0')}, {"DEST", std::string(8, '\1')}};
    frame.colours = {0xff0000};
    // The DPAN, GRAB and DEST chunks are stepped over, and the second frame is not read: the sizes
    // and the colour come from the first.
    ProbeResult result = probe(animForm(frame, {ilbmForm(IlbmLayout{})}));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.width, 64);
    EXPECT_EQ(result.height, 48);
    EXPECT_EQ(result.palette[0], 0xff0000u);
}

TEST_F(IffProbeTest, FilesShorterThanTheFirstChunkHeaderFail) {
    std::string whole = animForm(IlbmLayout{});
    // A file must hold the outer FORM header, the inner one and a whole chunk header at byte 24;
    // each of these lengths ends before that, and no size is written.
    for (std::size_t size : {0, 12, 24, 27}) {
        ProbeResult result = probe(whole.substr(0, size));
        EXPECT_FALSE(result.reached) << size;
        EXPECT_EQ(result.width, kNoSize) << size;
    }
}

TEST_F(IffProbeTest, SizesAreUnsignedAndZeroIsRefused) {
    struct Case {
        uint16_t width, height;
        bool reached;
    };
    // Sizes are read as unsigned 16-bit values, so 0x8000 and 0xffff come back as 32768 and 65535,
    // not as negatives; a zero width or height is still written out, but the probe reports
    // failure.
    for (const Case& c : {Case{0x8000, 0xffff, true}, Case{0, 200, false}, Case{320, 0, false}}) {
        IlbmLayout frame;
        frame.width = c.width;
        frame.height = c.height;
        ProbeResult result = probe(animForm(frame));
        EXPECT_EQ(result.reached, c.reached) << c.width << "x" << c.height;
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.height, c.height);
    }
}

// At byte 24 of a plain picture lie the header's x and y (read as an
// identifier) and its planes, masking, compression and pad (read as a
// length): five planes make a length far past the end.
TEST_F(IffProbeTest, PlainPictureIsReadFromInsideItsHeader) {
    ProbeResult result = probe(ilbmPicture(blankImage(320, 200, 5, rampColours(32)), true));
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(result.width, kNoSize);
    EXPECT_EQ(result.palette[0], kUntouched);
}

TEST_F(IffProbeTest, FrameWithoutHeaderOrMapLeavesThoseOutputs) {
    // A BODY alone is enough to succeed; with no BMHD or CMAP before it, width and palette keep
    // their sentinels.
    ProbeResult result = probe(iffForm("ANIM", iffForm("ILBM", iffChunk("BODY", "xy"))));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.width, kNoSize);
    EXPECT_EQ(result.palette[0], kUntouched);
}

TEST_F(IffProbeTest, ChunksAfterTheFirstBodyDoNotCount) {
    // The probe stops at the first BODY, here an empty one, so the BMHD after it is never read.
    std::string frame = iffForm("ILBM", iffChunk("BODY", "") + iffChunk("BMHD", bitmapHeader(10, 10, 1)));
    ProbeResult result = probe(iffForm("ANIM", frame));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.width, kNoSize);
}

TEST_F(IffProbeTest, ColourMapBeyond256EntriesKeepsTheFirst256) {
    IlbmLayout frame;
    frame.colours = rampColours(300);
    // The palette holds 256 entries: entry 255 must arrive, and entry 256 must be dropped instead
    // of being written past the array.
    frame.colours[255] = 0x123456;
    frame.colours[256] = 0x654321;
    ProbeResult result = probe(animForm(frame));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.palette[255], 0x123456u);
}

TEST_F(IffProbeTest, FileEndingBeforeBodyFailsWithWhatWasRead) {
    IlbmLayout frame;
    frame.colours = {0x010101, 0x020202};
    std::string whole = animForm(frame);
    std::string cut = whole.substr(0, whole.size() - 8);  // without the BODY header
    ProbeResult result = probe(cut);
    // Sizes and colours read before the file ended stay in the outputs even though the probe
    // fails.
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(result.width, 320);
    EXPECT_EQ(result.palette[1], 0x020202u);
}

TEST_F(IffProbeTest, ChunkLengthPastTheEndFails) {
    // Declared lengths far past the file's end fail. For CMAP, 0xffffffff is odd, so adding its
    // pad byte would pass 32 bits; the one colour present is still kept.
    std::string frame = iffForm("ILBM", std::string("ANNO") + bigEndian32(0xfffffff0u) + "short");
    EXPECT_FALSE(probe(iffForm("ANIM", frame)).reached);
    std::string map = iffForm("ILBM", std::string("CMAP") + bigEndian32(0xffffffffu) + "\1\2\3");
    ProbeResult result = probe(iffForm("ANIM", map));
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(result.palette[0], 0x010203u);
}

TEST_F(IffProbeTest, ColourMapCutInsideAColourKeepsTheWholeOnes) {
    // A nine-byte map with only eight bytes present: the two whole colours (six bytes) are kept,
    // and the cut third one is not written.
    std::string map = iffForm("ILBM", std::string("CMAP") + bigEndian32(9) + "\1\2\3\4\5\6\7\10");
    ProbeResult result = probe(iffForm("ANIM", map));
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(result.palette[0], 0x010203u);
    EXPECT_EQ(result.palette[1], 0x040506u);
    EXPECT_EQ(result.palette[2], kUntouched);
}

TEST_F(IffProbeTest, FilesWithoutABodyInReachAreGivenUpOnSoon) {
    // A megabyte of zeros, and a frame whose BODY follows 200,000 empty
    // chunks: the probe stops after a bounded number of bytes read.
    std::string emptyChunks;
    for (int i = 0; i < 200000; ++i) emptyChunks += iffChunk("ANNO", "");
    const std::string files[] = {
        std::string(1 << 20, '\0'),
        iffForm("ANIM", iffForm("ILBM", iffChunk("BMHD", bitmapHeader(10, 10, 1)) + emptyChunks +
                                            iffChunk("BODY", "xy"))),
    };
    for (const std::string& bytes : files) {
        // The host is reset for each file so the read count below belongs to that file alone.
        testHost().reset();
        EXPECT_FALSE(probe(bytes).reached);
        EXPECT_LE(testHost().called(HostCall::Read), 65536);
    }
}

TEST_F(IffProbeTest, MissingFileFails) {
    EXPECT_FALSE(probeName(folder + "/absent.anim").reached);
    // With relative paths off, a missing file costs exactly one open attempt.
    EXPECT_EQ(testHost().called(HostCall::Open), 1);
}

// With relative paths on, the bare file name is found in the current folder
// before the full name is tried.
TEST_F(IffProbeTest, RelativePathTriesTheFilePartFirst) {
    writeFile(folder + "/frame.anim", animForm(IlbmLayout{}));
    std::filesystem::path previous = std::filesystem::current_path();
    // The current folder is switched to the scratch folder, which the relative lookup searches,
    // and is put back at the end.
    std::filesystem::current_path(folder);
    std::string elsewhere = "/no/such/folder/frame.anim";
    EXPECT_FALSE(probeName(elsewhere).reached);
    options.tryRelativePath = 1;
    EXPECT_TRUE(probeName(elsewhere).reached);
    std::filesystem::current_path(previous);
}

// A remembered probe writes what reading the file wrote, failed ones too,
// and opens each file once; the oldest name gives way to a new one.
TEST_F(IffProbeTest, RememberedProbesAnswerAsTheFileDid) {
    IlbmLayout frame;
    frame.colours = rampColours(32);
    std::string whole = animForm(frame);
    std::vector<std::string> names = {writeFile(folder + "/whole.anim", whole),
                                      writeFile(folder + "/cut.anim", whole.substr(0, whole.size() - 8)),
                                      folder + "/absent.anim"};
    // Each round first probes directly for the expected answer, then through the cache; the first
    // round opens each of the three names once, and the second opens none, the absent file
    // included.
    AnimProbeCache cache;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& name : names) {
            ProbeResult expected = probeName(name);
            ProbeResult got;
            for (uint32_t& colour : got.palette) colour = kUntouched;
            int opens = testHost().called(HostCall::Open);
            got.reached = probeIffAnimOnce(cache, options, name.c_str(), &got.width, &got.height, got.palette);
            EXPECT_EQ(testHost().called(HostCall::Open) - opens, round == 0 ? 1 : 0) << name;
            EXPECT_EQ(got.reached, expected.reached) << name;
            EXPECT_EQ(got.width, expected.width) << name;
            EXPECT_EQ(got.height, expected.height) << name;
            EXPECT_TRUE(std::equal(got.palette, got.palette + 256, expected.palette)) << name;
        }
    }
    // Probing kRememberedProbes other names fills the cache and pushes out the earlier ones, so
    // whole.anim must be opened again.
    for (int i = 0; i < kRememberedProbes; ++i) {
        std::string other = folder + "/other" + std::to_string(i) + ".anim";
        int32_t width = 0, height = 0;
        uint32_t palette[256];
        probeIffAnimOnce(cache, options, other.c_str(), &width, &height, palette);
    }
    int opens = testHost().called(HostCall::Open);
    int32_t width = 0, height = 0;
    uint32_t palette[256];
    EXPECT_TRUE(probeIffAnimOnce(cache, options, names[0].c_str(), &width, &height, palette));
    EXPECT_EQ(testHost().called(HostCall::Open) - opens, 1);
    EXPECT_TRUE(testHost().openFiles.empty());
}

TEST_F(IffProbeTest, BundledShowcaseAnimationProbes) {
    // The showcase animation shipped with the sources is probed as a real file: 160 by 128, with a
    // colour map that ends before entry 4.
    ProbeResult result = probeName(KESTRO_SOURCE_DIR "/examples/showcase/spinner.anim");
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.width, 160);
    EXPECT_EQ(result.height, 128);
    EXPECT_EQ(result.palette[1], 0xf0a020u);
    EXPECT_EQ(result.palette[4], kUntouched);
}

}  // namespace
}  // namespace kestro::test
