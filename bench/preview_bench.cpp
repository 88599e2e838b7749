// Converts a generated script of 1,000 pages through the real module, then
// checks it and previews it (pictures and sheet written) as kestro-preview
// does, and prints the seconds each takes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/generated_script.h"
#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/plugin_loader.h"
#include "preview/page_runner.h"
#include "preview/sheet.h"
#include "preview/text_font.h"

namespace {

using namespace kestro;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loads and initialises the module, converts a generated script written to a temporary file, then
// unloads the module. It returns false when loading fails or when the converted text is empty. A
// conversion that yields an empty string therefore counts as a failure, the same as a null result.
bool convert(const std::string& plugin, int pages, std::string& converted) {
    LoadedPlugin loaded;
    std::string error;
    if (!loadPlugin(plugin, loaded, error) || !initPlugin(loaded, standardHostInterface(), plugin, error)) {
        std::fprintf(stderr, "preview_bench: %s\n", error.c_str());
        return false;
    }
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kestro-preview-bench.scala";
    std::ofstream(scratch, std::ios::binary) << bench::generateScript(pages);
    char* text = loaded.getScript(scratch.c_str());
    std::filesystem::remove(scratch);
    // The text is copied into converted before freeScript hands the buffer back. That ordering is
    // why the copy must come first.
    if (text) converted = text;
    if (text) loaded.freeScript(text);
    unloadPlugin(loaded);
    return !converted.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = executableFolder();
    // The first argument can replace the module path and the second the page count. A non-numeric
    // count reaches atoi and becomes 0.
    std::string plugin = argc > 1 ? argv[1] : folder + "/../lib/Lumivesta/kestro.lvp";
    int pages = argc > 2 ? std::atoi(argv[2]) : 1000;
    setHostAssigns(defaultAssigns(folder));
    std::string text;
    // The conversion time is not measured. Only the check and the preview that follow are timed.
    if (!convert(plugin, pages, text)) return 1;
    preview::ensureGuiApplication();

    preview::RunOptions options;
    // The first pass runs with render off, so it only checks the script. Its findings are the ones
    // reported in the table.
    options.render = false;
    auto start = std::chrono::steady_clock::now();
    preview::PreviewRun checked = preview::previewScript(text, options);
    double checkSeconds = secondsSince(start);

    std::filesystem::path sheet = std::filesystem::temp_directory_path() / "kestro-preview-bench";
    std::filesystem::remove_all(sheet);
    std::filesystem::create_directories(sheet);
    options.render = true;
    start = std::chrono::steady_clock::now();
    // The callback writes each page's picture as soon as that page is done. It uses done as the
    // picture's number, so the preview time includes writing every picture.
    preview::PreviewRun shown = preview::previewScript(text, options, [&](preview::PageRecord& page, int done, int) {
        preview::writePagePicture(sheet.string(), page, done);
    });
    preview::writeSheet(sheet.string(), shown, "bench.lvs");
    // The timing stops after writeSheet, so the preview seconds also include writing the sheet.
    double previewSeconds = secondsSince(start);
    std::filesystem::remove_all(sheet);

    std::printf("%8s %10s %10s %10s %10s\n", "pages", "MB script", "check s", "preview s", "findings");
    // The page count comes from the rendering pass, while the findings come from the checking
    // pass.
    std::printf("%8zu %10.2f %10.2f %10.2f %10zu\n", shown.pages.size(), static_cast<double>(text.size()) / 1e6,
                checkSeconds, previewSeconds, checked.findings.list.size());
    return 0;
}
