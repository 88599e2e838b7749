#include "host/amiga_names.h"

#include <cstdint>

namespace kestro {

static bool isAscii(const std::string& name) {
    for (unsigned char c : name) {
        if (c >= 0x80) return false;
    }
    return true;
}

static std::u32string latin1Reading(const std::string& name) {
    std::u32string text;
    text.reserve(name.size());
    for (unsigned char c : name) text.push_back(c);
    return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// False when the bytes are not UTF-8.
static bool utf8Reading(const std::string& name, std::u32string& text) {
    text.reserve(name.size());
    std::size_t at = 0;
    while (at < name.size()) {
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
        unsigned char lead = byte(at);
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (at + extra >= name.size()) return false;  // cut short
        for (int i = 1; i <= extra; ++i) {
            unsigned char next = byte(at + i);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        text.push_back(code);
        at += 1 + extra;
    }
    return true;
}

// Copies made on some systems hold accented letters decomposed (a, then a
// combining diaeresis): the Latin-1 letters are put back together so such a
// name reads as the Amiga wrote it.
struct LatinComposition {
    char32_t base;
    char32_t mark;
    char32_t composed;  // the capital; the small letter is 0x20 above
};

static const LatinComposition kLatinCompositions[] = {
    {U'A', 0x300, 0xC0}, {U'A', 0x301, 0xC1}, {U'A', 0x302, 0xC2}, {U'A', 0x303, 0xC3}, {U'A', 0x308, 0xC4},
    {U'A', 0x30A, 0xC5}, {U'C', 0x327, 0xC7}, {U'E', 0x300, 0xC8}, {U'E', 0x301, 0xC9}, {U'E', 0x302, 0xCA},
    {U'E', 0x308, 0xCB}, {U'I', 0x300, 0xCC}, {U'I', 0x301, 0xCD}, {U'I', 0x302, 0xCE}, {U'I', 0x308, 0xCF},
    {U'N', 0x303, 0xD1}, {U'O', 0x300, 0xD2}, {U'O', 0x301, 0xD3}, {U'O', 0x302, 0xD4}, {U'O', 0x303, 0xD5},
    {U'O', 0x308, 0xD6}, {U'U', 0x300, 0xD9}, {U'U', 0x301, 0xDA}, {U'U', 0x302, 0xDB}, {U'U', 0x308, 0xDC},
    {U'Y', 0x301, 0xDD},
};

static char32_t composedLatin(char32_t base, char32_t mark) {
    // Most pairs end here: every mark of the table lies in this range.
    if (mark < 0x300 || mark > 0x327) return 0;
    if (base == U'y' && mark == 0x308) return 0xFF;
    bool small = base >= U'a' && base <= U'z';
    char32_t capital = small ? base - 0x20 : base;
    for (const LatinComposition& entry : kLatinCompositions) {
        if (entry.base == capital && entry.mark == mark) return small ? entry.composed + 0x20 : entry.composed;
    }
    return 0;
}

static void composeLatinLetters(std::u32string& text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t composed = i + 1 < text.size() ? composedLatin(text[i], text[i + 1]) : 0;
        text[kept++] = composed ? composed : text[i];
        if (composed) ++i;
    }
    text.resize(kept);
}

std::vector<std::u32string> readingsOf(const std::string& name) {
    std::vector<std::u32string> readings{latin1Reading(name)};
    // Plain ASCII reads alike in both encodings, with nothing to compose.
    if (isAscii(name)) return readings;
    std::u32string utf8;
    if (utf8Reading(name, utf8)) {
        composeLatinLetters(utf8);
        if (utf8 != readings.front()) readings.push_back(std::move(utf8));
    }
    return readings;
}

std::u32string foldedCase(std::u32string text) {
    for (char32_t& c : text) {
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
    }
    return text;
}

static bool sameAsciiName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

bool sameAmigaName(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Most names are plain ASCII, and every reading of any other holds a
    // letter beyond it: no readings need be built for them.
    bool asciiA = isAscii(a);
    bool asciiB = isAscii(b);
    if (asciiA || asciiB) return asciiA && asciiB && sameAsciiName(a, b);
    std::vector<std::u32string> left = readingsOf(a);
    std::vector<std::u32string> right = readingsOf(b);
    for (const std::u32string& one : left) {
        std::u32string foldedOne = foldedCase(one);
        for (const std::u32string& other : right) {
            if (foldedOne == foldedCase(other)) return true;
        }
    }
    return false;
}

}  // namespace kestro
