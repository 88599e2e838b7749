#include "media/iff_probe.h"

#include <cstring>

#include "plugin/host.h"

namespace kestro {

// In an ANIM file the first chunk of the first frame starts after the
// headers FORM <length> ANIM FORM <length> ILBM.
constexpr long kFirstFrameChunk = 24;
constexpr long kBitmapHeaderRest = 16;  // the 20-byte header after width and height
constexpr long kDisplayPanSize = 8;
constexpr long kAmigaModeSize = 4;
constexpr uint32_t kColourCapacity = 256;
// The first frame's headers and colours take a few hundred bytes; a file
// that is still short of a BODY after this many is no animation to probe
// (a device without end, or chunks without content, repeated).
constexpr uint32_t kReadLimit = 65536;

// The file being probed and how many more bytes may be read from it.
struct ProbeFile {
    HostFile* file;
    uint32_t budget = kReadLimit;
};

// ----------------------------------------------------------------------------
// Reading helpers

// Takes count bytes from the budget; false when it is spent.
static bool takeBudget(ProbeFile& probe, uint32_t count) {
    if (probe.budget < count) return false;
    probe.budget -= count;
    return true;
}

// Reads a big-endian number of the given byte count, one byte at a time.
// False at the end of the file or of the budget.
static bool readBigEndian(ProbeFile& probe, int bytes, uint32_t* value) {
    if (!takeBudget(probe, static_cast<uint32_t>(bytes))) return false;
    uint32_t number = 0;
    for (int i = 0; i < bytes; ++i) {
        int c = hostReadChar(probe.file);
        if (c < 0) return false;
        number = number << 8 | static_cast<uint32_t>(c);
    }
    *value = number;
    return true;
}

// Reads a 16-bit big-endian field (unsigned, as the bitmap header's sizes).
static bool readUnsigned16(ProbeFile& probe, int32_t* value) {
    uint32_t number = 0;
    if (!readBigEndian(probe, 2, &number)) return false;
    *value = static_cast<int32_t>(number);
    return true;
}

// Moves forward from the current position. Lengths beyond what a seek can
// express count as running past the end of the file.
static bool skipBytes(ProbeFile& probe, uint64_t count) {
    if (count == 0) return true;
    if (count > 0x7fffffffULL) return false;
    return hostSeek(probe.file, static_cast<long>(count), 1) == 0;
}

static bool sameId(const char id[5], const char* expected) {
    for (int i = 0; i < 4; ++i) {
        if (id[i] != expected[i]) return false;
    }
    return true;
}

// ----------------------------------------------------------------------------
// Chunks

// A frame without width or height cannot be shown: it is refused as a
// picture of that size is.
static bool readBitmapHeader(ProbeFile& probe, AnimProbe& found) {
    int32_t value = 0;
    if (!readUnsigned16(probe, &value)) return false;
    found.width = value;
    found.hasWidth = true;
    if (!readUnsigned16(probe, &value)) return false;
    found.height = value;
    found.hasHeight = true;
    if (found.width == 0 || found.height == 0) return false;
    return skipBytes(probe, kBitmapHeaderRest);
}

// Colours beyond the 256 the caller holds are skipped with the chunk. They
// are read in one go; a map cut short by the end of the file or of the
// budget keeps its whole colours before it fails.
static bool readColourMap(ProbeFile& probe, uint32_t length, AnimProbe& found) {
    uint32_t count = length / 3;
    uint32_t stored = count < kColourCapacity ? count : kColourCapacity;
    uint32_t affordable = probe.budget / 3 < stored ? probe.budget / 3 : stored;
    unsigned char bytes[3 * kColourCapacity];
    std::size_t got = affordable > 0 ? hostRead(bytes, 3 * std::size_t{affordable}, probe.file) : 0;
    auto whole = static_cast<uint32_t>(got / 3);
    probe.budget -= 3 * whole;
    for (uint32_t i = 0; i < whole; ++i) {
        const unsigned char* rgb = bytes + 3 * i;
        found.colours[i] = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        if (i >= found.colourCount) found.colourCount = i + 1;
    }
    if (whole < stored) return false;
    return skipBytes(probe, static_cast<uint64_t>(length) - 3ULL * stored + (length & 1));
}

static bool handleChunk(ProbeFile& probe, const char id[5], uint32_t length, AnimProbe& found) {
    if (sameId(id, "BMHD")) return readBitmapHeader(probe, found);
    if (sameId(id, "CMAP")) return readColourMap(probe, length, found);
    if (sameId(id, "DPAN")) return skipBytes(probe, kDisplayPanSize);
    if (sameId(id, "CAMG")) return skipBytes(probe, kAmigaModeSize);
    return skipBytes(probe, static_cast<uint64_t>(length) + (length & 1));
}

// Walks the chunks of the first frame up to its BODY. Every chunk must move
// the file on: one that leaves the position where it was (a device that
// ignores seeks) would be read for ever.
static bool walkFirstFrame(ProbeFile& probe, AnimProbe& found) {
    if (hostSeek(probe.file, kFirstFrameChunk, 0) != 0) return false;
    char id[5] = {'x', 'x', 'x', 'x', '\0'};
    uint32_t length = 0;
    long lastHeader = kFirstFrameChunk - 1;
    for (;;) {
        if (!handleChunk(probe, id, length, found)) return false;
        long header = hostTell(probe.file);
        if (header <= lastHeader) return false;
        lastHeader = header;
        if (!takeBudget(probe, 4) || hostRead(id, 4, probe.file) != 4) return false;
        bool hasLength = readBigEndian(probe, 4, &length);
        // The BODY identifier is what counts; its data is never read.
        if (sameId(id, "BODY")) return true;
        if (!hasLength) return false;
    }
}

// ----------------------------------------------------------------------------
// Opening and probing

HostFile* openMediaFile(const ConverterOptions& options, const char* fileName) {
    const char* filePart = hostFilePart(fileName);
    // A bare name is its own file part: one attempt is enough.
    if (options.tryRelativePath && filePart != fileName) {
        if (HostFile* file = hostOpen(filePart, "rb")) return file;
    }
    return hostOpen(fileName, "rb");
}

static void probeFile(const ConverterOptions& options, const char* fileName, AnimProbe& found) {
    found = AnimProbe{};
    HostFile* file = openMediaFile(options, fileName);
    if (!file) return;
    ProbeFile probe{file};
    found.reached = walkFirstFrame(probe, found);
    hostClose(file);
}

// Writes what the probe read, as reading the file writes it.
static bool applyProbe(const AnimProbe& found, int32_t* width, int32_t* height, uint32_t palette[256]) {
    if (found.hasWidth) *width = found.width;
    if (found.hasHeight) *height = found.height;
    for (uint32_t i = 0; i < found.colourCount; ++i) palette[i] = found.colours[i];
    return found.reached;
}

bool probeIffAnim(const ConverterOptions& options, const char* fileName, int32_t* width, int32_t* height,
                  uint32_t palette[256]) {
    AnimProbe found;
    probeFile(options, fileName, found);
    return applyProbe(found, width, height, palette);
}

AnimProbeCache& animProbeCache() {
    static AnimProbeCache cache;
    return cache;
}

bool probeIffAnimOnce(AnimProbeCache& cache, const ConverterOptions& options, const char* fileName, int32_t* width,
                      int32_t* height, uint32_t palette[256]) {
    for (int i = 0; i < cache.count; ++i) {
        if (std::strcmp(cache.names[i], fileName) == 0) return applyProbe(cache.probes[i], width, height, palette);
    }
    // A name too long to keep whole is probed every time.
    if (std::strlen(fileName) >= sizeof cache.names[0]) return probeIffAnim(options, fileName, width, height, palette);
    int slot = cache.next;
    cache.next = (cache.next + 1) % kRememberedProbes;
    if (cache.count < kRememberedProbes) ++cache.count;
    std::memcpy(cache.names[slot], fileName, std::strlen(fileName) + 1);
    probeFile(options, fileName, cache.probes[slot]);
    return applyProbe(cache.probes[slot], width, height, palette);
}

}  // namespace kestro
