/*
 * Turns script text into a Program by recursive descent over the lexer's tokens. It appends
 * expression nodes to program.exprs and instructions to program.code, and links them by index,
 * with -1 meaning a failed parse. parseProgram first reads every directive token, then parses one
 * statement at a time; it keeps the first error of each statement and skips to the line end. If,
 * While and For push a Block and a local scope together, and their forward jumps are emitted
 * without a target and patched when the closing word or the end of the script is reached. Labels
 * are created on first mention, so Gosub and Goto may name a label defined further down.
 */
#include "preview/parser.h"

#include <cstdlib>

#include "preview/commands.h"
#include "preview/constants.h"
#include "preview/lexer.h"

namespace kestro::preview {

namespace {

// Calls are checked against this only after all their arguments are parsed; 16 arguments are
// allowed, 17 give an error.
constexpr std::size_t kMostArguments = 16;

enum class BlockKind { If, While, For };

// One open control structure; only the fields its kind uses are set, the others stay -1 or empty.
struct Block {
    BlockKind kind;
    int line;
    std::vector<int> exits{};  // If: the jumps from the end of each branch to EndIf
    int pendingTest = -1;      // If: the test that skips to the next branch; While: the loop test
    // If: set once a plain Else is read, so any later ElseIf or Else is refused.
    bool sawElse = false;
    int loopStart = -1;  // While: its test; For: the first instruction of the body
    int forStart = -1;   // For: its ForStart instruction
    int variable = -1;   // For: the loop variable
    int loop = -1;       // For: its loop state
    // While and For: the Jump instructions emitted by Break, patched to just past the loop when it
    // closes.
    std::vector<int> breaks{};
};

// Holds the reading position and everything built so far; every helper below takes it by reference
// and works on this shared state.
struct Parser {
    const std::vector<Token>& tokens;
    std::size_t at = 0;
    Program program{};
    // scopes[0] is the script's own scope; each open block adds one, so scopes and blocks grow and
    // shrink together.
    std::vector<std::map<std::string, int>> scopes{};  // lower-case name -> local slot
    std::map<std::string, int> globals{};              // lower-case name -> global slot
    std::map<std::string, Value> declaredConstants{};  // from %CONSTANT()
    std::vector<Block> blocks{};
    int pendingPage = -1;  // a page block whose label is still to come
    bool failed = false;   // the statement being read has an error

    // Any look past the last token returns the last token, so code reading at the end keeps seeing
    // that same final token; tokens must not be empty.
    const Token& peek(std::size_t ahead = 0) const {
        std::size_t index = at + ahead < tokens.size() ? at + ahead : tokens.size() - 1;
        return tokens[index];
    }
    // Never moves past the last token, so parseProgram can wait for TokenKind::End and a reader
    // stuck at the end cannot run off the vector.
    const Token& advance() {
        const Token& token = peek();
        if (at < tokens.size() - 1) ++at;
        return token;
    }
    int line() const { return peek().line; }
};

// ----------------------------------------------------------------------------
// Helpers

void error(Parser& p, const std::string& message) {
    // Only the first error of a statement is kept; parseProgram clears failed before each
    // statement, so later complaints caused by the same mistake are dropped.
    if (p.failed) return;
    p.program.syntaxErrors.push_back({p.line(), message});
    p.failed = true;
}

bool isSymbol(const Parser& p, const char* symbol, std::size_t ahead = 0) {
    const Token& token = p.peek(ahead);
    return token.kind == TokenKind::Symbol && token.text == symbol;
}

bool isWord(const Parser& p, const char* word, std::size_t ahead = 0) {
    const Token& token = p.peek(ahead);
    return token.kind == TokenKind::Name && lowerName(token.text) == word;
}

bool accept(Parser& p, const char* symbol) {
    if (!isSymbol(p, symbol)) return false;
    p.advance();
    return true;
}

bool expect(Parser& p, const char* symbol) {
    if (accept(p, symbol)) return true;
    // For a missing ')' before x this reads "expected ')' before 'x'"; an empty token text, as at
    // the end, drops the second part.
    error(p,
          std::string("expected '") + symbol + "'" + (p.peek().text.empty() ? "" : " before '" + p.peek().text + "'"));
    return false;
}

bool atStatementEnd(const Parser& p) {
    TokenKind kind = p.peek().kind;
    return kind == TokenKind::Newline || kind == TokenKind::End;
}

// Expressions refer to each other by index into program.exprs, so callers keep the returned index
// rather than a pointer.
int addExpr(Parser& p, Expr expr) {
    p.program.exprs.push_back(std::move(expr));
    return static_cast<int>(p.program.exprs.size()) - 1;
}

int literal(Parser& p, Value value, int line) {
    Expr expr;
    expr.kind = ExprKind::Literal;
    expr.literal = std::move(value);
    expr.line = line;
    return addExpr(p, std::move(expr));
}

int emit(Parser& p, Instr instr) {
    p.program.code.push_back(instr);
    return static_cast<int>(p.program.code.size()) - 1;
}

// The index the next emitted instruction will get, used as a jump target for code not yet written.
int here(const Parser& p) { return static_cast<int>(p.program.code.size()); }

// ----------------------------------------------------------------------------
// Names

int variable(Parser& p, const std::string& name, int line) {
    // Names are matched without regard to case, but the node keeps the spelling as written.
    std::string key = lowerName(name);
    Expr expr;
    expr.line = line;
    expr.text = name;
    // Innermost scope first, so a local in a nested block hides one of the same name further out.
    for (auto scope = p.scopes.rbegin(); scope != p.scopes.rend(); ++scope) {
        auto found = scope->find(key);
        if (found != scope->end()) {
            expr.kind = ExprKind::Local;
            expr.slot = found->second;
            return addExpr(p, std::move(expr));
        }
    }
    // A name that no scope knows is a global, created on first use with the next free slot;
    // globalNames keeps the spelling of that first use.
    auto [found, added] = p.globals.emplace(key, static_cast<int>(p.program.globalNames.size()));
    if (added) p.program.globalNames.push_back(name);
    expr.kind = ExprKind::Global;
    expr.slot = found->second;
    return addExpr(p, std::move(expr));
}

// Slots are numbered across the whole program and never reused, so same-named locals in different
// blocks get distinct slots; declaring again in the same scope rebinds the name to a new slot.
int declareLocal(Parser& p, const std::string& name) {
    int slot = static_cast<int>(p.program.localNames.size());
    p.program.localNames.push_back(name);
    p.scopes.back()[lowerName(name)] = slot;
    return slot;
}

// Returns the existing entry for a name seen before, whether it was defined or only jumped to;
// otherwise it creates one whose position parseLabel fills in later.
int labelNamed(Parser& p, const std::string& name, int line) {
    std::string key = lowerName(name);
    auto found = p.program.labelByName.find(key);
    if (found != p.program.labelByName.end()) return found->second;
    Label label;
    label.name = name;
    label.line = line;
    // A label named StartScript, in any case, is marked as flow when it is created.
    label.flow = key == "startscript";
    p.program.labels.push_back(label);
    int index = static_cast<int>(p.program.labels.size()) - 1;
    p.program.labelByName.emplace(key, index);
    return index;
}

// ----------------------------------------------------------------------------
// Expressions

int parseExpression(Parser& p);

int parseCall(Parser& p, const std::string& name, int line) {
    Expr call;
    call.kind = ExprKind::Call;
    call.line = line;
    call.text = name;
    // slot holds whatever findCommand returns for the lower-case name; nothing is checked here, so
    // an unknown name still produces a Call node.
    call.slot = findCommand(lowerName(name));
    // Callers only come here when '(' is the current token.
    p.advance();  // '('
    if (!accept(p, ")")) {
        do {
            int argument = parseExpression(p);
            if (argument < 0) return -1;
            call.children.push_back(argument);
        } while (accept(p, ","));
        if (!expect(p, ")")) return -1;
    }
    // Counted after the closing parenthesis, so the whole argument list has been consumed first.
    if (call.children.size() > kMostArguments) {
        error(p, "too many arguments for " + name);
        return -1;
    }
    return addExpr(p, std::move(call));
}

int parseTable(Parser& p, int line) {
    Expr table;
    table.kind = ExprKind::Table;
    table.line = line;
    p.advance();  // '{'
    if (!accept(p, "}")) {
        do {
            std::string key;
            // A name followed by '=' starts a keyed entry: {x = 1, 2} gives keys "x" and "" for
            // children 0 and 1, and the two vectors stay the same length.
            if (p.peek().kind == TokenKind::Name && isSymbol(p, "=", 1)) {
                key = lowerName(p.advance().text);
                p.advance();
            }
            int item = parseExpression(p);
            if (item < 0) return -1;
            table.children.push_back(item);
            table.keys.push_back(key);
        } while (accept(p, ","));
        if (!expect(p, "}")) return -1;
    }
    return addExpr(p, std::move(table));
}

int parseConstant(Parser& p) {
    const Token& token = p.advance();
    // Constants declared by %CONSTANT() take precedence over built-in ones; the lookup uses the
    // token text as it stands, while readDirective stores names upper-cased.
    auto declared = p.declaredConstants.find(token.text);
    if (declared != p.declaredConstants.end()) return literal(p, declared->second, token.line);
    if (const ConstantEntry* entry = findConstant(token.text)) return literal(p, constantValue(*entry), token.line);
    // An unknown constant is not a syntax error; it becomes a node of its own, so the statement
    // still parses.
    Expr unknown;
    unknown.kind = ExprKind::UnknownConstant;
    unknown.line = token.line;
    unknown.text = token.text;
    return addExpr(p, std::move(unknown));
}

int parsePrimary(Parser& p) {
    const Token& token = p.peek();
    int line = token.line;
    switch (token.kind) {
        case TokenKind::Number:
            return literal(p, numberValue(p.advance().number), line);
        case TokenKind::String:
            return literal(p, stringValue(p.advance().text), line);
        case TokenKind::Constant:
            return parseConstant(p);
        case TokenKind::Name: {
            std::string key = lowerName(token.text);
            // true and false become the numbers 1 and 0, and nil becomes a default Value.
            if (key == "true" || key == "false") {
                p.advance();
                return literal(p, numberValue(key == "true" ? 1 : 0), line);
            }
            if (key == "nil") {
                p.advance();
                return literal(p, Value{}, line);
            }
            std::string name = p.advance().text;
            // A name directly followed by '(' is a call; anything else is a variable reference.
            if (isSymbol(p, "(")) return parseCall(p, name, line);
            return variable(p, name, line);
        }
        case TokenKind::Symbol:
            if (token.text == "(") {
                p.advance();
                int inner = parseExpression(p);
                // Parentheses only group, so no node is made for them.
                if (inner < 0 || !expect(p, ")")) return -1;
                return inner;
            }
            if (token.text == "{") return parseTable(p, line);
            break;
        default:
            break;
    }
    error(p, token.text.empty() ? "expected a value" : "expected a value before '" + token.text + "'");
    return -1;
}

int node(Parser& p, ExprKind kind, Operator op, int line, std::vector<int> children) {
    Expr expr;
    expr.kind = kind;
    expr.op = op;
    expr.line = line;
    expr.children = std::move(children);
    return addExpr(p, std::move(expr));
}

// Indexing and field access bind tighter than any operator and chain left to right, so a[1].x is
// Field(Index(a, 1)).
int parsePostfix(Parser& p) {
    int base = parsePrimary(p);
    while (base >= 0) {
        int line = p.line();
        if (isSymbol(p, "[")) {
            p.advance();
            int index = parseExpression(p);
            if (index < 0 || !expect(p, "]")) return -1;
            base = node(p, ExprKind::Index, Operator::None, line, {base, index});
        } else if (isSymbol(p, ".") && p.peek(1).kind == TokenKind::Name) {
            p.advance();
            int field = node(p, ExprKind::Field, Operator::None, line, {base});
            p.program.exprs[field].text = lowerName(p.advance().text);
            base = field;
        } else {
            break;
        }
    }
    return base;
}

int parseUnary(Parser& p);

// Not a loop: the exponent is parsed by parseUnary, which comes back here, so 2^3^2 is 2^(3^2) and
// 2^-1 is accepted.
int parsePower(Parser& p) {
    int base = parsePostfix(p);
    if (base < 0 || !isSymbol(p, "^")) return base;
    int line = p.line();
    p.advance();
    int exponent = parseUnary(p);
    if (exponent < 0) return -1;
    return node(p, ExprKind::Binary, Operator::Power, line, {base, exponent});
}

// Minus and not wrap the power level, so -2^2 parses as -(2^2).
int parseUnary(Parser& p) {
    int line = p.line();
    if (isSymbol(p, "-") || isWord(p, "not")) {
        Operator op = isSymbol(p, "-") ? Operator::Negate : Operator::Not;
        p.advance();
        int operand = parseUnary(p);
        if (operand < 0) return -1;
        return node(p, ExprKind::Unary, op, line, {operand});
    }
    return parsePower(p);
}

struct BinarySymbol {
    const char* symbol;
    Operator op;
};

// One level of left-associative operators written as symbols.
int parseLeftLevel(Parser& p, int (*operand)(Parser&), const BinarySymbol* symbols, std::size_t count) {
    int left = operand(p);
    while (left >= 0) {
        const BinarySymbol* match = nullptr;
        // isSymbol compares the whole token text, so '<' does not match a '<=' token and at most
        // one entry can match; a-b-c becomes (a-b)-c.
        for (std::size_t i = 0; i < count; ++i) {
            if (isSymbol(p, symbols[i].symbol)) match = &symbols[i];
        }
        if (!match) break;
        int line = p.line();
        p.advance();
        int right = operand(p);
        if (right < 0) return -1;
        left = node(p, ExprKind::Binary, match->op, line, {left, right});
    }
    return left;
}

int parseMultiplicative(Parser& p) {
    static const BinarySymbol kSymbols[] = {{"*", Operator::Multiply},
                                            {"/", Operator::Divide},
                                            {"\\", Operator::IntegerDivide},
                                            {"%", Operator::Remainder}};
    // Operands are unary expressions, so 2*-3 is accepted without parentheses.
    return parseLeftLevel(p, parseUnary, kSymbols, 4);
}

int parseAdditive(Parser& p) {
    static const BinarySymbol kSymbols[] = {{"+", Operator::Add}, {"-", Operator::Subtract}};
    return parseLeftLevel(p, parseMultiplicative, kSymbols, 2);
}

// Right-associative by recursion, so a..b..c is a..(b..c); its operands are whole additive
// expressions, so 1+2.."x" groups as (1+2).."x".
int parseConcatenation(Parser& p) {
    int left = parseAdditive(p);
    if (left < 0 || !isSymbol(p, "..")) return left;
    int line = p.line();
    p.advance();
    int right = parseConcatenation(p);
    if (right < 0) return -1;
    return node(p, ExprKind::Binary, Operator::Concatenate, line, {left, right});
}

// Here '=' means equality; a statement treats '=' as assignment only because
// parseExpressionStatement reads its target with parsePostfix, which stops before it. Comparisons
// chain left to right, so a<b<c is (a<b)<c.
int parseComparison(Parser& p) {
    static const BinarySymbol kSymbols[] = {{"=", Operator::Equal},     {"==", Operator::Equal},
                                            {"<>", Operator::NotEqual}, {"~=", Operator::NotEqual},
                                            {"<", Operator::Less},      {"<=", Operator::LessEqual},
                                            {">", Operator::Greater},   {">=", Operator::GreaterEqual}};
    return parseLeftLevel(p, parseConcatenation, kSymbols, 8);
}

// The word is matched case-insensitively through isWord; and binds tighter than or because
// parseAnd is the operand of the or level.
int parseWordLevel(Parser& p, int (*operand)(Parser&), const char* word, Operator op) {
    int left = operand(p);
    while (left >= 0 && isWord(p, word)) {
        int line = p.line();
        p.advance();
        int right = operand(p);
        if (right < 0) return -1;
        left = node(p, ExprKind::Binary, op, line, {left, right});
    }
    return left;
}

int parseAnd(Parser& p) { return parseWordLevel(p, parseComparison, "and", Operator::And); }

int parseExpression(Parser& p) { return parseWordLevel(p, parseAnd, "or", Operator::Or); }

// ----------------------------------------------------------------------------
// Blocks

void openBlock(Parser& p, Block block) {
    // The block and its scope are pushed together and closeBlock pops both, which keeps scopes one
    // longer than blocks.
    p.blocks.push_back(std::move(block));
    p.scopes.emplace_back();
}

Block* innermost(Parser& p, BlockKind kind, const char* word) {
    // Only the innermost block is checked, so a Wend while an If is still open is reported instead
    // of closing the outer While.
    if (p.blocks.empty() || p.blocks.back().kind != kind) {
        error(p, std::string(word) + " without its opening line");
        return nullptr;
    }
    return &p.blocks.back();
}

void closeBlock(Parser& p) {
    p.blocks.pop_back();
    p.scopes.pop_back();
}

void patch(Parser& p, int instr, int target) {
    // -1 marks a jump that was never emitted or was already resolved, such as an If test after
    // Else, and is ignored.
    if (instr >= 0) p.program.code[instr].target = target;
}

// Lets closing words be written as calls, e.g. EndIf() or Next(); anything other than an empty
// pair right here is left alone.
void skipEmptyParentheses(Parser& p) {
    if (isSymbol(p, "(") && isSymbol(p, ")", 1)) {
        p.advance();
        p.advance();
    }
}

int parseCondition(Parser& p, int line) {
    int condition = parseExpression(p);
    // When the condition is broken, a literal 0 stands in so the caller can still emit its jump
    // and keep the block structure intact.
    if (condition < 0) return literal(p, numberValue(0), line);
    // Then is optional; anything else before the line end is an error.
    if (isWord(p, "then")) p.advance();
    if (!atStatementEnd(p)) error(p, "unexpected '" + p.peek().text + "' after the condition");
    return condition;
}

void parseIf(Parser& p, int line) {
    int condition = parseCondition(p, line);
    Block block{BlockKind::If, line};
    // The target stays open until Else, ElseIf or EndIf points it at the next branch.
    block.pendingTest = emit(p, {Op::JumpUnless, line, condition});
    openBlock(p, std::move(block));
}

void parseElse(Parser& p, int line, bool withCondition) {
    Block* block = innermost(p, BlockKind::If, withCondition ? "ElseIf" : "Else");
    if (!block) return;
    if (block->sawElse) {
        error(p, withCondition ? "ElseIf after Else" : "second Else");
        return;
    }
    // Locals declared in the previous branch are forgotten at the branch boundary.
    p.scopes.back().clear();
    // Trace for If c / A / Else / B / EndIf: the test at 0 skips A; here Jump k ends A and is kept
    // in exits; the test is then patched to k+1, the start of B; EndIf patches k to the end.
    block->exits.push_back(emit(p, {Op::Jump, line}));
    patch(p, block->pendingTest, here(p));
    block->pendingTest = -1;
    if (withCondition) {
        int condition = parseCondition(p, line);
        block->pendingTest = emit(p, {Op::JumpUnless, line, condition});
    } else {
        block->sawElse = true;
        skipEmptyParentheses(p);
    }
}

void parseEndIf(Parser& p) {
    Block* block = innermost(p, BlockKind::If, "EndIf");
    // The parentheses are consumed before the check, so they are gone even when EndIf has no
    // matching If.
    skipEmptyParentheses(p);
    if (!block) return;
    // Without an Else, the last test still jumps here when false; after an Else it is -1 and
    // skipped.
    patch(p, block->pendingTest, here(p));
    for (int exit : block->exits) patch(p, exit, here(p));
    closeBlock(p);
}

void parseWhile(Parser& p, int line) {
    Block block{BlockKind::While, line};
    // The index the test will get, since expressions emit no code; Wend jumps back to it, so the
    // condition is rechecked each round.
    block.loopStart = here(p);
    int condition = parseCondition(p, line);
    block.pendingTest = emit(p, {Op::JumpUnless, line, condition});
    openBlock(p, std::move(block));
}

void parseWend(Parser& p, int line) {
    Block* block = innermost(p, BlockKind::While, "Wend");
    skipEmptyParentheses(p);
    if (!block) return;
    Instr back{Op::Jump, line};
    back.target = block->loopStart;
    emit(p, back);
    patch(p, block->pendingTest, here(p));
    // Breaks land after the backward jump, at the same place as the test's exit.
    for (int exit : block->breaks) patch(p, exit, here(p));
    closeBlock(p);
}

// For(k, start, end[, step]) or For [Local] k = start To end [Step step].
void parseFor(Parser& p, int line) {
    Block block{BlockKind::For, line};
    int start = -1, end = -1, step = -1;
    bool functionStyle = accept(p, "(");
    bool local = !functionStyle && isWord(p, "local");
    if (local) p.advance();
    if (p.peek().kind != TokenKind::Name) {
        error(p, "For needs a loop variable");
        return;
    }
    std::string name = p.advance().text;
    if (functionStyle) {
        if (!expect(p, ",") || (start = parseExpression(p)) < 0 || !expect(p, ",") || (end = parseExpression(p)) < 0)
            return;
        if (accept(p, ",") && (step = parseExpression(p)) < 0) return;
        if (!expect(p, ")")) return;
    } else {
        if (!expect(p, "=") || (start = parseExpression(p)) < 0) return;
        if (!isWord(p, "to")) {
            error(p, "For needs To");
            return;
        }
        p.advance();
        if ((end = parseExpression(p)) < 0) return;
        if (isWord(p, "step")) {
            p.advance();
            if ((step = parseExpression(p)) < 0) return;
        }
    }
    // The range expressions were parsed before the block opened, so they see the enclosing scope,
    // while a Local loop variable belongs only to the loop's scope.
    openBlock(p, std::move(block));
    Block& open = p.blocks.back();
    if (local) declareLocal(p, name);
    open.variable = variable(p, name, line);
    // Each For gets its own loop number from program.loopCount, whatever its nesting.
    open.loop = p.program.loopCount++;
    // step stays -1 when no Step or third argument was given.
    Instr instr{Op::ForStart, line, open.variable, start, end, step};
    instr.loop = open.loop;
    open.forStart = emit(p, instr);
    // The first body instruction, where ForNext jumps back to; Next later sets ForStart's target
    // to the instruction after ForNext.
    open.loopStart = here(p);
}

void parseNext(Parser& p, int line) {
    Block* block = innermost(p, BlockKind::For, "Next");
    skipEmptyParentheses(p);
    // A name after Next is skipped without checking that it matches the loop variable.
    if (p.peek().kind == TokenKind::Name && !atStatementEnd(p)) p.advance();  // Next k
    if (!block) return;
    Instr next{Op::ForNext, line, block->variable};
    next.loop = block->loop;
    next.target = block->loopStart;
    emit(p, next);
    patch(p, block->forStart, here(p));
    for (int exit : block->breaks) patch(p, exit, here(p));
    closeBlock(p);
}

void parseBreak(Parser& p, int line) {
    skipEmptyParentheses(p);
    // If blocks are passed over, so a Break inside an If inside a loop leaves the innermost While
    // or For.
    for (auto block = p.blocks.rbegin(); block != p.blocks.rend(); ++block) {
        if (block->kind == BlockKind::If) continue;
        block->breaks.push_back(emit(p, {Op::Jump, line}));
        return;
    }
    error(p, "Break outside a loop");
}

// ----------------------------------------------------------------------------
// Other statements

std::string parseLabelName(Parser& p) {
    if (!expect(p, "(")) return {};
    // Both names and numbers are accepted, so Label(10) works; returning an empty name tells
    // callers the parse failed.
    if (p.peek().kind != TokenKind::Name && p.peek().kind != TokenKind::Number) {
        error(p, "expected a label name");
        return {};
    }
    std::string name = p.advance().text;
    if (!expect(p, ")")) return {};
    return name;
}

void parseLabel(Parser& p, int line) {
    std::string name = parseLabelName(p);
    if (name.empty()) return;
    int index = labelNamed(p, name, line);
    Label& label = p.program.labels[index];
    Instr instr{Op::Label, line};
    instr.label = index;
    // A second definition goes to duplicateLabels, not syntaxErrors, and the first position stays
    // in effect; the Label instruction is still emitted.
    if (label.pc >= 0) {
        p.program.duplicateLabels.push_back(
            {line, "label " + name + " is defined twice (first at line " + std::to_string(label.line) + ")"});
    } else {
        label.pc = here(p);
        label.line = line;
    }
    emit(p, instr);
    // The first label after a page begin names that page, and the page body starts after the Label
    // instruction; a label keeps the first page it was given.
    if (p.pendingPage >= 0) {
        PageBlock& page = p.program.pages[p.pendingPage];
        page.label = index;
        page.startPc = here(p);
        if (label.page < 0) label.page = p.pendingPage;
        label.flow = true;
        p.pendingPage = -1;
    }
}

void parseJump(Parser& p, Op op, int line) {
    std::string name = parseLabelName(p);
    if (name.empty()) return;
    Instr instr{op, line};
    // Forward references are allowed: labelNamed creates the label now and parseLabel sets its
    // position later.
    instr.label = labelNamed(p, name, line);
    emit(p, instr);
}

void parseLocal(Parser& p, int line) {
    if (p.peek().kind != TokenKind::Name) {
        error(p, "Local needs a name");
        return;
    }
    std::string name = p.advance().text;
    int value = -1;
    // value stays -1 for a Local without an initialiser.
    if (accept(p, "=") && (value = parseExpression(p)) < 0) return;
    // The initialiser is parsed before the name is declared, so Local x = x reads x from an outer
    // scope or the globals.
    emit(p, {Op::DeclareLocal, line, declareLocal(p, name), value});
}

bool isTarget(const Expr& expr) {
    return expr.kind == ExprKind::Global || expr.kind == ExprKind::Local || expr.kind == ExprKind::Index ||
           expr.kind == ExprKind::Field;
}

// An assignment, a call, or a command written without parentheses.
void parseExpressionStatement(Parser& p, int line) {
    // Recorded before parsing, because a name not followed by '(' may be a command written without
    // parentheses.
    bool bare = p.peek().kind == TokenKind::Name && !isSymbol(p, "(", 1);
    std::string word = p.peek().text;
    int target = parsePostfix(p);
    if (target < 0) return;
    if (accept(p, "=")) {
        // Only variables, index expressions and field expressions can be assigned to; f() = 1 is
        // refused.
        if (!isTarget(p.program.exprs[target])) {
            error(p, "cannot assign to this");
            return;
        }
        int value = parseExpression(p);
        if (value >= 0) emit(p, {Op::Assign, line, target, value});
        return;
    }
    Expr& expr = p.program.exprs[target];
    if (expr.kind == ExprKind::Call) {
        // SetVarType with three arguments whose first is a plain variable becomes a DeclareArray
        // instruction with the three argument expressions, instead of an evaluated call.
        if (lowerName(expr.text) == "setvartype" && expr.children.size() == 3 &&
            (p.program.exprs[expr.children[0]].kind == ExprKind::Global ||
             p.program.exprs[expr.children[0]].kind == ExprKind::Local)) {
            emit(p, {Op::DeclareArray, line, expr.children[0], expr.children[1], expr.children[2]});
            return;
        }
        emit(p, {Op::Evaluate, line, target});
        return;
    }
    // A lone name that resolved to a variable is read again as a call of that word with no
    // arguments.
    if (bare && (expr.kind == ExprKind::Global || expr.kind == ExprKind::Local)) {
        Expr call;
        call.kind = ExprKind::Call;
        call.line = line;
        call.text = word;
        call.slot = findCommand(lowerName(word));
        emit(p, {Op::Evaluate, line, addExpr(p, std::move(call))});
        return;
    }
    // Anything else, e.g. a lone number or a + b, would have no effect and is rejected.
    error(p, "a value is no statement");
}

void parseStatement(Parser& p) {
    const Token& token = p.peek();
    int line = token.line;
    switch (token.kind) {
        // Directives were already applied in parseProgram's first pass.
        case TokenKind::Newline:
        case TokenKind::Directive:
            p.advance();
            return;
        // The page stays pending until the next label names it; beginPc is where its code will
        // start.
        case TokenKind::PageBegin: {
            PageBlock page;
            page.name = p.advance().text;
            page.line = line;
            page.beginPc = here(p);
            p.program.pages.push_back(page);
            p.pendingPage = static_cast<int>(p.program.pages.size()) - 1;
            return;
        }
        case TokenKind::PageEnd:
            p.advance();
            // Only the most recent page is closed, and only once; a PageEnd with no pages is
            // ignored.
            if (!p.program.pages.empty() && p.program.pages.back().endPc < 0) p.program.pages.back().endPc = here(p);
            return;
        case TokenKind::Name:
            break;
        default:
            error(p, "unexpected '" + token.text + "'");
            return;
    }
    // Keywords are matched in lower case, so IF, If and if are the same.
    std::string word = lowerName(token.text);
    bool keyword = true;
    if (word == "if") {
        p.advance();
        parseIf(p, line);
    } else if (word == "elseif") {
        p.advance();
        parseElse(p, line, true);
    } else if (word == "else") {
        p.advance();
        parseElse(p, line, false);
    } else if (word == "endif") {
        p.advance();
        parseEndIf(p);
    } else if (word == "while") {
        p.advance();
        parseWhile(p, line);
    } else if (word == "wend") {
        p.advance();
        parseWend(p, line);
    } else if (word == "for") {
        p.advance();
        parseFor(p, line);
    } else if (word == "next") {
        p.advance();
        parseNext(p, line);
    } else if (word == "break") {
        p.advance();
        parseBreak(p, line);
    } else if (word == "local") {
        p.advance();
        parseLocal(p, line);
    } else if (word == "label") {
        p.advance();
        parseLabel(p, line);
    } else if (word == "gosub" || word == "goto") {
        p.advance();
        parseJump(p, word == "gosub" ? Op::Gosub : Op::Goto, line);
    } else if (word == "return" || word == "end") {
        p.advance();
        skipEmptyParentheses(p);
        // Return and End accept an optional () and emit a single instruction.
        emit(p, {word == "return" ? Op::Return : Op::End, line});
    } else {
        keyword = false;
    }
    // A name that is not a keyword starts an assignment, a call or a command.
    if (!keyword) parseExpressionStatement(p, line);
}

// ----------------------------------------------------------------------------
// Directives

std::string trimmed(const std::string& text) {
    // Only spaces and tabs are stripped; an all-blank string becomes empty.
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Accepts an optional '-', then either '$' with hex digits or anything strtod reads, so -$1F gives
// -31. It fails unless the whole text is consumed and at least one character was read, so "$"
// alone or "12px" are refused.
bool numberOf(const std::string& text, double& number) {
    std::string value = trimmed(text);
    bool negative = !value.empty() && value[0] == '-';
    if (negative) value = trimmed(value.substr(1));
    if (value.empty()) return false;
    char* end = nullptr;
    number = value[0] == '$' ? static_cast<double>(std::strtoull(value.c_str() + 1, &end, 16))
                             : std::strtod(value.c_str(), &end);
    if (negative) number = -number;
    return end && *end == '\0' && end != value.c_str() + (value[0] == '$' ? 1 : 0);
}

// %NAME() = value
void readDirective(Parser& p, const Token& token) {
    std::size_t open = token.text.find('(');
    std::string name = lowerName(trimmed(token.text.substr(0, open)));
    std::size_t equals = token.text.find('=');
    std::string value = equals == std::string::npos ? std::string() : trimmed(token.text.substr(equals + 1));
    std::size_t slash = value.find('/');
    std::string first = trimmed(value.substr(0, slash));
    // Only the first '/' splits the value; second keeps its spaces, which numberOf trims.
    std::string second = slash == std::string::npos ? std::string() : value.substr(slash + 1);
    // For "#limit / 12" the name becomes "#LIMIT" with value 12; the name must start with '#' and
    // have at least one character after it.
    if (name == "constant") {
        double number = 0;
        std::string constant = first;
        for (char& c : constant) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (constant.size() < 2 || constant[0] != '#' || !numberOf(second, number)) {
            // Directive errors are pushed directly, because directives are read before statement
            // parsing and do not go through failed.
            p.program.syntaxErrors.push_back({token.line, "malformed %CONSTANT() line"});
            return;
        }
        p.declaredConstants[constant] = numberValue(number);
    } else if (name == "displaysize") {
        double width = 0, height = 0;
        if (!numberOf(first, width) || !numberOf(second, height)) {
            p.program.syntaxErrors.push_back({token.line, "malformed %DISPLAYSIZE() line"});
            return;
        }
        p.program.displayWidth = static_cast<int>(width);
        p.program.displayHeight = static_cast<int>(height);
    } else if (name == "title") {
        // Surrounding double quotes are dropped; a value without them is used as written.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        p.program.title = value;
    } else if (name != "lumivesta" && name != "code") {
        p.program.syntaxErrors.push_back(
            {token.line, "unknown directive %" + trimmed(token.text.substr(0, open)) + "()"});
    }
}

}  // namespace

Program parseProgram(const std::string& text) {
    std::vector<Diagnostic> lexical;
    std::vector<Token> tokens = tokenize(text, lexical);
    Parser p{tokens};
    p.program.syntaxErrors = lexical;
    // First pass over all tokens: every directive applies before any statement is parsed, so a
    // %CONSTANT() further down still serves lines above it.
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Directive) readDirective(p, token);
    }
    p.scopes.emplace_back();  // the whole script's own scope
    while (p.peek().kind != TokenKind::End) {
        // Recovery per statement: after a failure the rest of the line is skipped, and a statement
        // that consumed nothing is stepped over by one token, so the loop always moves forward.
        p.failed = false;
        std::size_t before = p.at;
        parseStatement(p);
        if (p.failed) {
            while (!atStatementEnd(p)) p.advance();
        } else if (p.at == before) {
            p.advance();
        }
    }
    // Blocks still open at the end are reported, and their pending jumps are pointed at the end of
    // the code so that every emitted jump has a target.
    for (const Block& block : p.blocks) {
        const char* opening = block.kind == BlockKind::If ? "If" : block.kind == BlockKind::While ? "While" : "For";
        p.program.syntaxErrors.push_back({block.line, std::string(opening) + " is never closed"});
        // Its forward jumps lead to the end of the script.
        patch(p, block.pendingTest, here(p));
        patch(p, block.forStart, here(p));
        for (int exit : block.exits) patch(p, exit, here(p));
        for (int exit : block.breaks) patch(p, exit, here(p));
    }
    return std::move(p.program);
}

}  // namespace kestro::preview
