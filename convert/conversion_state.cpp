/*
 * Holds the process-wide current font, grows brush lists in host memory and copies text into fixed
 * buffers, cut to fit and always terminated.
 */
#include "convert/conversion_state.h"

#include <cstring>

#include "plugin/host.h"

namespace kestro {

// A function-local static: made on the first call and kept across conversions.
CurrentFont& currentFont() {
    static CurrentFont font;
    return font;
}

void appendBrush(ConversionState& state, BrushList& list, int32_t brush) {
    if (list.count == list.capacity) {
        // Capacity doubles from 16; when allocation fails, the old items stay, the brush is
        // dropped and pendingError is set.
        int32_t capacity = list.capacity ? list.capacity * 2 : 16;
        auto* items = static_cast<int32_t*>(hostAllocate(sizeof(int32_t) * static_cast<std::size_t>(capacity)));
        if (!items) {
            state.pendingError = kOutOfMemory;
            return;
        }
        if (list.count) std::memcpy(items, list.items, sizeof(int32_t) * static_cast<std::size_t>(list.count));
        hostRelease(list.items);
        list.items = items;
        list.capacity = capacity;
    }
    list.items[list.count++] = brush;
}

void releaseBrushList(BrushList& list) {
    hostRelease(list.items);
    list = BrushList{};
}

void copyLongText(char* into, const char* from, int size) {
    if (size <= 0) return;
    // Length is capped at size - 1, so size 8 keeps 7 characters; memmove lets the two buffers
    // overlap.
    std::size_t length = strnlen(from, static_cast<std::size_t>(size - 1));
    std::memmove(into, from, length);
    into[length] = '\0';
}

void escapeForString(char* into, const char* text, int size) {
    if (size <= 0) return;
    auto room = static_cast<std::size_t>(size - 1);
    std::size_t length = 0;
    // Runs without a backslash or a quote are copied whole.
    for (const char* p = text;;) {
        std::size_t run = std::strcspn(p, "\\\"");
        if (run > room - length) run = room - length;
        std::memcpy(into + length, p, run);
        length += run;
        p += run;
        if (*p != '\\' && *p != '"') break;  // the end, or no room for the next byte
        // An escape takes two bytes, never split: with size 4 and text a"b, the output a\" fills
        // the room and b is cut.
        if (length + 2 > room) break;
        into[length++] = '\\';
        into[length++] = *p++;
    }
    into[length] = '\0';
}

}  // namespace kestro
