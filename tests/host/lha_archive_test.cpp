// LhA archives through liblhasa: members under their stored names, refused
// names and links, damaged data, archives cut short.
#include "host/lha_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/amiga_archive_builder.h"
#include "tests/support/test_host.h"
#include "tests/support/unpacked_listing.h"

namespace kestro::test {
namespace {

// Four members in three folders plus one name containing a non-ASCII byte. Their sizes of 15,
// 1000, 600 and 2 bytes reappear in the expected listings.
const std::vector<ArchiveMember> kPresentation = {
    {"Shows/Intro.script", "V3\nEVENT A\nEND\n"},
    {"Pics/Logo.IFF", std::string(1000, 'p')},
    {"Sounds/Ding.8SVX", std::string(600, 's')},
    {"Read\xe9.txt", "hi"},
};

// The default argument is evaluated on each call, so every unpack gets a fresh scratch folder. The
// result is describeUnpacking's text: a readable or unreadable line, then the unpacked members in
// name order, then the members that were left out or damaged.
std::string unpack(const std::string& archive, const std::string& scratch = makeScratchFolder()) {
    writeFile(scratch + "/pres.lha", archive);
    std::filesystem::create_directory(scratch + "/out");
    return describeUnpacking(unpackLhaArchive(scratch + "/pres.lha", scratch + "/out"), scratch + "/out");
}

// The offset of the n-th member's header (0 the first).
std::size_t headerOf(const std::vector<ArchiveMember>& members, std::size_t n) {
    // An archive of the first n members ends in one closing zero byte, so its size minus one is
    // where member n's header starts. For n = 1, the archive holding only Intro.script gives the
    // offset of the second header.
    return n == 0 ? 0 : lhaArchive({members.begin(), members.begin() + static_cast<long>(n)}).size() - 1;
}

TEST(LhaArchiveTest, EveryMemberIsUnpackedUnderItsStoredName) {
    std::string scratch = makeScratchFolder();
    // The listing is in byte order of the names, not archive order: Pics before Read before Shows
    // before Sounds.
    EXPECT_EQ(unpack(lhaArchive(kPresentation), scratch),
              "readable\n"
              "Pics/Logo.IFF: 1000 bytes\n"
              "Read\xe9.txt: 2 bytes\n"
              "Shows/Intro.script: 15 bytes\n"
              "Sounds/Ding.8SVX: 600 bytes\n");
    EXPECT_EQ(readFile(scratch + "/out/Shows/Intro.script"), "V3\nEVENT A\nEND\n");
}

TEST(LhaArchiveTest, RefusedNamesAndLinksAreLeftOutAndTheRestUnpacked) {
    std::string archive = lhaArchive({
        {"../evil.iff", "x"},
        {"/abs.iff", "y"},
        {"Pics/../../up.iff", "z"},
        {"Work:Pics/vol.iff", "w"},
        {"..", "d"},
        {"Pics/Link", "", "../../etc/passwd"},
        {"ok.iff", "k"},
    });
    // Only ok.iff is written. The refused members follow it in archive order, and the link is
    // refused for being a link even though it has no data.
    EXPECT_EQ(unpack(archive),
              "readable\n"
              "ok.iff: 1 bytes\n"
              "left out ../evil.iff: the name leads outside the archive\n"
              "left out /abs.iff: the name leads outside the archive\n"
              "left out Pics/../../up.iff: the name leads outside the archive\n"
              "left out Work:Pics/vol.iff: the name leads outside the archive\n"
              "left out ..: the name leads outside the archive\n"
              "left out Pics/Link: a link\n");
}

TEST(LhaArchiveTest, DamagedDataAreLeftOutAndTheRestUnpacked) {
    std::string archive = lhaArchive(kPresentation);
    // Changes the 501st byte of the run of 1000 'p' bytes that find locates in the archive. Only
    // Logo.IFF is then reported damaged, after the members that unpacked.
    archive[archive.find(std::string(1000, 'p')) + 500] = 'q';
    EXPECT_EQ(unpack(archive),
              "readable\n"
              "Read\xe9.txt: 2 bytes\n"
              "Shows/Intro.script: 15 bytes\n"
              "Sounds/Ding.8SVX: 600 bytes\n"
              "damaged Pics/Logo.IFF: its data do not match their checksum\n");
}

TEST(LhaArchiveTest, ArchivesCutShortOrWithBadHeadersAreUnreadable) {
    std::string whole = lhaArchive(kPresentation);
    std::size_t second = headerOf(kPresentation, 1);
    std::size_t third = headerOf(kPresentation, 2);
    std::string badHeader = whole;
    badHeader[second + 9] ^= 0x40;  // the packed size, against the header's checksum
    struct Case {
        std::string archive;
        std::string expected;
    } cases[] = {
        {"", "unreadable ()\n"},
        {whole.substr(0, 10), "unreadable ()\n"},
        {whole.substr(0, second - 5), "unreadable (it ends inside Shows/Intro.script)\n"},
        {whole.substr(0, second + 10), "unreadable (it ends inside a header)\nShows/Intro.script: 15 bytes\n"},
        {whole.substr(0, third - 100), "unreadable (it ends inside Pics/Logo.IFF)\nShows/Intro.script: 15 bytes\n"},
        {badHeader, "unreadable (a header cannot be read)\nShows/Intro.script: 15 bytes\n"},
        {std::string("\x1f\x8b\x08\x00 not an archive at all", 26), "unreadable ()\n"},
    };
    // The archive's byte count is printed with a failure to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(unpack(c.archive), c.expected) << c.archive.size() << " bytes";
    // Without the closing zero an archive is still whole.
    EXPECT_EQ(unpack(whole.substr(0, whole.size() - 1)).substr(0, 9), "readable\n");
}

TEST(LhaArchiveTest, AMemberThatRunsPastTheEndMakesTheArchiveUnreadable) {
    std::string archive = lhaArchive(kPresentation);
    std::size_t last = headerOf(kPresentation, 3);
    // The bytes at offsets 7 and 11 are changed to 0x40, and the header checksum is then
    // recomputed so the header itself still reads as valid.
    archive[last + 7] = '\x40';  // 64 bytes packed, 2 there
    archive[last + 11] = '\x40';
    unsigned sum = 0;
    // The header's length is the byte at last. Its checksum is the low 8 bits of the sum of the
    // header bytes that start two bytes in, and it is stored at last + 1.
    for (std::size_t i = last + 2; i < last + 2 + static_cast<unsigned char>(archive[last]); ++i) {
        sum += static_cast<unsigned char>(archive[i]);
    }
    archive[last + 1] = static_cast<char>(sum & 0xff);
    // The fourth member in archive order is Read\xe9.txt. It now claims more data than remain, so
    // the earlier three unpack and the archive is unreadable.
    EXPECT_EQ(unpack(archive),
              "unreadable (it ends inside Read\xe9.txt)\n"
              "Pics/Logo.IFF: 1000 bytes\n"
              "Shows/Intro.script: 15 bytes\n"
              "Sounds/Ding.8SVX: 600 bytes\n");
}

}  // namespace
}  // namespace kestro::test
