// Bytecode from outside: any block is checked, and what the check accepts runs (as the script
// scr_fuzz, so that it may call itself) with a budget of instructions, errors cut short.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_vm_support.h"
#include "script/code.h"
#include "script/scripts.h"
#include "vm/vm.h"

extern int64_t VM_InstructionBudget;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzVm_Setup();
    if (size > 65536) return 0;
    // A refused block is cut before the instruction the check names and checked again, so that a
    // mutation deep in a block still lets the instructions before it run; one refused at its first
    // word starts a word later.
    int32_t length = (int32_t)(size & ~(size_t)3);
    std::unique_ptr<VMBuffer> buffer;
    for (int tries = 0;; ++tries) {
        buffer.reset(VMBuffer_Create(data, length, "scr_fuzz"));
        char reason[256];
        if (buffer->Convert(reason, sizeof reason)) break;
        int32_t at = -1;
        if (tries == 32 || sscanf(reason, "at offset %d", &at) != 1 || at < 0 || at >= length) return 0;
        if (at == 0) {
            data += 4;
            length -= 4;
        } else {
            length = at;
        }
        if (length <= 0) return 0;
    }
    CCode* code = new CCode{};
    code->kind = CODE_RUN;
    code->name = "scr_fuzz";
    code->vmBuffer = buffer.get();
    code->localCount = 4;
    code->fixedValue = RValue_Undefined();
    CScript* script = Script_Get(0);
    script->code = code;
    VM_InstructionBudget = 100000;
    RValue arguments[2] = {RValue_Real(3), RValue_Undefined()};
    RValue_InitString(&arguments[1], "x");
    RValue result = RValue_Undefined();
    VM_ExecCode(code, nullptr, nullptr, &result, nullptr, 2, arguments, nullptr);
    RValue_Free(&result);
    RValue_Free(&arguments[1]);
    script->code = nullptr;
    Code_DeleteBlock(code);
    FuzzVm_Reset();
    return 0;
}
