/*
 * Maps each lower-case command name to its handler and to the fewest and most arguments it
 * accepts, in one table searched by binary search. findCommand gives a position in that table, and
 * commandAt turns the position back into the entry. The argument readers give handlers the values
 * of a Call by position: an absent argument reads as 0 or "", and present numbers go through
 * numberOf with a description naming the argument.
 */
#include "preview/commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "preview/command_groups.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

// The upper bound for SetVarType, which takes any number of arguments up to 16.
constexpr int kAny = 16;

// Sorted by name; the names are compared in lower case, as the script's
// commands are written in any case.
const CommandEntry kCommands[] = {
    {"abs", commandAbs, 1, 1},
    {"add", commandAdd, 2, 2},
    {"addfontpath", commandAddFontPath, 1, 1},
    {"addstr", commandAddStr, 2, 2},
    {"blurbrush", commandBlurBrush, 1, 2},
    {"box", commandBox, 4, 5},
    {"breakwhilemouseon", commandMouseHandling, 0, 0},
    {"brushtobgpic", commandBrushToBGPic, 2, 2},
    {"changebrushtransparency", commandChangeBrushTransparency, 2, 2},
    {"chr", commandChr, 1, 1},
    {"clearevents", commandClearEvents, 0, 0},
    {"closefile", commandCloseFile, 1, 1},
    {"copybrush", commandCopyBrush, 2, 2},
    {"createbgpic", commandCreateBGPic, 3, 4},
    {"createbrush", commandCreateBrush, 3, 5},
    {"createbutton", commandCreateButton, 5, 5},
    {"createkeydown", commandCreateKeyDown, 2, 2},
    {"displaybgpic", commandDisplayBGPic, 1, 2},
    {"displaybgpicpart", commandDisplayBGPicPart, 5, 8},
    {"displaybrush", commandDisplayBrush, 3, 4},
    {"displaybrushfx", commandDisplayBrushFX, 5, 6},
    {"displaybrushpart", commandDisplayBrushPart, 7, 8},
    {"displaytransitionfx", commandDisplayTransitionFX, 3, 4},
    {"div", commandDiv, 2, 2},
    {"ellipse", commandEllipse, 4, 5},
    {"enablelayers", commandEnableLayers, 0, 0},
    {"endselect", commandEndSelect, 0, 0},
    {"error", commandError, 1, 1},
    {"escapequit", commandEscapeQuit, 1, 1},
    {"execute", commandExecute, 1, 1},
    {"exitonerror", commandExitOnError, 1, 1},
    {"filepart", commandFilePart, 1, 1},
    {"findstr", commandFindStr, 2, 3},
    {"freeanim", commandFreeAnim, 1, 1},
    {"freebgpic", commandFreeBGPic, 1, 1},
    {"freebrush", commandFreeBrush, 1, 1},
    {"freemodule", commandFreeModule, 1, 1},
    {"freesample", commandFreeSample, 1, 1},
    {"getattribute", commandGetAttribute, 3, 3},
    {"getfonts", commandGetFonts, 0, 0},
    {"getfpslimit", commandGetFPSLimit, 0, 0},
    {"getlasterror", commandGetLastError, 0, 0},
    {"getpen", commandGetPen, 1, 1},
    {"getversion", commandGetVersion, 0, 0},
    {"hidepointer", commandPointer, 0, 0},
    {"invertbrush", commandInvertBrush, 1, 1},
    {"leftstr", commandLeftStr, 2, 2},
    {"line", commandLine, 4, 5},
    {"listitems", commandListItems, 1, 1},
    {"loadanim", commandLoadAnim, 2, 3},
    {"loadanimframe", commandLoadAnimFrame, 3, 3},
    {"loadbgpic", commandLoadBGPic, 2, 4},
    {"loadbrush", commandLoadBrush, 2, 5},
    {"loadmodule", commandLoadModule, 2, 2},
    {"loadsample", commandLoadSample, 2, 2},
    {"lowerstr", commandLowerStr, 1, 1},
    {"midstr", commandMidStr, 2, 3},
    {"mod", commandMod, 2, 2},
    {"movebrush", commandMoveBrush, 6, 7},
    {"mul", commandMul, 2, 2},
    {"openfile", commandOpenFile, 2, 3},
    {"playanim", commandPlayAnim, 1, 4},
    {"playanimdisk", commandPlayAnimDisk, 1, 4},
    {"playmodule", commandPlayModule, 1, 2},
    {"playsample", commandPlaySample, 1, 2},
    {"plot", commandPlot, 2, 3},
    {"replacecolors", commandReplaceColors, 2, 2},
    {"replacestr", commandReplaceStr, 3, 3},
    {"rightstr", commandRightStr, 2, 2},
    {"run", commandRun, 1, 1},
    {"scalebgpic", commandScaleBGPic, 3, 3},
    {"scalebrush", commandScaleBrush, 3, 3},
    {"selectbgpic", commandSelectBGPic, 1, 1},
    {"selectbrush", commandSelectBrush, 1, 2},
    {"setbrushtransparency", commandSetBrushTransparency, 2, 2},
    {"setfillstyle", commandSetFillStyle, 1, 1},
    {"setfont", commandSetFont, 2, 2},
    {"setfontcolor", commandSetFontColor, 1, 1},
    {"setfontstyle", commandSetFontStyle, 1, 1},
    {"setfpslimit", commandSetFPSLimit, 1, 1},
    {"setmastervolume", commandSetMasterVolume, 1, 1},
    {"setsamplepitch", commandSetSamplePitch, 2, 2},
    {"setvartype", commandSetVarType, 0, kAny},
    {"showpointer", commandPointer, 0, 1},
    {"starttimer", commandStartTimer, 1, 1},
    {"stopmodule", commandStopModule, 1, 1},
    {"stopsample", commandStopSample, 1, 1},
    {"strlen", commandStrLen, 1, 1},
    {"sub", commandSub, 2, 2},
    {"textextent", commandTextExtent, 1, 1},
    {"textheight", commandTextHeight, 1, 1},
    {"textout", commandTextOut, 3, 3},
    {"textwidth", commandTextWidth, 1, 1},
    {"undo", commandUndo, 2, 2},
    {"undofx", commandUndoFX, 4, 5},
    {"upperstr", commandUpperStr, 1, 1},
    {"wait", commandWait, 1, 2},
    {"waitevent", commandWaitEvent, 0, 0},
    {"waitleftmouse", commandWaitLeftMouse, 0, 0},
    {"waitsampleend", commandWaitSampleEnd, 1, 1},
    {"waittimer", commandWaitTimer, 2, 2},
    {"whilemousedown", commandMouseHandling, 0, 0},
    {"whilemouseon", commandMouseHandling, 0, 0},
    {"writeline", commandWriteLine, 2, 2},
};

}  // namespace

// The name must already be in lower case: "Box" sorts before "abs", lands on the first entry and
// fails the equality test, giving -1.
int findCommand(const std::string& name) {
    auto found = std::lower_bound(std::begin(kCommands), std::end(kCommands), name,
                                  [](const CommandEntry& entry, const std::string& key) { return entry.name < key; });
    // lower_bound finds the first entry not less than the name, which may only start with it. For
    // example, "display" lands on "displaybgpic" and is rejected here.
    if (found == std::end(kCommands) || name != found->name) return -1;
    return static_cast<int>(found - std::begin(kCommands));
}

// number must be a position that findCommand returned.
const CommandEntry& commandAt(int number) { return kCommands[number]; }

bool hasArgument(const Call& call, int index) { return index < call.count; }

double numberArgument(Call& call, int index) {
    // An absent argument reads as 0 without going through numberOf.
    if (index >= call.count) return 0;
    // The description reads like "argument 2 of " followed by the call's text, numbering from 1.
    return numberOf(call.machine, call.values[index],
                    "argument " + std::to_string(index + 1) + " of " + call.site.text);
}

int wholeArgument(Call& call, int index) {
    // std::round takes halves away from zero: 3.5 gives 4, and -2.5 gives -3.
    double number = std::round(numberArgument(call, index));
    // Values beyond half the int range, and NaN (which fails both comparisons), give 0. Two
    // accepted values then sum inside int, as x + width does in checkInsideBrush.
    if (!(number > std::numeric_limits<int>::min() / 2 && number < std::numeric_limits<int>::max() / 2)) return 0;
    return static_cast<int>(number);
}

std::string textArgument(Call& call, int index) {
    // An absent argument reads as an empty string.
    if (index >= call.count) return {};
    return textOf(call.values[index]);
}

}  // namespace kestro::preview
