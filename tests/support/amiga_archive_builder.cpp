#include "tests/support/amiga_archive_builder.h"

#include <cstdint>
#include <map>

namespace kestro::test {

namespace {

// ----------------------------------------------------------------------------
// LhA

void putLittle(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
}

// CRC-16/ARC, the checksum LhA keeps of every member's data.
uint16_t crc16(const std::string& data) {
    uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// ----------------------------------------------------------------------------
// OFS

constexpr int kBlockSize = 512;
constexpr uint32_t kBlocks = 1760;
constexpr uint32_t kRootBlock = 880;
constexpr uint32_t kBitmapBlock = 881;
constexpr int kHashSize = 72;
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
    std::string bytes = std::string(kBlocks * kBlockSize, '\0');
    uint32_t nextFree = kBitmapBlock + 1;
    std::map<std::string, uint32_t> folders;  // path inside -> its header block ("" the root)
};

char* blockAt(Disk& disk, uint32_t block) { return disk.bytes.data() + static_cast<std::size_t>(block) * kBlockSize; }

void put32(char* block, int offset, uint32_t value) {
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
    put32(block, offset, static_cast<uint32_t>(-static_cast<int64_t>(sum)));
}

// The boot block's checksum adds with the carry wrapped round.
void sealBootBlock(char* block) {
    put32(block, 4, 0);
    uint32_t sum = 0;
    for (int i = 0; i < 2 * kBlockSize; i += 4) {
        uint32_t value = get32(block, i);
        if (sum > 0xFFFFFFFFu - value) ++sum;
        sum += value;
    }
    put32(block, 4, ~sum);
}

uint32_t hashOf(const std::string& name) {
    uint32_t hash = static_cast<uint32_t>(name.size());
    for (unsigned char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        hash = (hash * 13 + c) & 0x7ff;
    }
    return hash % kHashSize;
}

void putName(char* block, const std::string& name) {
    std::string cut = name.substr(0, 30);
    block[kNameLength] = static_cast<char>(cut.size());
    for (std::size_t i = 0; i < cut.size(); ++i) block[kNameLength + 1 + i] = cut[i];
    put32(block, kDays, 6000);
}

// Links a new header block into its folder's hash table (in front of the
// chain of names with the same hash).
void linkIntoFolder(Disk& disk, uint32_t folder, uint32_t entry, const std::string& name) {
    char* parent = blockAt(disk, folder);
    int slot = kHashTable + 4 * static_cast<int>(hashOf(name.substr(0, 30)));
    put32(blockAt(disk, entry), kHashChain, get32(parent, slot));
    put32(blockAt(disk, entry), kParent, folder);
    put32(parent, slot, entry);
}

uint32_t folderBlock(Disk& disk, const std::string& path) {
    auto known = disk.folders.find(path);
    if (known != disk.folders.end()) return known->second;
    std::size_t slash = path.rfind('/');
    uint32_t parent = folderBlock(disk, slash == std::string::npos ? std::string() : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    uint32_t block = disk.nextFree++;
    char* header = blockAt(disk, block);
    put32(header, 0, kHeaderType);
    put32(header, 4, block);
    putName(header, name);
    put32(header, kKind, kFolderKind);
    linkIntoFolder(disk, parent, block, name);
    disk.folders[path] = block;
    return block;
}

// A file header, its data blocks and, past 72 data blocks, list blocks.
void addFile(Disk& disk, const ArchiveMember& member) {
    std::size_t slash = member.path.rfind('/');
    uint32_t folder = folderBlock(disk, slash == std::string::npos ? std::string() : member.path.substr(0, slash));
    std::string name = slash == std::string::npos ? member.path : member.path.substr(slash + 1);
    uint32_t header = disk.nextFree++;
    std::size_t dataBlocks = (member.content.size() + kDataPerBlock - 1) / kDataPerBlock;
    uint32_t firstData = disk.nextFree;
    char* block = blockAt(disk, header);
    put32(block, 0, kHeaderType);
    put32(block, 4, header);
    put32(block, 16, dataBlocks ? firstData : 0);
    put32(block, kByteSize, static_cast<uint32_t>(member.content.size()));
    putName(block, name);
    put32(block, kKind, kFileKind);
    linkIntoFolder(disk, folder, header, name);

    uint32_t table = header;  // the block whose table lists the next data blocks
    int listed = 0;
    for (std::size_t i = 0; i < dataBlocks; ++i) {
        if (listed == kHashSize) {
            uint32_t list = disk.nextFree++;
            put32(blockAt(disk, table), 8, kHashSize);
            put32(blockAt(disk, table), kExtension, list);
            char* extension = blockAt(disk, list);
            put32(extension, 0, kListType);
            put32(extension, 4, list);
            put32(extension, kParent, header);
            put32(extension, kKind, kFileKind);
            table = list;
            listed = 0;
        }
        uint32_t data = disk.nextFree++;
        put32(blockAt(disk, table), kHashTable + 4 * (kHashSize - 1 - listed), data);
        ++listed;
        std::size_t start = i * kDataPerBlock;
        std::size_t size = std::min<std::size_t>(kDataPerBlock, member.content.size() - start);
        char* out = blockAt(disk, data);
        put32(out, 0, kDataType);
        put32(out, 4, header);
        put32(out, 8, static_cast<uint32_t>(i + 1));
        put32(out, 12, static_cast<uint32_t>(size));
        // OFS data blocks follow each other in the order they were made,
        // list blocks in between.
        bool last = i + 1 == dataBlocks;
        bool listNext = !last && listed == kHashSize;
        put32(out, 16, last ? 0 : data + (listNext ? 2 : 1));
        member.content.copy(out + 24, size, start);
    }
    put32(blockAt(disk, table), 8, static_cast<uint32_t>(listed));
}

void writeBitmap(Disk& disk) {
    char* bitmap = blockAt(disk, kBitmapBlock);
    for (uint32_t block = 2; block < kBlocks; ++block) {
        bool used = block == kRootBlock || block == kBitmapBlock || (block > kBitmapBlock && block < disk.nextFree);
        if (used) continue;
        uint32_t bit = block - 2;
        int offset = 4 + 4 * static_cast<int>(bit / 32);
        put32(bitmap, offset, get32(bitmap, offset) | 1u << (bit % 32));
    }
    sealBlock(bitmap, 0);
}

// Every header block, sealed once all links are in.
void sealHeaders(Disk& disk) {
    for (uint32_t block = kBitmapBlock + 1; block < disk.nextFree; ++block) {
        char* header = blockAt(disk, block);
        uint32_t type = get32(header, 0);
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
        putLittle(header, static_cast<uint32_t>(member.content.size()), 4);  // packed
        putLittle(header, static_cast<uint32_t>(member.content.size()), 4);  // original
        putLittle(header, 0x1CA16000, 4);                                     // 1994-05-01 12:00, MS-DOS form
        header += '\x20';                                                     // attribute: archive
        header += '\0';                                                       // level 0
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
        unsigned sum = 0;
        for (unsigned char byte : header) sum += byte;
        archive += static_cast<char>(header.size());
        archive += static_cast<char>(sum & 0xff);
        archive += header + member.content;
    }
    return archive + '\0';
}

std::string ofsDiskImage(const std::string& volume, const std::vector<ArchiveMember>& members) {
    Disk disk;
    char* boot = blockAt(disk, 0);
    boot[0] = 'D', boot[1] = 'O', boot[2] = 'S', boot[3] = '\0';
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
    disk.folders[""] = kRootBlock;

    for (const ArchiveMember& member : members) addFile(disk, member);
    sealHeaders(disk);
    sealBlock(blockAt(disk, kRootBlock), 20);
    writeBitmap(disk);
    return disk.bytes;
}

void patchFileHeader(std::string& image, const std::string& name, int offset, uint32_t value) {
    for (std::size_t at = (kBitmapBlock + 1) * kBlockSize; at + kBlockSize <= image.size(); at += kBlockSize) {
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
