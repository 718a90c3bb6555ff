/*
 * Converts script values to C++ numbers, bools, pointers and text, compares two values, and reads
 * numbers by the object model's rules. The String_ parsers report failure by returning false; the
 * VM_TextTo functions add an optional script error, and the RValue_To functions switch on the
 * value's kind. Text output runs from RValue_ToText through a recursive printer into a growing
 * block, with a call number and a depth count in globals to stop cycles. JS_ToNumber reads text by
 * different rules from RValue_ToReal, so the two are not interchangeable.
 */
#include "script/value.h"
#include "script/value_private.h"
#include "script/code.h"
#include "core/memory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

double CompareEpsilon = 0.00001;

// ---- Text parsers ----

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The "C" locale, so that a locale chosen elsewhere in the process cannot change the decimal point.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

// Reads a decimal number at p as strtod does (sign, digits, fraction, exponent, or inf and nan);
// hexadecimal forms are not numbers here, so "0x1A" reads as the 0 in front. Returns where
// reading stopped: p itself when nothing was read.
const char* ReadDecimal(const char* p, double* out) {
    const char* q = p;
    // p must already be past leading blanks: strtod_l would skip them itself, but the hexadecimal
    // test looks only at p. For "-0x1A" the result is -0.0 and reading stops at the x.
    if (*q == '+' || *q == '-') ++q;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        *out = *p == '-' ? -0.0 : 0.0;
        return q + 1;
    }
    char* end = nullptr;
    double d = strtod_l(p, &end, CLocale());
    if (end == p) return p;
    *out = d;
    return end;
}

// Reads a base-10 integer as strtoll does, saturating at the limits of the given width.
bool ReadInteger(const char* text, int64_t lo, int64_t hi, int64_t* out) {
    if (!text) return false;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Only a missing first digit is a failure. Whatever follows the digits is ignored, so "12abc"
    // reads as 12 and "3.7" as 3.
    if (*p < '0' || *p > '9') return false;
    uint64_t magnitude = 0;
    // lo is negated in unsigned arithmetic because -INT64_MIN does not fit int64_t. For 32 bits
    // the limits come out as 2147483648 for negative text and 2147483647 for positive.
    uint64_t limit = negative ? (uint64_t)0 - (uint64_t)lo : (uint64_t)hi;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = (uint64_t)(*p - '0');
        // The test comes before the multiplication, so magnitude cannot overflow. With limit
        // 2147483647 and magnitude 214748364, digit 7 gives (2147483647 - 7) / 10 = 214748364 and
        // is accepted; digit 8 gives 214748363 and saturates. Later digits are consumed but change
        // nothing.
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) *out = negative ? lo : hi;
    else *out = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
    return true;
}

}  // namespace

// Trailing text is ignored, so "12abc" gives 12; empty or blank text fails and leaves out
// untouched.
bool String_ToReal(const char* text, double* out) {
    if (!text) return false;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    double d;
    if (ReadDecimal(p, &d) == p) return false;
    *out = d;
    return true;
}

bool String_ToInt32(const char* text, int32_t* out) {
    int64_t v;
    if (!ReadInteger(text, INT32_MIN, INT32_MAX, &v)) return false;
    *out = (int32_t)v;
    return true;
}

bool String_ToInt64(const char* text, int64_t* out) {
    return ReadInteger(text, INT64_MIN, INT64_MAX, out);
}

// A number is tried first and is true above 0.5, so "0.5" is false and "2 apples" is true. The
// words must match the whole text, in any letter case: " true" with a leading blank fails.
bool String_ParseBool(const char* text, bool* out) {
    if (!text) return false;
    double d;
    if (String_ToReal(text, &d)) {
        *out = d > 0.5;
        return true;
    }
    if (strcasecmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (strcasecmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    return false;
}

const char* String_Empty() {
    static const char empty[1] = {0};
    return empty;
}

// With report false a failure is silent and only the return value tells of it. VM_TextToInt64 and
// VM_TextToBool work the same way.
bool VM_TextToReal(const char* text, double* out, bool report) {
    if (String_ToReal(text, out)) return true;
    if (report) Runtime_RaiseError("unable to convert string \"%s\" to float", text ? text : "");
    return false;
}

bool VM_TextToInt64(const char* text, int64_t* out, bool report) {
    if (String_ToInt64(text, out)) return true;
    if (report) Runtime_RaiseError("unable to convert string \"%s\" to int64", text ? text : "");
    return false;
}

bool VM_TextToBool(const char* text, bool* out, bool report) {
    if (String_ParseBool(text, out)) return true;
    if (report) Runtime_RaiseError("unable to convert string \"%s\" to bool", text ? text : "");
    return false;
}

// ---- Value conversions ----

double RValue_ToReal(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return v->real;
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        if (!text) return 0;
        double d;
        if (String_ToReal(text, &d)) return d;
        Runtime_RaiseError("unable to convert string \"%s\" to number", text);
        return 0;
    }
    case VALUE_ARRAY: Runtime_RaiseError("REAL argument is array"); return 0;
    case VALUE_PTR: return (double)(uintptr_t)v->ptr;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return (double)v->v64;
    case VALUE_UNDEFINED: Runtime_RaiseError("REAL argument is undefined"); return 0;
    case VALUE_UNSET: Runtime_RaiseError("REAL argument is unset"); return 0;
    default: Runtime_RaiseError("REAL argument incorrect type %d", (int)v->Kind()); return 0;
    }
}

// Text is read as an integer, not through a double: "1e3" gives 1 here but 1000 from
// RValue_ToReal.
int32_t RValue_ToInt32(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return Real_ToInt32(v->real);
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        if (!text) return 0;
        int32_t n;
        if (String_ToInt32(text, &n)) return n;
        Runtime_RaiseError("unable to convert string \"%s\" to integer", text);
        return 0;
    }
    case VALUE_ARRAY: Runtime_RaiseError("I32 argument is array"); return 0;
    case VALUE_PTR: return (int32_t)(uintptr_t)v->ptr;
    case VALUE_INT32: return v->v32;
    // The low 32 bits are kept, so 3000000000 becomes -1294967296, whereas the text "3000000000"
    // saturates at 2147483647.
    case VALUE_INT64: return (int32_t)v->v64;
    case VALUE_UNDEFINED: Runtime_RaiseError("I32 argument is undefined"); return 0;
    case VALUE_UNSET: Runtime_RaiseError("I32 argument is unset"); return 0;
    default: Runtime_RaiseError("I32 argument incorrect type %d", (int)v->Kind()); return 0;
    }
}

int64_t RValue_ToInt64(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return Real_ToInt64(v->real);
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        if (!text) return 0;
        int64_t n;
        if (String_ToInt64(text, &n)) return n;
        Runtime_RaiseError("unable to convert string \"%s\" to int64", text);
        return 0;
    }
    case VALUE_ARRAY: Runtime_RaiseError("INT64 argument is array"); return 0;
    case VALUE_PTR: return (int64_t)(intptr_t)v->ptr;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return v->v64;
    case VALUE_UNDEFINED: Runtime_RaiseError("I64 argument is undefined"); return 0;
    case VALUE_UNSET: Runtime_RaiseError("I64 argument is unset"); return 0;
    default: Runtime_RaiseError("I64 argument incorrect type %d", (int)v->Kind()); return 0;
    }
}

// True means above 0.5 for reals and above zero for integers, so 0.5 and -1 are false.
// JS_ToBoolean calls both true.
bool RValue_ToBool(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return v->real > 0.5;
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        if (!text) return false;
        bool b = false;
        if (String_ParseBool(text, &b)) return b;
        Runtime_RaiseError("unable to convert string \"%s\" to bool", text);
        return false;
    }
    case VALUE_ARRAY: Runtime_RaiseError("bool argument is array"); return false;
    case VALUE_PTR: Runtime_RaiseError("bool argument is ptr"); return false;
    case VALUE_INT32: return v->v32 > 0;
    case VALUE_INT64: return v->v64 > 0;
    case VALUE_UNDEFINED: return false;
    case VALUE_UNSET: Runtime_RaiseError("bool argument is unset"); return false;
    default: Runtime_RaiseError("bool argument incorrect type %d", (int)v->Kind()); return false;
    }
}

void* RValue_ToPtr(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return (void*)(intptr_t)Real_ToInt64(v->real);
    case VALUE_STRING: {
        const char* text = RValue_GetText(v);
        // Text is read as hexadecimal with or without a 0x prefix, so "1F" gives address 31;
        // unreadable text gives null without an error.
        return text ? (void*)(uintptr_t)strtoull(text, nullptr, 16) : nullptr;
    }
    case VALUE_ARRAY: Runtime_RaiseError("PTR argument is array"); return nullptr;
    case VALUE_PTR: case VALUE_OBJECT: return v->ptr;
    case VALUE_INT32: return (void*)(intptr_t)v->v32;
    case VALUE_INT64: return (void*)(intptr_t)v->v64;
    case VALUE_UNDEFINED: Runtime_RaiseError("PTR argument is undefined"); return nullptr;
    case VALUE_UNSET: Runtime_RaiseError("PTR argument is unset"); return nullptr;
    default: Runtime_RaiseError("PTR argument incorrect type %d", (int)v->Kind()); return nullptr;
    }
}

const char* RValue_KindName(const RValue* v) {
    // The kind number is the index, so the order must follow the numbering of the VALUE_ kinds; a
    // kind past the end reads as "unknown".
    static const char* const names[] = {"number", "string", "array", "ptr", "vec3", "undefined", "object", "int32",
                                        "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator"};
    uint32_t kind = v->Kind();
    if (kind == VALUE_OBJECT && v->obj && Value_ObjectHooks.isFunctionObject &&
        Value_ObjectHooks.isFunctionObject(v->obj))
        return "method";
    return kind < sizeof names / sizeof names[0] ? names[kind] : "unknown";
}

// ---- Value to text ----

void TextSink_Append(TextSink* sink, const char* text, size_t length) {
    // The sink points at the caller's own cursor, start and capacity. The offset is taken before
    // reallocating because the block may move, leaving the old cursor pointing into freed memory;
    // for the same reason text must not lie inside the block.
    size_t used = *sink->start ? (size_t)(*sink->cursor - *sink->start) : 0;
    size_t needed = used + length;
    // One byte beyond the text is reserved for the terminator. From an empty sink, three
    // characters allocate 4 bytes; a fourth needs 5, so the capacity doubles to 8.
    if (!*sink->start || needed + 1 > (size_t)*sink->capacity) {
        size_t grown = (size_t)*sink->capacity * 2;
        if (grown < needed + 1) grown = needed + 1;
        // capacity is an int32_t, so a larger block could not be recorded. On this path the text
        // already in the sink stays as it was and the new piece is not added.
        if (grown > 0x7fffffff) {
            MemoryManager_ReportFailure(grown);
            return;
        }
        *sink->start = (char*)Code_Realloc(*sink->start, grown);
        *sink->capacity = (int32_t)grown;
        *sink->cursor = *sink->start + used;
    }
    memcpy(*sink->cursor, text, length);
    *sink->cursor += length;
    **sink->cursor = 0;
}

namespace {

// Arrays and objects printed during the current top-level conversion carry its number. Only
// top-level calls take a new number, and the test is equality, so stamps left from long ago cannot
// be mistaken for this call's after the counter wraps.
uint32_t g_TextCall = 0;
// Counts the AppendValue calls in progress. A conversion started by script code while an object
// prints sees it above zero and keeps the current call number, so a cycle through that code is
// still found.
uint32_t g_TextDepth = 0;
// Nesting deeper than this prints as a cycle does, so that a very deep array cannot exhaust the stack.
constexpr uint32_t TEXT_DEPTH_LIMIT = 1000;

void AppendText(TextSink* sink, const char* text) { TextSink_Append(sink, text, strlen(text)); }

void AppendValue(TextSink* sink, const RValue* v);

// One row holding 1 and 2 prints as "{ { 1,2 },  }": each row is followed by a comma and a space,
// the last one too.
void AppendArray(TextSink* sink, RefArray* a) {
    AppendText(sink, "{ ");
    // The stamp is not cleared afterwards, so an array prints in full once per top-level call: a
    // second appearance gives "{ undefined }" even when it is a sibling and not a cycle. A null
    // array prints the same way.
    if (!a || a->visitStamp == g_TextCall || g_TextDepth > TEXT_DEPTH_LIMIT) {
        AppendText(sink, "undefined");
    } else {
        a->visitStamp = g_TextCall;
        for (int32_t r = 0; r < a->rowCount; ++r) {
            AppendText(sink, "{ ");
            // The row is read afresh each turn: printing an object may run script code that changes it.
            for (int32_t k = 0; r < a->rowCount && k < a->rows[r].length; ++k) {
                if (k > 0) AppendText(sink, ",");
                AppendValue(sink, &a->rows[r].items[k]);
            }
            AppendText(sink, " }, ");
        }
    }
    AppendText(sink, " }");
}

// An object already printed in this call adds nothing at all, unlike an array, which leaves
// "undefined".
void AppendObject(TextSink* sink, QxObjectBase* obj) {
    if (!obj) {
        AppendText(sink, "null");
        return;
    }
    uint32_t* stamp = Value_ObjectHooks.visitStamp ? Value_ObjectHooks.visitStamp(obj) : nullptr;
    if (stamp) {
        if (*stamp == g_TextCall || g_TextDepth > TEXT_DEPTH_LIMIT) return;
        *stamp = g_TextCall;
    }
    if (!Value_ObjectHooks.callToString) return;
    RValue result = RValue_Undefined();
    if (Value_ObjectHooks.callToString(obj, &result)) {
        if (const char* text = RValue_GetText(&result)) AppendText(sink, text);
    }
    RValue_Free(&result);
}

void AppendValue(TextSink* sink, const RValue* v) {
    ++g_TextDepth;
    // The longest real, near 1.8e308, takes 313 characters with its sign and two decimals. Each
    // nesting level holds its own buffer, so a thousand levels use about half a megabyte of stack
    // for these alone.
    char scratch[512];
    switch (v->Kind()) {
    case VALUE_REAL: {
        double d = v->real;
        if (std::isnan(d)) {
            AppendText(sink, "NaN");
        } else {
            int64_t n = Real_ToInt64(d);
            // Whole values print without a fraction, the rest with two decimals: 3.0 gives "3",
            // 2.5 gives "2.50" and 0.001 gives "0.00".
            if ((double)n == d) snprintf(scratch, sizeof scratch, "%lld", (long long)n);
            else snprintf(scratch, sizeof scratch, "%.2f", d);
            AppendText(sink, scratch);
        }
        break;
    }
    case VALUE_STRING:
        if (const char* text = RValue_GetText(v)) AppendText(sink, text);
        break;
    case VALUE_ARRAY: AppendArray(sink, v->arr); break;
    case VALUE_PTR: snprintf(scratch, 256, "%p", v->ptr); AppendText(sink, scratch); break;
    case VALUE_UNDEFINED: AppendText(sink, "undefined"); break;
    case VALUE_INT32: snprintf(scratch, 256, "%d", v->v32); AppendText(sink, scratch); break;
    case VALUE_INT64: snprintf(scratch, 256, "%lld", (long long)v->v64); AppendText(sink, scratch); break;
    case VALUE_BOOL: AppendText(sink, v->real == 0.0 ? "0" : "1"); break;
    case VALUE_OBJECT: AppendObject(sink, v->obj); break;
    case VALUE_UNSET: Runtime_RaiseError("STRING argument is unset"); break;
    default: break;
    }
    --g_TextDepth;
}

}  // namespace

// Text is added at the cursor of an existing block, or a block is made when start is null. The
// block can move as it grows, so pointers into it taken before the call are stale afterwards.
void RValue_ToText(char** cursor, char** start, int32_t* capacity, const RValue* value) {
    TextSink sink{cursor, start, capacity};
    if (g_TextDepth == 0 && ++g_TextCall == 0) g_TextCall = 1;   // 0 is the stamp of an array never printed
    AppendValue(&sink, value);
    // An empty text still gives a block, so a caller always has a terminated text to read.
    if (!*start) TextSink_Append(&sink, "", 0);
}

// The caller owns the block and releases it with Code_FreeMemory, as JS_ArrayGetElement does with
// keys that come through here.
char* RValue_ToNewText(const RValue* value) {
    char* start = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    RValue_ToText(&cursor, &start, &capacity, value);
    return start;
}

// ---- Comparison ----

namespace {

int Sign64(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareReals(double l, double r, double epsilon) {
    double d = l - r;
    // Two infinities of the same sign subtract to NaN; without this line they would not compare
    // equal. Opposite infinities give an infinite difference and keep their order.
    if (std::isnan(d) && std::isinf(l) && std::isinf(r)) d = 0;
    // The tolerance is absolute and inclusive: with epsilon 0.00001, 1.000001 equals 1, while
    // epsilon 0 asks for exact equality.
    if (epsilon >= std::fabs(d)) return 0;
    // A NaN operand gives 1 on whichever side it stands.
    return (d >= 0 || std::isnan(d)) ? 1 : -1;
}

// A real against the number a text reads as; exact, and unreadable text compares greater.
int CompareRealText(double real, const char* text, bool textOnLeft, bool raise) {
    double t;
    if (!VM_TextToReal(text, &t, raise)) return 1;
    return textOnLeft ? CompareReals(t, real, 0) : CompareReals(real, t, 0);
}

bool IsRealLike(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }

}  // namespace

// Returns -1, 0 or 1 for less, equal or greater; most pairs that have no order give 1. epsilon
// takes part only between reals, bools, and an int32 with a real. raise decides whether unreadable
// text also raises an error.
int RValue_Compare(const RValue* left, const RValue* right, double epsilon, bool raise) {
    uint32_t lk = left->Kind(), rk = right->Kind();
    if (IsRealLike(lk) && IsRealLike(rk)) return CompareReals(left->real, right->real, epsilon);

    // An int32 meets a real in single precision, so 16777217 equals 16777216.0. A NaN fails both
    // tests below and gives -1, where CompareReals gives 1.
    if ((lk == VALUE_INT32 && rk == VALUE_REAL) || (lk == VALUE_REAL && rk == VALUE_INT32)) {
        float l = lk == VALUE_INT32 ? (float)left->v32 : (float)left->real;
        float r = rk == VALUE_INT32 ? (float)right->v32 : (float)right->real;
        float d = l - r;
        if (epsilon >= std::fabs(d)) return 0;
        return d >= 0 ? 1 : -1;
    }
    // From here on integers are compared exactly and epsilon plays no part; a real is first made
    // an integer by Real_ToInt64.
    if (IsRealLike(lk) && rk == VALUE_INT64) return Sign64(Real_ToInt64(left->real), right->v64);
    if (lk == VALUE_INT64 && IsRealLike(rk)) return Sign64(left->v64, Real_ToInt64(right->real));
    if (lk == VALUE_BOOL && rk == VALUE_INT32) return Sign64(Real_ToInt32(left->real), right->v32);
    if (lk == VALUE_INT32 && rk == VALUE_BOOL) return Sign64(left->v32, Real_ToInt32(right->real));
    if ((lk == VALUE_INT32 || lk == VALUE_INT64) && (rk == VALUE_INT32 || rk == VALUE_INT64)) {
        int64_t l = lk == VALUE_INT32 ? left->v32 : left->v64;
        int64_t r = rk == VALUE_INT32 ? right->v32 : right->v64;
        return Sign64(l, r);
    }

    if (lk == VALUE_STRING && rk == VALUE_STRING) {
        const char* l = RValue_GetText(left);
        const char* r = RValue_GetText(right);
        bool lEmpty = !l || !*l, rEmpty = !r || !*r;
        if (!l || !r) return (lEmpty && rEmpty) ? 0 : 1;
        // The order is by bytes, so "Z" comes before "a". strcmp promises only a sign, hence the
        // mapping to -1, 0 and 1.
        int c = strcmp(l, r);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The other operand's kind chooses how the text is read: "3.7" is greater than the real 3 but
    // equal to the int32 3, because the integer reader stops at the point.
    if (lk == VALUE_STRING || rk == VALUE_STRING) {
        bool textLeft = lk == VALUE_STRING;
        const RValue* number = textLeft ? right : left;
        const char* text = RValue_GetText(textLeft ? left : right);
        if (!text) text = "";
        switch (number->Kind()) {
        case VALUE_REAL:
            return CompareRealText(number->real, text, textLeft, raise);
        case VALUE_INT32: {
            int64_t t;
            if (!VM_TextToInt64(text, &t, raise)) return 1;
            int32_t t32 = (int32_t)t;
            return textLeft ? Sign64(t32, number->v32) : Sign64(number->v32, t32);
        }
        case VALUE_INT64: {
            int64_t t;
            if (!VM_TextToInt64(text, &t, raise)) return 1;
            return textLeft ? Sign64(t, number->v64) : Sign64(number->v64, t);
        }
        case VALUE_BOOL: {
            bool b;
            if (!VM_TextToBool(text, &b, raise)) return 1;
            int64_t n = Real_ToInt64(number->real);
            return textLeft ? Sign64(b ? 1 : 0, n) : Sign64(n, b ? 1 : 0);
        }
        default:
            break;
        }
    }
    // Arrays are equal only when both sides hold the same array; contents are not looked at, and
    // two null arrays are unequal.
    if (lk == VALUE_ARRAY && rk == VALUE_ARRAY) return (left->arr && left->arr == right->arr) ? 0 : 1;
    if (lk == VALUE_PTR && rk == VALUE_PTR) {
        uintptr_t l = (uintptr_t)left->ptr, r = (uintptr_t)right->ptr;
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    if (lk == VALUE_UNDEFINED && rk == VALUE_UNDEFINED) return 0;
    // No rule above applied, so the values are unequal; the sign depends only on whether the left
    // one is a real.
    return lk == VALUE_REAL ? -1 : 1;
}

// ---- The object model's "To number" ----

namespace {

// Decodes one UTF-8 code point; a malformed byte decodes as itself so that it is never white space.
uint32_t DecodeUtf8(const unsigned char* p, int* length) {
    unsigned char c = p[0];
    // The && chains below read a byte only after the one before it proved to be a continuation
    // byte. The terminating zero is not one, so a sequence cut short does not read past the end of
    // the text.
    auto cont = [&](int i) { return (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c < 0xE0 && cont(1)) {
        *length = 2;
        return (uint32_t)(c & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
        *length = 3;
        return (uint32_t)(c & 0x0F) << 12 | (uint32_t)(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
        *length = 4;
        return (uint32_t)(c & 0x07) << 18 | (uint32_t)(p[1] & 0x3F) << 12 | (uint32_t)(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    }
    *length = 1;
    return c;
}

bool IsJsWhiteSpace(uint32_t c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

const char* SkipJsWhiteSpace(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        int n;
        if (!IsJsWhiteSpace(DecodeUtf8(p, &n))) break;
        p += n;
    }
    return (const char*)p;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The object model's NaN has every bit but the sign set; buffers and saves show its bytes.
double ObjectModelNaN() {
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

// The whole text must be a number: "12px" gives NaN here, though String_ToReal reads 12 from it.
// Blank text gives 0. Some hexadecimal texts give an int64 instead of a real, so callers must look
// at the kind of out.
void TextToNumber(RValue* out, const char* text, bool keep64) {
    const double nan = ObjectModelNaN();
    if (!text || !*text) {
        RValue_SetReal(out, 0);
        return;
    }
    const char* p = SkipJsWhiteSpace(text);
    if (!*p) {
        RValue_SetReal(out, 0);
        return;
    }
    double value;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (HexDigit(*p) < 0) {
            RValue_SetReal(out, nan);
            return;
        }
        uint64_t bits = 0;
        for (; HexDigit(*p) >= 0; ++p) bits = bits << 4 | (uint64_t)HexDigit(*p);
        if (*SkipJsWhiteSpace(p)) {
            RValue_SetReal(out, nan);
            return;
        }
        int64_t n = (int64_t)bits;
        // "0xFF" gives the real 255, or the int64 255 when keep64 is set; "0xFFFFFFFF" is
        // 4294967295, beyond INT32_MAX, and gives an int64 either way.
        if (!keep64 && n >= INT32_MIN && n <= INT32_MAX) {
            RValue_SetReal(out, (double)n);
        } else {
            RValue_Free(out);
            *out = RValue_Int64(n);
        }
        return;
    }
    // Only this spelling counts: "-infinity" goes on to the decimal reader and is turned into NaN
    // by the letter check after it.
    if (strncmp(p, "Infinity", 8) == 0) {
        value = INFINITY;
        p += 8;
    } else if ((p[0] == '+' || p[0] == '-') && strncmp(p + 1, "Infinity", 8) == 0) {
        value = p[0] == '-' ? -INFINITY : INFINITY;
        p += 9;
    } else if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
        // For "-0x10" the reader stops at the x, so the last line finds text left over and gives
        // NaN: a signed hexadecimal is not a number here.
        const char* end = ReadDecimal(p, &value);
        if (end == p) {
            RValue_SetReal(out, nan);
            return;
        }
        // The decimal reader also knows "inf" and "nan": not numbers in this language's grammar.
        for (const char* q = p; q < end; ++q) {
            if ((*q | 0x20) == 'i' || (*q | 0x20) == 'n') {
                RValue_SetReal(out, nan);
                return;
            }
        }
        p = end;
    } else {
        RValue_SetReal(out, nan);
        return;
    }
    RValue_SetReal(out, *SkipJsWhiteSpace(p) ? nan : value);
}

}  // namespace

// Returns 0 on success; otherwise 1 for an object that yields no primitive, or the hook's own
// status. keep64 affects only hexadecimal text.
int JS_ToNumber(RValue* out, const RValue* value, bool keep64) {
    switch (value->Kind()) {
    case VALUE_REAL: RValue_SetReal(out, value->real); return 0;
    case VALUE_BOOL: RValue_SetReal(out, value->real); return 0;
    case VALUE_INT32: RValue_SetReal(out, value->v32); return 0;
    case VALUE_INT64: RValue_SetReal(out, (double)value->v64); return 0;
    case VALUE_NULL: RValue_SetReal(out, 0); return 0;
    case VALUE_UNDEFINED: RValue_SetReal(out, ObjectModelNaN()); return 0;
    case VALUE_STRING: {
        // The text is read before out is overwritten: out may be the value itself.
        RefString* rs = value->str;
        if (rs) __atomic_add_fetch(&rs->refCount, 1, __ATOMIC_RELAXED);
        TextToNumber(out, rs ? rs->text : nullptr, keep64);
        RefString_Unref(rs);
        return 0;
    }
    case VALUE_OBJECT: {
        if (!Value_ObjectHooks.toPrimitive) return 1;
        RValue primitive = RValue_Undefined();
        int status = Value_ObjectHooks.toPrimitive(&primitive, value, VALUE_REAL);
        if (status == 0) {
            status = primitive.Kind() == VALUE_OBJECT ? 1 : JS_ToNumber(out, &primitive, keep64);
        }
        RValue_Free(&primitive);
        return status;
    }
    default:
        // Other kinds, arrays and pointers among them, report success and leave out as it was,
        // which is why the callers in value_js.cpp start it as the real 0.
        return 0;
    }
}
