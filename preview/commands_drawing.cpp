// Shapes and pens, drawn into the selected brush or background picture.
#include <cstdlib>

#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

// The SetFillStyle value that turns filling on. Any other number gives outlines.
constexpr double kFillColour = 1;

// Without the optional colour argument, shapes take the machine's current font colour.
uint32_t shapeColour(Call& call, int index) {
    return hasArgument(call, index) ? colourArgument(call, index) : call.machine.fontColour;
}

}  // namespace

Value commandSetFillStyle(Call& call) {
    // Exact comparison: 1 and 1.0 fill, while 0, 2 or 0.5 give outlines.
    call.machine.stage.fillShapes = numberArgument(call, 0) == kFillColour;
    return {};
}

Value commandBox(Call& call) {
    int brush = 0;
    Image* image = drawingImage(call, brush);
    if (!image) return {};
    int x = wholeArgument(call, 0), y = wholeArgument(call, 1);
    int width = wholeArgument(call, 2), height = wholeArgument(call, 3);
    // The check only reports. The box is still drawn, and fillShapes decides between fill and
    // outline.
    checkInsideBrush(call, *image, brush, x, y, width, height, "Box");
    if (call.machine.stage.fillShapes) {
        fillBox(*image, x, y, width, height, shapeColour(call, 4));
    } else {
        outlineBox(*image, x, y, width, height, shapeColour(call, 4));
    }
    return {};
}

// Ellipse(x, y, rx, ry, colour): (x, y) is the top-left corner of its box.
Value commandEllipse(Call& call) {
    int brush = 0;
    Image* image = drawingImage(call, brush);
    if (!image) return {};
    int x = wholeArgument(call, 0), y = wholeArgument(call, 1);
    int rx = wholeArgument(call, 2), ry = wholeArgument(call, 3);
    // The box spans 2 * r + 1 pixels, so rx 5 gives a width of 11 starting at x.
    checkInsideBrush(call, *image, brush, x, y, 2 * rx + 1, 2 * ry + 1, "Ellipse");
    drawEllipse(*image, x, y, rx, ry, shapeColour(call, 4), call.machine.stage.fillShapes);
    return {};
}

Value commandLine(Call& call) {
    int brush = 0;
    Image* image = drawingImage(call, brush);
    if (!image) return {};
    int x1 = wholeArgument(call, 0), y1 = wholeArgument(call, 1);
    int x2 = wholeArgument(call, 2), y2 = wholeArgument(call, 3);
    // The check covers the line's bounding box with both ends included: (5, 2) to (1, 2) gives x
    // 1, width 5 and height 1.
    checkInsideBrush(call, *image, brush, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1,
                     std::abs(y2 - y1) + 1, "Line");
    drawLine(*image, x1, y1, x2, y2, shapeColour(call, 4));
    return {};
}

Value commandPlot(Call& call) {
    int brush = 0;
    Image* image = drawingImage(call, brush);
    if (!image) return {};
    int x = wholeArgument(call, 0), y = wholeArgument(call, 1);
    checkInsideBrush(call, *image, brush, x, y, 1, 1, "Plot");
    // The colour is argument 2 here, since only x and y come before it.
    plotPixel(*image, x, y, shapeColour(call, 2));
    return {};
}

// The colour of a pen of the background picture's palette, -1 when the
// picture has no such pen.
Value commandGetPen(Call& call) {
    Stage& stage = call.machine.stage;
    // The same picture choice as targetBackground, but looked up directly, so a missing picture
    // gives -1 and no finding.
    int id = stage.target.kind == TargetKind::Background ? stage.target.id : stage.shown;
    auto found = stage.backgrounds.find(id);
    double pen = numberArgument(call, 0);
    // A fractional pen is cut down by the size_t cast, so 2.7 reads pen 2. A negative pen, or one
    // past the palette, gives -1.
    if (found == stage.backgrounds.end() || pen < 0 || pen >= static_cast<double>(found->second.image.palette.size())) {
        return numberValue(-1);
    }
    return numberValue(found->second.image.palette[static_cast<std::size_t>(pen)]);
}

}  // namespace kestro::preview
