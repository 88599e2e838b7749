/*
 * Checks with GoogleTest how readPrefsArguments turns a command line into a PrefsAction plus an
 * error message, and that prefsVersionText gives a fixed two-line text. Each case gives the
 * arguments, whether they are already cleared of toolkit options, and the action and message
 * expected. An empty message means no error was reported.
 */
#include "prefs/prefs_arguments.h"

#include <gtest/gtest.h>

namespace kestro::prefs {
namespace {

TEST(PrefsArguments, Actions) {
    struct Case {
        std::vector<std::string> arguments;
        // When false, options the program does not know are left alone, since the toolkit may
        // still claim them. When true, any unknown option or argument is a usage error.
        bool onlyOurs;
        PrefsAction action;
        std::string message;
    };
    const Case cases[] = {
        {{}, true, PrefsAction::OpenWindow, ""},
        {{"--help"}, false, PrefsAction::ShowHelp, ""},
        {{"-style", "Fusion", "-v"}, false, PrefsAction::ShowVersion, ""},
        {{"--version", "-h"}, true, PrefsAction::ShowVersion, ""},
        // Before Qt has taken its options, they are not ours to judge.
        {{"-style", "Fusion"}, false, PrefsAction::OpenWindow, ""},
        {{"-x"}, true, PrefsAction::UsageError, "kestro-prefs: unknown option -x (see kestro-prefs --help)"},
        {{"show.scala"}, true, PrefsAction::UsageError,
         "kestro-prefs: unexpected argument show.scala (see kestro-prefs --help)"},
    };
    for (const Case& c : cases) {
        std::string message;
        // On failure, the argument count is printed to tell the cases apart.
        EXPECT_EQ(readPrefsArguments(c.arguments, c.onlyOurs, message), c.action) << c.arguments.size();
        EXPECT_EQ(message, c.message);
    }
}

TEST(PrefsArguments, VersionFirstLineNamesTheProgram) {
    EXPECT_EQ(prefsVersionText(),
              "kestro-prefs 1.4\n"
              "Kestro 1.4 (04.11.2017), preferences editor of the Lumivesta plug-in kestro.lvp\n");
}

}  // namespace
}  // namespace kestro::prefs
