// A converted script parsed once into flat code: expressions in one pool,
// instructions in one list, blocks and loops turned into jumps, labels and
// variables resolved to numbers.
#ifndef KESTRO_PREVIEW_PROGRAM_H
#define KESTRO_PREVIEW_PROGRAM_H

#include <map>
#include <string>
#include <vector>

#include "preview/value.h"

namespace kestro::preview {

enum class ExprKind : unsigned char {
    Literal,          // literal
    UnknownConstant,  // text: the constant's name
    Global,           // slot
    Local,            // slot
    Index,            // children: base, index
    Field,            // children: base; text: field name (lower case)
    Call,             // slot: command number (-1 unknown); text: name; children: arguments
    Table,            // children: items; keys: their names ("" for numbered items)
    Unary,            // op; children: operand
    Binary,           // op; children: left, right
};

enum class Operator : unsigned char {
    None,
    Negate,
    Not,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntegerDivide,
    Remainder,
    Power,
    Concatenate,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Operator op = Operator::None;
    int line = 0;
    int slot = -1;
    Value literal;
    std::string text;
    std::vector<int> children;
    std::vector<std::string> keys;
};

enum class Op : unsigned char {
    Nop,
    Assign,        // a: target expression, b: value
    DeclareLocal,  // a: local slot, b: value (-1 none)
    Evaluate,      // a: call expression
    Jump,          // target
    JumpUnless,    // a: condition, target
    ForStart,      // a: variable, b: start, c: end, d: step (-1 is 1), loop, target: after the loop
    ForNext,       // a: variable, loop, target: first instruction of the body
    Gosub,         // label
    Goto,          // label
    Return,
    End,
    Label,         // label
    DeclareArray,  // a: variable, b: element kind, c: size
};

struct Instr {
    Op op = Op::Nop;
    int line = 0;
    int a = -1, b = -1, c = -1, d = -1;
    int label = -1;
    int loop = -1;
    int target = -1;
};

struct Label {
    std::string name;   // as first written
    int pc = -1;        // its instruction; -1 when only jumped to
    int line = 0;       // where it is defined (or first named)
    int page = -1;      // the page block it opens, if any
    bool flow = false;  // a page label or the start label: where the page flow turns
};

// One page block of the converted script: "; BEGIN name" to "; END label".
struct PageBlock {
    std::string name;
    int line = 0;      // of the BEGIN line
    int beginPc = 0;   // first instruction of the block
    int startPc = -1;  // first instruction after the page's label
    int endPc = -1;    // instruction at the END line (-1 when the block is not closed)
    int label = -1;    // the page's label
};

struct Diagnostic {
    int line = 0;
    std::string message;
};

struct Program {
    std::vector<Expr> exprs;
    std::vector<Instr> code;
    std::vector<Label> labels;
    std::map<std::string, int> labelByName;  // lower-case name -> label
    std::vector<std::string> globalNames;    // by slot, as first written
    std::vector<std::string> localNames;     // by slot
    int loopCount = 0;
    std::vector<PageBlock> pages;
    std::vector<Diagnostic> syntaxErrors;
    std::vector<Diagnostic> duplicateLabels;
    int displayWidth = 0;  // from %DISPLAYSIZE()
    int displayHeight = 0;
    std::string title;  // from %TITLE()
};

}  // namespace kestro::preview

#endif
