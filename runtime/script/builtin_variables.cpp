// Registration of the builtin variables in their fixed order, and the helpers their accessors share.
#include "script/builtin_variables.h"

#include <cmath>

#include "script/variables.h"

// Expands the one variable list twice, first to declare the accessors and then to register them in
// list order, which keeps the registered order in step with the BV_ ids built from the same list.
#define BUILTIN_VARIABLE_RW(name)                                          \
    bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result);   \
    bool SV_##name(CInstance* inst, int32_t arrayIndex, const RValue* value);
#define BUILTIN_VARIABLE_RO(name) bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result);
#include "script/builtin_variables.def"
#undef BUILTIN_VARIABLE_RW
#undef BUILTIN_VARIABLE_RO

void Variable_BuiltIn_RegisterAll() {
    Variable_BuiltIn_Init();
#define BUILTIN_VARIABLE_RW(name) Variable_BuiltIn_Add(#name, GV_##name, SV_##name);
#define BUILTIN_VARIABLE_RO(name) Variable_BuiltIn_Add(#name, GV_##name, nullptr);
// The count so far is the id of the next variable added, matching how firstGlobal is worked out in
// the traits.
#define BUILTIN_VARIABLE_FIRST_GLOBAL() Variable_BuiltIn_SetFirstGlobal(Variable_BuiltIn_Count());
#include "script/builtin_variables.def"
#undef BUILTIN_VARIABLE_RW
#undef BUILTIN_VARIABLE_RO
    GameValues_Reset();
}

double BuiltinVar_Real(const RValue* value) {
    return value->Kind() == VALUE_REAL ? value->real : RValue_ToReal(value);
}

// The default floating-point mode rounds halves to even.
int32_t BuiltinVar_Round(double d) {
    double r = std::nearbyint(d);
    // Catches NaN too, since it fails both comparisons; 2.5 gives 2, 3e9 gives INT32_MIN.
    if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
    return (int32_t)r;
}

void BuiltinVar_SetReal(RValue* result, double d) { RValue_SetReal(result, d); }

void BuiltinVar_SetString(RValue* result, const char* text) { RValue_AssignString(result, text); }
