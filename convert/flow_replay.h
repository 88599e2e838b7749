// The second reading of a page acts only on the commands of its flow (END,
// jumps, pauses, buttons, the reveal of objects); most other lines are read
// again for nothing. The first reading notes where each flow command stands
// and where its reading ended, and the second goes from one to the next as
// long as it ends each where the first did. A page the notes cannot stand
// for is read again line by line: one with more flow lines than the notes
// hold, or with another line whose reading went on into the next (a
// continued token), which the second reading would read as lines of their
// own.
#ifndef KESTRO_CONVERT_FLOW_REPLAY_H
#define KESTRO_CONVERT_FLOW_REPLAY_H

#include <cstdint>

#include "convert/dispatch.h"

namespace kestro {

constexpr int kNotedLineCapacity = 512;

struct NotedLine {
    const char* afterWord = nullptr;  // where the command's translator starts reading
    int32_t lineNumber = 0;
    const CommandEntry* entry = nullptr;
    const char* end = nullptr;  // where the first reading of the line ended
    int32_t linesRead = 0;      // line ends read past its own
    // TEXT: where the first reading's text ended, and whether it held any;
    // the second reading needs no more of the line before it. Null when the
    // line is no TEXT or its text went on into the next line.
    const char* textEnd = nullptr;
    bool holdsText = false;
};

struct FlowNotes {
    NotedLine lines[kNotedLineCapacity];
    int32_t count = 0;
    bool exact = false;      // the notes stand for the page's whole first reading
    bool replaying = false;  // the second reading is to go by the notes
};

FlowNotes& flowNotes();

// A page began: its first reading follows.
void startFlowNotes(FlowNotes& notes);
// A line of the first reading, before its translator runs; true when noted.
bool noteLine(FlowNotes& notes, const CommandEntry* entry, const TokenReader& reader);
// The first reading of the line ended at end, linesRead line ends past its own.
void noteLineRead(FlowNotes& notes, bool noted, int32_t linesRead, const char* end);
// The first reading ended (its END rewound to the page start).
void endFirstReading(FlowNotes& notes);
// Runs the noted lines of the second reading; stops early, with the reader
// where reading line by line goes on, where the notes no longer stand for
// the text. Returns the first error code.
int replayFlowPass(ConversionState& state, FlowNotes& notes);

}  // namespace kestro

#endif
