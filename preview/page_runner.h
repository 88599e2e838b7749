// Runs a converted script the way the previewer shows it: every page once,
// in the order of the script, each from its label until it leaves.
#ifndef KESTRO_PREVIEW_PAGE_RUNNER_H
#define KESTRO_PREVIEW_PAGE_RUNNER_H

#include <functional>
#include <string>
#include <vector>

#include "preview/findings.h"
#include "preview/machine.h"
#include "preview/page_log.h"
#include "preview/program.h"

namespace kestro::preview {

struct PreviewRun {
    Program program;
    FindingLog findings;
    std::vector<PageRecord> pages;  // in the order shown
    std::vector<std::string> fontsUsed;
    std::vector<std::string> fontPaths;
};

// Called after each page with its record (the caller may save and drop its
// picture), the number of pages done and the number of pages.
using PageProgress = std::function<void(PageRecord& page, int done, int total)>;

// Parses and runs text. Findings of the text itself (syntax, labels,
// unknown commands) come first, then those of the run.
PreviewRun previewScript(const std::string& text, const RunOptions& options, const PageProgress& progress = {});

}  // namespace kestro::preview

#endif
