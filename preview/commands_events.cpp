// Waits, buttons and events, pointer and programs. Nothing is waited for and
// nothing is started: waits are noted on the sheet, and an event loop gets
// one click, on the page's first button, so that the run goes on.
#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

constexpr double kMilliseconds = 1;
constexpr double kSeconds = 2;
constexpr double kTickSeconds = 0.02;  // Wait without a unit counts 1/50 s

void noteProgram(Call& call, const std::string& text) { addNote(call.machine.page.programs, text, call.machine.line); }

}  // namespace

Value commandWait(Call& call) {
    double amount = numberArgument(call, 0);
    double unit = hasArgument(call, 1) ? numberArgument(call, 1) : 0;
    double seconds = unit == kMilliseconds ? amount / 1000 : unit == kSeconds ? amount : amount * kTickSeconds;
    noteWait(call.machine, "waits " + secondsText(seconds), seconds);
    return {};
}

Value commandWaitTimer(Call& call) {
    double seconds = numberArgument(call, 1) / 1000;
    noteWait(call.machine, "waits until " + secondsText(seconds) + " after the page was set up", seconds);
    return {};
}

Value commandStartTimer(Call&) { return {}; }

Value commandWaitLeftMouse(Call& call) {
    noteWait(call.machine, "waits for a mouse click", 0);
    return {};
}

// The first wait gives the loop a click on the page's first button: its
// handler runs as the host would run it. A second wait has no more to give.
Value commandWaitEvent(Call& call) {
    Machine& m = call.machine;
    if (m.eventServed || m.page.buttons.empty()) {
        noteWait(m, m.page.buttons.empty() ? "waits for an event, but the page has no buttons" : "waits for a button",
                 0);
        m.stop = Stop::EventWait;
        return {};
    }
    m.eventServed = true;
    int button = m.page.buttons.front().id;
    noteWait(m, "waits for a button; the preview clicks button " + std::to_string(button), 0);
    int label = findLabel(m.program, "ONBUTTONCLICK" + std::to_string(button));
    if (!callLabel(m, label)) {
        report(m, FindingKind::MissingLabel, "ONBUTTONCLICK" + std::to_string(button),
               "there is no label ONBUTTONCLICK" + std::to_string(button) + " for button " + std::to_string(button));
        m.stop = Stop::EventWait;
    }
    return {};
}

Value commandClearEvents(Call&) { return {}; }

// CreateButton(id, left, top, right, bottom): right and bottom exclusive.
Value commandCreateButton(Call& call) {
    ButtonNote button;
    button.id = wholeArgument(call, 0);
    button.left = wholeArgument(call, 1);
    button.top = wholeArgument(call, 2);
    button.right = wholeArgument(call, 3);
    button.bottom = wholeArgument(call, 4);
    button.line = call.machine.line;
    call.machine.page.buttons.push_back(button);
    return {};
}

Value commandCreateKeyDown(Call& call) {
    call.machine.page.keys.emplace_back(wholeArgument(call, 0), textArgument(call, 1));
    return {};
}

// WhileMouseOn, WhileMouseDown, BreakWhileMouseOn: the pointer is never on
// a button here, so they return at once.
Value commandMouseHandling(Call&) { return {}; }

Value commandPointer(Call&) { return {}; }

Value commandEscapeQuit(Call&) { return {}; }

Value commandExecute(Call& call) {
    noteProgram(call, "runs " + textArgument(call, 0) + " and waits for it (not run by the preview)");
    return {};
}

Value commandRun(Call& call) {
    noteProgram(call, "starts " + textArgument(call, 0) + " (not started by the preview)");
    return {};
}

// Files are never written: their lines are shown on the sheet instead.
Value commandOpenFile(Call& call) {
    call.machine.media.files[wholeArgument(call, 0)] = textArgument(call, 1);
    noteProgram(call, "writes the file " + textArgument(call, 1) + " (not written by the preview)");
    return {};
}

Value commandWriteLine(Call& call) {
    auto found = call.machine.media.files.find(wholeArgument(call, 0));
    if (found == call.machine.media.files.end()) {
        report(call.machine, FindingKind::NotMade, "file",
               "WriteLine writes to file " + std::to_string(wholeArgument(call, 0)) + " before it is opened");
        return {};
    }
    noteProgram(call, "  " + found->second + ": " + textArgument(call, 1));
    return {};
}

Value commandCloseFile(Call& call) {
    auto found = call.machine.media.files.find(wholeArgument(call, 0));
    if (found == call.machine.media.files.end()) {
        report(call.machine, FindingKind::NotMade, "file",
               "CloseFile closes file " + std::to_string(wholeArgument(call, 0)) + " before it is opened");
        return {};
    }
    call.machine.media.files.erase(found);
    return {};
}

}  // namespace kestro::preview
