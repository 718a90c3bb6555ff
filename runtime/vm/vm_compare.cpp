// Comparison (set) and conversion (conv) instructions.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "script/code.h"
#include "vm/vm_private.h"

namespace {

// Executes the set and conv instructions on the typed values at the top of the stack. DoSet takes
// the right operand from the top and the left one beneath it, then compares them either by the
// typed rules of CompareTyped (modes up to 6) or by the script language's rules in CompareScript
// (modes from 7). DoConv replaces one value by its converted form. Both work out the result before
// releasing or overwriting what they read, and place it so that it ends where the consumed values
// ended.
enum Kind : uint8_t { K_NONE, K_REAL, K_FLOAT, K_INT32, K_INT64, K_BOOL, K_STRING, K_UNDEFINED };

// One side of a comparison, widened so that few cases remain. The text is borrowed from the stack
// value and is valid only until DoSet releases it.
struct Operand {
    Kind kind = K_NONE;
    double r = 0;
    int64_t l = 0;   // int32, int64 and bool
    const char* text = nullptr;
};

// Reads one operand and returns the address just past it, without taking ownership. Side 1 is the
// right operand and 2 the left, used for the error message. A variable of a kind not listed sets
// failed, which makes the comparison false whatever the mode.
uint8_t* ReadCompared(VMExec* state, int side, int type, uint8_t* p, Operand* o, bool* failed) {
    switch (type) {
    case VM_TYPE_REAL: o->kind = K_REAL; o->r = Stack_Real(p); return p + VM_SLOT;
    case VM_TYPE_FLOAT: o->kind = K_FLOAT; o->r = Stack_F32(p); return p + VM_SLOT;
    case VM_TYPE_INT32: o->kind = K_INT32; o->l = Stack_I32(p); return p + VM_SLOT;
    case VM_TYPE_INT64: o->kind = K_INT64; o->l = Stack_I64(p); return p + VM_SLOT;
    case VM_TYPE_BOOL: o->kind = K_BOOL; o->l = Stack_I32(p); return p + VM_SLOT;
    case VM_TYPE_STRING: o->kind = K_STRING; o->text = VM_StringText(Stack_String(p)); return p + VM_SLOT;
    case VM_TYPE_VARIABLE: {
        const RValue* v = Stack_Value(p);
        switch (v->Kind()) {
        // A bool inside a variable is compared as a real, unlike a bool that lies on the stack
        // with its own type.
        case VALUE_REAL: case VALUE_BOOL: o->kind = K_REAL; o->r = v->real; break;
        case VALUE_STRING: o->kind = K_STRING; o->text = VM_StringText(v->str); break;
        // References compare by the low 32 bits of their payload: the same array or object is equal.
        case VALUE_ARRAY: case VALUE_PTR: case VALUE_OBJECT: case VALUE_INT32:
            o->kind = K_INT32;
            o->l = (int32_t)(uint32_t)(uint64_t)v->v64;
            break;
        case VALUE_INT64: o->kind = K_INT64; o->l = v->v64; break;
        case VALUE_UNDEFINED: o->kind = K_UNDEFINED; break;
        default:
            *failed = true;
            VM_Error(state, "DoSet :%d: Malformed variable", side);
            break;
        }
        return p + VM_VALUE;
    }
    default: return p;
    }
}

bool IsNumber(Kind k) { return k == K_REAL || k == K_FLOAT || k == K_INT32 || k == K_INT64 || k == K_BOOL; }

// The text read as the number's kind; false when nothing could be read.
bool TextAs(Kind kind, const char* text, Operand* out, bool report) {
    switch (kind) {
    case K_REAL: case K_FLOAT: {
        double d = 0;
        bool ok = VM_TextToReal(text, &d, report);
        out->kind = K_REAL;
        // Unreadable text counts as 0. Equality tests stop on the false return, while ordering
        // tests go on with this 0.
        out->r = ok ? d : 0;
        return ok;
    }
    case K_BOOL: {
        bool b = false;
        bool ok = VM_TextToBool(text, &b, report);
        out->kind = K_BOOL;
        out->l = ok && b ? 1 : 0;
        return ok;
    }
    default: {
        int64_t n = 0;
        bool ok = VM_TextToInt64(text, &n, report);
        // The integer keeps the kind of the number it is compared with, so that NumberDifference
        // finds a matching pair.
        out->kind = kind;
        out->l = ok ? n : 0;
        return ok;
    }
    }
}

// Numbers of two kinds compared: false when the pair has no comparison.
bool NumberDifference(const Operand& a, const Operand& b, double* d) {
    if (a.kind == K_REAL || b.kind == K_REAL) {
        const Operand& other = a.kind == K_REAL ? b : a;
        if (other.kind == K_FLOAT) return false;
        double x = a.kind == K_REAL ? a.r : (double)a.l;
        double y = b.kind == K_REAL ? b.r : (double)b.l;
        double diff = x - y;
        // Two infinities of the same sign subtract to NaN but are equal, so the difference becomes
        // 0. Any other NaN is passed on.
        if (std::isnan(diff) && std::isinf(x) && std::isinf(y)) diff = 0;
        // A real compared with a bool compares the whole part of the difference.
        if (other.kind == K_BOOL) diff = std::trunc(diff);
        *d = diff;
        return true;
    }
    // Int32 and bool operands were widened to 64 bits when read, so their difference cannot
    // overflow.
    bool intOrBool = (a.kind == K_INT32 || a.kind == K_BOOL) && (b.kind == K_INT32 || b.kind == K_BOOL);
    bool withInt64 = (a.kind == K_INT64 && (b.kind == K_INT32 || b.kind == K_INT64)) ||
                     (b.kind == K_INT64 && a.kind == K_INT32);
    if (intOrBool || withInt64) {
        *d = (double)(int64_t)((uint64_t)a.l - (uint64_t)b.l);
        return true;
    }
    return false;
}

// Modes 1 to 6 are less, less or equal, equal, not equal, greater or equal, and greater. Pairs
// without a rule here reach the last line, where only "not equal" holds. The operands come by
// value because the kind of a side may be changed below.
bool CompareTyped(int mode, Operand left, Operand right) {
    if (mode == 0) return false;
    bool equality = mode == 3 || mode == 4;
    double d = 0;
    if (IsNumber(left.kind) && IsNumber(right.kind)) {
        if (NumberDifference(left, right, &d)) return VM_CompareDecide(mode, d);
    } else if (IsNumber(left.kind) && right.kind == K_STRING) {
        // TextAs yields a real for a float, and NumberDifference has no pair of real and float, so
        // the number becomes a real as well.
        if (left.kind == K_FLOAT) left.kind = K_REAL;
        Operand converted;
        // Ordering tests report text that is not a number, equality tests pass false and stay
        // silent.
        bool ok = TextAs(left.kind, right.text, &converted, !equality);
        // Text that cannot be read as a number is simply different from it: mode 3 gives false and
        // mode 4 true.
        if (!ok && equality) return mode == 4;
        if (NumberDifference(left, converted, &d)) return VM_CompareDecide(mode, d);
    } else if (left.kind == K_STRING && IsNumber(right.kind)) {
        if (right.kind == K_FLOAT) right.kind = K_REAL;
        Operand converted;
        bool ok = TextAs(right.kind, left.text, &converted, !equality);
        if (!ok && equality) return mode == 4;
        if (NumberDifference(converted, right, &d)) return VM_CompareDecide(mode, d);
    } else if (left.kind == K_STRING && right.kind == K_STRING) {
        // The order is that of the bytes, and a null text counts as empty.
        int r = strcmp(left.text ? left.text : "", right.text ? right.text : "");
        switch (mode) {
        case 1: return r < 0;
        case 2: return r < 1;
        case 3: return r == 0;
        case 4: return r != 0;
        case 5: return r >= 0;
        case 6: return r > 0;
        default: return false;
        }
    } else if (left.kind == K_UNDEFINED && right.kind == K_UNDEFINED) {
        // Undefined equals undefined, so the three modes that include equality hold.
        return mode == 2 || mode == 3 || mode == 5;
    }
    return mode == 4;
}

// Only strings and variables hold something to release; the plain numbers are just bytes.
void Release(uint8_t* p, int type) {
    if (type == VM_TYPE_STRING) VM_ReleaseSlot(p, VM_CLASS_STRING);
    else if (type == VM_TYPE_VARIABLE) VM_ReleaseSlot(p, VM_CLASS_VALUE);
}

bool CompareScript(int mode, const RValue& left, const RValue& right) {
    bool unsetLeft = left.Kind() == VALUE_UNSET, unsetRight = right.Kind() == VALUE_UNSET;
    // Modes 7 to 10 are less, greater, less or equal, and greater or equal, built on the one "less
    // than" test.
    if (mode >= 7 && mode <= 10) {
        if (unsetLeft || unsetRight) {
            VM_ThrowReferenceError("%s", unsetLeft ? "could not find variable before comparison" : "could not find variable after comparison");
            return false;
        }
        int r;
        switch (mode) {
        // The flag is true when the left operand is passed first and false when the two are
        // swapped.
        case 7: r = JS_AbstractRelational(&left, &right, true); return r == 1;
        case 8: r = JS_AbstractRelational(&right, &left, false); return r == 1;
        // "Less or equal" is asked as "right is not less than left". It needs exactly 0, so a
        // result that is neither 0 nor 1, as for an unordered pair, makes all four modes false.
        case 9: r = JS_AbstractRelational(&right, &left, false); return r == 0;
        default: r = JS_AbstractRelational(&left, &right, true); return r == 0;
        }
    }
    if (mode == 11) {
        if (unsetLeft) return VM_ThrowReferenceError("could not find variable before 'in'"), false;
        if (unsetRight) return VM_ThrowReferenceError("could not find variable after 'in'"), false;
        if (right.Kind() != VALUE_OBJECT || !right.obj)
            return VM_ThrowTypeError("right-hand side of in operator must be an object"), false;
        char* name = JS_ToNewString(&left);
        RValue found = RValue_Unset();
        JS_GetPropertyValue(right.obj, name, &found);
        Code_FreeMemory(name);
        // The answer is taken before the value is freed. A property that holds undefined still
        // counts as present, only unset means missing.
        bool has = found.Kind() != VALUE_UNSET;
        RValue_Free(&found);
        return has;
    }
    if (mode == 12 || mode == 13) {
        if (unsetLeft || unsetRight) {
            VM_ThrowReferenceError("%s", unsetLeft ? "could not find variable before comparison" : "could not find variable after comparison");
            return false;
        }
        int r = JS_AbstractEquals(&left, &right);
        // Mode 13 tests for 0 and does not negate mode 12, so another result makes both false.
        return mode == 12 ? r == 1 : r == 0;
    }
    if (unsetLeft || unsetRight) {
        VM_ThrowReferenceError("%s", unsetLeft ? "could not find variable before '==='/'!=='" : "could not find variable after '==='/'!=='");
        return false;
    }
    int r = JS_StrictEquals(&left, &right);
    // The mode has four bits, so only 14 (strictly equal) and 15 (strictly not equal) arrive here.
    return mode == 14 ? r == 1 : r == 0;
}

}  // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    // The first type belongs to the value on top, which is the right operand; the second belongs
    // to the left.
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    int mode = (int)((word >> 8) & 0xf);
    // A variable holding a real against a real, int32 or real variable: the common loop test.
    if (t2 == VM_TYPE_VARIABLE && mode >= 1 && mode <= 6) {
        double r = 0;
        // A width of 0 means the right operand does not fit the quick path.
        int32_t width = 0;
        if (t1 == VM_TYPE_REAL) r = Stack_Real(sp), width = VM_SLOT;
        else if (t1 == VM_TYPE_INT32) r = Stack_I32(sp), width = VM_SLOT;
        else if (t1 == VM_TYPE_VARIABLE && Stack_Value(sp)->kind == VALUE_REAL) r = Stack_Value(sp)->real, width = VM_VALUE;
        const RValue* left = Stack_Value(sp + width);
        if (width && left->kind == VALUE_REAL) {
            double d = left->real - r;
            // False for NaN, which goes the long way round because two infinities must still
            // compare as equal there.
            if (d == d) {
                // Both operands are plain numbers, so there is nothing to release and the answer
                // can go straight into the last slot they occupied.
                uint8_t* slot = sp + width + VM_VALUE - VM_SLOT;
                Stack_SetI32(slot, VM_CompareDecide(mode, d) ? 1 : 0);
                return slot;
            }
        }
    }
    bool result = false;
    uint8_t* afterRight;
    uint8_t* end;
    if (mode >= 7) {
        RValue right = RValue_Undefined(), left = RValue_Undefined();
        afterRight = VM_ReadTyped(&right, t1, sp);
        end = VM_ReadTyped(&left, t2, afterRight);
        result = CompareScript(mode, left, right);
    } else {
        Operand right, left;
        bool failed = false;
        afterRight = ReadCompared(state, 1, t1, sp, &right, &failed);
        end = ReadCompared(state, 2, t2, afterRight, &left, &failed);
        if (!failed) result = CompareTyped(mode, left, right);
    }
    // Releasing waits until now because the operands above borrow their strings and objects from
    // these slots. The result is written afterwards, since its slot overlaps the left operand.
    Release(sp, t1);
    Release(afterRight, t2);
    uint8_t* slot = end - VM_SLOT;
    Stack_SetI32(slot, result ? 1 : 0);
    return slot;
}

// ---- conv ----

int VM_ConvResultClass(uint32_t word) {
    // Gives the stack class a conversion leaves, or -1 for types above 6 and for variable to
    // variable. DoConv takes the width of its result from this, so the two must agree.
    int source = VM_Type1(word), destination = VM_Type2(word);
    if (source > 6 || destination > 6) return -1;
    if (source == VM_TYPE_VARIABLE && destination == VM_TYPE_VARIABLE) return -1;
    if (source == VM_TYPE_INT64 && destination == VM_TYPE_VARIABLE) return VM_CLASS_VALUE;
    return VM_ClassOfType(destination);
}

namespace {

// Formats with "%g" the way the instruction set's string conversion does.
RefString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return VM_NewString(buffer);
}

}  // namespace

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    int source = VM_Type1(word), destination = VM_Type2(word);
    // These two bits ask for the script language's own conversions: 0x100 to a boolean, otherwise
    // 0x200 to a number. The destination type plays no part then.
    if (word & 0x300) {
        RValue v = RValue_Undefined();
        uint8_t* end = VM_ReadTyped(&v, source, sp);
        RValue copy = RValue_Undefined();
        if (v.Kind() == VALUE_UNSET) VM_ThrowReferenceError("could not find lhs variable on conv");
        else RValue_Copy(&copy, &v);
        Release(sp, source);
        if (word & 0x100) {
            bool b = copy.Kind() == VALUE_UNSET ? false : JS_ToBoolean(&copy);
            RValue_Free(&copy);
            uint8_t* slot = end - VM_SLOT;
            Stack_SetI32(slot, b ? 1 : 0);
            return slot;
        }
        // Stays undefined when the source was unset or could not be converted.
        RValue n = RValue_Undefined();
        if (copy.Kind() != VALUE_UNSET && v.Kind() != VALUE_UNSET) {
            // A 64-bit integer result is turned into a real before it is pushed.
            if (JS_ToNumber(&n, &copy, false) != 0) VM_ThrowTypeError("DoConv - could not convert expr to a number");
            else if (n.Kind() == VALUE_INT64) n = RValue_Real((double)n.v64);
        }
        RValue_Free(&copy);
        // The number is pushed as a full RValue whatever the source was, so for a source of one
        // slot the result begins below sp.
        uint8_t* slot = end - VM_VALUE;
        memcpy(slot, &n, sizeof n);
        return slot;
    }
    // The source by its kind.
    enum { S_REAL, S_INT32, S_INT64, S_BOOL, S_STRING, S_VALUE, S_NONE } kind = S_NONE;
    double r = 0;
    int64_t n = 0;
    RefString* text = nullptr;
    RValue value = RValue_Undefined();
    uint8_t* end = sp;
    switch (source) {
    case VM_TYPE_REAL: kind = S_REAL; r = Stack_Real(sp); end += VM_SLOT; break;
    case VM_TYPE_FLOAT: kind = S_REAL; r = Stack_F32(sp); end += VM_SLOT; break;
    case VM_TYPE_INT32: kind = S_INT32; n = Stack_I32(sp); end += VM_SLOT; break;
    case VM_TYPE_INT64: kind = S_INT64; n = Stack_I64(sp); end += VM_SLOT; break;
    case VM_TYPE_BOOL: kind = S_BOOL; n = Stack_I32(sp) ? 1 : 0; end += VM_SLOT; break;
    case VM_TYPE_STRING: kind = S_STRING; text = Stack_String(sp); end += VM_SLOT; break;
    // The bytes are moved out, since the result may be written over them. The local value now owns
    // the reference and is freed at the end.
    case VM_TYPE_VARIABLE: kind = S_VALUE; memcpy(&value, sp, sizeof value); end += VM_VALUE; break;
    default: break;
    }
    int cls = VM_ConvResultClass(word);
    // Aligned to the upper end of the source: a wider result starts below sp, a narrower one above
    // it.
    uint8_t* slot = end - VM_ClassWidth(cls);
    bool fromFloat = source == VM_TYPE_FLOAT;
    // A variable source of a kind that cannot be converted: the error, and a neutral value.
    bool bad = false;
    if (kind == S_VALUE) {
        switch (value.Kind()) {
        case VALUE_REAL: case VALUE_BOOL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: break;
        case VALUE_UNDEFINED: case VALUE_NULL:
            // Undefined and null may become a bool, namely false. Other destinations report an
            // error.
            if (destination != VM_TYPE_BOOL) {
                VM_Error(state, "DoConv :1: illegal undefined/null use");
                bad = true;
            }
            break;
        case VALUE_PTR: VM_Error(state, "DoConv :1: illegal pointer use"); bad = true; break;
        case VALUE_ARRAY: VM_Error(state, "DoConv :1: illegal array use"); bad = true; break;
        case VALUE_UNSET: VM_Error(state, "DoConv :1: Could not find variable"); bad = true; break;
        default: VM_Error(state, "DoConv :1: Malformed variable"); bad = true; break;
        }
    }
    switch (destination) {
    case VM_TYPE_REAL:
    case VM_TYPE_FLOAT: {
        double d = 0;
        switch (kind) {
        case S_REAL: d = r; break;
        case S_INT32: case S_INT64: case S_BOOL: d = (double)n; break;
        case S_STRING: VM_TextToReal(VM_StringText(text), &d, true); break;
        case S_VALUE: if (!bad) d = destination == VM_TYPE_REAL ? Arg_GetReal(&value, 0) : Arg_GetFloat(&value, 0); break;
        default: break;
        }
        if (destination == VM_TYPE_REAL) Stack_SetReal(slot, d);
        else Stack_SetF32(slot, (float)d);
        break;
    }
    case VM_TYPE_INT32: case VM_TYPE_INT64: {
        int64_t v = 0;
        switch (kind) {
        // A float goes through the 32-bit conversion even when the destination is int64; a real
        // goes through the 64-bit one.
        case S_REAL: v = fromFloat ? (int64_t)Real_ToInt32(r) : Real_ToInt64(r); break;
        case S_INT32: case S_INT64: case S_BOOL: v = n; break;
        case S_STRING: VM_TextToInt64(VM_StringText(text), &v, true); break;
        case S_VALUE: if (!bad) v = destination == VM_TYPE_INT32 ? Arg_GetInt32(&value, 0) : Arg_GetInt64(&value, 0); break;
        default: break;
        }
        // Keeps the low 32 bits, so 4294967297 becomes 1.
        if (destination == VM_TYPE_INT32) Stack_SetI32(slot, (int32_t)(uint32_t)(uint64_t)v);
        else Stack_SetI64(slot, v);
        break;
    }
    case VM_TYPE_BOOL: {
        bool b = false;
        switch (kind) {
        // A real must exceed one half: 0.5 is false and 0.6 true. Integers below must be positive,
        // so -1 is false.
        case S_REAL: b = r > 0.5; break;
        case S_INT32: case S_INT64: case S_BOOL: b = n > 0; break;
        case S_STRING: {
            const char* t = VM_StringText(text);
            if (!String_ParseBool(t, &b)) {
                Runtime_RaiseError("unable to convert string \"%s\" to bool", t);
                b = false;
            }
            break;
        }
        case S_VALUE:
            if (bad) break;
            // A string in a variable is true only when it is exactly "true", and other text gives
            // false without an error. A string typed on the stack goes through String_ParseBool
            // above instead.
            if (value.Kind() == VALUE_STRING) b = !strcmp(VM_StringText(value.str), "true");
            else if (value.Kind() == VALUE_UNDEFINED || value.Kind() == VALUE_NULL) b = false;
            else b = Arg_GetBool(&value, 0);
            break;
        default: break;
        }
        Stack_SetI32(slot, b ? 1 : 0);
        break;
    }
    case VM_TYPE_VARIABLE: {
        RValue v;
        switch (kind) {
        case S_REAL: v = RValue_Real(r); break;
        // Int32 becomes a real inside a variable, while int64 and bool keep kinds of their own.
        case S_INT32: v = RValue_Real((double)n); break;
        case S_INT64: v = RValue_Int64(n); break;
        case S_BOOL: v = RValue_Bool(n != 0); break;
        // The reference moves into the new value. Clearing text keeps the release at the end from
        // dropping it.
        case S_STRING: v = RValue_Undefined(); v.str = text; v.kind = VALUE_STRING; text = nullptr; break;
        default: v = RValue_Real(0); break;
        }
        memcpy(slot, &v, sizeof v);
        break;
    }
    case VM_TYPE_STRING: {
        RefString* s = nullptr;
        switch (kind) {
        // The %g format keeps six significant digits, so 1234567 becomes "1.23457e+06".
        case S_REAL: s = fromFloat ? Formatted("%g", (double)(float)r) : Formatted("%g", r); break;
        case S_INT32: s = Formatted("%d", (int32_t)n); break;
        case S_INT64: s = Formatted("%lld", (long long)n); break;
        case S_BOOL: s = VM_NewString(n ? "true" : "false"); break;
        case S_STRING: s = text; text = nullptr; break;
        case S_VALUE:
            if (value.Kind() == VALUE_STRING) {
                s = value.str;
                // The result shares the string with value, which is freed at the end, so it needs
                // a reference of its own.
                VM_RetainString(s);
            } else {
                char* t = RValue_ToNewText(&value);
                s = VM_NewString(t);
                Code_FreeMemory(t);
            }
            break;
        default: s = VM_NewString(""); break;
        }
        Stack_SetString(slot, s);
        break;
    }
    default: break;
    }
    // Still set only if no result took the string over.
    if (text) VM_ReleaseString(text);
    if (kind == S_VALUE) RValue_Free(&value);
    return slot;
}
