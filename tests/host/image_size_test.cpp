/*
 * Checks measurePicture, which fills width, height and depth for a picture file and returns 1, or
 * returns 0 and leaves them as they were. IFF pictures of type ILBM and PBM are measured from
 * their BMHD chunk after walking any chunks before it, while PNG, JPEG, BMP and GIF go through
 * stb_image, whose writer is compiled here to make the samples. The fixture writes raw bytes into
 * a scratch file, measures that file and gathers the four results into Measured, which compares
 * with == and prints through PrintTo in failure messages.
 */
#include <gtest/gtest.h>

// The host compiles in stb's reader only; the writer for the test pictures
// is compiled here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "host/host_tables.h"
#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// All fields start at -1, so a value measurePicture leaves unset shows as -1; the result also
// starts at -1, apart from both 1 and 0.
struct Measured {
    int result = -1;
    int32_t width = -1;
    int32_t height = -1;
    int32_t depth = -1;
    bool operator==(const Measured&) const = default;
};

// gtest finds PrintTo by argument lookup and uses it to show a Measured in failure messages, e.g.
// "1 320x200x5".
void PrintTo(const Measured& m, std::ostream* out) {
    *out << m.result << " " << m.width << "x" << m.height << "x" << m.depth;
}

class ImageSizeTest : public ::testing::Test {
protected:
    void SetUp() override { folder = makeScratchFolder(); }

    Measured measure(const std::string& path) {
        Measured m;
        m.result = measurePicture(path.c_str(), &m.width, &m.height, &m.depth);
        return m;
    }
    Measured measureBytes(const std::string& bytes) { return measure(writeFile(folder + "/picture", bytes)); }

    std::string folder;
};

// A failed measurement returns 0 and writes none of the three values.
const Measured kFailed{0, -1, -1, -1};

TEST_F(ImageSizeTest, IlbmIsMeasuredThroughItsBitmapHeader) {
    EXPECT_EQ(measureBytes(ilbmPicture(blankImage(320, 200, 5, rampColours(32)), true)),
              (Measured{1, 320, 200, 5}));
    EXPECT_EQ(measureBytes(ilbmPicture(blankImage(17, 3, 1, {0, 0xffffff}), false)), (Measured{1, 17, 3, 1}));
}

TEST_F(ImageSizeTest, IlbmChunksBeforeTheHeaderAreWalked) {
    std::string chunks = iffChunk("ANNO", "odd") + iffChunk("CMAP", colourMapData({1, 2, 3})) +
                         iffChunk("BMHD", bitmapHeader(640, 512, 8)) + iffChunk("BODY", "");
    EXPECT_EQ(measureBytes(iffForm("ILBM", chunks)), (Measured{1, 640, 512, 8}));
    EXPECT_EQ(measureBytes(iffForm("PBM ", chunks)), (Measured{1, 640, 512, 8}));
}

TEST_F(ImageSizeTest, BrokenIlbmFails) {
    std::string header = iffChunk("BMHD", bitmapHeader(320, 200, 4));
    // Cutting at 30 bytes keeps the 12-byte FORM header and the 8-byte chunk header but only the
    // first 10 bytes of the bitmap header.
    std::string cutHeader = iffForm("ILBM", header).substr(0, 30);
    // The FORM's own length ends before the bitmap header is whole.
    std::string shortForm = "FORM" + bigEndian32(20) + "ILBM" + header;
    std::string noHeader = iffForm("ILBM", iffChunk("BODY", "abcd"));
    // An ANNO chunk claiming 0xfffffff0 bytes runs far past the form and the file; the walk must
    // end in failure rather than jump beyond.
    std::string runaway = iffForm("ILBM", std::string("ANNO") + bigEndian32(0xfffffff0u) + header);
    // A BMHD only 4 bytes long, and below it one with zero width, both fail too.
    std::string smallHeader = iffForm("ILBM", iffChunk("BMHD", "\1\0\1\0"));
    std::string zeroWidth = iffForm("ILBM", iffChunk("BMHD", bitmapHeader(0, 200, 4)));
    for (const std::string& bytes : {cutHeader, shortForm, noHeader, runaway, smallHeader, zeroWidth}) {
        EXPECT_EQ(measureBytes(bytes), kFailed);
    }
}

TEST_F(ImageSizeTest, OtherFormatsGoThroughStbImage) {
    unsigned char pixels[7 * 5 * 3] = {};
    std::string png = folder + "/a.png";
    std::string jpg = folder + "/a.jpg";
    std::string bmp = folder + "/a.bmp";
    // Each sample is 7 by 5 pixels of 3 channels; the PNG row stride is 7 * 3 = 21 bytes.
    ASSERT_TRUE(stbi_write_png(png.c_str(), 7, 5, 3, pixels, 7 * 3));
    ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), 7, 5, 3, pixels, 90));
    ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), 7, 5, 3, pixels));
    // Three 8-bit channels give the reported depth 24.
    EXPECT_EQ(measure(png), (Measured{1, 7, 5, 24}));
    EXPECT_EQ(measure(jpg), (Measured{1, 7, 5, 24}));
    EXPECT_EQ(measure(bmp), (Measured{1, 7, 5, 24}));
    // A GIF header with a two-colour table.
    std::string gif = std::string("GIF89a\x0b\x00\x06\x00\x80\x00\x00", 13) +
                      std::string(6, '\0') + ";";
    // stb_image reads GIFs as RGBA.
    EXPECT_EQ(measureBytes(gif), (Measured{1, 11, 6, 32}));
}

TEST_F(ImageSizeTest, MissingOrUnknownFilesFail) {
    EXPECT_EQ(measure(folder + "/absent.iff"), kFailed);
    // An empty path and an empty file fail just as a missing file and a text file do.
    EXPECT_EQ(measure(""), kFailed);
    EXPECT_EQ(measureBytes("just some text, not a picture"), kFailed);
    EXPECT_EQ(measureBytes(""), kFailed);
}

TEST_F(ImageSizeTest, BundledShowcaseTitleIsMeasured) {
    // KESTRO_SOURCE_DIR points at the source tree, where the example title measures 320 by 256
    // with depth 4.
    EXPECT_EQ(measure(KESTRO_SOURCE_DIR "/examples/showcase/title.iff"), (Measured{1, 320, 256, 4}));
}

}  // namespace
}  // namespace kestro::test
