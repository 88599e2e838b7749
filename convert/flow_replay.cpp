#include "convert/flow_replay.h"

#include "convert/conversion_state.h"
#include "convert/token_reader.h"

namespace kestro {

FlowNotes& flowNotes() {
    static FlowNotes notes;
    return notes;
}

void startFlowNotes(FlowNotes& notes) {
    notes.count = 0;
    notes.exact = true;
    notes.replaying = false;
}

void endFirstReading(FlowNotes& notes) { notes.replaying = notes.exact && notes.count > 0; }

int replayFlowPass(ConversionState& state, FlowNotes& notes) {
    TokenReader& reader = *state.reader;
    notes.replaying = false;
    for (int32_t i = 0; i < notes.count; ++i) {
        // The lines between two noted ones do nothing only while the second
        // reading goes on as it began.
        if (state.pageOpen != 0 || state.betweenPages) return kOk;
        NotedLine& line = notes.lines[i];
        reader.cursor = line.afterWord;
        reader.lineNumber = line.lineNumber;
        copyText(state.command, line.entry->keyword, kCommandWordSize);
        state.lastCommand = state.command;
        state.notedLine = &line;
        int code = runCommand(state, line.entry, state.command);
        state.notedLine = nullptr;
        if (code != kOk) return code;
        skipRestOfLine(reader);
        // Read otherwise than the first time: line by line from here.
        if (line.end && (reader.cursor != line.end || reader.lineNumber - line.lineNumber != line.linesRead)) {
            return kOk;
        }
    }
    return kOk;
}

}  // namespace kestro
