// Everything one run of a converted script holds: the program, the variables,
// the call stack, the pictures, the sounds and events, the findings, and the
// record of the page being run.
#ifndef KESTRO_PREVIEW_MACHINE_H
#define KESTRO_PREVIEW_MACHINE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "preview/findings.h"
#include "preview/page_log.h"
#include "preview/program.h"
#include "preview/stage.h"
#include "preview/text_font.h"

namespace kestro::preview {

struct RunOptions {
    bool render = true;             // draw pixels (false: check only)
    uint64_t stepLimit = 10000000;  // instructions a page may run
    AssignList assigns;             // Amiga volume names for media
};

// Why a run stopped.
enum class Stop : unsigned char {
    None,
    FlowJump,   // a jump to a page label or the start label (stopLabel)
    Return,     // Return with nothing to return to
    End,        // End
    EventWait,  // an event loop the preview cannot serve any further
    StepLimit,
    Failed,     // Error() or an error the script cannot go on after
    EndOfCode,  // ran past the last line
    Reached,    // came to the instruction the caller asked to stop at
};

struct Frame {
    int returnPc;
    int label;
    uint64_t call;  // serial number of this call
};

struct LoopState {
    double end = 0;
    double step = 1;
};

// Sounds, animations, timers and files by their script numbers.
struct MediaState {
    std::map<int, std::string> modules;
    std::map<int, std::string> samples;
    std::map<int, std::string> animations;
    std::map<int, std::string> files;  // opened for writing, never written
    std::vector<std::string> fontPaths;
    double volume = 64;
    double framesPerSecond = 0;
};

struct Machine {
    explicit Machine(const Program& program, RunOptions options);

    const Program& program;
    RunOptions options;

    // The interpreter.
    std::vector<Value> globals;
    std::vector<Value> locals;
    std::vector<LoopState> loops;
    std::vector<Frame> frames;
    int pc = 0;
    int next = 0;     // the instruction after the one running; commands may change it
    int line = 0;     // of the instruction running
    int stopAt = -1;  // an instruction to stop at (-1 none)
    uint64_t steps = 0;
    uint64_t calls = 0;
    Stop stop = Stop::None;
    int stopLabel = -1;
    bool exitOnError = true;  // ExitOnError: failures are findings, else only GetLastError
    int lastError = 0;
    FindingLog findings;

    // The host.
    Stage stage;
    FontChoice font;
    uint32_t fontColour = 0xffffff;
    MediaState media;
    bool eventServed = false;            // the page's event loop has been given its click
    std::vector<std::string> fontsUsed;  // "topaz.font 8 as DejaVu Sans 7 px"

    // The page being run.
    PageRecord page;
};

}  // namespace kestro::preview

#endif
