// The command line of kestro-prefs: --help and --version (answered before any
// window is opened, so they work without a display) and nothing else besides
// Qt's own options.
#ifndef KESTRO_PREFS_PREFS_ARGUMENTS_H
#define KESTRO_PREFS_PREFS_ARGUMENTS_H

#include <string>
#include <vector>

namespace kestro::prefs {

enum class PrefsAction { OpenWindow, ShowHelp, ShowVersion, UsageError };

// Exit statuses of the program, as the help lists them.
inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCannotStart = 20;

// What `arguments` (without the program name) ask for: the first -h/--help
// or -v/--version wins. With `onlyOurs`, when Qt has already taken its own
// options, any other argument is a usage error and `message` gets its line.
PrefsAction readPrefsArguments(const std::vector<std::string>& arguments, bool onlyOurs,
                               std::string& message);

// The full --help text: usage, what the editor does, options, keys of the
// window, environment, files, exit statuses and examples.
std::string prefsHelpText();

// The --version text: "kestro-prefs 1.4" and a line about the release.
std::string prefsVersionText();

}  // namespace kestro::prefs

#endif
