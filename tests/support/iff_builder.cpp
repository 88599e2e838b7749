/*
 * Builds IFF byte streams for tests: ILBM pictures, ANIM animations and 8SVX sounds, plus a
 * tracker module laid out by hand. Every IFF structure is built with iffChunk, which writes a
 * four-character id, a big-endian length and a pad byte for odd data, and iffForm, which wraps
 * chunks in a FORM. Pictures drawn from pixels go from an IndexedImage through ilbmBody, which
 * splits rows into bit planes and optionally packs them with ByteRun1, and then into
 * pictureChunks. iffAnimation makes the first frame a full picture and each later frame an ANHD
 * plus a BODY.
 */
#include "tests/support/iff_builder.h"

#include <algorithm>
#include <cmath>

namespace kestro::test {

// ----------------------------------------------------------------------------
// Chunks

std::string bigEndian16(uint32_t value) {
    // High byte first; only the low 16 bits of value are used.
    std::string bytes;
    bytes += static_cast<char>(value >> 8 & 0xff);
    bytes += static_cast<char>(value & 0xff);
    return bytes;
}

std::string bigEndian32(uint32_t value) { return bigEndian16(value >> 16) + bigEndian16(value & 0xffff); }

std::string iffChunk(const std::string& id, const std::string& data) {
    // The id is cut to four characters, and the length counts the data but not the pad byte.
    std::string chunk = id.substr(0, 4) + bigEndian32(static_cast<uint32_t>(data.size())) + data;
    // Odd data gets a zero pad so the next chunk starts on an even offset; 5 bytes of data make a
    // 14-byte chunk.
    if (data.size() & 1) chunk += '\0';
    return chunk;
}

// The FORM length includes the four-byte type in front of the chunks.
std::string iffForm(const std::string& type, const std::string& chunks) { return iffChunk("FORM", type + chunks); }

std::string bitmapHeader(uint16_t width, uint16_t height, uint8_t planes, uint8_t compression) {
    // Twenty bytes in all, with width and height repeated as the page size.
    std::string header = bigEndian16(width) + bigEndian16(height);
    header += bigEndian16(0) + bigEndian16(0);           // x, y
    header += static_cast<char>(planes);
    header += '\0';                                      // masking
    header += static_cast<char>(compression);
    header += '\0';                                      // pad
    header += bigEndian16(0);                            // transparent colour
    header += '\x0a';                                    // x aspect
    header += '\x0b';                                    // y aspect
    header += bigEndian16(width) + bigEndian16(height);  // page size
    return header;
}

std::string colourMapData(const std::vector<uint32_t>& colours) {
    std::string data;
    for (uint32_t colour : colours) {
        data += static_cast<char>(colour >> 16 & 0xff);
        data += static_cast<char>(colour >> 8 & 0xff);
        data += static_cast<char>(colour & 0xff);
    }
    return data;
}

std::vector<uint32_t> rampColours(int count) {
    std::vector<uint32_t> colours;
    // Each step adds 1, 2 and 3 to red, green and blue, so i=2 gives 0x020406; the result is
    // masked to 24 bits.
    for (int i = 0; i < count; ++i) colours.push_back((0x010203u * static_cast<uint32_t>(i)) & 0xffffff);
    return colours;
}

std::string ilbmForm(const IlbmLayout& layout) {
    std::string chunks = iffChunk("BMHD", bitmapHeader(layout.width, layout.height, layout.planes));
    // Optional chunks come in a fixed order: BMHD, CAMG, DPAN, CMAP, extras, then BODY.
    if (layout.camg) chunks += iffChunk("CAMG", bigEndian32(*layout.camg));
    if (layout.dpan) chunks += iffChunk("DPAN", bigEndian16(4) + bigEndian16(1) + bigEndian32(0));
    if (!layout.colours.empty()) chunks += iffChunk("CMAP", colourMapData(layout.colours));
    for (const auto& [id, data] : layout.extras) chunks += iffChunk(id, data);
    chunks += iffChunk("BODY", layout.body);
    return iffForm("ILBM", chunks);
}

std::string animForm(const IlbmLayout& first, const std::vector<std::string>& laterFrames) {
    std::string frames = ilbmForm(first);
    // Later frames are appended exactly as given, already formed.
    for (const std::string& frame : laterFrames) frames += frame;
    return iffForm("ANIM", frames);
}

// ----------------------------------------------------------------------------
// Pictures and animations from pixels

IndexedImage blankImage(int width, int height, int planes, const std::vector<uint32_t>& colours) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.planes = planes;
    image.colours = colours;
    // Row-major, with every pixel starting at index 0.
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return image;
}

void fillRect(IndexedImage& image, int x, int y, int width, int height, uint8_t index) {
    // Clipped to the image; a rectangle wholly outside it changes nothing, because the loops never
    // run.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, image.width);
    int bottom = std::min(y + height, image.height);
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) + column] = index;
        }
    }
}

// Runs of three or more equal bytes become replicate runs, the rest literal
// runs of at most 128 bytes.
std::string packByteRun1(const std::string& row) {
    std::string packed;
    std::size_t at = 0;
    while (at < row.size()) {
        std::size_t run = 1;
        while (at + run < row.size() && run < 128 && row[at + run] == row[at]) ++run;
        if (run >= 3) {
            // A replicate header is 1 - run: 3 gives -2 and 128 gives -127.
            packed += static_cast<char>(static_cast<int8_t>(1 - static_cast<int>(run)));
            packed += row[at];
            at += run;
            continue;
        }
        std::size_t literalEnd = at;
        // A literal stops before three equal bytes or at 128 bytes, so a pair of equal bytes stays
        // inside the literal.
        while (literalEnd < row.size() && literalEnd - at < 128) {
            if (literalEnd + 2 < row.size() && row[literalEnd] == row[literalEnd + 1] &&
                row[literalEnd] == row[literalEnd + 2]) {
                break;
            }
            ++literalEnd;
        }
        // A literal header is count - 1. "ABCCC" packs to 01 'A' 'B' FE 'C'.
        packed += static_cast<char>(literalEnd - at - 1);
        packed += row.substr(at, literalEnd - at);
        at = literalEnd;
    }
    return packed;
}

std::string ilbmBody(const IndexedImage& image, bool packed) {
    // Rows are padded to a whole number of 16-pixel words: width 20 gives 4 bytes.
    int rowBytes = (image.width + 15) / 16 * 2;
    std::string body;
    for (int y = 0; y < image.height; ++y) {
        // Planes are interleaved row by row, and each plane row is packed on its own.
        for (int plane = 0; plane < image.planes; ++plane) {
            std::string row(static_cast<std::size_t>(rowBytes), '\0');
            for (int x = 0; x < image.width; ++x) {
                uint8_t index = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x];
                // Plane p takes bit p of the index, with the leftmost pixel in the high bit. Index
                // 5 at x=9 sets 0x40 in byte 1 of planes 0 and 2.
                if (index >> plane & 1) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
            body += packed ? packByteRun1(row) : row;
        }
    }
    return body;
}

static std::string pictureChunks(const IndexedImage& image, bool packed) {
    std::string chunks = iffChunk("BMHD", bitmapHeader(static_cast<uint16_t>(image.width),
                                                       static_cast<uint16_t>(image.height),
                                                       static_cast<uint8_t>(image.planes), packed ? 1 : 0));
    chunks += iffChunk("CMAP", colourMapData(image.colours));
    chunks += iffChunk("BODY", ilbmBody(image, packed));
    return chunks;
}

std::string ilbmPicture(const IndexedImage& image, bool packed) { return iffForm("ILBM", pictureChunks(image, packed)); }

std::string ilbmPicture(uint16_t width, uint16_t height) {
    // One plane with black and white colours, packed.
    return ilbmPicture(blankImage(width, height, 1, {0x000000, 0xffffff}), true);
}

// The 40-byte animation header of a full frame (operation 0).
static std::string fullFrameHeader(const IndexedImage& image, int relTime) {
    std::string header;
    header += '\0';  // operation 0: the frame is a whole BODY
    header += '\0';  // mask
    header += bigEndian16(static_cast<uint32_t>(image.width)) + bigEndian16(static_cast<uint32_t>(image.height));
    header += bigEndian16(0) + bigEndian16(0);  // x, y
    header += bigEndian32(0);                   // absolute time
    // The relative time is the only header field besides the size that depends on the arguments.
    header += bigEndian32(static_cast<uint32_t>(relTime));
    header += '\0';  // interleave
    header += '\0';  // pad
    header += bigEndian32(0);  // bits
    header += std::string(16, '\0');
    return header;
}

std::string iffAnimation(const std::vector<IndexedImage>& frames, int relTime, bool packed) {
    std::string content;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i == 0) {
            // Only the first frame carries BMHD and CMAP; later frames are an ANHD and a BODY.
            content += iffForm("ILBM", pictureChunks(frames[i], packed));
            continue;
        }
        std::string chunks = iffChunk("ANHD", fullFrameHeader(frames[i], relTime));
        chunks += iffChunk("BODY", ilbmBody(frames[i], packed));
        content += iffForm("ILBM", chunks);
    }
    return iffForm("ANIM", content);
}

// ----------------------------------------------------------------------------
// Sound

std::string soundSample(int samples, int rate) {
    // All samples are one-shot, with no repeat part.
    std::string header = bigEndian32(static_cast<uint32_t>(samples));  // one-shot part
    header += bigEndian32(0);                                           // repeat part
    header += bigEndian32(32);                                          // samples per cycle
    header += bigEndian16(static_cast<uint32_t>(rate));
    header += '\x01';                                                   // octaves
    header += '\0';                                                     // not compressed
    header += bigEndian32(0x10000);                                     // full volume
    std::string body;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < samples; ++i) {
        // An 880 Hz sine at rate samples per second, fading linearly from amplitude 100 to 0, so
        // every value fits a signed byte.
        double decay = 1.0 - static_cast<double>(i) / samples;
        double value = 100.0 * decay * std::sin(2.0 * pi * 880.0 * i / rate);
        body += static_cast<char>(static_cast<int8_t>(std::lround(value)));
    }
    return iffForm("8SVX", iffChunk("VHDR", header) + iffChunk("NAME", "ding") + iffChunk("BODY", body));
}

// One pattern cell: instrument, period, no effect.
static std::string noteCell(int instrument, int period) {
    std::string cell;
    // The instrument's high nibble goes with the top of the 12-bit period in byte 0, and its low
    // nibble goes in byte 2. Instrument 1 with period 428 gives 01 AC 10 00.
    cell += static_cast<char>((instrument & 0xf0) | (period >> 8 & 0x0f));
    cell += static_cast<char>(period & 0xff);
    cell += static_cast<char>((instrument & 0x0f) << 4);
    cell += '\0';
    return cell;
}

std::string trackerModule(const std::string& title) {
    const int kInstrumentLength = 32;  // bytes of the looped square wave
    // The title is cut or zero-padded to 20 bytes.
    std::string module = title.substr(0, 20);
    module.resize(20, '\0');
    // 31 instrument records of 30 bytes each: a 22-byte name and 8 bytes of fields. Only the first
    // has a sample.
    for (int i = 0; i < 31; ++i) {
        std::string instrument = i == 0 ? std::string("square") : std::string();
        instrument.resize(22, '\0');
        if (i == 0) {
            // The length is in 16-bit words, so 32 bytes are written as 16.
            instrument += bigEndian16(kInstrumentLength / 2);  // length in words
            instrument += '\0';                                // finetune
            instrument += '\x40';                              // volume 64
            instrument += bigEndian16(0);                      // repeat start
            instrument += bigEndian16(kInstrumentLength / 2);  // repeat length
        } else {
            // Empty instruments have length 0 and a repeat length of 1.
            instrument += bigEndian16(0) + std::string(2, '\0') + bigEndian16(0) + bigEndian16(1);
        }
        module += instrument;
    }
    module += '\x01';  // song length: one position
    module += '\x7f';
    // 128 position bytes, all zero, so each position refers to pattern 0.
    module += std::string(128, '\0');  // every position plays pattern 0
    module += "M.K.";
    // A rising scale on channel 1, one note every eight rows.
    const int kPeriods[8] = {428, 381, 339, 320, 285, 254, 226, 214};
    std::string pattern;
    // 64 rows of four 4-byte cells make 1024 bytes. Channel 1 gets a note on rows 0, 8, up to 56.
    for (int row = 0; row < 64; ++row) {
        pattern += row % 8 == 0 ? noteCell(1, kPeriods[row / 8]) : std::string(4, '\0');
        pattern += std::string(12, '\0');
    }
    module += pattern;
    // One square wave cycle: 16 bytes of 0x40 followed by 16 bytes of -0x40.
    for (int i = 0; i < kInstrumentLength; ++i) module += static_cast<char>(i < kInstrumentLength / 2 ? 0x40 : -0x40);
    return module;
}

}  // namespace kestro::test
