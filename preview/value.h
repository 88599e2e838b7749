// The values a converted script computes with: nothing (a variable never
// set), numbers, strings and tables (lists, declared arrays and records).
#ifndef KESTRO_PREVIEW_VALUE_H
#define KESTRO_PREVIEW_VALUE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestro::preview {

enum class ValueKind : unsigned char { Nil, Number, String, Table };

struct Table;

// A Nil whose number is 1 stands for nothing that was already reported as
// read before it was set: copies of it are not reported again.
struct Value {
    ValueKind kind = ValueKind::Nil;
    double number = 0;
    std::string text;
    std::shared_ptr<Table> table;
};

// What SetVarType declared: the element kind and the number of elements.
enum class ArrayKind : unsigned char { Open, Long, String };

// Items are numbered from 0; fields are named (lower case). A declared array
// has a fixed size: its items exist from the start, unset until written.
struct Table {
    std::vector<Value> items;
    std::map<std::string, Value> fields;
    ArrayKind declared = ArrayKind::Open;
};

Value numberValue(double number);
Value stringValue(std::string text);
Value tableValue(std::shared_ptr<Table> table);

// True for every value but nothing and the number 0.
bool isTrue(const Value& value);

// A number as the script prints it: whole numbers without a fraction.
std::string numberText(double number);

// Lower-case copy of an ASCII name.
std::string lowerName(const std::string& name);

}  // namespace kestro::preview

#endif
