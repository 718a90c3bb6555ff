// The call stack as the game sees it: debug_get_callstack and the headless crash report.
#include <cstring>

#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/code.h"
#include "vm/vm.h"
#include "vm/vm_callstack.h"

// Turns the chain of stack trace frames into text for scripts. VM_FormatFrame writes one frame as
// name, colon and line number, and F_DebugGetCallstack collects these into an array, innermost
// frame first, closed by a real 0.
size_t VM_FormatFrame(const StackTraceFrame* frame, char* out, size_t size) {
    // Written without the formatting library: the crash filter calls it from a signal handler.
    if (size == 0) return 0;
    size_t n = 0;
    for (const char* p = frame->name ? frame->name : ""; *p && n + 1 < size; ++p) out[n++] = *p;
    if (frame->line >= 0 && n + 1 < size) {
        out[n++] = ':';
        char digits[12];
        int count = 0;
        uint32_t line = (uint32_t)frame->line + 1;
        // Digits come out lowest first and are then copied backwards. The n + 1 < size tests keep
        // one byte for the terminator, so long text is cut short.
        do {
            digits[count++] = (char)('0' + line % 10);
            line /= 10;
        } while (line && count < 11);
        while (count > 0 && n + 1 < size) out[n++] = digits[--count];
    }
    out[n] = 0;
    return n;
}

namespace {

void F_DebugGetCallstack(BuiltinArgs& a) {
    RValue_SetNewArray(&a.result);
    int32_t i = 0;
    for (const StackTraceFrame* f = StackTrace_Top; f; f = f->previous, ++i) {
        char text[256];
        VM_FormatFrame(f, text, sizeof text);
        RValue element = RValue_Undefined();
        RValue_InitString(&element, text);
        RefArray_SetValue(&a.result, &element, i);
        RValue_Free(&element);
    }
    RValue zero = RValue_Real(0);
    // Two frames give three elements, and an empty chain gives just the 0.
    RefArray_SetValue(&a.result, &zero, i);
}

}  // namespace

void VM_RegisterMiscFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("debug_get_callstack", 0, "", F_DebugGetCallstack),
    };
    Builtin_TakeOverTable(kRows);
}
