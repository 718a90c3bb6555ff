/*
 * Walks a target's instances with a small state machine kept in the iterator. Init picks the
 * starting state, Get returns the current instance and Next steps past it. State -1 holds a single
 * instance and -2 follows the room's active list, while an object target runs through 0 (the
 * object's list), 1 (object changes), 2 (activation changes) and 3 (deactivated instances). Get
 * itself moves on from 1 to 2 and 3, so callers alternate Get and Next until Get returns null.
 */
#include "core/instance_iterator.h"

#include "core/object.h"
#include "core/room.h"
#include "script/instance.h"

void InstanceIterator_Init(InstanceIterator* it, int target, CInstance* self, CInstance* other, bool includeDeactivated) {
    *it = InstanceIterator{};
    it->target = target;
    it->includeDeactivated = includeDeactivated;
    if (target == TARGET_SELF) {
        it->single = self;
    } else if (target == TARGET_OTHER) {
        it->single = other;
    } else if (target == TARGET_ALL) {
        it->roomCursor = Run_Room ? Run_Room->active.first : nullptr;
        it->state = -2;
    } else if (target >= TARGET_FIRST_ID) {
        it->single = Instance_FindById(target);
    } else if (target >= 0) {
        it->state = 0;
        it->object = Object_FindByIndex(target);
        if (it->object) it->objectCursor = it->object->allInstances.first;
        // An unknown object or an empty list starts at the change lists, which may still hold
        // instances of the target.
        if (!it->objectCursor || !it->objectCursor->inst) it->state = 1;
    }
    // Any other negative target designates nothing: state -1 with no single instance.
}

bool Instance_InObjectList(const CInstance* inst, const CObject* object) {
    if (!inst || !object) return false;
    // Follows the instance's own nodes, so the cost depends on the lists it is on, not on how many
    // instances the object has.
    for (const InstListNode* n = inst->objectNodes; n; n = n->nextOfInstance)
        if (n->list == &object->allInstances) return true;
    return false;
}

// Finds the next instance of exactly the target object in a change list from the position on. One
// already walked in the object's list (deactivated and reactivated within the stage, or changed
// back to its object) is not given twice.
static CInstance* SearchChangeList(InstanceIterator* it, int (*count)(), CInstance* (*at)(int)) {
    // The position rests on the match, so repeated Gets agree until Next moves on: with target 5
    // and queued objects 3 and 5, it stops at 1.
    for (; it->position < count(); ++it->position) {
        CInstance* inst = at(it->position);
        if (inst && inst->object_index == it->target && !Instance_InObjectList(inst, it->object)) return inst;
    }
    return nullptr;
}

CInstance* InstanceIterator_Get(InstanceIterator* it) {
    switch (it->state) {
    case -1: return it->single;
    case -2: return it->roomCursor;
    case 0: return it->objectCursor ? it->objectCursor->inst : nullptr;
    default: break;
    }
    if (it->state == 1) {
        if (CInstance* inst = SearchChangeList(it, Run_ObjectChangeCount, Run_ObjectChangeAt)) return inst;
        // Both change lists share the position, so the second must start again from 0.
        it->position = 0;
        it->state = 2;
    }
    if (it->state == 2) {
        if (CInstance* inst = SearchChangeList(it, Run_ActivationChangeCount, Run_ActivationChangeAt)) return inst;
        it->position = 0;
        it->state = 3;
        // State 3 is already set with a null cursor, so later Gets return null too.
        if (!it->includeDeactivated) return nullptr;
        it->deactivatedCursor = Run_Room ? Run_Room->deactivated.first : nullptr;
    }
    if (it->state == 3) {
        for (; it->deactivatedCursor; it->deactivatedCursor = it->deactivatedCursor->next) {
            CInstance* inst = it->deactivatedCursor;
            // Descendants count here, whereas the change lists match only the exact object.
            if (inst->object_index == it->target || (inst->object && inst->object->HasAncestor(it->target)))
                return inst;
        }
    }
    return nullptr;
}

void InstanceIterator_Next(InstanceIterator* it) {
    switch (it->state) {
    case -1: it->single = nullptr; break;
    case -2: if (it->roomCursor) it->roomCursor = it->roomCursor->next; break;
    case 0:
        if (it->objectCursor) it->objectCursor = it->objectCursor->next;
        if (!it->objectCursor || !it->objectCursor->inst) {
            it->state = 1;
            it->position = 0;
        }
        break;
    case 1:
    case 2:
        ++it->position;
        break;
    case 3:
        if (it->deactivatedCursor) it->deactivatedCursor = it->deactivatedCursor->next;
        break;
    default: break;
    }
}
