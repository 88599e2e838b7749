// What a conversion loses, told to the host as warnings with the Scala line:
// words it skips, jumps it drops, values it cuts, media it cannot find (with
// the host's keep-going flag). None of this changes the converted text, and
// nothing is formatted when the host does not listen.
#ifndef KESTRO_CONVERT_WARNINGS_H
#define KESTRO_CONVERT_WARNINGS_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

// The stable codes, as the host's log names them.
inline constexpr char kUnknownCommand[] = "unknown-command";
inline constexpr char kIgnoredOption[] = "ignored-option";
inline constexpr char kUnknownAttribute[] = "unknown-attribute";
inline constexpr char kMissingPage[] = "missing-page";
inline constexpr char kButtonDropped[] = "button-dropped";
inline constexpr char kValueCut[] = "value-cut";
inline constexpr char kDuplicatePage[] = "duplicate-page";
inline constexpr char kNoPage[] = "no-page";
inline constexpr char kUnconvertedFunction[] = "unconverted-function";
// Media that cannot be found or read, with keep-going: the codes of the
// errors they would otherwise be.
inline constexpr char kMissingFile[] = "cannot-read";
inline constexpr char kMissingPicture[] = "cannot-load-picture";
inline constexpr char kMissingAnimation[] = "cannot-load-animation";

// True when a warning would be heard; callers with work to do before warning
// (a scan of the rest of a line) test it first.
bool warningsHeard();

// One warning on the current line of the reader: the code, the word or file
// concerned (may be null) and a message format (%s, %d).
void warn(ConversionState& state, const char* code, const char* subject, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same for a given line.
void warnAtLine(int32_t line, const char* code, const char* subject, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The common shape, put together without a format: "before word after" on
// the current line, the word (also the subject) cut to 200 bytes as %.200s
// would cut it.
void warnAboutWord(ConversionState& state, const char* code, const char* before, const char* word, const char* after);

// When the rest of the current line holds a word, warns "COMMAND word is
// not converted (ignored)" naming its first word. The cursor does not move;
// the token buffer is overwritten.
void warnIgnoredRest(ConversionState& state, const char* command);

// A list or text that its table or buffer could not hold whole.
void warnValueCut(ConversionState& state, const char* command, const char* what);

// True when the host asked that media which cannot be found or read be
// warnings instead of the end of the conversion.
bool keepsGoing();

// Warns about a medium that cannot be found or read (keep-going): code is one
// of the media codes above, message the text the error would have shown.
void warnMissingMedium(ConversionState& state, const char* code, const char* name);

}  // namespace kestro

#endif
