// The game code's value: an RValue with RAII and the script operators. Reals, the common case,
// take an inlined path; every other kind goes through the value code's operators.
#pragma once
#include <cstdint>
#include <utility>

#include "script/value.h"

namespace tsl {

class ValueElement;

class Value {
public:
    RValue v;

    Value() { v = RValue_Undefined(); }
    Value(double d) { SetRealRaw(d); }
    Value(float d) { SetRealRaw(d); }
    Value(int n) { SetRealRaw(n); }
    Value(unsigned n) { SetRealRaw(n); }
    Value(long n) { SetRealRaw((double)n); }
    Value(long long n) { SetRealRaw((double)n); }
    Value(unsigned long n) { SetRealRaw((double)n); }
    Value(bool b) { v = RValue_Bool(b); }
    Value(const char* text) {
        v = RValue_Undefined();
        RValue_InitString(&v, text);
        v.flags = 0;
    }
    // A copy of a value held elsewhere.
    explicit Value(const RValue& other) { CopyFrom(other); }
    Value(const Value& other) { CopyFrom(other.v); }
    Value(Value&& other) noexcept {
        v = other.v;
        other.v = RValue_Undefined();
    }
    ~Value() {
        if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
    }
    Value& operator=(const Value& other) {
        if (this != &other) {
            RValue held;
            CopyInto(&held, other.v);
            if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
            v = held;
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
            v = other.v;
            other.v = RValue_Undefined();
        }
        return *this;
    }
    // Takes over a value record without adding a reference.
    static Value Adopt(const RValue& record) {
        Value r;
        r.v = record;
        return r;
    }
    static Value Undefined() { return Value(); }
    // A new empty array.
    static Value Array() {
        Value r;
        RValue_SetNewArray(&r.v);
        return r;
    }

    uint32_t Kind() const { return v.Kind(); }
    bool IsReal() const { return v.Kind() == VALUE_REAL; }
    bool IsString() const { return v.Kind() == VALUE_STRING; }
    bool IsArray() const { return v.Kind() == VALUE_ARRAY; }
    bool IsUndefined() const { return v.Kind() == VALUE_UNDEFINED; }
    double Real() const { return v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(&v); }
    int32_t Int() const { return v.Kind() == VALUE_REAL ? Real_ToInt32(v.real) : RValue_ToInt32(&v); }
    int64_t Int64() const { return v.Kind() == VALUE_REAL ? Real_ToInt64(v.real) : RValue_ToInt64(&v); }
    // The text of a string value (null for other kinds).
    const char* Text() const { return RValue_GetText(&v); }
    explicit operator bool() const {
        uint32_t k = v.Kind();
        return (k == VALUE_REAL || k == VALUE_BOOL) ? v.real > 0.5 : RValue_ToBool(&v);
    }

    // Moves the value into a result slot, freeing what the slot held.
    void MoveInto(RValue& result) {
        RValue_Free(&result);
        result = v;
        v = RValue_Undefined();
    }

    // Element i of an array value (i × 32000 + j for the second index).
    ValueElement operator[](const Value& index);

    Value& operator+=(const Value& r) {
        if (IsReal() && r.IsReal()) v.real += r.v.real;
        else RValue_AddAssign(&v, &r.v);
        return *this;
    }
    Value& operator-=(const Value& r) {
        if (IsReal() && r.IsReal()) v.real -= r.v.real;
        else RValue_SubAssign(&v, &r.v);
        return *this;
    }
    Value& operator*=(const Value& r) {
        if (IsReal() && r.IsReal()) v.real *= r.v.real;
        else RValue_MulAssign(&v, &r.v);
        return *this;
    }
    Value& operator/=(const Value& r) {
        RValue_DivAssign(&v, &r.v);
        return *this;
    }
    Value& operator%=(const Value& r) {
        RValue_ModAssign(&v, &r.v);
        return *this;
    }
    Value& operator++() {
        if (IsReal()) v.real += 1;
        else RValue_AddAssignInt(&v, 1);
        return *this;
    }
    Value& operator--() {
        if (IsReal()) v.real -= 1;
        else RValue_AddAssignInt(&v, -1);
        return *this;
    }
    Value operator++(int) {
        Value old(*this);
        ++*this;
        return old;
    }
    Value operator--(int) {
        Value old(*this);
        --*this;
        return old;
    }

private:
    void SetRealRaw(double d) {
        v.real = d;
        v.flags = 0;
        v.kind = VALUE_REAL;
    }
    static void CopyInto(RValue* dst, const RValue& src) {
        if (src.Kind() == VALUE_REAL) {
            dst->real = src.real;
            dst->flags = 0;
            dst->kind = VALUE_REAL;
        } else {
            RValue_Copy(dst, &src);
            dst->flags &= RVALUE_FLAG_OWNED;   // member property flags stay with their slot
        }
    }
    void CopyFrom(const RValue& src) { CopyInto(&v, src); }
};

// Binary operators: both reals take the inlined path.
#define TSL_VALUE_ARITH(op, slow)                                                    \
    inline Value operator op(const Value& a, const Value& b) {                      \
        if (a.IsReal() && b.IsReal()) return Value(a.v.real op b.v.real);           \
        Value r;                                                                     \
        r.v = RValue_Undefined();                                                    \
        slow(&r.v, &a.v, &b.v);                                                      \
        return r;                                                                    \
    }
TSL_VALUE_ARITH(+, RValue_Add)
TSL_VALUE_ARITH(-, RValue_Sub)
TSL_VALUE_ARITH(*, RValue_Mul)
#undef TSL_VALUE_ARITH

inline Value operator/(const Value& a, const Value& b) {
    Value r;
    RValue_Div(&r.v, &a.v, &b.v);
    return r;
}
inline Value operator%(const Value& a, const Value& b) {
    Value r;
    RValue_Mod(&r.v, &a.v, &b.v);
    return r;
}
inline Value operator-(const Value& a) {
    if (a.IsReal()) return Value(-a.v.real);
    Value r;
    RValue_RealSub(&r.v, 0, &a.v);
    return r;
}
inline bool operator!(const Value& a) { return !static_cast<bool>(a); }
// Integer division.
inline Value div(const Value& a, const Value& b) {
    int64_t d = b.Int64();
    if (d == 0) {
        Runtime_RaiseError("DoDiv :: Divide by zero");
        return Value(0);
    }
    return Value((double)(a.Int64() / d));
}

// Bitwise operators work on the 64-bit integers of their operands.
#define TSL_VALUE_BITS(op)                                                            \
    inline Value operator op(const Value& a, const Value& b) {                       \
        return Value((double)(a.Int64() op b.Int64()));                               \
    }
TSL_VALUE_BITS(&)
TSL_VALUE_BITS(|)
TSL_VALUE_BITS(^)
#undef TSL_VALUE_BITS
inline Value operator<<(const Value& a, const Value& b) { return Value((double)(int64_t)((uint64_t)a.Int64() << (b.Int64() & 63))); }
inline Value operator>>(const Value& a, const Value& b) { return Value((double)(a.Int64() >> (b.Int64() & 63))); }
inline Value operator~(const Value& a) { return Value((double)~a.Int64()); }

// Comparison with the runtime's tolerance: reals within CompareEpsilon are equal.
inline int Compare(const Value& a, const Value& b) {
    if (a.IsReal() && b.IsReal()) {
        double d = a.v.real - b.v.real;
        if (d <= CompareEpsilon && d >= -CompareEpsilon) return 0;
        if (d == d) return d > 0 ? 1 : -1;
    }
    return RValue_Compare(&a.v, &b.v, CompareEpsilon, true);
}
inline bool operator==(const Value& a, const Value& b) { return Compare(a, b) == 0; }
inline bool operator!=(const Value& a, const Value& b) { return Compare(a, b) != 0; }
inline bool operator<(const Value& a, const Value& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Value& a, const Value& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Value& a, const Value& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Value& a, const Value& b) { return Compare(a, b) >= 0; }

// The array index a value names: reals are cut toward zero.
inline int32_t IndexOf(const Value& i) { return i.IsReal() ? Real_ToInt32(i.v.real) : RValue_ToInt32(&i.v); }

// An element of an array held in a Value (a local array).
class ValueElement {
public:
    ValueElement(Value* holder, int32_t index) : holder_(holder), index_(index) {}
    operator Value() const {
        Value r;
        RValue_CopyIndexed(&r.v, &holder_->v, index_);
        return r;
    }
    ValueElement& operator=(const Value& value) {
        RValue_SetIndexed(&holder_->v, &value.v, index_);
        return *this;
    }
    ValueElement& operator=(const ValueElement& other) { return *this = Value(other); }
    // The second index of a two-index access.
    ValueElement operator[](const Value& j) const {
        return ValueElement(holder_, index_ * ARRAY_INDEX_STRIDE + IndexOf(j));
    }
    explicit operator bool() const { return static_cast<bool>(Value(*this)); }

private:
    Value* holder_;
    int32_t index_;
};

inline ValueElement Value::operator[](const Value& index) { return ValueElement(this, IndexOf(index)); }

}  // namespace tsl
