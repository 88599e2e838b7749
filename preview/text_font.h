// Text for the previewer. The Amiga fonts of a presentation are not on this
// system: every font is drawn with one sans-serif font (DejaVu Sans), its
// size in pixels that of the Amiga font (whose size is its height in
// pixels), without smoothing, as bitmap fonts were.
#ifndef KESTRO_PREVIEW_TEXT_FONT_H
#define KESTRO_PREVIEW_TEXT_FONT_H

#include <cstdint>
#include <string>

#include "preview/stage.h"

namespace kestro::preview {

// Style bits as SetFontStyle sets them.
constexpr int kStyleBold = 1;
constexpr int kStyleItalic = 2;
constexpr int kStyleUnderlined = 4;

struct FontChoice {
    std::string name = "topaz.font";  // as the script names it
    int size = 8;
    int style = 0;
};

// Where text lies relative to the pen position: x from the start, y from
// the base line; height is that of the line.
struct TextBox {
    int minX = 0;
    int maxX = -1;
    int minY = 0;
    int maxY = -1;
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// Makes sure a Qt application object exists (on the offscreen platform
// unless one is chosen), as fonts need one.
void ensureGuiApplication();

TextBox measureText(const FontChoice& font, const std::string& text);

// Draws text with its top-left pen position at (x, y).
void drawText(Image& image, const FontChoice& font, int x, int y, const std::string& text, uint32_t colour);

// "DejaVu Sans 7 px" for the sheet.
std::string substituteDescription(const FontChoice& font);

}  // namespace kestro::preview

#endif
