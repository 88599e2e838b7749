// kestro: converts Scala presentation scripts into Lumivesta scripts by
// loading the kestro.lvp module exactly as Lumivesta does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "host/command_inputs.h"
#include "host/command_line.h"
#include "host/command_messages.h"
#include "host/host_tables.h"
#include "host/missing_media.h"
#include "host/output_files.h"
#include "host/output_stream.h"
#include "host/plugin_loader.h"
#include "host/preview_launch.h"
#include "host/volume_mounts.h"

namespace {

using namespace kestro;
namespace fs = std::filesystem;

// Each call to convertOne adds one to exactly one of these counts. main prints them as the closing
// summary and derives the exit status from them.
struct Tally {
    int converted = 0;
    int failed = 0;
    int notScala = 0;
};

// The length of a returned text: told by the module, or measured.
std::size_t lengthOf(const char* text) {
    std::size_t length = 0;
    // A length is used only when the module reported it for this very text pointer; otherwise the
    // text is measured up to its first zero byte.
    return reportedResultLength(text, &length) ? length : std::strlen(text);
}

// The folder an input keeps under -d DIR with --keep-folders: its folder as
// written when that is relative and stays below, else its whole folder.
std::string keptFolderOf(const std::string& written) {
    std::string name = written;
    // A leading Amiga volume becomes a folder level when its colon comes before any slash. For
    // example, "Work:Shows/a.scala" becomes "Work/Shows/a.scala", which keeps "Work/Shows".
    // "DH0:a" has no slash (npos is past the colon) and keeps "DH0".
    std::size_t colon = name.find(':');
    if (colon != std::string::npos && name.find('/') > colon) name[colon] = '/';
    fs::path folder = fs::path(name).parent_path().lexically_normal();
    // An absolute folder, or one starting with "..", would land outside -d DIR. Such a folder is
    // replaced by the absolute parent with its root dropped: "../x/a.scala" run from /home/u/p
    // keeps "home/u/x".
    if (folder.is_absolute() || folder.string().rfind("..", 0) == 0) {
        folder = fs::absolute(fs::path(written).parent_path()).lexically_normal().relative_path();
    }
    // A folder that normalises to "." keeps nothing, so the output goes straight into -d DIR.
    return folder == "." ? std::string() : folder.string();
}

// The folder an input keeps under -d DIR: a script found inside an image or
// archive keeps its folder inside; with --keep-folders, one inside an image
// keeps the image's folder and name above that.
std::string keptFolderFor(const CommandInput& input, bool keepFolders) {
    if (input.container.empty()) return keepFolders ? keptFolderOf(input.shown) : std::string();
    // With --keep-folders, "disks/show.adf" keeps "disks/show.adf" as a folder. The script's
    // folder inside the image is then added below that.
    fs::path folder = keepFolders ? fs::path(keptFolderOf(input.container)) / fs::path(input.container).filename()
                                  : fs::path();
    if (keepFolders || input.foundInside) folder /= fs::path(input.inside).parent_path();
    return folder.lexically_normal().string() == "." ? std::string() : folder.lexically_normal().string();
}

// Every output planned before anything is converted: two inputs that would
// write the same file, or an output that is one of the inputs, are refused.
int planOutputs(const CommandLine& line, const std::vector<CommandInput>& inputs, std::vector<std::string>& outputs) {
    // All input identities are taken first, so each output can be checked against every input,
    // including those planned later.
    std::vector<FileIdentity> identities;
    for (const CommandInput& input : inputs) identities.push_back(identityOf(input.path));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::string kept = keptFolderFor(inputs[i], line.keepFolders);
        // An empty entry means standard output. Such an entry is kept so that outputs[i] stays
        // aligned with inputs[i], and it skips both checks.
        outputs.push_back(writesToStandardOutput(line) ? std::string()
                                                       : outputPathFor(line.outputFile, line.outputFolder, kept,
                                                                       inputs[i].outputName));
        if (outputs[i].empty()) continue;
        for (std::size_t j = 0; j < i; ++j) {
            // The comparison is only lexical: "out/./a" matches "out/a", but two names reaching
            // one file through a link are caught only by the identity check below.
            if (fs::path(outputs[j]).lexically_normal() == fs::path(outputs[i]).lexically_normal()) {
                return usageError(inputs[j].shown + " and " + inputs[i].shown + " would both be written to " +
                                  outputs[i] + (line.keepFolders ? "" : "; use --keep-folders"));
            }
        }
        // Comparing by file identity rather than by name catches an output that is an input
        // spelled another way.
        FileIdentity output = identityOf(outputs[i]);
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            if (sameFile(output, identities[j])) {
                return usageError("the output " + outputs[i] + " is the input " + inputs[j].shown);
            }
        }
    }
    // -1 means carry on; any value of 0 or more is an exit status for main to return.
    return -1;
}

bool writeResult(const std::string& path, const char* text, std::size_t length) {
    if (path.empty()) {
        std::string problem = writeAll(STDOUT_FILENO, text, length);
        if (!problem.empty()) reportScriptMessage(KESTRO_REPORT_ERROR, "cannot-write", 0, "standard output: " + problem);
        return problem.empty();
    }
    std::error_code ignored;
    fs::path folder = fs::path(path).parent_path();
    // Kept folders below -d DIR may not exist yet. A failure here is left for writeOutput to
    // report.
    if (!folder.empty()) fs::create_directories(folder, ignored);
    std::string problem = writeOutput(path, text, length);
    if (!problem.empty()) reportScriptMessage(KESTRO_REPORT_ERROR, "cannot-write", 0, "cannot write " + path + ": " + problem);
    return problem.empty();
}

bool finishStream(const std::string& path, OutputStream& stream, const char* rest, std::size_t length) {
    // Pieces the module handed over while converting are already in the stream; only the remainder
    // returned by GetScript is passed here.
    std::string problem = finishOutputStream(stream, rest, length);
    if (!problem.empty()) {
        reportScriptMessage(KESTRO_REPORT_ERROR, "cannot-write", 0, "cannot write " + path + ": " + problem);
    }
    return problem.empty();
}

// A script inside an image or archive converts with that volume mounted
// under its own name.
char* convertText(LoadedPlugin& plugin, const CommandInput& input, const AssignList& assigns) {
    if (input.volume.name.empty()) return plugin.getScript(input.path.c_str());
    // The image's volume is added to a copy of the assigns and only for this one call. The
    // caller's list is restored afterwards, so the next input does not see the volume.
    AssignList mounted = assigns;
    setAssign(mounted, input.volume.name, input.volume.folder);
    setHostAssigns(mounted);
    char* text = plugin.getScript(input.path.c_str());
    setHostAssigns(assigns);
    return text;
}

void convertOne(LoadedPlugin& plugin, const CommandInput& input, const std::string& output, const AssignList& assigns,
                Tally& tally) {
    beginScriptMessages(input.shown);
    if (!input.error.empty()) {
        reportScriptMessage(KESTRO_REPORT_ERROR, "cannot-read-input", 0, input.error);
        ++tally.failed;
        return;
    }
    // This must run before GetScript, so that relative names search this input's folder first and
    // lookups from the previous script are forgotten.
    beginHostScript(input.path, input.folder);
    // A file that can be written while converting takes the text in pieces.
    OutputStream stream;
    // Only a file output that opens is streamed. Standard output, or a stream that fails to open,
    // falls back to writing the whole text at once.
    bool streams = !output.empty() && openOutputStream(output, stream);
    TextSink sink = textSinkFor(stream);
    if (streams) setHostTextSink(&sink);
    char* text = convertText(plugin, input, assigns);
    // The sink points at this call's local stream, so it is cleared before anything else can reach
    // it.
    setHostTextSink(nullptr);
    if (!text && streams) dropOutputStream(stream);
    if (!text) {
        // With no text and no requester-level message reported, the input counts as not a Scala
        // script rather than as a failure.
        if (scriptMessageCounts().requesters == 0) {
            reportScriptMessage(KESTRO_REPORT_ERROR, "not-a-scala-script", 0, "not a Scala script");
            ++tally.notScala;
        } else {
            ++tally.failed;
        }
        endScriptMessages();
        return;
    }
    std::size_t length = lengthOf(text);
    bool written = streams ? finishStream(output, stream, text, length) : writeResult(output, text, length);
    // The text belongs to the module and goes back through its own free routine once it is
    // written.
    plugin.freeScript(text);
    written ? ++tally.converted : ++tally.failed;
    endScriptMessages();
}

// The previewer reads folders: images and archives go to it as the folders
// they are unpacked into, and a script found inside one brings its volume.
std::vector<std::string> previewAssigns(const CommandLine& line, const CommandInput& input) {
    if (!volumesMounted()) return line.assigns;
    std::vector<std::string> entries;
    // Order matters: KESTRO_ASSIGNS comes first, then the command-line assigns, then images
    // replaced by their unpack folders, and last the input's own volume.
    if (const char* environment = std::getenv("KESTRO_ASSIGNS")) entries.emplace_back(environment);
    entries.insert(entries.end(), line.assigns.begin(), line.assigns.end());
    std::vector<std::string> unpacked = withImagesUnpacked(entries);
    if (!input.volume.name.empty()) unpacked.push_back(input.volume.name + "=" + input.volume.folder);
    return unpacked;
}

void printVersions(const LoadedPlugin& plugin) {
    printf("kestro 1.4\n%s.lvp %u.%u (%s)\n", plugin.info.moduleName, plugin.info.version, plugin.info.revision,
           plugin.info.buildDate);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    int status = parseCommandLine(argc, argv, line);
    if (status >= 0) return status;

    std::string programFolder = executableFolder();
    AssignList assigns;
    status = collectAssigns(line, programFolder, assigns);
    if (status >= 0) return status;
    setHostAssigns(assigns);
    // This command never changes its folder while it runs.
    std::error_code noFolder;
    // If the current folder cannot be read, the error is ignored and the fixed folder is an empty
    // string.
    hostNameResolver().fixedCurrentFolder = fs::current_path(noFolder).string();

    // By default the module is looked up as lib/Lumivesta/kestro.lvp beside the folder holding the
    // program's own folder.
    std::string pluginPath = line.plugin.empty() ? programFolder + "/../lib/Lumivesta/kestro.lvp" : line.plugin;
    std::error_code ignored;
    fs::path canonical = fs::weakly_canonical(pluginPath, ignored);
    // The canonical form replaces the path only when weakly_canonical reported no error.
    if (!ignored) pluginPath = canonical.string();

    LoadedPlugin plugin;
    std::string error;
    // With --version, the command's own version is still printed before the load error.
    if (!loadPlugin(pluginPath, plugin, error) || !initPlugin(plugin, commandHostInterface(), pluginPath, error)) {
        if (line.showVersion) puts("kestro 1.4");
        fprintf(stderr, "kestro: %s\n", error.c_str());
        unloadPlugin(plugin);
        return kExitFailed;
    }
    if (line.showVersion) {
        printVersions(plugin);
        unloadPlugin(plugin);
        return kExitConverted;
    }

    std::vector<CommandInput> inputs = prepareInputs(line.scripts, assigns);
    status = checkContainerInputs(inputs, !line.outputFolder.empty());
    if (status >= 0) {
        unloadPlugin(plugin);
        return status;
    }
    // Several results cannot share standard output, so each needs its own file under -d DIR.
    if (inputs.size() > 1 && writesToStandardOutput(line)) {
        unloadPlugin(plugin);
        return usageError("several scripts need -d DIR");
    }
    std::vector<std::string> outputs;
    // Every output is planned before messages start or anything is written, so a clash leaves no
    // files behind.
    status = planOutputs(line, inputs, outputs);
    if (status >= 0) {
        unloadPlugin(plugin);
        return status;
    }

    if (!startMessages({line.quiet, line.logPath}, error)) {
        unloadPlugin(plugin);
        return usageError(error);
    }
    setHostFlags(line.keepGoing ? KESTRO_HOST_KEEP_GOING : 0);
    // Damaged members left out of an unpacked image or archive make the run fail even when every
    // script converts.
    int damagedMembers = reportLeftOutMembers();
    Tally tally;
    for (std::size_t i = 0; i < inputs.size(); ++i) convertOne(plugin, inputs[i], outputs[i], assigns, tally);
    // The module is unloaded before the messages are finished and the missing media are listed.
    unloadPlugin(plugin);
    finishMessages();
    listMissingMedia(line.quiet);

    int warnings = runMessageCounts().warnings;
    if (inputs.size() > 1) {
        fprintf(stderr, "kestro: %d converted, %d failed, %d not a Scala script", tally.converted, tally.failed,
                tally.notScala);
        if (warnings > 0) fprintf(stderr, ", %d warning%s", warnings, warnings == 1 ? "" : "s");
        fputc('\n', stderr);
    }
    // The exit status follows a fixed order: failures first, then non-Scala inputs, then a failed
    // preview, then fatal warnings.
    if (tally.failed || damagedMembers) return kExitFailed;
    if (tally.notScala) return kExitNotScala;
    if (!line.previewFolder.empty()) {
        // Only the first input and its output are previewed.
        int previewed = launchPreview(programFolder, previewAssigns(line, inputs.front()), outputs.front(),
                                      line.previewFolder);
        if (previewed != kExitConverted) return previewed;
    }
    if (line.warningsFatal && warnings > 0) return kExitWarnings;
    return kExitConverted;
}
