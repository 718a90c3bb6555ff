/*
 * Moves values between script calls and native builtins: arguments are decoded into typed slots,
 * setters replace the result, and row tables are passed one by one to the function registry.
 */
#include "script/builtin_table.h"

#include "script/builtins.h"

namespace {

// Value returns a reference, so the fallback for a missing argument must outlive the call.
const RValue kUndefined = RValue_Undefined();

}  // namespace

const RValue& BuiltinArgs::Value(int n) const { return Has(n) ? args[n] : kUndefined; }

void BuiltinArgs::SetInt64(int64_t n) {
    RValue_Clear(&result);
    result = RValue_Int64(n);
}

void BuiltinArgs::SetString(const char* text) { RValue_AssignString(&result, text ? text : ""); }

void BuiltinArgs::SetPointer(void* p) {
    RValue_Clear(&result);
    result = RValue_Ptr(p);
}

// The old result is cleared before v is read, so v must not be the result itself.
void BuiltinArgs::SetValue(const RValue& v) {
    RValue_Clear(&result);
    RValue_Copy(&result, &v);
}

// Codes are read from the lowest four bits up. With kinds 0x7A3 and one argument, 3 fills slot 0
// as an int32, 10 makes the rest optional, and 7 gives slot 1 an empty string.
bool BuiltinArgs_Read(BuiltinArgs& a, uint64_t kinds) {
    const uint32_t errorsBefore = Error_RaisedCount;
    bool optional = false;
    // Missing mandatory arguments are read from a padded copy, so the readers see undefined values.
    RValue padded[BUILTIN_TABLE_MAX_ARGS];
    int n = 0;
    for (uint64_t rest = kinds; rest != 0 && n < BUILTIN_TABLE_MAX_ARGS; rest >>= 4) {
        const unsigned code = (unsigned)(rest & 0xf);
        // The marker uses up no argument, so n stays put.
        if (code == 10) {
            optional = true;
            continue;
        }
        BuiltinArgs::Slot& slot = a.slot[n];
        slot.i = 0;
        const RValue* args = a.args;
        if (n >= a.argc) {
            if (optional) {
                if (code == 7) slot.s = "";
                ++n;
                continue;
            }
            // Readers index by n, so the real arguments before it keep their positions.
            for (int k = 0; k <= n; ++k) padded[k] = k < a.argc ? a.args[k] : RValue_Undefined();
            args = padded;
        }
        switch (code) {
            case 1: slot.d = Arg_GetReal(args, n); break;
            case 2: slot.d = (double)Arg_GetFloat(args, n); break;
            case 3: slot.i = Arg_GetInt32(args, n); break;
            case 4: slot.i = Arg_GetUInt32(args, n); break;
            case 5: slot.i = Arg_GetInt64(args, n); break;
            case 6: slot.i = Arg_GetBool(args, n) ? 1 : 0; break;
            case 7: slot.s = Arg_GetString(args, n); break;
            case 8: slot.p = Arg_GetPointer(args, n); break;
            default: break;   // any value: read through Value(n)
        }
        // A changed error count is the failure signal; later slots stay unfilled.
        if (Error_RaisedCount != errorsBefore) return false;
        ++n;
    }
    return true;
}

void Builtin_RegisterTable(const BuiltinRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) Function_Add(rows[i].name, rows[i].entry, rows[i].argc);
}

// Unlike registration, this passes no argument count.
void Builtin_TakeOverTable(const BuiltinRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) Function_TakeOver(rows[i].name, rows[i].entry);
}
