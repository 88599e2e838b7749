#include "convert/skeleton.h"

#include <cstring>

#include "commands/background.h"
#include "commands/flow.h"
#include "convert/warnings.h"
#include "plugin/host.h"
#include "plugin/text_format.h"
#include "runtime/runtime_script.h"
#include "transitions/transitions.h"

namespace kestro {

// The brush arrays of a script that stays below brush 10000, and the support
// script's staging brushes, which no object of such a script reaches.
constexpr int32_t kBrushArraySize = 10000;
constexpr int32_t kCopyStagingBrush = 40000;

// ----------------------------------------------------------------------------
// Header

constexpr char kHeaderFormat[] =
    "/****************************************************************\n"
    "**                                                             **\n"
    "** Name:        %s**\n"
    "** Author:      Kestro, the Scala importer for Lumivesta       **\n"
    "** Version:     1.4                                            **\n"
    "** Date:        04.11.17                                       **\n"
    "** Interpreter: Lumivesta 1.9                                  **\n"
    "\n"
    "** Function:    Scala presentation converted to a Lumivesta    **\n"
    "**              script                                         **\n"
    "**                                                             **\n"
    "** Contact:     The Kestro developers                          **\n"
    "**                                                             **\n"
    "** Notes:       This script was generated automatically so do  **\n"
    "**              not wonder about the junk code.                **\n"
    "**                                                             **\n"
    "****************************************************************/\n"
    "\n"
    "%%LUMIVESTA()    = 1/9\n"
    "%%CONSTANT()     = #NORTH / 0\n"
    "%%CONSTANT()     = #NORTHEAST / 1\n"
    "%%CONSTANT()     = #EAST / 2\n"
    "%%CONSTANT()     = #SOUTHEAST / 3\n"
    "%%CONSTANT()     = #SOUTH / 4\n"
    "%%CONSTANT()     = #SOUTHWEST / 5\n"
    "%%CONSTANT()     = #WEST / 6\n"
    "%%CONSTANT()     = #NORTHWEST / 7\n"
    "%%CONSTANT()     = #BASETRANSCOLOR / $00A800\n"
    "%%TITLE()        = \"Lumivesta [Scala emulation mode]\"\n"
    "\n"
    "/*\n"
    "** Get the party started!\n"
    "*/\n"
    "%%CODE()\n"
    "EnableLayers()\n";

// The brush position arrays, sized once the conversion knows its highest
// brush number (see completeBrushNumbers).
constexpr char kBrushArraysFormat[] =
    "SetVarType(brushx,#LONG,%d)\n"
    "SetVarType(brushy,#LONG,%d)\n";

constexpr char kDeclarationsFormat[] =
    "SetVarType(tabpos,#LONG,32)\n"
    "SetVarType(cols,#LONG,257)\n"
    "SetVarType(tabtext$,#STRING,32)\n"
    "SetVarType(c,#LONG,257)\n"
    "relativepath = %d\n"
    "neverfailfonts = %d\n";

constexpr int kNameFieldWidth = 47;

void emitScriptHeader(ConversionState& state, const FontPathList& paths) {
    // The name field is always 47 characters wide, so the box stays closed.
    char* name = state.reader->token;
    copyText(name, hostFilePart(state.scriptPath), kNameFieldWidth + 1);
    int length = 0;
    while (name[length]) ++length;
    while (length < kNameFieldWidth) name[length++] = ' ';
    name[kNameFieldWidth] = '\0';
    emit(state, kHeaderFormat, name);
    state.brushArraysAt = outputPosition(*state.output);
    state.brushArraysSize = kBrushArraySize;
    emit(state, kBrushArraysFormat, kBrushArraySize, kBrushArraySize);
    emit(state, kDeclarationsFormat, state.options->tryRelativePath, state.options->neverFailOnFonts);
    for (const FontPathNode* node = paths.first; node; node = node->next) {
        emit(state, "AddFontPath(\"%s\")\n", node->path);
    }
    if (state.options->enableEscapeQuit) emit(state, "EscapeQuit(TRUE)\n");
    if (state.options->hidePointer) emit(state, "HidePointer\n");
    emit(state, "\nLabel(STARTSCRIPT)\n");
}

// ----------------------------------------------------------------------------
// Page start

void resetPageFields(ConversionState& state) {
    state.pageOpen = 1;
    state.betweenPages = false;
    state.startBrushCount = state.brushCount;
    state.backgroundEmitted = 0;
    state.background.kind = kBackgroundNone;
    state.scaleWidth = -1;
    state.scaleHeight = -1;
    state.remapPalette = 0;
    state.undoList.count = 0;
    state.emptyTextPlaces.count = 0;
    state.objectHasWipe = 0;
    state.textWipeActive = 0;
    state.pageHasButtons = 0;
    state.mark.mode = 0;
    state.select.mode = 0;
    state.pageButtonIndex = 1;
    state.soundMode = 0;
    state.pageHasWipe = 0;
    ObjectWipeState& start = state.pageStartWipe;
    start.objectHasWipe = state.objectHasWipe;
    copyWipe(start.objectWipe, state.objectWipe);
    start.textWipeActive = state.textWipeActive;
    copyWipe(start.textWipe, state.textWipe);
}

// EVENT name
int translateEvent(ConversionState& state) {
    TokenReader& reader = *state.reader;
    nextToken(reader);
    const char* name = reader.token;
    int32_t number = pageNumberOf(state, name);
    if (number && !markPageDefined(*state.pages, number)) {
        // A second page of an existing name would write its label twice and
        // jump to itself; it gets a number of its own, which no name reaches
        // (a token never holds a line feed). Jumps by name go to the first.
        warn(state, kDuplicatePage, name, "EVENT %.200s: a page of that name came before (jumps go to the first)",
             name);
        // Formatted in the module: a name cut by hand, not by a precision.
        char cut[101];
        copyText(cut, name, sizeof cut);
        char unique[kLabelSize];
        hostFormat(unique, sizeof unique, "%s\n%d", cut, state.pages->count + 1);
        number = pageNumberOf(state, unique);
        markPageDefined(*state.pages, number);
    }
    copyText(state.previousLabel, state.pageLabel[0] ? state.pageLabel : "STARTSCRIPT", kLabelSize);
    std::memcpy(state.pageLabel, "KESTRO", 6);
    char digits[12];
    digits[11] = '\0';
    copyText(state.pageLabel + 6, writeInteger(digits + 11, number), kLabelSize - 6);
    emit(state,
         "/**********************************************************************/\n\n"
         "; BEGIN %s\nGosub(%s)\nGoto(%s)\nLabel(%s)\nisevent=FALSE\nClearEvents()\n",
         name, state.pageLabel, state.previousLabel, state.pageLabel);
    if (state.options->showBusyPointer) emit(state, "ShowPointer(TRUE)\n");
    state.pageStart.cursor = reader.cursor;
    state.pageStart.lineNumber = reader.lineNumber;
    state.pageStarted = true;
    resetPageFields(state);
    return kOk;
}

// ----------------------------------------------------------------------------
// Page set-up and page end

static void emitPageSound(ConversionState& state) {
    switch (state.soundMode) {
        case 1:
            emit(state, "fadein = %d\nvol = %d\nloops = %d\npitch = %d\ndelay = %d\nGosub(PLAYSMP)\n",
                 state.soundFadeIn, state.soundVolume, state.soundLoops, state.soundPeriod, state.soundDelay);
            break;
        case 2:
            emit(state, "fadein = %d\nvol = %d\ndelay = %d\nGosub(PLAYMOD)\n", state.soundFadeIn,
                 state.soundVolume, state.soundDelay);
            break;
        case 3:
            emit(state, "Gosub(STOPSOUNDS)\n");
            break;
        case 4:
            emit(state, "Gosub(WAITSOUND)\n");
            break;
        default:
            break;
    }
}

static void emitShowBackground(ConversionState& state) {
    if (state.pageHasWipe) {
        translateTransition(state, TransitionTarget::PageBackground, 0, state.pageWipe);
    } else {
        emit(state, "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n");
    }
}

static void emitPageSetup(ConversionState& state) {
    for (int32_t i = 0; i < state.undoList.count; ++i) emit(state, "Undo(#BRUSH,%d)\n", state.undoList.items[i]);
    emit(state, "basebrushcount = %d\nStartTimer(1)\n", state.startBrushCount);
    emitPageSound(state);
    switch (state.background.kind) {
        case kBackgroundBlank:
        case kBackgroundPicture:
            emitShowBackground(state);
            break;
        case kBackgroundAnimation: {
            emitShowBackground(state);
            emit(state, "speed = %d\nloops = %d\n", state.animSpeed, state.animLoops);
            if (state.options->playAnims) {
                if (state.options->playAnimsFromDisk) {
                    char file[2 * sizeof state.animFile];
                    escapeForString(file, state.animFile, sizeof file);
                    emit(state, "f$ = \"%s\"\nGosub(PLAYANMDISK)\n", file);
                } else {
                    emit(state, "Gosub(PLAYANM)\n");
                }
            }
            break;
        }
        default:
            break;
    }
}

// The flow pass reads the page's lines again and must number and reveal its
// objects and highlight images exactly as the definition pass drew them: it
// starts from the brush count, the highlight modes and the object wipe the
// page started with, so an object shown before the first TEXTWIPE stays
// shown and is not wiped in again.
static void beginFlowPass(ConversionState& state) {
    state.pageOpen = 0;
    state.brushCount = state.startBrushCount;
    state.mark.mode = 0;
    state.select.mode = 0;
    const ObjectWipeState& start = state.pageStartWipe;
    state.objectHasWipe = start.objectHasWipe;
    copyWipe(state.objectWipe, start.objectWipe);
    state.textWipeActive = start.textWipeActive;
    copyWipe(state.textWipe, start.textWipe);
}

// END
int translateEnd(ConversionState& state) {
    if (state.pageOpen) {
        // An END before any page has no page to set up or rewind to.
        if (!state.pageStarted) return kOk;
        if (!state.backgroundEmitted) emitBackground(state);
        state.reader->cursor = state.pageStart.cursor;
        state.reader->lineNumber = state.pageStart.lineNumber;
        emitPageSetup(state);
        if (state.brushCount > state.highestBrushCount) state.highestBrushCount = state.brushCount;
        beginFlowPass(state);
        if (state.options->showBusyPointer) emit(state, "ShowPointer\n");
        return kOk;
    }
    emit(state, "startbrushcount = %d\nendbrushcount = %d\n; END %s\n\n", state.startBrushCount, state.brushCount,
         state.pageLabel);
    state.paletteCount = 0;
    state.betweenPages = true;
    return kOk;
}

// ----------------------------------------------------------------------------
// End of the script

// The support script names its staging brushes as "(N" in code and "Brush N"
// in comments; a script with more brushes gets them renumbered above its own.
static void emitRuntimeScript(ConversionState& state, const BrushNumbering& numbering) {
    if (numbering.frameStaging == kBrushArraySize && numbering.copyStaging == kCopyStagingBrush) {
        emitText(state, kRuntimeScript, kRuntimeScriptLength);
        return;
    }
    const char* text = kRuntimeScript;
    const char* end = kRuntimeScript + kRuntimeScriptLength;
    const char* copied = text;
    for (const char* p = text; p + 5 <= end; ++p) {
        bool frame = std::memcmp(p, "10000", 5) == 0;
        bool copy = std::memcmp(p, "40000", 5) == 0;
        if (!frame && !copy) continue;
        bool named = (p > text && p[-1] == '(') || (p - text >= 6 && std::memcmp(p - 6, "Brush ", 6) == 0);
        if (!named || (p + 5 < end && p[5] >= '0' && p[5] <= '9')) continue;
        emitText(state, copied, static_cast<std::size_t>(p - copied));
        emit(state, "%d", frame ? numbering.frameStaging : numbering.copyStaging);
        copied = p + 5;
        p += 4;
    }
    emitText(state, copied, static_cast<std::size_t>(end - copied));
}

BrushNumbering brushNumbering(int32_t nextBrush) {
    // Brushes 1 to nextBrush - 1 belong to objects; CROPBRUSH and CHECKBRUSH
    // borrow brush brushcount + 1, at most nextBrush, for a moment.
    if (nextBrush <= kBrushArraySize) return {kBrushArraySize, kBrushArraySize, kCopyStagingBrush};
    int32_t frame = nextBrush + 1;
    return {nextBrush, frame, frame < kCopyStagingBrush ? kCopyStagingBrush : frame + 1};
}

// The header was written before any page: its arrays get their size now.
static void sizeBrushArrays(ConversionState& state, int32_t size) {
    if (size == state.brushArraysSize) return;
    char lines[2 * sizeof kBrushArraysFormat + 24];
    int length = hostFormat(lines, sizeof lines, kBrushArraysFormat, size, size);
    char old[2 * sizeof kBrushArraysFormat + 24];
    int oldLength = hostFormat(old, sizeof old, kBrushArraysFormat, state.brushArraysSize, state.brushArraysSize);
    if (replaceOutputText(*state.output, state.brushArraysAt, static_cast<std::size_t>(oldLength), lines,
                          static_cast<std::size_t>(length))) {
        state.brushArraysSize = size;
    }
}

static int digitsOf(int64_t value) {
    int digits = 1;
    while (value >= 10) value /= 10, ++digits;
    return digits;
}

void foreseeBrushArrays(ConversionState& state) {
    auto read = static_cast<std::size_t>(state.reader->cursor - state.scriptText);
    if (!state.scriptText || read == 0 || read > state.scriptLength) return;
    int32_t brushes = state.brushCount > state.highestBrushCount ? state.brushCount : state.highestBrushCount;
    double foreseen =
        static_cast<double>(brushes) * static_cast<double>(state.scriptLength) / static_cast<double>(read);
    int32_t size = brushNumbering(foreseen < 2e9 ? static_cast<int32_t>(foreseen) : 2000000000).arraySize;
    if (digitsOf(size) != digitsOf(state.brushArraysSize)) sizeBrushArrays(state, size);
}

void emitScriptEnd(ConversionState& state) {
    // Dropped jumps lie after the header, so the brush arrays' place in it stays.
    dropJumpsToMissingPages(state);
    if (!state.pageStarted) warnAtLine(0, kNoPage, nullptr, "the script has no page (no EVENT line)");
    int32_t nextBrush = state.brushCount > state.highestBrushCount ? state.brushCount : state.highestBrushCount;
    BrushNumbering numbering = brushNumbering(nextBrush);
    if (state.options->loopScript) {
        emit(state, "Goto(STARTSCRIPT)\n");
    } else {
        emit(state, "End\n");
    }
    emitRuntimeScript(state, numbering);
    emit(state, "%%DISPLAYSIZE()  = %d / %d\n", state.displayWidth, state.displayHeight);
    sizeBrushArrays(state, numbering.arraySize);
}

}  // namespace kestro
