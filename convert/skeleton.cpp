#include "convert/skeleton.h"

#include "commands/background.h"
#include "commands/flow.h"
#include "convert/warnings.h"
#include "plugin/host.h"
#include "runtime/runtime_script.h"
#include "transitions/transitions.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Header

static const char kHeaderFormat[] =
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
    "EnableLayers()\n"
    "SetVarType(brushx,#LONG,10000)\n"
    "SetVarType(brushy,#LONG,10000)\n"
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
    emit(state, kHeaderFormat, name, state.options->tryRelativePath, state.options->neverFailOnFonts);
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
    state.pageStartWipe = {state.objectHasWipe, state.objectWipe, state.textWipeActive, state.textWipe};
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
        char unique[kLabelSize];
        hostFormat(unique, sizeof unique, "%.100s\n%d", name, state.pages->count + 1);
        number = pageNumberOf(state, unique);
        markPageDefined(*state.pages, number);
    }
    copyText(state.previousLabel, state.pageLabel[0] ? state.pageLabel : "STARTSCRIPT", kLabelSize);
    hostFormat(state.pageLabel, kLabelSize, "KESTRO%d", number);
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
    state.objectWipe = start.objectWipe;
    state.textWipeActive = start.textWipeActive;
    state.textWipe = start.textWipe;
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

void emitScriptEnd(ConversionState& state) {
    dropJumpsToMissingPages(state);
    if (!state.pageStarted) warnAtLine(0, kNoPage, nullptr, "the script has no page (no EVENT line)");
    emit(state, state.options->loopScript ? "Goto(STARTSCRIPT)\n" : "End\n");
    emitText(state, kRuntimeScript, kRuntimeScriptLength);
    emit(state, "%%DISPLAYSIZE()  = %d / %d\n", state.displayWidth, state.displayHeight);
}

}  // namespace kestro
