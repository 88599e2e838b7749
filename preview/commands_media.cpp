// Sounds and animations: their files are looked for, their playing is noted
// on the sheet, nothing is played.
#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

// Argument 1 is the file name and argument 0 the id. A missing file is reported through fail, and
// the id keeps whatever it held before.
bool loadMedia(Call& call, std::map<int, std::string>& held, const char* what) {
    std::string name = textArgument(call, 1);
    if (!fileExists(systemPath(call.machine, name))) {
        fail(call.machine, name, std::string("cannot load ") + what + " " + name);
        return false;
    }
    // Loading again under the same id replaces the earlier file name.
    held[wholeArgument(call, 0)] = name;
    return true;
}

// The file of a loaded sound or animation; "" (and a finding) when none is.
std::string loaded(Call& call, std::map<int, std::string>& held, const char* what) {
    int id = wholeArgument(call, 0);
    auto found = held.find(id);
    if (found != held.end()) return found->second;
    // The message starts with the call's own text, so each command that checks a load names
    // itself.
    report(call.machine, FindingKind::NotMade, what,
           call.site.text + " uses " + what + " " + std::to_string(id) + " before it is loaded");
    return {};
}

void release(Call& call, std::map<int, std::string>& held, const char* what) {
    // An id that is not loaded has already been reported by loaded, so nothing is erased.
    if (!loaded(call, held, what).empty()) held.erase(wholeArgument(call, 0));
}

std::string volumeText(const Machine& m) {
    // A volume of 0 or less is shown as a fade-in. For example, after SetMasterVolume(0),
    // PlayModule notes "fading in".
    if (m.media.volume <= 0) return "fading in";
    return "volume " + numberText(m.media.volume);
}

std::string speedText(const Machine& m) {
    // With no frame rate above 0, nothing is added to the note.
    if (m.media.framesPerSecond <= 0) return "";
    return " at " + numberText(m.media.framesPerSecond) + " frames per second";
}

}  // namespace

Value commandLoadModule(Call& call) {
    // The result is not needed here: loadMedia has already reported any failure.
    loadMedia(call, call.machine.media.modules, "module");
    return {};
}

Value commandPlayModule(Call& call) {
    std::string name = loaded(call, call.machine.media.modules, "module");
    // An empty name means the id was not loaded; that is already reported, so nothing is noted.
    if (!name.empty())
        addNote(call.machine.page.sounds, "module " + name + " plays, " + volumeText(call.machine), call.machine.line);
    return {};
}

Value commandStopModule(Call& call) {
    std::string name = loaded(call, call.machine.media.modules, "module");
    if (!name.empty()) addNote(call.machine.page.sounds, "module " + name + " stops", call.machine.line);
    return {};
}

Value commandFreeModule(Call& call) {
    release(call, call.machine.media.modules, "module");
    return {};
}

Value commandLoadSample(Call& call) {
    loadMedia(call, call.machine.media.samples, "sample");
    return {};
}

Value commandPlaySample(Call& call) {
    std::string name = loaded(call, call.machine.media.samples, "sample");
    if (name.empty()) return {};
    // A count of exactly 1, or no count at all, leaves the count out: PlaySample(1, 3) notes ", 3
    // times".
    std::string times = hasArgument(call, 1) && numberArgument(call, 1) != 1
                            ? ", " + numberText(numberArgument(call, 1)) + " times"
                            : "";
    addNote(call.machine.page.sounds, "sample " + name + " plays" + times + ", " + volumeText(call.machine),
            call.machine.line);
    return {};
}

Value commandStopSample(Call& call) {
    std::string name = loaded(call, call.machine.media.samples, "sample");
    if (!name.empty()) addNote(call.machine.page.sounds, "sample " + name + " stops", call.machine.line);
    return {};
}

Value commandFreeSample(Call& call) {
    release(call, call.machine.media.samples, "sample");
    return {};
}

Value commandSetSamplePitch(Call& call) {
    // Only the load is checked; the pitch itself is not kept.
    loaded(call, call.machine.media.samples, "sample");
    return {};
}

Value commandWaitSampleEnd(Call& call) {
    std::string name = loaded(call, call.machine.media.samples, "sample");
    // The wait is noted with 0 seconds, because nothing plays.
    if (!name.empty()) noteWait(call.machine, "waits for sample " + name + " to end", 0);
    return {};
}

Value commandSetMasterVolume(Call& call) {
    // The stored volume is read by volumeText for every later module and sample note.
    call.machine.media.volume = numberArgument(call, 0);
    return {};
}

Value commandLoadAnim(Call& call) {
    loadMedia(call, call.machine.media.animations, "animation");
    return {};
}

Value commandPlayAnim(Call& call) {
    std::string name = loaded(call, call.machine.media.animations, "animation");
    if (name.empty()) return {};
    // Unlike samples, any count that is given is shown, even 1.
    std::string times = hasArgument(call, 3) ? ", " + numberText(numberArgument(call, 3)) + " times" : "";
    addNote(call.machine.page.animations, "animation " + name + " plays" + times + speedText(call.machine),
            call.machine.line);
    return {};
}

Value commandPlayAnimDisk(Call& call) {
    std::string name = textArgument(call, 0);
    // Argument 0 is the file here. The file only has to exist; no earlier load is needed.
    if (!fileExists(systemPath(call.machine, name))) {
        fail(call.machine, name, "cannot play animation " + name);
        return {};
    }
    addNote(call.machine.page.animations, "animation " + name + " plays from disk" + speedText(call.machine),
            call.machine.line);
    return {};
}

Value commandFreeAnim(Call& call) {
    release(call, call.machine.media.animations, "animation");
    return {};
}

// This returns the number last given to SetFPSLimit.
Value commandGetFPSLimit(Call& call) { return numberValue(call.machine.media.framesPerSecond); }

Value commandSetFPSLimit(Call& call) {
    call.machine.media.framesPerSecond = numberArgument(call, 0);
    return {};
}

}  // namespace kestro::preview
