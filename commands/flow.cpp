#include "commands/flow.h"

#include <cstring>

#include "convert/warnings.h"
#include "plugin/host.h"

namespace kestro {

namespace {

constexpr int kScratchSize = 256;      // a variable name, command line or label
constexpr int kExpressionSize = 1024;  // a translated expression

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '!' || c == '$' || c == '?'; }

// Appends whole pieces to a fixed buffer. The first piece that does not fit
// ends the text, so a cut expression never ends inside an operator or a name.
struct TextBuilder {
    char* text;
    int size;
    int length = 0;
    bool full = false;

    TextBuilder(char* into, int capacity) : text(into), size(capacity) { text[0] = '\0'; }

    void append(const char* piece, int count) {
        if (full) return;
        if (length + count > size - 1) {
            full = true;
            return;
        }
        std::memcpy(text + length, piece, static_cast<std::size_t>(count));
        length += count;
        text[length] = '\0';
    }
    void append(const char* piece) { append(piece, static_cast<int>(std::strlen(piece))); }
};

// Copies the prefixed variable name that starts at p; returns the position
// after the name.
const char* appendVariable(TextBuilder& builder, const char* p) {
    const char* end = p;
    while (isNameCharacter(*end)) ++end;
    int prefixLength = static_cast<int>(sizeof kScriptVariablePrefix) - 1;
    int nameLength = static_cast<int>(end - p);
    if (builder.length + prefixLength + nameLength > builder.size - 1) {
        builder.full = true;
        return end;
    }
    builder.append(kScriptVariablePrefix, prefixLength);
    builder.append(p, nameLength);
    return end;
}

// Scala operators and their host forms. The exclusive-or forms get no
// blanks of their own.
struct OperatorForm {
    const char* scala;
    const char* host;
};
constexpr OperatorForm kPower = {"**", "^"};
constexpr OperatorForm kTimes = {"*", "*"};
constexpr OperatorForm kIntegerDivision = {"%", "\\"};
constexpr OperatorForm kRemainder = {"//", "%"};
constexpr OperatorForm kDivision = {"/", "/"};
constexpr OperatorForm kNotEqualTwice = {"~==", "<>"};
constexpr OperatorForm kNotEqual = {"~=", "<>"};
constexpr OperatorForm kNotLess = {"~<", ">="};
constexpr OperatorForm kNotGreater = {"~>", "<="};
constexpr OperatorForm kNot = {"~", " Not "};
constexpr OperatorForm kEqualTwice = {"==", "="};
constexpr OperatorForm kEqual = {"=", "="};
constexpr OperatorForm kExclusiveOrTwice = {"&&", "Or"};
constexpr OperatorForm kAnd = {"&", " And "};
constexpr OperatorForm kExclusiveOr = {"^", "Or"};
constexpr OperatorForm kOr = {"|", " Or "};

// The operator that starts at p, or nullptr: chosen by its first character,
// a longer form before its prefix.
const OperatorForm* operatorAt(const char* p) {
    switch (p[0]) {
        case '*': return p[1] == '*' ? &kPower : &kTimes;
        case '%': return &kIntegerDivision;
        case '/': return p[1] == '/' ? &kRemainder : &kDivision;
        case '~':
            if (p[1] == '=') return p[2] == '=' ? &kNotEqualTwice : &kNotEqual;
            if (p[1] == '<') return &kNotLess;
            if (p[1] == '>') return &kNotGreater;
            return &kNot;
        case '=': return p[1] == '=' ? &kEqualTwice : &kEqual;
        case '&': return p[1] == '&' ? &kExclusiveOrTwice : &kAnd;
        case '^': return &kExclusiveOr;
        case '|': return &kOr;
        default: return nullptr;
    }
}

// A text longer than the buffer that holds it is cut to its last whole piece.
void warnLongText(ConversionState& state, const char* what, int size) {
    if (!warningsHeard()) return;
    char text[96];
    hostFormat(text, sizeof text, "%s is cut to %d characters", what, size - 1);
    warnValueCut(state, state.command, text);
}

// Scala's functions (random(), time(), ...) have no host form: their names
// become variables like any other name, so the line will not do what the
// Scala script meant. Said once an expression, naming the first of them.
void warnScalaFunctions(ConversionState& state, const char* expression) {
    if (!warningsHeard() || !std::strchr(expression, '(')) return;
    for (const char* p = expression; *p;) {
        if (!isLetter(*p)) {
            ++p;
            continue;
        }
        const char* end = p;
        while (isNameCharacter(*end)) ++end;
        if (*end == '(') {
            char name[64];
            int length = static_cast<int>(end - p) + 1;
            copyText(name, p, length < static_cast<int>(sizeof name) ? length : static_cast<int>(sizeof name));
            warn(state, kUnconvertedFunction, name, "%s: the Scala function %s() is not converted", state.command,
                 name);
            return;
        }
        p = end;
    }
}

// Reads the condition token and rewrites it into `into`; false when the line
// holds no condition or an empty one.
bool readCondition(ConversionState& state, char* into, int size) {
    into[0] = '\0';
    TokenReader& reader = *state.reader;
    if (!nextToken(reader) || reader.token[0] == '\0') return false;
    warnScalaFunctions(state, reader.token);
    if (!rewriteExpression(reader.token, into, size)) warnLongText(state, "the condition", size);
    return true;
}

}  // namespace

// ----------------------------------------------------------------------------
// Shared operations: page numbers, jumps, returns, expressions

int32_t pageNumberOf(ConversionState& state, const char* name) {
    int32_t number = addPageName(*state.pages, name);
    if (number == 0) state.pendingError = kOutOfMemory;
    return number;
}

static bool pageWritten(const PageNameTable& table, int32_t page) {
    return page >= 1 && page <= table.count && table.defined[page - 1] != 0;
}

// Jumps whose page has been written since are settled: they leave the list
// (in order, for the one sweep at the end) before it grows, so it holds the
// jumps still waiting rather than every jump of the script.
static void settleWrittenJumps(const PageNameTable& table, JumpList& list) {
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        if (!pageWritten(table, list.items[i].page)) list.items[kept++] = list.items[i];
    }
    list.count = kept;
}

static bool growJumpList(ConversionState& state, JumpList& list) {
    int32_t capacity = list.capacity ? list.capacity * 2 : 16;
    auto* items = static_cast<PendingJump*>(hostAllocate(sizeof(PendingJump) * static_cast<std::size_t>(capacity)));
    if (!items) {
        state.pendingError = kOutOfMemory;
        return false;
    }
    if (list.count) std::memcpy(items, list.items, sizeof(PendingJump) * static_cast<std::size_t>(list.count));
    hostRelease(list.items);
    list.items = items;
    list.capacity = capacity;
    return true;
}

void releaseJumpList(JumpList& list) {
    hostRelease(list.items);
    list = JumpList{};
}


void emitJumpToPage(ConversionState& state, int32_t page) {
    std::size_t start = outputPosition(*state.output);
    emit(state, "startbrushcount = %d\nendbrushcount = %d\nGosub(KESTRO%d)\nGoto(%s)\n", state.startBrushCount,
         state.brushCount, page, state.pageLabel);
    // A page met later may still answer the jump; the end of the
    // conversion decides.
    if (pageWritten(*state.pages, page)) return;
    JumpList& list = state.pendingJumps;
    if (list.count == list.capacity) {
        settleWrittenJumps(*state.pages, list);
        // Growing while half full or more keeps the settling linear overall.
        if (list.count * 2 >= list.capacity && !growJumpList(state, list)) return;
    }
    PendingJump& jump = list.items[list.count++];
    jump = PendingJump{start, outputPosition(*state.output), page, state.reader->lineNumber, {}};
    copyText(jump.command, state.command, sizeof jump.command);
}

void dropJumpsToMissingPages(ConversionState& state) {
    ScriptOutput& output = *state.output;
    JumpList& list = state.pendingJumps;
    if (output.failed || !output.text) return;
    // One sweep: the jumps stand in the output in the order they were written.
    // Those still in memory are taken out here; the ones handed over already
    // are kept at the front of the list, to be taken out by the host.
    std::size_t read = 0;
    std::size_t write = 0;
    const std::size_t base = output.handedOut;
    int32_t handedOver = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const PendingJump jump = list.items[i];
        if (pageWritten(*state.pages, jump.page)) continue;
        // A next with no page at all to go to has no name: no page was met.
        if (jump.page <= state.pages->count) {
            const char* name = state.pages->names[jump.page - 1];
            warnAtLine(jump.line, kMissingPage, name, "%s: no page is named %.200s (jump dropped)", jump.command,
                       name);
        } else {
            warnAtLine(jump.line, kMissingPage, nullptr, "%s: no page to jump to (jump dropped)", jump.command);
        }
        if (jump.start < base) {
            list.items[handedOver++] = jump;
            continue;
        }
        std::memmove(output.text + write, output.text + read, jump.start - base - read);
        write += jump.start - base - read;
        read = jump.end - base;
    }
    // The last first: each removal leaves the places before it as they were.
    for (int32_t i = handedOver - 1; i >= 0; --i) {
        replaceOutputText(output, list.items[i].start, list.items[i].end - list.items[i].start, "", 0);
    }
    list.count = 0;
    if (read == write) return;
    std::memmove(output.text + write, output.text + read, output.length - read);
    output.length -= read - write;
}

void emitPageJump(ConversionState& state) {
    TokenReader& reader = *state.reader;
    // A jump to a label that no page defines would stop the converted script.
    if (!nextToken(reader) || reader.token[0] == '\0') return;
    int32_t page = pageNumberOf(state, reader.token);
    if (page == 0) return;
    emitJumpToPage(state, page);
}

void emitPageReturn(ConversionState& state) {
    emit(state, "startbrushcount = %d\nendbrushcount = %d\nisevent = TRUE\nBreakWhileMouseOn\nReturn\n",
         state.startBrushCount, state.brushCount);
}

bool rewriteExpression(const char* expression, char* into, int size) {
    TextBuilder builder(into, size);
    const char* p = expression;
    while (*p && !builder.full) {
        if (const OperatorForm* form = operatorAt(p)) {
            builder.append(form->host);
            p += std::strlen(form->scala);
        } else if (isLetter(*p)) {
            p = appendVariable(builder, p);
        } else {
            builder.append(p, 1);
            ++p;
        }
    }
    return !builder.full;
}

void translateExpression(ConversionState& state, ExpressionMode mode) {
    TokenReader& reader = *state.reader;
    char result[kExpressionSize];
    if (mode == ExpressionMode::Condition) {
        if (readCondition(state, result, sizeof result)) emit(state, "If %s\n", result);
        return;
    }
    char variable[kScratchSize];
    nextToken(reader);
    if (std::strlen(reader.token) >= sizeof variable) warnLongText(state, "the variable name", sizeof variable);
    copyText(variable, reader.token, sizeof variable);
    if (!nextToken(reader) || reader.token[0] == '\0' || variable[0] == '\0') return;
    warnScalaFunctions(state, reader.token);
    if (!rewriteExpression(reader.token, result, sizeof result)) warnLongText(state, "the expression", sizeof result);
    emit(state, "scala_%s = %s\n", variable, result);
}

void emitConditionalJump(ConversionState& state) {
    TokenReader& reader = *state.reader;
    char condition[kExpressionSize];
    bool hasCondition = readCondition(state, condition, sizeof condition);
    ReadPosition word{reader.cursor, reader.lineNumber};
    nextToken(reader);
    bool jump = sameWord(reader.token, "GOTO");
    bool giveBack = !jump && sameWord(reader.token, "RETURN");
    if (!jump && !giveBack) {
        // Not ours: leave the word for whoever reads on (a button's actions).
        reader.cursor = word.cursor;
        reader.lineNumber = word.lineNumber;
    }
    if (!hasCondition) {
        // An If without a condition would not run; drop the whole jump.
        if (jump) nextToken(reader);
        return;
    }
    emit(state, "If %s\n", condition);
    if (jump) emitPageJump(state);
    if (giveBack) emitPageReturn(state);
    emit(state, "EndIf()\n");
}

// ----------------------------------------------------------------------------
// Commands

// GOTO page
int translateGoto(ConversionState& state) {
    emitPageJump(state);
    return kOk;
}

// IF condition GOTO page | IF condition RETURN
int translateIf(ConversionState& state) {
    emitConditionalJump(state);
    return kOk;
}

// RETURN
int translateReturn(ConversionState& state) {
    emitPageReturn(state);
    return kOk;
}

// SET variable expression
int translateSet(ConversionState& state) {
    translateExpression(state, ExpressionMode::Assignment);
    return kOk;
}

// SCRIPT file
int translateScript(ConversionState& state) {
    TokenReader& reader = *state.reader;
    if (!nextToken(reader) || reader.token[0] == '\0') return kOk;
    char file[kScratchSize];
    if (std::strlen(reader.token) >= sizeof file) warnLongText(state, "the file name", sizeof file);
    copyText(file, reader.token, sizeof file);
    char quotedFile[2 * kScratchSize];
    escapeForString(quotedFile, file, sizeof quotedFile);
    char quotedPath[2 * kFileNameSize];
    escapeForString(quotedPath, state.scriptPath, sizeof quotedPath);
    emit(state, "entry$=\"%s\"\nscript$=\"%s\"\ncurscript$=\"%s\"\nGosub(DISPLAYSCRIPT)\n", state.pageLabel,
         quotedFile, quotedPath);
    return kOk;
}

// EXECUTE command-line [words...]
int translateExecute(ConversionState& state) {
    TokenReader& reader = *state.reader;
    if (!nextToken(reader) || reader.token[0] == '\0') return kOk;
    char command[kScratchSize];
    if (std::strlen(reader.token) >= sizeof command) warnLongText(state, "the command line", sizeof command);
    copyText(command, reader.token, sizeof command);
    bool wait = false;
    while (nextToken(reader)) {
        if (sameWord(reader.token, "wait")) wait = true;
    }
    char quoted[2 * kScratchSize];
    escapeForString(quoted, command, sizeof quoted);
    if (wait) {
        emit(state, "Execute(\"%s\")\n", quoted);
    } else {
        emit(state, "Run(\"%s\")\n", quoted);
    }
    return kOk;
}

// EXIT
int translateExit(ConversionState& state) {
    emit(state, "End\n");
    return kOk;
}

}  // namespace kestro
