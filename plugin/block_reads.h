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

}  // namespace kestro
#endif

#endif
