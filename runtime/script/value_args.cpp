/*
 * Reads the arguments of a builtin call as C++ numbers, booleans, pointers and text. The readers
 * switch on the value's kind: numeric kinds are cast directly, while the number readers send digit
 * texts and objects through ConvertToNumber. An argument that fits none of this raises an error,
 * and the reader still returns a fallback. Text written for a non-string argument goes into one
 * shared scratch area, where it stays put until Arg_ResetScratch.
 */
#include "script/value.h"
#include "script/value_private.h"
#include "script/code.h"
#include "core/memory.h"

#include <cmath>
#include <cstring>

namespace {

// The argument scratch area. When a text does not fit, a larger block is started and the full one
// kept until the next reset, because texts already handed out must stay where they are.
struct ScratchBlock {
    ScratchBlock* older;
    size_t capacity;
    size_t fill;
    // The text bytes start here and run on past the struct. NewScratchBlock allocates capacity
    // bytes from this offset, so capacity counts text bytes only, terminators included.
    char data[1];
};
// The newest block, the only one still being filled; older ones hang off it. Null until the first
// text is copied.
ScratchBlock* g_Scratch = nullptr;
constexpr size_t SCRATCH_FIRST_CAPACITY = 1024;

ScratchBlock* NewScratchBlock(size_t capacity, ScratchBlock* older) {
    ScratchBlock* b = (ScratchBlock*)MemoryManager_Alloc(offsetof(ScratchBlock, data) + capacity, VALUE_CODE_FILE, __LINE__, false);
    b->older = older;
    b->capacity = capacity;
    b->fill = 0;
    return b;
}

const char* ScratchCopy(const char* text) {
    size_t n = strlen(text) + 1;
    if (!g_Scratch) g_Scratch = NewScratchBlock(n > SCRATCH_FIRST_CAPACITY ? n * 3 / 2 : SCRATCH_FIRST_CAPACITY, nullptr);
    if (g_Scratch->fill + n > g_Scratch->capacity) {
        size_t capacity = g_Scratch->capacity * 3 / 2;
        // The new block must hold at least n bytes. With 1000 of 1024 bytes used, a text of n =
        // 100 gets a block of 1536, while n = 2000 exceeds that and gets 3000 * 3 / 2 = 4500.
        if (capacity < g_Scratch->fill + n) capacity = (g_Scratch->fill + n) * 3 / 2;
        g_Scratch = NewScratchBlock(capacity, g_Scratch);
    }
    char* at = g_Scratch->data + g_Scratch->fill;
    memcpy(at, text, n);
    g_Scratch->fill += n;
    return at;
}

// The value's text, copied into the scratch area.
const char* ScratchText(const RValue* v) {
    char* text = RValue_ToNewText(v);
    const char* copy = ScratchCopy(text ? text : "");
    Code_FreeMemory(text);
    return copy;
}

const char* BuiltinName() { return Builtin_CurrentName ? Builtin_CurrentName : ""; }

// n counts from 0, the message from 1.
void RaiseWrongType(const RValue* args, int n, const char* expecting) {
    Runtime_RaiseError("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), n + 1,
                       RValue_KindName(&args[n]), expecting);
}

// Looks at the first character only: "12abc" goes on to the conversion, while "-5", ".5" and " 5"
// do not and end in the reader's type error.
bool IsDigitText(const RValue* v) {
    const char* text = RValue_GetText(v);
    return text && text[0] >= '0' && text[0] <= '9';
}

// A digit text or an object read through the object model's number conversion; false for any
// other argument. The number comes back as a real or, for a long hexadecimal text, an int64.
bool ConvertToNumber(const RValue* v, RValue* out) {
    if (!(v->Kind() == VALUE_OBJECT || (v->Kind() == VALUE_STRING && IsDigitText(v)))) return false;
    *out = RValue_Real(0);
    // The real 0 stored just before is what the reader gets when JS_ToNumber leaves out as it was.
    JS_ToNumber(out, v, false);
    return true;
}

// Both kinds share one union, so the kind must be checked before real is read.
double ConvertedReal(const RValue* c) { return c->Kind() == VALUE_INT64 ? (double)c->v64 : c->real; }

}  // namespace

void Arg_ResetScratch() {
    if (!g_Scratch) return;
    // Each block is larger than the one before it, so keeping the newest and freeing the rest
    // leaves the largest for reuse.
    while (ScratchBlock* older = g_Scratch->older) {
        g_Scratch->older = older->older;
        MemoryManager_Free(older);
    }
    g_Scratch->fill = 0;
}

double Arg_GetRealOfAnyKind(const RValue* args, int n) {
    const RValue* a = &args[n];
    RValue c;
    switch (a->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return a->real;
    case VALUE_INT32: return a->v32;
    // Beyond 2^53 a double cannot hold every integer: 9007199254740993 comes back as
    // 9007199254740992.
    case VALUE_INT64: return (double)a->v64;
    default:
        if (ConvertToNumber(a, &c)) return ConvertedReal(&c);
        RaiseWrongType(args, n, "Number (QxVR)");
        return 0;
    }
}

float Arg_GetFloatOfAnyKind(const RValue* args, int n) {
    const RValue* a = &args[n];
    RValue c;
    switch (a->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return (float)a->real;
    case VALUE_INT32: return (float)a->v32;
    case VALUE_INT64: return (float)a->v64;
    default:
        if (ConvertToNumber(a, &c)) return (float)ConvertedReal(&c);
        RaiseWrongType(args, n, "Number (QxVF)");
        return 0;
    }
}

int32_t Arg_GetInt32OfAnyKind(const RValue* args, int n) {
    const RValue* a = &args[n];
    RValue c;
    switch (a->Kind()) {
    // Keeps the low 32 bits instead of clamping: 4294967301.0 gives 5.
    case VALUE_REAL: case VALUE_BOOL: return Real_ToInt32(a->real);
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return (int32_t)a->v64;
    default:
        if (ConvertToNumber(a, &c)) {
            if (c.Kind() == VALUE_INT64) return (int32_t)c.v64;
            // Only a converted NaN is reported. A NaN passed as a plain real becomes INT64_MIN,
            // whose low 32 bits give 0.
            if (std::isnan(c.real)) {
                if (a->Kind() == VALUE_STRING)
                    Runtime_RaiseError("%s argument %d unable to convert to integer from provided string (%s), result is nan",
                                       BuiltinName(), n + 1, RValue_GetText(a));
                else
                    Runtime_RaiseError("%s argument %d unable to convert to integer, result is nan", BuiltinName(), n + 1);
            }
            return Real_ToInt32(c.real);
        }
        RaiseWrongType(args, n, "Number (QxVI32)");
        return 0;
    }
}

int64_t Arg_GetInt64(const RValue* args, int n) {
    const RValue* a = &args[n];
    RValue c;
    switch (a->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return Real_ToInt64(a->real);
    case VALUE_INT32: return a->v32;
    case VALUE_INT64: return a->v64;
    default:
        // An int64 result is returned as it stands, since a detour through double could lose low
        // bits.
        if (ConvertToNumber(a, &c)) return c.Kind() == VALUE_INT64 ? c.v64 : Real_ToInt64(c.real);
        RaiseWrongType(args, n, "Number");
        return 0;
    }
}

// Wraps modulo 2^32: -1 gives 4294967295 from a real, an int32 or an int64 alike, and the real
// 4294967296 gives 0.
uint32_t Arg_GetUInt32(const RValue* args, int n) {
    const RValue* a = &args[n];
    RValue c;
    switch (a->Kind()) {
    // A negative real is taken as a signed integer and returned as its bits.
    case VALUE_REAL: case VALUE_BOOL: return (uint32_t)Real_ToInt64(a->real);
    case VALUE_INT32: return (uint32_t)a->v32;
    case VALUE_INT64: return (uint32_t)a->v64;
    default:
        if (ConvertToNumber(a, &c)) return c.Kind() == VALUE_INT64 ? (uint32_t)c.v64 : (uint32_t)Real_ToInt64(c.real);
        RaiseWrongType(args, n, "Number (QxVU32)");
        return 0;
    }
}

bool Arg_GetBool(const RValue* args, int n) {
    const RValue* a = &args[n];
    switch (a->Kind()) {
    // The threshold depends on the kind: the real 0.5 is false and 0.51 true, and negative numbers
    // are false. Undefined counts as false without an error, but texts and objects raise one
    // because ConvertToNumber is not used here.
    case VALUE_REAL: return a->real > 0.5;
    case VALUE_BOOL: return a->real != 0;
    case VALUE_INT32: return a->v32 > 0;
    case VALUE_INT64: return a->v64 > 0;
    case VALUE_UNDEFINED: return false;
    default:
        RaiseWrongType(args, n, "Number (QxVB)");
        return false;
    }
}

void* Arg_GetPointer(const RValue* args, int n) {
    const RValue* a = &args[n];
    switch (a->Kind()) {
    case VALUE_REAL: return (void*)(intptr_t)Real_ToInt64(a->real);
    case VALUE_INT32: return (void*)(intptr_t)a->v32;
    case VALUE_INT64: return (void*)(intptr_t)a->v64;
    case VALUE_PTR: return a->ptr;
    default:
        RaiseWrongType(args, n, "Number or Pointer");
        // The fallback is the all-ones address, not null, so a null test does not catch it. The
        // integer -1 gives the same pointer.
        return (void*)(intptr_t)-1;
    }
}

const char* Arg_GetString(const RValue* args, int n) {
    const RValue* a = &args[n];
    switch (a->Kind()) {
    case VALUE_STRING: {
        // A string's text does not pass through the scratch area; only the kinds below are
        // converted and copied there.
        const char* text = RValue_GetText(a);
        return text ? text : String_Empty();
    }
    case VALUE_REAL: case VALUE_BOOL: case VALUE_INT32: case VALUE_INT64: case VALUE_OBJECT:
        return ScratchText(a);
    default:
        RaiseWrongType(args, n, "String (QxVS)");
        return String_Empty();
    }
}
