// kestro-prefs: the preferences editor of the Kestro plug-in.
#include "host/amiga_path.h"
#include "prefs/prefs_arguments.h"
#include "prefs/prefs_options.h"
#include "prefs/prefs_window.h"
#include "prefs/transition_list.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <new>

// Read by the system's version command.
[[maybe_unused]] __attribute__((used)) static const char kVersionString[] =
    "$VER: Kestro 1.4 (04.11.2017) [AROS]";

namespace {

// Start-up failures: a requester titled "Kestro" with the single button "OK".
int fail(const char* text) {
    kestro::prefs::showRequester(nullptr, text);
    // Every start-up failure ends with this status after the requester has been closed.
    return kestro::prefs::kExitCannotStart;
}

std::vector<std::string> argumentsOf(const QStringList& all) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestro::prefs;
    // --help and --version before any window system is needed.
    std::string message;
    // `argc > 0` skips the program name when there is one, so an argc of 0 gives an empty list.
    PrefsAction action = readPrefsArguments(std::vector<std::string>(argv + (argc > 0), argv + argc), false, message);
    if (action == PrefsAction::ShowHelp || action == PrefsAction::ShowVersion) {
        std::fputs((action == PrefsAction::ShowHelp ? prefsHelpText() : prefsVersionText()).c_str(), stdout);
        // A failed flush, such as when output cannot be written, turns into the cannot-start
        // status.
        return std::fflush(stdout) == 0 ? kExitDone : kExitCannotStart;
    }

    // Built only after --help and --version have been handled, so those two work without any
    // window system.
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kestro");
    QApplication::setApplicationVersion("1.4");
    // Qt has taken its own options; whatever is left is not ours either.
    if (readPrefsArguments(argumentsOf(QApplication::arguments()), true, message) == PrefsAction::UsageError) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return kExitUsage;
    }

    QString style = storedWidgetStyle();
    // Set before any widget exists, so every widget gets the stored style.
    if (!style.isEmpty()) QApplication::setStyle(style);

    std::vector<std::string> sorted;
    try {
        sorted = sortedTransitionEffects();
    } catch (const std::bad_alloc&) {
        return fail("Out of memory!");
    }

    // Assigns are built from the environment relative to the executable's folder, so the "Kestro:"
    // path of the guide resolves to a real file path.
    kestro::AssignList assigns = kestro::assignsFromEnvironment(kestro::executableFolder());
    std::string iniPath = prefsFilePath();
    std::string guidePath = kestro::resolveAmigaPath(assigns, "Kestro:Docs/Kestro.guide");

    PrefsOptions options;
    PrefsLoad load = loadPrefsOptions(options, sorted, iniPath);

    try {
        // The window is built inside the try, so running out of memory while it is built ends with
        // a requester. It lives until exec returns.
        PrefsWindow window(options, load, sorted, QFile::decodeName(iniPath.c_str()),
                           QFile::decodeName(guidePath.c_str()));
        window.placeOnScreen();
        window.show();
        return application.exec();
    } catch (const std::bad_alloc&) {
        return fail("Error creating application!");
    }
}
