// The game code's value: an RValue with RAII and the script operators. Reals, the common case,
// take an inlined path; every other kind goes through the value code's operators.
#pragma once
#include <cstdint>
#include <utility>

#include "script/code.h"
#include "script/value.h"

namespace tsl {

class Value;
class ValueElement;
class ReadElement;
class ValueRef;

// Element access of a value in place: no copy, no reference taken.
inline const RValue* ElementIfPresent(const RValue& v, int32_t index) {
    if (v.Kind() != VALUE_ARRAY || !v.arr || index < 0) return nullptr;
    int32_t i = index / ARRAY_INDEX_STRIDE, j = index % ARRAY_INDEX_STRIDE;
    const RefArray* a = v.arr;
    if (i >= a->rowCount || j >= a->rows[i].length) return nullptr;
    return &a->rows[i].items[j];
}

// The reads every kind of value in hand shares (a Value, a peeked element).
template <class D>
class ValueReads {
public:
    uint32_t Kind() const { return R().Kind(); }
    bool IsReal() const { return R().Kind() == VALUE_REAL; }
    bool IsString() const { return R().Kind() == VALUE_STRING; }
    bool IsArray() const { return R().Kind() == VALUE_ARRAY; }
    bool IsUndefined() const { return R().Kind() == VALUE_UNDEFINED; }
    double Real() const { return R().Kind() == VALUE_REAL ? R().real : RValue_ToReal(&R()); }
    int32_t Int() const { return R().Kind() == VALUE_REAL ? Real_ToInt32(R().real) : RValue_ToInt32(&R()); }
    int64_t Int64() const { return R().Kind() == VALUE_REAL ? Real_ToInt64(R().real) : RValue_ToInt64(&R()); }
    // The text of a string value (null for other kinds).
    const char* Text() const { return RValue_GetText(&R()); }
    explicit operator bool() const {
        uint32_t k = R().Kind();
        return (k == VALUE_REAL || k == VALUE_BOOL) ? R().real > 0.5 : RValue_ToBool(&R());
    }
    // The length of an array's first row, as array_length_1d gives it; 0 for any other kind.
    int32_t Length() const {
        const RValue& v = R();
        return v.Kind() == VALUE_ARRAY && v.arr && v.arr->rowCount > 0 ? v.arr->rows[0].length : 0;
    }
    // Element index (row × 32000 + column) read where it lies, without a copy; valid while the
    // array is unchanged. An index outside the array raises the element-read error.
    ValueRef Peek(int32_t index) const;

private:
    const RValue& R() const { return static_cast<const D*>(this)->Raw(); }
};

class Value : public ValueReads<Value> {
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
    Value(const Value& other) : ValueReads<Value>() { CopyFrom(other.v); }
    Value(Value&& other) noexcept : ValueReads<Value>() { TakeFrom(other.v); }
    ~Value() {
        if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
    }
    // Assignment is for values that are kept: a value made for the moment (a call's result, an
    // argument) cannot be assigned, since the write would be lost with it.
    Value& operator=(const Value& other) & {
        if (this != &other) {
            RValue held;
            CopyInto(&held, other.v);
            if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
            v = held;
        }
        return *this;
    }
    Value& operator=(Value&& other) & noexcept {
        if (this != &other) {
            if (RValue_NeedsFree(v)) RValue_FreeSlow(&v);
            TakeFrom(other.v);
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
    // The array literal: a new array holding copies of the items in order (an array item is
    // shared, not copied). Defined with the calls in facade.h.
    template <class A, class... More>
    static Value Array(A&& first, More&&... more);

    const RValue& Raw() const { return v; }

    // Moves the value into a result slot, freeing what the slot held.
    void MoveInto(RValue& result) {
        RValue_Free(&result);
        // Field by field: a script's result was written so just before, and one wide read of it
        // waits until those writes are done.
        result.v64 = v.v64;
        result.flags = v.flags;
        result.kind = v.kind;
        FollowOwner(&result, &v);
        v = RValue_Undefined();
    }

    // Element i of an array value (i × 32000 + j for the second index). Only a value that is kept
    // gives an element that can be written; the element of a passing value is read only.
    ValueElement operator[](const Value& index) &;
    ReadElement operator[](const Value& index) const&;
    ReadElement operator[](const Value& index) &&;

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
    // A record moved to another slot keeps the right to write its array in place: the array's
    // owner is a slot's address, so it follows the record.
    static void FollowOwner(RValue* to, const RValue* from) {
        if (to->Kind() == VALUE_ARRAY && to->arr && (to->flags & RVALUE_FLAG_OWNED) && to->arr->owner == from)
            to->arr->owner = to;
    }
    void TakeFrom(RValue& src) {
        v = src;
        FollowOwner(&v, &src);
        src = RValue_Undefined();
    }
};

// A value read where it lies (an element peeked in an array): no copy and no reference, so it is
// valid only while its holder is unchanged. Converts to a Value (a copy) where one is needed.
class ValueRef : public ValueReads<ValueRef> {
public:
    explicit ValueRef(const RValue* p) : p_(p) {}
    const RValue& Raw() const { return *p_; }
    operator Value() const { return Value(*p_); }

private:
    const RValue* p_;
};

template <class D>
inline ValueRef ValueReads<D>::Peek(int32_t index) const {
    if (const RValue* e = ElementIfPresent(R(), index)) return ValueRef(e);
    // The runtime's element read raises the reason and hands back a value outside every array.
    return ValueRef(RValue_ArrayElement(const_cast<RValue*>(&R()), index));
}

// Whether two values are the very same thing: the same array, text, object or pointer record, or
// the same bits for the other kinds. Arrays compare by identity with == as well; this is the
// test without the comparison's conversions.
inline bool Same(const RValue& a, const RValue& b) { return a.Kind() == b.Kind() && a.v64 == b.v64; }
inline bool Same(const Value& a, const Value& b) { return Same(a.v, b.v); }
inline bool Same(ValueRef a, ValueRef b) { return Same(a.Raw(), b.Raw()); }
inline bool Same(ValueRef a, const Value& b) { return Same(a.Raw(), b.v); }
inline bool Same(const Value& a, ValueRef b) { return Same(a.v, b.Raw()); }

// The kind tests of the is_* builtins, without a call.
#define TSL_KIND_TEST(name, kindValue)                                              \
    inline bool name(const Value& x) { return x.v.kind == (uint32_t)(kindValue); } \
    inline bool name(ValueRef x) { return x.Raw().kind == (uint32_t)(kindValue); }
TSL_KIND_TEST(is_real, VALUE_REAL)
TSL_KIND_TEST(is_string, VALUE_STRING)
TSL_KIND_TEST(is_array, VALUE_ARRAY)
TSL_KIND_TEST(is_ptr, VALUE_PTR)
TSL_KIND_TEST(is_undefined, VALUE_UNDEFINED)
TSL_KIND_TEST(is_int32, VALUE_INT32)
TSL_KIND_TEST(is_int64, VALUE_INT64)
TSL_KIND_TEST(is_bool, VALUE_BOOL)
#undef TSL_KIND_TEST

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

// Two reals divide in line as the general rule divides them: the left's copy (its flags kept)
// takes the quotient.
inline Value operator/(const Value& a, const Value& b) {
    Value r;
    if (a.IsReal() && b.IsReal()) {
        r.v = a.v;
        r.v.real = a.v.real / b.v.real;
        return r;
    }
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
    ValueElement(const ValueElement&) = default;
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

// An element that can only be read: of a constant value, or of a value made for the moment (a
// call's result, an argument), which it keeps alive. It has no assignment, so a write that would
// land in a copy and be lost does not compile.
class ReadElement {
public:
    ReadElement(const RValue* holder, int32_t index) : holder_(holder), index_(index) {}
    ReadElement(Value&& kept, int32_t index) : kept_(std::move(kept)), holder_(&kept_.v), index_(index) {}
    ReadElement(const ReadElement&) = delete;
    ReadElement& operator=(const ReadElement&) = delete;
    operator Value() const {
        Value r;
        RValue_CopyIndexed(&r.v, const_cast<RValue*>(holder_), index_);
        return r;
    }
    // The second index of a two-index access.
    ReadElement operator[](const Value& j) && {
        int32_t index = index_ * ARRAY_INDEX_STRIDE + IndexOf(j);
        if (holder_ == &kept_.v) return ReadElement(std::move(kept_), index);
        return ReadElement(holder_, index);
    }
    explicit operator bool() const { return static_cast<bool>(Value(*this)); }

private:
    Value kept_;
    const RValue* holder_;
    int32_t index_;
};

inline ValueElement Value::operator[](const Value& index) & { return ValueElement(this, IndexOf(index)); }
inline ReadElement Value::operator[](const Value& index) const& { return ReadElement(&v, IndexOf(index)); }
inline ReadElement Value::operator[](const Value& index) && { return ReadElement(std::move(*this), IndexOf(index)); }

// ---- Writes into a shared array ----
// A plain element write (h[1] = -1) gives a value whose array others hold a copy of its own first,
// as script assignment does. A handle that others hold is changed in the array itself, so that
// every holder sees it: Shared(h)[1] = -1.

class SharedElement {
public:
    SharedElement(Value&& array, int32_t index) : array_(std::move(array)), index_(index) {}
    SharedElement(const Value& array, int32_t index) : array_(array), index_(index) {}
    operator Value() const {
        Value r;
        RValue_CopyIndexed(&r.v, const_cast<RValue*>(&array_.v), index_);
        return r;
    }
    SharedElement& operator=(const Value& value) {
        if (!array_.IsArray()) Runtime_RaiseError("trying to index a variable which is not an array");
        else RefArray_SetValue(&array_.v, &value.v, index_);
        return *this;
    }
    SharedElement& operator=(const SharedElement& other) { return *this = Value(other); }
    SharedElement(const SharedElement&) = default;
    // The second index of a two-index access.
    SharedElement operator[](const Value& j) && { return SharedElement(std::move(array_), index_ * ARRAY_INDEX_STRIDE + IndexOf(j)); }
    explicit operator bool() const { return static_cast<bool>(Value(*this)); }

private:
    Value array_;   // keeps the array alive; never written itself
    int32_t index_;
};

class SharedArray {
public:
    explicit SharedArray(const Value& array) : array_(array) {}
    SharedElement operator[](const Value& index) && { return SharedElement(std::move(array_), IndexOf(index)); }
    SharedElement operator[](const Value& index) & { return SharedElement(array_, IndexOf(index)); }

private:
    Value array_;
};

// The array a value holds, for writes into that array itself.
inline SharedArray Shared(const Value& array) { return SharedArray(array); }

}  // namespace tsl
