// Splits a converted script into tokens: names, numbers, strings, #constants,
// symbols and line ends. Comments are dropped, except the page markers
// "; BEGIN name" and "; END label", which the page flow is read from;
// "%NAME() = value" lines are handed on whole as directives.
#ifndef KESTRO_PREVIEW_LEXER_H
#define KESTRO_PREVIEW_LEXER_H

#include <string>
#include <vector>

#include "preview/program.h"

namespace kestro::preview {

enum class TokenKind : unsigned char {
    End,
    Newline,
    Name,
    Number,
    String,
    Constant,
    Symbol,
    Directive,
    PageBegin,
    PageEnd,
};

struct Token {
    TokenKind kind = TokenKind::End;
    int line = 0;
    std::string text;  // name, string contents, constant name (upper case, with '#'), symbol, directive
    double number = 0;
};

// The tokens of text, ending with an End token. Malformed pieces (a string
// left open, a character of no token) are reported in errors and skipped.
std::vector<Token> tokenize(const std::string& text, std::vector<Diagnostic>& errors);

}  // namespace kestro::preview

#endif
