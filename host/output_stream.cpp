#include "host/output_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/output_files.h"

namespace kestro {

bool openOutputStream(const std::string& path, OutputStream& stream) {
    stream = OutputStream{};
    std::string target = followLinks(path);
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return false;
        // Written in place, as cp writes a new file; read back for rewrites.
        int descriptor = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) return false;
        stream.descriptor = descriptor;
        stream.target = target;
        stream.written = target;
        return true;
    }
    if (!S_ISREG(info.st_mode) || refusesReplacing(target, info)) return false;
    std::string pattern = target + ".kestro-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    stream.descriptor = descriptor;
    stream.target = target;
    stream.written = name.data();
    stream.replaces = true;
    stream.mode = info.st_mode & 07777;
    return true;
}

static void noteProblem(OutputStream& stream) {
    if (stream.problem.empty()) stream.problem = std::strerror(errno ? errno : EIO);
}

void appendToStream(OutputStream& stream, const char* from, std::size_t length) {
    if (!stream.problem.empty()) return;
    std::string problem = writeAll(stream.descriptor, from, length);
    if (!problem.empty()) {
        stream.problem = problem;
        return;
    }
    stream.length += length;
}

static bool readAt(OutputStream& stream, char* into, std::size_t length, std::size_t offset) {
    while (length > 0) {
        ssize_t got = ::pread(stream.descriptor, into, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        offset += static_cast<std::size_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

static bool writeAt(OutputStream& stream, const char* from, std::size_t length, std::size_t offset) {
    while (length > 0) {
        ssize_t put = ::pwrite(stream.descriptor, from, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        offset += static_cast<std::size_t>(put);
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

// Moves the bytes from offset to the end by shift (either way), a chunk at a
// time, starting at the end that is not overwritten.
static bool moveTail(OutputStream& stream, std::size_t offset, std::size_t to) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::size_t total = stream.length - offset;
    std::vector<char> chunk(std::min(total, kChunk));
    for (std::size_t done = 0; done < total;) {
        std::size_t count = std::min(chunk.size(), total - done);
        // Growing, the last chunk goes first; shrinking, the first.
        std::size_t at = to > offset ? total - done - count : done;
        if (!readAt(stream, chunk.data(), count, offset + at) || !writeAt(stream, chunk.data(), count, to + at)) {
            return false;
        }
        done += count;
    }
    return true;
}

void rewriteInStream(OutputStream& stream, std::size_t offset, std::size_t count, const char* text,
                     std::size_t length) {
    if (!stream.problem.empty()) return;
    if (offset > stream.length || count > stream.length - offset) {
        stream.problem = std::strerror(EINVAL);
        return;
    }
    errno = 0;
    std::size_t newLength = stream.length - count + length;
    bool done = (length == count || moveTail(stream, offset + count, offset + length)) &&
                (newLength >= stream.length || ::ftruncate(stream.descriptor, static_cast<off_t>(newLength)) == 0) &&
                writeAt(stream, text, length, offset) &&
                ::lseek(stream.descriptor, static_cast<off_t>(newLength), SEEK_SET) >= 0;
    if (!done) {
        noteProblem(stream);
        return;
    }
    stream.length = newLength;
}

std::string finishOutputStream(OutputStream& stream, const char* rest, std::size_t length) {
    appendToStream(stream, rest, length);
    errno = 0;
    // As for a text written whole: only a file that replaces another must be
    // on disk before the rename.
    if (stream.problem.empty() && stream.replaces && ::fsync(stream.descriptor) != 0) noteProblem(stream);
    if (::close(stream.descriptor) != 0) noteProblem(stream);
    stream.descriptor = -1;
    if (stream.problem.empty() && stream.replaces &&
        (::chmod(stream.written.c_str(), stream.mode) != 0 ||
         ::rename(stream.written.c_str(), stream.target.c_str()) != 0)) {
        noteProblem(stream);
    }
    if (!stream.problem.empty()) ::unlink(stream.written.c_str());
    return stream.problem;
}

TextSink textSinkFor(OutputStream& stream) {
    return {[](void* context, const char* from, std::size_t length) {
                appendToStream(*static_cast<OutputStream*>(context), from, length);
            },
            [](void* context, std::size_t offset, std::size_t count, const char* text, std::size_t length) {
                rewriteInStream(*static_cast<OutputStream*>(context), offset, count, text, length);
            },
            &stream};
}

void dropOutputStream(OutputStream& stream) {
    if (stream.descriptor >= 0) ::close(stream.descriptor);
    stream.descriptor = -1;
    ::unlink(stream.written.c_str());
}

}  // namespace kestro
