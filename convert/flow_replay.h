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

#include "convert/conversion_state.h"
#include "convert/dispatch.h"
#include "convert/token_reader.h"

namespace kestro {

constexpr int kNotedLineCapacity = 512;

struct NotedLine {
    const char* afterWord = nullptr;  // where the command's translator starts reading
    int32_t lineNumber = 0;
    const CommandEntry* entry = nullptr;
    const char* end = nullptr;  // where the first reading of the line ended
    int32_t linesRead = 0;      // line ends read past its own
    // Where the part of the line that its second reading needs ended in the
    // first (the text of a TEXT, the position of a BUTTON), and whether it
    // held one; null when not noted or when it went on into the next line.
    const char* partEnd = nullptr;
    bool partHolds = false;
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
inline bool noteLine(FlowNotes& notes, const CommandEntry* entry, const TokenReader& reader) {
    if (!notes.exact || !entry || !actsInFlowPass(*entry)) return false;
    if (notes.count == kNotedLineCapacity) {
        notes.exact = false;
        return false;
    }
    notes.lines[notes.count++] = {reader.cursor, reader.lineNumber, entry, nullptr, 0, nullptr, false};
    return true;
}

// The first reading of the line ended at end, linesRead line ends past its own.
inline void noteLineRead(FlowNotes& notes, bool noted, int32_t linesRead, const char* end) {
    if (noted) {
        notes.lines[notes.count - 1].end = end;
        notes.lines[notes.count - 1].linesRead = linesRead;
    } else if (linesRead != 0) {
        notes.exact = false;
    }
}
// The first reading ended (its END rewound to the page start).
void endFirstReading(FlowNotes& notes);
// The second reading of a TEXT or BUTTON needs one part of its line, which
// the first reading read already: noteReadPart, in the first reading, notes
// where it ended (when it stayed on the line begun at lineBefore) and
// whether it held one. takeNotedPart, in the second reading, moves the
// cursor there and tells what it held; false when nothing was noted.
inline void noteReadPart(ConversionState& state, int32_t lineBefore, bool holds) {
    NotedLine* note = state.notedLine;
    if (!state.pageOpen || !note || state.reader->lineNumber != lineBefore) return;
    note->partEnd = state.reader->cursor;
    note->partHolds = holds;
}

inline bool takeNotedPart(ConversionState& state, bool* holds) {
    const NotedLine* note = state.notedLine;
    if (state.pageOpen || !note || !note->partEnd) return false;
    state.reader->cursor = note->partEnd;
    *holds = note->partHolds;
    return true;
}

// Runs the noted lines of the second reading; stops early, with the reader
// where reading line by line goes on, where the notes no longer stand for
// the text. Returns the first error code.
int replayFlowPass(ConversionState& state, FlowNotes& notes);

}  // namespace kestro

#endif
