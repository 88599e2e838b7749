#include "host/lha_archive.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lhasa.h>
}

namespace kestro {

namespace {

// ----------------------------------------------------------------------------
// The stream liblhasa reads: counted, so that the end of the archive can be
// told from an archive cut short inside a header.

struct CountedStream {
    FILE* file = nullptr;
    std::size_t delivered = 0;
    std::size_t mark = 0;  // where the next header begins
    int byteAtMark = -1;   // the first byte there, -1 none
    bool ended = false;    // the file had no more to give
};

int readCounted(void* handle, void* buffer, size_t length) {
    auto* stream = static_cast<CountedStream*>(handle);
    size_t got = fread(buffer, 1, length, stream->file);
    if (got < length) stream->ended = true;
    if (got > 0 && stream->delivered == stream->mark && stream->byteAtMark < 0) {
        stream->byteAtMark = static_cast<unsigned char*>(buffer)[0];
    }
    stream->delivered += got;
    return got == 0 && ferror(stream->file) ? -1 : static_cast<int>(got);
}

void closeCounted(void*) {}

const LHAInputStreamType kCountedStream = {readCounted, nullptr, closeCounted};

// ----------------------------------------------------------------------------
// Names as stored. liblhasa quietly drops the "../" of a stored name; such a
// member is to be refused, not moved, so the name is read again from the
// header bytes the library keeps: the name field of levels 0 and 1, and the
// file and folder name records of the extended headers.

uint32_t littleEndian(const uint8_t* bytes, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

std::string withSlashes(std::string name) {
    for (char& c : name) {
        if (c == '\\' || c == '\xff') c = '/';
    }
    return name;
}

std::string storedName(const LHAFileHeader* header) {
    const uint8_t* raw = header->raw_data;
    std::size_t size = header->raw_data_len;
    if (!raw || size < 27) return {};
    std::string file;
    std::string folder;
    std::size_t next = 0;  // offset of the size of the first extended header
    int sizeBytes = header->header_level == 3 ? 4 : 2;
    if (header->header_level <= 1) {
        std::size_t length = raw[21];
        if (22 + length > size) return {};
        file.assign(reinterpret_cast<const char*>(raw + 22), length);
        next = header->header_level == 1 ? 22 + length + 3 : 0;
    } else {
        next = header->header_level == 2 ? 24 : 28;
    }
    while (next != 0 && next + sizeBytes <= size) {
        std::size_t length = littleEndian(raw + next, sizeBytes);
        std::size_t start = next + sizeBytes;
        if (length < static_cast<std::size_t>(1 + sizeBytes) || start + length - sizeBytes > size) break;
        std::size_t dataLength = length - 1 - sizeBytes;
        std::string data(reinterpret_cast<const char*>(raw + start + 1), dataLength);
        if (raw[start] == 0x01) file = data;
        if (raw[start] == 0x02) folder = data;
        next = start + length - sizeBytes;
    }
    if (!folder.empty() && folder.back() != '\xff' && folder.back() != '/') folder += '/';
    return withSlashes(folder + file);
}

// ----------------------------------------------------------------------------
// Members

// CRC-16/ARC, the checksum of every member's data.
uint16_t updateCrc(uint16_t crc, const uint8_t* data, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

struct Unpacking {
    LHAReader* reader;
    CountedStream& stream;
    const std::string& folder;
    UnpackResult& result;
};

void leaveOut(Unpacking& run, const std::string& name, bool damaged, const std::string& reason) {
    run.result.leftOut.push_back({damaged, name, reason});
}

// Writes the current member's data into path; "" or why it failed. Sets
// cutShort when the archive ended inside the data.
std::string writeMember(Unpacking& run, const LHAFileHeader* header, const std::string& path, bool& cutShort) {
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return std::string("cannot be written: ") + std::strerror(errno);
    uint8_t buffer[65536];
    std::size_t total = 0;
    uint16_t crc = 0;
    std::string problem;
    while (std::size_t got = lha_reader_read(run.reader, buffer, sizeof buffer)) {
        total += got;
        crc = updateCrc(crc, buffer, got);
        if (problem.empty() && write(out, buffer, got) != static_cast<ssize_t>(got)) {
            problem = std::string("cannot be written: ") + std::strerror(errno);
        }
    }
    if (close(out) != 0 && problem.empty()) problem = std::string("cannot be written: ") + std::strerror(errno);
    if (problem.empty() && total != header->length) {
        cutShort = run.stream.ended;
        problem = "its data cannot be unpacked";
    }
    if (problem.empty() && crc != header->crc) problem = "its data do not match their checksum";
    if (!problem.empty()) unlink(path.c_str());
    return problem;
}

// Reads past the data of a member left out, so that the next header starts
// where the stream is.
void skipMember(Unpacking& run) {
    uint8_t buffer[65536];
    while (lha_reader_read(run.reader, buffer, sizeof buffer) > 0) {
    }
}

// One member; false when the archive turned out cut short.
bool unpackMember(Unpacking& run, const LHAFileHeader* header) {
    std::string library = std::string(header->path ? header->path : "") + (header->filename ? header->filename : "");
    std::string stored = storedName(header);
    std::string shown = stored.empty() ? library : stored;
    if (header->symlink_target) {
        leaveOut(run, library, false, "a link");
        skipMember(run);
        return true;
    }
    if (!isSafeMemberName(library) || (!stored.empty() && !isSafeMemberName(stored))) {
        leaveOut(run, shown, false, "the name leads outside the archive");
        skipMember(run);
        return true;
    }
    bool folder = std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0;
    std::string path = prepareMemberFile(run.folder, folder && library.back() != '/' ? library + "/" : library);
    if (path.empty()) {
        leaveOut(run, shown, true, "a file of that name is in the way");
        skipMember(run);
        return true;
    }
    if (folder) return true;
    bool cutShort = false;
    std::string problem = writeMember(run, header, path, cutShort);
    if (cutShort) {
        run.result.detail = "it ends inside " + shown;
        return false;
    }
    if (!problem.empty()) leaveOut(run, shown, true, problem);
    return true;
}

}  // namespace

UnpackResult unpackLhaArchive(const std::string& archive, const std::string& folder) {
    UnpackResult result;
    CountedStream stream;
    stream.file = fopen(archive.c_str(), "rb");
    if (!stream.file) {
        result.detail = std::strerror(errno);
        return result;
    }
    LHAInputStream* input = lha_input_stream_new(&kCountedStream, &stream);
    LHAReader* reader = input ? lha_reader_new(input) : nullptr;
    if (!reader) {
        if (input) lha_input_stream_free(input);
        fclose(stream.file);
        return result;
    }
    lha_reader_set_dir_policy(reader, LHA_READER_DIR_PLAIN);
    Unpacking run{reader, stream, folder, result};
    bool whole = true;
    for (;;) {
        stream.mark = stream.delivered;
        stream.byteAtMark = -1;
        LHAFileHeader* header = lha_reader_next_file(reader);
        if (!header) break;
        if (!unpackMember(run, header)) {
            whole = false;
            break;
        }
    }
    // The end: no byte after the last member, or the zero that ends an
    // archive. Anything else is a header that could not be read.
    bool clean = stream.delivered == stream.mark || stream.byteAtMark == 0;
    result.readable = whole && clean && stream.delivered > 0 && !ferror(stream.file);
    if (whole && !clean && result.detail.empty()) {
        result.detail = stream.mark == 0 ? "" : stream.ended ? "it ends inside a header" : "a header cannot be read";
    }
    lha_reader_free(reader);
    lha_input_stream_free(input);
    fclose(stream.file);
    return result;
}

}  // namespace kestro
