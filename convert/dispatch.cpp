#include "convert/dispatch.h"

#include <cstring>

#include "commands/attributes.h"
#include "commands/background.h"
#include "commands/buttons.h"
#include "commands/flow.h"
#include "commands/objects.h"
#include "commands/pauses.h"
#include "commands/sound_anim.h"
#include "commands/text.h"
#include "convert/skeleton.h"
#include "transitions/wipes.h"

namespace kestro {

const CommandEntry kCommandTable[] = {
    {"ANIM", Gate::Definition, translateAnim},
    {"ATTRIBUTES", Gate::Definition, translateAttributes},
    {"BLANK", Gate::Definition, translateBlank},
    {"BOX", Gate::Both, translateBox},
    {"BRUSH", Gate::Both, translateBrush},
    {"BUTTON", Gate::Both, translateButton},
    {"COLOR", Gate::Definition, translateColor},
    {"ELLIPSE", Gate::Both, translateEllipse},
    {"END", Gate::Both, translateEnd},
    {"EVENT", Gate::Both, translateEvent},
    {"EXECUTE", Gate::Flow, translateExecute},
    {"FKEYS", Gate::Both, translateFunctionKeys},
    {"FONT", Gate::Definition, translateFont},
    {"GOTO", Gate::Flow, translateGoto},
    {"IF", Gate::Flow, translateIf},
    {"LINE", Gate::Both, translateLine},
    {"MARGINS", Gate::Both, translateMargins},
    {"MARK", Gate::Both, translateMark},
    {"MARKSOUND", Gate::Both, translateMarkSound},
    {"NUMKEYS", Gate::Both, translateNumberKeys},
    {"PALETTE", Gate::Definition, translatePalette},
    {"PAUSE", Gate::Both, translatePause},
    {"PICTURE", Gate::Definition, translatePicture},
    {"RESOLUTION", Gate::Both, translateResolution},
    {"RETURN", Gate::Flow, translateReturn},
    {"SCRIPT", Gate::Flow, translateScript},
    {"SELECT", Gate::Both, translateSelect},
    {"SELECTSOUND", Gate::Both, translateSelectSound},
    {"SET", Gate::Definition, translateSet},
    {"SOUND", Gate::Definition, translateSound},
    {"STYLE", Gate::Definition, translateStyle},
    {"TABS", Gate::Both, translateTabs},
    {"TEXT", Gate::Both, translateText},
    {"TEXTOUT", Gate::Flow, translateTextOut},
    {"TEXTWIPE", Gate::Both, translateTextWipe},
    {"WIPE", Gate::Definition, translateWipe},
    // Real presentations end with EXIT; without it the show would run on
    // into the next page.
    {"EXIT", Gate::Flow, translateExit},
    {nullptr, Gate::Both, nullptr},
};

const CommandEntry* findCommand(const char* word) {
    for (const CommandEntry* entry = kCommandTable; entry->keyword; ++entry) {
        if (std::strcmp(entry->keyword, word) == 0) return entry;
    }
    return nullptr;
}

static bool gateHolds(Gate gate, int32_t pageOpen) {
    switch (gate) {
        case Gate::Definition: return pageOpen != 0;
        case Gate::Flow: return pageOpen == 0;
        case Gate::Both: return true;
    }
    return false;
}

int dispatchCommand(ConversionState& state, const char* word) {
    const CommandEntry* entry = findCommand(word);
    if (!entry || !gateHolds(entry->gate, state.pageOpen)) return kOk;
    int code = entry->handler(state);
    if (code == kOk && state.pendingError != kOk) code = static_cast<int>(state.pendingError);
    return code;
}

}  // namespace kestro
