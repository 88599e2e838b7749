// The kestro command's arguments: what to convert, where to, and how. Options
// are accepted in the usual spellings: "--plugin PATH", "--plugin=PATH",
// "-o FILE", "-oFILE"; "-" stands for standard input or output.
#ifndef KESTRO_HOST_COMMAND_LINE_H
#define KESTRO_HOST_COMMAND_LINE_H

#include <string>
#include <vector>

#include "host/amiga_path.h"

namespace kestro {

struct CommandLine {
    std::string plugin;                // --plugin PATH ("" the installed module)
    std::vector<std::string> assigns;  // --assign NAME=DIR, in order
    std::string outputFile;            // -o FILE ("-" standard output)
    std::string outputFolder;          // -d DIR
    bool keepFolders = false;          // --keep-folders: -d keeps the inputs' folders
    bool showVersion = false;          // --version
    bool quiet = false;                // -q: warnings only into the log
    bool warningsFatal = false;        // -W error, --fail-if-warnings
    bool keepGoing = false;            // --keep-going: missing media are warnings
    std::string logPath;               // --log FILE: every message as a JSON line
    std::vector<std::string> scripts;  // the inputs, in order ("-" standard input)
    std::string previewFolder;         // --preview DIR: convert into DIR and preview there
};

// Exit statuses of the command.
constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotScala = 3;
constexpr int kExitWarnings = 4;

// The full help text.
extern const char kCommandUsage[];

// True when the converted text goes to standard output.
bool writesToStandardOutput(const CommandLine& line);

// Reads the arguments into line. Returns -1 when the command is to run;
// otherwise the exit status (after --help, or after a one-line usage error
// on standard error).
int parseCommandLine(int argc, char** argv, CommandLine& line);

// Prints "kestro: MESSAGE (see kestro --help)" and returns kExitUsage.
int usageError(const std::string& message);

// The assigns the user gave (KESTRO_ASSIGNS, then --assign, later ones
// overriding) on top of the defaults for the program's folder. An assign to
// a disk image or archive stands for the folder it is unpacked into; one
// that cannot be read is printed and returns kExitFailed. An assign of the
// user's to a folder that does not exist is a usage error: prints it and
// returns kExitUsage; otherwise -1.
int collectAssigns(const CommandLine& line, const std::string& programFolder, AssignList& assigns);

}  // namespace kestro

#endif
