// The page flow of a converted script cannot be followed as a viewer would
// (nobody clicks, and a presentation may loop for ever), so it is followed in
// one fixed way that shows every page exactly once:
//
// - The code before the first page (the header) runs first.
// - Then every page block runs once, in the order of the script, from its
//   label, with the variables and pictures the pages before it left.
// - A page ends where the run leaves it: a jump to another page or to the
//   start, a Return from the page, End, or an event loop. The jump is noted
//   and not followed; the next page in the script comes next.
// - Waits are noted, not waited for. An event loop gets one click, on the
//   page's first button, whose handler then runs like the host would run it
//   (it usually jumps to the next page); a second wait for events ends the
//   page. Every button is listed with the page its handler goes to.
// - A page that ends the show, or waits for ever, hands on to the next page
//   as its END lines would: they set the brush range the next page frees.
// - The picture of a page is the display as the run leaves the page.
#include "preview/page_runner.h"

#include <algorithm>

#include "preview/interpreter.h"
#include "preview/parser.h"

namespace kestro::preview {

namespace {

constexpr int kLongestHandler = 400;

// The end of a page block: its END line, or the start of the next block.
int blockEnd(const Program& program, std::size_t block) {
    if (program.pages[block].endPc >= 0) return program.pages[block].endPc;
    if (block + 1 < program.pages.size()) return program.pages[block + 1].beginPc;
    return static_cast<int>(program.code.size());
}

// The page or runtime routine an instruction belongs to, for messages.
std::string contextOfInstruction(const Program& program, int pc) {
    for (std::size_t block = 0; block < program.pages.size(); ++block) {
        if (pc >= program.pages[block].beginPc && pc < blockEnd(program, block)) return program.pages[block].name;
    }
    for (int at = std::min(pc, static_cast<int>(program.code.size()) - 1); at >= 0; --at) {
        if (program.code[at].op == Op::Label) return program.labels[program.code[at].label].name;
    }
    return {};
}

std::string contextOfLine(const Program& program, int line) {
    auto found = std::lower_bound(program.code.begin(), program.code.end(), line,
                                  [](const Instr& instr, int wanted) { return instr.line < wanted; });
    return contextOfInstruction(program, static_cast<int>(found - program.code.begin()));
}

void addStatic(PreviewRun& run, FindingKind kind, int line, const std::string& subject, const std::string& message) {
    addFinding(run.findings, kind, line, subject, contextOfLine(run.program, line), message);
}

// What the text shows without running: lines that do not parse, labels
// defined twice or never, commands and constants the previewer does not know.
void findInText(PreviewRun& run) {
    const Program& program = run.program;
    for (const Diagnostic& error : program.syntaxErrors)
        addStatic(run, FindingKind::Syntax, error.line, "syntax", error.message);
    for (const Diagnostic& duplicate : program.duplicateLabels) {
        addStatic(run, FindingKind::DuplicateLabel, duplicate.line, "label", duplicate.message);
    }
    for (const Instr& instr : program.code) {
        if ((instr.op == Op::Gosub || instr.op == Op::Goto) && program.labels[instr.label].pc < 0) {
            const std::string& name = program.labels[instr.label].name;
            addStatic(run, FindingKind::MissingLabel, instr.line, name, "there is no label " + name);
        }
    }
    for (const Expr& expr : program.exprs) {
        if (expr.kind == ExprKind::Call && expr.slot < 0) {
            addStatic(run, FindingKind::UnknownCommand, expr.line, expr.text,
                      expr.text + " is not known to the previewer");
        } else if (expr.kind == ExprKind::UnknownConstant) {
            addStatic(run, FindingKind::UnknownConstant, expr.line, expr.text,
                      expr.text + " is not known to the previewer");
        }
    }
}

std::string pageTitle(const Program& program, int block) {
    return "page " + std::to_string(block + 1) + " (" + program.pages[block].name + ")";
}

// Where a jump to label leads, in words; block is set for a page.
std::string jumpText(const Program& program, int label, int& block) {
    const Label& target = program.labels[label];
    block = target.page;
    if (target.page >= 0) return "goes to " + pageTitle(program, target.page);
    return "starts the show again";
}

// The action of a button, read from its click handler up to its skip label.
void describeButton(const Program& program, ButtonNote& button) {
    std::string suffix = std::to_string(button.id);
    int label = findLabel(program, "ONBUTTONCLICK" + suffix);
    if (label < 0 || program.labels[label].pc < 0) {
        button.action = "has no click handler";
        return;
    }
    int start = program.labels[label].pc;
    int end = std::min(static_cast<int>(program.code.size()), start + kLongestHandler);
    for (int pc = start + 1; pc < end; ++pc) {
        const Instr& in = program.code[pc];
        if (in.op == Op::Label && lowerName(program.labels[in.label].name) == lowerName("SKIPBUTTON" + suffix)) break;
        if ((in.op == Op::Gosub || in.op == Op::Goto) && program.labels[in.label].flow) {
            button.action = jumpText(program, in.label, button.targetPage);
            return;
        }
        if (in.op == Op::End) {
            button.action = "ends the show";
            return;
        }
        if (in.op == Op::Return) {
            button.action = "returns from the page";
            return;
        }
    }
    button.action = "does nothing the preview can follow";
}

// A key event's label stands before the click label of its button.
void attachKeys(const Program& program, PageRecord& page) {
    for (const auto& [event, key] : page.keys) {
        int label = findLabel(program, "ONKEYDOWN" + std::to_string(event));
        if (label < 0 || program.labels[label].pc < 0) continue;
        for (int pc = program.labels[label].pc + 1; pc < static_cast<int>(program.code.size()); ++pc) {
            const Instr& in = program.code[pc];
            if (in.op != Op::Label) break;
            const std::string name = lowerName(program.labels[in.label].name);
            if (name.rfind("onbuttonclick", 0) != 0) continue;
            for (ButtonNote& button : page.buttons) {
                if (name == "onbuttonclick" + std::to_string(button.id)) {
                    button.keys += (button.keys.empty() ? "" : ", ") + key;
                }
            }
            break;
        }
    }
}

std::string leavingText(Machine& m, std::size_t block) {
    const Program& program = m.program;
    std::string clicked = m.eventServed && !m.page.buttons.empty()
                              ? "after the click on button " + std::to_string(m.page.buttons.front().id) + " "
                              : "";
    switch (m.stop) {
        case Stop::FlowJump:
            return clicked + jumpText(program, m.stopLabel, m.page.leavingPage);
        case Stop::Return:
            if (m.pc >= program.pages[block].beginPc && m.pc < blockEnd(program, block)) {
                return clicked + "returns to the page it was called from";
            }
            report(m, FindingKind::ReturnWithoutGosub, "Return", "Return without a Gosub to return to");
            return "returns without a Gosub";
        case Stop::End:
            return clicked + "ends the show";
        case Stop::EventWait:
            return "waits for a button";
        case Stop::StepLimit:
            return "runs on without end (stopped by the preview)";
        case Stop::Failed:
            return "stops with an error";
        case Stop::EndOfCode:
            return "runs past the end of the script";
        case Stop::Reached:
        case Stop::None:
            break;
    }
    return {};
}

void takePicture(Machine& m) {
    Stage& stage = m.stage;
    auto shown = stage.backgrounds.find(stage.shown);
    if (shown != stage.backgrounds.end()) {
        m.page.width = shown->second.image.width;
        m.page.height = shown->second.image.height;
        if (stage.render) m.page.picture = composeBackground(shown->second);
        return;
    }
    m.page.width = stage.displayWidth;
    m.page.height = stage.displayHeight;
    if (stage.render) {
        m.page.picture = QImage(m.page.width, m.page.height, QImage::Format_ARGB32);
        m.page.picture.fill(0xff000000u);
    }
}

void runHeader(Machine& m) {
    m.page = PageRecord{};
    runFrom(m, 0);
    if (m.stop == Stop::Return)
        report(m, FindingKind::ReturnWithoutGosub, "Return", "Return without a Gosub to return to");
}

// Runs the assignments that stand before the page's END line, for a page
// whose run did not leave through a jump or return that sets them itself.
void handOn(Machine& m, std::size_t block) {
    if (m.stop == Stop::FlowJump || m.stop == Stop::Return) return;
    int end = m.program.pages[block].endPc;
    if (end < 0) return;
    int from = end;
    while (from > m.program.pages[block].startPc && end - from < 2 && m.program.code[from - 1].op == Op::Assign) --from;
    if (from == end) return;
    Stop left = m.stop;
    m.frames.clear();
    m.stopAt = end;
    runFrom(m, from);
    m.stopAt = -1;
    m.stop = left;
}

PageRecord runPage(Machine& m, std::size_t block) {
    const PageBlock& page = m.program.pages[block];
    m.page = PageRecord{};
    m.page.block = static_cast<int>(block);
    m.page.name = page.name;
    m.page.line = page.line;
    m.frames.clear();
    m.steps = 0;
    m.eventServed = false;
    m.exitOnError = true;
    runFrom(m, page.startPc);
    m.page.steps = m.steps;
    m.page.leaving = leavingText(m, block);
    takePicture(m);
    handOn(m, block);
    for (ButtonNote& button : m.page.buttons) describeButton(m.program, button);
    attachKeys(m.program, m.page);
    return std::move(m.page);
}

}  // namespace

PreviewRun previewScript(const std::string& text, const RunOptions& options, const PageProgress& progress) {
    PreviewRun run;
    run.program = parseProgram(text);
    findInText(run);
    Machine machine(run.program, options);
    machine.findings = std::move(run.findings);
    runHeader(machine);
    int total = static_cast<int>(run.program.pages.size());
    for (std::size_t block = 0; block < run.program.pages.size(); ++block) {
        if (run.program.pages[block].startPc < 0) continue;
        run.pages.push_back(runPage(machine, block));
        if (progress) progress(run.pages.back(), static_cast<int>(block) + 1, total);
    }
    run.findings = std::move(machine.findings);
    run.fontsUsed = machine.fontsUsed;
    run.fontPaths = machine.media.fontPaths;
    return run;
}

}  // namespace kestro::preview
