// kestro: converts Scala presentation scripts into Lumivesta scripts by
// loading the kestro.lvp module exactly as Lumivesta does.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/plugin_loader.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotScala = 3;

const char kUsage[] =
    "usage: kestro [--plugin PATH] [--assign NAME=DIR]... [-o FILE | -d DIR] SCRIPT...\n"
    "Converts Scala presentation scripts into Lumivesta scripts.\n"
    "\n"
    "  --plugin PATH       the kestro.lvp module to use (default: the one installed with kestro)\n"
    "  --assign NAME=DIR   let the Amiga volume name NAME: stand for the folder DIR\n"
    "                      (also from KESTRO_ASSIGNS=\"NAME=DIR;NAME=DIR\")\n"
    "  -o FILE             write the converted script into FILE (one script only)\n"
    "  -d DIR              write every converted script into DIR as <name>.lvs\n"
    "  --help, --version\n"
    "\n"
    "Without -o or -d the converted script goes to standard output.\n"
    "The module reads its options from kestro.ini in its own folder.\n";

struct CommandLine {
    std::string plugin;
    std::vector<std::string> assigns;
    std::string outputFile;
    std::string outputFolder;
    std::vector<std::string> scripts;
};

int usageError(const std::string& message) {
    fprintf(stderr, "kestro: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

// Returns -1 when the command line is fine, else the exit status.
int parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            fputs(kUsage, stdout);
            return kExitConverted;
        }
        if (argument == "--version") {
            puts("kestro 1.4 (04.11.17)");
            return kExitConverted;
        }
        if (argument == "--plugin") {
            if (!value(line.plugin)) return usageError("--plugin needs a path");
        } else if (argument == "--assign") {
            std::string assign;
            if (!value(assign) || assign.find('=') == std::string::npos || assign[0] == '=') {
                return usageError("--assign needs NAME=DIR");
            }
            line.assigns.push_back(assign);
        } else if (argument == "-o") {
            if (!value(line.outputFile)) return usageError("-o needs a file");
        } else if (argument == "-d") {
            if (!value(line.outputFolder)) return usageError("-d needs a folder");
        } else if (argument == "--") {
            for (++i; i < argc; ++i) line.scripts.emplace_back(argv[i]);
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError("unknown option " + argument);
        } else {
            line.scripts.push_back(argument);
        }
    }
    if (line.scripts.empty()) return usageError("no script named");
    if (!line.outputFile.empty() && !line.outputFolder.empty()) return usageError("-o and -d exclude each other");
    if (!line.outputFile.empty() && line.scripts.size() > 1) return usageError("-o takes one script; use -d");
    if (line.outputFile.empty() && line.outputFolder.empty() && line.scripts.size() > 1) {
        return usageError("several scripts need -d DIR");
    }
    return -1;
}

// Writes the whole text or nothing: a new file beside the target, renamed
// over it when complete.
bool writeWhole(const std::string& path, const char* text, std::size_t length) {
    std::string temporary = path + ".kestro-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(name.data());
        return false;
    }
    bool written = fwrite(text, 1, length, file) == length;
    written = fflush(file) == 0 && written;
    written = fclose(file) == 0 && written;
    if (written) {
        // mkstemp makes the file private; a converted script is an ordinary file.
        mode_t mask = umask(0);
        umask(mask);
        chmod(name.data(), 0666 & ~mask);
        written = rename(name.data(), path.c_str()) == 0;
    }
    if (!written) unlink(name.data());
    return written;
}

// Counts requesters, so a null result can tell a failure from a file that
// is no Scala script.
int gRequesters = 0;
HostRequester gCountingRequester;
HostInterface gHost;
int (*gShowRequester)(const char*, const char*, const char*, void*) = nullptr;

int countingRequester(const char* title, const char* body, const char* button, void* reserved) {
    ++gRequesters;
    return gShowRequester(title, body, button, reserved);
}

const HostInterface* countingHost() {
    gHost = *kestro::standardHostInterface();
    gShowRequester = gHost.requester->show;
    gCountingRequester.show = countingRequester;
    gHost.requester = &gCountingRequester;
    return &gHost;
}

std::string outputPathFor(const CommandLine& line, const std::string& script) {
    if (!line.outputFile.empty()) return line.outputFile;
    std::string name = std::filesystem::path(script).filename().string();
    return (std::filesystem::path(line.outputFolder) / (name + ".lvs")).string();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    int status = parseCommandLine(argc, argv, line);
    if (status >= 0) return status;

    std::string programFolder = kestro::executableFolder();
    kestro::AssignList assigns = kestro::assignsFromEnvironment(programFolder);
    for (const std::string& assign : line.assigns) kestro::addAssigns(assigns, assign);
    kestro::setHostAssigns(assigns);

    std::string pluginPath = line.plugin.empty() ? programFolder + "/../lib/Lumivesta/kestro.lvp" : line.plugin;
    std::error_code ignored;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(pluginPath, ignored);
    if (!ignored) pluginPath = canonical.string();

    kestro::LoadedPlugin plugin;
    std::string error;
    if (!kestro::loadPlugin(pluginPath, plugin, error) ||
        !kestro::initPlugin(plugin, countingHost(), pluginPath, error)) {
        fprintf(stderr, "kestro: %s\n", error.c_str());
        kestro::unloadPlugin(plugin);
        return kExitFailed;
    }
    if (!line.outputFolder.empty()) std::filesystem::create_directories(line.outputFolder, ignored);

    int converted = 0, failed = 0, notScala = 0;
    for (const std::string& script : line.scripts) {
        int before = gRequesters;
        char* text = plugin.getScript(script.c_str());
        if (!text) {
            if (gRequesters == before) {
                fprintf(stderr, "kestro: %s: not a Scala script\n", script.c_str());
                ++notScala;
            } else {
                ++failed;
            }
            continue;
        }
        std::size_t length = std::strlen(text);
        bool written = true;
        if (line.outputFile.empty() && line.outputFolder.empty()) {
            written = fwrite(text, 1, length, stdout) == length && fflush(stdout) == 0;
        } else {
            std::string path = outputPathFor(line, script);
            written = writeWhole(path, text, length);
            if (!written) fprintf(stderr, "kestro: cannot write %s\n", path.c_str());
        }
        plugin.freeScript(text);
        written ? ++converted : ++failed;
    }
    kestro::unloadPlugin(plugin);

    if (line.scripts.size() > 1) {
        fprintf(stderr, "kestro: %d converted, %d failed, %d not a Scala script\n", converted, failed, notScala);
    }
    if (failed) return kExitFailed;
    if (notScala) return kExitNotScala;
    return kExitConverted;
}
