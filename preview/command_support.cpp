/*
 * Shared helpers for the command handlers, all working on the stage of the call's machine. Brushes
 * and background pictures are looked up by number, and a use before creation is reported as a
 * NotMade finding while the caller gets null and gives up quietly. The drawing target is the
 * selected brush, else the selected background picture, else the one on the display. Drawing into
 * a brush is checked against its bounds, while images shown on a background picture are queued as
 * layers. The remaining helpers format transition arguments and seconds, and record waits on the
 * page.
 */
#include "preview/command_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "preview/constants.h"
#include "preview/interpreter.h"

namespace kestro::preview {

// The finding names the call's source text and the number, such as "… uses brush 3 before it is
// made", so the handler can return at once on null.
Image* brushNamed(Call& call, int id) {
    auto found = call.machine.stage.brushes.find(id);
    if (found != call.machine.stage.brushes.end()) return &found->second;
    report(call.machine, FindingKind::NotMade, "brush",
           call.site.text + " uses brush " + std::to_string(id) + " before it is made");
    return nullptr;
}

// Same lookup and finding as brushNamed, over the background pictures.
Background* backgroundNamed(Call& call, int id) {
    auto found = call.machine.stage.backgrounds.find(id);
    if (found != call.machine.stage.backgrounds.end()) return &found->second;
    report(call.machine, FindingKind::NotMade, "picture",
           call.site.text + " uses background picture " + std::to_string(id) + " before it is made");
    return nullptr;
}

Background* targetBackground(Call& call) {
    Stage& stage = call.machine.stage;
    // A selected background picture wins; with a brush selected, or nothing selected, the picture
    // on the display is used.
    int id = stage.target.kind == TargetKind::Background ? stage.target.id : stage.shown;
    // Number 0 means no picture is shown, which gets its own message instead of "picture 0 before
    // it is made".
    if (id == 0) {
        report(call.machine, FindingKind::NotMade, "picture",
               call.site.text + " draws before any background picture is shown");
        return nullptr;
    }
    return backgroundNamed(call, id);
}

// brush is set before the lookup, so it holds the selected brush's number even when null comes
// back.
Image* drawingImage(Call& call, int& brush) {
    Stage& stage = call.machine.stage;
    if (stage.target.kind == TargetKind::Brush) {
        brush = stage.target.id;
        return brushNamed(call, brush);
    }
    brush = 0;
    Background* background = targetBackground(call);
    return background ? &background->image : nullptr;
}

void checkInsideBrush(Call& call, const Image& image, int brush, int x, int y, int width, int height,
                      const char* what) {
    // Only brushes are checked. A background picture (brush 0), an empty image or an empty drawing
    // area never reports.
    if (brush == 0 || image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return;
    // For example, a Box of width 3 at x 8 in a brush 10 wide gives 8 + 3 = 11 > 10, so it is
    // reported.
    if (x >= 0 && y >= 0 && x + width <= image.width && y + height <= image.height) return;
    report(call.machine, FindingKind::OutsideBrush, std::string(what),
           std::string(what) + " draws at " + std::to_string(x) + ", " + std::to_string(y) + " (" +
               std::to_string(width) + " x " + std::to_string(height) + "), outside brush " + std::to_string(brush) +
               " of " + std::to_string(image.width) + " x " + std::to_string(image.height));
}

void displayImage(Call& call, const Image& image, int brush, int x, int y, int64_t tint, const char* what) {
    Stage& stage = call.machine.stage;
    // A selected brush takes the image straight away, and the bounds check uses the selected
    // brush's number, not the brush argument.
    if (stage.target.kind == TargetKind::Brush) {
        Image* target = brushNamed(call, stage.target.id);
        if (!target) return;
        checkInsideBrush(call, *target, stage.target.id, x, y, image.width, image.height, what);
        blitImage(*target, image, 0, 0, image.width, image.height, x, y, tint);
        return;
    }
    Background* background = targetBackground(call);
    if (!background) return;
    Layer layer;
    layer.brush = brush;
    layer.x = x;
    layer.y = y;
    layer.image = image;
    // With a tint and rendering on, the layer gets a fresh image of the same size with the source
    // blitted onto it through the tint. Without rendering, the image is stored as given.
    if (tint != kNoKey && stage.render) {
        layer.image = makeImage(image.width, image.height, 0, true);
        blitImage(layer.image, image, 0, 0, image.width, image.height, 0, 0, tint);
    }
    background->layers.push_back(std::move(layer));
}

std::string systemPath(const Machine& machine, const std::string& name) {
    return resolveAmigaPath(machine.options.assigns, name);
}

// True when the path can be opened for reading.
bool fileExists(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return static_cast<bool>(file);
}

namespace {

// Text values are shown as they are. A number that matches a constant of the group becomes
// "#NAME", and any other number becomes the word plus the number, such as "effect 4".
std::string constantOrNumber(const Value& value, ConstantGroup group, const char* numberWord) {
    if (value.kind != ValueKind::Number) return textOf(value);
    std::string name = constantNameOf(value.number, group);
    if (!name.empty()) return "#" + name;
    return std::string(numberWord) + numberText(value.number);
}

}  // namespace

std::string effectName(const Value& value) { return constantOrNumber(value, ConstantGroup::Effect, "effect "); }

std::string speedName(const Value& value) { return constantOrNumber(value, ConstantGroup::Speed, "speed "); }

std::string extraName(const Value& value) {
    if (value.kind != ValueKind::Number) return textOf(value);
    std::string name = constantNameOf(value.number, ConstantGroup::Modifier);
    if (!name.empty()) return "#" + name;
    char colour[16];
    // An unmatched number is shown as a colour from its low 24 bits: 255 gives "$0000ff", -1 gives
    // "$ffffff".
    std::snprintf(colour, sizeof colour, "$%06x", static_cast<unsigned>(static_cast<int64_t>(value.number) & 0xffffff));
    return colour;
}

uint32_t colourArgument(Call& call, int index) {
    // Rounded, then cut to 24 bits: -1 gives 0xffffff, and 16777216 gives 0.
    return static_cast<uint32_t>(static_cast<int64_t>(std::llround(numberArgument(call, index))) & 0xffffff);
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result + " s";
}

void noteWait(Machine& machine, const std::string& text, double seconds) {
    std::vector<WaitNote>& waits = machine.page.waits;
    std::string routine;
    uint64_t call = 0;
    // Outside any routine (no frames), routine stays empty and call stays 0.
    if (!machine.frames.empty()) {
        routine = machine.program.labels[machine.frames.back().label].name;
        call = machine.frames.back().call;
    }
    // Only waits of the same nonzero routine call are merged, so each top-level wait gets its own
    // note. A merged note keeps the first wait's line and routine, and its text is rebuilt from
    // the running count and total, such as "3 waits, 1.5 s in all".
    if (call != 0 && !waits.empty() && waits.back().call == call) {
        WaitNote& last = waits.back();
        ++last.count;
        last.seconds += seconds;
        last.text = std::to_string(last.count) + " waits, " + secondsText(last.seconds) + " in all";
        return;
    }
    WaitNote note;
    note.text = text;
    note.line = machine.line;
    note.routine = routine;
    note.call = call;
    note.seconds = seconds;
    waits.push_back(note);
}

}  // namespace kestro::preview
