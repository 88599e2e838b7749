// Helpers the command groups share: the pictures they name, the image that
// drawing goes to, the outside-the-brush check, media file names, notes.
#ifndef KESTRO_PREVIEW_COMMAND_SUPPORT_H
#define KESTRO_PREVIEW_COMMAND_SUPPORT_H

#include <string>

#include "preview/commands.h"

namespace kestro::preview {

// The brush or background picture of that number; null (and a finding)
// when the script uses it before making it.
Image* brushNamed(Call& call, int id);
Background* backgroundNamed(Call& call, int id);

// The background picture drawing and Undo go to: the selected one, else the
// one on the display; null (and a finding) when there is none.
Background* targetBackground(Call& call);

// The image drawing goes to (the selected brush or background picture);
// brush is set to the brush's number, 0 for a background picture.
Image* drawingImage(Call& call, int& brush);

// Reports drawing of (x, y, width, height) that reaches outside the selected
// brush; what names the drawing ("Box", "TextOut").
void checkInsideBrush(Call& call, const Image& image, int brush, int x, int y, int width, int height, const char* what);

// Displays image at (x, y) on the drawing target: into a selected brush, or
// as a layer of a background picture (brush names the layer for Undo).
void displayImage(Call& call, const Image& image, int brush, int x, int y, int64_t tint, const char* what);

// A media name of the script as a file of this system (assigns applied).
std::string systemPath(const Machine& machine, const std::string& name);
bool fileExists(const std::string& path);

// "#FADE", "effect 4"; "#NORMALSPEED", "speed 5"; the extra argument of a
// transition ("#SMOOTHOUT", "$000000").
std::string effectName(const Value& value);
std::string speedName(const Value& value);
std::string extraName(const Value& value);

// A colour argument as 0xRRGGBB.
uint32_t colourArgument(Call& call, int index);

// Seconds with up to three decimals, without trailing zeros: "2.5 s".
std::string secondsText(double seconds);

// Records a wait on the page: waits of one runtime routine call are merged.
void noteWait(Machine& machine, const std::string& text, double seconds);

}  // namespace kestro::preview

#endif
