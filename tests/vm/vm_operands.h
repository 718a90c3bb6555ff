// Operands of table-driven instruction tests: a typed constant pushed by the block, or a value
// placed in a global variable and pushed through it (a variable-typed operand).
#pragma once
#include <cmath>
#include <string>

#include "vm_fixture.h"

struct Operand {
    int type;
    double d = 0;
    int64_t l = 0;
    const char* s = nullptr;
    uint32_t kind = VALUE_REAL;   // of a variable operand: real, string, int32, int64, bool, undefined, array
};

inline Operand Real(double d) { return Operand{D, d}; }
inline Operand Int(int32_t n) { return Operand{I, 0, n}; }
inline Operand Long(int64_t n) { return Operand{L, 0, n}; }
inline Operand Bool(bool b) { return Operand{B, 0, b ? 1 : 0}; }
inline Operand Str(const char* s) { return Operand{S, 0, 0, s}; }
inline Operand VReal(double d) { return Operand{V, d, 0, nullptr, VALUE_REAL}; }
inline Operand VStr(const char* s) { return Operand{V, 0, 0, s, VALUE_STRING}; }
inline Operand VInt(int32_t n) { return Operand{V, 0, n, nullptr, VALUE_INT32}; }
inline Operand VLong(int64_t n) { return Operand{V, 0, n, nullptr, VALUE_INT64}; }
inline Operand VBool(bool b) { return Operand{V, b ? 1.0 : 0.0, 0, nullptr, VALUE_BOOL}; }
inline Operand VUndefined() { return Operand{V, 0, 0, nullptr, VALUE_UNDEFINED}; }
inline Operand VArray() { return Operand{V, 0, 0, nullptr, VALUE_ARRAY}; }

// Pushes the operand; a variable operand is stored in the global variable `slot` first.
inline void Emit(Asm& a, const Operand& o, int slot) {
    switch (o.type) {
    case D: a.PushReal(o.d); break;
    case I: a.PushInt((int32_t)o.l); break;
    case L: a.PushLong(o.l); break;
    case B: a.PushBool(o.l != 0); break;
    case S: a.PushString(o.s); break;
    default: {
        RValue v = RValue_Undefined();
        switch (o.kind) {
        case VALUE_REAL: v = RValue_Real(o.d); break;
        case VALUE_STRING: RValue_InitString(&v, o.s); break;
        case VALUE_INT32: v = RValue_Int32((int32_t)o.l); break;
        case VALUE_INT64: v = RValue_Int64(o.l); break;
        case VALUE_BOOL: v = RValue_Bool(o.d != 0); break;
        case VALUE_ARRAY: RValue_SetNewArray(&v); break;
        default: break;
        }
        Variable_SetGlobal(USER + slot, ARRAY_INDEX_NONE, &v);
        RValue_Free(&v);
        a.PushVar(GLOBAL, USER + slot);
        break;
    }
    }
}

// Ends a block by returning a value of the static type as a variable value.
inline void ReturnAs(Asm& a, int type) {
    if (type != V) a.Conv(type, V);
    a.Ret(V);
}

// What a table case expects: a kind and a real, int64 or text.
struct Expect {
    uint32_t kind;
    double d = 0;
    int64_t l = 0;
    const char* s = nullptr;
    const char* error = nullptr;   // a runtime error the case raises (the first one)
};
inline Expect RealIs(double d) { return Expect{VALUE_REAL, d}; }
inline Expect LongIs(int64_t n) { return Expect{VALUE_INT64, 0, n}; }
inline Expect Int32Is(int32_t n) { return Expect{VALUE_INT32, 0, n}; }
inline Expect BoolIs(bool b) { return Expect{VALUE_BOOL, b ? 1.0 : 0.0}; }
inline Expect TextIs(const char* s) { return Expect{VALUE_STRING, 0, 0, s}; }
inline Expect Fails(const char* error) { return Expect{VALUE_UNDEFINED, 0, 0, nullptr, error}; }

inline ::testing::AssertionResult Matches(const Held& r, const Expect& e, const std::vector<std::string>& errors) {
    if (e.error) {
        for (const std::string& m : errors)
            if (m.find(e.error) != std::string::npos) return ::testing::AssertionSuccess();
        std::string all;
        for (const std::string& m : errors) all += "[" + m + "] ";
        return ::testing::AssertionFailure() << "expected error \"" << e.error << "\", got " << all;
    }
    if (!errors.empty()) return ::testing::AssertionFailure() << "unexpected error: " << errors.front();
    if (r.Kind() != e.kind) return ::testing::AssertionFailure() << "kind " << r.Kind() << " instead of " << e.kind;
    switch (e.kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (std::isnan(e.d) ? std::isnan(r.v.real) : (r.v.real == e.d)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "value " << r.v.real << " instead of " << e.d;
    case VALUE_INT64:
        if (r.v.v64 == e.l) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "value " << r.v.v64 << " instead of " << e.l;
    case VALUE_INT32:
        if (r.v.v32 == (int32_t)e.l) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "value " << r.v.v32 << " instead of " << e.l;
    case VALUE_STRING:
        if (r.Text() == e.s) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "text \"" << r.Text() << "\" instead of \"" << e.s << "\"";
    default: return ::testing::AssertionSuccess();
    }
}
