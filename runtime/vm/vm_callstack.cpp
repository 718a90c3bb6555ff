// debug_get_callstack over the stack-trace records every running script keeps (compiled game code
// pushes one per call).
#include "vm/vm_callstack.h"

#include <string>

#include "script/builtin_table.h"
#include "script/code.h"

namespace {

// One element per frame, innermost first: the frame's name, with ":" and its line counted from 1
// when the line is known (not negative); the last element is the real 0.
void F_DebugGetCallstack(BuiltinArgs& a) {
    RValue_SetNewArray(&a.result);
    int32_t i = 0;
    std::string text;
    for (const StackTraceFrame* f = StackTrace_Top; f; f = f->previous, ++i) {
        text = f->name ? f->name : "";
        if (f->line >= 0) text += ":" + std::to_string((int64_t)f->line + 1);
        RValue element = RValue_Undefined();
        RValue_InitString(&element, text.c_str());
        RefArray_SetValue(&a.result, &element, i);
        RValue_Free(&element);
    }
    RValue zero = RValue_Real(0);
    RefArray_SetValue(&a.result, &zero, i);
}

}  // namespace

void VM_RegisterMiscFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("debug_get_callstack", 0, "", F_DebugGetCallstack),
    };
    Builtin_TakeOverTable(kRows);
}
