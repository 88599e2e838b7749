/*
 * Runs the kestro-preview command. parseArguments fills an Arguments record from argv.
 * runPreviewCommand then reads the whole script, makes the output folder when pictures are wanted,
 * and hands the text to previewScript. It passes RunOptions built from the environment's assigns
 * plus every --assign. Each finished page comes back through a callback that writes its picture at
 * once and reports progress, so pictures are saved page by page. After the run the findings are
 * printed, and the sheet is written last because it needs every page's record.
 */
#include "preview/preview_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "preview/page_runner.h"
#include "preview/sheet.h"
#include "preview/text_font.h"

namespace kestro::preview {

namespace {

const char kUsage[] =
    "Usage: kestro-preview [--assign NAME=DIR]... [--steps N] [--quiet] (-d DIR | --check) SCRIPT\n"
    "Runs a converted Lumivesta script without a display and shows or checks its pages.\n"
    "\n"
    "  -d DIR             write DIR/index.html with one picture per page (DIR/page-0001.png ...)\n"
    "  --check            run without drawing and list what is wrong; exit status 1 when anything is\n"
    "  --assign NAME=DIR  let the Amiga volume name NAME: stand for the folder DIR\n"
    "                     (also from KESTRO_ASSIGNS=\"NAME=DIR;NAME=DIR\")\n"
    "  --steps N          instructions a page may run before it counts as endless (default 10000000)\n"
    "  --quiet            no progress on standard error\n"
    "  --help, --version\n"
    "\n"
    "Every page is run once, in the order of the script; waits are listed, not waited for, and an event\n"
    "loop gets one click on the page's first button.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  findings under --check, or a file that cannot be read or written\n"
    "  2  usage error\n";

// Progress is printed only for scripts of at least this many pages, and then at every multiple of
// it and at the last page: 250 pages print at 100, 200 and 250.
constexpr int kProgressEvery = 100;

// Filled by parseArguments. An empty folder means no pictures, and the run needs a folder or check
// or both.
struct Arguments {
    std::vector<std::string> assigns;
    std::string folder;
    std::string script;
    bool check = false;
    bool quiet = false;
    // Passed on as RunOptions::stepLimit. parseArguments rejects zero.
    unsigned long long steps = 10000000;
};

// Prints the message with a pointer to --help and gives the usage exit status, so callers can
// return its result directly.
int usageError(const std::string& message) {
    std::fprintf(stderr, "kestro-preview: %s (see kestro-preview --help)\n", message.c_str());
    return kPreviewUsage;
}

// Returns -1 when the command is to run, else the exit status.
int parseArguments(int argc, char** argv, Arguments& arguments) {
    // Options and the script may come in any order. A later -d or --steps overrides an earlier
    // one, while each --assign is added to the list.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the next argument as the option's value and moves i past it. It gives false when
        // the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return kPreviewDone;
        } else if (argument == "--version") {
            std::puts("kestro-preview 1.4");
            return kPreviewDone;
        } else if (argument == "-d") {
            if (!value(arguments.folder)) return usageError("-d needs a folder");
        } else if (argument == "--check") {
            arguments.check = true;
        } else if (argument == "--quiet") {
            arguments.quiet = true;
        } else if (argument == "--assign") {
            // The name part must not be empty, so "=DIR" is rejected. "NAME=" passes this check as
            // it stands.
            if (!value(text) || text.find('=') == std::string::npos || text[0] == '=') {
                return usageError("--assign needs NAME=DIR");
            }
            arguments.assigns.push_back(text);
        } else if (argument == "--steps") {
            char* end = nullptr;
            // strtoull must use up the whole text and give a non-zero number: "12x" fails on *end,
            // and "0" fails on zero. The assignment sits inside the condition, so steps is already
            // overwritten when the usage error returns.
            if (!value(text) || (arguments.steps = std::strtoull(text.c_str(), &end, 10)) == 0 || *end) {
                return usageError("--steps needs a positive number");
            }
        } else if (argument == "--") {
            // After -- exactly one argument must follow, and it is taken as the script even if it
            // starts with a dash.
            if (i + 2 != argc) return usageError("one script after --");
            arguments.script = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError("unknown option " + argument);
        } else if (!arguments.script.empty()) {
            return usageError("one script at a time");
        } else {
            arguments.script = argument;
        }
    }
    // Checked after the loop so that options may come after the script.
    if (arguments.script.empty()) return usageError("no script named");
    if (arguments.folder.empty() && !arguments.check) return usageError("-d DIR or --check is needed");
    return -1;
}

// Reads in binary so the script's bytes arrive unchanged. An empty file gives empty text and true.
bool readWhole(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

int runPreviewCommand(int argc, char** argv) {
    Arguments arguments;
    int status = parseArguments(argc, argv, arguments);
    // -1 means run. 0 or 2 come from --help, --version or a usage error.
    if (status >= 0) return status;

    std::string text;
    if (!readWhole(arguments.script, text)) {
        std::fprintf(stderr, "kestro-preview: cannot read %s\n", arguments.script.c_str());
        return kPreviewFindings;
    }
    bool render = !arguments.folder.empty();
    if (render) {
        std::error_code error;
        // The error code keeps create_directories from throwing. is_directory then decides, so a
        // folder that already exists passes too.
        std::filesystem::create_directories(arguments.folder, error);
        if (!std::filesystem::is_directory(arguments.folder)) {
            std::fprintf(stderr, "kestro-preview: cannot make the folder %s\n", arguments.folder.c_str());
            return kPreviewFindings;
        }
    }
    ensureGuiApplication();

    RunOptions options;
    options.render = render;
    options.stepLimit = arguments.steps;
    // The environment's assigns come first, and each --assign is added after them.
    options.assigns = assignsFromEnvironment(executableFolder());
    for (const std::string& assign : arguments.assigns) addAssigns(options.assigns, assign);

    std::string scriptName = std::filesystem::path(arguments.script).filename().string();
    auto start = std::chrono::steady_clock::now();
    bool picturesWritten = true;
    // Called for each finished page with done out of total. done also serves as the picture number
    // that the sheet refers to.
    PreviewRun run = previewScript(text, options, [&](PageRecord& page, int done, int total) {
        // A picture that cannot be written does not stop the run. It is remembered and reported
        // together with the sheet.
        if (render && !writePagePicture(arguments.folder, page, done)) picturesWritten = false;
        if (!arguments.quiet && total >= kProgressEvery && (done % kProgressEvery == 0 || done == total)) {
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "kestro-preview: %s: page %d of %d (%.1f s)\n", scriptName.c_str(), done, total,
                         seconds);
        }
    });

    // Under --check the findings are the command's output. With only -d they go to standard error
    // as side notes.
    FILE* findingsOut = arguments.check ? stdout : stderr;
    for (const Finding& finding : run.findings.list) {
        std::fprintf(findingsOut, "%s\n", describeFinding(finding, scriptName).c_str());
    }
    if (render) {
        // writeSheet is skipped once a picture has failed. Both failures give the same message and
        // exit status 1.
        if (!picturesWritten || !writeSheet(arguments.folder, run, scriptName)) {
            std::fprintf(stderr, "kestro-preview: cannot write the sheet into %s\n", arguments.folder.c_str());
            return kPreviewFindings;
        }
        if (!arguments.quiet) {
            std::fprintf(stderr, "kestro-preview: %zu pages, %zu findings: %s/index.html\n", run.pages.size(),
                         run.findings.list.size(), arguments.folder.c_str());
        }
    }
    // Findings change the exit status only under --check; a -d run with findings still returns 0.
    if (arguments.check && !run.findings.list.empty()) return kPreviewFindings;
    return kPreviewDone;
}

}  // namespace kestro::preview
