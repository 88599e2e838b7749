#include "convert/warnings.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "plugin/host.h"
#include "plugin/text_format.h"

namespace kestro {

constexpr int kWarningSize = 512;

bool warningsHeard() { return hostCanReport(); }

// ----------------------------------------------------------------------------
// Message texts

// Warnings use %d, %s, %x, %% and %.<digits>s only: those are written here,
// as the C library writes them; a format with any other directive goes to
// the host's formatter. Scripts that warn on most lines made that call cost
// more than reading their text.
static bool formattedHere(const char* format) {
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
        char c = p[1];
        if (c == 'd' || c == 's' || c == 'x' || c == '%') {
            p += 2;
            continue;
        }
        if (c != '.' || p[2] < '0' || p[2] > '9') return false;
        const char* q = p + 2;
        while (*q >= '0' && *q <= '9') ++q;
        if (*q != 's' || q - p > 6) return false;  // precisions up to four digits
        p = q + 1;
    }
    return true;
}

// Keeps what fits, always terminated, as vsnprintf does.
struct MessageText {
    char* into;
    std::size_t size;
    std::size_t length = 0;
    void append(const char* from, std::size_t count) {
        std::size_t room = size - 1 - length;
        if (count > room) count = room;
        std::memcpy(into + length, from, count);
        length += count;
    }
};

static void formatMessage(char* into, std::size_t size, const char* format, va_list args) {
    MessageText text{into, size};
    const char* p = format;
    for (;;) {
        const char* stop = strchrnul(p, '%');
        text.append(p, static_cast<std::size_t>(stop - p));
        if (!*stop) break;
        char c = stop[1];
        p = stop + 2;
        if (c == 'd') {
            char digits[12];
            char* end = digits + sizeof digits;
            char* start = writeInteger(end, va_arg(args, int));
            text.append(start, static_cast<std::size_t>(end - start));
        } else if (c == 'x') {
            unsigned value = va_arg(args, unsigned);
            char digits[8];
            char* end = digits + sizeof digits;
            char* q = end;
            do {
                *--q = "0123456789abcdef"[value & 15];
                value >>= 4;
            } while (value);
            text.append(q, static_cast<std::size_t>(end - q));
        } else if (c == '%') {
            text.append("%", 1);
        } else {
            // %s, or %.<precision>s: at most that many bytes of the text.
            std::size_t precision = static_cast<std::size_t>(-1);
            if (c == '.') {
                precision = 0;
                for (p = stop + 2; *p != 's'; ++p) precision = precision * 10 + static_cast<std::size_t>(*p - '0');
                ++p;
            }
            const char* words = va_arg(args, const char*);
            // The C library writes a null text as "(null)", or nothing where
            // the precision cannot hold it whole.
            if (!words) words = precision >= 6 ? "(null)" : "";
            text.append(words, strnlen(words, precision));
        }
    }
    into[text.length] = '\0';
}

static void warnV(int32_t line, const char* code, const char* subject, const char* format, va_list args) {
    char message[kWarningSize];
    if (formattedHere(format)) {
        formatMessage(message, sizeof message, format, args);
    } else {
        hostFormatV(message, sizeof message, format, args);
    }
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

void warnIgnoredRest(ConversionState& state, const char* command) {
    if (!warningsHeard()) return;
    TokenReader& reader = *state.reader;
    ReadPosition keep{reader.cursor, reader.lineNumber};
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
    const char* format = code == kMissingPicture     ? "Cannot load picture %.900s !"
                         : code == kMissingAnimation ? "Cannot load animation %.900s !"
                                                     : "Cannot open file %.900s for reading!";
    warn(state, code, name, format, name);
}

}  // namespace kestro
