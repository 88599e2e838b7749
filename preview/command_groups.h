// The handlers of the command table, by group.
#ifndef KESTRO_PREVIEW_COMMAND_GROUPS_H
#define KESTRO_PREVIEW_COMMAND_GROUPS_H

#include "preview/commands.h"

namespace kestro::preview {

// Arithmetic, strings, tables and errors.
Value commandAdd(Call& call);
Value commandSub(Call& call);
Value commandMul(Call& call);
Value commandDiv(Call& call);
Value commandMod(Call& call);
Value commandAbs(Call& call);
Value commandAddStr(Call& call);
Value commandStrLen(Call& call);
Value commandMidStr(Call& call);
Value commandLeftStr(Call& call);
Value commandRightStr(Call& call);
Value commandFindStr(Call& call);
Value commandChr(Call& call);
Value commandReplaceStr(Call& call);
Value commandLowerStr(Call& call);
Value commandUpperStr(Call& call);
Value commandListItems(Call& call);
Value commandFilePart(Call& call);
Value commandGetVersion(Call& call);
Value commandError(Call& call);
Value commandExitOnError(Call& call);
Value commandGetLastError(Call& call);
// The table lets SetVarType take from none up to 16 arguments, the widest range of any command.
Value commandSetVarType(Call& call);

// Background pictures and brushes.
Value commandEnableLayers(Call& call);
// Takes three or four arguments.
Value commandCreateBGPic(Call& call);
Value commandLoadBGPic(Call& call);
Value commandSelectBGPic(Call& call);
Value commandDisplayBGPic(Call& call);
Value commandFreeBGPic(Call& call);
Value commandScaleBGPic(Call& call);
// Takes three or four arguments.
Value commandDisplayTransitionFX(Call& call);
Value commandDisplayBGPicPart(Call& call);
Value commandCreateBrush(Call& call);
Value commandLoadBrush(Call& call);
// Takes exactly three arguments.
Value commandLoadAnimFrame(Call& call);
Value commandSelectBrush(Call& call);
Value commandEndSelect(Call& call);
Value commandDisplayBrush(Call& call);
Value commandDisplayBrushFX(Call& call);
Value commandDisplayBrushPart(Call& call);
Value commandMoveBrush(Call& call);
// Takes exactly two arguments, while UndoFX takes four or five.
Value commandUndo(Call& call);
Value commandUndoFX(Call& call);
Value commandFreeBrush(Call& call);
Value commandCopyBrush(Call& call);
Value commandScaleBrush(Call& call);
Value commandSetBrushTransparency(Call& call);
Value commandChangeBrushTransparency(Call& call);
Value commandBlurBrush(Call& call);
Value commandInvertBrush(Call& call);
Value commandReplaceColors(Call& call);
Value commandBrushToBGPic(Call& call);
Value commandGetAttribute(Call& call);

// Shapes, pens and text.
Value commandSetFillStyle(Call& call);
// Takes four or five arguments. The fifth is an optional colour.
Value commandBox(Call& call);
Value commandEllipse(Call& call);
Value commandLine(Call& call);
Value commandPlot(Call& call);
// Takes one argument, the pen, and returns a number.
Value commandGetPen(Call& call);
Value commandSetFont(Call& call);
Value commandSetFontStyle(Call& call);
Value commandSetFontColor(Call& call);
Value commandTextOut(Call& call);
Value commandTextExtent(Call& call);
Value commandTextHeight(Call& call);
Value commandTextWidth(Call& call);
Value commandAddFontPath(Call& call);
Value commandGetFonts(Call& call);

// Sounds and animations.
Value commandLoadModule(Call& call);
Value commandPlayModule(Call& call);
Value commandStopModule(Call& call);
Value commandFreeModule(Call& call);
Value commandLoadSample(Call& call);
Value commandPlaySample(Call& call);
Value commandStopSample(Call& call);
Value commandFreeSample(Call& call);
Value commandSetSamplePitch(Call& call);
Value commandWaitSampleEnd(Call& call);
Value commandSetMasterVolume(Call& call);
// Takes two or three arguments, while PlayAnim and PlayAnimDisk take one to four.
Value commandLoadAnim(Call& call);
Value commandPlayAnim(Call& call);
Value commandPlayAnimDisk(Call& call);
Value commandFreeAnim(Call& call);
Value commandGetFPSLimit(Call& call);
Value commandSetFPSLimit(Call& call);

// Waits, events, programs and files.
Value commandWait(Call& call);
Value commandWaitTimer(Call& call);
Value commandStartTimer(Call& call);
Value commandWaitLeftMouse(Call& call);
Value commandWaitEvent(Call& call);
Value commandClearEvents(Call& call);
Value commandCreateButton(Call& call);
Value commandCreateKeyDown(Call& call);
// Serves three table names, BreakWhileMouseOn, WhileMouseDown and WhileMouseOn, none of which
// takes an argument.
Value commandMouseHandling(Call& call);
// Serves both HidePointer, with no argument, and ShowPointer, with none or one.
Value commandPointer(Call& call);
Value commandEscapeQuit(Call& call);
Value commandExecute(Call& call);
Value commandRun(Call& call);
// Takes two or three arguments, while WriteLine takes two and CloseFile one.
Value commandOpenFile(Call& call);
Value commandWriteLine(Call& call);
Value commandCloseFile(Call& call);

}  // namespace kestro::preview

#endif
