// Interpreter frames: script calls and returns, builtin calls, the growth of the stack, and the
// interpreter's runtime error.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/game_data.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "objectmodel/gc.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/qx_object.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/vm_private.h"

namespace {
int64_t g_returns = 0;
int64_t g_growths = 0;

void ReleaseArguments(RValue* args, int argc) {
    for (int i = 0; i < argc; ++i) RValue_Clear(&args[i]);
}

// Calls a compiled script with the arguments at sp; the result takes the last argument's place.
uint8_t* CallCompiled(ScriptFunction fn, int argc, uint8_t* sp, VMExec* state) {
    RValue* args = (RValue*)sp;
    std::vector<RValue*> argv((size_t)(argc > 0 ? argc : 1));
    for (int i = 0; i < argc; ++i) argv[(size_t)i] = &args[i];
    RValue result = RValue_Real(0);
    fn(VM_AsInstance(state->self), VM_AsInstance(state->other), result, argc, argv.data());
    VM_Current = state;
    ReleaseArguments(args, argc);
    uint8_t* slot = sp + (int64_t)VM_VALUE * (argc - 1);
    memcpy(slot, &result, sizeof result);
    return slot;
}

uint8_t* ResultInPlace(int argc, uint8_t* sp, const RValue& result) {
    ReleaseArguments((RValue*)sp, argc);
    uint8_t* slot = sp + (int64_t)VM_VALUE * (argc - 1);
    memcpy(slot, &result, sizeof result);
    return slot;
}
}  // namespace

int64_t VM_ReturnCount() { return g_returns; }
int64_t VM_StackGrowths() { return g_growths; }

uint8_t* VM_EnsureStack(uint8_t* sp, VMExec* state, int32_t need) {
    int64_t wanted = (int64_t)VM_STACK_RESERVE + (need > 0 ? need : 0);
    if (sp - state->stack >= wanted) return sp;
    int64_t grow = VM_STACK_GROWTH;
    while ((sp - state->stack) + grow < wanted) grow += VM_STACK_GROWTH;
    if ((int64_t)state->stackSize + grow > VM_STACK_LIMIT) {
        VM_Error(state, "Stack overflow detected - %s", state->name ? state->name : "");
        return sp;
    }
    // Each move copies the whole stack: growing by a step of fixed size made a deep recursion
    // cost time in the square of its depth. Growing by at least the stack's own size keeps the
    // copies to twice the final size, in whole steps and never past the limit.
    if (grow < state->stackSize) {
        int64_t doubled = ((int64_t)state->stackSize + VM_STACK_GROWTH - 1) / VM_STACK_GROWTH * VM_STACK_GROWTH;
        grow = std::min<int64_t>(doubled, VM_STACK_LIMIT - state->stackSize);
    }
    int32_t size = state->stackSize + (int32_t)grow;
    uint8_t* block = (uint8_t*)malloc((size_t)size);
    if (!block) {
        VM_Error(state, "Stack overflow detected - %s", state->name ? state->name : "");
        return sp;
    }
    ++g_growths;
    memcpy(block + grow, state->stack, (size_t)state->stackSize);
    // Frames keep distances from the end, so only the pointers held here move.
    int64_t moved = (block + grow) - state->stack;
    uint8_t* old = state->stack;
    bool fromPool = state->stackFromPool;
    state->stack = block;
    state->stackSize = size;
    state->stackFromPool = false;
    state->frame += moved;
    if (state->args) state->args = (RValue*)((uint8_t*)state->args + moved);
    if (VM_Args && (uint8_t*)VM_Args >= old && (uint8_t*)VM_Args <= old + (size - grow)) {
        VM_Args = (RValue*)((uint8_t*)VM_Args + moved);
        if (Variable_Arguments.values) Variable_Arguments.values = VM_Args;
    }
    if (fromPool) VMStackPool_Give(old);
    else free(old);
    return sp + moved;
}

void VM_KeepBound(QxObjectBase* locals, QxObjectBase* bound) {
    // A fresh locals object's first slot is unset already, which reads as no Arguments object.
    if (!locals || !bound || !g_NewObjectModel) return;
    GCContextGuard context(locals);
    RValue* first = locals->GetVarSlot(0);
    QxSlot_Release(first);
    first->v64 = 0;
    first->obj = bound;
    first->kind = VALUE_OBJECT;
    first->flags = 5;
    GC_WriteBarrier(locals, bound);
}

uint8_t* VM_EnterCode(CCode* code, int argc, uint8_t* sp, VMExec* state, QxObjectBase* locals, bool ownLocals,
                      QxObjectBase* bound) {
    VMBuffer* buffer = code->vmBuffer;
    if (!buffer->Converted()) {
        char reason[256];
        if (!buffer->Convert(reason, sizeof reason)) {
            VM_Error(state, "Bad code block %s: %s", code->name ? code->name : "", reason);
            if (locals && ownLocals) QxObjectBase_Free(locals, false);
            return ResultInPlace(argc, sp, RValue_Real(0));
        }
    }
    int64_t argsOffset = sp - state->stack;
    sp = VM_EnsureStack(sp, state, buffer->maxStack + (int32_t)sizeof(VMFrame));
    if (state->cut) {
        if (locals && ownLocals) QxObjectBase_Free(locals, false);
        return ResultInPlace(argc, sp, RValue_Real(0));
    }
    (void)argsOffset;
    uint8_t* end = Exec_StackEnd(state);
    VMFrame* f = (VMFrame*)(sp - sizeof(VMFrame));
    memset(f, 0, sizeof *f);
    // The caller goes on at the instruction after the call (the fast loop keeps only its index).
    f->pc = state->handlers[state->nextIndex].offset;
    f->reserved = state->reserved;
    f->argCount = VM_ArgCount;
    f->current = state->current;
    f->callerFrame = state->frame ? end - state->frame : -1;
    f->self = state->self;
    f->other = state->other;
    f->buffer = state->buffer;
    f->code = state->codeBlock;
    f->lineTable = state->lineTable;
    f->source = state->source;
    f->name = state->name;
    f->tryRecord = nullptr;
    f->locals = state->locals;
    f->localsBorrowed = state->localsBorrowed ? 1 : 0;
    f->argsDistance = VM_Args ? end - (uint8_t*)VM_Args : -1;
    f->calleeArgCount = argc;
    state->codeBlock = code;
    state->lineTable = code->lineTable;
    state->source = code->source;
    state->name = code->name ? code->name : "";
    state->reserved = 0;
    state->frame = (uint8_t*)f;
    // No instruction of the callee has run: its stack is empty (an unwind before its first one
    // must not read the caller's instruction against the callee's code).
    state->current = -1;
    state->pc = code->entryOffset;
    VM_SetCode(state, buffer);
    VM_ArgCount = argc;
    VM_Args = (RValue*)sp;
    Variable_Arguments = ScriptArguments{nullptr, argc, VM_Args};
    if (code->flags & 4) {
        if (locals && ownLocals) QxObjectBase_Free(locals, false);
        state->locals = nullptr;
        state->localsBorrowed = true;
    } else if (locals) {
        state->locals = locals;
        state->localsBorrowed = !ownLocals;
        VM_KeepBound(locals, bound);
    } else {
        state->locals = Locals_Create(code->localCount);
        state->localsBorrowed = false;
    }
    ++state->depth;
    return (uint8_t*)f;
}

uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMExec* state, QxObjectBase* locals, QxObjectBase* bound) {
    if (!script) {
        VM_Error(state, "call to non-existent script\n");
        return ResultInPlace(argc, sp, RValue_Real(0));
    }
    if (VM_TraceOn) Console_Debug("script call = %s\n", script->name ? script->name : "");
    CCode* code = script->code;
    if (code && code->vmBuffer && code->vmBuffer->size > 0) return VM_EnterCode(code, argc, sp, state, locals, false, bound);
    // A script compiled into the program runs as compiled code; one without code gives the real 0.
    if (script->entry && script->entry->script) return CallCompiled(script->entry->script, argc, sp, state);
    return ResultInPlace(argc, sp, RValue_Real(0));
}

uint8_t* VM_ReturnFromFrame(uint8_t* sp, VMExec* state) {
    ++g_returns;
    --state->depth;
    VMFrame* f = Exec_Frame(state);
    if (!f->buffer) return state->frame + sizeof(VMFrame);
    uint8_t* end = Exec_StackEnd(state);
    int calleeArgs = f->calleeArgCount;
    if (!state->localsBorrowed && state->locals) QxObjectBase_Free(state->locals, false);
    state->locals = f->locals;
    state->localsBorrowed = f->localsBorrowed != 0;
    state->self = f->self;
    state->other = f->other;
    state->pc = f->pc;
    state->current = f->current;
    state->reserved = f->reserved;
    state->codeBlock = f->code;
    state->lineTable = f->lineTable;
    state->source = f->source;
    state->name = f->name;
    while (VMTryRecord* r = f->tryRecord) {
        f->tryRecord = r->previous;
        delete r;
    }
    ReleaseArguments(VM_Args, VM_ArgCount);
    VM_Args = f->argsDistance >= 0 ? (RValue*)(end - f->argsDistance) : nullptr;
    VM_ArgCount = f->argCount;
    Variable_Arguments = ScriptArguments{nullptr, VM_ArgCount, VM_Args};
    uint8_t* above = (uint8_t*)f + sizeof(VMFrame) + (size_t)calleeArgs * VM_VALUE;
    state->frame = f->callerFrame >= 0 ? end - f->callerFrame : nullptr;
    VM_SetCode(state, f->buffer);
    (void)sp;
    return above;
}

uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    return VM_CallScript(Script_Get(Operand_I32(operand) - CALL_ID_SCRIPT_BASE), (int)(word & 0xffff), sp, state,
                         nullptr, nullptr);
}

uint8_t* VM_CallBuiltin(int32_t n, int argc, uint8_t* sp, VMExec* state) {
    const RFunction* f = Function_Get(n);
    RValue result = RValue_Real(0);
    if (f) {
        const char* savedName = Builtin_CurrentName;
        Builtin_CurrentName = f->name;
        StackTraceFrame frame{StackTrace_Top, f->name, -1};
        StackTrace_Top = &frame;
        f->function(result, VM_AsInstance(state->self), VM_AsInstance(state->other), argc, (RValue*)sp);
        StackTrace_Top = frame.previous;
        Builtin_CurrentName = savedName;
        VM_Current = state;
    }
    return ResultInPlace(argc, sp, result);
}

uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    return VM_CallBuiltin(Operand_I32(operand), (int)(word & 0xffff), sp, state);
}

void VM_Error(VMExec* state, const char* format, ...) {
    Error_Raised = true;
    ++Error_RaisedCount;
    auto cut = [&] {
        if (!state) return;
        state->cut = true;
        state->exitType = -3;
        VM_End(state);
        VM_Attention = true;
    };
    if (Error_CatchMode) {
        cut();
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Raised, as Runtime_RaiseError raises: the error hook takes it, not the report hook as well.
    Runtime_Raising = true;
    RuntimeError_Report(message, true);
    Runtime_Raising = false;
    if (Runtime_ErrorHook) {
        Runtime_ErrorHook(message, RuntimeError_LastReport());
        cut();
        return;
    }
    if (!g_Runner.exitGame.empty()) {
        // A game started to return to another ends as game_end does; the instruction completes.
        Run_GameEnd();
        return;
    }
    fflush(stdout);
    fflush(stderr);
    exit(1);
}
