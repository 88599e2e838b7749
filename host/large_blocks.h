// The stand-in host's memory for the module. Blocks of 2 MiB and more get a
// mapping of their own, 2 MiB aligned and backed by huge pages where the
// system allows (a fresh 4 KiB page costs a fault on first touch; a huge
// page covers 512 of them), and they grow by moving page tables, never by
// copying. Smaller blocks come from malloc.
#ifndef KESTRO_HOST_LARGE_BLOCKS_H
#define KESTRO_HOST_LARGE_BLOCKS_H

#include <cstddef>

namespace kestro {

// The size from which a block gets its own mapping.
constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

// malloc; null on failure.
void* allocateBlock(std::size_t size);
// free; null is ignored.
void releaseBlock(void* block);
// realloc: the contents kept up to the smaller size; null on failure, the
// old block then kept.
void* reallocateBlock(void* block, std::size_t size);
// The first length bytes of the block will not be read again: the memory of
// the whole pages among them goes back to the system (they read as zero, or
// as the file again for a mapped file).
// Does nothing for a block under kLargeBlockSize.
void forgetBlockStart(void* block, std::size_t length);
// The regular file open as descriptor, of size bytes, mapped as a block of
// its own with a zero byte after it; writes stay in memory. Null when the
// file is smaller than kMappedFileSize, is not a regular file of that size
// or cannot be mapped.
constexpr std::size_t kMappedFileSize = std::size_t{64} << 10;
void* mapFileBlock(int descriptor, std::size_t size);
// True when the block has a mapping of its own (for tests).
bool isLargeBlock(const void* block);

}  // namespace kestro

#endif
