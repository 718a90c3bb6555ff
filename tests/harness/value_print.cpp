/*
 * Turns a script value into the text a failed check shows. The PrintTo overloads at the end first
 * get the raw value out of whatever wrapper was compared, then hand it to Print at depth 0. Print
 * chooses the form by kind, and for an array it goes through PrintArray and PrintRow, which call
 * Print again for the elements with the depth raised by one. Caps on depth, rows, elements and
 * text bytes keep the output finite and short. Nothing here changes the value or keeps state
 * between calls.
 */
#include "harness/value_print.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>

#include "script/facade.h"
#include "script/qx_object.h"
#include "script/value.h"

namespace {

// Enough of an array for a failure to tell two apart; the rest is counted, not shown.
constexpr int kShownItems = 8;
constexpr int kShownRows = 4;
// An array inside an array inside an array is shown by its length only: a value may hold itself.
constexpr int kShownDepth = 2;
// Counts bytes of the source text before escaping, so the printed form can be longer.
constexpr size_t kShownTextBytes = 400;

std::string Hex(const void* p) {
    char text[32];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

// The shortest text that reads back as the same double.
std::string Number(double d) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, d);
    return ec == std::errc() ? std::string(text, end) : "?";
}

// Goes by the stored length and not by a terminator, so a zero byte inside the text shows as \x00
// and does not end it. A negative length prints as an empty text.
void Quote(const char* text, int32_t length, std::ostream& os) {
    os << '"';
    const size_t n = length < 0 ? 0 : (size_t)length;
    for (size_t i = 0; i < n && i < kShownTextBytes; ++i) {
        // Unsigned, so that bytes from 0x80 up (UTF-8) pass through as they are; as a negative
        // char they would fall under the test for control characters.
        const unsigned char c = (unsigned char)text[i];
        if (c == '"' || c == '\\') os << '\\' << (char)c;
        else if (c == '\n') os << "\\n";
        else if (c == '\r') os << "\\r";
        else if (c == '\t') os << "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            os << hex;
        } else {
            os << (char)c;
        }
    }
    os << '"';
    // Stands outside the closing quote, so it can't be taken for content: a text of 450 bytes
    // shows its first 400, then (450 bytes).
    if (n > kShownTextBytes) os << " (" << n << " bytes)";
}

// Declared ahead because PrintRow and Print call each other.
void Print(const RValue& v, std::ostream& os, int depth);

// A row of 10 elements prints the first 8 and then "... 2 more". Only here does the depth grow.
void PrintRow(const RefArrayRow& row, std::ostream& os, int depth) {
    os << '[';
    for (int32_t j = 0; j < row.length && j < kShownItems; ++j) {
        if (j) os << ", ";
        if (row.items) Print(row.items[j], os, depth + 1);
    }
    if (row.length > kShownItems) os << ", ... " << row.length - kShownItems << " more";
    os << ']';
}

void PrintArray(const RefArray* a, std::ostream& os, int depth) {
    if (!a) {
        os << "array (none)";
        return;
    }
    const int32_t first = a->rowCount > 0 && a->rows ? a->rows[0].length : 0;
    // This ends the recursion for an array that holds itself: the outer array is depth 0, one
    // inside it depth 1, and one inside that stops here at depth 2.
    if (depth >= kShownDepth) {
        os << "array of " << first;
        return;
    }
    if (a->rowCount <= 1) {
        os << "array of " << first << ' ';
        if (a->rowCount == 1 && a->rows) PrintRow(a->rows[0], os, depth);
        else os << "[]";
        return;
    }
    os << "array of " << a->rowCount << " rows [";
    for (int32_t i = 0; i < a->rowCount && i < kShownRows; ++i) {
        if (i) os << ", ";
        // Rows get the array's own depth, so a second dimension does not count as nesting.
        if (a->rows) PrintRow(a->rows[i], os, depth);
    }
    if (a->rowCount > kShownRows) os << ", ... " << a->rowCount - kShownRows << " more rows";
    os << ']';
}

void Print(const RValue& v, std::ostream& os, int depth) {
    switch (v.Kind()) {
        case VALUE_REAL: os << Number(v.real); return;
        // A bool keeps its value in the real field, hence the threshold.
        case VALUE_BOOL: os << (v.real > 0.5 ? "true" : "false"); return;
        // The kind is written out so that an int32 3 and a real 3 look different in a failure.
        case VALUE_INT32: os << "int32 " << v.v32; return;
        case VALUE_INT64: os << "int64 " << v.v64; return;
        case VALUE_STRING:
            if (!v.str || !v.str->text) os << "string (no text)";
            else Quote(v.str->text, v.str->length, os);
            return;
        case VALUE_ARRAY: PrintArray(v.arr, os, depth); return;
        case VALUE_UNDEFINED: os << "undefined"; return;
        case VALUE_NULL: os << "null"; return;
        case VALUE_UNSET: os << "unset"; return;
        case VALUE_PTR: os << "ptr " << (v.ptr ? Hex(v.ptr) : "null"); return;
        case VALUE_OBJECT: {
            if (!v.obj) {
                os << "object (none)";
                return;
            }
            // The hook may be unset; a function object then prints as a plain object.
            const bool method = Value_ObjectHooks.isFunctionObject && Value_ObjectHooks.isFunctionObject(v.obj);
            os << (method ? "method " : "object ");
            if (v.obj->className) os << v.obj->className << ' ';
            os << Hex(v.obj);
            return;
        }
        case VALUE_VEC3: os << "vec3 " << Hex(v.ptr); return;
        case VALUE_VEC4: os << "vec4 " << Hex(v.ptr); return;
        case VALUE_VEC44: os << "vec44 " << Hex(v.ptr); return;
        case VALUE_ACCESSOR: os << "accessor " << Hex(v.ptr); return;
        case VALUE_ITERATOR: os << "iterator " << Hex(v.ptr); return;
        // A kind not listed above still prints its number and raw 64 bits.
        default: {
            char text[64];
            snprintf(text, sizeof text, "kind %u bits 0x%016llx", v.Kind(), (unsigned long long)v.v64);
            os << text;
        }
    }
}

}  // namespace

void PrintTo(const RValue& value, std::ostream* os) { Print(value, *os, 0); }

namespace tsl {
void PrintTo(const Value& value, std::ostream* os) { Print(value.v, *os, 0); }
void PrintTo(const ValueRef& value, std::ostream* os) { Print(value.Raw(), *os, 0); }
// The read the comparison made, made again: it succeeded then, so it raises nothing now.
void PrintTo(const ValueElement& element, std::ostream* os) { Print(Value(element).v, *os, 0); }
// The temporary Value lives until the whole statement ends, so the reference to its v holds while
// Print runs.
void PrintTo(const ReadElement& element, std::ostream* os) { Print(Value(element).v, *os, 0); }
void PrintTo(const SharedElement& element, std::ostream* os) { Print(Value(element).v, *os, 0); }
void PrintTo(const Var& variable, std::ostream* os) { Print(variable.Read().v, *os, 0); }
void PrintTo(const GlobalVar& variable, std::ostream* os) { Print(variable.Read().v, *os, 0); }
void PrintTo(const GlobalReadVar& variable, std::ostream* os) { Print(variable.Read().v, *os, 0); }
void PrintTo(const TargetVar& variable, std::ostream* os) { Print(variable.Read().v, *os, 0); }
void PrintTo(const LocalVar& variable, std::ostream* os) { Print(variable.Read().v, *os, 0); }
}  // namespace tsl
