// Arithmetic, bitwise and logical instructions: the typed path over stack types and the script
// object model's path over values.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/code.h"
#include "vm/vm_private.h"

namespace {

// What an operand turned out to hold once its slot was read. K_BOOL as an operand comes from a
// bool-typed slot alone, since a bool inside a variable is read as K_REAL. K_NONE marks an operand
// that was not read, or the result of an error.
enum Kind : uint8_t { K_NONE, K_REAL, K_INT32, K_INT64, K_STRING, K_BOOL };

// One operand as a kind plus the field that kind uses. The string pointer is borrowed from the
// stack slot, so an Operand must not be used after Binary has released that slot.
struct Operand {
    Kind kind = K_NONE;
    double r = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    bool failed = false;
    // Gives the number as a double whatever numeric kind it has. An int64 beyond 2^53 may be
    // rounded here.
    double Real() const { return kind == K_INT32 ? (double)i : kind == K_INT64 ? (double)l : r; }
    // Meant for the two integer kinds. For K_REAL it would return the unset l, so Compute converts
    // reals with Real_ToInt64 instead of calling this.
    int64_t Wide() const { return kind == K_INT32 ? (int64_t)i : l; }
};

// Indexed directly by the op code, so the order must follow the VM_ constants, with "DoMul" at
// index 8. The entries not listed are null and must not reach a format string.
const char* const kNames[32] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                "DoMul", "DoDiv", "DoRem", "DoMod", "DoAdd", "DoSub", "DoAnd", "DoOr",
                                "DoXor", "DoNeg", "DoNot", "DoShl", "DoShr"};

// Add and mul give strings a meaning of their own in Compute (joining, repeating, parsing), so
// Binary must not turn their strings into numbers first.
bool KeepsStrings(int op) { return op == VM_ADD || op == VM_MUL; }

// Bits 8 to 11 of the word hold a mode, and a word of 0x100 has mode 1. Mode 2 selects this path
// for add, neg and not but leaves sub, mul, div and mod on the typed one; the bitwise and shift
// ops take it for a non-zero mode. VM_ArithResultClass asks the same question, so the class it
// reports and the path Binary takes stay in step.
bool ScriptObjectPath(int op, uint32_t word) {
    int mode = (int)((word >> 8) & 0xf);
    switch (op) {
    case VM_ADD: case VM_NEG: case VM_NOT: return mode == 1 || mode == 2;
    case VM_SUB: case VM_MUL: case VM_DIV: case VM_MOD: return mode == 1;
    case VM_REM: return false;
    default: return mode != 0;
    }
}

// The message for a variable operand of a kind the handler does not take (side 1 right, 2 left).
void KindError(VMExec* state, int op, int side, uint32_t kind) {
    const char* name = kNames[op];
    const char* what;
    switch (kind) {
    case VALUE_ARRAY: what = "illegal array use"; break;
    case VALUE_PTR: what = "illegal pointer use"; break;
    case VALUE_UNDEFINED: what = "undefined value"; break;
    default: what = "Malformed variable"; break;
    }
    if (op == VM_MUL) {
        // mul names no side, and a left array counts as any other kind.
        if (kind == VALUE_ARRAY && side == 2) what = "Variable is malformed";
        else if (kind != VALUE_ARRAY && kind != VALUE_PTR && kind != VALUE_UNDEFINED) what = "Variable is malformed";
        VM_Error(state, "%s", what);
        return;
    }
    // A right operand of shl prints "::" where the others print their side number, as in "DoAdd
    // :1: illegal array use".
    if (op == VM_SHL && side == 1) {
        VM_Error(state, "DoShl :: %s", what);
        return;
    }
    VM_Error(state, "%s :%d: %s", name, side, what);
}

// Reads one operand of the typed path; returns the position after it.
uint8_t* ReadOperand(VMExec* state, int op, int side, int type, uint8_t* p, Operand* o) {
    switch (type) {
    case VM_TYPE_REAL: o->kind = K_REAL; o->r = Stack_Real(p); return p + VM_SLOT;
    case VM_TYPE_FLOAT: o->kind = K_REAL; o->r = Stack_F32(p); return p + VM_SLOT;
    case VM_TYPE_INT32: o->kind = K_INT32; o->i = Stack_I32(p); return p + VM_SLOT;
    case VM_TYPE_INT64: o->kind = K_INT64; o->l = Stack_I64(p); return p + VM_SLOT;
    // Both i and r are filled, so Compute can test the bool through i or simply relabel the
    // operand K_REAL and use r.
    case VM_TYPE_BOOL: o->kind = K_BOOL; o->i = Stack_I32(p); o->r = o->i; return p + VM_SLOT;
    case VM_TYPE_STRING: o->kind = K_STRING; o->s = Stack_String(p); return p + VM_SLOT;
    case VM_TYPE_VARIABLE: {
        const RValue* v = Stack_Value(p);
        switch (v->Kind()) {
        // A bool in a variable keeps its number in real and becomes K_REAL, so two such bools are
        // combined bit by bit and not logically.
        case VALUE_REAL: case VALUE_BOOL: o->kind = K_REAL; o->r = v->real; break;
        case VALUE_INT32: o->kind = K_INT32; o->i = v->v32; break;
        case VALUE_INT64: o->kind = K_INT64; o->l = v->v64; break;
        case VALUE_STRING: o->kind = K_STRING; o->s = v->str; break;
        default:
            // The failure is only flagged, and the position still advances below, so Binary can
            // read the other operand and find the result slot.
            o->failed = true;
            KindError(state, op, side, v->Kind());
            break;
        }
        return p + VM_VALUE;
    }
    // An unknown type consumes nothing and leaves K_NONE, which Compute answers with its Execution
    // Error.
    default: return p;
    }
}

// Strings of handlers other than add and mul are read as numbers.
void StringToNumber(VMExec* state, int op, int side, bool variable, Operand* o) {
    if (o->kind != K_STRING) return;
    char message[96];
    // Div and rem name side 1 when the string came from a variable on the right; the remaining
    // cases use the form without a side.
    if (variable && side == 1 && (op == VM_DIV || op == VM_REM))
        snprintf(message, sizeof message, "%s :1: Execution Engine - Cannot operate on string type", kNames[op]);
    else
        snprintf(message, sizeof message, "%s :: Execution Engine - Cannot operate on string type", kNames[op]);
    o->r = VM_StringToReal(state, o->s, message);
    o->kind = K_REAL;
    // The pointer is dropped without a release because the stack slot still owns the string.
    o->s = nullptr;
}

// What Compute hands to Store. Fields that the kind does not use stay zero, so a default Result,
// left after an error, is stored as 0 or as a null string.
struct Result {
    Kind kind = K_NONE;
    double r = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;   // owned
};

Result Real(double d) { Result x; x.kind = K_REAL; x.r = d; return x; }
Result Int32(int32_t n) { Result x; x.kind = K_INT32; x.i = n; return x; }
Result Int64(int64_t n) { Result x; x.kind = K_INT64; x.l = n; return x; }
Result Bool(bool b) { Result x; x.kind = K_BOOL; x.i = b ? 1 : 0; return x; }

// Quotients and remainders that wrap where the machine would trap.
int32_t Div32(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? INT32_MIN : a / b; }
int64_t Div64(int64_t a, int64_t b) { return (a == INT64_MIN && b == -1) ? INT64_MIN : a / b; }
// A remainder by -1 is 0 for any number, so the shortcut is exact and also skips the one division
// that overflows. Zero divisors must be ruled out by the caller, as above.
int32_t Rem32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t Rem64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
// The count is cut to its low 8 bits, so 256 shifts by nothing and -1 counts as 255. Counts of 64
// to 255 are answered directly, because the language leaves such shifts undefined, and the cast to
// unsigned does the same for negative values.
int64_t Shl64(int64_t a, int64_t n) { n &= 255; return n >= 64 ? 0 : (int64_t)((uint64_t)a << n); }
// A right shift past the width leaves copies of the sign: -5 by 70 gives -1, and 5 by 70 gives 0.
int64_t Shr64(int64_t a, int64_t n) { n &= 255; return n >= 64 ? (a < 0 ? -1 : 0) : (a >> n); }

bool IsInt(Kind k) { return k == K_INT32 || k == K_INT64; }

// The kinds of the operands pick the arithmetic: for most ops a real on either side gives a real,
// two int32 give an int32, and other integer mixes give an int64. Combinations an op does not take
// break out of the switch to the shared error at the end. The operands are taken by reference
// because bools are relabelled in place.
Result Compute(VMExec* state, int op, uint32_t word, Operand& l, Operand& r) {
    const char* name = kNames[op];
    // Bools are numbers here, except that two bools are logical for and, or and xor.
    if (l.kind == K_BOOL && r.kind == K_BOOL && (op == VM_AND || op == VM_OR || op == VM_XOR)) {
        // Truth is compared, not bits: bool slots holding 2 and 1 give true for and, where the
        // bitwise result would be 0.
        bool a = l.i != 0, b = r.i != 0;
        return Bool(op == VM_AND ? (a && b) : op == VM_OR ? (a || b) : (a != b));
    }
    if (l.kind == K_BOOL) l.kind = K_REAL;
    if (r.kind == K_BOOL) r.kind = K_REAL;
    // The kinds are captured after the bools were relabelled; taken earlier, a bool would fail the
    // numbers test below.
    Kind a = l.kind, b = r.kind;
    bool anyReal = a == K_REAL || b == K_REAL;
    bool numbers = (a == K_REAL || IsInt(a)) && (b == K_REAL || IsInt(b));
    switch (op) {
    case VM_ADD:
        if (numbers) {
            if (anyReal) return Real(l.Real() + r.Real());
            // The sum is formed in unsigned arithmetic, where wrapping is defined: 2147483647 + 1
            // gives -2147483648. Sub and mul do the same.
            if (a == K_INT32 && b == K_INT32) return Int32((int32_t)((uint32_t)l.i + (uint32_t)r.i));
            return Int64((int64_t)((uint64_t)l.Wide() + (uint64_t)r.Wide()));
        }
        // A real plus a string parses the text, reduces the number to an int32 and then adds: 1.5
        // + "2" gives 3.5. The start value 0 means text that sets nothing adds nothing. The
        // reverse order, a string plus a number, has no case here and ends in the error.
        if (b == K_STRING && a == K_REAL) {
            double d = 0;
            VM_TextToReal(VM_StringText(r.s), &d, true);
            return Real(l.r + (double)Real_ToInt32(d));
        }
        // An integer plus a string stays an integer of the left side's width. An int32 takes the
        // low 32 bits of the parsed number, so text worth 4294967297 adds 1.
        if (b == K_STRING && IsInt(a)) {
            int64_t n = 0;
            VM_TextToInt64(VM_StringText(r.s), &n, true);
            if (a == K_INT32) return Int32((int32_t)((uint32_t)l.i + (uint32_t)n));
            return Int64((int64_t)((uint64_t)l.l + (uint64_t)n));
        }
        if (a == K_STRING && b == K_STRING) {
            const char* x = VM_StringText(l.s);
            const char* y = VM_StringText(r.s);
            size_t lx = strlen(x), ly = strlen(y);
            Result res;
            res.kind = K_STRING;
            // The joined text goes into a new buffer, so neither operand is changed and both can
            // be released afterwards. The length passed excludes the terminator written below.
            res.s = RefString_NewBuffer(lx + ly);
            memcpy(res.s->text, x, lx);
            memcpy(res.s->text + lx, y, ly);
            res.s->text[lx + ly] = 0;
            return res;
        }
        break;
    case VM_SUB:
        // Strings were already converted for this op, so what fails the test is an operand that
        // was never read.
        if (!numbers) break;
        if (anyReal) return Real(l.Real() - r.Real());
        if (a == K_INT32 && b == K_INT32) return Int32((int32_t)((uint32_t)l.i - (uint32_t)r.i));
        return Int64((int64_t)((uint64_t)l.Wide() - (uint64_t)r.Wide()));
    case VM_MUL:
        if (numbers) {
            if (anyReal) return Real(l.Real() * r.Real());
            if (a == K_INT32 && b == K_INT32) return Int32((int32_t)((uint32_t)l.i * (uint32_t)r.i));
            return Int64((int64_t)((uint64_t)l.Wide() * (uint64_t)r.Wide()));
        }
        // Repeating needs the count on the left and the string on the right: 3 * "ab" gives
        // "ababab". An int64 count is not accepted and falls to the error, as does the reverse
        // order.
        if (b == K_STRING && (a == K_REAL || a == K_INT32)) {
            // The string repeated n times; a count this large could never be held.
            int64_t n = a == K_REAL ? Real_ToInt64(l.r) : (int64_t)l.i;
            const char* text = VM_StringText(r.s);
            size_t length = strlen(text);
            // The empty text repeated is empty however large the count: no pass per repeat.
            if (n < 0 || length == 0) n = 0;
            // The cap is 2^28 bytes of text: a length of 10 allows 26843545 repeats. Dividing the
            // cap avoids a product that could overflow, and testing length first avoids dividing
            // by zero.
            if (length && (uint64_t)n > (uint64_t)(1 << 28) / length) {
                VM_Error(state, "DoMul :: Execution Error");
                break;
            }
            Result res;
            res.kind = K_STRING;
            // A count of zero still yields a real, empty string and not a null pointer.
            res.s = RefString_NewBuffer(length * (size_t)n);
            for (int64_t k = 0; k < n; ++k) memcpy(res.s->text + (size_t)k * length, text, length);
            res.s->text[length * (size_t)n] = 0;
            return res;
        }
        break;
    case VM_DIV:
        if (!numbers) break;
        // Real division has no zero test and follows floating-point rules, so 1.0 / 0 gives
        // infinity. The error below concerns two integers.
        if (anyReal) return Real(l.Real() / r.Real());
        if (r.Wide() == 0) {
            VM_Error(state, "DoDiv :: Divide by zero");
            // The zero returned has the kind that a successful division of the same operands would
            // have.
            return (a == K_INT32 && b == K_INT32) ? Int32(0) : Int64(0);
        }
        if (a == K_INT32 && b == K_INT32) return Int32(Div32(l.i, r.i));
        return Int64(Div64(l.Wide(), r.Wide()));
    // The result is the whole quotient and not what is left over: 7 by 2 gives 3. VM_MOD computes
    // the remainder.
    case VM_REM: {
        if (!numbers) break;
        int64_t x = a == K_REAL ? Real_ToInt64(l.r) : l.Wide();
        int64_t y = b == K_REAL ? Real_ToInt64(r.r) : r.Wide();
        // An int32 by a real is a 32-bit quotient: the divisor is the real's low 32 bits, and a
        // multiple of 2^32 is a zero divisor there however large it is.
        bool narrow = a == K_INT32 && b == K_REAL;
        // With a divisor of 4294967298.0 the low 32 bits are 2, so int32 7 gives 3.0.
        if (narrow) y = Real_ToInt32(r.r);
        // The test comes after the conversion to an integer, so a non-zero real that converts to 0
        // is refused as well.
        if (y == 0) {
            VM_Error(state, "DoRem :: Divide by zero");
            return anyReal ? Real(0) : (a == K_INT32 && b == K_INT32) ? Int32(0) : Int64(0);
        }
        if (narrow) return Real((double)Div32(l.i, (int32_t)y));
        // A real by an int64 is the one mix with a real that yields an int64, so this line must
        // stay ahead of the general real case.
        if (a == K_REAL && b == K_INT64) return Int64(Div64(x, y));
        if (anyReal) return Real((double)Div64(x, y));
        if (a == K_INT32 && b == K_INT32) return Int32(Div32(l.i, r.i));
        return Int64(Div64(x, y));
    }
    case VM_MOD:
        if (!numbers) break;
        if (anyReal) {
            // A real divisor closer to zero than 1e-10 counts as zero, while an integer divisor
            // must be exactly 0.
            if ((b == K_REAL && fabs(r.r) < 1e-10) || (b != K_REAL && r.Wide() == 0)) {
                VM_Error(state, "DoMod :: Divide by zero");
                return Real(0);
            }
            // fmod takes the sign of the left side: -7 by 3 gives -1. The integer remainders below
            // behave alike.
            return Real(fmod(l.Real(), r.Real()));
        }
        if (r.Wide() == 0) {
            VM_Error(state, "DoMod :: Divide by zero");
            return (a == K_INT32 && b == K_INT32) ? Int32(0) : Int64(0);
        }
        if (a == K_INT32 && b == K_INT32) return Int32(Rem32(l.i, r.i));
        return Int64(Rem64(l.Wide(), r.Wide()));
    case VM_AND: case VM_OR: case VM_XOR: {
        if (!numbers) break;
        // Working on 64 bits serves all widths: int32 operands are sign-extended, so the low 32
        // bits of the outcome are the 32-bit answer.
        auto bits = [&](int64_t x, int64_t y) { return op == VM_AND ? (x & y) : op == VM_OR ? (x | y) : (x ^ y); };
        if (anyReal) {
            int64_t x = a == K_REAL ? Real_ToInt64(l.r) : l.Wide();
            int64_t y = b == K_REAL ? Real_ToInt64(r.r) : r.Wide();
            // With a real on either side the bits are computed on int64 and the outcome goes back
            // to a double, which may round it beyond 2^53.
            return Real((double)bits(x, y));
        }
        if (a == K_INT32 && b == K_INT32) return Int32((int32_t)bits(l.i, r.i));
        return Int64(bits(l.Wide(), r.Wide()));
    }
    case VM_SHL: case VM_SHR: {
        if (!numbers) break;
        bool left = op == VM_SHL;
        // Bit 0x8000 of the word is looked at for right shifts alone.
        bool unsignedShift = !left && (word & 0x8000);
        int64_t count = b == K_REAL ? Real_ToInt64(r.r) : r.Wide();
        if (a == K_INT32) {
            // For an int32 on the left the count wraps at 32, so 33 shifts by 1. The 64-bit
            // helpers do not wrap there but run out to 0 or the sign.
            int32_t n = (int32_t)(count & 31);
            int32_t v = left ? (int32_t)((uint32_t)l.i << n) : (l.i >> n);
            // An int64 count widens the int32 on the left: 1 << 40 gives 1099511627776, where the
            // wrapped 32-bit shift would give 256.
            if (b == K_INT64) {
                int64_t w = left ? Shl64(l.i, count) : Shr64(l.i, count);
                return Int64(unsignedShift ? (w & 0x7FFFFFFFFFFFFFFFll) : w);
            }
            if (unsignedShift) v &= 0x7FFFFFFF;
            if (b == K_REAL) return Real(v);
            return Int32(v);
        }
        // An int32 on the left has returned by now, so the left side is a real or an int64 and l
        // can be read directly.
        int64_t x = a == K_REAL ? Real_ToInt64(l.r) : l.l;
        int64_t v = left ? Shl64(x, count) : Shr64(x, count);
        if (unsignedShift) v &= 0x7FFFFFFFFFFFFFFFll;
        if (a == K_REAL) return Real((double)v);
        return Int64(v);
    }
    default: break;
    }
    // Shared end for combinations without a case. Sub's text has no space before the colons. The
    // empty Result becomes 0 or a null string in Store.
    VM_Error(state, "%s%s", name, op == VM_SUB ? ":: Execution Error" : " :: Execution Error");
    return Result{};
}

// Writes a result into a slot of the class; a result that does not fit (after an error) is 0.
void Store(uint8_t* slot, int cls, Result& res) {
    switch (cls) {
    case VM_CLASS_N4:
        // An int64 is cut to its low 32 bits, and an empty Result gives 0 because its l is 0.
        Stack_SetI32(slot, res.kind == K_INT32 || res.kind == K_BOOL ? res.i : res.kind == K_REAL ? Real_ToInt32(res.r) : (int32_t)res.l);
        break;
    case VM_CLASS_N8:
        // This slot holds either int64 bits or a double. An int32 or bool is written as a double,
        // so 5 becomes 5.0.
        if (res.kind == K_INT64) Stack_SetI64(slot, res.l);
        else if (res.kind == K_INT32 || res.kind == K_BOOL) Stack_SetReal(slot, res.i);
        else Stack_SetReal(slot, res.r);
        break;
    case VM_CLASS_STRING:
        Stack_SetString(slot, res.kind == K_STRING ? res.s : nullptr);
        // Clearing the pointer after the move keeps the release at the end from giving up the
        // reference the slot now owns. The variable case does the same.
        res.s = nullptr;
        break;
    default: {
        RValue v;
        switch (res.kind) {
        // Starting from an undefined value gives the remaining fields a defined content before the
        // string and its kind are set.
        case K_STRING: v = RValue_Undefined(); v.str = res.s; v.kind = VALUE_STRING; res.s = nullptr; break;
        case K_INT32: v = RValue_Int32(res.i); break;
        case K_INT64: v = RValue_Int64(res.l); break;
        case K_BOOL: v = RValue_Bool(res.i != 0); break;
        case K_REAL: v = RValue_Real(res.r); break;
        default: v = RValue_Real(0); break;
        }
        memcpy(slot, &v, sizeof v);
        break;
    }
    }
    // Reached with a string when the class had no place for one; without this the buffer would
    // leak.
    if (res.s) VM_ReleaseString(res.s);
}

// Strings and variables are the types released here; the other types are skipped as plain numbers.
void ReleaseOperand(uint8_t* p, int type) {
    if (type == VM_TYPE_STRING) VM_ReleaseSlot(p, VM_CLASS_STRING);
    else if (type == VM_TYPE_VARIABLE) VM_ReleaseSlot(p, VM_CLASS_VALUE);
}

// ---- The script object model's path ----

bool Unset(const RValue& v) { return v.Kind() == VALUE_UNSET; }

// Sets failed but does not clear it, so callers start with false and must test it before using the
// returned 0. A status other than zero from JS_ToNumber means failure.
double ToNumberOr(const RValue& v, bool* failed) {
    RValue n = RValue_Real(0);
    int status = JS_ToNumber(&n, &v, false);
    if (status != 0) {
        *failed = true;
        return 0;
    }
    double d = n.Kind() == VALUE_INT64 ? (double)n.v64 : n.real;
    return d;
}

// A zero divisor gives NaN here, where the typed path raises an error. An infinite divisor returns
// x itself, and the sign follows x: -7 by 3 gives -1.
double JsRemainder(double x, double y) {
    if (std::isnan(x) || std::isnan(y) || std::isinf(x) || y == 0) return NAN;
    if (std::isinf(y) || x == 0) return x;
    return fmod(x, y);
}

// Computes on values read from both slots and pushes a full variable. Failing branches leave
// result undefined and still run down to the releases and the push, so the stack stays balanced
// when the throw call returns.
uint8_t* BinaryScript(uint32_t word, uint8_t* sp, VMExec* state, int op) {
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    int mode = (int)((word >> 8) & 0xf);
    RValue right = RValue_Undefined(), left = RValue_Undefined();
    uint8_t* afterRight = VM_ReadTyped(&right, t1, sp);
    uint8_t* end = VM_ReadTyped(&left, t2, afterRight);
    RValue result = RValue_Undefined();
    const char* sym = op == VM_AND ? "&" : op == VM_OR ? "|" : op == VM_XOR ? "^" : op == VM_SHL ? "<<" : op == VM_SHR ? ">>" : "";
    bool failed = false;
    if (op == VM_ADD) {
        // Missing variables are looked for before any conversion and the left one first, so with
        // both missing the left is reported.
        if (Unset(left)) VM_ThrowReferenceError("%s", mode == 1 ? "could not find variable before '+' operator" : "could not find variable before '+'");
        else if (Unset(right)) VM_ThrowReferenceError("%s", mode == 1 ? "could not find variable after '+' operator" : "could not find variable after '+'");
        else if (mode == 1) {
            // Mode 1 is the add that can join text: both sides become primitives, left first, and
            // one string among them is enough, so 1 + "2" gives "12". Otherwise both go on to
            // numbers.
            RValue pl = RValue_Undefined(), pr = RValue_Undefined();
            if (JS_ToPrimitive(&pl, &left, -1) != 0) VM_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
            else if (JS_ToPrimitive(&pr, &right, -1) != 0) VM_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
            else if (pl.Kind() == VALUE_STRING || pr.Kind() == VALUE_STRING) {
                // Both texts are separate allocations made here, so they are freed once their
                // bytes are in the new buffer.
                char* a = JS_ToNewString(&pl);
                char* b = JS_ToNewString(&pr);
                size_t la = strlen(a), lb = strlen(b);
                RefString* s = RefString_NewBuffer(la + lb);
                memcpy(s->text, a, la);
                memcpy(s->text + la, b, lb);
                s->text[la + lb] = 0;
                Code_FreeMemory(a);
                Code_FreeMemory(b);
                result.str = s;
                result.kind = VALUE_STRING;
            } else {
                double x = ToNumberOr(pl, &failed);
                if (failed) VM_ThrowTypeError("Could not convert left-hand-side of add operator to a number");
                else {
                    double y = ToNumberOr(pr, &failed);
                    if (failed) VM_ThrowTypeError("Could not convert right-hand-side of add operator to a number");
                    else result = RValue_Real(x + y);
                }
            }
            // The primitives are this branch's own values, freed on success and failure alike. If
            // the left conversion failed, pr is still the undefined value it began as.
            RValue_Free(&pl);
            RValue_Free(&pr);
        } else {
            // The other mode goes straight to numbers and does not join text: "1" + "2" gives 3.
            double x = ToNumberOr(left, &failed);
            if (failed) VM_ThrowTypeError("Could not convert left-hand-side of add operator to a number # 2");
            else {
                double y = ToNumberOr(right, &failed);
                if (failed) VM_ThrowTypeError("Could not convert right-hand-side of add operator to a number # 2");
                else result = RValue_Real(x + y);
            }
        }
    } else if (op == VM_SUB || op == VM_MUL || op == VM_DIV || op == VM_MOD) {
        if (Unset(left) || Unset(right)) {
            if (op == VM_SUB) VM_ThrowReferenceError("%s", Unset(left) ? "could not find variable before '-'" : "could not find variable after '-'");
            else if (op == VM_MUL) VM_ThrowReferenceError("could not find lhs variable on multiply");
            else if (op == VM_DIV) VM_ThrowReferenceError("could not find lhs variable on div");
            else VM_ThrowReferenceError("could not find lhs variable on mod");
        } else {
            // The right side is converted only if the left succeeded, so the message names the
            // first side that failed.
            const char* side = nullptr;
            double x = ToNumberOr(left, &failed);
            if (failed) side = "left";
            double y = 0;
            if (!failed) {
                y = ToNumberOr(right, &failed);
                if (failed) side = "right";
            }
            if (failed) {
                if (op == VM_SUB) VM_ThrowTypeError("Could not convert %s-hand-side of subtraction operator to a number", side);
                else if (op == VM_MUL) VM_ThrowTypeError("Could not convert %s-hand-side of '*' operator to a number", side);
                else if (op == VM_MOD) VM_ThrowTypeError("Could not convert %s-hand-side of '%%' operator to a number", side);
                else VM_ThrowTypeError("Could not convert %s-hand-side of '/' operator to a number", side);
            } else {
                // A zero divisor raises nothing here: division follows floating-point rules and
                // the remainder gives NaN.
                double r = op == VM_SUB ? x - y : op == VM_MUL ? x * y : op == VM_DIV ? x / y : JsRemainder(x, y);
                result = RValue_Real(r);
            }
        }
    } else {
        if (Unset(left)) VM_ThrowReferenceError("could not find variable before '%s'", sym);
        else if (Unset(right)) VM_ThrowReferenceError("could not find variable after '%s'", sym);
        else {
            bool unsignedShift = op == VM_SHR && (word & 0x8000);
            int32_t x = 0, y = 0;
            uint32_t ux = 0;
            int sideFailed = 0;
            // An unsigned shift reads the left side as uint32 so that zeros move in from the top:
            // -8 becomes 4294967288, and shifting by 1 gives 2147483644. These converters return
            // false on failure, the opposite sense to JS_ToNumber's status.
            if (unsignedShift) {
                if (!JS_ToUint32(&left, &ux)) sideFailed = 1;
            } else if (!JS_ToInt32(&left, &x)) {
                sideFailed = 1;
            }
            if (!sideFailed && !JS_ToInt32(&right, &y)) sideFailed = 2;
            if (sideFailed) {
                const char* lr = sideFailed == 1 ? "lhs" : "rhs";
                if (op == VM_OR) VM_ThrowTypeError("DoOr - could not convert %s expr to a number", lr);
                else if (op == VM_XOR) VM_ThrowTypeError("DoXor - could not convert %s expr to a number", lr);
                else VM_ThrowTypeError("could not convert %s expr to a number", lr);
            } else {
                double r;
                switch (op) {
                case VM_AND: r = (double)(x & y); break;
                case VM_OR: r = (double)(x | y); break;
                case VM_XOR: r = (double)(x ^ y); break;
                // Counts use their low 5 bits, so 33 shifts by 1. Going through unsigned lets a
                // bit reach the sign: 1 << 31 gives -2147483648.
                case VM_SHL: r = (double)(int32_t)((uint32_t)x << (y & 31)); break;
                default: r = unsignedShift ? (double)(ux >> (y & 31)) : (double)(x >> (y & 31)); break;
                }
                result = RValue_Real(r);
            }
        }
    }
    // Released after the computation because the values used above were read from these slots.
    ReleaseOperand(sp, t1);
    ReleaseOperand(afterRight, t2);
    // The result takes the last VM_VALUE bytes of the space the operands filled. It can overlap
    // them, so it is written after the releases.
    uint8_t* slot = end - VM_VALUE;
    memcpy(slot, &result, sizeof result);
    return slot;
}

// A variable holding a real with a real, int32 or real variable: the common case of counters and
// loops, computed without resolving kinds or choosing slots.
inline bool FastReal(uint32_t word, uint8_t* sp, int op, uint8_t** out) {
    if ((word & 0xf00) != 0 || VM_Type2(word) != VM_TYPE_VARIABLE) return false;
    int t1 = VM_Type1(word);
    double r;
    int32_t width;
    switch (t1) {
    case VM_TYPE_REAL: r = Stack_Real(sp); width = VM_SLOT; break;
    case VM_TYPE_INT32: r = Stack_I32(sp); width = VM_SLOT; break;
    case VM_TYPE_VARIABLE: {
        const RValue* v = Stack_Value(sp);
        if (v->kind != VALUE_REAL) return false;
        r = v->real;
        width = VM_VALUE;
        break;
    }
    default: return false;
    }
    // The left operand lies after the right one and doubles as the result slot. Real values hold
    // no reference, so popping the right side needs no release.
    RValue* left = Stack_Value(sp + width);
    if (left->kind != VALUE_REAL) return false;
    double l = left->real;
    switch (op) {
    case VM_ADD: left->real = l + r; break;
    case VM_SUB: left->real = l - r; break;
    case VM_MUL: left->real = l * r; break;
    case VM_DIV: left->real = l / r; break;
    // Ops without a quick form go back to Binary with both operands untouched.
    default: return false;
    }
    // The value is reused in place, so flags of the old left operand must not carry over to the
    // result.
    left->flags = 0;
    *out = (uint8_t*)left;
    return true;
}

// Tries the quick path, then the script path, then the typed one. The right operand lies at sp and
// the left after it; the returned position is the new top of the stack.
uint8_t* Binary(uint32_t word, uint8_t* sp, VMExec* state, int op) {
    uint8_t* fast;
    if (FastReal(word, sp, op, &fast)) return fast;
    if (ScriptObjectPath(op, word)) return BinaryScript(word, sp, state, op);
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    Operand r, l;
    uint8_t* afterRight = ReadOperand(state, op, 1, t1, sp, &r);
    uint8_t* end = ReadOperand(state, op, 2, t2, afterRight, &l);
    Result res;
    // If an operand could not be used, its error is already raised; res stays empty and a zero or
    // null result is still pushed.
    if (!r.failed && !l.failed) {
        if (!KeepsStrings(op)) {
            StringToNumber(state, op, 1, t1 == VM_TYPE_VARIABLE, &r);
            StringToNumber(state, op, 2, t2 == VM_TYPE_VARIABLE, &l);
        }
        res = Compute(state, op, word, l, r);
    }
    // This has to come after Compute, which reads strings borrowed from the slots, and before
    // Store, which may write over them.
    ReleaseOperand(sp, t1);
    ReleaseOperand(afterRight, t2);
    // The class depends on the instruction word and not on the computed result, so the stack moves
    // by the same amount after an error.
    int cls = VM_ArithResultClass(op, word);
    uint8_t* slot = end - VM_ClassWidth(cls);
    Store(slot, cls, res);
    return slot;
}

}  // namespace

// Tells from the instruction word alone which class of slot the result takes, or -1 for types the
// op has no entry for. Binary places its result by this, so a change to the kinds Compute returns
// must be matched here.
int VM_ArithResultClass(int op, uint32_t word) {
    // Script results are full variables, except for mode 1 of not, where UnaryScript pushes an
    // int32 of 0 or 1.
    if (ScriptObjectPath(op, word)) return (op == VM_NOT && ((word >> 8) & 0xf) == 1) ? VM_CLASS_N4 : VM_CLASS_VALUE;
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    if (op == VM_NEG || op == VM_NOT) {
        switch (t1) {
        case 0: case 3: return VM_CLASS_N8;
        case 1: case 2: case 4: return VM_CLASS_N4;
        // Type 6 shares the variable class because Unary replaces a string by a variable holding
        // its number.
        case 5: case 6: return VM_CLASS_VALUE;
        default: return -1;
        }
    }
    // The left type is the high digit and the right type the low one: 0x26 is type 2 on the left
    // and type 6 on the right.
    int pair = (t2 << 4) | t1;
    switch (pair) {
    // Pairs of plain numbers are settled once for all ops: int32 with int32 stays N4, the other
    // listed mixes take N8.
    case 0x00: case 0x02: case 0x03: case 0x20: case 0x23: case 0x30: case 0x32: case 0x33: return VM_CLASS_N8;
    case 0x22: return VM_CLASS_N4;
    default: break;
    }
    switch (op) {
    case VM_ADD:
        // A number plus a string keeps the number's class, as Compute does. The reverse pairs such
        // as 0x62 are absent and give -1.
        if (pair == 0x06 || pair == 0x36) return VM_CLASS_N8;
        if (pair == 0x26) return VM_CLASS_N4;
        if (pair == 0x66) return VM_CLASS_STRING;
        [[fallthrough]];
    case VM_SUB:
    case VM_MUL:
        if (op == VM_MUL && pair == 0x66) return VM_CLASS_STRING;
        switch (pair) {
        case 0x05: case 0x25: case 0x35: case 0x50: case 0x52: case 0x53: case 0x55: case 0x56: case 0x65:
            return VM_CLASS_VALUE;
        default: return -1;
        }
    case VM_DIV: case VM_REM: case VM_MOD: case VM_XOR:
        if (op == VM_XOR && pair == 0x44) return VM_CLASS_N4;
        switch (pair) {
        case 0x05: case 0x25: case 0x35: case 0x50: case 0x52: case 0x53: case 0x55: return VM_CLASS_VALUE;
        default: return -1;
        }
    case VM_AND: case VM_OR:
        if (pair == 0x44) return VM_CLASS_N4;
        switch (pair) {
        // And and or also accept a bool paired with a variable, 0x45 and 0x54, which xor does not
        // list.
        case 0x05: case 0x25: case 0x35: case 0x45: case 0x50: case 0x52: case 0x53: case 0x54: case 0x55:
            return VM_CLASS_VALUE;
        default: return -1;
        }
    case VM_SHL: case VM_SHR:
        if (pair == 0x44) return VM_CLASS_N4;
        switch (pair) {
        // Shifts list fewer variable pairs than the other ops: 0x35 and 0x53 are absent and give
        // -1.
        case 0x05: case 0x25: case 0x50: case 0x52: case 0x55: return VM_CLASS_VALUE;
        default: return -1;
        }
    default: return -1;
    }
}

// The handlers share one signature, and the unnamed argument is not used by arithmetic. The op
// code passed on selects the path, the case in Compute and the name in messages.
uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_ADD); }
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_SUB); }
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_MUL); }
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_DIV); }
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_REM); }
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_MOD); }
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_AND); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_OR); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_XOR); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_SHL); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Binary(w, sp, s, VM_SHR); }

// ---- neg and not ----

namespace {

// Handles neg and not for the script path. As in BinaryScript, a failure leaves the result
// undefined but still releases the operand and pushes.
uint8_t* UnaryScript(uint32_t word, uint8_t* sp, VMExec*, int op) {
    int t1 = VM_Type1(word);
    int mode = (int)((word >> 8) & 0xf);
    RValue v = RValue_Undefined();
    uint8_t* end = VM_ReadTyped(&v, t1, sp);
    RValue result = RValue_Undefined();
    bool failed = false;
    int resultClass = VM_ClassOfType(5);
    if (op == VM_NEG) {
        if (Unset(v)) VM_ThrowReferenceError("%s", mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2");
        else {
            double d = ToNumberOr(v, &failed);
            if (failed) VM_ThrowTypeError("Unary - could not convert expr to a number");
            else if (mode == 1) {
                // Flipping the sign of a NaN would change its bits, so one fixed NaN pattern with
                // a clear sign bit is stored instead.
                if (std::isnan(d)) {
                    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
                    memcpy(&d, &bits, 8);
                } else {
                    d = -d;
                }
                result = RValue_Real(d);
            } else {
                // Mode 2 converts to a number and keeps the sign, so the text "5" gives 5.
                result = RValue_Real(d);
            }
        }
    } else if (mode == 1) {
        resultClass = VM_CLASS_N4;
        bool b = false;
        if (Unset(v)) VM_ThrowReferenceError("could not find lhs variable in logical not");
        else b = JS_ToBoolean(&v);
        // The truth value is taken before the release. This branch returns by itself because it
        // pushes an int32 slot and not a variable, as VM_ArithResultClass reports.
        ReleaseOperand(sp, t1);
        uint8_t* slot = end - VM_SLOT;
        Stack_SetI32(slot, b ? 0 : 1);
        return slot;
    } else {
        if (Unset(v)) VM_ThrowReferenceError("could not find lhs variable in binary not");
        else {
            double d = ToNumberOr(v, &failed);
            // The bits are flipped as an int32, so 5 gives -6. The typed path uses 64 bits for a
            // real.
            if (failed) VM_ThrowTypeError("Unary ~ could not convert expr to a number");
            else result = RValue_Real((double)~Real_ToInt32(d));
        }
    }
    ReleaseOperand(sp, t1);
    uint8_t* slot = end - VM_ClassWidth(resultClass);
    memcpy(slot, &result, sizeof result);
    return slot;
}

// Numeric slots are rewritten in place with their type kept, so sp does not move; a string is
// replaced by a variable. A type without a stack class is left alone.
uint8_t* Unary(uint32_t word, uint8_t* sp, VMExec* state, int op) {
    int t1 = VM_Type1(word);
    if (VM_ClassOfType(t1) < 0) return sp;
    if (ScriptObjectPath(op, word)) return UnaryScript(word, sp, state, op);
    bool neg = op == VM_NEG;
    switch (t1) {
    case VM_TYPE_REAL: {
        double d = Stack_Real(sp);
        Stack_SetReal(sp, neg ? -d : (double)~Real_ToInt64(d));
        return sp;
    }
    case VM_TYPE_FLOAT: {
        float f = Stack_F32(sp);
        // A float goes through int32, whereas a real goes through int64.
        Stack_SetF32(sp, neg ? -f : (float)~Real_ToInt32(f));
        return sp;
    }
    case VM_TYPE_INT32: {
        int32_t n = Stack_I32(sp);
        // Negating in unsigned arithmetic lets -2147483648 wrap to itself without signed overflow.
        // The other integer cases follow the same pattern.
        Stack_SetI32(sp, neg ? (int32_t)(0u - (uint32_t)n) : ~n);
        return sp;
    }
    case VM_TYPE_INT64: {
        int64_t n = Stack_I64(sp);
        Stack_SetI64(sp, neg ? (int64_t)(0ull - (uint64_t)n) : ~n);
        return sp;
    }
    case VM_TYPE_BOOL: {
        int32_t n = Stack_I32(sp);
        // Not is logical for a bool slot: 0 gives 1 and any other number gives 0.
        Stack_SetI32(sp, neg ? (int32_t)(0u - (uint32_t)n) : (n == 0 ? 1 : 0));
        return sp;
    }
    case VM_TYPE_STRING: {
        RefString* s = Stack_String(sp);
        // The number is read while the slot still holds the string, and the string is released
        // before the slot is overwritten.
        double d = VM_StringToReal(state, s, neg ? "DoNeg :: Execution Engine - Cannot operate on string type"
                                                 : "DoNot :: Execution Engine - Cannot operate on string type");
        VM_ReleaseString(s);
        RValue v = RValue_Real(neg ? -d : (double)~Real_ToInt64(d));
        // The variable ends where the string slot ended, so its start is worked out from that end
        // and not from sp.
        uint8_t* slot = sp + VM_SLOT - VM_VALUE;
        memcpy(slot, &v, sizeof v);
        return slot;
    }
    default: {
        RValue* v = Stack_Value(sp);
        switch (v->Kind()) {
        case VALUE_REAL: case VALUE_BOOL:
            if (neg) v->real = -v->real;
            else *v = RValue_Real((double)~Real_ToInt64(v->real));
            break;
        case VALUE_STRING: {
            double d = VM_StringToReal(state, v->str, neg ? "DoNeg :: Execution Engine - Cannot operate on string type"
                                                          : "DoNot :: Execution Engine - Cannot operate on string type");
            // The string must be given up before the value is overwritten, or its reference would
            // be lost; d already holds the number.
            RValue_Free(v);
            *v = RValue_Real(neg ? -d : (double)~Real_ToInt64(d));
            break;
        }
        case VALUE_INT32: v->v32 = neg ? (int32_t)(0u - (uint32_t)v->v32) : ~v->v32; break;
        case VALUE_INT64: v->v64 = neg ? (int64_t)(0ull - (uint64_t)v->v64) : ~v->v64; break;
        // The kinds from here on raise an error and leave the value as it was, so sp still points
        // at a variable.
        case VALUE_ARRAY:
            VM_Error(state, neg ? "DoNeg :1: illegal array use" : "DoNot :: illegal array use");
            break;
        case VALUE_PTR:
            VM_Error(state, neg ? "DoNeg :1: illegal pointer use" : "DoNot :: Malformed variable");
            break;
        case VALUE_UNDEFINED:
            VM_Error(state, neg ? "DoNeg :1: undefined value" : "DoNot :: Malformed variable");
            break;
        default:
            VM_Error(state, neg ? "DoNeg :1: Malformed variable" : "DoNot :: Malformed variable");
            break;
        }
        return sp;
    }
    }
}

}  // namespace

uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Unary(w, sp, s, VM_NEG); }
uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* s) { return Unary(w, sp, s, VM_NOT); }
