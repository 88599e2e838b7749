/*
 * Checks the block allocator through its free functions. Blocks of 3 MiB and more come back as
 * large blocks aligned to kLargeBlockSize, while blocks of 64 KiB and 1 MiB do not.
 * reallocateBlock keeps a block's bytes when it grows, shrinks or moves from one kind to the
 * other. forgetBlockStart zeroes only whole pages at the start of a large block. mapFileBlock
 * gives a zero-terminated in-memory copy of a file only when the caller's size matches the file
 * and the file is large enough.
 */
#include "host/large_blocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/test_host.h"

namespace kestro {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A pattern that tells every position apart.
void fill(char* block, std::size_t size) {
    // Byte i holds i*7 plus its 4096-byte page number, so a page copied to the wrong offset shows
    // up: byte 0 holds 0 and byte 4096 holds 1, because 4096*7 is a multiple of 256.
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<char>(i * 7 + i / 4096);
}
// Compares the half-open range [from, to) against the same formula by absolute index, so it only
// proves bytes that stayed at their original offsets.
bool holds(const char* block, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (block[i] != static_cast<char>(i * 7 + i / 4096)) return false;
    }
    return true;
}

TEST(LargeBlocksTest, LargeBlocksAreAlignedAndGrowWithTheirContents) {
    auto* block = static_cast<char*>(allocateBlock(3 * kMiB));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(isLargeBlock(block));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargeBlockSize, 0u);
    fill(block, 3 * kMiB);
    // Another mapping right behind it forces the next growth to move.
    void* neighbour = allocateBlock(2 * kMiB);
    // Each size writes its last byte, so the whole new length must be writable. The 3 MiB prefix
    // filled earlier must survive each move, while the bytes past it are never checked.
    for (std::size_t size : {5 * kMiB, 40 * kMiB, 200 * kMiB}) {
        block = static_cast<char*>(reallocateBlock(block, size));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(isLargeBlock(block));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargeBlockSize, 0u);
        EXPECT_TRUE(holds(block, 0, 3 * kMiB)) << size;
        block[size - 1] = 'z';
    }
    // Shrinking a large block must keep the filled prefix and still return a usable pointer.
    block = static_cast<char*>(reallocateBlock(block, 3 * kMiB));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(holds(block, 0, 3 * kMiB));
    releaseBlock(neighbour);
    releaseBlock(block);
    // Only the address is tested here; the released block's bytes are never read.
    EXPECT_FALSE(isLargeBlock(block));
}

TEST(LargeBlocksTest, ASmallBlockMovesIntoAMappingOnceItOutgrowsMalloc) {
    auto* block = static_cast<char*>(allocateBlock(64 * 1024));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(isLargeBlock(block));
    fill(block, 64 * 1024);
    block = static_cast<char*>(reallocateBlock(block, kMiB));
    // At 1 MiB the block is still not a large block. Only the step to 4 MiB moves it, and that
    // move must carry the first 64 KiB along.
    EXPECT_FALSE(isLargeBlock(block));
    block = static_cast<char*>(reallocateBlock(block, 4 * kMiB));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(isLargeBlock(block));
    EXPECT_TRUE(holds(block, 0, 64 * 1024));
    releaseBlock(block);
    // releaseBlock must accept nullptr without failing.
    releaseBlock(nullptr);
}

TEST(LargeBlocksTest, TheForgottenStartReadsAsZeroAndTheRestStays) {
    auto* block = static_cast<char*>(allocateBlock(4 * kMiB));
    ASSERT_NE(block, nullptr);
    fill(block, 4 * kMiB);
    // kMiB + 100 covers 256 whole 4096-byte pages plus 100 bytes. The whole pages read back as
    // zero, while the 100 bytes of the partial page keep their pattern, which holds from kMiB
    // confirms.
    forgetBlockStart(block, kMiB + 100);
    EXPECT_EQ(std::string(block, 16), std::string(16, '\0'));
    EXPECT_EQ(block[kMiB - 1], '\0');
    // Only whole pages are given back.
    EXPECT_TRUE(holds(block, kMiB, 4 * kMiB));
    releaseBlock(block);

    char* small = static_cast<char*>(allocateBlock(4096));
    fill(small, 4096);
    // A block from the small path keeps its contents even when the forgotten length is a whole
    // page.
    forgetBlockStart(small, 4096);
    EXPECT_TRUE(holds(small, 0, 4096));
    releaseBlock(small);
}


// A mapped script: the file's bytes, then a zero byte (inside its last page or
// on a page after it), written over in memory only; small files and files
// of another size than told are read instead.
TEST(LargeBlocksTest, AMappedFileEndsInAZeroByteAndKeepsItsWritesInMemory) {
    std::string folder = test::makeScratchFolder();
    for (std::size_t size : {kMappedFileSize, kMappedFileSize + 1000}) {
        std::string content(size, 'v');
        content[size - 1] = 'e';
        std::string path = test::writeFile(folder + "/script" + std::to_string(size), content);
        int descriptor = open(path.c_str(), O_RDONLY);
        ASSERT_GE(descriptor, 0);
        // A size one short of the file's real size must be refused.
        EXPECT_EQ(mapFileBlock(descriptor, size - 1), nullptr);
        auto* text = static_cast<char*>(mapFileBlock(descriptor, size));
        close(descriptor);
        ASSERT_NE(text, nullptr) << size;
        // Building a std::string from text stops at the first zero byte, so equality shows the
        // zero sits right after the file's last byte.
        EXPECT_EQ(std::string(text), content);
        text[0] = 'w';
        forgetBlockStart(text, 4096);
        releaseBlock(text);
        // The write to text[0] and the forgotten page must not reach the file on disk.
        EXPECT_EQ(test::readFile(path), content);
    }
    std::string small = test::writeFile(folder + "/small", "V3\n");
    int descriptor = open(small.c_str(), O_RDONLY);
    // A three-byte file is too small to map, so this call returns nullptr.
    EXPECT_EQ(mapFileBlock(descriptor, 3), nullptr);
    close(descriptor);
}

}  // namespace
}  // namespace kestro
