// The pictures a converted script draws with: background pictures (the page
// and its layers), brushes, and the pixel work on them. Without rendering,
// only sizes, colours and layers are kept, never pixels.
#ifndef KESTRO_PREVIEW_STAGE_H
#define KESTRO_PREVIEW_STAGE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>

namespace kestro::preview {

constexpr int64_t kNoKey = -1;

// A brush or the base of a background picture.
struct Image {
    int width = 0;
    int height = 0;
    QImage pixels;                  // Format_ARGB32; null without rendering
    int64_t key = kNoKey;           // transparent colour 0xRRGGBB
    bool hasMask = false;           // transparent parts by an alpha channel or mask
    std::vector<uint32_t> palette;  // the pens of a picture loaded with one
};

// A brush displayed onto a background picture: it stays a layer of its own,
// so that Undo can take it off again.
struct Layer {
    int brush = 0;  // 0 for a part of a picture
    int x = 0;
    int y = 0;
    Image image;
};

struct Background {
    Image image;
    std::vector<Layer> layers;
};

enum class TargetKind : unsigned char { Display, Background, Brush };

struct Target {
    TargetKind kind = TargetKind::Display;
    int id = 0;
};

struct Stage {
    bool render = true;
    std::unordered_map<int, Image> brushes;
    std::unordered_map<int, Background> backgrounds;
    int shown = 0;           // the background on the display (0 none yet)
    Target target;           // where drawing goes
    bool fillShapes = true;  // SetFillStyle: filled or outlined boxes and ellipses
    int displayWidth = 640;  // until a background is shown
    int displayHeight = 480;
};

// A new image, filled with argb, with pixels only when rendering.
Image makeImage(int width, int height, uint32_t argb, bool render);

// Draws the part (sx, sy, width, height) of source at (x, y) into target,
// leaving out its transparent colour, blending its alpha; with tint (0xRRGGBB)
// every drawn pixel takes that colour. Clipped to both images.
void blitImage(Image& target, const Image& source, int sx, int sy, int width, int height, int x, int y,
               int64_t tint = kNoKey);

// The background picture with its layers, as it would be on the display.
QImage composeBackground(const Background& background);

// Shape drawing into an image with a 0xRRGGBB colour, clipped.
void fillBox(Image& image, int x, int y, int width, int height, uint32_t colour);
void outlineBox(Image& image, int x, int y, int width, int height, uint32_t colour);
void drawLine(Image& image, int x1, int y1, int x2, int y2, uint32_t colour);
void plotPixel(Image& image, int x, int y, uint32_t colour);
// The ellipse in the box (x, y, 2 rx + 1, 2 ry + 1).
void drawEllipse(Image& image, int x, int y, int rx, int ry, uint32_t colour, bool filled);

// Nearest-neighbour scaling, as the Amiga did it.
void scaleImage(Image& image, int width, int height);
// Every opaque colour c becomes 0xffffff - c.
void invertImage(Image& image);
// Pixels of colour pairs[2k] become pairs[2k + 1].
void replaceColours(Image& image, const std::vector<std::pair<uint32_t, uint32_t>>& pairs);
// The transparent colour becomes an alpha channel.
void keyToAlpha(Image& image);
// A 3 x 3 box blur of colour and alpha.
void blurImage(Image& image);

}  // namespace kestro::preview

#endif
