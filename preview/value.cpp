/*
 * Builds Values of each kind and gives the script's rules for truth, number printing and name
 * case.
 */
#include "preview/value.h"

#include <cmath>
#include <cstdio>

namespace kestro::preview {

Value numberValue(double number) {
    Value value;
    value.kind = ValueKind::Number;
    value.number = number;
    return value;
}

Value stringValue(std::string text) {
    Value value;
    value.kind = ValueKind::String;
    value.text = std::move(text);
    return value;
}

Value tableValue(std::shared_ptr<Table> table) {
    Value value;
    value.kind = ValueKind::Table;
    value.table = std::move(table);
    return value;
}

bool isTrue(const Value& value) {
    if (value.kind == ValueKind::Nil) return false;
    if (value.kind == ValueKind::Number) return value.number != 0;
    // Strings and tables are true even when empty; the empty string is true.
    return true;
}

std::string numberText(double number) {
    char buffer[64];
    // Whole numbers below 1e15 print as integers, so 3.0 gives "3" and -0.0 gives "0"; others,
    // including 2.5, 1e20, NaN and infinities, go through %.10g.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.10g", number);
    }
    return buffer;
}

std::string lowerName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        // Only ASCII A to Z change; other bytes are kept as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace kestro::preview
