// An output file written while the module converts: the module hands the
// text over in pieces, and the file takes its place once the text is whole,
// exactly as a text written whole afterwards would (host/output_files.h).
#ifndef KESTRO_HOST_OUTPUT_STREAM_H
#define KESTRO_HOST_OUTPUT_STREAM_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/host_tables.h"

namespace kestro {

struct OutputStream {
    int descriptor = -1;
    std::string target;    // the file the output becomes
    std::string written;   // the file being written: target, or a new file beside it
    bool replaces = false; // written is renamed over target when complete
    mode_t mode = 0;       // target's permissions, for the renamed file
    std::size_t length = 0;
    std::string problem;   // the first failure ("" none); later pieces are dropped
    // Rewrites of what was written, made when the file is finished: the
    // module gives them last first, each at its place in the file as written.
    struct Edit {
        std::size_t offset;
        std::size_t count;
        std::string text;
    };
    std::vector<Edit> edits;
};

// Opens the output named path for writing while converting: a new file in
// an existing folder, or a new file beside a regular file that may be
// replaced (links followed). False when the output is to be written whole
// afterwards instead (devices, pipes, refused files, missing folders): that
// write then says what is wrong.
bool openOutputStream(const std::string& path, OutputStream& stream);

// Appends a piece.
void appendToStream(OutputStream& stream, const char* from, std::size_t length);

// Replaces count bytes at offset with length bytes, moving what follows
// (when the file is finished: edits of one length are written in place, the
// others copy the file once, whatever their number).
void rewriteInStream(OutputStream& stream, std::size_t offset, std::size_t count, const char* text,
                     std::size_t length);

// Appends the rest and puts the file in its place; "" or the reason, the
// file written removed again (the target untouched).
std::string finishOutputStream(OutputStream& stream, const char* rest, std::size_t length);

// The host's sink for the module's pieces, into stream.
TextSink textSinkFor(OutputStream& stream);

// The conversion failed: closes and removes the file written.
void dropOutputStream(OutputStream& stream);

}  // namespace kestro

#endif
