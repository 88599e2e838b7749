/*
 * Runs a compiled Program on a Machine and turns what goes wrong into findings instead of
 * stopping. runFrom steps through program.code one instruction at a time. execute sets m.next,
 * which becomes the next pc unless an instruction sets m.stop. evaluate walks the expression tree
 * by index and reaches commands through callCommand. Global and local slots, loop states, Gosub
 * frames and the finding log all live in the Machine and last across calls of runFrom. Unset
 * values come as two kinds of nil, told apart by their number, so that one mistake is reported
 * once.
 */
#include "preview/interpreter.h"

#include <cmath>
#include <cstdlib>

#include "preview/commands.h"

namespace kestro::preview {

namespace {

// Gosub depth at which callLabel reports a failure and stops the run.
constexpr std::size_t kDeepestCalls = 2000;
// Largest element count declareArray accepts; a larger or negative size leaves the variable as it
// was.
constexpr double kLargestArray = 1000000;
// Largest whole index an open table accepts; such a table grows to fit on write.
constexpr double kLargestIndex = 1000000;

// ----------------------------------------------------------------------------
// Values

const std::string& nameOf(const Machine& m, const Expr& expr) {
    // Any kind but Local is looked up as a global, so callers pass only variable expressions. slot
    // indexes the name list of its kind.
    return expr.kind == ExprKind::Local ? m.program.localNames[expr.slot] : m.program.globalNames[expr.slot];
}

// A short description of an expression for messages: its variable's name.
std::string describe(const Machine& m, int expr) {
    // Recurses through the base of an index or field, leaving the index out: a.b[i] gives "a.b[]",
    // so findings about different elements share one subject.
    const Expr& e = m.program.exprs[expr];
    switch (e.kind) {
        case ExprKind::Global:
        case ExprKind::Local:
            return nameOf(m, e);
        case ExprKind::Index:
            return describe(m, e.children[0]) + "[]";
        case ExprKind::Field:
            return describe(m, e.children[0]) + "." + e.text;
        case ExprKind::Call:
            return e.text + "()";
        default:
            return "a value";
    }
}

// Two operands compare as text when each is a string or nil and at least one is a string;
// otherwise both compare as numbers. Text order is byte order, so "10" < "9". A string against a
// number, such as "10" = 10, gives one StringForNumber finding here and then compares 10 with 10.
// The empty descriptions passed to numberOf stop it from reporting the string a second time.
Value compare(Machine& m, Operator op, const Value& left, const Value& right) {
    bool leftText = left.kind == ValueKind::String;
    bool rightText = right.kind == ValueKind::String;
    int order = 0;
    if ((leftText || left.kind == ValueKind::Nil) && (rightText || right.kind == ValueKind::Nil) &&
        (leftText || rightText)) {
        order = left.text.compare(right.text);
    } else {
        if (leftText != rightText) {
            report(m, FindingKind::StringForNumber, "comparison", "a string is compared with a number");
        }
        double a = numberOf(m, left, "");
        double b = numberOf(m, right, "");
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    bool result = false;
    switch (op) {
        case Operator::Equal:
            result = order == 0;
            break;
        case Operator::NotEqual:
            result = order != 0;
            break;
        case Operator::Less:
            result = order < 0;
            break;
        case Operator::LessEqual:
            result = order <= 0;
            break;
        case Operator::Greater:
            result = order > 0;
            break;
        // Reached for GreaterEqual, the last operator of the range that binary sends here.
        default:
            result = order >= 0;
            break;
    }
    return numberValue(result ? 1 : 0);
}

// Operands become numbers through numberOf, with a finding for strings and tables. Add, Subtract,
// Multiply and Power return at once. Every other operator falls through to the division group,
// where a zero divisor is reported and gives 0.
Value arithmetic(Machine& m, Operator op, const Value& left, const Value& right) {
    double a = numberOf(m, left, "an operand");
    double b = numberOf(m, right, "an operand");
    switch (op) {
        case Operator::Add:
            return numberValue(a + b);
        case Operator::Subtract:
            return numberValue(a - b);
        case Operator::Multiply:
            return numberValue(a * b);
        case Operator::Power:
            return numberValue(std::pow(a, b));
        default:
            break;
    }
    if (b == 0) {
        report(m, FindingKind::Failure, "division", "division by zero");
        return numberValue(0);
    }
    if (op == Operator::Divide) return numberValue(a / b);
    // trunc rounds toward zero, so integer division of -7 by 2 gives -3. The remainder below keeps
    // the dividend's sign, so -7 and 2 give -1.
    if (op == Operator::IntegerDivide) return numberValue(std::trunc(a / b));
    return numberValue(std::fmod(a, b));
}

Value binary(Machine& m, const Expr& e) {
    // And and Or stop after the left side when it decides the result, so the right side's commands
    // and findings do not happen then. The result is always 0 or 1.
    if (e.op == Operator::And || e.op == Operator::Or) {
        bool left = isTrue(evaluate(m, e.children[0]));
        if (e.op == Operator::And && !left) return numberValue(0);
        if (e.op == Operator::Or && left) return numberValue(1);
        return numberValue(isTrue(evaluate(m, e.children[1])) ? 1 : 0);
    }
    Value left = evaluate(m, e.children[0]);
    Value right = evaluate(m, e.children[1]);
    // Concatenation goes through textOf, so nil and tables add nothing and numbers add
    // numberText's form.
    if (e.op == Operator::Concatenate) return stringValue(textOf(left) + textOf(right));
    // Relies on the comparison operators lying together in Operator from Equal to GreaterEqual;
    // any other operator goes to arithmetic.
    if (e.op >= Operator::Equal && e.op <= Operator::GreaterEqual) return compare(m, e.op, left, right);
    return arithmetic(m, e.op, left, right);
}

// Nothing that has been reported: what a failed read gives, so that the
// variables it is copied into are not reported again.
Value reportedNothing() {
    // Only number is changed from the default Value. The value stays Nil, but unreportedNothing,
    // which needs number 0, no longer matches it.
    Value nothing;
    nothing.number = 1;
    return nothing;
}

bool unreportedNothing(const Value& value) { return value.kind == ValueKind::Nil && value.number == 0; }

Value readVariable(Machine& m, const Expr& e) {
    const Value& value = e.kind == ExprKind::Local ? m.locals[e.slot] : m.globals[e.slot];
    // Only a slot never given any value is reported; a stored reported nothing passes through
    // quietly.
    if (unreportedNothing(value)) {
        const std::string& name = nameOf(m, e);
        report(m, FindingKind::ReadBeforeSet, name, name + " is read before it is set");
        return reportedNothing();
    }
    return value;
}

// Checks an index against a table; -1 when it is outside (reported).
long checkedIndex(Machine& m, const Table& table, double index, const std::string& name) {
    // floor together with the whole != index test rejects fractions: 2.5 floors to 2, which
    // differs from 2.5.
    double whole = std::floor(index);
    // Declared arrays take only whole indexes from 0 to size-1: with 10 elements, both 10 and 2.5
    // are reported. Open tables take any whole index from 0 to kLargestIndex, even past their end.
    if (table.declared != ArrayKind::Open) {
        if (whole < 0 || whole >= static_cast<double>(table.items.size()) || whole != index) {
            report(m, FindingKind::IndexOutside, name + "[]",
                   "index " + numberText(index) + " is outside " + name + " (" + std::to_string(table.items.size()) +
                       " elements)");
            return -1;
        }
    } else if (whole < 0 || whole > kLargestIndex || whole != index) {
        report(m, FindingKind::IndexOutside, name + "[]",
               "index " + numberText(index) + " of " + name + " is no position");
        return -1;
    }
    // From here on, a declared array's index is in range; an open table's index may lie past its
    // items.
    return static_cast<long>(whole);
}

Value readIndex(Machine& m, const Expr& e) {
    // The base is evaluated before the index, and both before any check, so findings inside either
    // come first.
    Value base = evaluate(m, e.children[0]);
    Value index = evaluate(m, e.children[1]);
    std::string name = describe(m, e.children[0]);
    // Indexing a nil gives no second finding; any other non-table is reported as a failure.
    if (base.kind != ValueKind::Table) {
        if (base.kind != ValueKind::Nil) report(m, FindingKind::Failure, name, name + " is indexed but is no table");
        return reportedNothing();
    }
    if (index.kind == ValueKind::String) {
        // A string index reads a field under its lower-case form, so a["Name"] and a["name"] are
        // one field.
        auto found = base.table->fields.find(lowerName(index.text));
        if (found != base.table->fields.end()) return found->second;
        report(m, FindingKind::ReadBeforeSet, name + "[]", name + "[\"" + index.text + "\"] is read before it is set");
        return reportedNothing();
    }
    long at = checkedIndex(m, *base.table, numberOf(m, index, "an index"), name);
    if (at < 0) return reportedNothing();
    if (static_cast<std::size_t>(at) >= base.table->items.size() ||
        base.table->items[static_cast<std::size_t>(at)].kind == ValueKind::Nil) {
        // An element past the end of an open table, or one that is nil, is unset. Only a missing
        // element or a never-set nil is reported, so a copied reported nothing is not reported
        // twice.
        if (static_cast<std::size_t>(at) >= base.table->items.size() ||
            unreportedNothing(base.table->items[static_cast<std::size_t>(at)])) {
            report(m, FindingKind::ReadBeforeSet, name + "[]",
                   name + "[" + std::to_string(at) + "] is read before it is set");
        }
        return reportedNothing();
    }
    return base.table->items[static_cast<std::size_t>(at)];
}

Value readField(Machine& m, const Expr& e) {
    Value base = evaluate(m, e.children[0]);
    std::string name = describe(m, e.children[0]);
    // As with indexes, a nil base gives no second finding.
    if (base.kind != ValueKind::Table) {
        if (base.kind != ValueKind::Nil) report(m, FindingKind::Failure, name, name + " has no fields");
        return reportedNothing();
    }
    auto found = base.table->fields.find(e.text);
    if (found == base.table->fields.end()) {
        report(m, FindingKind::ReadBeforeSet, name + "." + e.text, name + "." + e.text + " is read before it is set");
        return reportedNothing();
    }
    return found->second;
}

Value buildTable(Machine& m, const Expr& e) {
    auto table = std::make_shared<Table>();
    // Entries with an empty key are appended to items in order. Keyed entries become fields, and a
    // later repeat of a key overwrites the earlier one.
    for (std::size_t i = 0; i < e.children.size(); ++i) {
        Value item = evaluate(m, e.children[i]);
        if (e.keys[i].empty()) {
            table->items.push_back(std::move(item));
        } else {
            table->fields[e.keys[i]] = std::move(item);
        }
    }
    return tableValue(std::move(table));
}

Value callCommand(Machine& m, const Expr& e) {
    if (e.slot < 0) return {};  // reported with the text's findings
    Value values[16];
    int count = static_cast<int>(e.children.size());
    // All arguments are evaluated before the count is checked, so their side effects and findings
    // happen even in a call with the wrong count.
    for (int i = 0; i < count; ++i) values[i] = evaluate(m, e.children[i]);
    const CommandEntry& entry = commandAt(e.slot);
    // The count must lie within the entry's range; with fewest 2 and most 3 the message says
    // "takes 2 to 3 arguments".
    if (count < entry.fewest || count > entry.most) {
        std::string wanted = entry.fewest == entry.most
                                 ? std::to_string(entry.fewest)
                                 : std::to_string(entry.fewest) + " to " + std::to_string(entry.most);
        report(m, FindingKind::Failure, e.text,
               e.text + " takes " + wanted + " arguments, not " + std::to_string(count));
        return {};
    }
    // The handler sees the arguments through a pointer into this local array, which lives only
    // until callCommand returns.
    Call call{m, e, values, count};
    return entry.handler(call);
}

// ----------------------------------------------------------------------------
// Assignment

// The table a target indexes into; a plain variable that holds nothing is
// made a table (after the finding), as the script means one.
std::shared_ptr<Table> tableForWrite(Machine& m, int expr) {
    // A variable that holds no table gets a new empty table after the finding, so the write that
    // follows still lands. Any other target, such as a[1] in a[1][2], is evaluated instead.
    // Because tables are shared, writing into the table it returns changes the one held in a.
    const Expr& e = m.program.exprs[expr];
    if (e.kind == ExprKind::Global || e.kind == ExprKind::Local) {
        Value& slot = e.kind == ExprKind::Local ? m.locals[e.slot] : m.globals[e.slot];
        if (slot.kind == ValueKind::Table) return slot.table;
        const std::string& name = nameOf(m, e);
        if (slot.kind == ValueKind::Nil) {
            report(m, FindingKind::ReadBeforeSet, name, name + " is used as an array before it is declared");
        } else {
            report(m, FindingKind::Failure, name, name + " is used as an array but holds a value");
        }
        slot = tableValue(std::make_shared<Table>());
        return slot.table;
    }
    Value base = evaluate(m, expr);
    if (base.kind == ValueKind::Table) return base.table;
    report(m, FindingKind::Failure, describe(m, expr), describe(m, expr) + " is no table");
    // A base that is not a variable and not a table yields null, and the caller drops the write.
    return nullptr;
}

void storeElement(Machine& m, Table& table, long at, Value value, const std::string& name) {
    // Long arrays truncate toward zero, 3.7 to 3 and -3.7 to -3, with a finding for a string such
    // as "12". String arrays store the value's textOf form.
    if (table.declared == ArrayKind::Long) {
        value = numberValue(std::trunc(numberOf(m, value, "an element of " + name)));
    } else if (table.declared == ArrayKind::String) {
        value = stringValue(textOf(value));
    }
    // Only open tables can reach past their end here, because checkedIndex stops that for declared
    // ones. The gap is filled with default values, which read as unset.
    if (static_cast<std::size_t>(at) >= table.items.size()) table.items.resize(static_cast<std::size_t>(at) + 1);
    table.items[static_cast<std::size_t>(at)] = std::move(value);
}

void assign(Machine& m, int target, Value value) {
    const Expr& e = m.program.exprs[target];
    switch (e.kind) {
        case ExprKind::Global:
            m.globals[e.slot] = std::move(value);
            return;
        case ExprKind::Local:
            m.locals[e.slot] = std::move(value);
            return;
        case ExprKind::Index: {
            // The base table is found before the index is evaluated, and the index is still
            // evaluated when no table is found.
            std::shared_ptr<Table> table = tableForWrite(m, e.children[0]);
            Value index = evaluate(m, e.children[1]);
            if (!table) return;
            if (index.kind == ValueKind::String) {
                // String keys go into fields in lower case, matching readIndex.
                table->fields[lowerName(index.text)] = std::move(value);
                return;
            }
            std::string name = describe(m, e.children[0]);
            long at = checkedIndex(m, *table, numberOf(m, index, "an index"), name);
            if (at >= 0) storeElement(m, *table, at, std::move(value), name);
            return;
        }
        case ExprKind::Field: {
            std::shared_ptr<Table> table = tableForWrite(m, e.children[0]);
            if (table) table->fields[e.text] = std::move(value);
            return;
        }
        default:
            return;
    }
}

void declareArray(Machine& m, const Instr& in) {
    // In the instruction, a is the variable, b the kind and c the size. A kind code of 2 makes a
    // String array and any other value a Long array.
    Value kind = evaluate(m, in.b);
    double size = numberOf(m, evaluate(m, in.c), "the size of an array");
    // A bad size is reported and leaves the variable untouched.
    if (size < 0 || size > kLargestArray) {
        report(m, FindingKind::Failure, "SetVarType", "an array of " + numberText(size) + " elements");
        return;
    }
    auto table = std::make_shared<Table>();
    double code = numberOf(m, kind, "the kind of an array");
    table->declared = code == 2 ? ArrayKind::String : ArrayKind::Long;
    // The conversion cuts a fractional size: 2.9 gives 2 elements, each a default value that reads
    // as unset.
    table->items.resize(static_cast<std::size_t>(size));
    const Expr& e = m.program.exprs[in.a];
    // The whole slot is replaced, so any earlier array or value in it is dropped.
    Value& slot = e.kind == ExprKind::Local ? m.locals[e.slot] : m.globals[e.slot];
    slot = tableValue(std::move(table));
}

// ----------------------------------------------------------------------------
// Jumps

void jumpTo(Machine& m, const Instr& in, bool call) {
    const Label& label = m.program.labels[in.label];
    if (label.pc < 0) return;  // reported with the text's findings
    // A flow label ends the run with FlowJump and puts its label in stopLabel, leaving the jump to
    // whoever called runFrom.
    if (label.flow) {
        m.stop = Stop::FlowJump;
        m.stopLabel = in.label;
        return;
    }
    if (call) {
        callLabel(m, in.label);
    } else {
        // Goto lands on the instruction after the Label instruction itself.
        m.next = label.pc + 1;
    }
}

void forStart(Machine& m, const Instr& in) {
    // Start, end and step are each evaluated once, in that order, before the variable is set. End
    // and step are kept in the loop's state for forNext.
    double start = numberOf(m, evaluate(m, in.b), "the start of a loop");
    LoopState& loop = m.loops[in.loop];
    loop.end = numberOf(m, evaluate(m, in.c), "the end of a loop");
    loop.step = in.d >= 0 ? numberOf(m, evaluate(m, in.d), "the step of a loop") : 1;
    assign(m, in.a, numberValue(start));
    // A loop that cannot run even once jumps straight to target. For i = 5 To 1 with step 1 skips
    // its body, yet i is still set to 5. A step of 0 counts as upward.
    if (loop.step >= 0 ? start > loop.end : start < loop.end) m.next = in.target;
}

void forNext(Machine& m, const Instr& in) {
    const LoopState& loop = m.loops[in.loop];
    // The variable is read again on each pass, so changes made to it in the body count.
    double value = numberOf(m, evaluate(m, in.a), "a loop variable") + loop.step;
    assign(m, in.a, numberValue(value));
    // For i = 1 To 3 goes back to target with i at 2 and then 3. After the third pass i becomes 4,
    // which fails the test, so the loop falls through with i at 4.
    if (loop.step >= 0 ? value <= loop.end : value >= loop.end) m.next = in.target;
}

void execute(Machine& m, const Instr& in) {
    switch (in.op) {
        case Op::Nop:
        case Op::Label:
            return;
        case Op::Assign:
            assign(m, in.a, evaluate(m, in.b));
            return;
        case Op::DeclareLocal:
            m.locals[in.a] = in.b >= 0 ? evaluate(m, in.b) : Value{};
            return;
        case Op::Evaluate:
            evaluate(m, in.a);
            return;
        case Op::Jump:
            m.next = in.target;
            return;
        case Op::JumpUnless:
            if (!isTrue(evaluate(m, in.a))) m.next = in.target;
            return;
        case Op::ForStart:
            forStart(m, in);
            return;
        case Op::ForNext:
            forNext(m, in);
            return;
        case Op::Gosub:
            jumpTo(m, in, true);
            return;
        case Op::Goto:
            jumpTo(m, in, false);
            return;
        case Op::Return:
            // Return with no Gosub frame stops the run with Stop::Return; otherwise it resumes at
            // the pc saved in the innermost frame.
            if (m.frames.empty()) {
                m.stop = Stop::Return;
            } else {
                m.next = m.frames.back().returnPc;
                m.frames.pop_back();
            }
            return;
        case Op::End:
            m.stop = Stop::End;
            return;
        case Op::DeclareArray:
            declareArray(m, in);
            return;
    }
}

}  // namespace

// ----------------------------------------------------------------------------
// Interface

Machine::Machine(const Program& program_, RunOptions options_) : program(program_), options(std::move(options_)) {
    // Slots and loop states are sized once from the program and start as default values, which
    // read as unset.
    globals.resize(program.globalNames.size());
    locals.resize(program.localNames.size());
    loops.resize(static_cast<std::size_t>(program.loopCount));
    stage.render = options.render;
    // The stage keeps its own display size unless the program gives both a width and a height
    // above 0.
    if (program.displayWidth > 0 && program.displayHeight > 0) {
        stage.displayWidth = program.displayWidth;
        stage.displayHeight = program.displayHeight;
    }
}

Stop runFrom(Machine& m, int pc) {
    // stop is reset here but steps is not, so the step limit counts steps from earlier calls on
    // the same Machine too.
    m.stop = Stop::None;
    m.pc = pc;
    const std::vector<Instr>& code = m.program.code;
    while (m.stop == Stop::None) {
        if (m.pc < 0 || static_cast<std::size_t>(m.pc) >= code.size()) {
            m.stop = Stop::EndOfCode;
            break;
        }
        // stopAt is checked before the step is counted, so the instruction there is not executed
        // and pc stays on it.
        if (m.pc == m.stopAt) {
            m.stop = Stop::Reached;
            break;
        }
        const Instr& in = code[static_cast<std::size_t>(m.pc)];
        m.line = in.line;
        if (++m.steps > m.options.stepLimit) {
            report(m, FindingKind::StepLimit, "steps",
                   "the page runs " + std::to_string(m.options.stepLimit) + " steps without coming to an end");
            m.stop = Stop::StepLimit;
            break;
        }
        // next defaults to the following instruction, so only jumps, calls and returns need to set
        // it.
        m.next = m.pc + 1;
        execute(m, in);
        if (m.stop == Stop::None) m.pc = m.next;  // a stopped run keeps its place
    }
    return m.stop;
}

Value evaluate(Machine& m, int expr) {
    const Expr& e = m.program.exprs[static_cast<std::size_t>(expr)];
    switch (e.kind) {
        case ExprKind::Literal:
            return e.literal;
        case ExprKind::UnknownConstant:
            return {};  // reported with the text's findings
        case ExprKind::Global:
        case ExprKind::Local:
            return readVariable(m, e);
        case ExprKind::Index:
            return readIndex(m, e);
        case ExprKind::Field:
            return readField(m, e);
        case ExprKind::Call:
            return callCommand(m, e);
        case ExprKind::Table:
            return buildTable(m, e);
        case ExprKind::Unary: {
            Value operand = evaluate(m, e.children[0]);
            // Not gives 1 for a false operand and 0 otherwise; any other unary operator is taken
            // as negation, with a finding for a non-number operand.
            if (e.op == Operator::Not) return numberValue(isTrue(operand) ? 0 : 1);
            return numberValue(-numberOf(m, operand, "an operand"));
        }
        case ExprKind::Binary:
            return binary(m, e);
    }
    return {};
}

std::string currentContext(const Machine& m) {
    // The context is the label name of the innermost Gosub frame, or the page's name when no Gosub
    // is active.
    if (!m.frames.empty()) return m.program.labels[m.frames.back().label].name;
    return m.page.name;
}

void report(Machine& m, FindingKind kind, const std::string& subject, const std::string& message) {
    // Only a new finding is linked to the page, by its position in the log; a repeat only raises
    // the count.
    if (addFinding(m.findings, kind, m.line, subject, currentContext(m), message)) {
        m.page.findings.push_back(m.findings.list.size() - 1);
    }
}

void fail(Machine& m, const std::string& subject, const std::string& message) {
    // lastError is set on every failure, but a finding is made only when exitOnError is set.
    m.lastError = 1;
    if (m.exitOnError) report(m, FindingKind::Failure, subject, message);
}

bool callLabel(Machine& m, int label) {
    // Returns false when the label is missing or undefined. Otherwise it returns true, even when
    // the depth limit stops the run.
    if (label < 0 || m.program.labels[label].pc < 0) return false;
    if (m.frames.size() >= kDeepestCalls) {
        report(m, FindingKind::Failure, "Gosub", "Gosub nested more than " + std::to_string(kDeepestCalls) + " deep");
        m.stop = Stop::Failed;
        return true;
    }
    // The frame keeps m.next, which runFrom has already set to the instruction after the Gosub, so
    // Return resumes there. calls gives each frame a running number.
    m.frames.push_back({m.next, label, ++m.calls});
    m.next = m.program.labels[label].pc + 1;
    return true;
}

int findLabel(const Program& program, const std::string& name) {
    // Labels are found by their lower-case name; -1 means there is none.
    auto found = program.labelByName.find(lowerName(name));
    return found == program.labelByName.end() ? -1 : found->second;
}

double numberOf(Machine& m, const Value& value, const std::string& what) {
    switch (value.kind) {
        case ValueKind::Number:
            return value.number;
        case ValueKind::Nil:
            // A nil counts as 0 without a finding.
            return 0;
        case ValueKind::String: {
            // An empty description turns the finding off. The string is still read with strtod, so
            // "12abc" gives 12 and "abc" gives 0.
            if (!what.empty()) {
                report(m, FindingKind::StringForNumber, what,
                       "\"" + value.text + "\" is a string where a number is expected (" + what + ")");
            }
            return std::strtod(value.text.c_str(), nullptr);
        }
        case ValueKind::Table:
            if (!what.empty()) {
                report(m, FindingKind::StringForNumber, what,
                       "a table is given where a number is expected (" + what + ")");
            }
            return 0;
    }
    return 0;
}

std::string textOf(const Value& value) {
    switch (value.kind) {
        case ValueKind::String:
            return value.text;
        case ValueKind::Number:
            return numberText(value.number);
        // Nil and tables give an empty string.
        default:
            return {};
    }
}

}  // namespace kestro::preview
