/*
 * Draws on Image values, each holding a Qt ARGB32 picture with its own width, height, colour key
 * and mask flag. When rendering is off an Image has sizes but no pixels, and every operation here
 * then leaves the pixels untouched, so the same calls can run just to track sizes. blitImage
 * copies a clipped part of one image onto another, skipping the source's key colour and fully
 * transparent pixels and blending the rest. composeBackground uses it to lay the layers over a
 * copy of the background. The box, line and ellipse helpers paint through QPainter in Source mode,
 * while the per-pixel helpers edit scan lines directly.
 */
#include "preview/stage.h"

#include <algorithm>

#include <QPainter>

namespace kestro::preview {

namespace {

bool hasPixels(const Image& image) { return !image.pixels.isNull(); }

// Forces alpha to 255, so painting in Source mode always writes fully opaque pixels.
QColor opaque(uint32_t colour) { return QColor::fromRgb(0xff000000u | (colour & 0xffffffu)); }

// Composites "over" on non-premultiplied ARGB: the under pixel keeps the share of its alpha that
// the over pixel lets through. Over alpha 128 on an opaque pixel gives rest 255*127/255 = 127 and
// out alpha 255, so each channel is weighted 128 to 127.
uint32_t blend(uint32_t over, uint32_t under) {
    uint32_t alpha = over >> 24;
    if (alpha == 255) return over;
    uint32_t underAlpha = under >> 24;
    uint32_t rest = underAlpha * (255 - alpha) / 255;
    uint32_t outAlpha = alpha + rest;
    // When both pixels are fully transparent the result is transparent black, which also keeps the
    // division below from dividing by zero.
    if (outAlpha == 0) return 0;
    uint32_t result = outAlpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t channel = ((over >> shift & 255) * alpha + (under >> shift & 255) * rest) / outAlpha;
        result |= channel << shift;
    }
    return result;
}

}  // namespace

// Negative sizes become 0. Pixels exist only when rendering with both sides positive, so an image
// of zero size never has pixels.
Image makeImage(int width, int height, uint32_t argb, bool render) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    if (render && image.width > 0 && image.height > 0) {
        image.pixels = QImage(image.width, image.height, QImage::Format_ARGB32);
        image.pixels.fill(argb);
    }
    return image;
}

// A start below zero moves to zero: the length shrinks and the matching
// start on the other image moves along with it.
static void clipBelowZero(int& start, int& length, int& other) {
    // Start -3, length 10 and other 5 become start 0, length 7 and other 8.
    if (start >= 0) return;
    length += start;
    other -= start;
    start = 0;
}

void blitImage(Image& target, const Image& source, int sx, int sy, int width, int height, int x, int y, int64_t tint) {
    if (!hasPixels(target) || !hasPixels(source)) return;
    // Clip the part to the source, then to the target.
    clipBelowZero(sx, width, x);
    clipBelowZero(sy, height, y);
    width = std::min(width, source.width - sx);
    height = std::min(height, source.height - sy);
    // Clipping to the target moves the source start forward by the same amount, so source and
    // target stay aligned.
    clipBelowZero(x, width, sx);
    clipBelowZero(y, height, sy);
    width = std::min(width, target.width - x);
    height = std::min(height, target.height - y);
    // Nothing overlaps, so nothing is drawn.
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(source.pixels.constScanLine(sy + row)) + sx;
        uint32_t* to = reinterpret_cast<uint32_t*>(target.pixels.scanLine(y + row)) + x;
        for (int column = 0; column < width; ++column) {
            uint32_t pixel = from[column];
            // The key is compared on colour only, ignoring alpha.
            if (source.key != kNoKey && (pixel & 0xffffff) == static_cast<uint32_t>(source.key)) continue;
            if ((pixel >> 24) == 0) continue;
            // A tint keeps each pixel's alpha and replaces its colour, so the whole shape is drawn
            // in that one colour.
            if (tint != kNoKey) pixel = (pixel & 0xff000000u) | static_cast<uint32_t>(tint);
            to[column] = blend(pixel, to[column]);
        }
    }
}

QImage composeBackground(const Background& background) {
    Image composed = background.image;
    if (!hasPixels(composed)) return {};
    // Copied first so the layers are drawn onto a new picture and the background's own pixels stay
    // as they were.
    composed.pixels = composed.pixels.copy();
    composed.key = kNoKey;
    for (const Layer& layer : background.layers) {
        blitImage(composed, layer.image, 0, 0, layer.image.width, layer.image.height, layer.x, layer.y);
    }
    return composed.pixels;
}

void fillBox(Image& image, int x, int y, int width, int height, uint32_t colour) {
    if (!hasPixels(image) || width <= 0 || height <= 0) return;
    QPainter painter(&image.pixels);
    // Source mode replaces the pixels, alpha included, instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(x, y, width, height), opaque(colour));
}

void outlineBox(Image& image, int x, int y, int width, int height, uint32_t colour) {
    if (!hasPixels(image) || width <= 0 || height <= 0) return;
    QPainter painter(&image.pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(QPen(opaque(colour), 0));
    painter.setBrush(Qt::NoBrush);
    // With a cosmetic pen, drawRect covers one pixel more than the rectangle in each direction.
    // Using width - 1 and height - 1 therefore outlines exactly width x height pixels.
    painter.drawRect(QRect(x, y, width - 1, height - 1));
}

void drawLine(Image& image, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!hasPixels(image)) return;
    QPainter painter(&image.pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(QPen(opaque(colour), 0));
    painter.drawLine(x1, y1, x2, y2);
}

void plotPixel(Image& image, int x, int y, uint32_t colour) {
    if (!hasPixels(image) || x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    // The pixel is written fully opaque; positions outside the image are ignored.
    reinterpret_cast<uint32_t*>(image.pixels.scanLine(y))[x] = 0xff000000u | (colour & 0xffffffu);
}

void drawEllipse(Image& image, int x, int y, int rx, int ry, uint32_t colour, bool filled) {
    // x and y are the top-left corner of the bounding box, not the centre. Negative radii draw
    // nothing.
    if (!hasPixels(image) || rx < 0 || ry < 0) return;
    QPainter painter(&image.pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(QPen(opaque(colour), 0));
    if (filled) {
        painter.setBrush(opaque(colour));
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    // An outlined rectangle of 2 rx x 2 ry covers 2 rx + 1 pixels.
    painter.drawEllipse(QRect(x, y, 2 * rx, 2 * ry));
}

void scaleImage(Image& image, int width, int height) {
    // Sizes below 1 become 1. Width and height change even without pixels, so sizes are still
    // tracked when not rendering.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (hasPixels(image)) {
        // FastTransformation takes the nearest pixels, so colours stay exact. The result is kept
        // in ARGB32 for the scan-line code.
        image.pixels = image.pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
    }
    image.width = width;
    image.height = height;
}

void invertImage(Image& image) {
    if (!hasPixels(image)) return;
    for (int row = 0; row < image.height; ++row) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image.pixels.scanLine(row));
        // Flips the colour bits only; alpha stays as it was.
        for (int column = 0; column < image.width; ++column) line[column] ^= 0x00ffffffu;
    }
}

void replaceColours(Image& image, const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    if (!hasPixels(image) || pairs.empty()) return;
    for (int row = 0; row < image.height; ++row) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image.pixels.scanLine(row));
        for (int column = 0; column < image.width; ++column) {
            uint32_t colour = line[column] & 0xffffff;
            // The first matching pair wins and each pixel is changed at most once, so pairs that
            // swap two colours do not undo each other.
            for (const auto& [from, to] : pairs) {
                if (colour == from) {
                    line[column] = (line[column] & 0xff000000u) | (to & 0xffffff);
                    break;
                }
            }
        }
    }
}

void keyToAlpha(Image& image) {
    // Pixels of the key colour become fully transparent, which blitImage then skips.
    if (image.key != kNoKey && hasPixels(image)) {
        for (int row = 0; row < image.height; ++row) {
            uint32_t* line = reinterpret_cast<uint32_t*>(image.pixels.scanLine(row));
            for (int column = 0; column < image.width; ++column) {
                if ((line[column] & 0xffffff) == static_cast<uint32_t>(image.key)) line[column] = 0;
            }
        }
    }
    // Afterwards the image counts as masked, even when it had no key or no pixels.
    image.key = kNoKey;
    image.hasMask = true;
}

void blurImage(Image& image) {
    if (!hasPixels(image)) return;
    // Reads from a copy so that each average uses the unblurred neighbours.
    QImage source = image.pixels.copy();
    for (int row = 0; row < image.height; ++row) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image.pixels.scanLine(row));
        for (int column = 0; column < image.width; ++column) {
            uint32_t sums[4] = {0, 0, 0, 0};
            // Edge pixels average fewer neighbours: a corner uses 4, an edge 6 and the inside 9.
            uint32_t count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                int y = row + dy;
                if (y < 0 || y >= image.height) continue;
                const uint32_t* from = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
                for (int dx = -1; dx <= 1; ++dx) {
                    int x = column + dx;
                    if (x < 0 || x >= image.width) continue;
                    for (int channel = 0; channel < 4; ++channel) sums[channel] += from[x] >> (channel * 8) & 255;
                    ++count;
                }
            }
            uint32_t pixel = 0;
            // All four channels, alpha included, are averaged with integer division.
            for (int channel = 0; channel < 4; ++channel) pixel |= (sums[channel] / count) << (channel * 8);
            line[column] = pixel;
        }
    }
}

}  // namespace kestro::preview
