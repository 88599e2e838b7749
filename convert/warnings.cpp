/*
 * Reports what a conversion loses to the host as warnings. Each public entry first checks
 * warningsHeard, directly or through warn, and returns at once when the host does not listen, so
 * nothing is formatted or scanned then. Otherwise the message is built in a fixed 512-byte buffer
 * and passed to hostReport with a code, a line number and a subject. The line comes from the
 * state's reader unless warnAtLine is given one.
 */
#include "convert/warnings.h"

#include <cstdarg>
#include <cstring>

#include "plugin/host.h"

namespace kestro {

constexpr int kWarningSize = 512;

bool warningsHeard() { return hostCanReport(); }

static void warnV(int32_t line, const char* code, const char* subject, const char* format, va_list args) {
    char message[kWarningSize];
    formatBounded(message, sizeof message, format, args);
    hostReport(KESTRO_REPORT_WARNING, code, line, subject, message);
}

void warn(ConversionState& state, const char* code, const char* subject, const char* format, ...) {
    if (!warningsHeard()) return;
    va_list args;
    va_start(args, format);
    warnV(state.reader->lineNumber, code, subject, format, args);
    va_end(args);
}

void warnAtLine(int32_t line, const char* code, const char* subject, const char* format, ...) {
    if (!warningsHeard()) return;
    va_list args;
    va_start(args, format);
    warnV(line, code, subject, format, args);
    va_end(args);
}

void warnAboutWord(ConversionState& state, const char* code, const char* before, const char* word, const char* after) {
    if (!warningsHeard()) return;
    std::size_t beforeLength = std::strlen(before);
    std::size_t wordLength = strnlen(word, 200);
    std::size_t afterLength = std::strlen(after);
    char message[kWarningSize];
    // The fast path needs the three parts plus the terminator to fit in 512 bytes. Otherwise warn
    // formats the same text with %.200s, so the word is cut the same way in both paths.
    if (beforeLength + wordLength + afterLength >= sizeof message) {
        warn(state, code, word, "%s%.200s%s", before, word, after);
        return;
    }
    std::memcpy(message, before, beforeLength);
    std::memcpy(message + beforeLength, word, wordLength);
    // The extra byte copies after's terminator, which ends the message.
    std::memcpy(message + beforeLength + wordLength, after, afterLength + 1);
    hostReport(KESTRO_REPORT_WARNING, code, state.reader->lineNumber, word, message);
}

void warnIgnoredRest(ConversionState& state, const char* command) {
    if (!warningsHeard()) return;
    TokenReader& reader = *state.reader;
    ReadPosition keep{reader.cursor, reader.lineNumber};
    // nextToken moves the cursor and the line number, and the saved pair restores both. The word
    // is still named after the restore, because it stays in reader.token.
    bool found = nextToken(reader) && reader.token[0] != '\0';
    if (found) warn(state, kIgnoredOption, reader.token, "%s %.200s is not converted (ignored)", command, reader.token);
    reader.cursor = keep.cursor;
    reader.lineNumber = keep.lineNumber;
}

void warnValueCut(ConversionState& state, const char* command, const char* what) {
    warn(state, kValueCut, command, "%s: %s", command, what);
}

bool keepsGoing() { return hostKeepsGoing(); }

void warnMissingMedium(ConversionState& state, const char* code, const char* name) {
    // The code is compared by address. Only the kMissingPicture and kMissingAnimation constants
    // themselves select their messages; any other pointer gets the file message.
    const char* format = code == kMissingPicture     ? "Cannot load picture %.900s !"
                         : code == kMissingAnimation ? "Cannot load animation %.900s !"
                                                     : "Cannot open file %.900s for reading!";
    warn(state, code, name, format, name);
}

}  // namespace kestro
