// The format of one emit, split when the program is compiled: the fixed
// text runs between its directives and what each directive writes, checked
// against the types of the arguments. At run time an emit then copies runs
// of known length instead of looking for '%' in every line it writes.
#ifndef KESTRO_CONVERT_EMIT_FORMAT_H
#define KESTRO_CONVERT_EMIT_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kestro {

// What an argument may stand for in a printf format.
enum class EmitArgument : unsigned char {
    Integer,       // int or narrower, promoted to int or unsigned
    Wide,          // a 64-bit integer (%ld, %lld, %zu ...)
    Floating,      // float or double
    LongFloating,  // long double
    Text,          // a character pointer
    Pointer,       // any other pointer
    Other,         // nothing a format can take
};

template <typename T>
constexpr EmitArgument emitArgumentOf() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>) {
        if constexpr (!std::is_convertible_v<U, std::underlying_type_t<U>>) {
            return EmitArgument::Other;
        } else {
            return emitArgumentOf<std::underlying_type_t<U>>();
        }
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (sizeof(U) <= sizeof(int)) return EmitArgument::Integer;
        if constexpr (sizeof(U) == 8) return EmitArgument::Wide;
        return EmitArgument::Other;
    } else if constexpr (std::is_same_v<U, long double>) {
        return EmitArgument::LongFloating;
    } else if constexpr (std::is_floating_point_v<U>) {
        return EmitArgument::Floating;
    } else if constexpr (std::is_pointer_v<U>) {
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>) return EmitArgument::Text;
        return EmitArgument::Pointer;
    } else {
        return EmitArgument::Other;
    }
}

// The directives the module writes itself.
enum class EmitPiece : unsigned char { Integer, Hexadecimal, Text };

// A run of fixed text inside the format.
struct EmitRun {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

// Reaching one of these while a format is checked stops the compilation,
// and the compiler names it in its message.
void emitFormatHasTooFewArguments();
void emitFormatHasTooManyArguments();
void emitFormatArgumentDoesNotFitItsDirective();
void emitFormatDirectiveIsNotKnown();
void emitFormatIsTooLong();

// One directive as printf reads it.
struct EmitDirective {
    std::size_t end = 0;  // just past its conversion letter
    char conversion = 0;
    int stars = 0;           // widths and precisions taken from arguments
    bool plain = true;       // no flags, width, precision or length
    int lengthModifier = 0;  // 0 none, 'h', 'H' (hh), 'l', 'L' (ll), 'q' (L), 'z', 'j', 't'
};

constexpr EmitDirective readEmitDirective(const char* format, std::size_t at) {
    EmitDirective d;
    std::size_t i = at + 1;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#' || format[i] == '0') {
        d.plain = false;
        ++i;
    }
    if (format[i] == '*') {
        d.plain = false;
        ++d.stars;
        ++i;
    } else {
        while (isDigit(format[i])) {
            d.plain = false;
            ++i;
        }
    }
    if (format[i] == '.') {
        d.plain = false;
        ++i;
        if (format[i] == '*') {
            ++d.stars;
            ++i;
        } else {
            while (isDigit(format[i])) ++i;
        }
    }
    char c = format[i];
    if (c == 'h' || c == 'l') {
        d.plain = false;
        d.lengthModifier = c;
        ++i;
        if (format[i] == c) {
            d.lengthModifier = c == 'h' ? 'H' : 'L';
            ++i;
        }
    } else if (c == 'L' || c == 'z' || c == 'j' || c == 't') {
        d.plain = false;
        d.lengthModifier = c == 'L' ? 'q' : c;
        ++i;
    }
    d.conversion = format[i];
    d.end = i + 1;
    return d;
}

// What the directive takes as its argument; Other when it takes none.
constexpr EmitArgument emitArgumentFor(const EmitDirective& d) {
    char c = d.conversion;
    int m = d.lengthModifier;
    bool integer = c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X';
    if (integer && (m == 0 || m == 'h' || m == 'H')) return EmitArgument::Integer;
    if (integer && (m == 'l' || m == 'L' || m == 'z' || m == 'j' || m == 't')) return EmitArgument::Wide;
    bool floating = c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
    if (floating && (m == 0 || m == 'l')) return EmitArgument::Floating;
    if (floating && m == 'q') return EmitArgument::LongFloating;
    if (c == 'c' && m == 0) return EmitArgument::Integer;
    if (c == 's' && m == 0) return EmitArgument::Text;
    if (c == 'p' && m == 0) return EmitArgument::Pointer;
    if (c == '%' && d.plain) return EmitArgument::Other;
    emitFormatDirectiveIsNotKnown();
    return EmitArgument::Other;
}

constexpr bool emitArgumentFits(EmitArgument wanted, EmitArgument given) {
    if (wanted == given) return true;
    return wanted == EmitArgument::Pointer && given == EmitArgument::Text;
}

// A format with its arguments' types, built from a literal (or a constexpr
// array) when the call is compiled. inModule: every directive is a plain
// %d, %s or %x, and runs and pieces describe the whole format (the fixed
// text, then each piece followed by its run); otherwise (%% and the
// host's directives) the format is read again at run time.
template <typename... Args>
struct EmitFormat {
    static constexpr std::size_t kCount = sizeof...(Args);

    const char* text = nullptr;
    // A word, not a bool: clang 14 shifts the fields after padding in a
    // value built by a consteval constructor.
    std::uint32_t inModule = 1;
    std::uint32_t fixedLength = 0;  // the bytes of all runs
    std::uint32_t textLength = 0;   // the whole format's, without its terminator
    EmitRun runs[kCount + 1] = {};
    EmitPiece pieces[kCount + 1] = {};  // one spare: a format without arguments has an array too

    consteval EmitFormat(const char* format) : text(format) {
        std::size_t argument = 0;
        std::size_t runStart = 0;
        std::size_t i = 0;
        while (format[i]) {
            if (format[i] != '%') {
                ++i;
                continue;
            }
            EmitDirective d = readEmitDirective(format, i);
            for (int s = 0; s < d.stars; ++s) take(argument, EmitArgument::Integer);
            EmitArgument wanted = emitArgumentFor(d);
            if (d.conversion == '%') {
                inModule = 0;
            } else {
                std::size_t index = argument;
                take(argument, wanted);
                char c = d.conversion;
                if (!d.plain || (c != 'd' && c != 's' && c != 'x')) inModule = 0;
                if (inModule) {
                    addRun(index, runStart, i);
                    pieces[index] = c == 'd' ? EmitPiece::Integer : c == 'x' ? EmitPiece::Hexadecimal : EmitPiece::Text;
                }
            }
            i = d.end;
            runStart = i;
        }
        if (argument != kCount) emitFormatHasTooManyArguments();
        textLength = static_cast<std::uint32_t>(i);
        if (inModule) addRun(kCount, runStart, i);
    }

    // Checks the next argument against what its directive wants.
    static constexpr void take(std::size_t& argument, EmitArgument wanted) {
        constexpr EmitArgument kGiven[kCount + 1] = {emitArgumentOf<Args>()..., EmitArgument::Other};
        if (argument == kCount) emitFormatHasTooFewArguments();
        if (!emitArgumentFits(wanted, kGiven[argument])) emitFormatArgumentDoesNotFitItsDirective();
        ++argument;
    }

    constexpr void addRun(std::size_t index, std::size_t start, std::size_t end) {
        if (end > 0xffff) emitFormatIsTooLong();
        runs[index] = EmitRun{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start)};
        fixedLength += static_cast<std::uint32_t>(end - start);
    }
};

}  // namespace kestro

#endif
