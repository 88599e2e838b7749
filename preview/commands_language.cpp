// Arithmetic, strings, tables and errors: the functions of the language.
#include <cmath>

#include "preview/command_groups.h"
#include "preview/command_support.h"
#include "preview/interpreter.h"

namespace kestro::preview {

namespace {

// Positions in strings count from 0; out-of-range parts are cut, not errors.
std::string part(const std::string& text, double start, double length) {
    // Nothing comes back when the length is zero or less, or when the start is at or past the end.
    // For example, part("hello", -2, 4) moves the start to 0 and the length to 2, giving "he".
    // substr also cuts the count to what is left, and std::min keeps a huge length within the
    // range of the size_t cast.
    if (length <= 0 || start >= static_cast<double>(text.size())) return {};
    if (start < 0) {
        length += start;
        start = 0;
    }
    // A start far before the text can use up the whole length, as with part("hello", -9, 4).
    if (length <= 0) return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(length, 1e9)));
}

}  // namespace

Value commandAdd(Call& call) { return numberValue(numberArgument(call, 0) + numberArgument(call, 1)); }

Value commandSub(Call& call) { return numberValue(numberArgument(call, 0) - numberArgument(call, 1)); }

Value commandMul(Call& call) { return numberValue(numberArgument(call, 0) * numberArgument(call, 1)); }

// Whole-number division, as the runtime's halving relies on.
Value commandDiv(Call& call) {
    // A zero divisor is reported as a Failure and gives 0, so the run goes on.
    double divisor = numberArgument(call, 1);
    if (divisor == 0) {
        report(call.machine, FindingKind::Failure, "Div", "Div divides by zero");
        return numberValue(0);
    }
    // trunc rounds toward zero, so -7 Div 2 gives -3, not -4.
    return numberValue(std::trunc(numberArgument(call, 0) / divisor));
}

Value commandMod(Call& call) {
    double divisor = numberArgument(call, 1);
    if (divisor == 0) {
        report(call.machine, FindingKind::Failure, "Mod", "Mod divides by zero");
        return numberValue(0);
    }
    // fmod keeps the sign of the first number: -7 Mod 3 gives -1, and 7 Mod -3 gives 1.
    return numberValue(std::fmod(numberArgument(call, 0), divisor));
}

Value commandAbs(Call& call) { return numberValue(std::fabs(numberArgument(call, 0))); }

Value commandAddStr(Call& call) { return stringValue(textArgument(call, 0) + textArgument(call, 1)); }

// The length is counted in bytes of the text.
Value commandStrLen(Call& call) { return numberValue(static_cast<double>(textArgument(call, 0).size())); }

Value commandMidStr(Call& call) {
    std::string text = textArgument(call, 0);
    // Without a length the whole text's size is used, which part cuts to everything from the start
    // to the end.
    double length = hasArgument(call, 2) ? numberArgument(call, 2) : static_cast<double>(text.size());
    return stringValue(part(text, numberArgument(call, 1), length));
}

Value commandLeftStr(Call& call) { return stringValue(part(textArgument(call, 0), 0, numberArgument(call, 1))); }

Value commandRightStr(Call& call) {
    std::string text = textArgument(call, 0);
    double length = numberArgument(call, 1);
    // The start lies length bytes before the end: "hello" with 3 starts at 2 and gives "llo". A
    // length beyond the size gives a negative start, which part cuts to the whole text.
    return stringValue(part(text, static_cast<double>(text.size()) - length, length));
}

Value commandFindStr(Call& call) {
    std::string text = textArgument(call, 0);
    // A negative start is raised to 0. A start past the end gives -1, while a start equal to the
    // size still searches, so an empty search text is found there.
    double start = std::max(0.0, numberArgument(call, 2));
    if (start > static_cast<double>(text.size())) return numberValue(-1);
    std::size_t found = text.find(textArgument(call, 1), static_cast<std::size_t>(start));
    return numberValue(found == std::string::npos ? -1 : static_cast<double>(found));
}

Value commandChr(Call& call) {
    // The unsigned char cast keeps only the low 8 bits of the number: 321 gives the same character
    // as 65.
    return stringValue(std::string(1, static_cast<char>(static_cast<unsigned char>(wholeArgument(call, 0)))));
}

Value commandReplaceStr(Call& call) {
    std::string text = textArgument(call, 0);
    std::string from = textArgument(call, 1);
    std::string to = textArgument(call, 2);
    // An empty search text would match at every position, so the text comes back unchanged.
    if (from.empty()) return stringValue(text);
    std::string result;
    std::size_t at = 0;
    // Each search resumes after the last match, so text that was put in is never searched again:
    // ReplaceStr("aaa", "a", "aa") gives "aaaaaa".
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
        result += text.substr(at, found - at) + to;
        at = found + from.size();
    }
    return stringValue(result + text.substr(at));
}

Value commandLowerStr(Call& call) { return stringValue(lowerName(textArgument(call, 0))); }

Value commandUpperStr(Call& call) {
    std::string text = textArgument(call, 0);
    for (char& c : text) {
        // Only ASCII a to z change; every other byte stays as it is.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return stringValue(text);
}

Value commandListItems(Call& call) {
    const Value& list = call.values[0];
    // Nil counts as an empty list with no finding. Any other value that is not a table is reported
    // and counts 0.
    if (list.kind != ValueKind::Table) {
        if (list.kind != ValueKind::Nil)
            report(call.machine, FindingKind::Failure, "ListItems", "ListItems of a value that is no table");
        return numberValue(0);
    }
    // Only the numbered items are counted; named fields are not.
    return numberValue(static_cast<double>(list.table->items.size()));
}

Value commandFilePart(Call& call) {
    std::string path = textArgument(call, 0);
    // Everything after the last '/' or ':' is kept: "a:b/c.png" gives "c.png". A path with neither
    // comes back whole.
    std::size_t end = path.find_last_of("/:");
    return stringValue(end == std::string::npos ? path : path.substr(end + 1));
}

Value commandGetVersion(Call&) {
    // Every call builds a new table with the same two fixed fields.
    auto version = std::make_shared<Table>();
    version->fields["platform"] = stringValue("Linux");
    version->fields["version"] = stringValue("1.9");
    return tableValue(std::move(version));
}

Value commandError(Call& call) {
    report(call.machine, FindingKind::Failure, "Error", "the script stops: " + textArgument(call, 0));
    // Setting the stop ends the run after the report.
    call.machine.stop = Stop::Failed;
    return {};
}

// Switching errors off starts a fresh error code for GetLastError.
Value commandExitOnError(Call& call) {
    // Any number other than 0 switches the setting on.
    call.machine.exitOnError = numberArgument(call, 0) != 0;
    // Switching it on leaves the current error code as it is.
    if (!call.machine.exitOnError) call.machine.lastError = 0;
    return {};
}

Value commandGetLastError(Call& call) {
    int error = call.machine.lastError;
    // Reading clears the code, so a second call in a row returns 0.
    call.machine.lastError = 0;
    return numberValue(error);
}

// SetVarType declares a variable; used anywhere but on a line of its own its
// first argument would be a value.
Value commandSetVarType(Call& call) {
    // Each call that reaches here is reported and gives nothing.
    report(call.machine, FindingKind::Failure, "SetVarType", "SetVarType needs a variable, its kind and its size");
    return {};
}

}  // namespace kestro::preview
