// The kestro command's arguments: what to convert, where to, and how.
#ifndef KESTRO_HOST_COMMAND_LINE_H
#define KESTRO_HOST_COMMAND_LINE_H

#include <string>
#include <vector>

namespace kestro {

struct CommandLine {
    std::string plugin;                // --plugin PATH ("" the installed module)
    std::vector<std::string> assigns;  // --assign NAME=DIR, in order
    std::string outputFile;            // -o FILE
    std::string outputFolder;          // -d DIR
    std::vector<std::string> scripts;  // the inputs, in order
    std::string previewFolder;         // --preview DIR: convert into DIR and preview there
};

// Exit statuses of the command.
constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotScala = 3;

// The full help text.
extern const char kCommandUsage[];

// Reads the arguments into line. Returns -1 when the command is to run;
// otherwise the exit status (after --help or --version, or after printing a
// usage error on standard error).
int parseCommandLine(int argc, char** argv, CommandLine& line);

}  // namespace kestro

#endif
