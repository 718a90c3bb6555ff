// Fused handlers: the commonest runs of instructions done in one step when their values are plain
// reals. Each stands in the slot of the first instruction of its run only, so a jump into the
// middle of a run still finds the single handlers there; any other case runs the first instruction
// alone and leaves the rest of the run to their own handlers.
#include <cstring>

#include "platform/window.h"
#include "script/qx_object.h"
#include "script/variables.h"
#include "vm/vm_private.h"

namespace {

// Leaves the state after the instruction `skip` places on from the current one.
void Advance(VMExec* state, int skip) {
    const VMInstruction& last = state->handlers[state->nextIndex - 1 + skip];
    state->current = last.offset;
    state->pc = last.offset + last.size;
    state->nextIndex += skip;
}

}  // namespace

// set followed by bt or bf: aux holds the branch's target instruction, aux2 is 1 for bt.
uint8_t* VM_SetBranchFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int t1 = VM_Type1(word);
    double r;
    int32_t width;
    if (t1 == VM_TYPE_REAL) r = Stack_Real(sp), width = VM_SLOT;
    else if (t1 == VM_TYPE_INT32) r = Stack_I32(sp), width = VM_SLOT;
    else if (t1 == VM_TYPE_VARIABLE && Stack_Value(sp)->kind == VALUE_REAL) r = Stack_Value(sp)->real, width = VM_VALUE;
    else return DoSet(word, sp, operand, state);
    const RValue* left = Stack_Value(sp + width);
    if (left->kind != VALUE_REAL) return DoSet(word, sp, operand, state);
    double d = left->real - r;
    if (d != d) return DoSet(word, sp, operand, state);
    const VMInstruction& set = state->handlers[state->nextIndex - 1];
    bool result = VM_CompareDecide((int)((word >> 8) & 0xf), d);
    // The branch runs here too, counted as branches are.
    if ((VM_BranchCounter & 0xfff) == 0xfff) Platform_ProcessMessages();
    ++VM_BranchCounter;
    Advance(state, 1);
    if (result == (set.aux2 != 0)) {
        int32_t target = set.aux;
        state->nextIndex = target;
        state->pc = target < state->buffer->count ? state->handlers[target].offset : state->codeSize;
    }
    return sp + width + VM_VALUE;
}

// push.l x, push of a small number, add, pop into local x: x += n when x holds a real. aux holds
// the number.
uint8_t* VM_LocalAddFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state) {
    int32_t id = (int32_t)(Operand_U32(operand) & 0x0fffffffu);
    QxObjectBase* locals = state->locals;
    uint32_t slot = (uint32_t)(id - VARIABLE_USER_BASE);
    if (!locals || !locals->slots || slot >= locals->capacity || locals->slots[slot].kind != VALUE_REAL)
        return DoPushLocal(word, sp, operand, state);
    const VMInstruction& first = state->handlers[state->nextIndex - 1];
    locals->slots[slot].real += (double)first.aux;
    locals->slots[slot].flags = 0;
    Advance(state, 3);
    return sp;
}
