#include "host/large_blocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kestro {

namespace {

constexpr std::size_t kHugePage = kLargeBlockSize;
constexpr std::size_t kPage = 4096;
// A conversion holds two or three large blocks at a time; beyond this many,
// blocks come from malloc again.
constexpr int kLargeBlockCapacity = 64;

struct LargeBlock {
    void* start;
    std::size_t mapped;  // a multiple of kHugePage (of the page for a mapped file)
};

LargeBlock gBlocks[kLargeBlockCapacity];
int gBlockCount = 0;

LargeBlock* findLarge(const void* block) {
    for (int i = 0; i < gBlockCount; ++i) {
        if (gBlocks[i].start == block) return &gBlocks[i];
    }
    return nullptr;
}

// The mapping size of a block; 0 when the size is beyond any mapping.
std::size_t mappingFor(std::size_t size) {
    if (size > SIZE_MAX / 2) return 0;
    std::size_t mapped = (size + kHugePage - 1) & ~(kHugePage - 1);
    return mapped ? mapped : kHugePage;
}

// length bytes (a multiple of kHugePage) of address space starting on a
// kHugePage boundary: maps one huge page more and trims both ends.
void* mapAligned(std::size_t length, int protection) {
    std::size_t span = length + kHugePage;
    void* raw = mmap(nullptr, span, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto base = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t start = (base + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    std::size_t before = start - base;
    std::size_t after = span - before - length;
    if (before) munmap(raw, before);
    if (after) munmap(reinterpret_cast<char*>(start) + length, after);
    return reinterpret_cast<void*>(start);
}

void preferHugePages(void* start, std::size_t length) {
#ifdef MADV_HUGEPAGE
    madvise(start, length, MADV_HUGEPAGE);
#else
    (void)start;
    (void)length;
#endif
}

void* allocateLarge(std::size_t size) {
    std::size_t mapped = mappingFor(size);
    if (mapped == 0) return nullptr;
    void* start = mapAligned(mapped, PROT_READ | PROT_WRITE);
    if (!start) return nullptr;
    preferHugePages(start, mapped);
    gBlocks[gBlockCount++] = {start, mapped};
    return start;
}

// Stretches the mapping in place, or moves its pages to a new aligned
// place; the contents stay without being copied.
bool resizeLarge(LargeBlock& large, std::size_t size) {
    std::size_t mapped = mappingFor(size);
    if (mapped == 0) return false;
    if (mapped == large.mapped) return true;
    if (mremap(large.start, large.mapped, mapped, 0) != MAP_FAILED) {
        large.mapped = mapped;
        preferHugePages(large.start, mapped);
        return true;
    }
    void* target = mapAligned(mapped, PROT_NONE);
    if (!target) return false;
    void* moved = mremap(large.start, large.mapped, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
        munmap(target, mapped);
        return false;
    }
    large.start = moved;
    large.mapped = mapped;
    preferHugePages(moved, mapped);
    return true;
}

}  // namespace

void* allocateBlock(std::size_t size) {
    if (size >= kLargeBlockSize && gBlockCount < kLargeBlockCapacity) return allocateLarge(size);
    return malloc(size ? size : 1);
}

// A private mapping of the file over an anonymous one a byte longer: the
// bytes past the file's end, in its last page or the page after, read as
// zero.
void* mapFileBlock(int descriptor, std::size_t size) {
    struct stat info;
    if (size < kMappedFileSize || gBlockCount == kLargeBlockCapacity || size > SIZE_MAX / 2 ||
        fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) != size) {
        return nullptr;
    }
    std::size_t mapped = (size + 1 + kPage - 1) & ~(kPage - 1);
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    if (mmap(start, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
        munmap(start, mapped);
        return nullptr;
    }
    gBlocks[gBlockCount++] = {start, mapped};
    return start;
}

void releaseBlock(void* block) {
    if (!block) return;
    if (LargeBlock* large = findLarge(block)) {
        munmap(large->start, large->mapped);
        *large = gBlocks[--gBlockCount];
        return;
    }
    free(block);
}

void* reallocateBlock(void* block, std::size_t size) {
    if (!block) return allocateBlock(size);
    if (LargeBlock* large = findLarge(block)) return resizeLarge(*large, size) ? large->start : nullptr;
    if (size < kLargeBlockSize || gBlockCount == kLargeBlockCapacity) return realloc(block, size ? size : 1);
    // A small block that outgrows malloc moves into a mapping of its own,
    // once; from then on it grows without copying.
    void* grown = allocateLarge(size);
    if (!grown) return nullptr;
    std::size_t kept = malloc_usable_size(block);
    std::memcpy(grown, block, kept < size ? kept : size);
    free(block);
    return grown;
}

void forgetBlockStart(void* block, std::size_t length) {
    LargeBlock* large = findLarge(block);
    if (!large) return;
    std::size_t whole = (length < large->mapped ? length : large->mapped) & ~(kPage - 1);
    if (!whole) return;
    madvise(large->start, whole, MADV_DONTNEED);
#ifdef MADV_NOHUGEPAGE
    // Otherwise the kernel's collapsing thread may fill a freed range back
    // into a whole huge page while the conversion runs.
    madvise(large->start, whole, MADV_NOHUGEPAGE);
#endif
}

bool isLargeBlock(const void* block) { return findLarge(block) != nullptr; }

}  // namespace kestro
