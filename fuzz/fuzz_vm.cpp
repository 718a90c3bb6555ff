// Bytecode from outside: any block is checked, and one the check accepts runs (as the script
// scr_fuzz, so that it may call itself) with a budget of instructions, errors cut short.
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
    std::unique_ptr<VMBuffer> buffer(VMBuffer_Create(data, (int32_t)(size & ~(size_t)3), "scr_fuzz"));
    char reason[256];
    if (!buffer->Convert(reason, sizeof reason)) return 0;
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
