// The external-library builtins (external_define, external_call, external_free and their fixed
// forms) and extension_get_string. They take their places in the miscellaneous group, where the
// external ones are only placed while the external-library switch is off.
#include "core/runtime_error.h"
#include "data/ini_file.h"
#include "net/extension.h"
#include "script/builtin_table.h"
#include "script/code.h"
#include "script/value.h"

namespace {

void Report(const char* text) { RuntimeError_Report(text, false); }

// Arguments are library, name, call type, result type, a count n and then n type codes, where code
// 1 marks text. With n = 2 the call must hold exactly 2 + 5 = 7 arguments.
void F_ExternalDefine(BuiltinArgs& a) {
    // The result is -1 from the start, so every early return below leaves the failure id behind.
    a.SetReal(-1);
    // The count is checked before the fixed arguments are read: fewer than five are not there.
    if (a.argc < 5) {
        Report("Wrong number of arguments to external_define()");
        return;
    }
    // A bad argument shows as a change in the error count, so one comparison covers all five reads
    // that follow.
    const uint32_t errors = Error_RaisedCount;
    const char* library = Arg_GetString(a.args, 0);
    const char* name = Arg_GetString(a.args, 1);
    int callType = Arg_GetInt32(a.args, 2);
    int resultType = Arg_GetInt32(a.args, 3);
    int n = Arg_GetInt32(a.args, 4);
    if (Error_RaisedCount != errors) return;
    // The sum is made in 64 bits because n comes from the script, and adding 5 near the int limit
    // would overflow. A negative n also stops here: argc is at least 5 and n + 5 is then smaller.
    if ((int64_t)a.argc != (int64_t)n + 5) {
        Report("Wrong number of arguments to external_define()");
        return;
    }
    // This must precede the loop, since types has room for sixteen entries.
    if (n > 16) {
        Report("DLL functions can have at most 16 arguments");
        return;
    }
    int types[16] = {};
    bool allNumbers = true;
    for (int i = 0; i < n; ++i) {
        int type = Arg_GetInt32(a.args, 5 + i);
        if (Error_RaisedCount != errors) return;
        // Any code but 0 ends the all-numbers case, while only code 1 is passed on as text. A code
        // of 2 among five arguments is therefore refused below.
        if (type != 0) allNumbers = false;
        types[i] = type == 1;
    }
    // DLL_Define refuses the same mix, but only with a console line; testing here gives the script
    // an error.
    if (n > 4 && !allNumbers) {
        Report("DLL functions with more than 4 arguments cannot have string arguments");
        return;
    }
    int id = DLL_Define(library, name, callType, n, types, resultType == 1);
    a.SetReal(id);
    if (id == -1) Report("Error defining an external function.");
}

// external_define0 to external_define8: library, name, the text flags of the first four forms,
// result type; always the first calling convention.
template <int N>
void F_ExternalDefineFixed(BuiltinArgs& a) {
    // Forms above four take no type flags, because DLL_Define accepts only numbers there. The
    // result type follows the flags: external_define3 reads flags at 2 to 4 and the result type at
    // 5, external_define5 reads the result type at 2.
    constexpr int typed = N <= 4 ? N : 0;
    int types[16] = {};
    for (int i = 0; i < typed; ++i) types[i] = a.Int(2 + i) == 1;
    int id = DLL_Define(a.Str(0), a.Str(1), 0, N, types, a.Int(2 + typed) == 1);
    a.SetReal(id);
    if (id == -1) Report("Error defining an external function.");
}

// A negative id, such as the -1 of a failed definition, gives -1. An id past the last definition
// reaches DLL_Call and gives 0.
void F_ExternalCall(BuiltinArgs& a) {
    int id = Arg_GetInt32(&a.Value(0), 0);
    if (id < 0) {
        a.SetReal(-1);
        return;
    }
    int count = a.argc - 1;
    // A definition takes at most sixteen values: more can match none, and are not read.
    if (count > 16) {
        a.SetReal(0);
        return;
    }
    // The id is skipped, so count must equal the argument count of the definition; otherwise
    // DLL_Call leaves the real 0.
    DLL_Call(id, count, a.args + 1, &a.result);
}

// external_call0 to external_call8: the id and N values, handed over without the negative-id test.
template <int N>
void F_ExternalCallFixed(BuiltinArgs& a) {
    // One element more than needed keeps the array legal for external_call0, where N is 0.
    RValue values[N + 1];
    for (int i = 0; i < N; ++i) values[i] = a.Value(i + 1);
    DLL_Call(a.Int(0), N, values, &a.result);
}

// The ids of the freed library stay taken, and calling one gives 0. Defining the function again
// loads the library anew and returns a new id.
void F_ExternalFree(BuiltinArgs& a) { DLL_Free(a.Str(0)); }

// Options are read from the current ini file, with the extension as section and the option as key.
// With no current ini file the error is the same as for an unknown extension, and the result stays
// the empty text.
void F_ExtensionGetString(BuiltinArgs& a) {
    a.SetString("");
    if (a.argc != 2) {
        Report("extension_get_string() - should be passed two parameters");
        return;
    }
    const uint32_t errors = Error_RaisedCount;
    const char* extension = Arg_GetString(a.args, 0);
    const char* option = Arg_GetString(a.args, 1);
    if (Error_RaisedCount != errors) return;
    IniFile* options = Ini_GetCurrent();
    if (!options || !options->FindSection(extension)) {
        Report("extension_get_string() - Extension not found, extension name not listed with options");
        return;
    }
    const char* text = options->ReadString(extension, option, "<none>");
    if (!text) {
        Report("extension_get_string() - Option name not found, option name not listed with options");
        return;
    }
    a.SetString(text);
}

}  // namespace

void InitExternalCallFunctions() {
    // The counts must agree with the indexes the templates read: external_define3 has 2 names + 3
    // flags + 1 result type = 6, external_define5 to external_define8 have 3, and external_callN
    // has N + 1. The rows with -1 leave the checking of the count to their functions.
    static const BuiltinRow rows[] = {
        BUILTIN_ROW("external_define", -1, "", F_ExternalDefine),
        BUILTIN_ROW("external_call", -1, "", F_ExternalCall),
        BUILTIN_ROW("external_free", 1, "s", F_ExternalFree),
        BUILTIN_ROW("external_define0", 3, "ssi", F_ExternalDefineFixed<0>),
        BUILTIN_ROW("external_call0", 1, "i", F_ExternalCallFixed<0>),
        BUILTIN_ROW("external_define1", 4, "ssii", F_ExternalDefineFixed<1>),
        BUILTIN_ROW("external_call1", 2, "i", F_ExternalCallFixed<1>),
        BUILTIN_ROW("external_define2", 5, "ssiii", F_ExternalDefineFixed<2>),
        BUILTIN_ROW("external_call2", 3, "i", F_ExternalCallFixed<2>),
        BUILTIN_ROW("external_define3", 6, "ssiiii", F_ExternalDefineFixed<3>),
        BUILTIN_ROW("external_call3", 4, "i", F_ExternalCallFixed<3>),
        BUILTIN_ROW("external_define4", 7, "ssiiiii", F_ExternalDefineFixed<4>),
        BUILTIN_ROW("external_call4", 5, "i", F_ExternalCallFixed<4>),
        BUILTIN_ROW("external_define5", 3, "ssi", F_ExternalDefineFixed<5>),
        BUILTIN_ROW("external_call5", 6, "i", F_ExternalCallFixed<5>),
        BUILTIN_ROW("external_define6", 3, "ssi", F_ExternalDefineFixed<6>),
        BUILTIN_ROW("external_call6", 7, "i", F_ExternalCallFixed<6>),
        BUILTIN_ROW("external_define7", 3, "ssi", F_ExternalDefineFixed<7>),
        BUILTIN_ROW("external_call7", 8, "i", F_ExternalCallFixed<7>),
        BUILTIN_ROW("external_define8", 3, "ssi", F_ExternalDefineFixed<8>),
        BUILTIN_ROW("external_call8", 9, "i", F_ExternalCallFixed<8>),
        BUILTIN_ROW("extension_get_string", 2, "", F_ExtensionGetString),
    };
    Builtin_TakeOverTable(rows);
}
