/*
 * Turns script text into tokens in one left-to-right pass. tokenize looks at the current character
 * and hands off to a small scanner; all scanners share one Scanner, which holds the position, the
 * line count, whether only blanks came before on this line, the tokens so far and the caller's
 * error list. Each scanner moves `at` past what it read and adds at most one token. Errors are
 * recorded with their line, and scanning goes on.
 */
#include "preview/lexer.h"

#include <cstdlib>
#include <cstring>

namespace kestro::preview {

namespace {

// text and errors are references, so both must outlive the scan.
struct Scanner {
    const std::string& text;
    std::size_t at = 0;
    int line = 1;
    bool lineStart = true;  // only blanks since the last line end
    std::vector<Token> tokens;
    std::vector<Diagnostic>& errors;

    // Returns '\0' past the end, so loops driven by peek stop at the end of the text without a
    // separate bound check.
    char peek(std::size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    void add(TokenKind kind, std::string content, double number = 0) {
        tokens.push_back({kind, line, std::move(content), number});
        lineStart = false;
    }
    // A Newline token is added only after a token that is not already a Newline, so blank lines,
    // comment-only lines and the start of the text add none.
    void newline() {
        if (!tokens.empty() && tokens.back().kind != TokenKind::Newline)
            tokens.push_back({TokenKind::Newline, line, "", 0});
        ++line;
        lineStart = true;
    }
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Variables of the Scala script keep their own characters after the prefix.
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '$' || c == '!' || c == '?'; }

// Stops before the '\n' and leaves `at` on it, so the main loop still counts the line. A trailing
// '\r' is dropped.
std::string restOfLine(Scanner& s) {
    std::size_t end = s.text.find('\n', s.at);
    if (end == std::string::npos) end = s.text.size();
    std::string rest = s.text.substr(s.at, end - s.at);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    s.at = end;
    return rest;
}

void lineComment(Scanner& s) {
    ++s.at;  // ';'
    std::string comment = restOfLine(s);
    // Only a single space after ';' counts: "; BEGIN Menu" gives PageBegin "Menu", while ";BEGIN
    // Menu" and every other comment give no token.
    if (comment.rfind(" BEGIN ", 0) == 0) {
        s.add(TokenKind::PageBegin, comment.substr(7));
    } else if (comment.rfind(" END ", 0) == 0) {
        s.add(TokenKind::PageEnd, comment.substr(5));
    }
}

// Counts the lines inside the comment. A comment that spans lines leaves one Newline, so the code
// before and after it stays on separate statements. An unclosed comment is reported at its first
// line and runs to the end of the text.
void blockComment(Scanner& s) {
    int startLine = s.line;
    s.at += 2;
    bool spansLines = false;
    while (s.at < s.text.size() && !(s.peek() == '*' && s.peek(1) == '/')) {
        if (s.peek() == '\n') {
            ++s.line;
            spansLines = true;
        }
        ++s.at;
    }
    if (s.at >= s.text.size()) {
        s.errors.push_back({startLine, "comment not closed"});
        return;
    }
    s.at += 2;
    if (spansLines && !s.tokens.empty() && s.tokens.back().kind != TokenKind::Newline) {
        s.tokens.push_back({TokenKind::Newline, s.line, "", 0});
        s.lineStart = true;
    }
}

// A string ends at a quote or at the line end. An unclosed string is reported but still added with
// what was read. Unknown escapes keep their backslash: \q stays two characters.
void stringLiteral(Scanner& s) {
    ++s.at;
    std::string content;
    while (s.at < s.text.size() && s.peek() != '"' && s.peek() != '\n') {
        char c = s.text[s.at++];
        // A backslash just before a line end or the end of the text is kept as a plain character.
        if (c == '\\' && s.at < s.text.size() && s.peek() != '\n') {
            char escaped = s.text[s.at++];
            switch (escaped) {
                case 't':
                    content += '\t';
                    break;
                case 'n':
                    content += '\n';
                    break;
                case '"':
                    content += '"';
                    break;
                case '\\':
                    content += '\\';
                    break;
                default:
                    content += '\\';
                    content += escaped;
                    break;
            }
            continue;
        }
        content += c;
    }
    if (s.peek() != '"') {
        s.errors.push_back({s.line, "string not closed"});
    } else {
        ++s.at;
    }
    s.add(TokenKind::String, std::move(content));
}

void numberLiteral(Scanner& s) {
    // '$' starts hexadecimal: "$1F" gives the text "$1F" and the number 31. A lone '$' is reported
    // and yields no token.
    if (s.peek() == '$') {
        std::size_t start = ++s.at;
        while (isHexDigit(s.peek())) ++s.at;
        if (s.at == start) {
            s.errors.push_back({s.line, "'$' without hexadecimal digits"});
            return;
        }
        s.add(TokenKind::Number, s.text.substr(start - 1, s.at - start + 1),
              static_cast<double>(std::strtoull(s.text.substr(start, s.at - start).c_str(), nullptr, 16)));
        return;
    }
    // Only decimal digits, a fraction and an exponent: strtod alone would also take "0x1".
    const char* begin = s.text.c_str() + s.at;
    std::size_t length = 0;
    while (isDigit(begin[length])) ++length;
    // A '.' belongs to the number only when a digit follows, so "1..5" gives 1, "..", 5.
    if (begin[length] == '.' && isDigit(begin[length + 1])) {
        ++length;
        while (isDigit(begin[length])) ++length;
    }
    // An exponent needs a digit, or a sign and then a digit, after the 'e': "2e" gives the number
    // 2 followed by the name "e".
    if ((begin[length] == 'e' || begin[length] == 'E') &&
        (isDigit(begin[length + 1]) ||
         ((begin[length + 1] == '-' || begin[length + 1] == '+') && isDigit(begin[length + 2])))) {
        length += 2;
        while (isDigit(begin[length])) ++length;
    }
    std::string digits(begin, length);
    double number = std::strtod(digits.c_str(), nullptr);
    s.add(TokenKind::Number, digits, number);
    s.at += length;
}

// Upper-cases the name and keeps the '#': "#red" becomes "#RED". A lone '#' is reported but still
// added.
void constantName(Scanner& s) {
    std::size_t start = s.at++;
    while (isLetter(s.peek()) || isDigit(s.peek())) ++s.at;
    std::string name = s.text.substr(start, s.at - start);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (name.size() == 1) s.errors.push_back({s.line, "'#' without a name"});
    s.add(TokenKind::Constant, name);
}

void symbol(Scanner& s) {
    // Two-character symbols are tried first, so "<=" is not split into "<" and "=".
    static const char* const kTwoCharacter[] = {"..", "<>", "<=", ">=", "==", "~="};
    for (const char* two : kTwoCharacter) {
        if (s.peek() == two[0] && s.peek(1) == two[1]) {
            s.at += 2;
            s.add(TokenKind::Symbol, two);
            return;
        }
    }
    static const char kSingle[] = "()[]{},.=<>+-*/\\%^~&|:";
    char c = s.peek();
    if (std::strchr(kSingle, c)) {
        ++s.at;
        s.add(TokenKind::Symbol, std::string(1, c));
        return;
    }
    // A character that starts no token is reported and skipped.
    s.errors.push_back({s.line, std::string("unexpected character '") + c + "'"});
    ++s.at;
}

}  // namespace

std::vector<Token> tokenize(const std::string& text, std::vector<Diagnostic>& errors) {
    Scanner s{text, 0, 1, true, {}, errors};
    while (s.at < text.size()) {
        char c = s.peek();
        if (c == '\n') {
            s.newline();
            ++s.at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++s.at;
        } else if (c == ';') {
            lineComment(s);
        } else if (c == '/' && s.peek(1) == '*') {
            blockComment(s);
        } else if (c == '%' && s.lineStart) {
            ++s.at;
            s.add(TokenKind::Directive, restOfLine(s));
        } else if (c == '"') {
            stringLiteral(s);
        } else if (isDigit(c) || c == '$') {
            numberLiteral(s);
        } else if (c == '#') {
            constantName(s);
        } else if (isLetter(c)) {
            std::size_t start = s.at;
            while (isNameCharacter(s.peek())) ++s.at;
            s.add(TokenKind::Name, text.substr(start, s.at - start));
        } else {
            symbol(s);
        }
    }
    // Ends the last line even when the text has no final '\n'. No Newline is added if one already
    // stands last.
    s.newline();
    s.tokens.push_back({TokenKind::End, s.line, "", 0});
    return s.tokens;
}

}  // namespace kestro::preview
