// Helpers for value tests: values described in one line, and capture of raised errors.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/code.h"
#include "script/error_hook.h"
#include "script/value.h"

// Takes the runtime errors raised while it lives instead of letting them end the process.
class RaisedErrors {
public:
    RaisedErrors() : previous_(Runtime_ErrorHook), previousCatch_(Error_CatchMode) {
        current_ = this;
        Error_CatchMode = false;
        Runtime_ErrorHook = &Capture;
    }
    ~RaisedErrors() {
        Runtime_ErrorHook = previous_;
        Error_CatchMode = previousCatch_;
        current_ = nullptr;
    }
    const std::vector<std::string>& All() const { return messages_; }
    std::string First() const { return messages_.empty() ? std::string() : messages_.front(); }
    void Clear() { messages_.clear(); }

private:
    static void Capture(const char* message, const char*) {
        if (current_) current_->messages_.push_back(message);
    }
    static inline RaisedErrors* current_ = nullptr;
    std::vector<std::string> messages_;
    RuntimeErrorHook previous_;
    bool previousCatch_;
};

// A value described in a table: its kind and payload.
struct V {
    uint32_t kind;
    double n;
    int64_t i;
    const char* s;
};
inline V Real(double d) { return {VALUE_REAL, d, 0, nullptr}; }
inline V Str(const char* s) { return {VALUE_STRING, 0, 0, s}; }
inline V I32(int32_t n) { return {VALUE_INT32, 0, n, nullptr}; }
inline V I64(int64_t n) { return {VALUE_INT64, 0, n, nullptr}; }
inline V Bool(double d) { return {VALUE_BOOL, d, 0, nullptr}; }
inline V Undef() { return {VALUE_UNDEFINED, 0, 0, nullptr}; }
inline V Null() { return {VALUE_NULL, 0, 0, nullptr}; }
inline V Unset() { return {VALUE_UNSET, 0, 0, nullptr}; }
inline V Ptr(int64_t address) { return {VALUE_PTR, 0, address, nullptr}; }
// A one-row array holding the real n.
inline V Arr(double n) { return {VALUE_ARRAY, n, 0, nullptr}; }

// Makes the value described; it holds references the caller frees.
inline RValue Make(const V& d) {
    RValue v = RValue_Undefined();
    switch (d.kind) {
    case VALUE_REAL: v = RValue_Real(d.n); break;
    case VALUE_STRING: RValue_InitString(&v, d.s); break;
    case VALUE_INT32: v = RValue_Int32((int32_t)d.i); break;
    case VALUE_INT64: v = RValue_Int64(d.i); break;
    case VALUE_BOOL: v = RValue_Real(d.n); v.kind = VALUE_BOOL; break;
    case VALUE_PTR: v = RValue_Ptr((void*)(intptr_t)d.i); break;
    case VALUE_ARRAY: {
        RValue one = RValue_Real(d.n);
        RValue_SetIndexed(&v, &one, 0);
        break;
    }
    default: v.kind = d.kind; break;
    }
    return v;
}

inline std::string Describe(const RValue& v) {
    char* text = v.Kind() == VALUE_UNSET ? nullptr : RValue_ToNewText(&v);
    std::string s = "kind " + std::to_string(v.Kind()) + " \"" + (text ? text : "") + "\"";
    Code_FreeMemory(text);
    return s;
}

// Whether got is the value described (NaN equals NaN).
inline bool Matches(const RValue& got, const V& want) {
    if (got.Kind() != want.kind) return false;
    switch (want.kind) {
    case VALUE_REAL: case VALUE_BOOL:
        return (std::isnan(want.n) && std::isnan(got.real)) || got.real == want.n;
    case VALUE_STRING: {
        const char* t = RValue_GetText(&got);
        return std::string(t ? t : "") == want.s;
    }
    case VALUE_INT32: return got.v32 == (int32_t)want.i;
    case VALUE_INT64: return got.v64 == want.i;
    default: return true;
    }
}

// A value freed when the test's scope ends.
struct Held {
    RValue v;
    explicit Held(const V& d) : v(Make(d)) {}
    Held() : v(RValue_Undefined()) {}
    ~Held() { RValue_Free(&v); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};
