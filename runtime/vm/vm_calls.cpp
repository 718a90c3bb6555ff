// Call instructions: calls of builtins, scripts and function values, and the returns.
#include <cstring>
#include <vector>

#include "net/extension.h"
#include "objectmodel/object_model.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/qx_object.h"
#include "script/scripts.h"
#include "vm/vm_check.h"
#include "vm/vm_private.h"

namespace {

// Runs the call, return and exit instructions. DoCall picks its target by operand: without one it
// goes to CallValue for a function value on the stack, with one the id's range selects a builtin,
// a script or an extension function. Arguments lie from sp upwards, and a call that finishes here
// clears them and leaves a single RValue where the last argument stood. Script calls instead
// return the stack pointer they get from entering the code, and their value arrives later, when
// DoRet or DoExit releases what the frame left and calls VM_ReturnFromFrame.
uint8_t* PlaceResult(uint8_t* slot, const RValue& result) {
    memcpy(slot, &result, sizeof result);
    return slot;
}

// A call by value: the function value on top, "this" below it, then the arguments.
uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExec* state) {
    // The low 16 bits of the instruction word hold the argument count.
    int argc = (int)(word & 0xffff);
    RValue function, self;
    memcpy(&function, sp, sizeof function);
    memcpy(&self, sp + VM_VALUE, sizeof self);
    uint8_t* base = sp + 2 * VM_VALUE;
    // The result takes the place of the last argument (or of "this" without arguments).
    uint8_t* resultSlot = base + (int64_t)VM_VALUE * (argc - 1);
    // Gives up the whole call: releases arguments, function and "this", then leaves undefined as
    // the result. Usable only while the stack still owns the arguments, so not after they have
    // moved into args.
    auto fail = [&]() {
        for (int i = 0; i < argc; ++i) RValue_Clear(&((RValue*)base)[i]);
        RValue_Free(&function);
        RValue_Free(&self);
        return PlaceResult(resultSlot, RValue_Undefined());
    };
    // An unset target is a reference error, other non-functions are a type error unless
    // VM_BadRefsIgnore is set. Either way the call yields undefined.
    if (function.Kind() != VALUE_OBJECT || !function.obj || function.obj->objectKind != QX_KIND_SCRIPT_FUNCTION) {
        if (function.Kind() == VALUE_UNSET) VM_ThrowReferenceError("Invalid callv target");
        else if (!VM_BadRefsIgnore) VM_ThrowTypeError("Invalid callv target #2");
        return fail();
    }
    CScriptRef* ref = static_cast<CScriptRef*>(function.obj);
    CScript* script = ref->code;
    if (!script && !ref->native) {
        VM_ThrowTypeError("Invalid callv target #1");
        return fail();
    }
    // "this": the bound one, else the value passed, made an object.
    QxObjectBase* thisObject = nullptr;
    if (ref->boundSelf.Kind() == VALUE_OBJECT && ref->boundSelf.obj) {
        thisObject = ref->boundSelf.obj;
    } else if (self.Kind() == VALUE_OBJECT && self.obj) {
        thisObject = self.obj;
    } else {
        RValue converted = RValue_Undefined();
        if (JS_ToObject(&converted, &self) == 0 && converted.Kind() == VALUE_OBJECT) {
            thisObject = converted.obj;
        } else {
            VM_Error(state, "could not convert rvalue of kind=%d to object", (int)self.Kind());
            return fail();
        }
    }
    // The arguments: bound ones first, then those passed, then undefined up to the function's length.
    std::vector<RValue> args;
    int32_t boundCount = 0;
    const RValue* bound = JS_BoundArguments(function.obj, &boundCount);
    for (int32_t k = 0; k < boundCount; ++k) {
        // Bound arguments are copied because the function keeps its own for the next call.
        RValue copy;
        RValue_Copy(&copy, &bound[k]);
        args.push_back(copy);
    }
    // From here args owns these values, and the old slots must not be cleared as well.
    for (int i = 0; i < argc; ++i) args.push_back(((RValue*)base)[i]);   // moved
    // With a length of 3, one bound and one passed argument, a single undefined is added. Padding
    // stops at 65535 values, and a length that is not a real adds nothing.
    if (RValue* length = function.obj->FindSlotByName("length"); length && length->Kind() == VALUE_REAL) {
        double want = length->real;
        while ((double)args.size() < want && args.size() < 65535) args.push_back(RValue_Undefined());
    }
    RValue_Free(&function);
    RValue_Free(&self);
    int n = (int)args.size();
    // Lay the arguments out so that the last one ends where the passed ones ended.
    uint8_t* top = resultSlot + VM_VALUE;
    // The position is kept as a distance from the stack's end, because VM_EnsureStack may hand
    // back a different top.
    int64_t topOffset = Exec_StackEnd(state) - top;
    if ((top - (int64_t)n * VM_VALUE) - state->stack < VM_STACK_RESERVE) {
        top = VM_EnsureStack(top, state, (int32_t)(n * VM_VALUE));
        // The call was cut while making room, so the values still held in args are released here
        // and undefined takes the result's place.
        if (state->cut) {
            for (RValue& a : args) RValue_Free(&a);
            return PlaceResult(Exec_StackEnd(state) - topOffset - VM_VALUE, RValue_Undefined());
        }
    }
    // With argc 1 and n 3, argBase comes out equal to sp: the three arguments cover the slots of
    // the function, "this" and the passed argument. That is why the first two were copied out
    // beforehand.
    uint8_t* argBase = top - (int64_t)n * VM_VALUE;
    if (n) memcpy(argBase, args.data(), (size_t)n * VM_VALUE);
    if (script) {
        QxObjectBase* locals = nullptr;
        CCode* code = script->code;
        if (code && code->vmBuffer && code->vmBuffer->size > 0) {
            // Flag 4 means the code gets no locals object, and locals stays null.
            if (!(code->flags & 4)) {
                locals = Locals_Create(code->localCount);
                if (ref->scopeValue.Kind() == VALUE_OBJECT) locals->scope = ref->scopeValue.obj;
            }
            QxObjectBase* arguments = nullptr;
            if ((code->flags & 1) && Value_ObjectHooks.createArguments)
                arguments = Value_ObjectHooks.createArguments(ref, n, (RValue*)argBase);
            // The frame owns the locals unless the function keeps them beyond the call.
            uint8_t* frame = VM_EnterCode(code, n, argBase, state, locals, !(code->flags & 2), arguments);
            if (!state->cut) state->self = thisObject;
            return frame;
        }
        state->self = thisObject;
        return VM_CallScript(script, n, argBase, state, nullptr, nullptr);
    }
    RValue result = RValue_Undefined();
    ref->native(result, VM_AsInstance(thisObject), VM_AsInstance(state->other), n, (RValue*)argBase);
    // The native function may have run other code, so this state is made the current one again.
    VM_Current = state;
    for (int i = 0; i < n; ++i) RValue_Clear(&((RValue*)argBase)[i]);
    return PlaceResult(top - VM_VALUE, result);
}

}  // namespace

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int argc = (int)(word & 0xffff);
    if (!(word & VM_FLAG_OPERAND)) return CallValue(word, sp, state);
    int32_t id = Operand_I32(operand);
    if (id < CALL_ID_SCRIPT_BASE) return VM_CallBuiltin(id, argc, sp, state);
    if (id == CALL_ID_SCRIPT_EXECUTE) {
        if (argc == 0) {
            RValue zero = RValue_Real(0);
            return PlaceResult(sp - VM_VALUE, zero);
        }
        // The first argument names the script. Its slot is cleared and skipped, so the script sees
        // argc - 1 arguments starting one value higher.
        int32_t index = Arg_GetInt32((RValue*)sp, 0);
        RValue_Clear((RValue*)sp);
        return VM_CallScript(Script_Get(index), argc - 1, sp + VM_VALUE, state, nullptr, nullptr);
    }
    if (id < CALL_ID_EXTENSION_BASE) return VM_CallScript(Script_Get(id - CALL_ID_SCRIPT_BASE), argc, sp, state, nullptr, nullptr);
    // Extension function n is 500000 + n, the first one 500000 itself; an id no package defines
    // leaves the real 0.
    RValue result = RValue_Real(0);
    Extension_CallById(id - CALL_ID_EXTENSION_BASE, argc, (RValue*)sp, &result);
    VM_Current = state;
    for (int i = 0; i < argc; ++i) RValue_Clear(&((RValue*)sp)[i]);
    return PlaceResult(sp + (int64_t)VM_VALUE * (argc - 1), result);
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    int type = VM_Type1(word);
    int32_t i = state->index[state->current >> 2];
    // At the outermost level the value stays on the stack, and exitType tells which type to read
    // there.
    if (state->depth <= 0) {
        state->exitType = type;
        VM_End(state);
        return sp;
    }
    RValue value = RValue_Undefined();
    uint8_t* below = sp;
    if (type != VM_TYPE_IMMEDIATE) {
        RValue read = RValue_Undefined();
        below = VM_ReadTyped(&read, type, sp);
        value = read;   // takes what the stack held
    }
    // What the script leaves under its value is released with the frame.
    const VMBufferCheck* check = state->buffer->check;
    int32_t node = check->before[(size_t)i];
    // The returned value was taken over above, so its node is skipped and only the values beneath
    // it are released.
    if (type != VM_TYPE_IMMEDIATE && VM_ClassOfType(type) >= 0 && node > 0) node = check->nodes[(size_t)node].parent;
    for (uint8_t* p = below; node > 0; node = check->nodes[(size_t)node].parent) {
        VM_ReleaseSlot(p, check->nodes[(size_t)node].cls);
        p += VM_ClassWidth(check->nodes[(size_t)node].cls);
    }
    uint8_t* above = VM_ReturnFromFrame(sp, state);
    return PlaceResult(above - VM_VALUE, value);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExec* state) {
    int32_t i = state->index[state->current >> 2];
    if (state->depth <= 0) {
        // The code -2 marks an end without a value. In a nested frame the caller receives the real
        // 0 instead.
        state->exitType = -2;
        VM_End(state);
        return sp;
    }
    VM_ReleaseLeftovers(state, sp, i, false);
    uint8_t* above = VM_ReturnFromFrame(sp, state);
    return PlaceResult(above - VM_VALUE, RValue_Real(0));
}
