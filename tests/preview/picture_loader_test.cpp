// Amiga pictures as the previewer reads them: IFF ILBM in its forms, the
// first frame of an ANIM, and broken files.
#include "preview/picture_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/iff_builder.h"

namespace kestro::preview {
namespace {

using test::IndexedImage;

// An image of 20 x 3 in four colours: each column's index is column % 4,
// so every plane and a row wider than 16 pixels is exercised.
IndexedImage stripes() {
    // 20 x 3 pixels; the four listed colours become the palette, indices 0 to 3.
    IndexedImage image = test::blankImage(20, 3, 2, {0x000000, 0xff0000, 0x00ff00, 0x0000ff});
    // One column at a time, each filled with index x % 4: column 5 gets index 1, red.
    for (int x = 0; x < 20; ++x) test::fillRect(image, x, 0, 1, 3, static_cast<uint8_t>(x % 4));
    return image;
}

// Every pixel as 0xRRGGBB, row by row.
std::vector<uint32_t> pixelsOf(const LoadedPicture& picture) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.image.height; ++y) {
        // The mask drops the top byte so pixels compare as plain 0xRRGGBB.
        for (int x = 0; x < picture.image.width; ++x) pixels.push_back(picture.image.pixels.pixel(x, y) & 0xffffff);
    }
    return pixels;
}

std::vector<uint32_t> expectedPixels(const IndexedImage& image, const std::vector<uint32_t>& colours) {
    std::vector<uint32_t> pixels;
    // Follows the storage order of the indices, which must be row by row to line up with
    // pixelsOf().
    for (uint8_t index : image.pixels) pixels.push_back(colours[index]);
    return pixels;
}

TEST(PictureLoader, DecodesPackedAndPlainBodies) {
    // The same image written with and without a packed body must decode to the same pixels.
    for (bool packed : {true, false}) {
        LoadedPicture picture = decodePicture(test::ilbmPicture(stripes(), packed), true);
        ASSERT_TRUE(picture.loaded) << picture.error;
        EXPECT_EQ(pixelsOf(picture), expectedPixels(stripes(), stripes().colours)) << "packed " << packed;
        // The palette as read is the image's own, in order.
        EXPECT_EQ(picture.image.palette, stripes().colours);
    }
}

TEST(PictureLoader, TakesTheScriptsPensOverThePicturesPalette) {
    std::vector<uint32_t> pens = {0x111111, 0x222222};
    // Only two pens are given: they replace palette entries 0 and 1, while 2 and 3 keep the
    // picture's green and blue.
    LoadedPicture picture = decodePicture(test::ilbmPicture(stripes()), true, pens);
    std::vector<uint32_t> colours = {0x111111, 0x222222, 0x00ff00, 0x0000ff};
    EXPECT_EQ(pixelsOf(picture), expectedPixels(stripes(), colours));
}

TEST(PictureLoader, ShowsTheFirstFrameOfAnAnimation) {
    IndexedImage second = stripes();
    // The second frame is all index 3, so showing it instead of the first would change every
    // pixel.
    test::fillRect(second, 0, 0, 20, 3, 3);
    LoadedPicture picture = decodePicture(test::iffAnimation({stripes(), second}), true);
    ASSERT_TRUE(picture.loaded) << picture.error;
    EXPECT_EQ(pixelsOf(picture), expectedPixels(stripes(), stripes().colours));
}

TEST(PictureLoader, ReadsOnlySizeAndPaletteForACheck) {
    // false asks for the header and palette only: the size is known but no pixels are made.
    LoadedPicture picture = decodePicture(test::ilbmPicture(stripes()), false);
    ASSERT_TRUE(picture.loaded);
    EXPECT_EQ(picture.image.width, 20);
    EXPECT_EQ(picture.image.height, 3);
    EXPECT_TRUE(picture.image.pixels.isNull());
    EXPECT_EQ(picture.image.palette, stripes().colours);
}

TEST(PictureLoader, FillsWhatACutBodyLacksWithPenZero) {
    std::string whole = test::ilbmPicture(stripes(), false);
    // The body's last row is missing: the FORM still claims it.
    LoadedPicture picture = decodePicture(whole.substr(0, whole.size() - 8), true);
    ASSERT_TRUE(picture.loaded);
    std::vector<uint32_t> expected = expectedPixels(stripes(), stripes().colours);
    // Pixels 0 to 39 are the first two rows of 20; from 40 on, the third row comes out in pen 0's
    // colour, black.
    std::fill(expected.begin() + 40, expected.end(), 0x000000);
    EXPECT_EQ(pixelsOf(picture), expected);
}

TEST(PictureLoader, RefusesWhatIsNoPicture) {
    struct Broken {
        std::string bytes;
        const char* error;
    } cases[] = {
        {test::iffForm("8SVX", test::iffChunk("VHDR", std::string(20, '\0'))), "an IFF file of type 8SVX, no picture"},
        {test::iffForm("ILBM", test::iffChunk("BODY", "x")), "the picture has no usable bitmap header"},
        {test::iffForm("ANIM", ""), "the animation has no frame"},
    };
    // Each broken file must be refused with its own exact message.
    for (const Broken& broken : cases) {
        LoadedPicture picture = decodePicture(broken.bytes, true);
        EXPECT_FALSE(picture.loaded);
        EXPECT_EQ(picture.error, broken.error);
    }
    // Bytes that are not IFF at all are refused too; only the refusal is checked, not its message.
    EXPECT_FALSE(decodePicture("not a picture at all", true).loaded);
}

}  // namespace
}  // namespace kestro::preview
