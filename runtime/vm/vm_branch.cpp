// Branches and instance environments (with blocks).
//
// An environment record takes 32 bytes on the stack: the form (0 single, 1 one more instance waits,
// -1 the rest wait in a list block), the list cursor, the waiting instance or the list block, the
// saved other and the saved self.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "platform/window.h"
#include "script/instance.h"
#include "script/variables.h"
#include "vm/vm_private.h"

// Counts executed branches across calls. Wrapping past the uint32 range does no harm, since just
// the low 12 bits are tested.
uint32_t VM_BranchCounter = 0;

namespace {

// Copied to and from the stack with memcpy. With form -1 it owns the list block, which DoPopEnv
// frees when the loop ends or is left early. The cursor counts down through that list.
struct EnvRecord {
    int32_t form;
    int32_t cursor;
    void* waiting;   // CInstance* (pair) or CInstance** (list)
    QxObjectBase* savedOther;
    QxObjectBase* savedSelf;
};
static_assert(sizeof(EnvRecord) == VM_ENV, "an environment record is 32 bytes");

void CountBranch() {
    // A long loop in bytecode keeps the window answering.
    if ((VM_BranchCounter & 0xfff) == 0xfff) Platform_ProcessMessages();
    ++VM_BranchCounter;
}

// The offset counts 4-byte words from the current position.
int32_t Target(uint32_t word, const VMExec* s) { return s->current + VM_BranchOffset(word) * 4; }

bool Selectable(const CInstance* inst) { return inst && !(inst->flags & (INST_DEAD | INST_DEACTIVATED)); }

// Gathers the instances a with block visits: -3 takes the room's active list, other targets are
// treated as an object index.
void Collect(int32_t target, std::vector<CInstance*>* out) {
    if (target == -3) {
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next)
                if (Selectable(i)) out->push_back(i);
        return;
    }
    // The three sources below can name the same instance, and a second entry would run the block
    // twice for it, so the list is searched before adding.
    auto add = [&](CInstance* inst) {
        if (!Selectable(inst)) return;
        for (CInstance* seen : *out)
            if (seen == inst) return;
        out->push_back(inst);
    };
    if (CObject* obj = Object_FindByIndex(target))
        for (InstListNode* n = obj->allInstances.first; n; n = n->next) add(n->inst);
    // Instances in the object-change and activation-change lists are matched by their own
    // object_index.
    for (int i = 0, c = Run_ObjectChangeCount(); i < c; ++i)
        if (CInstance* inst = Run_ObjectChangeAt(i); inst && inst->object_index == target) add(inst);
    for (int i = 0, c = Run_ActivationChangeCount(); i < c; ++i)
        if (CInstance* inst = Run_ActivationChangeAt(i); inst && inst->object_index == target) add(inst);
}

uint8_t* Single(uint8_t* slot, QxObjectBase* savedSelf, QxObjectBase* savedOther) {
    EnvRecord r{0, 0, nullptr, savedOther, savedSelf};
    memcpy(slot, &r, sizeof r);
    return slot;
}

}  // namespace

uint8_t* DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    CountBranch();
    VM_Jump(state, Target(word, state));
    return sp;
}

// The condition is popped whether or not the jump is taken.
uint8_t* DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    CountBranch();
    if (Stack_I32(sp) != 0) VM_Jump(state, Target(word, state));
    return sp + VM_SLOT;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    CountBranch();
    if (Stack_I32(sp) == 0) VM_Jump(state, Target(word, state));
    return sp + VM_SLOT;
}

// Saves self and other in a record and makes the chosen instance self, with the old self as other.
// A record is pushed even when nothing matches, because DoPopEnv takes one off and restores from
// it.
uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    QxObjectBase* self = state->self;
    QxObjectBase* other = state->other;
    // This bit marks an operand that is a full variable holding an object instead of an int32
    // target.
    if (word & 0x800000) {
        RValue v;
        memcpy(&v, sp, sizeof v);
        uint8_t* slot = sp + VM_VALUE - VM_ENV;
        if (v.Kind() == VALUE_OBJECT && v.obj) {
            state->other = self;
            state->self = v.obj;
        } else {
            VM_Error(state, "FOo");
        }
        RValue_Free(&v);
        return Single(slot, self, other);
    }
    int32_t target = Stack_I32(sp);
    // The record ends where the popped target ended, so it overlaps it; the target has to be read
    // first.
    uint8_t* slot = sp + VM_SLOT - VM_ENV;
    switch (target) {
    case -7:
        VM_Error(state, "Cannot use local in with statement");
        Single(slot, self, other);
        VM_Jump(state, Target(word, state));
        return slot;
    case -5:
        VM_Error(state, "Cannot use global in with statement");
        Single(slot, self, other);
        VM_Jump(state, Target(word, state));
        return slot;
    case -1:
    case -6:
        // Self stays as it is and also becomes other.
        state->other = self;
        return Single(slot, self, other);
    case -2:
        // Self and other trade places, using the copies taken at the start.
        state->self = other;
        state->other = self;
        return Single(slot, self, other);
    default: break;
    }
    std::vector<CInstance*> found;
    // Large numbers are instance ids and give at most one instance; smaller ones from 0 up are
    // object indexes. Other negative numbers find nothing.
    if (target >= VARIABLE_USER_BASE) {
        CInstance* inst = Instance_FindById(target);
        if (Selectable(inst)) found.push_back(inst);
    } else if (target == -3 || target >= 0) {
        Collect(target, &found);
    }
    if (found.empty()) {
        Single(slot, self, other);
        VM_Jump(state, Target(word, state));
        return slot;
    }
    size_t n = found.size();
    EnvRecord r{0, 0, nullptr, other, self};
    if (n == 2) {
        // Two instances need no list block: found[1] runs first and found[0] waits in the record.
        r.form = 1;
        r.waiting = found[0];
    } else if (n > 2) {
        // The list holds a stop mark and then every instance but the last, which runs first.
        CInstance** list = (CInstance**)malloc(sizeof(CInstance*) * n);
        list[0] = nullptr;
        // With A, B and C found, the list is null, A, B and the cursor 3. C runs first, then
        // DoPopEnv reads B, A and the null that ends the loop.
        for (size_t k = 1; k < n; ++k) list[k] = found[k - 1];
        r.form = -1;
        r.cursor = (int32_t)n;
        r.waiting = list;
    }
    state->other = self;
    state->self = found.back();
    memcpy(slot, &r, sizeof r);
    return slot;
}

// Ends one pass of the block: it either makes the next waiting instance self and jumps back, or
// restores the saved pair and pops the record. Other needs no change between passes.
uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* state) {
    EnvRecord r;
    memcpy(&r, sp, sizeof r);
    // This marker leaves the block early: the remaining instances are dropped, the list is freed,
    // and no jump is made.
    if (((word >> 16) & 0xff) == 0xF0) {
        if (r.form == -1) free(r.waiting);
        state->self = r.savedSelf;
        state->other = r.savedOther;
        return sp + VM_ENV;
    }
    if (r.form == -1) {
        CInstance** list = (CInstance**)r.waiting;
        CInstance* next = list[--r.cursor];
        if (!next) {
            free(list);
            state->self = r.savedSelf;
            state->other = r.savedOther;
            return sp + VM_ENV;
        }
        // The lowered cursor must go back to the stack, or the next pass would pick the same
        // instance again.
        memcpy(sp, &r, sizeof r);
        state->self = next;
        VM_Jump(state, Target(word, state));
        return sp;
    }
    if (r.form == 1) {
        state->self = (CInstance*)r.waiting;
        // Turning the record into the single form makes the next pop finish the block.
        r.form = 0;
        r.waiting = nullptr;
        memcpy(sp, &r, sizeof r);
        VM_Jump(state, Target(word, state));
        return sp;
    }
    state->self = r.savedSelf;
    state->other = r.savedOther;
    return sp + VM_ENV;
}
