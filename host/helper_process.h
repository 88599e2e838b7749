// Running the packaged tools that read disk images (unadf, xdms) without a
// shell and within limits: a damaged image can send them into an endless
// loop or an endless output, which must end the tool, never the command.
#ifndef KESTRO_HOST_HELPER_PROCESS_H
#define KESTRO_HOST_HELPER_PROCESS_H

#include <cstddef>
#include <string>
#include <vector>

namespace kestro {

struct HelperLimits {
    int seconds = 10;                       // wall-clock time, then the tool is killed
    std::size_t fileBytes = 64u << 20;      // the most it may write into any one file
    std::size_t memoryBytes = 512u << 20;   // its address space
};

struct HelperRun {
    bool started = false;   // false: the tool could not be run (not installed)
    bool finished = false;  // it exited by itself (not killed, not out of time)
    int status = -1;        // its exit status when it finished
    std::string output;     // what it wrote on standard output, unless sent to a file
    std::string messages;   // what it wrote on standard error (the first 64 KiB)
};

// Runs arguments[0] (looked up in PATH) with the arguments, in folder, its
// standard input empty; its standard output goes into the file outputFile
// when one is named (created, or replaced), else into output (at most
// limits.fileBytes). Ctrl+C while it runs ends it before the private
// folders are removed.
HelperRun runHelper(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& outputFile = "", const HelperLimits& limits = {});

}  // namespace kestro

#endif
