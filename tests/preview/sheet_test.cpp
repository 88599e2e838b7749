// The preview sheet: a page's section with its notes, its buttons as areas
// of the (enlarged) picture, and its links to the pages they go to.
#include "preview/sheet.h"

#include <gtest/gtest.h>

#include <string>

namespace kestro::preview {
namespace {

// A run made by hand with two pages, so the sheet's output can be compared exactly.
PreviewRun twoPages() {
    PreviewRun run;
    PageRecord menu;
    menu.block = 0;
    // The sheet writes this byte as UTF-8 (\xc3\xbc), as the expected text shows.
    menu.name = "Men\xfc";  // ISO-8859-1, as Amiga texts are
    menu.line = 40;
    menu.width = 320;
    menu.height = 256;
    menu.transitions.push_back({"background picture 1 appears with #FADE, speed 5, $000000", 60, 1});
    menu.sounds.push_back({"module Work:theme.mod plays, volume 48", 500, 1});
    // A wait with a routine name is shown as "PLAYMOD: " before its text.
    menu.waits.push_back({"3 waits, 0.06 s in all", 510, "PLAYMOD", 7, 3, 0.06});
    menu.waits.push_back({"waits for a button; the preview clicks button 1", 70, "", 0, 1, 0});
    ButtonNote button;
    button.id = 1;
    // Right minus left and bottom minus top give the size the sheet prints, 131 x 31; the area
    // coordinates are these four doubled, 40,120,302,182.
    button.left = 20;
    button.top = 60;
    button.right = 151;
    button.bottom = 91;
    button.action = "goes to page 2 (End & more)";
    // Pages count from 0 here, so page index 1 links to the anchor "#page-2".
    button.targetPage = 1;
    button.keys = "F1";
    menu.buttons.push_back(button);
    menu.leaving = "after the click on button 1 goes to page 2 (End & more)";
    menu.leavingPage = 1;
    run.pages.push_back(menu);
    PageRecord end;
    end.block = 1;
    end.name = "End & more";
    end.line = 90;
    end.width = 640;
    end.height = 480;
    end.leaving = "ends the show";
    // Appended to the run's shared list; the page refers to it by its index there, 0.
    addFinding(run.findings, FindingKind::NotMade, 95, "brush", "End & more",
               "DisplayBrush uses brush 9 before it is made");
    end.findings.push_back(0);
    run.pages.push_back(end);
    return run;
}

TEST(Sheet, ShowsEachPageWithItsNotesButtonsAndLinks) {
    // Only the part from the first section on is compared, so the document head can change freely.
    std::string sheet = sheetText(twoPages(), "show.lvs");
    std::size_t sections = sheet.find("<section");
    ASSERT_NE(sections, std::string::npos);
    // The 320 x 256 page is drawn doubled at 640 x 512, while the 640 x 480 page keeps its size.
    // "&" is escaped as &amp; everywhere, and headings with no entries, such as Transitions on
    // page 2, are left out.
    EXPECT_EQ(
        sheet.substr(sections),
        "<section class=\"page\" id=\"page-1\">\n<div class=\"picture\">\n"
        "<img src=\"page-0001.png\" width=\"640\" height=\"512\" alt=\"Men\xc3\xbc\" usemap=\"#buttons-1\">\n"
        "<map name=\"buttons-1\">\n"
        "<area shape=\"rect\" coords=\"40,120,302,182\" alt=\"button 1: goes to page 2 (End &amp; more)\" "
        "title=\"button 1: goes to page 2 (End &amp; more)\" href=\"#page-2\">\n"
        "</map>\n</div>\n<div class=\"about\">\n<h2>1. Men\xc3\xbc</h2>\n"
        "<p class=\"line\">320 x 256, from line 40</p>\n<dl>\n"
        "<dt>Transitions</dt>\n"
        "<dd>background picture 1 appears with #FADE, speed 5, $000000 <span class=\"line\">line 60</span></dd>\n"
        "<dt>Sounds</dt>\n<dd>module Work:theme.mod plays, volume 48 <span class=\"line\">line 500</span></dd>\n"
        "<dt>Waits</dt>\n<dd>PLAYMOD: 3 waits, 0.06 s in all <span class=\"line\">line 510</span></dd>\n"
        "<dd>waits for a button; the preview clicks button 1 <span class=\"line\">line 70</span></dd>\n"
        "<dt>Buttons</dt>\n<dd>button 1 at 20, 60 (131 x 31), key F1: "
        "<a href=\"#page-2\">goes to page 2 (End &amp; more)</a></dd>\n"
        "<dt>Then</dt>\n<dd><a href=\"#page-2\">after the click on button 1 goes to page 2 (End &amp; more)</a></dd>\n"
        "</dl>\n</div>\n</section>\n"
        "<section class=\"page\" id=\"page-2\">\n<div class=\"picture\">\n"
        "<img src=\"page-0002.png\" width=\"640\" height=\"480\" alt=\"End &amp; more\" usemap=\"#buttons-2\">\n"
        "<map name=\"buttons-2\">\n</map>\n</div>\n<div class=\"about\">\n<h2>2. End &amp; more</h2>\n"
        "<p class=\"line\">640 x 480, from line 90</p>\n<dl>\n"
        "<dt>Then</dt>\n<dd>ends the show</dd>\n"
        "<dt>Findings</dt>\n<dd><details open><summary>1 first met on this page</summary>\n"
        "<div class=\"finding\">show.lvs:95: DisplayBrush uses brush 9 before it is made (in End &amp; more)</div>\n"
        "</details></dd>\n"
        "</dl>\n</div>\n</section>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace kestro::preview
