// Whether the module may scan a text sixteen bytes at a time. A block is
// loaded whole only when it lies inside one page, so it never reaches an
// unmapped page, though it may read past the end of the text; the
// AddressSanitizer build, which would object, reads byte by byte.
#ifndef KESTRO_PLUGIN_BLOCK_READS_H
#define KESTRO_PLUGIN_BLOCK_READS_H

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SSE2__) && !defined(KESTRO_ADDRESS_SANITIZER)
#define KESTRO_BLOCK_READS 1
#include <emmintrin.h>

namespace kestro {

constexpr std::size_t kBlock = 16;

// True when the sixteen bytes from p lie inside one page.
inline bool blockFitsPage(const char* p) {
    return (reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - kBlock;
}

// The block with its bytes from count on cleared (count at most 16). A text
// stored whole this way needs no separate terminator: a byte stored into a
// block just stored makes the next sixteen-byte load of it wait for both
// stores, which costs more than the whole look-up that follows.
inline __m128i keepFirstBytes(__m128i block, unsigned count) {
    alignas(16) static constexpr unsigned char kMasks[32] = {
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return _mm_and_si128(block, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks + 16 - count)));
}

}  // namespace kestro
#endif

#endif
