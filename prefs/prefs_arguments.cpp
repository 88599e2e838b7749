/*
 * Turns the program's arguments into one of four actions, and supplies the fixed help and version
 * texts that the caller prints for two of them. readPrefsArguments looks for help or version
 * first, so either one wins over any stray argument. Only after that, and only when the caller
 * says Qt has already taken its own options, does a leftover argument become a usage error with a
 * one-line message. The functions share no state.
 */
#include "prefs/prefs_arguments.h"

namespace kestro::prefs {

PrefsAction readPrefsArguments(const std::vector<std::string>& arguments, bool onlyOurs,
                               std::string& message) {
    // Help and version are tested on each argument in turn, so whichever comes first wins: for
    // {"--version", "-h"} the result is ShowVersion.
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") return PrefsAction::ShowHelp;
        if (argument == "-v" || argument == "--version") return PrefsAction::ShowVersion;
    }
    // Without onlyOurs, leftover arguments are ignored because they may still be Qt's own options.
    // With it, only the first leftover is reported. Message is untouched on every other return.
    if (onlyOurs && !arguments.empty()) {
        const std::string& first = arguments.front();
        // A dash followed by at least one more character counts as an option. "-x" gives "unknown
        // option -x", while a bare "-" or "file" gives "unexpected argument".
        message = "kestro-prefs: " +
                  std::string(first.size() > 1 && first[0] == '-' ? "unknown option " : "unexpected argument ") +
                  first + " (see kestro-prefs --help)";
        return PrefsAction::UsageError;
    }
    return PrefsAction::OpenWindow;
}

// One string built by joining literals. Its exit statuses and key list describe the constants in
// the header and the shortcuts the window sets up, so it has to be kept in step with both.
std::string prefsHelpText() {
    return "Usage: kestro-prefs [OPTION]...\n"
           "Edit the conversion options of Kestro, the importer of Scala presentation\n"
           "scripts for Lumivesta, in a window.\n"
           "\n"
           "kestro-prefs shows every option of the plug-in kestro.lvp and writes them to\n"
           "LIBS:Lumivesta/kestro.ini, the file the plug-in reads at the start of every\n"
           "conversion. Options the file does not name show the value the plug-in uses\n"
           "without them. Lines of the file that the window has no gadget for, such as\n"
           "the font search paths, are kept when it saves.\n"
           "\n"
           "Options:\n"
           "  -h, --help       show this help and exit\n"
           "  -v, --version    show the version and exit\n"
           "Qt's own options are accepted too, for example -style NAME, -platform NAME\n"
           "and -display DISPLAY.\n"
           "\n"
           "Keys in the window:\n"
           "  Return, Ctrl+S           save the options and quit\n"
           "  Escape, Ctrl+Q, Ctrl+E   quit; with unsaved changes it asks first\n"
           "  F1, Ctrl+H               show the guide\n"
           "  Ctrl+A                   about Kestro\n"
           "  F10                      open the menu bar\n"
           "  Alt+letter               the control whose label has that letter underlined\n"
           "In the \"Save script to\" field its own editing keys (Ctrl+A, Ctrl+X, ...) win.\n"
           "\n"
           "Environment:\n"
           "  KESTRO_ASSIGNS      folders for Amiga volume names, as NAME=DIR;NAME=DIR;\n"
           "                      LIBS: decides where kestro.ini is (default: the lib\n"
           "                      folder beside the program's bin folder)\n"
           "  KESTRO_HELP_VIEWER  the command that shows the guide; it gets the guide's\n"
           "                      path as its last argument (default: xdg-open). When it\n"
           "                      cannot be started or fails, the editor shows the\n"
           "                      guide's text in a window of its own.\n"
           "\n"
           "Files:\n"
           "  LIBS:Lumivesta/kestro.ini   the options (Latin-1 text, one Key=value a line)\n"
           "  Kestro:Docs/Kestro.guide    the guide (Kestro: is the share/kestro folder)\n"
           "\n"
           "Exit status:\n"
           "  0   the window was closed, with or without saving\n"
           "  2   a wrong command line\n"
           "  20  the editor could not start (out of memory)\n"
           "\n"
           "Examples:\n"
           "  kestro-prefs         edit the options of this installation\n"
           "  KESTRO_ASSIGNS=\"LIBS=$HOME/lumivesta/libs\" kestro-prefs\n"
           "                       edit the kestro.ini under another LIBS: folder\n"
           "  KESTRO_HELP_VIEWER=\"xterm -e less\" kestro-prefs -style Fusion\n"
           "                       show the guide with less, and the window in the\n"
           "                       Fusion style\n";
}

std::string prefsVersionText() {
    return "kestro-prefs 1.4\n"
           "Kestro 1.4 (04.11.2017), preferences editor of the Lumivesta plug-in kestro.lvp\n";
}

}  // namespace kestro::prefs
