// The stand-in host's picture size query. Amiga pictures are IFF ILBM, which
// stb_image does not read, so their bitmap header is read here; everything
// else goes to stbi_info (the implementation comes from Debian's libstb).
#include <stdio.h>

#include <cstdint>

#include <stb/stb_image.h>

#include "host/host_tables.h"
#include "host/regular_file.h"

namespace kestro {

constexpr uint32_t kBitmapHeaderSize = 20;

// ----------------------------------------------------------------------------
// Big-endian fields

static uint32_t readBigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

static uint32_t readBigEndian16(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 8 | static_cast<uint32_t>(bytes[1]);
}

static bool sameId(const unsigned char* bytes, const char* id) {
    for (int i = 0; i < 4; ++i) {
        if (bytes[i] != static_cast<unsigned char>(id[i])) return false;
    }
    return true;
}

static bool readAt(FILE* file, uint64_t offset, unsigned char* into, size_t size) {
    if (offset > 0x7fffffffULL) return false;
    if (fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return fread(into, 1, size, file) == size;
}

// ----------------------------------------------------------------------------
// IFF ILBM

enum class IlbmResult { NotIlbm, Measured, Broken };

// Walks the chunks of the FORM, never past its length or the end of the
// file, to the bitmap header: width, height and number of planes.
static IlbmResult measureIlbm(FILE* file, int32_t* width, int32_t* height, int32_t* depth) {
    unsigned char header[12];
    if (!readAt(file, 0, header, sizeof header)) return IlbmResult::NotIlbm;
    if (!sameId(header, "FORM") || !(sameId(header + 8, "ILBM") || sameId(header + 8, "PBM "))) {
        return IlbmResult::NotIlbm;
    }
    uint64_t end = 8ULL + readBigEndian32(header + 4);
    uint64_t position = sizeof header;
    while (position + 8 <= end) {
        unsigned char chunk[8];
        if (!readAt(file, position, chunk, sizeof chunk)) return IlbmResult::Broken;
        uint32_t length = readBigEndian32(chunk + 4);
        if (sameId(chunk, "BMHD")) {
            unsigned char bitmap[kBitmapHeaderSize];
            if (length < kBitmapHeaderSize || position + 8 + kBitmapHeaderSize > end) return IlbmResult::Broken;
            if (!readAt(file, position + 8, bitmap, sizeof bitmap)) return IlbmResult::Broken;
            *width = static_cast<int32_t>(readBigEndian16(bitmap));
            *height = static_cast<int32_t>(readBigEndian16(bitmap + 2));
            *depth = bitmap[8];
            return *width > 0 && *height > 0 ? IlbmResult::Measured : IlbmResult::Broken;
        }
        position += 8ULL + length + (length & 1);
    }
    return IlbmResult::Broken;
}

// ----------------------------------------------------------------------------
// The query

int measurePicture(const char* name, int32_t* width, int32_t* height, int32_t* depth) {
    if (!name || !*name) return 0;
    FILE* file = openRegularFile(name, "rb");
    if (!file) return 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t d = 0;
    IlbmResult ilbm = measureIlbm(file, &w, &h, &d);
    if (ilbm == IlbmResult::NotIlbm) {
        int x = 0;
        int y = 0;
        int components = 0;
        if (fseek(file, 0, SEEK_SET) == 0 && stbi_info_from_file(file, &x, &y, &components) && x > 0 && y > 0) {
            w = x;
            h = y;
            d = components * 8;
            ilbm = IlbmResult::Measured;
        }
    }
    fclose(file);
    if (ilbm != IlbmResult::Measured) return 0;
    *width = w;
    *height = h;
    *depth = d;
    return 1;
}

}  // namespace kestro
