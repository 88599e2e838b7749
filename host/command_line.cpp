/*
 * Turns the kestro command's arguments into a CommandLine and the user's assigns into an
 * AssignList. parseCommandLine walks argv and sends each argument that starts with '-' (other than
 * a lone "-" or "--") to readOption. readOption looks the option up in kOptions by long or short
 * name, takes its value inline or from the next argument, and hands it to apply, which sets the
 * matching field; every other argument becomes a script. Each step returns -1 to go on or an exit
 * status, and the first status ends the parse. collectAssigns then builds on the assigns the parse
 * gathered.
 */
#include "host/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/volume_mounts.h"

namespace kestro {

// The exit statuses listed here are the kExit constants of command_line.h, from 0 to 4.
const char kCommandUsage[] =
    "Usage: kestro [OPTION]... SCRIPT...\n"
    "  or:  kestro [OPTION]... -d DIR IMAGE...\n"
    "Converts Scala presentation scripts into Lumivesta scripts.\n"
    "\n"
    "Input:\n"
    "  SCRIPT                 a Scala script; - reads standard input (its folder is the\n"
    "                         current folder). A pattern the shell did not expand, such as\n"
    "                         Work:Shows/*.scala or Work:Shows/#?.script, is expanded here,\n"
    "                         after the assigns, without regard to case, in sorted order.\n"
    "  IMAGE                  a disk image or archive (.adf, .dms, .lha, .lzh): every Scala\n"
    "                         script inside is converted, with the image mounted under its\n"
    "                         own volume name (a disk's name, an archive's file name without\n"
    "                         its extension), into DIR/<its path inside>.lvs for -d DIR;\n"
    "                         without -d the scripts inside are listed.\n"
    "  IMAGE:PATH             the one script PATH inside the image or archive\n"
    "\n"
    "Output:\n"
    "  -o, --output=FILE      write the converted script into FILE (one script; - is\n"
    "                         standard output). Without -o or -d it goes to standard output.\n"
    "  -d, --folder=DIR       write every converted script into DIR as <name>.lvs\n"
    "      --keep-folders     with -d, keep each script's folder under DIR, so scripts of\n"
    "                         the same name in different folders do not clash\n"
    "      --preview=DIR      convert one script into DIR and preview it there with\n"
    "                         kestro-preview: DIR/index.html shows its pages\n"
    "\n"
    "Messages:\n"
    "  -q, --quiet            do not show warnings (they still go into the log)\n"
    "  -W error, --fail-if-warnings\n"
    "                         exit with status 4 when there was any warning (the\n"
    "                         outputs are still written)\n"
    "      --log=FILE         write every message into FILE as a JSON line:\n"
    "                         {\"file\":..,\"line\":..,\"level\":..,\"code\":..,\"message\":..}\n"
    "      --keep-going       a picture, brush, animation or sound that cannot be found or\n"
    "                         read is a warning, not the end of the conversion: the script\n"
    "                         still names it, and the missing files are listed at the end\n"
    "\n"
    "Volumes and module:\n"
    "  -a, --assign=NAME=DIR  let the Amiga volume name NAME: stand for the folder DIR\n"
    "                         (also KESTRO_ASSIGNS=\"NAME=DIR;NAME=DIR\"); DIR must exist.\n"
    "                         DIR may be a disk image or archive (.adf, .dms, .lha, .lzh):\n"
    "                         it is unpacked into a private folder under TMPDIR, removed\n"
    "                         at the end\n"
    "      --plugin=PATH      the kestro.lvp module to use (default: the installed one)\n"
    "\n"
    "Information:\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the versions of the command and the module and exit\n"
    "\n"
    "Exit status:\n"
    "  0  every script converted\n"
    "  1  a conversion failed, an output could not be written, or a disk image or archive\n"
    "     cannot be read or holds a damaged file (the message says why)\n"
    "  2  usage error: unknown option, missing value, an output that is one of the inputs,\n"
    "     two inputs that would write the same output, an assign to a missing folder,\n"
    "     scripts inside an image or archive without -d DIR\n"
    "  3  a file is not a Scala script (it does not start with V and a digit)\n"
    "  4  with -W error: everything converted, but there were warnings\n"
    "\n"
    "Outputs are written whole or not at all: a failed conversion leaves an existing\n"
    "output as it was. The module reads its options from kestro.ini in its own folder\n"
    "(LIBS:Lumivesta/kestro.ini); kestro-prefs edits it.\n";

// ----------------------------------------------------------------------------
// The options, as data

enum class OptionId {
    Help, Version, Plugin, Assign, Output, Folder, KeepFolders, Quiet, Warnings, FailIfWarnings, Log, KeepGoing,
    Preview
};

// Every row has a long name; a shortName of 0 leaves only the long spelling, and takesValue
// decides whether readOption looks for a value inline or in the next argument.
struct OptionSpec {
    OptionId id;
    const char* longName;   // without the leading "--"
    char shortName;         // 0: none
    bool takesValue;
};

// Each long and short name appears once, so the first match findLong or findShort returns is the
// only one. A new option needs an OptionId, a row here and a case in apply.
const OptionSpec kOptions[] = {
    {OptionId::Help, "help", 'h', false},
    {OptionId::Version, "version", 'V', false},
    {OptionId::Plugin, "plugin", 0, true},
    {OptionId::Assign, "assign", 'a', true},
    {OptionId::Output, "output", 'o', true},
    {OptionId::Folder, "folder", 'd', true},
    {OptionId::KeepFolders, "keep-folders", 0, false},
    {OptionId::Quiet, "quiet", 'q', false},
    {OptionId::Warnings, "warnings", 'W', true},
    {OptionId::FailIfWarnings, "fail-if-warnings", 0, false},
    {OptionId::Log, "log", 0, true},
    {OptionId::KeepGoing, "keep-going", 0, false},
    {OptionId::Preview, "preview", 0, true},
};

// An exact, case-sensitive compare with the text between "--" and any '=', so an abbreviation such
// as "--out" is unknown.
static const OptionSpec* findLong(const std::string& name) {
    for (const OptionSpec& option : kOptions) {
        if (name == option.longName) return &option;
    }
    return nullptr;
}

// Rows whose shortName is 0 are skipped, so an option with no short spelling can never match a
// character.
static const OptionSpec* findShort(char name) {
    for (const OptionSpec& option : kOptions) {
        if (option.shortName && option.shortName == name) return &option;
    }
    return nullptr;
}

// The returned kExitUsage (2) is passed up unchanged by apply, readOption and parseCommandLine as
// the command's exit status.
int usageError(const std::string& message) {
    fprintf(stderr, "kestro: %s (see kestro --help)\n", message.c_str());
    return kExitUsage;
}

// "--output" or "-o" as the user wrote it, for messages.
static std::string spelled(const OptionSpec& option, bool asLong) {
    return asLong ? std::string("--") + option.longName : std::string("-") + option.shortName;
}

// Applies one option; returns -1 to go on, else an exit status.
static int apply(const OptionSpec& option, const std::string& name, const std::string& value, CommandLine& line) {
    // Help prints the text and returns kExitConverted (0), which ends the parse at once, so later
    // arguments, even unknown options, are never read. Version only sets a flag, so parsing goes
    // on.
    switch (option.id) {
        case OptionId::Help: fputs(kCommandUsage, stdout); return kExitConverted;
        case OptionId::Version: line.showVersion = true; return -1;
        case OptionId::Plugin: line.plugin = value; return -1;
        case OptionId::Assign:
            // A value without '=' or with an empty NAME ("=DIR") is refused. find runs first, so
            // value is not empty by the time value[0] is read. An empty DIR such as "WORK=" passes
            // here.
            if (value.find('=') == std::string::npos || value[0] == '=') {
                return usageError(name + " needs NAME=DIR, not '" + value + "'");
            }
            line.assigns.push_back(value);
            return -1;
        case OptionId::Output: line.outputFile = value; return -1;
        case OptionId::Folder: line.outputFolder = value; return -1;
        case OptionId::KeepFolders: line.keepFolders = true; return -1;
        case OptionId::Quiet: line.quiet = true; return -1;
        case OptionId::Warnings:
            // "-Werror", "-W error" and "--warnings=error" all end here and set the same flag as
            // --fail-if-warnings.
            if (value != "error") return usageError(name + " takes only 'error', not '" + value + "'");
            line.warningsFatal = true;
            return -1;
        case OptionId::FailIfWarnings: line.warningsFatal = true; return -1;
        case OptionId::Log: line.logPath = value; return -1;
        case OptionId::KeepGoing: line.keepGoing = true; return -1;
        case OptionId::Preview: line.previewFolder = value; return -1;
    }
    return -1;
}

// Reads the option at argv[i] (which starts with '-'), and its value.
static int readOption(int argc, char** argv, int& i, CommandLine& line) {
    std::string argument = argv[i];
    const OptionSpec* option = nullptr;
    std::string value;
    bool inlineValue = false;
    // A prefix test. A bare "--" never gets here, because parseCommandLine handles it first.
    bool asLong = argument.rfind("--", 0) == 0;
    if (asLong) {
        std::size_t equals = argument.find('=');
        // For "--output=x.lvs" equals is 8, so substr(2, 6) gives "output"; without '=' the whole
        // rest is the name.
        option = findLong(argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
        // Only the part before '=' is shown, so the value is not echoed in the message.
        if (!option) return usageError("unknown option " + argument.substr(0, equals));
        if (equals != std::string::npos) {
            if (!option->takesValue) return usageError(spelled(*option, true) + " takes no value");
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
    } else {
        // Only argument[1] names the option; there is no bundling. "-qV" finds q, which takes no
        // value, and is refused as "unknown option -qV".
        option = findShort(argument[1]);
        if (!option) return usageError("unknown option -" + std::string(1, argument[1]));
        if (argument.size() > 2) {
            if (!option->takesValue) return usageError("unknown option " + argument);
            value = argument.substr(2);
            inlineValue = true;
        }
    }
    std::string name = spelled(*option, asLong);
    // The next argument is taken as it stands, even when it starts with '-': "-o -q" writes into a
    // file named "-q". Advancing i makes the loop in parseCommandLine skip it.
    if (option->takesValue && !inlineValue) {
        if (i + 1 >= argc) return usageError(name + " needs a value");
        value = argv[++i];
    }
    return apply(*option, name, value, line);
}

// --preview copies its folder into outputFolder during the parse, so this is false for a preview.
bool writesToStandardOutput(const CommandLine& line) {
    return line.outputFolder.empty() && (line.outputFile.empty() || line.outputFile == "-");
}

int parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // "--" ends the options: every later argument, even "-x", is a script. The inner loop
        // leaves i at argc, which also ends the outer loop.
        if (std::strcmp(argument, "--") == 0) {
            for (++i; i < argc; ++i) line.scripts.emplace_back(argv[i]);
        } else if (argument[0] == '-' && argument[1] != '\0') {
            int status = readOption(argc, argv, i, line);
            if (status >= 0) return status;
        } else {
            line.scripts.emplace_back(argument);
        }
    }
    // --version skips every check below, so "kestro -V" with no script is accepted.
    if (line.showVersion) return -1;
    if (line.scripts.empty()) return usageError("no script named");
    if (!line.outputFile.empty() && !line.outputFolder.empty()) return usageError("-o and -d exclude each other");
    // This counts the names as given, not the scripts a pattern or an image among them may stand
    // for.
    if (!line.outputFile.empty() && line.scripts.size() > 1) return usageError("-o takes one script; use -d DIR");
    if (line.keepFolders && line.outputFolder.empty()) return usageError("--keep-folders needs -d DIR");
    if (!line.previewFolder.empty()) {
        if (!line.outputFile.empty() || !line.outputFolder.empty()) return usageError("--preview excludes -o and -d");
        if (line.scripts.size() > 1) return usageError("--preview takes one script");
        // Preview then runs through the -d path. The copy is made after the -o and -d checks, so
        // those checks see only what the user typed.
        line.outputFolder = line.previewFolder;
    }
    return -1;
}

// The user's own assigns are gathered in order, KESTRO_ASSIGNS first and then each --assign,
// before the defaults are touched.
int collectAssigns(const CommandLine& line, const std::string& programFolder, AssignList& assigns) {
    AssignList own;
    if (const char* entries = std::getenv("KESTRO_ASSIGNS")) addAssigns(own, entries);
    for (const std::string& assign : line.assigns) addAssigns(own, assign);
    // Images and archives among the user's assigns are mounted before the folder check. A status
    // from mounting is returned first, and assigns is left as it was.
    int status = mountAssignedVolumes(own);
    if (status >= 0) return status;
    // Only the user's assigns are checked for a missing folder; the defaults built below are not.
    if (const Assign* missing = missingAssignFolder(own)) {
        return usageError(missing->name + ": is assigned to " + missing->folder + ", which is not a folder");
    }
    // The defaults are built only once the user's assigns have passed, and each of the user's
    // assigns is then set over them by name.
    assigns = defaultAssigns(programFolder);
    for (const Assign& assign : own) setAssign(assigns, assign.name, assign.folder);
    return -1;
}

}  // namespace kestro
