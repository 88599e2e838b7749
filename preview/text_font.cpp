/*
 * Turns a script's font choice into a Qt font, then measures and draws text with it. Every text
 * call goes through loaded, which clamps the size to 1..500 and builds one QFont and QFontMetrics
 * per size and style pair. These are kept in a static map for the rest of the run. loaded first
 * calls ensureGuiApplication, since Qt fonts need an application object. Text passes through
 * printable before it is measured or drawn.
 */
#include "preview/text_font.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace kestro::preview {

namespace {

const char kFamily[] = "DejaVu Sans";

// The metrics are held through a pointer so that a LoadedFont can be built empty and filled in
// afterwards; pixelSize is the clamped size really used.
struct LoadedFont {
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    int pixelSize = 1;
};

QFont fontOf(int pixelSize, int style) {
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setBold(style & kStyleBold);
    font.setItalic(style & kStyleItalic);
    font.setUnderline(style & kStyleUnderlined);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

const LoadedFont& loaded(const FontChoice& choice) {
    // Keyed by the clamped size and the style bits; entries are never erased, and std::map nodes
    // do not move, so references handed out stay valid.
    static std::map<std::pair<int, int>, LoadedFont> fonts;
    ensureGuiApplication();
    // Sizes 0 and 1 share one entry, as do 900 and 500.
    int size = std::clamp(choice.size, 1, 500);
    auto key = std::make_pair(size, choice.style);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    LoadedFont font;
    font.pixelSize = size;
    font.font = fontOf(font.pixelSize, choice.style);
    font.metrics = std::make_unique<QFontMetrics>(font.font);
    return fonts.emplace(key, std::move(font)).first->second;
}

}  // namespace

namespace {

// Qt's own notes (a missing runtime folder, font cache messages) are no
// business of the preview's output; only its errors are passed on.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Everything below critical is dropped; critical and fatal messages go to stderr.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A bitmap font has no tab stops: a TAB or other control character that
// reaches the text is one blank wide, not Qt's tab stop.
QString printable(const std::string& text) {
    QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : string) {
        // Latin-1 gives one character per byte; codes below 32, such as TAB (9) or a newline,
        // become a blank.
        if (c.unicode() < 32) c = QLatin1Char(' ');
    }
    return string;
}

}  // namespace

void ensureGuiApplication() {
    // Returns at once if any application exists, so the handler and platform are only set when
    // this function makes the application itself.
    if (QGuiApplication::instance()) return;
    qInstallMessageHandler(quietMessages);
    // Only an unset or empty variable is replaced, so a platform chosen in the environment stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because QGuiApplication keeps using argc and argv after construction; the
    // application itself is never deleted.
    static int argc = 1;
    static char name[] = "kestro-preview";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

TextBox measureText(const FontChoice& font, const std::string& text) {
    const LoadedFont& chosen = loaded(font);
    QString string = printable(text);
    TextBox box;
    box.ascent = chosen.metrics->ascent();
    box.height = chosen.metrics->height();
    // With ascent 7 and height 9, minY is -7 and maxY is 1.
    box.minY = -box.ascent;
    box.maxY = box.height - box.ascent - 1;
    box.width = chosen.metrics->horizontalAdvance(string);
    // An empty string keeps minX 0 and maxX -1, the empty range.
    if (string.isEmpty()) return box;
    QRect ink = chosen.metrics->boundingRect(string);
    // Ink can reach left of the pen or past the advance, as italic glyphs do, so the box is the
    // union of both; QRect::right() is inclusive, hence the +1.
    box.minX = std::min(0, ink.left());
    box.maxX = std::max(box.width, ink.right() + 1) - 1;
    return box;
}

void drawText(Image& image, const FontChoice& font, int x, int y, const std::string& text, uint32_t colour) {
    // Without rendering there are no pixels, so nothing is drawn.
    if (image.pixels.isNull() || text.empty()) return;
    const LoadedFont& chosen = loaded(font);
    QPainter painter(&image.pixels);
    painter.setFont(chosen.font);
    // The top byte of colour is dropped and the pen is made fully opaque.
    painter.setPen(QColor::fromRgb(0xff000000u | (colour & 0xffffffu)));
    // Qt places text by its base line, so the top-left y is moved down by the ascent.
    painter.drawText(x, y + chosen.metrics->ascent(), printable(text));
}

std::string substituteDescription(const FontChoice& font) {
    // Reports the clamped size, so a size of 900 is described as 500 px.
    return std::string(kFamily) + " " + std::to_string(loaded(font).pixelSize) + " px";
}

}  // namespace kestro::preview
