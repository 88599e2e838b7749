// Fonts and text. Every font is drawn with the one substitute font; the
// sheet names the fonts the script asked for.
#include <algorithm>

#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

// Text commands print "[" and "]" doubled, since single brackets start
// formatting codes.
std::string printedText(const std::string& text) {
    std::string printed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        printed += text[i];
        if ((text[i] == '[' || text[i] == ']') && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
    }
    return printed;
}

}  // namespace

Value commandSetFont(Call& call) {
    Machine& m = call.machine;
    m.font.name = textArgument(call, 0);
    m.font.size = wholeArgument(call, 1);
    std::string used = m.font.name + " " + std::to_string(m.font.size) + " as " + substituteDescription(m.font);
    if (std::find(m.fontsUsed.begin(), m.fontsUsed.end(), used) == m.fontsUsed.end()) m.fontsUsed.push_back(used);
    return {};
}

// #NORMAL clears the style; #BOLD, #ITALIC and #UNDERLINED add to it.
Value commandSetFontStyle(Call& call) {
    int style = wholeArgument(call, 0);
    call.machine.font.style = style == 0 ? 0 : (call.machine.font.style | style);
    return {};
}

Value commandSetFontColor(Call& call) {
    call.machine.fontColour = colourArgument(call, 0);
    return {};
}

Value commandTextOut(Call& call) {
    int brush = 0;
    Image* image = drawingImage(call, brush);
    if (!image) return {};
    std::string text = printedText(textArgument(call, 2));
    int x = wholeArgument(call, 0), y = wholeArgument(call, 1);
    TextBox box = measureText(call.machine.font, text);
    if (!text.empty())
        checkInsideBrush(call, *image, brush, x + box.minX, y, box.maxX - box.minX + 1, box.height, "TextOut");
    drawText(*image, call.machine.font, x, y, text, call.machine.fontColour);
    return {};
}

Value commandTextExtent(Call& call) {
    TextBox box = measureText(call.machine.font, printedText(textArgument(call, 0)));
    auto extent = std::make_shared<Table>();
    extent->fields["minx"] = numberValue(box.minX);
    extent->fields["maxx"] = numberValue(box.maxX);
    extent->fields["miny"] = numberValue(box.minY);
    extent->fields["maxy"] = numberValue(box.maxY);
    extent->fields["width"] = numberValue(box.width);
    extent->fields["height"] = numberValue(box.height);
    return tableValue(std::move(extent));
}

Value commandTextHeight(Call& call) {
    return numberValue(measureText(call.machine.font, printedText(textArgument(call, 0))).height);
}

Value commandTextWidth(Call& call) {
    return numberValue(measureText(call.machine.font, printedText(textArgument(call, 0))).width);
}

Value commandAddFontPath(Call& call) {
    call.machine.media.fontPaths.push_back(textArgument(call, 0));
    return {};
}

// No Amiga fonts are installed here: the list of fonts is empty.
Value commandGetFonts(Call&) { return tableValue(std::make_shared<Table>()); }

}  // namespace kestro::preview
