/*
 * Tests the logo decoding path. unpackByteRun1 expands ByteRun1 data into a buffer of fixed size,
 * and planarToChunky turns interleaved bit-plane rows into one byte per pixel. decodeLogo runs
 * both over the built-in logo to give a 300 by 70 image with a 256-colour palette.
 */
#include "prefs/logo_image.h"

#include <gtest/gtest.h>

#include <string>

namespace kestro::prefs {
namespace {

std::string hex(const uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

TEST(ByteRun1, Runs) {
    // Two literals, a repeat of four, a no-op, one literal.
    const uint8_t packed[] = {0x01, 0xaa, 0xbb, 0xfd, 0x07, 0x80, 0x00, 0x42};
    uint8_t out[7] = {};
    ASSERT_TRUE(unpackByteRun1(packed, sizeof packed, out, sizeof out));
    EXPECT_EQ(hex(out, sizeof out), "aa bb 07 07 07 07 42");
}

TEST(ByteRun1, DamagedInput) {
    uint8_t out[4] = {};
    // Each damaged input fails: 0x03 asks for four literals but only two follow, 0xf8 repeats a
    // byte nine times into a four-byte buffer, 0x00 0x01 fills only one of four bytes, and the
    // repeat in 0xff has no value byte.
    const uint8_t shortLiteral[] = {0x03, 0x01, 0x02};
    EXPECT_FALSE(unpackByteRun1(shortLiteral, sizeof shortLiteral, out, sizeof out));
    const uint8_t tooLong[] = {0xf8, 0x01};
    EXPECT_FALSE(unpackByteRun1(tooLong, sizeof tooLong, out, sizeof out));
    const uint8_t endsEarly[] = {0x00, 0x01};
    EXPECT_FALSE(unpackByteRun1(endsEarly, sizeof endsEarly, out, sizeof out));
    const uint8_t missingValue[] = {0x02, 1, 2, 3, 0xff};
    EXPECT_FALSE(unpackByteRun1(missingValue, sizeof missingValue, out, sizeof out));
}

TEST(PlanarToChunky, InterleavedRows) {
    // Two rows of 16 pixels in two planes (2 bytes a plane row).
    const uint8_t body[] = {
        0xf0, 0x01, 0x0f, 0x01,  // row 0: plane 0, plane 1
        0x80, 0x00, 0x00, 0x00,  // row 1
    };
    uint8_t pixels[32];
    planarToChunky(body, 16, 2, 2, 2, pixels);
    // Pixels 0-3 take bit 0 from plane 0's 0xf0, and pixels 4-7 take bit 1 from plane 1's 0x0f.
    // Pixel 15 takes both bits from the two 0x01 bytes, giving 3.
    EXPECT_EQ(hex(pixels, 16), "01 01 01 01 02 02 02 02 00 00 00 00 00 00 00 03");
    EXPECT_EQ(hex(pixels + 16, 16), "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(Logo, DecodesWhole) {
    ChunkyImage image;
    ASSERT_TRUE(decodeLogo(image));
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 70);
    EXPECT_EQ(image.pixels.size(), 300u * 70u);
    ASSERT_EQ(image.colors.size(), 256u);
    // Each component is its 8-bit value four times over.
    for (int i = 0; i < 256 * 3; ++i) {
        uint32_t c = kLogoPalette[i];
        EXPECT_EQ(c, (c >> 24) * 0x01010101u) << i;
    }
    // 300 pixels need 37.5 bytes per plane row, rounded up to the even count 38.
    EXPECT_EQ(kLogoRowBytes, 38);
    // A picture, not one flat colour.
    int differing = 0;
    for (uint8_t pixel : image.pixels) differing += pixel != image.pixels[0];
    EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace kestro::prefs
