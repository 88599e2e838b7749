/*
 * Builds two Amiga byte formats for tests: level-0 LhA archives of stored members and OFS floppy
 * images. lhaArchive appends, for each member, a header with a byte sum followed by the raw
 * contents. ofsDiskImage writes the boot and root blocks, then calls addFile for each member.
 * addFile uses folderBlock to create missing folders on demand, and takes header, list and data
 * blocks from a Disk that records the order in which blocks were handed out. Checksums are sealed
 * only after every hash link has been written, since a later link would change an already sealed
 * block; the order is file and folder blocks, then the root, then the bitmap. patchFileHeader
 * edits a finished image and reseals the block it changes.
 */
#include "tests/support/amiga_archive_builder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace kestro::test {

namespace {

// ----------------------------------------------------------------------------
// LhA

void putLittle(std::string& bytes, uint32_t value, int size) {
    // Little-endian, lowest byte first: 0x1234 with size 2 gives 34 12.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
}

// CRC-16/ARC, the checksum LhA keeps of every member's data.
uint16_t crc16(const std::string& data) {
    uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        // Reflected form with polynomial 0xA001 and an initial value of zero.
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// ----------------------------------------------------------------------------
// OFS

constexpr int kBlockSize = 512;
// 1760 blocks of 512 bytes, which makes an image of 901120 bytes.
constexpr uint32_t kBlocks = 1760;
constexpr uint32_t kRootBlock = 880;
constexpr uint32_t kBitmapBlock = 881;
constexpr int kHashSize = 72;
// 512 bytes less the 24-byte header each data block carries; contents are copied to offset 24.
constexpr int kDataPerBlock = 488;
constexpr uint32_t kHeaderType = 2;
constexpr uint32_t kListType = 16;
constexpr uint32_t kDataType = 8;
constexpr uint32_t kRootKind = 1;
constexpr uint32_t kFolderKind = 2;
constexpr uint32_t kFileKind = 0xFFFFFFFD;  // -3
// Offsets inside a header block.
constexpr int kHashTable = 24;
constexpr int kByteSize = 0x144;
constexpr int kDays = 0x1A4;
constexpr int kNameLength = 0x1B0;
constexpr int kHashChain = 0x1F0;
constexpr int kParent = 0x1F4;
constexpr int kExtension = 0x1F8;
constexpr int kKind = 0x1FC;

struct Disk {
    // The whole image starts zeroed, so any field not written stays zero.
    std::string bytes = std::string(kBlocks * kBlockSize, '\0');
    std::vector<uint32_t> allocated;          // in the order given out
    uint32_t nextFree = kBitmapBlock + 1;     // from the root outward, then the start of the disk
    std::map<std::string, uint32_t> folders;  // path inside -> its header block ("" the root)
};

uint32_t allocate(Disk& disk) {
    // Hands out blocks 882 to 1759, then wraps to 2 (blocks 0 and 1 hold the boot block). It
    // throws on reaching the root, which leaves 1756 blocks for folders and files.
    if (disk.nextFree == kBlocks) disk.nextFree = 2;
    if (disk.nextFree == kRootBlock) throw std::length_error("the files do not fit on a floppy");
    disk.allocated.push_back(disk.nextFree);
    return disk.nextFree++;
}

char* blockAt(Disk& disk, uint32_t block) { return disk.bytes.data() + static_cast<std::size_t>(block) * kBlockSize; }

void put32(char* block, int offset, uint32_t value) {
    // Big-endian, highest byte first.
    for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<char>(value >> (24 - 8 * i) & 0xff);
}

uint32_t get32(const char* block, int offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(block[offset + i]);
    return value;
}

// The block checksum: the longword at offset makes the sum of all zero.
void sealBlock(char* block, int offset) {
    put32(block, offset, 0);
    uint32_t sum = 0;
    for (int i = 0; i < kBlockSize; i += 4) sum += get32(block, i);
    // Negates in 64 bits and truncates. A sum of 5 stores 0xFFFFFFFB, so the longwords of the
    // block then add to zero modulo 2^32.
    put32(block, offset, static_cast<uint32_t>(-static_cast<int64_t>(sum)));
}

// The boot block's checksum adds with the carry wrapped round.
void sealBootBlock(char* block) {
    put32(block, 4, 0);
    uint32_t sum = 0;
    // The boot area covers blocks 0 and 1, which is 1024 bytes.
    for (int i = 0; i < 2 * kBlockSize; i += 4) {
        uint32_t value = get32(block, i);
        // End-around carry: when the addition would overflow, one is added first. For example,
        // 0xFFFFFFFF plus 2 gives 2, not 1.
        if (sum > 0xFFFFFFFFu - value) ++sum;
        sum += value;
    }
    put32(block, 4, ~sum);
}

uint32_t hashOf(const std::string& name) {
    // Starts from the length, upper-cases only ASCII a to z, keeps 11 bits at each step and
    // reduces modulo 72. For "A": 1*13+65 = 78, and 78 % 72 = 6.
    uint32_t hash = static_cast<uint32_t>(name.size());
    for (unsigned char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        hash = (hash * 13 + c) & 0x7ff;
    }
    return hash % kHashSize;
}

void putName(char* block, const std::string& name) {
    // Names are cut to 30 bytes, with the length stored in the byte before them. Every header gets
    // the same fixed day count.
    std::string cut = name.substr(0, 30);
    block[kNameLength] = static_cast<char>(cut.size());
    for (std::size_t i = 0; i < cut.size(); ++i) block[kNameLength + 1 + i] = cut[i];
    put32(block, kDays, 6000);
}

// Links a new header block into its folder's hash table (in front of the
// chain of names with the same hash).
void linkIntoFolder(Disk& disk, uint32_t folder, uint32_t entry, const std::string& name) {
    char* parent = blockAt(disk, folder);
    // Hashes the cut name, the same bytes putName stores, so a lookup by the stored name lands in
    // this slot.
    int slot = kHashTable + 4 * static_cast<int>(hashOf(name.substr(0, 30)));
    // The new entry takes over the slot's old head as its chain link before the slot is
    // overwritten; reversing these steps would lose the existing chain.
    put32(blockAt(disk, entry), kHashChain, get32(parent, slot));
    put32(blockAt(disk, entry), kParent, folder);
    put32(parent, slot, entry);
}

uint32_t folderBlock(Disk& disk, const std::string& path) {
    auto known = disk.folders.find(path);
    if (known != disk.folders.end()) return known->second;
    std::size_t slash = path.rfind('/');
    // For "a/b/c" the parent is "a/b" and the name is "c"; a top-level name has the root "" as its
    // parent. Parents are resolved first, so they are given earlier blocks.
    uint32_t parent = folderBlock(disk, slash == std::string::npos ? std::string() : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    uint32_t block = allocate(disk);
    char* header = blockAt(disk, block);
    put32(header, 0, kHeaderType);
    put32(header, 4, block);
    putName(header, name);
    put32(header, kKind, kFolderKind);
    linkIntoFolder(disk, parent, block, name);
    // Cached so that later files in the same folder reuse this block.
    disk.folders[path] = block;
    return block;
}

// A file header, its data blocks and, past 72 data blocks, list blocks.
void addFile(Disk& disk, const ArchiveMember& member) {
    std::size_t slash = member.path.rfind('/');
    uint32_t folder = folderBlock(disk, slash == std::string::npos ? std::string() : member.path.substr(0, slash));
    std::string name = slash == std::string::npos ? member.path : member.path.substr(slash + 1);
    uint32_t header = allocate(disk);
    // Rounds up: 488 bytes take one block, 489 take two, and empty contents take none.
    std::size_t count = (member.content.size() + kDataPerBlock - 1) / kDataPerBlock;
    std::vector<uint32_t> tables = {header};  // each lists up to 72 data blocks
    std::vector<uint32_t> data;
    for (std::size_t i = 0; i < count; ++i) {
        // Every 72nd data block after the first opens a new list block, which is allocated just
        // before that data block. With 73 blocks, the header lists blocks 0 to 71 and one list
        // block lists block 72.
        if (i > 0 && i % kHashSize == 0) tables.push_back(allocate(disk));
        data.push_back(allocate(disk));
    }
    char* block = blockAt(disk, header);
    put32(block, 0, kHeaderType);
    put32(block, 4, header);
    put32(block, 16, count ? data[0] : 0);
    put32(block, kByteSize, static_cast<uint32_t>(member.content.size()));
    putName(block, name);
    linkIntoFolder(disk, folder, header, name);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        char* table = blockAt(disk, tables[t]);
        if (t > 0) {
            put32(table, 0, kListType);
            put32(table, 4, tables[t]);
            put32(table, kParent, header);
        }
        // The header block is tables[0], so it gets the file kind here; its own type was set
        // above.
        put32(table, kKind, kFileKind);
        std::size_t first = t * kHashSize;
        // Up to 72 entries per table: for 73 blocks, 72 in the header and 1 in the list block.
        std::size_t listed = std::min<std::size_t>(kHashSize, count - std::min(count, first));
        put32(table, 8, static_cast<uint32_t>(listed));
        for (std::size_t i = 0; i < listed; ++i) {
            // Filled from the end of the table backwards, so the first data block sits in the last
            // slot.
            put32(table, kHashTable + 4 * (kHashSize - 1 - static_cast<int>(i)), data[first + i]);
        }
        // Each table links to the next through the extension field; the last link stays zero.
        if (t + 1 < tables.size()) put32(table, kExtension, tables[t + 1]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t start = i * kDataPerBlock;
        // The last block holds the remainder: 500 bytes split into 488 and 12.
        std::size_t size = std::min<std::size_t>(kDataPerBlock, member.content.size() - start);
        char* out = blockAt(disk, data[i]);
        put32(out, 0, kDataType);
        put32(out, 4, header);
        // Sequence numbers count from 1; the next-block link is zero on the last block.
        put32(out, 8, static_cast<uint32_t>(i + 1));
        put32(out, 12, static_cast<uint32_t>(size));
        put32(out, 16, i + 1 < count ? data[i + 1] : 0);
        member.content.copy(out + 24, size, start);
    }
}

void writeBitmap(Disk& disk) {
    char* bitmap = blockAt(disk, kBitmapBlock);
    std::vector<bool> used(kBlocks, false);
    used[kRootBlock] = used[kBitmapBlock] = true;
    for (uint32_t block : disk.allocated) used[block] = true;
    // A set bit means free. Bit 0 stands for block 2, so block 34 is bit 0 of the longword at
    // offset 8.
    for (uint32_t block = 2; block < kBlocks; ++block) {
        if (used[block]) continue;
        uint32_t bit = block - 2;
        int offset = 4 + 4 * static_cast<int>(bit / 32);
        put32(bitmap, offset, get32(bitmap, offset) | 1u << (bit % 32));
    }
    // The bitmap keeps its checksum at offset 0, not at offset 20.
    sealBlock(bitmap, 0);
}

// Every header block, sealed once all links are in.
void sealHeaders(Disk& disk) {
    for (uint32_t block : disk.allocated) {
        char* header = blockAt(disk, block);
        uint32_t type = get32(header, 0);
        // Only the block types written above are sealed, with the checksum at offset 20; folders
        // are header type too.
        if (type == kHeaderType || type == kListType || type == kDataType) sealBlock(header, 20);
    }
}

}  // namespace

std::string lhaArchive(const std::vector<ArchiveMember>& members) {
    std::string archive;
    for (const ArchiveMember& member : members) {
        bool link = !member.linkTarget.empty();
        std::string name = link ? member.path + "|" + member.linkTarget : member.path;
        std::string header = link ? "-lhd-" : "-lh0-";
        // Both sizes are the same because the data is stored unpacked.
        putLittle(header, static_cast<uint32_t>(member.content.size()), 4);  // packed
        putLittle(header, static_cast<uint32_t>(member.content.size()), 4);  // original
        putLittle(header, 0x1CA16000, 4);                                     // 1994-05-01 12:00, MS-DOS form
        header += '\x20';                                                     // attribute: archive
        header += '\0';                                                       // level 0
        // The name length fits in a single byte.
        header += static_cast<char>(name.size());
        header += name;
        putLittle(header, crc16(member.content), 2);
        if (link) {
            header += "U";  // Unix area: time, mode (a link), owner, group
            header += '\0';
            putLittle(header, 768000000, 4);
            putLittle(header, 0120777, 2);
            putLittle(header, 1000, 2);
            putLittle(header, 1000, 2);
        }
        // The header sum is taken modulo 256 over the header bytes after the two leading bytes,
        // and the first byte gives the length of those same bytes.
        unsigned sum = 0;
        for (unsigned char byte : header) sum += byte;
        archive += static_cast<char>(header.size());
        archive += static_cast<char>(sum & 0xff);
        archive += header + member.content;
    }
    // A final zero byte ends the archive.
    return archive + '\0';
}

std::string ofsDiskImage(const std::string& volume, const std::vector<ArchiveMember>& members) {
    Disk disk;
    char* boot = blockAt(disk, 0);
    boot[0] = 'D', boot[1] = 'O', boot[2] = 'S', boot[3] = '\0';
    // Written before sealing, so the boot checksum covers the root block number.
    put32(boot, 8, kRootBlock);
    sealBootBlock(boot);

    char* root = blockAt(disk, kRootBlock);
    put32(root, 0, kHeaderType);
    put32(root, 12, kHashSize);
    put32(root, 0x138, 0xFFFFFFFF);  // the bitmap is valid
    put32(root, 0x13C, kBitmapBlock);
    putName(root, volume);
    put32(root, 0x1D8, 6000);  // last changed
    put32(root, 0x1E4, 6000);  // made
    put32(root, kKind, kRootKind);
    // Registers the root as folder "", which ends folderBlock's recursion.
    disk.folders[""] = kRootBlock;

    for (const ArchiveMember& member : members) addFile(disk, member);
    sealHeaders(disk);
    // The root is not in the allocated list, so it is sealed on its own, after every link into its
    // hash table exists.
    sealBlock(blockAt(disk, kRootBlock), 20);
    writeBitmap(disk);
    return disk.bytes;
}

void patchFileHeader(std::string& image, const std::string& name, int offset, uint32_t value) {
    // Scans whole blocks from block 2 and changes only the first file header whose stored name
    // matches in both length and bytes. The image is left unchanged when no header matches.
    for (std::size_t at = 2 * kBlockSize; at + kBlockSize <= image.size(); at += kBlockSize) {
        char* block = image.data() + at;
        bool header = get32(block, 0) == kHeaderType && get32(block, kKind) == kFileKind;
        if (!header || static_cast<unsigned char>(block[kNameLength]) != name.size() ||
            image.compare(at + kNameLength + 1, name.size(), name) != 0) {
            continue;
        }
        put32(block, offset, value);
        sealBlock(block, 20);
        return;
    }
}

}  // namespace kestro::test
