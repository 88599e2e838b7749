/*
 * Ends a conversion and turns a failure code into the texts the user sees. finishConversion frees
 * the output, page names, font paths, script text, both brush lists and the pending jumps, on
 * success as well as on failure. For a non-zero code it first hands the message to the host's
 * message channel, then shows the requester body built by composeErrorBody. Both paths take their
 * first line from composeErrorMessage, which fills in the reader's current token only for codes
 * whose text has a %s.
 */
#include "plugin/finish.h"

#include <cstring>

#include "commands/flow.h"
#include "plugin/host.h"

namespace kestro {

// takesArgument is cleared only when the switch falls through, so it stays true for exactly the
// four codes whose text holds %s; kOutOfMemory and any unlisted code give a fixed text and false.
static const char* messageFor(uint32_t code, bool* takesArgument) {
    *takesArgument = true;
    switch (code) {
        case kCannotRead: return "Cannot open file %s for reading!";
        case kCannotLoadPicture: return "Cannot load picture %s !";
        case kCannotLoadAnim: return "Cannot load animation %s !";
        case kCannotWrite: return "Cannot open file %s for writing!";
        default: break;
    }
    *takesArgument = false;
    return code == kOutOfMemory ? "Out of memory!" : "Unknown error code!";
}

// A stable name of each code for the host's message channel.
static const char* codeName(uint32_t code) {
    switch (code) {
        case kCannotRead: return "cannot-read";
        case kCannotLoadPicture: return "cannot-load-picture";
        case kCannotLoadAnim: return "cannot-load-animation";
        case kCannotWrite: return "cannot-write";
        case kOutOfMemory: return "out-of-memory";
        default: return "unknown-error";
    }
}

// The first line of the requester body; true when it names the argument.
static bool composeErrorMessage(char* message, uint32_t code, const char* argument) {
    bool takesArgument = false;
    const char* format = messageFor(code, &takesArgument);
    if (takesArgument) {
        hostFormat(message, kMessageSize, format, argument);
    } else {
        // The fixed texts are copied rather than used as formats, so no argument is read for them.
        copyText(message, format, kMessageSize);
    }
    return takesArgument;
}

void composeErrorBody(char* body, uint32_t code, const char* argument, int32_t lineNumber,
                      const char* lastCommand) {
    char message[kMessageSize];
    composeErrorMessage(message, code, argument);
    char suffix[kSuffixSize];
    hostFormat(suffix, sizeof suffix, "(current line: %d - last processed command: %s)", lineNumber, lastCommand);
    // The body fits exactly: at most 255 message bytes, the line feed, 63 suffix bytes and the
    // terminator make 320, which is kMessageSize + kSuffixSize.
    hostFormat(body, kMessageSize + kSuffixSize, "%s\n%s", message, suffix);
}

void finishConversion(ConversionState& state, uint32_t code) {
    releaseOutput(*state.output);
    clearPageNames(*state.pages);
    clearFontPaths(fontPaths());
    hostRelease(state.scriptText);
    state.scriptText = nullptr;
    releaseBrushList(state.undoList);
    releaseBrushList(state.emptyTextPlaces);
    releaseJumpList(state.pendingJumps);
    // Success frees the same resources as failure and shows nothing.
    if (code == kOk) return;
    // A host with a message channel hears the failure with its line and file
    // first; the requester follows as always.
    char message[kMessageSize];
    // The token is passed as the subject only when the message named it; otherwise the channel
    // gets a null subject.
    const char* subject = composeErrorMessage(message, code, state.reader->token) ? state.reader->token : nullptr;
    hostReport(KESTRO_REPORT_ERROR, codeName(code), state.reader->lineNumber, subject, message);
    char body[kMessageSize + kSuffixSize];
    composeErrorBody(body, code, state.reader->token, state.reader->lineNumber, state.lastCommand);
    hostShowMessage(body);
}

}  // namespace kestro
