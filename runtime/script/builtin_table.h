// Builtins registered from tables. A row names the builtin, its registered argument count, the
// kinds of its arguments and a handler. The arguments are read in order by their kinds before the
// handler runs, so argument errors come first and name the builtin, and a call that passes fewer
// arguments than the kinds list reads the missing ones as undefined (the readers then report the
// wrong kind) instead of reading past the caller's array.
//
// Kinds, one character per argument:
//   r real ("To number")   f float   i int32   u uint32   l int64   b bool
//   s string   p pointer   v any value (not converted)
// A '|' marks where optional arguments start: those are read only when the call passed them, and
// read as 0, "", false or undefined otherwise (BuiltinArgs::Has tells which).
//
//   static void F_AlarmGet(BuiltinArgs& a) { a.SetReal(...a.Int(0)...); }
//   static const BuiltinRow kRows[] = {
//       BUILTIN_ROW("alarm_get", 1, "i", F_AlarmGet),
//   };
//   Builtin_RegisterTable(kRows);
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/code.h"
#include "script/value.h"

constexpr int BUILTIN_TABLE_MAX_ARGS = 16;

struct BuiltinArgs {
    RValue& result;
    CInstance* self;
    CInstance* other;
    int argc;
    RValue* args;

    bool Has(int n) const { return n >= 0 && n < argc; }
    double Real(int n) const { return slot[n].d; }
    float Float(int n) const { return (float)slot[n].d; }
    int32_t Int(int n) const { return (int32_t)slot[n].i; }
    uint32_t UInt(int n) const { return (uint32_t)slot[n].i; }
    int64_t Int64(int n) const { return slot[n].i; }
    bool Bool(int n) const { return slot[n].i != 0; }
    // Valid until the next Arg_ResetScratch (the end of the frame).
    const char* Str(int n) const { return slot[n].s; }
    void* Ptr(int n) const { return slot[n].p; }
    // The argument itself; an undefined value past the count the call passed.
    const RValue& Value(int n) const;

    void SetReal(double d) { RValue_SetReal(&result, d); }
    void SetBool(bool b) { RValue_SetReal(&result, b ? 1.0 : 0.0); }
    void SetInt64(int64_t n);
    void SetString(const char* text);
    void SetUndefined() { RValue_Clear(&result); }
    void SetPointer(void* p);
    // Copies a value into the result (strings and arrays gain a reference).
    void SetValue(const RValue& v);

    union Slot { double d; int64_t i; const char* s; void* p; };
    Slot slot[BUILTIN_TABLE_MAX_ARGS];
};

using BuiltinHandler = void (*)(BuiltinArgs&);

struct BuiltinRow {
    const char* name;
    int argc;             // the registered count; -1 for any
    BuiltinFunction entry;
};

// The kinds text packed four bits a character, so that each row's entry point is its own small
// function with its kinds and handler fixed at compile time.
constexpr uint64_t BuiltinKinds_Pack(const char* kinds) {
    uint64_t packed = 0;
    int shift = 0;
    for (const char* k = kinds; *k && shift < 64; ++k, shift += 4) {
        uint64_t code = 0;
        switch (*k) {
            case 'r': code = 1; break;
            case 'f': code = 2; break;
            case 'i': code = 3; break;
            case 'u': code = 4; break;
            case 'l': code = 5; break;
            case 'b': code = 6; break;
            case 's': code = 7; break;
            case 'p': code = 8; break;
            case 'v': code = 9; break;
            case '|': code = 10; break;
            default: throw "unknown argument kind";   // stops the compile
        }
        packed |= code << shift;
    }
    if (shift > 64) throw "too many argument kinds";
    return packed;
}

// Reads the arguments by kind into the slots; false when an argument error stopped the call.
bool BuiltinArgs_Read(BuiltinArgs& a, uint64_t kinds);

// The number of kinds when none is optional and there are few enough to read in line; -1 otherwise.
constexpr int BuiltinKinds_InlineCount(uint64_t kinds) {
    int n = 0;
    for (uint64_t rest = kinds; rest != 0; rest >>= 4, ++n)
        if ((rest & 0xf) == 10) return -1;
    return n <= 6 ? n : -1;
}

// BuiltinArgs_Read for a call that passed every argument, the kinds fixed at compile time: the
// same readers in the same order, each followed by the same error check.
template <uint64_t Rest, int N>
[[gnu::always_inline]] inline bool BuiltinArgs_ReadFrom(BuiltinArgs& a, uint32_t errorsBefore) {
    if constexpr (Rest == 0) {
        return true;
    } else {
        constexpr unsigned code = (unsigned)(Rest & 0xf);
        BuiltinArgs::Slot& slot = a.slot[N];
        slot.i = 0;
        if constexpr (code == 1) slot.d = Arg_GetReal(a.args, N);
        else if constexpr (code == 2) slot.d = (double)Arg_GetFloat(a.args, N);
        else if constexpr (code == 3) slot.i = Arg_GetInt32(a.args, N);
        else if constexpr (code == 4) slot.i = Arg_GetUInt32(a.args, N);
        else if constexpr (code == 5) slot.i = Arg_GetInt64(a.args, N);
        else if constexpr (code == 6) slot.i = Arg_GetBool(a.args, N) ? 1 : 0;
        else if constexpr (code == 7) slot.s = Arg_GetString(a.args, N);
        else if constexpr (code == 8) slot.p = Arg_GetPointer(a.args, N);
        if constexpr (code != 9)
            if (Error_RaisedCount != errorsBefore) return false;
        return BuiltinArgs_ReadFrom<(Rest >> 4), N + 1>(a, errorsBefore);
    }
}

template <uint64_t Kinds>
[[gnu::always_inline]] inline bool BuiltinArgs_ReadFixed(BuiltinArgs& a) {
    constexpr int count = BuiltinKinds_InlineCount(Kinds);
    if constexpr (count < 0) {
        return BuiltinArgs_Read(a, Kinds);
    } else {
        if (a.argc < count) return BuiltinArgs_Read(a, Kinds);
        return BuiltinArgs_ReadFrom<Kinds, 0>(a, Error_RaisedCount);
    }
}

template <BuiltinHandler Handler, uint64_t Kinds>
void BuiltinTable_Entry(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    BuiltinArgs a{result, self, other, argc, args, {}};
    if (BuiltinArgs_ReadFixed<Kinds>(a)) Handler(a);
}

#define BUILTIN_ROW(name, argc, kinds, handler) \
    BuiltinRow { name, argc, &BuiltinTable_Entry<handler, BuiltinKinds_Pack(kinds)> }

// Appends the rows in order (a name held by a stand-in is taken over in its place).
void Builtin_RegisterTable(const BuiltinRow* rows, size_t count);
template <size_t N>
void Builtin_RegisterTable(const BuiltinRow (&rows)[N]) { Builtin_RegisterTable(rows, N); }

// Points names already registered (stand-ins held in a group's fixed order) at these rows; a row
// whose name is not registered is left out, so a conditional place stays empty.
void Builtin_TakeOverTable(const BuiltinRow* rows, size_t count);
template <size_t N>
void Builtin_TakeOverTable(const BuiltinRow (&rows)[N]) { Builtin_TakeOverTable(rows, N); }
