// printf formatting of the directives the module writes, done in the module:
// a call of the host's formatter for every generated line cost more than
// the rest of the conversion. Shared by the script output and the bounded
// print of plugin/host.h, so both give the C library's text exactly.
#ifndef KESTRO_PLUGIN_TEXT_FORMAT_H
#define KESTRO_PLUGIN_TEXT_FORMAT_H

#include <cstdarg>
#include <cstddef>
#include <cstring>

namespace kestro {

// The hundred two-digit pairs "00" to "99": a number is written two digits
// a division, half the divisions of one digit at a time.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs digitPairs() {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.text[2 * i] = static_cast<char>('0' + i / 10);
        pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

inline constexpr DigitPairs kDigitPairs = digitPairs();

// Writes the decimal digits of value backwards from end; returns where they start.
inline char* writeDigits(char* end, unsigned value) {
    char* q = end;
    while (value >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs.text + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        q -= 2;
        std::memcpy(q, kDigitPairs.text + 2 * value, 2);
    } else {
        *--q = static_cast<char>('0' + value);
    }
    return q;
}

// How many digits the value has: from its bit length (times log10 2, as
// 1233/4096), one less when it lies below that power of ten. No division.
inline std::size_t digitCount(unsigned value) {
    static constexpr unsigned kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    value |= 1;  // the same digits, and 0 counts as one
    auto bits = static_cast<unsigned>(32 - __builtin_clz(value));
    unsigned guess = (bits * 1233) >> 12;
    return guess + 1 - (value < kPowersOfTen[guess]);
}

// The decimal text of value ending at end (room for 11 bytes before it);
// returns where it starts.
inline char* writeInteger(char* end, int value) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char* q = writeDigits(end, magnitude);
    if (value < 0) *--q = '-';
    return q;
}

// Writes format with its arguments through the sink: sink.appendLiteral(p)
// copies the format text at p up to its next '%' or its end and returns
// where it stopped; sink.appendText(text) copies the text of a %s and
// sink.appendInteger(value) writes a %d and sink.append(text, length) takes
// everything else.
// %d (int), %s (text), %.Ns (at most N bytes of a text), %x (unsigned,
// lower-case hexadecimal) and %%. Returns false at the first other directive
// (or a null text with a precision), with what came before it already
// written; the caller formats the whole again from a copy of the arguments.
template <typename Sink>
inline bool formatPieces(Sink& sink, const char* format, va_list args) {
    const char* p = format;
    for (;;) {
        p = sink.appendLiteral(p);
        if (!*p) return true;
        switch (p[1]) {
            case 'd':
                sink.appendInteger(va_arg(args, int));
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                sink.appendText(text ? text : "(null)");
                break;
            }
            case 'x': {
                unsigned value = va_arg(args, unsigned);
                char digits[8];
                char* end = digits + sizeof digits;
                char* q = end;
                do {
                    *--q = "0123456789abcdef"[value & 15];
                    value >>= 4;
                } while (value);
                sink.append(q, static_cast<std::size_t>(end - q));
                break;
            }
            case '%':
                sink.append("%", 1);
                break;
            case '.': {
                const char* q = p + 2;
                std::size_t precision = 0;
                while (*q >= '0' && *q <= '9' && precision < 100000) precision = precision * 10 + (*q++ - '0');
                if (q == p + 2 || *q != 's') return false;
                const char* text = va_arg(args, const char*);
                if (!text) return false;
                sink.append(text, strnlen(text, precision));
                p = q - 1;
                break;
            }
            default:
                return false;
        }
        p += 2;
    }
}

}  // namespace kestro

#endif
