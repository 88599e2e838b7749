/*
 * Decodes the logo in two steps: unpackByteRun1 expands the compressed body into an interleaved
 * planar buffer, and planarToChunky turns that buffer into one colour index per pixel. decodeLogo
 * runs the two steps in that order and then narrows the palette to 0xRRGGBB. Both helpers check
 * nothing but what their parameters say, so the caller sizes every buffer. A damaged body stops
 * the work before any pixel is made.
 */
#include "prefs/logo_image.h"

namespace kestro::prefs {

bool unpackByteRun1(const uint8_t* source, std::size_t sourceSize, uint8_t* target,
                    std::size_t targetSize) {
    std::size_t in = 0;
    std::size_t out = 0;
    // Stops exactly when the target is full, so any source bytes left over are ignored.
    while (out < targetSize) {
        if (in >= sourceSize) return false;
        // Sign-extends the control byte. 0 to 127 means a literal stretch, -1 to -127 means a run,
        // and -128 consumes only itself.
        int n = static_cast<int8_t>(source[in++]);
        if (n >= 0) {
            // n + 1 bytes follow literally.
            std::size_t count = static_cast<std::size_t>(n) + 1;
            // Both bounds are checked before copying, so malformed data never reads or writes past
            // either buffer. For example, control 0x02 copies the next 3 bytes.
            if (in + count > sourceSize || out + count > targetSize) return false;
            for (std::size_t i = 0; i < count; ++i) target[out++] = source[in++];
        } else if (n != -128) {
            // The next byte, 1 - n times; -128 is a no-op by convention.
            std::size_t count = static_cast<std::size_t>(1 - n);
            if (in >= sourceSize || out + count > targetSize) return false;
            uint8_t value = source[in++];
            for (std::size_t i = 0; i < count; ++i) target[out++] = value;
        }
    }
    return true;
}

void planarToChunky(const uint8_t* body, int width, int height, int planes, int rowBytes,
                    uint8_t* pixels) {
    for (int y = 0; y < height; ++y) {
        // In an interleaved body each image row holds the rows of all planes in turn. For the logo
        // that is 8 * 38 = 304 bytes per image row.
        const uint8_t* row = body + static_cast<std::size_t>(y) * planes * rowBytes;
        uint8_t* out = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // For example, x = 10 reads byte 1 at bit 5 of every plane row, and plane p supplies
            // bit p of the index.
            int byte = x >> 3;
            int bit = 7 - (x & 7);  // leftmost pixel in the top bit
            uint8_t index = 0;
            for (int plane = 0; plane < planes; ++plane) {
                index |= static_cast<uint8_t>(((row[plane * rowBytes + byte] >> bit) & 1) << plane);
            }
            out[x] = index;
        }
    }
}

bool decodeLogo(ChunkyImage& image) {
    // Clearing the image first means a failure returns an empty image.
    image = ChunkyImage();
    // 70 rows * 8 planes * 38 bytes = 21280 bytes, the size the unpacker must fill exactly.
    std::vector<uint8_t> body(static_cast<std::size_t>(kLogoHeight) * kLogoPlanes * kLogoRowBytes);
    if (!unpackByteRun1(kLogoBody, kLogoBodySize, body.data(), body.size())) return false;
    image.width = kLogoWidth;
    image.height = kLogoHeight;
    // 300 * 70 = 21000 indices, one byte each.
    image.pixels.resize(static_cast<std::size_t>(kLogoWidth) * kLogoHeight);
    planarToChunky(body.data(), kLogoWidth, kLogoHeight, kLogoPlanes, kLogoRowBytes, image.pixels.data());
    image.colors.resize(256);
    for (int i = 0; i < 256; ++i) {
        // The top byte of each 32-bit component is the 8-bit value.
        uint32_t red = kLogoPalette[i * 3] >> 24;
        uint32_t green = kLogoPalette[i * 3 + 1] >> 24;
        uint32_t blue = kLogoPalette[i * 3 + 2] >> 24;
        image.colors[i] = (red << 16) | (green << 8) | blue;
    }
    return true;
}

}  // namespace kestro::prefs
