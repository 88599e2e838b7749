#include "host/amiga_names.h"

#include <cstdint>

namespace kestro {

static std::u32string latin1Reading(const std::string& name) {
    std::u32string text;
    text.reserve(name.size());
    for (unsigned char c : name) text.push_back(c);
    return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// False when the bytes are not UTF-8.
static bool utf8Reading(const std::string& name, std::u32string& text) {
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

std::vector<std::u32string> readingsOf(const std::string& name) {
    std::vector<std::u32string> readings{latin1Reading(name)};
    std::u32string utf8;
    if (utf8Reading(name, utf8) && utf8 != readings.front()) readings.push_back(std::move(utf8));
    return readings;
}

std::u32string foldedCase(std::u32string text) {
    for (char32_t& c : text) {
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
    }
    return text;
}

bool sameAmigaName(const std::string& a, const std::string& b) {
    if (a == b) return true;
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
