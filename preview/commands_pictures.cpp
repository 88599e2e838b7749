// Background pictures and brushes: making, loading, showing, layering,
// changing and freeing them.
#include <algorithm>
#include <cmath>

#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/constants.h"
#include "preview/interpreter.h"
#include "preview/picture_loader.h"

namespace kestro::preview {

namespace {

// This is the largest width or height that a made or scaled picture may have.
constexpr int kLargestImageSide = 16384;
// These are the type numbers that GetAttribute and Undo compare their first argument with.
constexpr double kBrushType = 1;
constexpr double kBackgroundType = 2;
constexpr double kDisplayType = 3;

bool sensibleSize(Call& call, int width, int height, const char* what) {
    // Both sides must lie from 1 to 16384. A 0 x 10 or 20000 x 5 request is reported with the
    // command's text and the size it asked for.
    if (width > 0 && height > 0 && width <= kLargestImageSide && height <= kLargestImageSide) return true;
    report(call.machine, FindingKind::Failure, std::string(what) + " size",
           call.site.text + " makes a " + what + " of " + std::to_string(width) + " x " + std::to_string(height));
    return false;
}

// The numbers of a table argument, up to the first -1 (a palette or a list
// of colour pairs).
std::vector<uint32_t> colourList(Call& call, int index) {
    std::vector<uint32_t> colours;
    // A missing argument, or one that is not a table, gives an empty list.
    if (!hasArgument(call, index) || call.values[index].kind != ValueKind::Table) return colours;
    for (const Value& item : call.values[index].table->items) {
        double colour = numberOf(call.machine, item, "a colour of " + call.site.text);
        // A -1 or a nil item ends the list, so colours after it are ignored.
        if (colour == -1 || item.kind == ValueKind::Nil) break;
        // Only the low 24 bits are kept: 0x12345678 becomes 0x345678.
        colours.push_back(static_cast<uint32_t>(static_cast<int64_t>(colour) & 0xffffff));
    }
    return colours;
}

double tableNumber(Call& call, int index, const char* field, double otherwise) {
    // A missing argument, one that is not a table, or a field absent under exactly this name all
    // give otherwise.
    if (!hasArgument(call, index) || call.values[index].kind != ValueKind::Table) return otherwise;
    const auto& fields = call.values[index].table->fields;
    auto found = fields.find(field);
    if (found == fields.end()) return otherwise;
    return numberOf(call.machine, found->second, std::string(field) + " of " + call.site.text);
}

LoadedPicture loadNamed(Call& call, const std::string& name, const std::vector<uint32_t>& pens = {}) {
    // A failure is reported with the loader's error text; callers must still check loaded before
    // using the picture.
    LoadedPicture picture = loadPicture(systemPath(call.machine, name), call.machine.stage.render, pens);
    if (!picture.loaded) fail(call.machine, name, "cannot load " + name + ": " + picture.error);
    return picture;
}

std::string transitionText(Call& call, int effect, int speed, int extra) {
    // effect, speed and extra are argument positions. Speed and extra are added only when the
    // script passes them.
    std::string text = effectName(call.values[effect]);
    if (hasArgument(call, speed)) text += ", " + speedName(call.values[speed]);
    if (hasArgument(call, extra)) text += ", " + extraName(call.values[extra]);
    return text;
}

void showBackground(Call& call, int id) {
    Background* background = backgroundNamed(call, id);
    // An unknown id changes nothing. A shown background sets the display to its own size.
    if (!background) return;
    Stage& stage = call.machine.stage;
    stage.shown = id;
    stage.displayWidth = background->image.width;
    stage.displayHeight = background->image.height;
}

bool takeLayerOff(Call& call, int brush) {
    Background* background = targetBackground(call);
    if (!background) return false;
    // The search runs from the end, so only the most recent layer of that brush comes off.
    // std::next(layer).base() turns the reverse iterator into the forward one for the same layer,
    // which is what erase needs.
    for (auto layer = background->layers.rbegin(); layer != background->layers.rend(); ++layer) {
        if (layer->brush == brush) {
            background->layers.erase(std::next(layer).base());
            return true;
        }
    }
    return false;
}

void undoBrush(Call& call) {
    // Only type 1, brushes, can be undone; any other type is reported.
    if (numberArgument(call, 0) != kBrushType) {
        report(call.machine, FindingKind::Failure, "Undo",
               call.site.text + " of objects other than brushes is not previewed");
        return;
    }
    int brush = wholeArgument(call, 1);
    // A brush that is not a layer of the target background is reported as not made.
    if (!takeLayerOff(call, brush)) {
        report(call.machine, FindingKind::NotMade, "layer",
               call.site.text + " takes off brush " + std::to_string(brush) + ", which is not on the picture");
    }
}

Image partOf(const Image& source, int x, int y, int width, int height, bool render) {
    // The part starts without pixels, and pixels are copied only when rendering. QImage::copy
    // fills any area outside the source with 0.
    Image part = makeImage(width, height, 0, false);
    if (render && !source.pixels.isNull()) part.pixels = source.pixels.copy(x, y, width, height);
    // The key and the mask carry over, so the part is drawn with the same transparency as its
    // brush.
    part.key = source.key;
    part.hasMask = source.hasMask;
    return part;
}

int64_t tintOf(Call& call, int index) {
    // A tint counts only when Tint is 255 or more. Then the low 24 bits of TintColor are returned,
    // and kNoKey otherwise: {Tint = 255, TintColor = $FF0000} gives 0xFF0000.
    if (tableNumber(call, index, "tint", 0) < 255) return kNoKey;
    return static_cast<int64_t>(tableNumber(call, index, "tintcolor", 0)) & 0xffffff;
}

}  // namespace

// EnableLayers changes nothing here.
Value commandEnableLayers(Call&) { return {}; }

// ----------------------------------------------------------------------------
// Background pictures

Value commandCreateBGPic(Call& call) {
    int width = wholeArgument(call, 1);
    int height = wholeArgument(call, 2);
    if (!sensibleSize(call, width, height, "background picture")) return {};
    // The colour defaults to 0. The 0xff000000 makes the fill fully opaque.
    uint32_t colour = hasArgument(call, 3) ? colourArgument(call, 3) : 0;
    Background background;
    background.image = makeImage(width, height, 0xff000000u | colour, call.machine.stage.render);
    // A picture already under this id is replaced.
    call.machine.stage.backgrounds[wholeArgument(call, 0)] = std::move(background);
    return {};
}

Value commandLoadBGPic(Call& call) {
    std::string name = textArgument(call, 1);
    // Argument 3, when it is a table, gives the pens for the loader.
    LoadedPicture picture = loadNamed(call, name, colourList(call, 3));
    if (!picture.loaded) return {};
    Background background;
    background.image = std::move(picture.image);
    // Loaded backgrounds never carry a transparent key.
    background.image.key = kNoKey;
    call.machine.stage.backgrounds[wholeArgument(call, 0)] = std::move(background);
    return {};
}

Value commandSelectBGPic(Call& call) {
    int id = wholeArgument(call, 0);
    // An unknown id leaves the current target as it was.
    if (backgroundNamed(call, id)) call.machine.stage.target = {TargetKind::Background, id};
    return {};
}

Value commandDisplayBGPic(Call& call) {
    showBackground(call, wholeArgument(call, 0));
    return {};
}

Value commandFreeBGPic(Call& call) {
    int id = wholeArgument(call, 0);
    Stage& stage = call.machine.stage;
    if (!backgroundNamed(call, id)) return {};
    stage.backgrounds.erase(id);
    // The target and the shown picture are reset only when they name the freed id. The display
    // size stays as it was.
    if (stage.target.kind == TargetKind::Background && stage.target.id == id) stage.target = {};
    if (stage.shown == id) stage.shown = 0;
    return {};
}

Value commandScaleBGPic(Call& call) {
    Background* background = backgroundNamed(call, wholeArgument(call, 0));
    int width = wholeArgument(call, 1);
    int height = wholeArgument(call, 2);
    // If the background is missing, the size is not checked.
    if (background && sensibleSize(call, width, height, "background picture"))
        scaleImage(background->image, width, height);
    return {};
}

Value commandDisplayTransitionFX(Call& call) {
    int id = wholeArgument(call, 0);
    // The picture is shown at once; the transition is only noted.
    showBackground(call, id);
    addNote(call.machine.page.transitions,
            "background picture " + std::to_string(id) + " appears with " + transitionText(call, 1, 2, 3),
            call.machine.line);
    return {};
}

// DisplayBGPicPart(id, x, y, width, height[, dx, dy, ...]): -1 or nothing for
// dx, dy puts the part where it is on the picture.
Value commandDisplayBGPicPart(Call& call) {
    Background* background = backgroundNamed(call, wholeArgument(call, 0));
    if (!background) return {};
    int x = wholeArgument(call, 1), y = wholeArgument(call, 2);
    int width = wholeArgument(call, 3), height = wholeArgument(call, 4);
    int dx = hasArgument(call, 5) && numberArgument(call, 5) != -1 ? wholeArgument(call, 5) : x;
    int dy = hasArgument(call, 6) && numberArgument(call, 6) != -1 ? wholeArgument(call, 6) : y;
    // dx and dy are worked out first, but a part with no width or height draws nothing.
    if (width <= 0 || height <= 0) return {};
    Image part = makeImage(width, height, 0, false);
    if (call.machine.stage.render) {
        // The part is cut from the background with its layers on it, and only when rendering.
        QImage composed = composeBackground(*background);
        if (!composed.isNull()) part.pixels = composed.copy(x, y, width, height);
    }
    // 0 is passed as the brush id for the part.
    displayImage(call, part, 0, dx, dy, kNoKey, "DisplayBGPicPart");
    return {};
}

// ----------------------------------------------------------------------------
// Brushes

// CreateBrush(id, width, height[, colour, {AlphaChannel, Clear}])
Value commandCreateBrush(Call& call) {
    int width = wholeArgument(call, 1);
    int height = wholeArgument(call, 2);
    // The size is checked first, but the brush is still made, with 0 x 0 sides when the size is
    // not sensible.
    bool sensible = sensibleSize(call, width, height, "brush");
    bool alpha = tableNumber(call, 4, "alphachannel", 0) != 0;
    bool clear = tableNumber(call, 4, "clear", 0) != 0;
    uint32_t colour = hasArgument(call, 3) ? colourArgument(call, 3) : 0;
    // AlphaChannel and Clear together give a fully transparent fill of 0. Any other case gives an
    // opaque fill of the colour, 0 by default.
    uint32_t fill = alpha && clear ? 0u : 0xff000000u | colour;
    // A brush of no size is still made, so the script's later use of it is not
    // reported again.
    Image brush = makeImage(sensible ? width : 0, sensible ? height : 0, fill, call.machine.stage.render);
    // The mask follows AlphaChannel even when the brush is not cleared.
    brush.hasMask = alpha;
    call.machine.stage.brushes[wholeArgument(call, 0)] = std::move(brush);
    return {};
}

// LoadBrush(id, file[, transparent colour, colour, transparent]): with the
// last argument set, a picture's pen 0 (or the pen it names) is transparent.
Value commandLoadBrush(Call& call) {
    std::string name = textArgument(call, 1);
    LoadedPicture picture = loadNamed(call, name);
    if (!picture.loaded) return {};
    Image brush = std::move(picture.image);
    // kNoTransparency as argument 2 leaves the loader's key as it is.
    if (hasArgument(call, 2) && numberArgument(call, 2) != kNoTransparency) brush.key = colourArgument(call, 2);
    // Argument 4 applies only to palette pictures without a mask. It uses the picture's
    // transparent pen when it is 0 or more, and pen 0 otherwise, and it overrides a key set from
    // argument 2. A pen past the palette leaves the key as it is.
    if (hasArgument(call, 4) && numberArgument(call, 4) != 0 && !brush.hasMask && !brush.palette.empty()) {
        std::size_t pen = picture.transparentPen >= 0 ? static_cast<std::size_t>(picture.transparentPen) : 0;
        if (pen < brush.palette.size()) brush.key = brush.palette[pen];
    }
    call.machine.stage.brushes[wholeArgument(call, 0)] = std::move(brush);
    return {};
}

// LoadAnimFrame(id, file, frame): the previewer shows the first frame.
Value commandLoadAnimFrame(Call& call) {
    std::string name = textArgument(call, 1);
    LoadedPicture picture = loadNamed(call, name);
    if (!picture.loaded) return {};
    // The first frame replaces any brush already under this id.
    call.machine.stage.brushes[wholeArgument(call, 0)] = std::move(picture.image);
    addNote(call.machine.page.animations, "the first frame of " + name + " is the background", call.machine.line);
    return {};
}

Value commandSelectBrush(Call& call) {
    int id = wholeArgument(call, 0);
    // As with SelectBGPic, an unknown brush leaves the target as it was.
    if (brushNamed(call, id)) call.machine.stage.target = {TargetKind::Brush, id};
    return {};
}

Value commandEndSelect(Call& call) {
    // Later drawing goes to no selected picture until something is selected again.
    call.machine.stage.target = {};
    return {};
}

// DisplayBrush(id, x, y[, {Tint = 255, TintColor = colour}])
Value commandDisplayBrush(Call& call) {
    int id = wholeArgument(call, 0);
    Image* brush = brushNamed(call, id);
    if (brush)
        displayImage(call, *brush, id, wholeArgument(call, 1), wholeArgument(call, 2), tintOf(call, 3), "DisplayBrush");
    return {};
}

Value commandDisplayBrushFX(Call& call) {
    int id = wholeArgument(call, 0);
    Image* brush = brushNamed(call, id);
    if (!brush) return {};
    // The brush is drawn at once without a key; the effect is only noted.
    displayImage(call, *brush, id, wholeArgument(call, 1), wholeArgument(call, 2), kNoKey, "DisplayBrushFX");
    addNote(call.machine.page.transitions,
            "brush " + std::to_string(id) + " appears with " + transitionText(call, 3, 4, 5), call.machine.line);
    return {};
}

// DisplayBrushPart(id, sx, sy, dx, dy, width, height)
Value commandDisplayBrushPart(Call& call) {
    int id = wholeArgument(call, 0);
    Image* brush = brushNamed(call, id);
    int width = wholeArgument(call, 5), height = wholeArgument(call, 6);
    // The brush lookup runs before the size check, so an unknown brush is looked up even when the
    // part is empty.
    if (!brush || width <= 0 || height <= 0) return {};
    Image part =
        partOf(*brush, wholeArgument(call, 1), wholeArgument(call, 2), width, height, call.machine.stage.render);
    displayImage(call, part, id, wholeArgument(call, 3), wholeArgument(call, 4), kNoKey, "DisplayBrushPart");
    return {};
}

// MoveBrush(id, x1, y1, x2, y2, speed): shown where it ends, which may be
// off the display.
Value commandMoveBrush(Call& call) {
    int id = wholeArgument(call, 0);
    Image* brush = brushNamed(call, id);
    if (!brush) return {};
    Stage& stage = call.machine.stage;
    auto place = [&](double x) {
        // kLeftOutside puts the brush just left of the display, at -width, and kRightOutside at
        // displayWidth. Any other x is rounded half away from zero, so 10.5 gives 11.
        if (x == kLeftOutside) return -brush->width;
        if (x == kRightOutside) return stage.displayWidth;
        return static_cast<int>(std::lround(x));
    };
    int x = place(numberArgument(call, 3));
    // y is taken as a whole number and has no outside values.
    int y = wholeArgument(call, 4);
    // Any earlier layer of this brush comes off, so the brush is left only where the move ends.
    takeLayerOff(call, id);
    // The brush is drawn only when a column of it falls on the display, for x from 1 - width to
    // displayWidth - 1; both outside places fall just beyond that range.
    if (x > -brush->width && x < stage.displayWidth) displayImage(call, *brush, id, x, y, kNoKey, "MoveBrush");
    addNote(call.machine.page.transitions,
            "brush " + std::to_string(id) + " moves across the display, " + speedName(call.values[5]),
            call.machine.line);
    return {};
}

Value commandUndo(Call& call) {
    undoBrush(call);
    return {};
}

Value commandUndoFX(Call& call) {
    undoBrush(call);
    // The note is added even when undoBrush reported that the brush was not on the picture.
    addNote(call.machine.page.transitions,
            "brush " + std::to_string(wholeArgument(call, 1)) + " disappears with " + transitionText(call, 2, 3, 4),
            call.machine.line);
    return {};
}

Value commandFreeBrush(Call& call) {
    int id = wholeArgument(call, 0);
    Stage& stage = call.machine.stage;
    if (!brushNamed(call, id)) return {};
    stage.brushes.erase(id);
    // Only the selection is reset; layers on backgrounds are not touched.
    if (stage.target.kind == TargetKind::Brush && stage.target.id == id) stage.target = {};
    return {};
}

Value commandCopyBrush(Call& call) {
    int from = wholeArgument(call, 0);
    int to = wholeArgument(call, 1);
    Image* source = brushNamed(call, from);
    if (!source) return {};
    // A brush already under the target id is reported, but it is still replaced.
    if (call.machine.stage.brushes.count(to)) {
        report(call.machine, FindingKind::Failure, "CopyBrush",
               "CopyBrush copies onto brush " + std::to_string(to) + ", which already exists");
    }
    Image copy = *source;
    call.machine.stage.brushes[to] = std::move(copy);
    return {};
}

Value commandScaleBrush(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    int width = wholeArgument(call, 1);
    int height = wholeArgument(call, 2);
    if (brush && sensibleSize(call, width, height, "brush")) scaleImage(*brush, width, height);
    return {};
}

Value commandSetBrushTransparency(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    if (!brush) return {};
    // kNoTransparency removes the key; any other value keys that colour.
    brush->key = numberArgument(call, 1) == kNoTransparency ? kNoKey : static_cast<int64_t>(colourArgument(call, 1));
    return {};
}

Value commandChangeBrushTransparency(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    // Only the kAlphaChannel mode changes the brush; other values leave it as it is.
    if (brush && numberArgument(call, 1) == kAlphaChannel) keyToAlpha(*brush);
    return {};
}

Value commandBlurBrush(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    if (brush) blurImage(*brush);
    return {};
}

Value commandInvertBrush(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    if (brush) invertImage(*brush);
    return {};
}

// ReplaceColors(id, {old, new, old, new, ..., -1})
Value commandReplaceColors(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    if (!brush) return {};
    std::vector<uint32_t> list = colourList(call, 1);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // Colours are paired in order, and an odd last colour is dropped: {1, 2, 3, -1} gives only the
    // pair (1, 2).
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) pairs.emplace_back(list[i], list[i + 1]);
    replaceColours(*brush, pairs);
    return {};
}

Value commandBrushToBGPic(Call& call) {
    Image* brush = brushNamed(call, wholeArgument(call, 0));
    if (!brush) return {};
    Background background;
    // The brush stays, and its copy loses its key, like a loaded background.
    background.image = *brush;
    background.image.key = kNoKey;
    call.machine.stage.backgrounds[wholeArgument(call, 1)] = std::move(background);
    return {};
}

// GetAttribute(#BRUSH / #BGPIC / #DISPLAY, id, attribute)
Value commandGetAttribute(Call& call) {
    double type = numberArgument(call, 0);
    double attribute = numberArgument(call, 2);
    const Image* image = nullptr;
    Stage& stage = call.machine.stage;
    if (type == kDisplayType) {
        // The display answers attributes 1, 2 and 5; any other attribute falls through to the
        // report below.
        if (attribute == 1) return numberValue(stage.displayWidth);
        if (attribute == 2) return numberValue(stage.displayHeight);
        if (attribute == 5) return numberValue(1);  // the substitute font is scalable
    } else if (type == kBrushType || type == kBackgroundType) {
        int id = wholeArgument(call, 1);
        if (type == kBrushType) {
            image = brushNamed(call, id);
        } else if (Background* background = backgroundNamed(call, id)) {
            image = &background->image;
        }
        // A missing brush or background gives 0 with no report here.
        if (!image) return numberValue(0);
        if (attribute == 1) return numberValue(image->width);
        if (attribute == 2) return numberValue(image->height);
        if (attribute == 3)
            return numberValue(image->key == kNoKey ? kNoTransparency : static_cast<double>(image->key));
        if (attribute == 4) return numberValue(image->hasMask ? 1 : 0);
    }
    // An unknown type, or an attribute not handled above, is reported and gives 0.
    report(call.machine, FindingKind::Failure, "GetAttribute",
           "GetAttribute asks for an attribute the previewer does not know");
    return numberValue(0);
}

}  // namespace kestro::preview
