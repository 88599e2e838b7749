/*
 * Builds Scala script text in memory for the benchmarks. Each page is an EVENT block that ends
 * with END, and the whole text starts with a V3 line. One builder makes full styled pages that
 * link to each other; the other makes pages holding only a given number of texts.
 */
#include "bench/generated_script.h"

namespace kestro::bench {

std::string generateScript(int pages) {
    std::string script = "V3\n";
    for (int page = 1; page <= pages; ++page) {
        std::string number = std::to_string(page);
        // The jump target wraps around: with 3 pages, page 3 gives 3 % 3 + 1 = 1, so the last page
        // links back to the first. With one page, every page points to itself.
        std::string next = "Page" + std::to_string(page % pages + 1);
        script += "EVENT Page" + number + "\n";
        script += "  BLANK 640 480\n  PALETTE 000 FFF F80 00F\n  WIPE fade speed 5\n";
        script += "  FONT Helvetica.font 24\n  ATTRIBUTES shadow bold\n  STYLE 0 3 4\n  COLOR 1 2 3\n";
        script += "  TEXTWIPE wipe east speed 4\n  TEXT 20 40 \"Title of page " + number + "\"\n";
        script += "  TEXT 20 80 \"Second line of page " + number + "\"\n";
        script += "  BOX 10 100 300 200\n  MARK box 2\n";
        script += "  BUTTON position 10 300 200 340 goto \"" + next + "\"\n";
        script += "  SET visits visits+1\n";
        script += "  IF visits>=3&shown~=1 GOTO \"" + next + "\"\n";
        script += "  PAUSE -1\nEND\n";
    }
    return script;
}

std::string generateTextPages(int pages, int texts) {
    std::string script = "V3\n";
    for (int page = 1; page <= pages; ++page) {
        script += "EVENT Page" + std::to_string(page) + "\n  BLANK 640 480\n";
        // The texts are stacked 10 units apart from y = 0, so with 3 texts they sit at 0, 10 and
        // 20. When texts is 0 or less, the page holds only its background and pause.
        for (int text = 0; text < texts; ++text) script += "  TEXT 20 " + std::to_string(text * 10) + " \"T\"\n";
        script += "  PAUSE 1\nEND\n";
    }
    return script;
}

}  // namespace kestro::bench
