#include "host/command_messages.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/missing_media.h"
#include "host/volume_mounts.h"

namespace kestro {

static std::string gScript;
static MessageCounts gCounts;
static MessageCounts gRunCounts;
static MessageOptions gOptions;
static FILE* gLog = nullptr;
static int (*gShowRequester)(const char*, const char*, const char*, void*) = nullptr;

// ----------------------------------------------------------------------------
// The log: one JSON object a line

// Texts from old scripts are Latin-1 as often as UTF-8: a byte that does not
// start a valid UTF-8 sequence is taken as a Latin-1 character.
static std::size_t utf8Length(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

static std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (std::size_t length = utf8Length(text, i)) {
            out += text.substr(i, length);
            i += length - 1;
        } else {
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
    }
    return out + "\"";
}

static void logMessage(const std::string& place, const char* level, const char* code, int32_t line,
                       std::string_view message) {
    if (!gLog) return;
    fprintf(gLog, "{\"file\":%s,\"line\":%d,\"level\":\"%s\",\"code\":%s,\"message\":%s}\n",
            jsonString(place).c_str(), static_cast<int>(line), level, jsonString(code ? code : "").c_str(),
            jsonString(message).c_str());
}

// Standard error going to a file or a pipe collects a script's warnings and
// is written once per script (an old presentation may warn on every line);
// on a terminal each line shows as it comes.
static char gErrorBuffer[64 << 10];

bool startMessages(const MessageOptions& options, std::string& error) {
    gOptions = options;
    if (!isatty(STDERR_FILENO)) setvbuf(stderr, gErrorBuffer, _IOFBF, sizeof gErrorBuffer);
    if (options.logPath.empty()) return true;
    gLog = options.logPath == "-" ? stdout : fopen(options.logPath.c_str(), "w");
    if (!gLog) error = "cannot write the log " + options.logPath;
    return gLog != nullptr;
}

void finishMessages() {
    if (gLog && gLog != stdout) fclose(gLog);
    gLog = nullptr;
}

// ----------------------------------------------------------------------------
// Standard error

// Up to its first NUL, as %s would print it.
static std::string_view printable(std::string_view text) { return text.substr(0, text.find('\0')); }

// Put together by hand in one buffer: an old presentation may warn on every
// line, and the formatter cost more than the conversion of the line.
static void writeMessageLine(std::string_view place, bool error, int32_t line, std::string_view message) {
    static char buffer[4096];
    std::string_view kind = error ? ": error: " : ": warning: ";
    // "kestro: " place [":" line] kind message "\n"; the line number has at most ten digits.
    std::size_t length = 8 + place.size() + 11 + kind.size() + message.size() + 1;
    if (length > sizeof buffer) {
        std::string text = "kestro: ";
        text.append(place);
        if (line > 0) text.append(":").append(std::to_string(line));
        text.append(kind).append(message).append("\n");
        fwrite_unlocked(text.data(), 1, text.size(), stderr);
        return;
    }
    char* to = buffer;
    auto put = [&to](std::string_view piece) {
        std::memcpy(to, piece.data(), piece.size());
        to += piece.size();
    };
    put("kestro: ");
    put(place);
    if (line > 0) {
        char digits[10];
        char* start = digits + sizeof digits;
        for (auto value = static_cast<uint32_t>(line); value; value /= 10) *--start = static_cast<char>('0' + value % 10);
        *to++ = ':';
        put({start, static_cast<std::size_t>(digits + sizeof digits - start)});
    }
    put(kind);
    put(message);
    *to++ = '\n';
    fwrite_unlocked(buffer, 1, static_cast<std::size_t>(to - buffer), stderr);
}

static void countMessage(bool error) {
    error ? (++gCounts.errors, ++gRunCounts.errors) : (++gCounts.warnings, ++gRunCounts.warnings);
}

// One message, placed in a file (the script, or kestro.ini for its lines).
static void reportMessageAt(const std::string& place, int32_t level, const char* code, int32_t line,
                            std::string_view message) {
    bool error = level == KESTRO_REPORT_ERROR;
    countMessage(error);
    logMessage(place, error ? "error" : "warning", code, line, message);
    if (!error && gOptions.quiet) return;
    writeMessageLine(printable(place), error, line, printable(message));
    if (error) fflush(stderr);
}

// The script's name as a message shows it, worked out once per script.
static std::string_view gScriptShown;

// A message of the module placed in the script as it is: the common case,
// told without copies (a text from the module holds no NUL before its end).
static void reportInScript(int32_t level, const char* code, int32_t line, const char* message) {
    bool error = level == KESTRO_REPORT_ERROR;
    countMessage(error);
    std::string_view text = message ? message : "";
    if (gLog) logMessage(gScript, error ? "error" : "warning", code, line, text);
    if (!error && gOptions.quiet) return;
    writeMessageLine(gScriptShown, error, line, text);
    if (error) fflush(stderr);
}

void reportScriptMessage(int32_t level, const char* code, int32_t line, const std::string& message) {
    reportMessageAt(gScript, level, code, line, message);
}

// The module's messages about lines of kestro.ini: their subject is the ini
// file and their line its line.
static bool placedInSubject(const char* code) {
    static constexpr std::string_view kIniCodes[] = {"unknown-ini-key", "bad-ini-value", "unordered-ini-font-path",
                                                     "ini-read-error"};
    if (!code) return false;
    std::string_view given = code;
    for (std::string_view iniCode : kIniCodes) {
        if (given.size() == iniCode.size() && given == iniCode) return true;
    }
    return false;
}

// The lookup that explains a failure naming subject: the host did not find
// it (or its file part, tried first for "Try relative path"). Null when it
// was found, so that what failed was reading it.
static const ResolvedName* missingLookup(const char* subject) {
    const char* filePart = subject + amigaFilePartStart(subject);
    const ResolvedName* part = filePart != subject ? hostLookup(filePart) : nullptr;
    if (part && part->found) return nullptr;
    const ResolvedName* whole = hostLookup(subject);
    if (whole) return whole->found ? nullptr : whole;
    return part;
}

// A file the host could not find is named with the folder it looked in,
// instead of the module's words for it ("cannot-read", "cannot-load-picture"
// and the like, errors or, with --keep-going, warnings). A folder unpacked
// from an image or archive is named as the place inside it.
static void reportFromModule(int32_t level, const char* code, int32_t line, const char* subject, const char* message) {
    if (placedInSubject(code) && subject && *subject) {
        // kestro.ini is read again for every script of a run: each of its
        // messages is told once.
        static std::set<std::string> told;
        std::string text = message ? message : "";
        if (told.insert(std::string(subject) + ":" + std::to_string(line) + ":" + text).second) {
            reportMessageAt(subject, level, code, line, text);
        }
        return;
    }
    bool aboutAFile = code && code[0] == 'c' && std::strncmp(code, "cannot-", 7) == 0 && subject && *subject;
    // Most messages name no file and no volume is mounted: told as they are.
    if (!aboutAFile && !volumesMounted()) {
        reportInScript(level, code, line, message);
        return;
    }
    const ResolvedName* missing = aboutAFile ? missingLookup(subject) : nullptr;
    std::string text = withPlacesShown(missing ? describeMissing(subject, *missing) : std::string(message ? message : ""));
    // Gone past with --keep-going: the run lists it once more at its end.
    if (aboutAFile && level == KESTRO_REPORT_WARNING) noteMissingMedium(text);
    reportScriptMessage(level, code, line, text);
}

// A failure the module already told through its message channel is not shown
// a second time as a requester.
static int showRequester(const char* title, const char* body, const char* button, void* reserved) {
    ++gCounts.requesters;
    if (gCounts.errors > 0) return 1;
    fflush(stderr);
    return gShowRequester(title, body, button, reserved);
}

const HostInterface* commandHostInterface() {
    static HostInterface host;
    static HostRequester requester;
    host = *standardHostInterface();
    gShowRequester = host.requester->show;
    requester.show = showRequester;
    host.requester = &requester;
    setHostReportSink(reportFromModule);
    return &host;
}

void beginScriptMessages(const std::string& script) {
    gScript = script;
    gScriptShown = printable(gScript);
    gCounts = MessageCounts{};
}

void endScriptMessages() {
    if (gCounts.warnings > 0 && !gOptions.quiet) {
        fprintf(stderr, "kestro: %s: %d warning%s\n", gScript.c_str(), gCounts.warnings, gCounts.warnings == 1 ? "" : "s");
    }
    fflush(stderr);
    if (gLog) fflush(gLog);
}

const MessageCounts& scriptMessageCounts() { return gCounts; }
const MessageCounts& runMessageCounts() { return gRunCounts; }

}  // namespace kestro
