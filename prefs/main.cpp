// kestro-prefs: the preferences editor of the Kestro plug-in.
#include "host/amiga_path.h"
#include "prefs/prefs_options.h"
#include "prefs/prefs_window.h"
#include "prefs/transition_list.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>

#include <new>

// Read by the system's version command.
[[maybe_unused]] __attribute__((used)) static const char kVersionString[] =
    "$VER: Kestro 1.4 (04.11.2017) [AROS]";

namespace {

// Start-up failures: a requester titled "Kestro" with the single button "OK".
int fail(const char* text) {
    kestro::prefs::showRequester(nullptr, text);
    return 20;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kestro");
    QApplication::setApplicationVersion("1.4");
    QCommandLineParser parser;
    parser.setApplicationDescription("Preferences for Kestro");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    using namespace kestro::prefs;
    QString style = storedWidgetStyle();
    if (!style.isEmpty()) QApplication::setStyle(style);

    std::vector<std::string> sorted;
    try {
        sorted = sortedTransitionEffects();
    } catch (const std::bad_alloc&) {
        return fail("Out of memory!");
    }

    kestro::AssignList assigns = kestro::assignsFromEnvironment(kestro::executableFolder());
    std::string iniPath = prefsFilePath();
    std::string guidePath = kestro::resolveAmigaPath(assigns, "Kestro:Docs/Kestro.guide");

    PrefsOptions options;
    loadPrefsOptions(options, sorted, iniPath);

    try {
        PrefsWindow window(options, sorted, QFile::decodeName(iniPath.c_str()),
                           QFile::decodeName(guidePath.c_str()));
        window.restorePlace();
        window.show();
        return application.exec();
    } catch (const std::bad_alloc&) {
        return fail("Error creating application!");
    }
}
