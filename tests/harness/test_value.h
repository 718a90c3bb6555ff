// A script value a test owns: made in one line from a number or text, freed when it goes.
#pragma once
#include <cstdint>
#include <string>

#include "harness/value_print.h"
#include "script/value.h"

struct Value {
    RValue v;
    Value() : v(RValue_Undefined()) {}
    Value(double d) : v(RValue_Real(d)) {}
    Value(int n) : v(RValue_Real(n)) {}
    Value(const char* text) : v(RValue_Undefined()) {
        v.flags = 0;
        RValue_InitString(&v, text);
    }
    explicit Value(const RValue& raw) : v(raw) {}   // takes what raw holds
    Value(const Value& other) { RValue_Copy(&v, &other.v); }
    Value& operator=(const Value& other) {
        if (this != &other) {
            RValue copy;
            RValue_Copy(&copy, &other.v);
            RValue_Free(&v);
            v = copy;
        }
        return *this;
    }
    ~Value() { RValue_Free(&v); }

    uint32_t Kind() const { return v.Kind(); }
    double Real() const { return v.real; }
    std::string Text() const {
        const char* t = RValue_GetText(&v);
        return t ? t : "";
    }
    bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
};

// A failed check prints what the value holds (harness/value_print.h).
inline void PrintTo(const Value& value, std::ostream* os) { PrintTo(value.v, os); }

inline Value Undefined() { return Value(RValue_Undefined()); }
inline Value Bool(bool b) { return Value(RValue_Bool(b)); }
inline Value Int32(int32_t n) { return Value(RValue_Int32(n)); }
inline Value Int64(int64_t n) { return Value(RValue_Int64(n)); }
