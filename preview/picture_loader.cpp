/*
 * Turns picture bytes into a LoadedPicture: data with an IFF FORM header is decoded here, as an
 * ILBM planar or PBM chunky bitmap or as the first frame of an ANIM, and anything else goes to
 * Qt's QImageReader. The IFF path splits the FORM into chunks and reads the bitmap header. It then
 * builds a palette from CMAP plus half-brite copies and unpacks BODY row by row, resolving HAM
 * colours, 24-plane pixels and mask planes. The pens passed in replace palette entries from index
 * 0 up. With render false, the size, palette and mask flag are still filled in but no BODY is
 * decoded.
 */
#include "preview/picture_loader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <QBuffer>
#include <QImageReader>

namespace kestro::preview {

namespace {

// Headers claiming a width or height above this are refused before any image is made.
constexpr int kLargestSide = 16384;
// Bits tested in the CAMG mode word.
constexpr uint32_t kHamMode = 0x800;
constexpr uint32_t kHalfBriteMode = 0x80;

uint32_t readBigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

uint32_t readBigEndian16(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 8 | static_cast<uint32_t>(bytes[1]);
}

struct Chunk {
    std::string id;
    const unsigned char* data;
    uint32_t length;
};

// The chunks of a FORM's contents, never past its end.
std::vector<Chunk> chunksOf(const unsigned char* data, std::size_t size) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    // Each chunk has a 4-byte id and a big-endian 32-bit length before its data; a length past the
    // end is cut to what remains and ends the scan, so 20 bytes claiming a length of 100 yield one
    // chunk of 12 bytes.
    while (at + 8 <= size) {
        uint32_t length = readBigEndian32(data + at + 4);
        std::size_t available = size - at - 8;
        chunks.push_back({std::string(reinterpret_cast<const char*>(data + at), 4), data + at + 8,
                          static_cast<uint32_t>(std::min<std::size_t>(length, available))});
        if (length > available) break;
        // An odd-length chunk is followed by a pad byte, which is skipped here.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return chunks;
}

struct BitmapHeader {
    int width = 0;
    int height = 0;
    int planes = 0;
    int masking = 0;
    int compression = 0;
    int transparentPen = 0;
};

// Unpacks ByteRun1 (or copies) until into is full or the data ends; short
// data leaves zeros, as an interrupted file would.
struct BodyReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
    bool packed;

    // ByteRun1: a code n from 0 to 127 copies the next n+1 bytes, a code from -1 to -127 repeats
    // the next byte -n+1 times (-3 then 7 gives four 7s), and -128 does nothing. Bytes of a run
    // beyond count are dropped, while at still moves past them.
    void read(unsigned char* into, std::size_t count) {
        std::size_t filled = 0;
        while (filled < count && at < size) {
            if (!packed) {
                std::size_t take = std::min(count - filled, size - at);
                std::copy(data + at, data + at + take, into + filled);
                filled += take;
                at += take;
                // Unpacked data is a plain copy, finished in one step.
                break;
            }
            int code = static_cast<signed char>(data[at++]);
            if (code >= 0) {
                for (int i = 0; i <= code && at < size; ++i) {
                    if (filled < count) into[filled++] = data[at];
                    ++at;
                }
            } else if (code != -128 && at < size) {
                unsigned char value = data[at++];
                for (int i = 0; i <= -code; ++i) {
                    if (filled < count) into[filled++] = value;
                }
            }
        }
        // Zero-fills whatever the data could not supply.
        std::fill(into + filled, into + count, 0);
    }
};

std::vector<uint32_t> paletteOf(const Chunk* cmap, int planes, uint32_t mode) {
    std::vector<uint32_t> palette;
    if (cmap) {
        // Each full RGB triple becomes 0xRRGGBB; a trailing partial triple is ignored.
        for (uint32_t i = 0; i + 3 <= cmap->length; i += 3) {
            palette.push_back(static_cast<uint32_t>(cmap->data[i]) << 16 |
                              static_cast<uint32_t>(cmap->data[i + 1]) << 8 | cmap->data[i + 2]);
        }
    }
    // Half-brite with six planes: the palette is padded to 32 entries and 32 half-bright copies
    // are appended for indices 32 to 63; the 0x7f7f7f mask stops each channel's shift from taking
    // a bit from the channel above.
    if ((mode & kHalfBriteMode) && planes == 6 && palette.size() <= 32) {
        palette.resize(32, 0);
        for (int i = 0; i < 32; ++i) palette.push_back(palette[i] >> 1 & 0x7f7f7f);
    }
    return palette;
}

uint32_t hamColour(uint32_t previous, int index, int planes, const std::vector<uint32_t>& palette) {
    // The top two index bits choose the action and the rest give a value: 4 bits with 6 planes,
    // scaled by 0x11 (0xA becomes 0xAA), or 6 bits with 8 planes, widened by repeating the top
    // bits (63 becomes 255).
    int bits = planes - 2;
    int control = index >> bits;
    int value = index & ((1 << bits) - 1);
    int channel = bits == 4 ? value * 0x11 : value << 2 | value >> 4;
    switch (control) {
        // 0 takes a palette entry, while 1 replaces the blue, 2 the red and 3 the green of the
        // pixel to the left.
        case 0:
            return static_cast<std::size_t>(value) < palette.size() ? palette[value] : 0;
        case 1:
            return (previous & 0xffff00) | static_cast<uint32_t>(channel);
        case 2:
            return (previous & 0x00ffff) | static_cast<uint32_t>(channel) << 16;
        default:
            return (previous & 0xff00ff) | static_cast<uint32_t>(channel) << 8;
    }
}

void decodeBody(const BitmapHeader& header, uint32_t mode, bool chunky, const Chunk& body,
                const std::vector<uint32_t>& palette, QImage& pixels) {
    BodyReader reader{body.data, body.length, 0, header.compression == 1};
    // Chunky rows are padded to an even number of bytes and planar rows to whole 16-bit words, so
    // a width of 20 gives 4 bytes per plane.
    int rowBytes = chunky ? (header.width + 1) / 2 * 2 : (header.width + 15) / 16 * 2;
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    std::vector<uint32_t> indices(static_cast<std::size_t>(header.width));
    bool ham = (mode & kHamMode) && (header.planes == 6 || header.planes == 8);
    for (int y = 0; y < header.height; ++y) {
        std::fill(indices.begin(), indices.end(), 0);
        if (chunky) {
            reader.read(row.data(), row.size());
            for (int x = 0; x < header.width; ++x) indices[x] = row[x];
        } else {
            // The planes of a row come one after another, with the leftmost pixel in the top bit;
            // plane n sets bit n of each pixel's index.
            for (int plane = 0; plane < header.planes; ++plane) {
                reader.read(row.data(), row.size());
                for (int x = 0; x < header.width; ++x) {
                    if (row[x >> 3] & (0x80 >> (x & 7))) indices[x] |= 1u << plane;
                }
            }
        }
        std::vector<bool> visible(static_cast<std::size_t>(header.width), true);
        // A mask plane follows the colour planes of each row; a clear bit makes that pixel fully
        // transparent.
        if (header.masking == 1 && !chunky) {
            reader.read(row.data(), row.size());
            for (int x = 0; x < header.width; ++x) visible[x] = row[x >> 3] & (0x80 >> (x & 7));
        }
        uint32_t* line = reinterpret_cast<uint32_t*>(pixels.scanLine(y));
        // HAM starts each row from palette entry 0.
        uint32_t previous = palette.empty() ? 0 : palette[0];
        for (int x = 0; x < header.width; ++x) {
            uint32_t colour;
            if (header.planes == 24) {
                uint32_t v = indices[x];
                // With 24 planes the low byte of the index is red, the next byte green and the top
                // byte blue, reordered here into 0xRRGGBB.
                colour = (v & 0xff) << 16 | (v >> 8 & 0xff) << 8 | (v >> 16 & 0xff);
            } else if (ham) {
                colour = hamColour(previous, static_cast<int>(indices[x]), header.planes, palette);
            } else {
                colour = indices[x] < palette.size() ? palette[indices[x]] : 0;
            }
            previous = colour;
            line[x] = (visible[x] ? 0xff000000u : 0u) | colour;
        }
    }
}

// FORM ILBM or PBM, or the first such FORM of an ANIM.
LoadedPicture decodeIff(const unsigned char* data, std::size_t size, bool render, const std::vector<uint32_t>& pens) {
    LoadedPicture result;
    // decodePicture has checked that at least 12 bytes are present; the FORM size is cut to the
    // data actually there.
    std::string type(reinterpret_cast<const char*>(data + 8), 4);
    std::size_t formSize = std::min<std::size_t>(8 + readBigEndian32(data + 4), size);
    if (type == "ANIM") {
        for (const Chunk& chunk : chunksOf(data + 12, formSize - 12)) {
            if (chunk.id == "FORM" && chunk.length >= 4) {
                // chunk.data - 8 points back to the nested FORM's own header, so the recursive
                // call sees a complete FORM.
                return decodeIff(chunk.data - 8, chunk.length + 8, render, pens);
            }
        }
        result.error = "the animation has no frame";
        return result;
    }
    bool chunky = type == "PBM ";
    if (type != "ILBM" && !chunky) {
        result.error = "an IFF file of type " + type + ", no picture";
        return result;
    }
    BitmapHeader header;
    const Chunk* cmap = nullptr;
    const Chunk* body = nullptr;
    uint32_t mode = 0;
    bool sawHeader = false;
    std::vector<Chunk> chunks = chunksOf(data + 12, formSize - 12);
    // cmap and body point into chunks, which outlives their use; a later chunk with the same id
    // replaces an earlier one.
    for (const Chunk& chunk : chunks) {
        if (chunk.id == "BMHD" && chunk.length >= 20) {
            header.width = static_cast<int>(readBigEndian16(chunk.data));
            header.height = static_cast<int>(readBigEndian16(chunk.data + 2));
            header.planes = chunk.data[8];
            header.masking = chunk.data[9];
            header.compression = chunk.data[10];
            header.transparentPen = static_cast<int>(readBigEndian16(chunk.data + 12));
            sawHeader = true;
        } else if (chunk.id == "CMAP") {
            cmap = &chunk;
        } else if (chunk.id == "CAMG" && chunk.length >= 4) {
            mode = readBigEndian32(chunk.data);
        } else if (chunk.id == "BODY") {
            body = &chunk;
        }
    }
    if (!sawHeader || header.width <= 0 || header.height <= 0 || header.width > kLargestSide ||
        header.height > kLargestSide) {
        result.error = "the picture has no usable bitmap header";
        return result;
    }
    if (header.planes < 1 || (header.planes > 8 && header.planes != 24) || header.compression > 1) {
        result.error = "a picture of " + std::to_string(header.planes) + " planes, compression " +
                       std::to_string(header.compression) + ", is not supported";
        return result;
    }
    std::vector<uint32_t> palette = paletteOf(cmap, header.planes, mode);
    // Pens override the file's colours index by index, growing the palette when there are more
    // pens than colours.
    for (std::size_t i = 0; i < pens.size(); ++i) {
        if (i >= palette.size()) palette.resize(i + 1, 0);
        palette[i] = pens[i];
    }
    result.image = makeImage(header.width, header.height, 0xff000000u, render);
    result.image.palette = palette;
    result.image.hasMask = header.masking == 1;
    // Masking mode 2 only records the transparent pen; no pixel is made transparent here.
    if (header.masking == 2) result.transparentPen = header.transparentPen;
    // Without a BODY the image stays as makeImage created it and still counts as loaded.
    if (render && body) decodeBody(header, mode, chunky, *body, palette, result.image.pixels);
    result.loaded = true;
    return result;
}

// The palette of an indexed picture serves GetPen, so a check reads the
// picture whole as well, and only drops its pixels.
LoadedPicture decodeWithQt(const std::string& bytes, bool render) {
    LoadedPicture result;
    // fromRawData does not copy, so bytes must outlive the reader, which holds within this call.
    QByteArray array = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&array);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) {
        result.error = "not a picture this system can read (" + reader.errorString().toStdString() + ")";
        return result;
    }
    // Only indexed images have a colour table; the alpha is stripped from each entry.
    for (QRgb colour : image.colorTable()) result.image.palette.push_back(colour & 0xffffff);
    result.image.hasMask = image.hasAlphaChannel();
    result.image.width = image.width();
    result.image.height = image.height();
    if (render) result.image.pixels = image.convertToFormat(QImage::Format_ARGB32);
    result.loaded = true;
    return result;
}

}  // namespace

LoadedPicture decodePicture(const std::string& bytes, bool render, const std::vector<uint32_t>& pens) {
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // At least 12 bytes starting with FORM select the IFF decoder; everything else goes to Qt.
    if (bytes.size() >= 12 && bytes.compare(0, 4, "FORM") == 0) return decodeIff(data, bytes.size(), render, pens);
    return decodeWithQt(bytes, render);
}

LoadedPicture loadPicture(const std::string& path, bool render, const std::vector<uint32_t>& pens) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LoadedPicture missing;
        missing.error = "cannot open " + path;
        return missing;
    }
    // The whole file is read into memory before decoding.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePicture(bytes, render, pens);
}

}  // namespace kestro::preview
