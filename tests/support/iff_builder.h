// Builds Amiga media files as bytes for tests and stand-in media: IFF ILBM
// pictures, IFF ANIM animations, 8SVX samples and tracker modules.
#ifndef KESTRO_TESTS_SUPPORT_IFF_BUILDER_H
#define KESTRO_TESTS_SUPPORT_IFF_BUILDER_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestro::test {

// ----------------------------------------------------------------------------
// Chunks

std::string bigEndian16(uint32_t value);
std::string bigEndian32(uint32_t value);

// One chunk: identifier, big-endian length, data and a pad byte when the
// length is odd.
std::string iffChunk(const std::string& id, const std::string& data);
// A FORM of the given type around already built chunks.
std::string iffForm(const std::string& type, const std::string& chunks);

// The 20-byte bitmap header: size, planes, compression (0 none, 1 ByteRun1).
std::string bitmapHeader(uint16_t width, uint16_t height, uint8_t planes, uint8_t compression = 0);
// Colour map data: three bytes per 0xRRGGBB colour.
std::string colourMapData(const std::vector<uint32_t>& colours);
// count colours of a recognisable ramp: colour i is 0x010203 * i (wrapped).
std::vector<uint32_t> rampColours(int count);

// The chunk layout of one ILBM frame, for probing: BMHD, then the optional
// CAMG, DPAN, CMAP and extra chunks in that order, then BODY.
struct IlbmLayout {
    uint16_t width = 320;
    uint16_t height = 256;
    uint8_t planes = 5;
    std::optional<uint32_t> camg;                              // display mode
    bool dpan = false;                                         // 8-byte DPAN chunk
    std::vector<uint32_t> colours;                             // CMAP when not empty
    std::vector<std::pair<std::string, std::string>> extras;   // id, data
    std::string body;                                          // BODY data
};

// FORM ILBM with the layout's chunks.
std::string ilbmForm(const IlbmLayout& layout);
// FORM ANIM whose first frame is the layout, followed by the given frames
// (each a complete FORM ILBM).
std::string animForm(const IlbmLayout& first, const std::vector<std::string>& laterFrames = {});

// ----------------------------------------------------------------------------
// Pictures and animations from pixels

// One palette index per pixel, row by row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int planes = 1;                // bits per pixel, 1 to 8
    std::vector<uint32_t> colours; // 0xRRGGBB
    std::vector<uint8_t> pixels;   // width * height indices
};

// An image of the given size, every pixel index 0.
IndexedImage blankImage(int width, int height, int planes, const std::vector<uint32_t>& colours);
// Fills a rectangle (clipped to the image) with a palette index.
void fillRect(IndexedImage& image, int x, int y, int width, int height, uint8_t index);

// ByteRun1 (PackBits) packing of one row.
std::string packByteRun1(const std::string& row);
// The BODY data: interleaved bit planes, rows padded to 16 pixels.
std::string ilbmBody(const IndexedImage& image, bool packed);
// A plain IFF ILBM picture (BMHD, CMAP, BODY).
std::string ilbmPicture(const IndexedImage& image, bool packed = true);
// A zero-filled picture of the given size with a small palette.
std::string ilbmPicture(uint16_t width, uint16_t height);
// An IFF ANIM of full frames: the first frame as an ILBM with CMAP, every
// later one an ANHD of operation 0 and its BODY, relTime jiffies apart.
std::string iffAnimation(const std::vector<IndexedImage>& frames, int relTime = 10, bool packed = true);

// ----------------------------------------------------------------------------
// Sound

// An IFF 8SVX one-shot sample: a decaying tone of the given length.
std::string soundSample(int samples = 2000, int rate = 8363);
// A 4-channel tracker module with "M.K." at byte 1080: one short square-wave
// instrument playing a few notes of one pattern.
std::string trackerModule(const std::string& title = "kestro test");

}  // namespace kestro::test

#endif
