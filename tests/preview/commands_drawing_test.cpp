// The drawing routines of the runtime, run by the previewer on converted
// Scala lines: the background raster ("jam", solid) fills each object's whole
// brush, so the page shows the brush's size and place as well as the object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "preview/page_runner.h"
#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kBlue = 0xff0000ff;

// Pens 0 to 4: black, white, red, green, blue.
const char kPage[] = "V3\nEVENT Page\nBLANK 40 30\nPALETTE 000 FFF F00 0F0 00F\n";

struct Rect {
    int x, y, width, height;
    uint32_t colour;
};

QImage expectedPicture(const std::vector<Rect>& rects) {
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(kBlack);
    for (const Rect& rect : rects) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) picture.setPixel(x, y, rect.colour);
        }
    }
    return picture;
}

// The page as the previewer draws it, as letters: . black, W white, R red,
// G green, B blue, ? anything else.
std::string drawn(const QImage& picture) {
    std::string rows;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            switch (picture.pixel(x, y)) {
                case kBlack:
                    rows += '.';
                    break;
                case kWhite:
                    rows += 'W';
                    break;
                case kRed:
                    rows += 'R';
                    break;
                case kGreen:
                    rows += 'G';
                    break;
                case kBlue:
                    rows += 'B';
                    break;
                default:
                    rows += '?';
            }
        }
        rows += '\n';
    }
    return rows;
}

QImage previewPicture(const std::string& lines) {
    testHost().reset();
    resetModuleOptions();
    ConversionResult converted = convertText(std::string(kPage) + lines + "END\n");
    EXPECT_TRUE(converted.converted);
    preview::RunOptions options;
    preview::PreviewRun run = preview::previewScript(converted.text, options);
    if (run.pages.empty()) return {};
    return run.pages[0].picture.convertToFormat(QImage::Format_ARGB32);
}

struct DrawingCase {
    const char* name;
    std::string lines;
    std::vector<Rect> expected;
};

class RuntimeDrawing : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(RuntimeDrawing, DrawsTheBrushPixelForPixel) {
    QImage picture = previewPicture(GetParam().lines);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(drawn(picture), drawn(expectedPicture(GetParam().expected)));
}

// STYLE values: 1 shadow direction (3 south-east), 2 shadow length, 5 edge
// width, 15 raster (0 solid), 16 line thickness. COLOR pens: 0 main, 1 edge,
// 2 shadow, 7 background.
const DrawingCase kDrawingCases[] = {
    // 10 x 10 with a south-east shadow of 4: a brush of 14 x 12 at the box's
    // place, the box at 0, 0 and the shadow at 4, 2 in it.
    {"box_with_shadow",
     "ATTRIBUTES shadow jam\nSTYLE 0 3 4 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0\nCOLOR 1 0 2 -1 -1 -1 -1 3\n"
     "BOX 5 6 15 16\n",
     {{5, 6, 14, 12, kGreen}, {9, 8, 10, 10, kRed}, {5, 6, 10, 10, kWhite}}},
    // The same with an edge of 1: 16 x 14, shadow at 4, 2 and edge at 0, 0
    // (12 x 12 each), the box at 1, 1; the brush at one pixel up and left.
    {"box_with_shadow_and_edge",
     "ATTRIBUTES shadow edge jam\nSTYLE 0 3 4 -1 -1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0\nCOLOR 1 4 2 -1 -1 -1 -1 3\n"
     "BOX 5 6 15 16\n",
     {{4, 5, 16, 14, kGreen}, {8, 7, 12, 12, kRed}, {4, 5, 12, 12, kBlue}, {5, 6, 10, 10, kWhite}}},
    // A line from 10, 5 to 20, 5 of thickness 2: a brush of 11 x 3 at 10, 4.
    // The box before it gives the background colour that lines keep.
    {"horizontal_line_of_thickness_2",
     "ATTRIBUTES jam\nSTYLE 0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0 2\nCOLOR 1 -1 -1 -1 -1 -1 -1 3\n"
     "BOX 30 20 35 25\nLINE 10 5 20 5\n",
     {{30, 20, 5, 5, kWhite}, {10, 4, 11, 3, kGreen}, {10, 4, 11, 2, kWhite}}},
};

INSTANTIATE_TEST_SUITE_P(WorkedCases, RuntimeDrawing, ::testing::ValuesIn(kDrawingCases),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) {
                             return std::string(info.param.name);
                         });

// A loaded brush gets its shadow from CHECKBRUSH: itself, tinted in the
// shadow colour, under itself.
TEST(RuntimeDrawing, GivesALoadedBrushItsShadow) {
    std::string folder = makeScratchFolder();
    IndexedImage dot = blankImage(4, 4, 1, {0x000000, 0xffffff});
    fillRect(dot, 0, 0, 4, 4, 1);
    std::string file = writeFile(folder + "/dot.iff", ilbmPicture(dot));
    QImage picture = previewPicture("ATTRIBUTES shadow\nSTYLE 0 3 4\nCOLOR 1 0 2\nBRUSH 10 8 \"" + file + "\"\n");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(drawn(picture), drawn(expectedPicture({{14, 10, 4, 4, kRed}, {10, 8, 4, 4, kWhite}})));
}

// Checks of the pictures a script draws with, each on a small script.
struct PictureCheck {
    const char* name;
    const char* script;
    const char* findings;
};

class PictureChecks : public ::testing::TestWithParam<PictureCheck> {};

TEST_P(PictureChecks, ReportsItWithTheLine) {
    preview::RunOptions options;
    options.render = false;
    preview::PreviewRun run = preview::previewScript(GetParam().script, options);
    std::string described;
    for (const preview::Finding& finding : run.findings.list) described += describeFinding(finding, "test.lvs") + "\n";
    EXPECT_EQ(described, GetParam().findings);
}

const PictureCheck kPictureChecks[] = {
    {"brush_used_before_it_is_made", "CreateBGPic(1, 20, 20)\nSelectBGPic(1)\nDisplayBrush(3, 0, 0)\nFreeBrush(4)\n",
     "test.lvs:3: DisplayBrush uses brush 3 before it is made\ntest.lvs:4: FreeBrush uses brush 4 before it is made\n"},
    {"picture_used_before_it_is_made", "DisplayBGPic(2)\n",
     "test.lvs:1: DisplayBGPic uses background picture 2 before it is made\n"},
    {"drawing_outside_the_selected_brush",
     "CreateBrush(1, 10, 10)\nSelectBrush(1)\nBox(5, 5, 5, 5, $ff)\nBox(5, 5, 6, 2, $ff)\nLine(-1, 0, 3, 0, $ff)\n",
     "test.lvs:4: Box draws at 5, 5 (6 x 2), outside brush 1 of 10 x 10\n"
     "test.lvs:5: Line draws at -1, 0 (5 x 1), outside brush 1 of 10 x 10\n"},
    {"undo_of_a_brush_that_is_not_shown",
     "CreateBGPic(1, 20, 20)\nSelectBGPic(1)\nCreateBrush(2, 4, 4)\nUndo(#BRUSH, 2)\n",
     "test.lvs:4: Undo takes off brush 2, which is not on the picture\n"},
};

INSTANTIATE_TEST_SUITE_P(Checks, PictureChecks, ::testing::ValuesIn(kPictureChecks),
                         [](const ::testing::TestParamInfo<PictureCheck>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kestro::test
