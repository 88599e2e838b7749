// kestro_make_icon SIZE FILE: writes the editor's desktop icon, the "K" of
// its logo on the logo's own sky and grid, as a SIZE x SIZE PNG.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "prefs/logo_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: kestro_make_icon SIZE FILE\n", stderr);
        return 2;
    }
    int size = std::atoi(argv[1]);
    kestro::prefs::ChunkyImage logo;
    if (size <= 0 || !kestro::prefs::decodeLogo(logo)) return 1;
    QImage image(logo.width, logo.height, QImage::Format_RGB32);
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            image.setPixel(x, y, 0xff000000u | logo.colors[logo.pixels[static_cast<std::size_t>(y) * logo.width + x]]);
        }
    }
    // The letter K stands at the left of the word, in the upper part of the logo.
    QImage square = image.copy(45, 4, 50, 50);
    return square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(argv[2], "PNG") ? 0 : 1;
}
