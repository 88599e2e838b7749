/*
 * Matches AmigaDOS-style patterns by backtracking recursion over the pattern text; nothing is
 * compiled in advance. matchFrom walks the pattern element by element, and for *, # and (..)
 * groups it tries each possible length of the name slice. elementMatches tests one element against
 * one slice and calls matchAmigaPattern again for each alternative of a group. Letters are
 * compared after folding each byte for ASCII and Latin-1, except a quoted character. Cost grows
 * with the number of splits tried.
 */
#include "host/amiga_pattern.h"

#include <cstddef>

namespace kestro {

// ASCII and Latin-1 letters fold to lower case; other bytes stay.
static unsigned char folded(unsigned char c) {
    // For example, 'A' (0x41) becomes 'a' (0x61).
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // For example, 0xC4 becomes 0xE4. 0xD7 is ×, not a letter, and ß (0xDF) lies outside the
    // range, so both stay.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

bool isAmigaPattern(const std::string& text) {
    // rfind('~', 0) == 0 holds only when the text starts with '~'. "a(1).txt" is not a pattern,
    // but "(a|b).txt" is.
    if (text.find_first_of("?*#[") != std::string::npos || text.rfind('~', 0) == 0) return true;
    // Parentheses alone are common in file names; with a bar they are a choice.
    return text.find('(') != std::string::npos && text.find('|') != std::string::npos;
}

// The end of the element that starts at p: one character, an escaped
// character, a [..] set or a (..) group.
static std::size_t elementEnd(const std::string& p, std::size_t at) {
    if (at >= p.size()) return at;
    // A quote at the very end is an element on its own.
    if (p[at] == '\'') return at + 2 <= p.size() ? at + 2 : p.size();
    if (p[at] == '[') {
        std::size_t close = p.find(']', at + 1);
        // An unclosed [ takes the rest of the pattern.
        return close == std::string::npos ? p.size() : close + 1;
    }
    if (p[at] == '(') {
        int depth = 0;
        // Depth starts at 0 on the opening '(', so the matching ')' brings it back to 0. Quoted
        // characters are skipped, so '( and ') do not count. An unclosed group runs to the end.
        for (std::size_t i = at; i < p.size(); ++i) {
            if (p[i] == '\'') {
                ++i;
            } else if (p[i] == '(') {
                ++depth;
            } else if (p[i] == ')' && --depth == 0) {
                return i + 1;
            }
        }
        return p.size();
    }
    return at + 1;
}

static bool inSet(const std::string& set, unsigned char c) {
    // set is the text between [ and ]
    bool negate = !set.empty() && (set[0] == '~' || set[0] == '^');
    bool found = false;
    // A '~' or '^' in first place negates the set.
    for (std::size_t i = negate ? 1 : 0; i < set.size(); ++i) {
        unsigned char low = folded(static_cast<unsigned char>(set[i]));
        unsigned char high = low;
        // A range needs a character on each side of '-', so a trailing '-' is literal.
        if (i + 2 < set.size() && set[i + 1] == '-') {
            high = folded(static_cast<unsigned char>(set[i + 2]));
            i += 2;
        }
        if (folded(c) >= low && folded(c) <= high) found = true;
    }
    // The != flips the result only for a negated set.
    return found != negate;
}

// The alternatives of a (..) group, split at the top-level bars.
static bool forEachAlternative(const std::string& group, auto&& visit) {
    int depth = 0;
    std::size_t start = 0;
    // Running to i == size emits the last alternative. "a|(b|c)" splits into "a" and "(b|c)",
    // because bars inside a nested group are at depth 1.
    for (std::size_t i = 0; i <= group.size(); ++i) {
        if (i < group.size() && group[i] == '\'') {
            ++i;
            continue;
        }
        if (i == group.size() || (group[i] == '|' && depth == 0)) {
            if (visit(group.substr(start, i - start))) return true;
            start = i + 1;
        } else if (group[i] == '(') {
            ++depth;
        } else if (group[i] == ')') {
            --depth;
        }
    }
    return false;
}

static bool matchFrom(const std::string& p, std::size_t pi, const std::string& s, std::size_t si);

// Does the single element p[at, end) match exactly s[si, sj)?
static bool elementMatches(const std::string& p, std::size_t at, std::size_t end, const std::string& s,
                           std::size_t si, std::size_t sj) {
    std::string element = p.substr(at, end - at);
    std::string text = s.substr(si, sj - si);
    if (element.size() >= 2 && element[0] == '(') {
        // Each alternative is matched as a whole pattern against the slice, so it may hold
        // wildcards of its own.
        return forEachAlternative(element.substr(1, element.size() - 2),
                                  [&](const std::string& alternative) { return matchAmigaPattern(alternative, text); });
    }
    // Every non-group element consumes exactly one byte.
    if (text.size() != 1) return false;
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (element == "?") return true;
    // "[]" gives an empty set, which matches nothing.
    if (element[0] == '[') return inSet(element.substr(1, element.size() >= 2 ? element.size() - 2 : 0), c);
    // A quoted character is compared exactly, without folding.
    if (element[0] == '\'' && element.size() == 2) return static_cast<unsigned char>(element[1]) == c;
    return folded(static_cast<unsigned char>(element[0])) == folded(c);
}

static bool matchFrom(const std::string& p, std::size_t pi, const std::string& s, std::size_t si) {
    // A used-up pattern matches only at the end of the name.
    if (pi >= p.size()) return si == s.size();
    // '~' negates only at the start of the pattern, and then covers everything after it.
    if (p[pi] == '~' && pi == 0) return !matchAmigaPattern(p.substr(1), s.substr(si));
    if (p[pi] == '*') {
        // Lengths are tried shortest first, from zero up to the rest of the name.
        for (std::size_t k = si; k <= s.size(); ++k) {
            if (matchFrom(p, pi + 1, s, k)) return true;
        }
        return false;
    }
    if (p[pi] == '#') {
        std::size_t at = pi + 1;
        std::size_t end = elementEnd(p, at);
        // Zero repetitions, or one that consumes text and then more.
        if (matchFrom(p, end, s, si)) return true;
        // Each repetition consumes at least one byte, which keeps the recursion finite.
        // Re-entering at pi allows more repetitions. "#a" against "aa" matches 'a', then 'a', then
        // zero repetitions at the end.
        for (std::size_t k = si + 1; k <= s.size(); ++k) {
            if (elementMatches(p, at, end, s, si, k) && matchFrom(p, pi, s, k)) return true;
        }
        return false;
    }
    std::size_t end = elementEnd(p, pi);
    if (p[pi] == '(') {
        // A group may match any length, including zero, so each end k is tried.
        for (std::size_t k = si; k <= s.size(); ++k) {
            if (elementMatches(p, pi, end, s, si, k) && matchFrom(p, end, s, k)) return true;
        }
        return false;
    }
    return si < s.size() && elementMatches(p, pi, end, s, si, si + 1) && matchFrom(p, end, s, si + 1);
}

bool matchAmigaPattern(const std::string& pattern, const std::string& name) { return matchFrom(pattern, 0, name, 0); }

}  // namespace kestro
