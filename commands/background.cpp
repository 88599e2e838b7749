#include "commands/background.h"

#include <cstdint>
#include <cstring>

#include "convert/warnings.h"
#include "plugin/host.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Helpers

// The value of each hexadecimal digit, -1 for any other byte.
struct HexDigits {
    int8_t value[256];
};

static constexpr HexDigits hexDigits() {
    HexDigits digits{};
    for (int8_t& value : digits.value) value = -1;
    for (int c = 0; c < 10; ++c) digits.value['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        digits.value['a' + c] = static_cast<int8_t>(10 + c);
        digits.value['A' + c] = static_cast<int8_t>(10 + c);
    }
    return digits;
}

static constexpr HexDigits kHexDigits = hexDigits();

// A colour of one to three digits is 12-bit 0xRGB: every nibble is doubled
// into a byte, so F80 means ff8800.
static uint32_t widenShortColour(uint32_t value) {
    uint32_t red = ((value >> 8) & 15) * 0x11;
    uint32_t green = ((value >> 4) & 15) * 0x11;
    uint32_t blue = (value & 15) * 0x11;
    return (red << 16) | (green << 8) | blue;
}

// Reads one hexadecimal colour at the cursor into *colour. False, with the
// cursor kept, when no hexadecimal digit stands there.
static bool readColour(TokenReader& reader, uint32_t* colour) {
    // Scanned with a local copy: through reader.cursor every byte would wait
    // for the store of the one before.
    const char* start = reader.cursor;
    const char* p = start;
    uint32_t value = 0;
    for (int digit; (digit = kHexDigits.value[static_cast<unsigned char>(*p)]) >= 0; ++p) {
        value = (value << 4) | static_cast<uint32_t>(digit);  // keeps the low 32 bits of long runs
    }
    if (p == start) return false;
    reader.cursor = p;
    skipBlanks(reader);
    *colour = p - start <= 3 ? widenShortColour(value) : value;
    return true;
}

// Asks the host for the size of the page's picture; with "Try relative
// path" the file part is tried before the name as written.
static bool measurePicture(ConversionState& state, const char* name) {
    int32_t width = 0;
    int32_t height = 0;
    bool measured = state.options->tryRelativePath && hostImageSize(hostFilePart(name), &width, &height);
    if (!measured) measured = hostImageSize(name, &width, &height);
    if (!measured) return false;
    if (state.displaySizePending) {
        state.displayWidth = width;
        state.displayHeight = height;
    }
    return true;
}

// ----------------------------------------------------------------------------
// Commands

// PICTURE file
int translatePicture(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    TokenReader& reader = *state.reader;
    nextToken(reader);
    state.background.kind = kBackgroundPicture;
    if (std::strlen(reader.token) >= static_cast<std::size_t>(kFileNameSize)) {
        warnValueCut(state, "PICTURE", "the file name is cut to 1023 characters");
    }
    copyText(state.background.fileName, reader.token, kFileNameSize);
    // Only the first picture of the script fixes the display size, so only
    // it is measured; going on past missing media, every picture is looked
    // for, so that each missing one is named.
    if (!state.displaySizePending && !keepsGoing()) return kOk;
    if (!measurePicture(state, state.background.fileName)) {
        copyText(reader.token, state.background.fileName, kTokenSize);
        if (!keepsGoing()) return kCannotLoadPicture;
        // The missing picture takes the display size in force.
        warnMissingMedium(state, kMissingPicture, state.background.fileName);
    }
    state.displaySizePending = 0;
    return kOk;
}

// BLANK width height
int translateBlank(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    int32_t width = 0;
    int32_t height = 0;
    readNumber(*state.reader, &width);
    readNumber(*state.reader, &height);
    state.background.kind = kBackgroundBlank;
    state.background.width = width;
    state.background.height = height;
    if (state.displaySizePending) {
        state.displayWidth = width;
        state.displayHeight = height;
        state.displaySizePending = 0;
    }
    return kOk;
}

// RESOLUTION width height number number [option]
int translateResolution(ConversionState& state) {
    TokenReader& reader = *state.reader;
    if (state.pageOpen) {
        readNumber(reader, &state.scaleWidth);
        readNumber(reader, &state.scaleHeight);
    }
    // In the flow pass these consume the width and height, so the option
    // test meets the third number and the line changes nothing.
    int32_t ignored = 0;
    readNumber(reader, &ignored);
    readNumber(reader, &ignored);
    nextToken(reader);
    if (sameWord(reader.token, "remap") || sameWord(reader.token, "floyd")) state.remapPalette = 1;
    return kOk;
}

// PALETTE colour colour ...
int translatePalette(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    TokenReader& reader = *state.reader;
    state.paletteCount = 0;
    uint32_t colour = 0;
    // Colours beyond the 256th are read and dropped.
    int dropped = 0;
    while (!atLineEnd(reader) && readColour(reader, &colour)) {
        if (state.paletteCount < kPaletteSize) {
            state.palette[state.paletteCount++] = colour;
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        warn(state, kValueCut, "PALETTE", "PALETTE: only the first %d colours are kept (%d more ignored)", kPaletteSize,
             dropped);
    }
    ensureBackground(state);
    return kOk;
}

// ----------------------------------------------------------------------------
// The background emitter

static void emitPictureLoad(ConversionState& state) {
    if (state.paletteCount != 0 && state.remapPalette == 0) {
        emit(state, "usepal = TRUE\n");
        for (int32_t i = 0; i < state.paletteCount; ++i) emit(state, "c[%d]=$%x ", i, state.palette[i]);
        emit(state, "c[%d]=-1\n", state.paletteCount);
    } else {
        emit(state, "usepal = FALSE\n");
    }
    char file[2 * kFileNameSize];
    escapeForString(file, state.background.fileName, sizeof file);
    emit(state, "f$ = \"%s\"\nGosub(LOADBG)\n", file);
}

void emitBackground(ConversionState& state) {
    const PageBackground& background = state.background;
    if (background.kind == kBackgroundNone) {
        state.backgroundEmitted = 1;
        return;
    }
    if (background.kind == kBackgroundBlank) {
        if (state.paletteCount == 0) {
            emit(state, "CreateBGPic(1, %d, %d)\n", background.width, background.height);
        } else {
            emit(state, "CreateBGPic(1, %d, %d, $%x)\n", background.width, background.height, state.palette[0]);
        }
    } else {
        emitPictureLoad(state);
    }
    if (state.scaleWidth != -1) emit(state, "ScaleBGPic(1, %d, %d)\n", state.scaleWidth, state.scaleHeight);
    emit(state, "SelectBGPic(1)\n");
    state.backgroundEmitted = 1;
}

void ensureBackground(ConversionState& state) {
    if (state.pageOpen && !state.backgroundEmitted) emitBackground(state);
}

}  // namespace kestro
