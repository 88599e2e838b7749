/*
 * Builds the preview sheet. writePagePicture saves each page's picture as the page finishes and
 * then frees it. sheetText later turns the whole PreviewRun into one HTML page with a header, the
 * run's findings and one section per page. Each section shows the picture, an image map of its
 * buttons and the page's notes as a definition list, linking other pages through anchors made from
 * their block numbers. All script text goes through html(), which escapes markup characters and
 * turns ISO-8859-1 bytes into UTF-8. Pictures are named by their position in the run, while
 * anchors use the page's block, so the two numberings can differ.
 */
#include "preview/sheet.h"

#include <cstdio>
#include <fstream>

#include <QImageWriter>

namespace kestro::preview {

namespace {

// Small pages (Amiga low resolution) are shown twice as large.
constexpr int kEnlargeBelowWidth = 400;
// A page's findings list starts open only when it holds at most this many findings. Four or more
// start folded.
constexpr std::size_t kFindingsShown = 3;

// The script's texts are ISO-8859-1, the sheet is UTF-8.
std::string html(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Bytes below 0x80 are the same in both encodings and are copied as they are.
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    // Each Latin-1 byte from 0x80 up is the code point of the same value, so it
                    // becomes two UTF-8 bytes: 0xe9 gives 0xc3 0xa9.
                    out += static_cast<char>(0xc0 | c >> 6);
                    out += static_cast<char>(0x80 | (c & 0x3f));
                }
        }
    }
    return out;
}

// Block numbers count from 0 and anchors from 1, so block 0 is #page-1, which matches the heading
// number in pageSection.
std::string pageAnchor(int block) { return "page-" + std::to_string(block + 1); }

std::string counted(const std::string& text, int count) {
    // A count of 1 or less leaves the text as it is; a count of 3 gives "text (3 times)".
    return count > 1 ? text + " (" + std::to_string(count) + " times)" : text;
}

// Adds a dt heading and one dd per note, each with its line number. An empty list adds nothing, so
// a heading never stands without entries.
void noteList(std::string& out, const char* title, const std::vector<Note>& notes) {
    if (notes.empty()) return;
    out += "<dt>" + std::string(title) + "</dt>\n";
    for (const Note& note : notes) {
        out += "<dd>" + html(counted(note.text, note.count)) + " <span class=\"line\">line " +
               std::to_string(note.line) + "</span></dd>\n";
    }
}

void waitList(std::string& out, const std::vector<WaitNote>& waits) {
    if (waits.empty()) return;
    out += "<dt>Waits</dt>\n";
    for (const WaitNote& wait : waits) {
        // The routine's name, when there is one, is put in front of the wait's text.
        std::string text = wait.routine.empty() ? wait.text : wait.routine + ": " + wait.text;
        out += "<dd>" + html(text) + " <span class=\"line\">line " + std::to_string(wait.line) + "</span></dd>\n";
    }
}

std::string pageLink(int block, const std::string& text) {
    // A negative block means no known page, so the text is shown without a link.
    if (block < 0) return html(text);
    return "<a href=\"#" + pageAnchor(block) + "\">" + html(text) + "</a>";
}

void buttonList(std::string& out, const PageRecord& page) {
    if (page.buttons.empty()) return;
    out += "<dt>Buttons</dt>\n";
    for (const ButtonNote& button : page.buttons) {
        // The size is right minus left by bottom minus top: left 10 and right 50 give a width of
        // 40.
        std::string text = "button " + std::to_string(button.id) + " at " + std::to_string(button.left) + ", " +
                           std::to_string(button.top) + " (" + std::to_string(button.right - button.left) + " x " +
                           std::to_string(button.bottom - button.top) + ")";
        if (!button.keys.empty()) text += ", key " + button.keys;
        out += "<dd>" + html(text) + ": " + pageLink(button.targetPage, button.action) + "</dd>\n";
    }
}

// The coordinates are multiplied by the same scale as the picture, so the areas line up with the
// enlarged image. Buttons without a target page get no href and only show their title.
void imageMap(std::string& out, const PageRecord& page, int number, int scale) {
    out += "<map name=\"buttons-" + std::to_string(number) + "\">\n";
    for (const ButtonNote& button : page.buttons) {
        std::string coords = std::to_string(button.left * scale) + "," + std::to_string(button.top * scale) + "," +
                             std::to_string(button.right * scale) + "," + std::to_string(button.bottom * scale);
        std::string title = "button " + std::to_string(button.id) + ": " + button.action;
        out +=
            "<area shape=\"rect\" coords=\"" + coords + "\" alt=\"" + html(title) + "\" title=\"" + html(title) + "\"";
        if (button.targetPage >= 0) out += " href=\"#" + pageAnchor(button.targetPage) + "\"";
        out += ">\n";
    }
    out += "</map>\n";
}

void pageSection(std::string& out, const PreviewRun& run, const PageRecord& page, int number,
                 const std::string& scriptName) {
    // A page narrower than 400 pixels is shown twice as large, so 320 x 256 appears as 640 x 512.
    // A width of 0 keeps the scale at 1.
    int scale = page.width > 0 && page.width < kEnlargeBelowWidth ? 2 : 1;
    // The section's id is the block's anchor, which every pageLink and image-map href to this page
    // points at.
    out += "<section class=\"page\" id=\"" + pageAnchor(page.block) + "\">\n<div class=\"picture\">\n";
    // The picture file is named by number, the page's position in the run, as writePagePicture
    // saved it. The size attributes carry the scale.
    out += "<img src=\"" + pictureName(number) + "\" width=\"" + std::to_string(page.width * scale) + "\" height=\"" +
           std::to_string(page.height * scale) + "\" alt=\"" + html(page.name) + "\" usemap=\"#buttons-" +
           std::to_string(number) + "\">\n";
    imageMap(out, page, number, scale);
    out += "</div>\n<div class=\"about\">\n<h2>" + std::to_string(page.block + 1) + ". " + html(page.name) + "</h2>\n";
    out += "<p class=\"line\">" + std::to_string(page.width) + " x " + std::to_string(page.height) + ", from line " +
           std::to_string(page.line) + "</p>\n<dl>\n";
    noteList(out, "Transitions", page.transitions);
    noteList(out, "Sounds", page.sounds);
    noteList(out, "Animations", page.animations);
    waitList(out, page.waits);
    buttonList(out, page);
    noteList(out, "Programs and files", page.programs);
    // "Then" is always listed and is linked when leavingPage names a known page.
    out += "<dt>Then</dt>\n<dd>" + pageLink(page.leavingPage, page.leaving) + "</dd>\n";
    if (!page.findings.empty()) {
        // A few findings are shown, many folded, so the page stays in view.
        out += "<dt>Findings</dt>\n<dd><details" + std::string(page.findings.size() <= kFindingsShown ? " open" : "") +
               "><summary>" + std::to_string(page.findings.size()) + " first met on this page</summary>\n";
        // page.findings holds indexes into run.findings.list, not copies of the findings.
        for (std::size_t index : page.findings) {
            out += "<div class=\"finding\">" + html(describeFinding(run.findings.list[index], scriptName)) + "</div>\n";
        }
        out += "</details></dd>\n";
    }
    out += "</dl>\n</div>\n</section>\n";
}

const char kStyle[] =
    "body{font-family:'DejaVu Sans',sans-serif;font-size:14px;margin:20px;background:#eceae4;color:#222}\n"
    "h1{font-size:22px;margin:0 0 8px}h2{font-size:17px;margin:0 0 4px}\n"
    ".notes{max-width:70em;line-height:1.4}\n"
    ".page{display:flex;gap:20px;align-items:flex-start;background:#fff;border:1px solid #c8c4b8;"
    "padding:12px;margin:0 0 14px}\n"
    ".picture img{image-rendering:pixelated;border:1px solid #555;display:block}\n"
    "dl{margin:6px 0}dt{font-weight:bold;margin-top:6px}dd{margin:2px 0 0 14px}\n"
    ".line{color:#777;font-size:12px}.finding{color:#a01010}summary{cursor:pointer;margin:4px 0}\n"
    "a{color:#14549a}\n";

}  // namespace

// The number is padded to four digits, so 7 gives page-0007.png. Numbers above 9999 simply get
// longer.
std::string pictureName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%04d.png", number);
    return name;
}

bool writePagePicture(const std::string& folder, PageRecord& page, int number) {
    // A page with no picture counts as written, so runs without rendering never fail here.
    if (page.picture.isNull()) return true;
    QImageWriter writer(QString::fromStdString(folder + "/" + pictureName(number)), "png");
    // Converted to RGB32 first, which drops the alpha channel from the saved picture.
    bool written = writer.write(page.picture.convertToFormat(QImage::Format_RGB32));
    // The picture is freed even when writing fails.
    page.picture = QImage();
    return written;
}

std::string sheetText(const PreviewRun& run, const std::string& scriptName) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Preview of " +
                      html(scriptName) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
    out += "<h1>Preview of " + html(scriptName) + "</h1>\n<p class=\"notes\">" + std::to_string(run.pages.size()) +
           " pages, each shown once in the order of the script, as it stands when the page waits for the last time. "
           "Waits are listed, not waited for; at an event loop the preview clicks the page's first button. "
           "Transitions are shown as their end state. Sounds and animations are listed, not played; an animation "
           "shows its first frame. Buttons link to the pages they go to.</p>\n";
    out +=
        "<p class=\"notes\">Fonts: the Amiga fonts are not on this system; all text is drawn with DejaVu Sans, "
        "at the Amiga font's size in pixels";
    if (!run.fontsUsed.empty()) {
        out += " (";
        for (std::size_t i = 0; i < run.fontsUsed.size(); ++i) out += (i ? "; " : "") + html(run.fontsUsed[i]);
        out += ")";
    }
    out += ".</p>\n";
    if (run.findings.list.empty()) {
        out += "<p class=\"notes\">No findings.</p>\n";
    } else {
        // Each page lists its own findings; the whole list stays folded
        // unless it holds some that no page shows.
        std::size_t onPages = 0;
        // Adds up the findings shown on pages. When that is fewer than the whole list, some
        // findings appear on no page, so the full list starts open.
        for (const PageRecord& page : run.pages) onPages += page.findings.size();
        out += std::string("<details class=\"notes\"") + (onPages < run.findings.list.size() ? " open" : "") +
               "><summary>" + std::to_string(run.findings.list.size()) +
               " findings (each page lists those first met on it)</summary>\n<ul>\n";
        for (const Finding& finding : run.findings.list) {
            out += "<li class=\"finding\">" + html(describeFinding(finding, scriptName)) + "</li>\n";
        }
        out += "</ul>\n</details>\n";
    }
    // Section numbers count from 1 and must equal the numbers the pictures were written with.
    for (std::size_t i = 0; i < run.pages.size(); ++i)
        pageSection(out, run, run.pages[i], static_cast<int>(i) + 1, scriptName);
    out += "</body>\n</html>\n";
    return out;
}

bool writeSheet(const std::string& folder, const PreviewRun& run, const std::string& scriptName) {
    // The open is not checked: a file that failed to open makes the write and flush fail, and the
    // result is false.
    std::ofstream file(folder + "/index.html", std::ios::binary);
    std::string text = sheetText(run, scriptName);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace kestro::preview
