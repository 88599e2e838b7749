// Builds Amiga disk images and LhA archives as bytes, for tests and the
// benchmark only (the command reads them through liblhasa and unadf): an
// 880 KB OFS floppy and a level-0 LhA archive of stored members.
#ifndef KESTRO_TESTS_SUPPORT_AMIGA_ARCHIVE_BUILDER_H
#define KESTRO_TESTS_SUPPORT_AMIGA_ARCHIVE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::test {

// One file to store: its path inside ('/' between folders, bytes kept as
// given, so a Latin-1 name stays Latin-1) and its contents.
struct ArchiveMember {
    std::string path;
    std::string content;
    std::string linkTarget;  // LhA only: a symbolic link to this name instead of a file
};

// A level-0 LhA archive: each member under a stored (-lh0-) header with the
// CRC-16 of its data, in the order given, ended by a zero byte. A link is a
// -lhd- header "path|target" with the Unix extended area of a link.
std::string lhaArchive(const std::vector<ArchiveMember>& members);

// An OFS floppy image (1760 blocks) named volume, with the folders the
// members' paths need. Names are stored as given, unchecked, so a test can
// make the names no real disk holds. Throws std::length_error when the
// members do not fit.
std::string ofsDiskImage(const std::string& volume, const std::vector<ArchiveMember>& members);

// Sets the longword at offset in the header block of the file stored as name
// (16 its first data block, 0x1F0 the next name of the same hash), with the
// block's checksum mended, as a damaged image has it.
void patchFileHeader(std::string& image, const std::string& name, int offset, uint32_t value);

}  // namespace kestro::test

#endif
