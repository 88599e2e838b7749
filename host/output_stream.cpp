/*
 * Streams converted text into its output file while the module runs, then puts the file in place
 * at the end. openOutputStream picks the file written: the target itself when it is new, else a
 * mkstemp file beside an existing regular target. appendToStream writes pieces at once, while
 * rewriteInStream only records edits. finishOutputStream makes the edits, appends the rest, syncs,
 * sets permissions and renames. The first failure sticks in problem and makes later calls do
 * nothing; finishing with a problem, or dropOutputStream, removes the file written.
 */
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
        // Any stat failure other than a missing file returns false, so the later whole write
        // reports it.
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
    // The temporary file sits in the target's folder, so the final rename stays within one file
    // system.
    std::string pattern = target + ".kestro-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    stream.descriptor = descriptor;
    stream.target = target;
    stream.written = name.data();
    stream.replaces = true;
    // mkstemp makes the file 0600; the target's bits, setuid and sticky included, are applied by
    // chmod just before the rename.
    stream.mode = info.st_mode & 07777;
    return true;
}

static void noteProblem(OutputStream& stream) {
    // Keeps the first reason only; errno 0, from a short read or write that set none, becomes EIO.
    if (stream.problem.empty()) stream.problem = std::strerror(errno ? errno : EIO);
}

void appendToStream(OutputStream& stream, const char* from, std::size_t length) {
    if (!stream.problem.empty()) return;
    std::string problem = writeAll(stream.descriptor, from, length);
    if (!problem.empty()) {
        stream.problem = problem;
        return;
    }
    // length counts the bytes written so far, the range that edits are checked against.
    stream.length += length;
}

static bool writeAt(int descriptor, const char* from, std::size_t length, std::size_t offset) {
    while (length > 0) {
        ssize_t put = ::pwrite(descriptor, from, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (put <= 0) return false;
        from += put;
        offset += static_cast<std::size_t>(put);
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

void rewriteInStream(OutputStream& stream, std::size_t offset, std::size_t count, const char* text,
                     std::size_t length) {
    if (!stream.problem.empty()) return;
    // Each edit lies before the one given earlier, so every offset holds in
    // the file as it was written.
    bool ordered = stream.edits.empty() || offset + count <= stream.edits.back().offset;
    // The subtraction cannot overflow: with length 50, offset 48 and count 3, 3 > 2 refuses the
    // edit.
    if (offset > stream.length || count > stream.length - offset || !ordered) {
        stream.problem = std::strerror(EINVAL);
        return;
    }
    // The text is copied, so the caller may reuse its buffer at once.
    stream.edits.push_back({offset, count, std::string(text, length)});
}

// Copies count bytes from offset of one file to the end of another: in the
// kernel where the file system can, else through a buffer.
static bool copyRange(int from, std::size_t offset, std::size_t count, int to) {
    // at advances past what the kernel copied, so the buffered loop resumes where it stopped.
    auto at = static_cast<off_t>(offset);
    while (count > 0) {
        ssize_t copied = ::copy_file_range(from, &at, to, nullptr, count, 0);
        if (copied < 0 && errno == EINTR) continue;
        // These errors mean the kernel copy is unavailable for this pair of files, so the buffer
        // takes over.
        if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        // Zero copied means the source ended early.
        if (copied <= 0) return false;
        count -= static_cast<std::size_t>(copied);
    }
    // At most 1 MiB; empty when the kernel copied everything.
    std::vector<char> buffer(std::min<std::size_t>(count, std::size_t{1} << 20));
    while (count > 0) {
        ssize_t got = ::pread(from, buffer.data(), std::min(buffer.size(), count), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !writeAll(to, buffer.data(), static_cast<std::size_t>(got)).empty()) return false;
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// The file written again beside the target with its edits made, in the place
// of the first; false (problem set) on failure.
static bool rewriteWithEdits(OutputStream& stream) {
    std::string pattern = stream.target + ".kestro-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        noteProblem(stream);
        return false;
    }
    bool done = true;
    std::size_t read = 0;
    std::size_t length = 0;
    // Edits are stored last first, so the reverse walk goes up the file. Example: 100 bytes, edits
    // {60,10,3 bytes} then {20,5,8 bytes}. Copy 0..20 and write 8, so read is 25. Copy 25..60 and
    // write 3, so read is 70. Copy 70..100, and the length is 66 + 30 = 96.
    for (auto edit = stream.edits.rbegin(); done && edit != stream.edits.rend(); ++edit) {
        done = copyRange(stream.descriptor, read, edit->offset - read, descriptor) &&
               writeAll(descriptor, edit->text.data(), edit->text.size()).empty();
        length += edit->offset - read + edit->text.size();
        read = edit->offset + edit->count;
    }
    done = done && copyRange(stream.descriptor, read, stream.length - read, descriptor);
    if (!done) {
        noteProblem(stream);
        ::close(descriptor);
        ::unlink(name.data());
        return false;
    }
    ::close(stream.descriptor);
    // The first file was beside the target, or the target itself, new: the
    // edited one takes its place either way.
    if (stream.replaces) ::unlink(stream.written.c_str());
    // The copy stands for a new file, so it gets the permissions a new file has under the umask.
    if (!stream.replaces) stream.mode = defaultMode();
    stream.replaces = true;
    stream.descriptor = descriptor;
    stream.written = name.data();
    stream.length = length + stream.length - read;
    return true;
}

static void makeEdits(OutputStream& stream) {
    if (!stream.problem.empty() || stream.edits.empty()) return;
    // Cleared so that noteProblem can tell a failure that set no errno and report EIO.
    errno = 0;
    bool inPlace = true;
    // Edits are made in place only when every one keeps its length; a single change of length
    // sends all of them through one copy.
    for (const OutputStream::Edit& edit : stream.edits) inPlace = inPlace && edit.count == edit.text.size();
    if (!inPlace) {
        rewriteWithEdits(stream);
        return;
    }
    for (const OutputStream::Edit& edit : stream.edits) {
        // pwrite leaves the file offset at the end, so the rest is still appended after the text.
        if (!writeAt(stream.descriptor, edit.text.data(), edit.text.size(), edit.offset)) {
            noteProblem(stream);
            return;
        }
    }
}

std::string finishOutputStream(OutputStream& stream, const char* rest, std::size_t length) {
    // Edits come first: they were checked against the length before rest, and the rest lands after
    // them.
    makeEdits(stream);
    appendToStream(stream, rest, length);
    errno = 0;
    // As for a text written whole: only a file that replaces another must be
    // on disk before the rename.
    if (stream.problem.empty() && stream.replaces && ::fsync(stream.descriptor) != 0) noteProblem(stream);
    // The descriptor is closed on every path, and a failing close also marks the output failed.
    if (::close(stream.descriptor) != 0) noteProblem(stream);
    stream.descriptor = -1;
    if (stream.problem.empty() && stream.replaces &&
        (::chmod(stream.written.c_str(), stream.mode) != 0 ||
         ::rename(stream.written.c_str(), stream.target.c_str()) != 0)) {
        noteProblem(stream);
    }
    // On failure the written file is removed: the temporary one, or the new target itself when
    // nothing was replaced.
    if (!stream.problem.empty()) ::unlink(stream.written.c_str());
    return stream.problem;
}

TextSink textSinkFor(OutputStream& stream) {
    // Lambdas without captures turn into plain function pointers; context carries the stream,
    // which must outlive the sink.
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
