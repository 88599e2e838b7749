#include "host/command_line.h"

#include <cstdio>

namespace kestro {

const char kCommandUsage[] =
    "usage: kestro [--plugin PATH] [--assign NAME=DIR]... [-o FILE | -d DIR] SCRIPT...\n"
    "Converts Scala presentation scripts into Lumivesta scripts.\n"
    "\n"
    "  --plugin PATH       the kestro.lvp module to use (default: the one installed with kestro)\n"
    "  --assign NAME=DIR   let the Amiga volume name NAME: stand for the folder DIR\n"
    "                      (also from KESTRO_ASSIGNS=\"NAME=DIR;NAME=DIR\")\n"
    "  -o FILE             write the converted script into FILE (one script only)\n"
    "  -d DIR              write every converted script into DIR as <name>.lvs\n"
    "  --preview DIR       convert one script into DIR and preview it there with kestro-preview\n"
    "                      (DIR/index.html shows its pages)\n"
    "  --help, --version\n"
    "\n"
    "Without -o or -d the converted script goes to standard output.\n"
    "The module reads its options from kestro.ini in its own folder.\n";

static int usageError(const std::string& message) {
    fprintf(stderr, "kestro: %s\n%s", message.c_str(), kCommandUsage);
    return kExitUsage;
}

int parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            fputs(kCommandUsage, stdout);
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
        } else if (argument == "--preview") {
            if (!value(line.previewFolder)) return usageError("--preview needs a folder");
        } else if (argument == "--") {
            for (++i; i < argc; ++i) line.scripts.emplace_back(argv[i]);
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError("unknown option " + argument);
        } else {
            line.scripts.push_back(argument);
        }
    }
    if (line.scripts.empty()) return usageError("no script named");
    if (!line.previewFolder.empty()) {
        if (!line.outputFile.empty() || !line.outputFolder.empty()) return usageError("--preview excludes -o and -d");
        if (line.scripts.size() > 1) return usageError("--preview takes one script");
        line.outputFolder = line.previewFolder;
    }
    if (!line.outputFile.empty() && !line.outputFolder.empty()) return usageError("-o and -d exclude each other");
    if (!line.outputFile.empty() && line.scripts.size() > 1) return usageError("-o takes one script; use -d");
    if (line.outputFile.empty() && line.outputFolder.empty() && line.scripts.size() > 1) {
        return usageError("several scripts need -d DIR");
    }
    return -1;
}

}  // namespace kestro
