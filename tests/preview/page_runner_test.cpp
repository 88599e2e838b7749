// The page flow the previewer follows on a converted script: every page once,
// in the order of the script, each left where the run leaves it.
#include "preview/page_runner.h"

#include <gtest/gtest.h>

#include <string>

#include "bench/generated_script.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// One line per page: its name, its waits, its buttons, how it is left.
std::string flowOf(const preview::PreviewRun& run) {
    std::string flow;
    for (const preview::PageRecord& page : run.pages) {
        flow += page.name + ":";
        for (const preview::WaitNote& wait : page.waits)
            flow += " [" + (wait.routine.empty() ? "" : wait.routine + ": ") + wait.text + "]";
        for (const preview::ButtonNote& button : page.buttons) {
            flow += " {button " + std::to_string(button.id) + " " + button.action +
                    (button.keys.empty() ? "" : ", " + button.keys) + "}";
        }
        flow += " -> " + page.leaving + "\n";
    }
    return flow;
}

TEST(PageRunner, ShowsEveryPageOnceInTheOrderOfTheScript) {
    testHost().reset();
    resetModuleOptions();
    ConversionResult converted = convertText(
        "V3\nFKEYS on\n"
        "EVENT Menu\nBLANK 100 50\nBUTTON position 10 10 40 30 goto Second\nBUTTON position 50 10 80 30 exit\nPAUSE "
        "-1\nEND\n"
        "EVENT Second\nBLANK 100 50\nPAUSE 2.5\nGOTO Menu\nEND\n"
        "EVENT Third\nBLANK 100 50\nPAUSE -1\nRETURN\nEND\n"
        "EVENT Last\nBLANK 100 50\nPAUSE END\nEND\n");
    ASSERT_TRUE(converted.converted);
    preview::RunOptions options;
    options.render = false;
    preview::PreviewRun run = preview::previewScript(converted.text, options);
    EXPECT_EQ(flowOf(run),
              "Menu: [waits for a button; the preview clicks button 1]"
              " {button 1 goes to page 2 (Second), F1} {button 2 ends the show, F2}"
              " -> after the click on button 1 goes to page 2 (Second)\n"
              "Second: [waits 2.5 s] -> goes to page 1 (Menu)\n"
              "Third: [waits for a mouse click] -> returns to the page it was called from\n"
              "Last: -> starts the show again\n");
}

// 260 pages of 40 texts hand out brushes 1 to 10400: every one stays inside
// the position arrays and clear of the staging brushes (the unset style
// variables of the corpus's known faults aside).
TEST(PageRunner, MoreThan9999BrushesStayInsideTheArrays) {
    testHost().reset();
    resetModuleOptions();
    ConversionResult converted = convertText(bench::generateTextPages(260, 40));
    ASSERT_TRUE(converted.converted);
    preview::RunOptions options;
    options.render = false;
    preview::PreviewRun run = preview::previewScript(converted.text, options);
    std::string findings;
    for (const preview::Finding& finding : run.findings.list) {
        if (finding.kind != preview::FindingKind::ReadBeforeSet) findings += describeFinding(finding, "show.lvs") + "\n";
    }
    EXPECT_EQ(findings, "");
    EXPECT_EQ(run.pages.size(), 260u);
}

}  // namespace
}  // namespace kestro::test
