// The logo of the editor's window: a 300 x 70 picture of 8 bit-planes kept in
// the program as an interleaved ByteRun1 body (as in an IFF ILBM) and a palette
// of 256 colours with 32 bits per component, and the small decoder for it.
#ifndef KESTRO_PREFS_LOGO_IMAGE_H
#define KESTRO_PREFS_LOGO_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestro::prefs {

inline constexpr int kLogoWidth = 300;
inline constexpr int kLogoHeight = 70;
inline constexpr int kLogoPlanes = 8;
// Each plane row is padded to whole 16-bit words: 304 pixels, 38 bytes.
inline constexpr int kLogoRowBytes = ((kLogoWidth + 15) / 16) * 2;

// The compressed body: for every row, the rows of planes 0 to 7 in turn.
extern const uint8_t kLogoBody[];
extern const std::size_t kLogoBodySize;
// Red, green and blue of colours 0 to 255, each 8-bit value repeated four
// times to fill 32 bits.
extern const uint32_t kLogoPalette[256 * 3];

// A picture of colour indices with its colours as 0xRRGGBB.
struct ChunkyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height indices, row by row
    std::vector<uint32_t> colors;
};

// Unpacks ByteRun1 data until `target` is full. Returns false when the source
// ends first or a run would pass the end of `target` (the target is then
// only partly written).
bool unpackByteRun1(const uint8_t* source, std::size_t sourceSize, uint8_t* target,
                    std::size_t targetSize);

// Turns an interleaved planar body into one index per pixel. `body` holds
// height * planes * rowBytes bytes; `pixels` receives width * height.
void planarToChunky(const uint8_t* body, int width, int height, int planes, int rowBytes,
                    uint8_t* pixels);

// The logo, decoded. Returns false (and an empty image) when the stored body
// is damaged.
bool decodeLogo(ChunkyImage& image);

}  // namespace kestro::prefs

#endif
