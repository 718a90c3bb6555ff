// The instance builtins: create, copy, change, destroy, count, find, activate and deactivate the
// instances of the running room.
#include <cfloat>
#include <vector>

#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/game_data.h"
#include "assets/layers.h"
#include "library/game_builtins.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/variables.h"

namespace {

constexpr double kNoone = TARGET_NOONE;

// An instance a builtin hands back: the instance itself in object-model games, else its id.
void SetInstanceResult(BuiltinArgs& a, CInstance* inst, double neutral) {
    if (g_NewObjectModel) {
        RValue_Clear(&a.result);
        if (inst) {
            a.result.obj = inst;
            a.result.kind = VALUE_OBJECT;
        } else {
            a.result = RValue_Null();
        }
        return;
    }
    a.SetReal(inst ? (double)inst->id : neutral);
}

// The instances a target designates, in iteration order, gathered before anything acts on them
// (an event run for one may create or destroy others).
void Gather(int target, CInstance* self, CInstance* other, std::vector<CInstance*>* out) {
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it)) out->push_back(inst);
}

// ---- creation ----

// The caller may be an instance of no room (the global object): only room instances change state.
bool InRoom(const CInstance* inst) { return inst && Instance_FindById(inst->id) == inst; }

void F_InstanceCreate(BuiltinArgs& a) {
    SetInstanceResult(a, Command_CreateInstance(a.Float(0), a.Float(1), a.Int(2)), -1);
}

void F_InstanceCreateDepth(BuiltinArgs& a) {
    SetInstanceResult(a, Command_CreateInstanceDepth(a.Float(0), a.Float(1), a.Float(2), a.Int(3)), -1);
}

void F_InstanceCreateLayer(BuiltinArgs& a) {
    float x = a.Float(0), y = a.Float(1);
    int object = a.Int(3);
    const RValue& layer = a.Value(2);
    CInstance* inst;
    if (layer.Kind() == VALUE_STRING) {
        inst = Command_CreateInstanceLayerName(x, y, RValue_GetText(&layer), object);
    } else {
        int32_t id = Arg_GetInt32(a.args, 2);
        inst = Command_CreateInstanceLayerId(x, y, id, object);
    }
    SetInstanceResult(a, inst, kNoone);
}

void F_InstanceCopy(BuiltinArgs& a) {
    CInstance* self = a.self;
    if (!InRoom(self) || !Run_Room) {
        a.SetReal(kNoone);
        return;
    }
    CInstance* copy = new CInstance(self->x, self->y, ++g_LastInstanceId, self->object_index, true);
    int32_t id = copy->id;
    copy->AssignFrom(self, true);
    copy->id = id;
    // The copy starts its own life: not on a layer, in no index, and not dying with its original.
    copy->flags &= ~(uint32_t)(INST_ON_LAYER | INST_IN_COLLISION_TREE | INST_DEAD | INST_DESTROYING |
                               INST_DEACTIVATED | INST_ON_INACTIVE_LIST);
    Run_Room->AddInstance(copy);
    if (a.Bool(0)) {
        Instance_PerformEvent(copy, copy, EV_PRECREATE, 0);
        Instance_PerformEvent(copy, copy, EV_CREATE, 0);
        copy->flags |= INST_CREATE_DONE;
    }
    a.SetReal(id);
}

void F_InstanceChange(BuiltinArgs& a) { Direct_instance_change(a.self, a.Int(0), a.Bool(1)); }

// ---- destroy, existence, count and search ----

void DestroyTarget(CInstance* self, CInstance* other, int target, bool withEvent) {
    std::vector<CInstance*> found;
    Gather(target, self, other, &found);
    for (CInstance* inst : found)
        if (inst->IsActive() && InRoom(inst)) Command_DestroyInstance(inst, withEvent);
}

void F_InstanceDestroy(BuiltinArgs& a) {
    int target = a.Has(0) ? a.Int(0) : TARGET_SELF;
    bool withEvent = a.Has(1) ? a.Bool(1) : true;
    DestroyTarget(a.self, a.other, target, withEvent);
}

void F_InstanceExists(BuiltinArgs& a) { a.SetReal(Direct_instance_exists(a.self, a.other, a.Int(0)) ? 1 : 0); }
void F_InstanceNumber(BuiltinArgs& a) { a.SetReal(Direct_instance_number(a.self, a.other, a.Int(0))); }

void F_InstanceFind(BuiltinArgs& a) {
    int target = a.Int(0), n = a.Int(1);
    CInstance* found = nullptr;
    if (n >= 0) {
        InstanceIterator it;
        InstanceIterator_Init(&it, target, a.self, a.other, false);
        int count = 0;
        for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it)) {
            if (!inst->IsActive()) continue;
            if (count++ == n) {
                found = inst;
                break;
            }
        }
    }
    SetInstanceResult(a, found, kNoone);
}

void F_InstanceNearest(BuiltinArgs& a) {
    CInstance* inst = Command_InstanceNearest(a.Float(0), a.Float(1), a.Int(2));
    a.SetReal(inst ? inst->id : kNoone);
}

void F_InstanceFurthest(BuiltinArgs& a) {
    CInstance* inst = Command_InstanceFurthest(a.Float(0), a.Float(1), a.Int(2));
    a.SetReal(inst ? inst->id : kNoone);
}

void F_InstanceIdGet(BuiltinArgs& a) {
    a.SetReal(kNoone);
    int id = Variable_BuiltIn_Find("instance_id");
    const BuiltinVariable* var = Variable_BuiltIn_Get(id);
    if (var && var->getter) var->getter(Variable_GlobalObject(), a.Int(0), &a.result);
}

// ---- deactivation and activation ----

// The room's active instances at this moment: those of the active list still active, and, while
// activation changes wait for the end of the stage, those of the deactivated list active again.
void ListActive(std::vector<CInstance*>* out) {
    if (!Run_Room) return;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->IsActive()) out->push_back(i);
    if (Run_ActivationChangeCount() > 0)
        for (CInstance* i = Run_Room->deactivated.first; i; i = i->next)
            if (i->IsActive()) out->push_back(i);
}

// The room's deactivated instances at this moment, the ones deactivated during this stage first.
void ListDeactivated(std::vector<CInstance*>* out) {
    if (!Run_Room) return;
    auto deactivated = [](const CInstance* i) { return (i->flags & (INST_DEACTIVATED | INST_DEAD)) == INST_DEACTIVATED; };
    if (Run_ActivationChangeCount() > 0)
        for (CInstance* i = Run_Room->active.first; i; i = i->next)
            if (deactivated(i)) out->push_back(i);
    for (CInstance* i = Run_Room->deactivated.first; i; i = i->next)
        if (deactivated(i)) out->push_back(i);
}

void KeepCallerActive(CInstance* self, bool notme) {
    if (notme && InRoom(self) && !(self->flags & INST_DEAD) && (self->flags & INST_DEACTIVATED))
        self->SetDeactivated(false);
}

struct Region {
    float left, top, right, bottom;
    bool inside;
};

bool BoxOutside(CInstance* inst, const Region& r) {
    inst->RefreshBoundingBox();
    return r.bottom < (float)inst->bbox_top || r.top > (float)inst->bbox_bottom || r.right < (float)inst->bbox_left ||
           r.left > (float)inst->bbox_right;
}

Region MakeRegion(const BuiltinArgs& a) {
    float left = a.Float(0), top = a.Float(1);
    return Region{left, top, left + a.Float(2), top + a.Float(3), a.Bool(4)};
}

// The array argument's first row: an instance matches an element equal to its id, its object, or
// an existing ancestor object of its object.
struct InstanceFilter {
    std::vector<double> items;
    explicit InstanceFilter(const RValue& v) {
        if (v.Kind() != VALUE_ARRAY || !v.arr || v.arr->rowCount < 1) return;
        const RefArrayRow& row = v.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i) items.push_back(RValue_ToReal(&row.items[i]));
    }
    bool Matches(const CInstance* inst) const {
        for (double e : items) {
            if ((double)inst->id == e || (double)inst->object_index == e) return true;
            if (e >= 0 && e < (double)TARGET_FIRST_ID && (int32_t)e == e && Object_Exists((int32_t)e) && inst->object &&
                inst->object->HasAncestor((int32_t)e))
                return true;
        }
        return false;
    }
};

void F_DeactivateAll(BuiltinArgs& a) { Instance_DeactivateAll(a.self, a.Bool(0)); }

void F_DeactivateObject(BuiltinArgs& a) {
    std::vector<CInstance*> found;
    Gather(a.Int(0), a.self, a.other, &found);
    for (CInstance* inst : found)
        if (inst->IsActive() && InRoom(inst)) inst->SetDeactivated(true);
}

void F_DeactivateRegion(BuiltinArgs& a) {
    Region r = MakeRegion(a);
    std::vector<CInstance*> list;
    ListActive(&list);
    for (CInstance* inst : list) {
        bool outside = BoxOutside(inst, r);
        if (r.inside != outside) inst->SetDeactivated(true);
    }
    KeepCallerActive(a.self, a.Bool(5));
}

void F_DeactivateRegionSpecial(BuiltinArgs& a) {
    Region r = MakeRegion(a);
    InstanceFilter keep(a.Value(6)), always(a.Value(7));
    std::vector<CInstance*> list;
    ListActive(&list);
    for (CInstance* inst : list) {
        if (always.Matches(inst)) {
            inst->SetDeactivated(true);
            continue;
        }
        if (keep.Matches(inst)) continue;
        bool outside = BoxOutside(inst, r);
        if (r.inside != outside) inst->SetDeactivated(true);
    }
    KeepCallerActive(a.self, a.Has(5) && a.Bool(5));
}

void F_ActivateAll(BuiltinArgs&) {
    std::vector<CInstance*> list;
    ListDeactivated(&list);
    for (CInstance* inst : list) inst->SetDeactivated(false);
}

void F_ActivateObject(BuiltinArgs& a) {
    int target = a.Int(0);
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = target == TARGET_SELF ? a.self : a.other;
        if (InRoom(inst) && !(inst->flags & INST_DEAD)) inst->SetDeactivated(false);
        return;
    }
    if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        if (inst && (inst->flags & (INST_DEACTIVATED | INST_DEAD)) == INST_DEACTIVATED) inst->SetDeactivated(false);
        return;
    }
    if (target != TARGET_ALL && target < 0) return;
    std::vector<CInstance*> list;
    ListDeactivated(&list);
    for (CInstance* inst : list)
        if (target == TARGET_ALL || inst->object_index == target || (inst->object && inst->object->HasAncestor(target)))
            inst->SetDeactivated(false);
}

void F_ActivateRegion(BuiltinArgs& a) {
    Region r = MakeRegion(a);
    std::vector<CInstance*> list;
    ListDeactivated(&list);
    for (CInstance* inst : list) {
        bool outside;
        if (inst->sprite_index >= 0 || inst->mask_index >= 0) {
            outside = BoxOutside(inst, r);
        } else {
            outside = inst->y > r.bottom || r.top > inst->y || inst->x > r.right || inst->x < r.left;
        }
        if (outside != r.inside) inst->SetDeactivated(false);
    }
}

}  // namespace

void Instance_DeactivateAll(CInstance* self, bool notme) {
    std::vector<CInstance*> list;
    ListActive(&list);
    for (CInstance* inst : list) inst->SetDeactivated(true);
    KeepCallerActive(self, notme);
}

void Direct_instance_destroy(CInstance* self, CInstance* other, int argc, const RValue* args) {
    int target = argc > 0 ? RValue_ToInt32(&args[0]) : TARGET_SELF;
    bool withEvent = argc > 1 ? RValue_ToBool(&args[1]) : true;
    DestroyTarget(self, other, target, withEvent);
}

bool Direct_instance_exists(CInstance* self, CInstance* other, int target) {
    // Game code asks this hundreds of times a step, mostly of an id or of an object with an
    // instance: those are answered as the walk below answers them, without setting it up (an
    // object whose list holds no active instance still goes on to the walk's deferred lists).
    if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        return inst && inst->IsActive();
    }
    if (target >= 0)
        if (CObject* obj = Object_FindByIndex(target))
            for (InstListNode* n = obj->allInstances.first; n && n->inst; n = n->next)
                if (n->inst->IsActive()) return true;
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it))
        if (inst->IsActive()) return true;
    return false;
}

int Direct_instance_number(CInstance* self, CInstance* other, int target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = target == TARGET_SELF ? self : other;
        return inst && inst->IsActive() ? 1 : 0;
    }
    return Command_InstanceNumber(target);
}

void Direct_instance_change(CInstance* self, int objectIndex, bool performEvents) {
    // The global object (global code's self) belongs to no room and never changes object.
    if (InRoom(self)) Command_ChangeInstance(self, objectIndex, performEvents);
}

void Instance_RegisterFunctions() {
    if (!g_Version2) {
        static const BuiltinRow kCreate[] = {BUILTIN_ROW("instance_create", 3, "ffi", F_InstanceCreate)};
        Builtin_RegisterTable(kCreate);
    }
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("instance_create_depth", 4, "fffi", F_InstanceCreateDepth),
        BUILTIN_ROW("instance_create_layer", 4, "ffvi", F_InstanceCreateLayer),
        BUILTIN_ROW("instance_copy", 1, "b", F_InstanceCopy),
        BUILTIN_ROW("instance_change", 2, "ib", F_InstanceChange),
        BUILTIN_ROW("instance_destroy", -1, "|ib", F_InstanceDestroy),
        BUILTIN_ROW("instance_exists", 1, "i", F_InstanceExists),
        BUILTIN_ROW("instance_number", 1, "i", F_InstanceNumber),
        BUILTIN_ROW("instance_find", 2, "ii", F_InstanceFind),
        BUILTIN_ROW("instance_nearest", 3, "ffi", F_InstanceNearest),
        BUILTIN_ROW("instance_furthest", 3, "ffi", F_InstanceFurthest),
        BUILTIN_ROW("instance_id_get", 1, "i", F_InstanceIdGet),
    };
    Builtin_RegisterTable(kRows);
    // The place queries hold their places here; the collision queries register them.
    Function_AddStandIn("instance_place", 3);
    Function_AddStandIn("instance_place_list", 5);
    Function_AddStandIn("instance_position", 3);
    Function_AddStandIn("instance_position_list", 4);
    static const BuiltinRow kActivation[] = {
        BUILTIN_ROW("instance_deactivate_all", 1, "b", F_DeactivateAll),
        BUILTIN_ROW("instance_deactivate_object", 1, "i", F_DeactivateObject),
        BUILTIN_ROW("instance_deactivate_region", 6, "ffffbb", F_DeactivateRegion),
        // Registered with five, read with eight: a call without the filters keeps everything to
        // the region rule instead of reading past its arguments.
        BUILTIN_ROW("instance_deactivate_region_special", 5, "ffffb|bvv", F_DeactivateRegionSpecial),
        BUILTIN_ROW("instance_activate_all", 0, "", F_ActivateAll),
        BUILTIN_ROW("instance_activate_object", 1, "i", F_ActivateObject),
        BUILTIN_ROW("instance_activate_region", 5, "ffffb", F_ActivateRegion),
    };
    Builtin_RegisterTable(kActivation);
}
