/*
 * Computes the script operators for sum, difference, product, quotient, remainder and increment on
 * RValue slots. The compound operators hold the rules: each switches on the kind of the left
 * operand, changes that slot in place and returns it. The binary forms put the left operand into a
 * temporary or into the result slot and run a compound operator there, except that sums of two
 * reals or two texts take a short path. Texts are counted records, so joining and repeating build
 * a new record and drop the reference to the old one.
 */
#include "script/value.h"
#include "script/value_private.h"
#include "script/code.h"
#include "core/memory.h"

#include <cmath>
#include <cstring>

namespace {

// Integer arithmetic of scripts wraps in two's complement; done on unsigned words so that it is defined.
int32_t Add32(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
int32_t Sub32(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
int32_t Mul32(int32_t a, int32_t b) { return (int32_t)((uint32_t)a * (uint32_t)b); }
int64_t Add64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
int64_t Sub64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }
int64_t Mul64(int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }
// The divisor is not 0. The one quotient that does not fit (the most negative number divided
// by -1) wraps to itself instead of trapping; its remainder is 0.
int32_t Div32(int32_t a, int32_t b) { return b == -1 ? (int32_t)(0u - (uint32_t)a) : a / b; }
int32_t Rem32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t Div64(int64_t a, int64_t b) { return b == -1 ? (int64_t)(0ull - (uint64_t)a) : a / b; }
int64_t Rem64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// A bool counts as a number here, while a pointer does not. RValue_MulAssign uses this to decide
// whether a text on the right is to be repeated.
bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }
bool IsIntKind(uint32_t k) { return k == VALUE_INT32 || k == VALUE_INT64; }
// Valid for the two integer kinds alone: whatever is not int32 is read as v64. Callers test
// IsIntKind first.
int64_t IntOf(const RValue* v) { return v->Kind() == VALUE_INT32 ? (int64_t)v->v32 : v->v64; }

// The right operand as a number.
double NumberOf(const RValue* v) { return v->Kind() == VALUE_REAL ? v->real : RValue_ToReal(v); }

// Changes the value's kind to real in place; a text it held is released. Its flags stay: they
// belong to the slot.
void BecomeReal(RValue* v, double d) {
    // The new number arrives by value, so it was computed before the old content goes. Callers may
    // therefore derive it from the very text that is released here.
    RValue_Free(v);
    v->real = d;
    v->kind = VALUE_REAL;
}
// Releases nothing, unlike BecomeReal, so the slot must not hold a text. The callers reach it from
// their int32 cases, where there is nothing to release.
void BecomeInt64(RValue* v, int64_t n) {
    v->v64 = n;
    v->kind = VALUE_INT64;
}

// A null record, a record without text and a negative length count as 0, so callers can pass the
// result to memcpy sizes without further tests.
int32_t TextLength(const RefString* rs) { return rs && rs->text && rs->length > 0 ? rs->length : 0; }

// A new record holding a's text followed by b's (a missing text counts as empty).
RefString* ConcatRecords(const RefString* a, const RefString* b) {
    int32_t na = TextLength(a), nb = TextLength(b);
    RefString* rs = RefString_NewBuffer((size_t)na + (size_t)nb);
    if (rs->length != na + nb) return rs;   // refused as too long: stays empty
    if (na) memcpy(rs->text, a->text, (size_t)na);
    if (nb) memcpy(rs->text + na, b->text, (size_t)nb);
    return rs;
}

// The joined record is built before the old one is released, because its text is still being read.
// This also keeps s += s working, where tail is the same record as left->str. Other holders of the
// old record do not see the change.
void AppendToString(RValue* left, const RefString* tail) {
    RefString* joined = ConcatRecords(left->str, tail);
    RefString_Unref(left->str);
    left->str = joined;
}

void RaiseZeroDivide() { Runtime_RaiseError("unable to divide by 0"); }
void RaiseZeroMod() { Runtime_RaiseError("unable to mod by 0"); }

}  // namespace

// ---- Texts for errors and repetition ----

void TextBuffer_AppendRValue(TextBuffer* buffer, const RValue* value) {
    // Tested before any text is made, so this return has nothing to free and the buffer stays as
    // it was.
    if (value->Kind() == VALUE_UNDEFINED) {
        Runtime_RaiseError("unable to add undefined to a string");
        return;
    }
    char* text = RValue_ToNewText(value);
    int64_t n = text ? (int64_t)strlen(text) : 0;
    // One byte is kept for the terminating NUL. With capacity 16 and length 10, a text of 4 bytes
    // fits, but one of 5 makes the buffer grow, since 5 >= 16 - 10 - 1.
    if (n >= (int64_t)buffer->capacity - buffer->length - 1) {
        // Growth is by half, or to one and a half times the need if that is not enough. From
        // capacity 16 and length 10, 5 more bytes give 24; 20 more need 31 bytes, so 24 is
        // replaced by 46. An empty buffer given an empty text gets 1 byte for the NUL.
        int64_t grown = (buffer->capacity ? buffer->capacity : n + 1) * 3 / 2;
        if (grown < buffer->length + n + 1) grown = (buffer->length + n + 1) * 3 / 2;
        // Capacity is an int32_t, so a larger size is reported and the buffer keeps its former
        // content. The sizes are computed in 64 bits so that this test sees the true value.
        if (grown > 0x7fffffff) {
            MemoryManager_ReportFailure((uint64_t)grown);
            Code_FreeMemory(text);
            return;
        }
        buffer->text = (char*)Code_Realloc(buffer->text, (size_t)grown);
        buffer->capacity = (int32_t)grown;
    }
    if (n) memcpy(buffer->text + buffer->length, text, (size_t)n);
    buffer->length += (int32_t)n;
    buffer->text[buffer->length] = 0;
    Code_FreeMemory(text);
}

// The fields are reset along with the text, so a second call does nothing and the buffer can be
// filled again from empty.
void TextBuffer_Free(TextBuffer* buffer) {
    if (!buffer->text) return;
    Code_FreeMemory(buffer->text);
    buffer->text = nullptr;
    buffer->capacity = 0;
    buffer->length = 0;
}

void RValue_OperatorTypeError(const char* op, const RValue* left, const RValue* right) {
    // Both buffers start without text. When the left operand is undefined the right one is never
    // filled, and TextBuffer_Free returns at once for it.
    TextBuffer lhs = {nullptr, 0, 0}, rhs = {nullptr, 0, 0};
    // An undefined operand reports that alone: it is what the script got wrong.
    TextBuffer_AppendRValue(&lhs, left);
    if (left->Kind() != VALUE_UNDEFINED) {
        TextBuffer_AppendRValue(&rhs, right);
        if (right->Kind() != VALUE_UNDEFINED) {
            Runtime_RaiseError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op,
                               lhs.text ? lhs.text : "", (int)left->Kind(), rhs.text ? rhs.text : "",
                               (int)right->Kind());
        }
    }
    TextBuffer_Free(&lhs);
    TextBuffer_Free(&rhs);
}

// Turns the count in countValue into the repeated text, in place: 3 and "ab" become "ababab". A
// count of zero or less, or a stringValue that is not a text, gives an empty text.
void RValue_RepeatString(RValue* countValue, const RValue* stringValue) {
    RefString* source = stringValue->Kind() == VALUE_STRING ? stringValue->str : nullptr;
    // A reference of its own keeps the source record alive until the copying is done. It is
    // dropped below, on the single path out of the function.
    if (source) __atomic_add_fetch(&source->refCount, 1, __ATOMIC_RELAXED);
    int32_t count = RValue_ToInt32(countValue);
    int64_t piece = TextLength(source);
    // The product is taken in 64 bits, where two 31-bit factors cannot overflow, so the limit
    // below is tested against the real length.
    int64_t total = count > 0 ? piece * count : 0;
    if (total > 0x7ffffffe) {
        MemoryManager_ReportFailure((uint64_t)total + 1);
        total = 0;
    }
    RefString* rs = RefString_NewBuffer((size_t)total);
    // For 3 and "ab" the total is 6 and copies go to offsets 0, 2 and 4. An empty piece makes the
    // total 0, so the loop does not start and cannot spin on a step of 0.
    for (int64_t at = 0; at < total; at += piece) memcpy(rs->text + at, source->text, (size_t)piece);
    RefString_Unref(source);
    // The count has been read by now, so its slot can be released and given the text. Its flags
    // are left alone.
    RValue_Free(countValue);
    countValue->kind = VALUE_STRING;
    countValue->str = rs;
}

// ---- Compound operators ----

RValue* RValue_AddAssign(RValue* left, const RValue* right) {
    uint32_t rk = right->Kind();
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL:
        left->real += NumberOf(right);
        break;
    case VALUE_STRING:
        if (rk == VALUE_STRING) AppendToString(left, right->str);
        else Runtime_RaiseError("unable to add a number to string");
        break;
    case VALUE_INT32:
        if (rk == VALUE_REAL) BecomeReal(left, (double)left->v32 + right->real);
        else left->v32 = Add32(left->v32, RValue_ToInt32(right));
        break;
    case VALUE_INT64:
        if (rk == VALUE_REAL) BecomeReal(left, (double)left->v64 + right->real);
        else left->v64 = Add64(left->v64, RValue_ToInt64(right));
        break;
    default:
        RValue_OperatorTypeError("+=", left, right);
        break;
    }
    return left;
}

// Follows the kind rules of RValue_AddAssign except for a text on the left, which is read as a
// number and replaced by the real difference.
RValue* RValue_SubAssign(RValue* left, const RValue* right) {
    uint32_t rk = right->Kind();
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL:
        left->real -= NumberOf(right);
        break;
    case VALUE_STRING: {
        // The text must be read before BecomeReal releases it. The right operand is read before
        // that too, so it may be the same slot.
        double l = RValue_ToReal(left);
        BecomeReal(left, l - NumberOf(right));
        break;
    }
    case VALUE_INT32:
        if (rk == VALUE_REAL) BecomeReal(left, (double)left->v32 - right->real);
        else left->v32 = Sub32(left->v32, RValue_ToInt32(right));
        break;
    case VALUE_INT64:
        if (rk == VALUE_REAL) BecomeReal(left, (double)left->v64 - right->real);
        else left->v64 = Sub64(left->v64, RValue_ToInt64(right));
        break;
    default:
        RValue_OperatorTypeError("-=", left, right);
        break;
    }
    return left;
}

// Unlike sum and difference, an int32 multiplied by an int64 widens to int64. A text is accepted
// on the right of a number, as a repetition, but on the left it ends in the type error.
RValue* RValue_MulAssign(RValue* left, const RValue* right) {
    uint32_t lk = left->Kind(), rk = right->Kind();
    // Tested ahead of the switch, since the number cases below would otherwise convert the text to
    // a number and multiply.
    if (IsNumberKind(lk) && rk == VALUE_STRING) {
        RValue_RepeatString(left, right);
        return left;
    }
    switch (lk) {
    case VALUE_REAL: case VALUE_BOOL:
        left->real *= NumberOf(right);
        break;
    case VALUE_INT32:
        // Width follows the wider operand: 65536 * 65536 wraps to 0 when both are int32, but gives
        // 4294967296 when the right one is int64.
        if (rk == VALUE_INT64) BecomeInt64(left, Mul64(left->v32, right->v64));
        else if (rk == VALUE_INT32) left->v32 = Mul32(left->v32, right->v32);
        else BecomeReal(left, (double)left->v32 * NumberOf(right));
        break;
    case VALUE_INT64:
        if (IsIntKind(rk)) left->v64 = Mul64(left->v64, IntOf(right));
        else BecomeReal(left, (double)left->v64 * NumberOf(right));
        break;
    default:
        RValue_OperatorTypeError("*=", left, right);
        break;
    }
    return left;
}

// Two integers divide with truncation and stay integer, so 7 / 2 is 3, while 7 / 2.0 becomes the
// real 3.5. When a real takes part, division by zero is not reported but follows floating-point
// rules.
RValue* RValue_DivAssign(RValue* left, const RValue* right) {
    uint32_t rk = right->Kind();
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL:
        if (rk == VALUE_PTR) RValue_OperatorTypeError("/=", left, right);
        else left->real /= NumberOf(right);
        break;
    case VALUE_STRING: {
        double l = RValue_ToReal(left);
        BecomeReal(left, l / NumberOf(right));
        break;
    }
    case VALUE_INT32:
        // Integer division by zero has no quotient: it is reported and the left keeps its value.
        if (IsIntKind(rk) && IntOf(right) == 0) RaiseZeroDivide();
        else if (rk == VALUE_INT64) BecomeInt64(left, Div64(left->v32, right->v64));
        else if (rk == VALUE_INT32) left->v32 = Div32(left->v32, right->v32);
        else BecomeReal(left, (double)left->v32 / NumberOf(right));
        break;
    case VALUE_INT64:
        // The order of the tests matters: pointers are turned away first, then a zero divisor,
        // because Div64 requires a divisor other than 0.
        if (rk == VALUE_PTR) RValue_OperatorTypeError("/=", left, right);
        else if (IsIntKind(rk) && IntOf(right) == 0) RaiseZeroDivide();
        else if (IsIntKind(rk)) left->v64 = Div64(left->v64, IntOf(right));
        else BecomeReal(left, (double)left->v64 / NumberOf(right));
        break;
    default:
        RValue_OperatorTypeError("/=", left, right);
        break;
    }
    return left;
}

// The remainder takes the sign of the left operand in the integer and the real cases alike: -7 mod
// 3 is -1, and -7.5 mod 2 is -1.5. An int32 taken modulo an int64 becomes int64.
RValue* RValue_ModAssign(RValue* left, const RValue* right) {
    uint32_t rk = right->Kind();
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: {
        if (rk == VALUE_PTR) {
            RValue_OperatorTypeError("%=", left, right);
            break;
        }
        double r = NumberOf(right);
        if (r == 0) RaiseZeroMod();
        left->real = std::fmod(left->real, r);
        break;
    }
    case VALUE_STRING: {
        double r = NumberOf(right);
        if (r == 0) RaiseZeroMod();
        double l = RValue_ToReal(left);
        BecomeReal(left, std::fmod(l, r));
        break;
    }
    case VALUE_INT32:
        if (rk == VALUE_PTR) RValue_OperatorTypeError("%=", left, right);
        else if (IsIntKind(rk) && IntOf(right) == 0) RaiseZeroMod();
        else if (rk == VALUE_INT64) BecomeInt64(left, Rem64(left->v32, right->v64));
        else if (rk == VALUE_INT32) left->v32 = Rem32(left->v32, right->v32);
        else {
            // Reached when the right operand is not an integer. It is converted once, and the same
            // number is tested for zero and used as divisor; on zero the left operand keeps its
            // value and kind.
            double r = NumberOf(right);
            if (r == 0) RaiseZeroMod();
            else BecomeReal(left, std::fmod((double)left->v32, r));
        }
        break;
    case VALUE_INT64:
        if (rk == VALUE_PTR) RValue_OperatorTypeError("%=", left, right);
        else if (IsIntKind(rk) && IntOf(right) == 0) RaiseZeroMod();
        else if (IsIntKind(rk)) left->v64 = Rem64(left->v64, IntOf(right));
        else {
            double r = NumberOf(right);
            if (r == 0) RaiseZeroMod();
            else BecomeReal(left, std::fmod((double)left->v64, r));
        }
        break;
    default:
        RValue_OperatorTypeError("%=", left, right);
        break;
    }
    return left;
}

// The old value goes to result before the slot changes. The returned pointer is the incremented
// slot, not result. A text is read as a number, so the slot turns real while result keeps the
// text.
RValue* RValue_PostIncrement(RValue* value, RValue* result) {
    RValue_Copy(result, value);
    switch (value->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: value->real += 1.0; break;
    case VALUE_STRING: BecomeReal(value, RValue_ToReal(value) + 1.0); break;
    case VALUE_INT32: value->v32 = Add32(value->v32, 1); break;
    case VALUE_INT64: value->v64 = Add64(value->v64, 1); break;
    default: RValue_OperatorTypeError("++", value, value); break;
    }
    return value;
}

// Adds a plain integer without building a right operand. The kind of the left operand is kept in
// every case that adds.
RValue* RValue_AddAssignInt(RValue* left, int32_t n) {
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: left->real += (double)n; break;
    case VALUE_STRING: Runtime_RaiseError("unable to add a number to string"); break;
    case VALUE_INT32: left->v32 = Add32(left->v32, n); break;
    case VALUE_INT64: left->v64 = Add64(left->v64, n); break;
    default: {
        // The number is wrapped in a value only here, because the error report needs a kind and a
        // text for both operands.
        RValue shown = RValue_Real(n);
        RValue_OperatorTypeError("+=", left, &shown);
        break;
    }
    }
    return left;
}

RValue* RValue_AddAssignInt64(RValue* left, int64_t n) {
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: left->real += (double)n; break;
    case VALUE_STRING: Runtime_RaiseError("unable to add a number to string"); break;
    // Keeping the low 32 bits of n gives the same wrapped sum as adding in 64 bits and cutting
    // afterwards: n = 4294967297 adds 1.
    case VALUE_INT32: left->v32 = Add32(left->v32, (int32_t)n); break;
    case VALUE_INT64: left->v64 = Add64(left->v64, n); break;
    default: {
        RValue shown = RValue_Int64(n);
        RValue_OperatorTypeError("+=", left, &shown);
        break;
    }
    }
    return left;
}

// Both integer kinds leave as real, because the right operand is real.
RValue* RValue_AddAssignReal(RValue* left, double x) {
    switch (left->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: left->real += x; break;
    case VALUE_STRING: Runtime_RaiseError("unable to add a number to string"); break;
    case VALUE_INT32: BecomeReal(left, (double)Add32(left->v32, Real_ToInt32(x))); break;
    case VALUE_INT64: BecomeReal(left, x + (double)left->v64); break;
    default: {
        RValue shown = RValue_Real(x);
        RValue_OperatorTypeError("+=", left, &shown);
        break;
    }
    }
    return left;
}

// Wraps the characters in a temporary value. A number or text on the left then follows
// RValue_AddAssign, so a number converts the text and a text is joined with it; other kinds get
// the type error.
RValue* RValue_AddAssignString(RValue* left, const char* text) {
    uint32_t lk = left->Kind();
    if (IsNumberKind(lk) || lk == VALUE_STRING) {
        RValue right = RValue_Undefined();
        RValue_InitString(&right, text);
        RValue_AddAssign(left, &right);
        // The temporary can go at once, since a join copies its bytes into a new record.
        RValue_Free(&right);
        return left;
    }
    RValue shown = RValue_Undefined();
    RValue_InitString(&shown, text);
    RValue_OperatorTypeError("+=", left, &shown);
    RValue_Free(&shown);
    return left;
}

// ---- Binary forms: the compound operator applied to a copy of the left operand ----

namespace {

// The shared shape of the compound operators: the first argument is changed in place and returned,
// the second is only read.
typedef RValue* (*CompoundOperator)(RValue*, const RValue*);

// Works on a temporary so that result may be the same slot as a or b: it is written last, when the
// operator has finished reading b. The temporary is not freed, because what it holds passes to
// result.
RValue* Apply(RValue* result, const RValue* a, const RValue* b, CompoundOperator op) {
    RValue t;
    RValue_Copy(&t, a);
    op(&t, b);
    *result = t;
    return result;
}

RValue* ApplyRealRight(RValue* result, const RValue* a, double b, CompoundOperator op) {
    RValue right = RValue_Real(b);
    return Apply(result, a, &right, op);
}

RValue* ApplyInt64Right(RValue* result, const RValue* a, int64_t b, CompoundOperator op) {
    RValue right = RValue_Int64(b);
    return Apply(result, a, &right, op);
}

}  // namespace

namespace {

// Every sum but of two reals, out of line: inlined, the texts' join and the copy of the left
// operand gave the sum of two reals a stack frame of their own, saved and restored on every call.
[[gnu::noinline]] RValue* AddOther(RValue* result, const RValue* a, const RValue* b) {
    // Two texts skip the temporary copy of the left operand.
    if (a->Kind() == VALUE_STRING && b->Kind() == VALUE_STRING) {
        // Both texts are read before result is written, so result may be either operand. The new
        // record's reference passes to result, and whatever result held before is overwritten
        // without being released.
        result->str = ConcatRecords(a->str, b->str);
        result->flags = a->flags;
        result->kind = a->kind;
        return result;
    }
    return Apply(result, a, b, RValue_AddAssign);
}

}  // namespace

RValue* RValue_Add(RValue* result, const RValue* a, const RValue* b) {
    // The commonest sum, two reals, skips the temporary copy of the left operand.
    if (a->Kind() == VALUE_REAL && b->Kind() == VALUE_REAL) {
        // As with the join of two texts, the former content of result is not released, and the
        // flags come from the left operand.
        result->real = a->real + b->real;
        result->flags = a->flags;
        result->kind = a->kind;
        return result;
    }
    return AddOther(result, a, b);
}

// In these four forms the kind of the outcome is decided by the compound operator: a text minus a
// number is real, and an int32 divided by an int32 stays int32.
RValue* RValue_Sub(RValue* result, const RValue* a, const RValue* b) { return Apply(result, a, b, RValue_SubAssign); }
RValue* RValue_Mul(RValue* result, const RValue* a, const RValue* b) { return Apply(result, a, b, RValue_MulAssign); }
RValue* RValue_Div(RValue* result, const RValue* a, const RValue* b) { return Apply(result, a, b, RValue_DivAssign); }
RValue* RValue_Mod(RValue* result, const RValue* a, const RValue* b) { return Apply(result, a, b, RValue_ModAssign); }

// Copies straight into result without a temporary. That is enough here, since the right operand is
// a plain number and cannot live in the result slot.
RValue* RValue_AddInt(RValue* result, const RValue* a, int32_t b) {
    RValue_Copy(result, a);
    RValue_AddAssignInt(result, b);
    return result;
}

RValue* RValue_AddInt64(RValue* result, const RValue* a, int64_t b) {
    RValue_Copy(result, a);
    RValue_AddAssignInt64(result, b);
    return result;
}

RValue* RValue_AddReal(RValue* result, const RValue* a, double b) {
    RValue_Copy(result, a);
    RValue_AddAssignReal(result, b);
    return result;
}

RValue* RValue_AddFloat(RValue* result, const RValue* a, float b) { return RValue_AddReal(result, a, (double)b); }

// The int32 is passed on as a real, so an int32 value of 7 minus 2 gives the real 5, whereas
// RValue_AddInt keeps int32. A double holds any int32 exactly.
RValue* RValue_SubInt(RValue* result, const RValue* a, int32_t b) { return ApplyRealRight(result, a, b, RValue_SubAssign); }
// Passed as int64 rather than real, since a double cannot hold every 64-bit integer. Integer left
// operands therefore stay integer.
RValue* RValue_SubInt64(RValue* result, const RValue* a, int64_t b) { return ApplyInt64Right(result, a, b, RValue_SubAssign); }
RValue* RValue_SubReal(RValue* result, const RValue* a, double b) { return ApplyRealRight(result, a, b, RValue_SubAssign); }
RValue* RValue_SubFloat(RValue* result, const RValue* a, float b) { return ApplyRealRight(result, a, b, RValue_SubAssign); }
RValue* RValue_MulInt(RValue* result, const RValue* a, int32_t b) { return ApplyRealRight(result, a, b, RValue_MulAssign); }
RValue* RValue_MulInt64(RValue* result, const RValue* a, int64_t b) { return ApplyInt64Right(result, a, b, RValue_MulAssign); }
RValue* RValue_MulReal(RValue* result, const RValue* a, double b) { return ApplyRealRight(result, a, b, RValue_MulAssign); }
// The divisor is real, so an integer left operand also gives a real quotient and the report for
// integer division by zero does not apply.
RValue* RValue_DivReal(RValue* result, const RValue* a, double b) { return ApplyRealRight(result, a, b, RValue_DivAssign); }
RValue* RValue_ModInt(RValue* result, const RValue* a, int32_t b) { return ApplyRealRight(result, a, b, RValue_ModAssign); }

namespace {

// The number becomes a real left operand, so the operators treat it by their real case whatever
// its original type. Since result is written after the operator has read b, the two may be one
// slot.
RValue* ApplyRealLeft(RValue* result, double a, const RValue* b, CompoundOperator op) {
    RValue left = RValue_Real(a);
    op(&left, b);
    *result = left;
    return result;
}

}  // namespace

RValue* RValue_RealAdd(RValue* result, double a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_AddAssign); }
RValue* RValue_RealSub(RValue* result, double a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_SubAssign); }
RValue* RValue_RealMul(RValue* result, double a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_MulAssign); }
RValue* RValue_RealDiv(RValue* result, double a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_DivAssign); }
// The sum is real even if b is an int32: 2 plus 3 gives the real 5.
RValue* RValue_IntAdd(RValue* result, int32_t a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_AddAssign); }
RValue* RValue_IntSub(RValue* result, int32_t a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_SubAssign); }
// With a text in b this repeats it, as RValue_MulAssign does for a number on the left.
RValue* RValue_IntMul(RValue* result, int32_t a, const RValue* b) { return ApplyRealLeft(result, a, b, RValue_MulAssign); }

// Keeps the left operand as int64 instead of passing it as real, so a product with an integer
// stays exact up to the wrap at 64 bits. A real in b still makes the product real.
RValue* RValue_Int64Mul(RValue* result, int64_t a, const RValue* b) {
    RValue left = RValue_Int64(a);
    RValue_MulAssign(&left, b);
    *result = left;
    return result;
}
