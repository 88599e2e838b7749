// kestro: converts Scala presentation scripts into Lumivesta scripts by
// loading the kestro.lvp module exactly as Lumivesta does.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/amiga_path.h"
#include "host/command_line.h"
#include "host/command_messages.h"
#include "host/host_tables.h"
#include "host/output_files.h"
#include "host/plugin_loader.h"
#include "host/preview_launch.h"

namespace {

using namespace kestro;

struct Tally {
    int converted = 0;
    int failed = 0;
    int notScala = 0;
};

// The length of a returned text: told by the module, or measured.
std::size_t lengthOf(const char* text) {
    std::size_t length = 0;
    return reportedResultLength(text, &length) ? length : std::strlen(text);
}

bool writeToStandardOutput(const char* text, std::size_t length) {
    return fwrite(text, 1, length, stdout) == length && fflush(stdout) == 0;
}

void convertOne(LoadedPlugin& plugin, const CommandLine& line, const std::string& script, Tally& tally) {
    beginScriptMessages(script);
    char* text = plugin.getScript(script.c_str());
    if (!text) {
        if (scriptMessageCounts().requesters == 0) {
            fprintf(stderr, "kestro: %s: not a Scala script\n", script.c_str());
            ++tally.notScala;
        } else {
            ++tally.failed;
        }
        return;
    }
    std::size_t length = lengthOf(text);
    bool written = true;
    if (line.outputFile.empty() && line.outputFolder.empty()) {
        written = writeToStandardOutput(text, length);
    } else {
        std::string path = outputPathFor(line.outputFile, line.outputFolder, script);
        written = writeWhole(path, text, length);
        if (!written) fprintf(stderr, "kestro: cannot write %s\n", path.c_str());
    }
    plugin.freeScript(text);
    written ? ++tally.converted : ++tally.failed;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    int status = parseCommandLine(argc, argv, line);
    if (status >= 0) return status;

    std::string programFolder = executableFolder();
    AssignList assigns = assignsFromEnvironment(programFolder);
    for (const std::string& assign : line.assigns) addAssigns(assigns, assign);
    setHostAssigns(assigns);

    std::string pluginPath = line.plugin.empty() ? programFolder + "/../lib/Lumivesta/kestro.lvp" : line.plugin;
    std::error_code ignored;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(pluginPath, ignored);
    if (!ignored) pluginPath = canonical.string();

    LoadedPlugin plugin;
    std::string error;
    if (!loadPlugin(pluginPath, plugin, error) || !initPlugin(plugin, commandHostInterface(), pluginPath, error)) {
        fprintf(stderr, "kestro: %s\n", error.c_str());
        unloadPlugin(plugin);
        return kExitFailed;
    }
    if (!line.outputFolder.empty()) std::filesystem::create_directories(line.outputFolder, ignored);

    Tally tally;
    for (const std::string& script : line.scripts) convertOne(plugin, line, script, tally);
    unloadPlugin(plugin);

    if (line.scripts.size() > 1) {
        fprintf(stderr, "kestro: %d converted, %d failed, %d not a Scala script\n", tally.converted, tally.failed,
                tally.notScala);
    }
    if (tally.failed) return kExitFailed;
    if (tally.notScala) return kExitNotScala;
    if (!line.previewFolder.empty()) {
        std::string converted = outputPathFor(line.outputFile, line.outputFolder, line.scripts.front());
        return launchPreview(programFolder, line.assigns, converted, line.previewFolder);
    }
    return kExitConverted;
}
