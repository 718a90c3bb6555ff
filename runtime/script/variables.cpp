// The builtin-variable table, variable access by instance and by target, and the global object.
#include "script/variables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/value_io.h"
#include "script/variable_names.h"

// Maps variable ids to storage: ids below 100000 index a table of getter and setter callbacks, and
// ids from 100000 up are value slots, so 100007 is slot 7. Variable_GetValue and Variable_SetValue
// turn a target into instances, then hand each to the Direct functions. Globals are slots of one
// CInstance held here, also reached through a chain of enclosing scopes, and can be saved to and
// restored from a stream. A failed read leaves its reason in shared state, so the error must be
// raised before another read clears it.
bool Variable_NotFound = false;
ScriptArguments Variable_Arguments = {nullptr, 0};

// ---- Builtin-variable table ----

namespace {
BuiltinVariable g_builtins[BUILTIN_VARIABLE_CAPACITY];
int g_builtinCount = 0;
int g_firstGlobal = 0;
// Holds name → index into g_builtins. Null after shut-down; lookups then answer -1, and the next
// Variable_BuiltIn_Add makes a new map.
StringIdMap* g_builtinMap = nullptr;
// One byte per user variable, indexed by id - VARIABLE_USER_BASE. Empty until Variable_ClearMarks
// sizes it or a loaded save replaces it, and the size then comes from the save.
std::vector<uint8_t> g_marks;
}  // namespace

CInstance* Variable_GlobalObjectPointer = nullptr;
namespace {
// An alias, not a second pointer: assigning g_global changes what Variable_GlobalObject returns in
// the header.
CInstance*& g_global = Variable_GlobalObjectPointer;
}  // namespace

void Variable_BuiltIn_Init() {
    for (int i = 0; i < BUILTIN_VARIABLE_CAPACITY; ++i) {
        // Names are strdup copies owned by the table. Resetting the entry right after nulls the
        // pointer, so a later pass frees null instead of the same text twice.
        free(g_builtins[i].name);
        g_builtins[i] = BuiltinVariable{};
    }
    g_builtinCount = 0;
    delete g_builtinMap;
    g_builtinMap = new StringIdMap(128);
}

// The id of a variable is the number of entries added before it, so registration order fixes the
// ids. A name added twice gets two entries: the map then finds the newer one, while the older
// stays reachable by its id.
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
    if (!name) return;
    if (g_builtinCount >= BUILTIN_VARIABLE_CAPACITY) {
        // Without a display a message box is one line on standard error.
        fprintf(stderr, "INTERNAL ERROR: Adding too many variables\n");
        return;
    }
    if (!g_builtinMap) g_builtinMap = new StringIdMap(128);
    BuiltinVariable& e = g_builtins[g_builtinCount];
    free(e.name);
    e.name = strdup(name);
    e.getter = getter;
    e.setter = setter;
    // Variable_SetValue_Direct tests only this flag before calling the setter, so it must stay
    // false whenever setter is null.
    e.canSet = setter != nullptr;
    g_builtinMap->Insert(name, g_builtinCount);
    ++g_builtinCount;
}

int Variable_BuiltIn_Find(const char* name) { return (g_builtinMap && name) ? g_builtinMap->Find(name) : -1; }

// The text belongs to the table: it is valid until the table is emptied, and callers must not free
// it.
const char* Variable_BuiltIn_GetName(int id) {
    if (id < 0 || id >= g_builtinCount) return "<unknown built-in variable>";
    return g_builtins[id].name;
}

int Variable_BuiltIn_Count() { return g_builtinCount; }

const BuiltinVariable* Variable_BuiltIn_Get(int id) {
    return (id < 0 || id >= g_builtinCount) ? nullptr : &g_builtins[id];
}

int Variable_BuiltIn_FirstGlobal() { return g_firstGlobal; }

void Variable_BuiltIn_SetFirstGlobal(int id) { g_firstGlobal = id; }

void Variable_FreeUseTables() {
    for (int i = 0; i < BUILTIN_VARIABLE_CAPACITY; ++i) {
        free(g_builtins[i].name);
        g_builtins[i] = BuiltinVariable{};
    }
    g_builtinCount = 0;
    delete g_builtinMap;
    g_builtinMap = nullptr;
    g_marks.clear();
    // clear alone keeps the vector's capacity; this asks for the memory to be given back as well.
    g_marks.shrink_to_fit();
    Variable_FreeNameTables();
}

// ---- The variable-mark table ----

void Variable_ClearMarks() { g_marks.assign(VARIABLE_MARK_COUNT, 0); }

int Variable_GetMark(int32_t id) {
    // Widened to 64 bits first, since subtracting the base from a very negative id would overflow
    // int32. Id 100003 gives index 3; id 99999 gives -1 and reads as unmarked.
    int64_t i = (int64_t)id - VARIABLE_USER_BASE;
    return (i >= 0 && (size_t)i < g_marks.size()) ? g_marks[(size_t)i] : 0;
}

void Variable_SetMark(int32_t id, int value) {
    int64_t i = (int64_t)id - VARIABLE_USER_BASE;
    // Any nonzero value is stored as 1. An id outside the table is ignored, and the table never
    // grows here.
    if (i >= 0 && (size_t)i < g_marks.size()) g_marks[(size_t)i] = (uint8_t)(value != 0);
}

// ---- Access by instance ----

bool Variable_GetValue_Direct(CInstance* inst, int32_t id, int32_t arrayIndex, RValue* result) {
    // The old content is released first, so result must hold a valid value on entry, not
    // uninitialised memory. It is also unset on each failing path before a getter or copy runs.
    RValue_Free(result);
    *result = RValue_Unset();
    if (!inst || id < 0) return false;
    if (id < VARIABLE_USER_BASE) {
        // An id the table does not hold has no getter to call.
        if (id >= g_builtinCount || !g_builtins[id].getter) return false;
        return g_builtins[id].getter(inst, arrayIndex, result);
    }
    if (inst->slotCount == 0) return false;
    // Looks the slot up without creating it, so reading a variable the instance lacks fails and
    // leaves the instance as it was.
    RValue* cell = inst->FindSlot(id - VARIABLE_USER_BASE);
    if (!cell) return false;
    return RValue_CopyIndexed(result, cell, arrayIndex);
}

bool Variable_SetValue_Direct(CInstance* inst, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (!inst || id < 0) return false;
    if (id < VARIABLE_USER_BASE) {
        if (id >= g_builtinCount || !g_builtins[id].canSet) return false;
        return g_builtins[id].setter(inst, arrayIndex, value);
    }
    // An instance without slots drops the write yet answers true, whereas the matching read
    // answers false.
    if (inst->slotCount == 0) return true;
    // Unlike the read, this asks for the slot through GetVarSlot, the call SlotOf uses when a slot
    // is to be created.
    RValue_SetIndexed(inst->GetVarSlot(id - VARIABLE_USER_BASE), value, arrayIndex);
    return true;
}

// ---- Access by target ----

static bool Selectable(const CInstance* inst) { return inst && inst->IsActive(); }

// The instance's own index is compared first, so the ancestor walk is needed only for descendants
// and an instance with a null object can still match.
static bool OfObject(const CInstance* inst, int32_t objectIndex) {
    return inst->object_index == objectIndex || (inst->object && inst->object->HasAncestor(objectIndex));
}

static CInstance* FirstActiveInRoom() {
    if (!Run_Room) return nullptr;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (Selectable(i)) return i;
    return nullptr;
}

// The active instances of an object and its descendants, then those of the frame's deferred lists
// (descendants counted there too), each given to take until it answers false.
template <class Take>
static void ForObject(int32_t objectIndex, bool bothDeferred, Take take) {
    if (CObject* obj = Object_FindByIndex(objectIndex)) {
        for (InstListNode* n = obj->allInstances.first; n; n = n->next)
            if (Selectable(n->inst) && !take(n->inst)) return;
    }
    for (int i = 0, c = Run_ObjectChangeCount(); i < c; ++i) {
        // Instances on the deferred lists are matched through OfObject because these lists mix
        // objects, while allInstances above needs no such test. A false from take ends the whole
        // walk, not just the current list.
        CInstance* inst = Run_ObjectChangeAt(i);
        if (Selectable(inst) && OfObject(inst, objectIndex) && !take(inst)) return;
    }
    if (!bothDeferred) return;
    for (int i = 0, c = Run_ActivationChangeCount(); i < c; ++i) {
        CInstance* inst = Run_ActivationChangeAt(i);
        if (Selectable(inst) && OfObject(inst, objectIndex) && !take(inst)) return;
    }
}

// The same instances gathered; first only the first of them.
static void GatherObject(int32_t objectIndex, bool firstOnly, bool bothDeferred, std::vector<CInstance*>* out) {
    ForObject(objectIndex, bothDeferred, [&](CInstance* inst) {
        out->push_back(inst);
        return !firstOnly;
    });
}

CInstance* Variable_FirstOnObjectList(int32_t objectIndex) {
    if (CObject* obj = Object_FindByIndex(objectIndex))
        for (InstListNode* n = obj->allInstances.first; n; n = n->next)
            if (Selectable(n->inst)) return n->inst;
    return nullptr;
}

// The one instance a target read takes, or null.
static CInstance* ReadTarget(int32_t target) {
    if (target == TARGET_ALL) return FirstActiveInRoom();
    if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        return (inst && !(inst->flags & INST_DEAD)) ? inst : nullptr;
    }
    // Reads through an object name come in every step: the first is taken without a list.
    CInstance* first = nullptr;
    ForObject(target, true, [&](CInstance* inst) {
        first = inst;
        // Returning false stops ForObject at the first match, so the deferred lists are consulted
        // only when the object's own list has no active instance.
        return false;
    });
    return first;
}

bool Variable_GetValue(int32_t target, int32_t id, int32_t arrayIndex, RValue* result) {
    Variable_NotFound = false;
    // Clears the record of an earlier read, so that Variable_RaiseGetError cannot blame this read
    // for an old index failure.
    Array_ClearOutOfRange();
    // Self, other and similar negative targets are not resolved here. Variable_NotFound stays
    // false for them, so the error raised is the plain "Variable Get" one.
    if (target < 0 && target != TARGET_ALL) {
        RValue_Free(result);
        *result = RValue_Unset();
        return false;
    }
    CInstance* inst = ReadTarget(target);
    if (!inst) {
        RValue_Free(result);
        *result = RValue_Unset();
        Variable_NotFound = true;
        return false;
    }
    return Variable_GetValue_Direct(inst, id, arrayIndex, result);
}

void Variable_RaiseGetError(int32_t target, int32_t id, int32_t arrayIndex) {
    // The range record is tested first because it is the most specific reason: an instance and its
    // array were found, but not the element.
    if (Array_OutOfRange.failed) {
        Runtime_RaiseError("Variable Index [%d,%d] out of range [%d,%d] - %d.%d(%d,%d)", Array_OutOfRange.first,
                           Array_OutOfRange.second, Array_OutOfRange.rowCount, Array_OutOfRange.rowLength, target,
                           id, id, arrayIndex);
    } else if (Variable_NotFound) {
        Runtime_RaiseError("Unable to find any instance for object index '%d' name '%s'", target,
                           Variable_TargetObjectName(target));
    } else {
        Runtime_RaiseError("Variable Get %d (%d, %d)", target, id, arrayIndex);
    }
}

bool Variable_GetValueOrError(int32_t target, int32_t id, int32_t arrayIndex, RValue* result) {
    if (Variable_GetValue(target, id, arrayIndex, result)) return true;
    int32_t shown = target;
    // Replaces the self target with the id of the running instance for the message only; the read
    // has already failed. Without a frame on the stack there is no id to ask for, so the raw
    // target is shown.
    if (target == TARGET_SELF && StackTrace_Top) shown = Code_CurrentSelfId();
    Variable_RaiseGetError(shown, id, arrayIndex);
    return false;
}

bool Variable_SetValue(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value) {
    // Targets are gathered before the first store, so whatever a setter does to the instance lists
    // cannot disturb the walk over them.
    std::vector<CInstance*> targets;
    if (target == TARGET_ALL) {
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next)
                if (Selectable(i)) targets.push_back(i);
        if (targets.empty()) {
            Runtime_RaiseError("Unable to find any instance for object index '%d'", target);
            return false;
        }
    } else if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        if (!inst || (inst->flags & INST_DEAD)) {
            Runtime_RaiseError("Unable to find any instance for object index '%d'", target);
            return false;
        }
        // One instance needs no list (writes through an id come in every step).
        return Variable_SetValue_Direct(inst, id, arrayIndex, value);
    } else if (target >= 0) {
        GatherObject(target, false, true, &targets);
        if (targets.empty()) {
            const char* name = Object_Exists(target) ? Object_Name(target) : "(null)";
            Runtime_RaiseError("Unable to find any instance for object index '%d' name '%s'", target, name);
            return false;
        }
    } else {
        return false;
    }
    bool answer = false;
    // Each target is written even if an earlier one refused, and the last result alone is
    // returned: true, false, true answers true, while true, true, false answers false.
    for (CInstance* inst : targets) answer = Variable_SetValue_Direct(inst, id, arrayIndex, value);
    return answer;
}

static RValue* SlotOf(CInstance* inst, int32_t slot, bool create) {
    if (!inst || slot < 0) return nullptr;
    return create ? inst->GetVarSlot(slot) : inst->FindSlot(slot);
}

// Takes a slot number, not an id: 7 here is what Variable_GetValue calls 100007. When no instance
// or slot is found, result is left untouched instead of being set to unset.
bool Variable_GetSlotByObject(RValue* result, int32_t target, int32_t slot, int32_t arrayIndex) {
    CInstance* inst = nullptr;
    if (target == TARGET_ALL) {
        inst = FirstActiveInRoom();
    } else if (target >= TARGET_FIRST_ID) {
        inst = Instance_FindById(target);
        if (inst && (inst->flags & INST_DEAD)) inst = nullptr;
    } else if (target >= 0) {
        if (CObject* obj = Object_FindByIndex(target))
            for (InstListNode* n = obj->allInstances.first; n && !inst; n = n->next)
                if (Selectable(n->inst)) inst = n->inst;
        for (int i = 0, c = Run_ObjectChangeCount(); i < c && !inst; ++i) {
            CInstance* cand = Run_ObjectChangeAt(i);
            // Deferred instances must be of exactly this object here; descendants are not matched
            // as they are in ForObject. The !inst conditions keep the first match and skip the
            // later lists.
            if (Selectable(cand) && cand->object_index == target) inst = cand;
        }
        for (int i = 0, c = Run_ActivationChangeCount(); i < c && !inst; ++i) {
            CInstance* cand = Run_ActivationChangeAt(i);
            if (Selectable(cand) && cand->object_index == target) inst = cand;
        }
    }
    RValue* cell = SlotOf(inst, slot, false);
    if (!cell) return false;
    return RValue_CopyIndexed(result, cell, arrayIndex);
}

// False means only that the target kind is refused. A valid target that matches no instance, or a
// negative slot, stores nothing and still answers true.
bool Variable_SetSlotByObject(const RValue* value, int32_t target, int32_t slot, int32_t arrayIndex) {
    if (target == TARGET_SELF || target == TARGET_OTHER || target < TARGET_ALL) return false;
    std::vector<CInstance*> targets;
    if (target == TARGET_ALL) {
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next)
                if (Selectable(i)) targets.push_back(i);
    } else if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        if (inst && !(inst->flags & INST_DEAD)) targets.push_back(inst);
    } else {
        if (CObject* obj = Object_FindByIndex(target))
            for (InstListNode* n = obj->allInstances.first; n; n = n->next)
                if (Selectable(n->inst)) targets.push_back(n->inst);
        for (int i = 0, c = Run_ObjectChangeCount(); i < c; ++i) {
            CInstance* cand = Run_ObjectChangeAt(i);
            if (Selectable(cand) && cand->object_index == target) targets.push_back(cand);
        }
    }
    for (CInstance* inst : targets)
        if (RValue* cell = SlotOf(inst, slot, true)) RValue_SetIndexed(cell, value, arrayIndex);
    return true;
}

const char* Variable_TargetObjectName(int32_t target) {
    if (target == TARGET_ALL) {
        CInstance* inst = FirstActiveInRoom();
        if (!inst) {
            // Reporting a name can change the shared flag: with no active instance in the room,
            // the lookup itself counts as a target that was not found.
            Variable_NotFound = true;
            return "<unknown_object>";
        }
        const char* name = Object_Name(inst->object_index);
        return name ? name : "<unknown_object>";
    }
    if (target >= 0 && target < TARGET_FIRST_ID) {
        const char* name = Object_Exists(target) ? Object_Name(target) : nullptr;
        return name ? name : "<unknown_object>";
    }
    if (target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(target);
        if (inst && !(inst->flags & INST_DEAD)) {
            const char* name = Object_Name(inst->object_index);
            if (name) return name;
        }
    }
    return "<unknown_object>";
}

// ---- The global object ----


void Variable_CreateGlobalObject(int32_t slotCount) {
    // Any earlier global object is deleted first, so its values are lost and pointers into its
    // slots become invalid.
    Variable_FreeGlobalObject();
    g_global = new CInstance(0, 0, 0, -1, false);
    g_global->slotCount = slotCount;
    g_global->AllocateSlots(slotCount);
}

void Variable_FreeGlobalObject() {
    delete g_global;
    g_global = nullptr;
}

namespace {

// A global never assigned that names a function reads as that function.
bool ReadAsFunction(int32_t id, RValue* result) {
    const char* name = Variable_NameFromId(nullptr, -5, id);
    int callId = -1;
    // A missing or empty name is rejected before the function lookup, so an id without a name
    // never reads as a function.
    if (!name || !*name || !Code_FindFunctionId(name, &callId)) return false;
    RValue_SetNewScriptRef(result, callId);
    return true;
}

}  // namespace

bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result) {
    RValue_Free(result);
    *result = RValue_Unset();
    if (!g_global || g_global->slotCount == 0 || id < VARIABLE_USER_BASE) return false;
    int32_t slot = id - VARIABLE_USER_BASE;
    RValue* cell = g_global->FindSlot(slot);
    bool answer = cell ? RValue_CopyIndexed(result, cell, arrayIndex) : false;
    // Tests the value, not the answer: a slot that exists but was never assigned copies as unset
    // and must still fall back to the function of that name.
    if (result->Kind() == VALUE_UNSET && ReadAsFunction(id, result)) return true;
    return answer;
}

void Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value) {
    if (!g_global || id < VARIABLE_USER_BASE) return;
    RValue* cell = g_global->GetVarSlot(id - VARIABLE_USER_BASE);
    // Read before the store, which may change the cell's flags. A slot that was unset takes 7
    // instead of its own flags.
    uint32_t kept = cell->Kind() == VALUE_UNSET ? 7u : cell->flags;
    RValue_SetIndexed(cell, value, arrayIndex);
    // The slot keeps its own property flags (an array's owner mark is the value's own business).
    cell->flags = (cell->flags & RVALUE_FLAG_OWNED) | (kept & ~RVALUE_FLAG_OWNED);
}

// ---- The game-save form of the globals ----

namespace {
constexpr int kBufferS32 = 6;

bool ReadS32(ValueStream* stream, int32_t* out) {
    RValue v = RValue_Undefined();
    bool ok = stream->Read(kBufferS32, &v) == 0;
    *out = ok ? (v.Kind() == VALUE_INT32 ? v.v32 : RValue_ToInt32(&v)) : 0;
    RValue_Free(&v);
    return ok;
}

void WriteS32(ValueStream* stream, int32_t n) {
    RValue v = RValue_Real(n);
    stream->Write(kBufferS32, &v);
}
}  // namespace

void Variable_SaveGlobals(ValueStream* stream) {
    // Counts the slots by capacity, the same measure Variable_ReadGlobals compares with, so both
    // must change together.
    int32_t count = g_global ? (int32_t)g_global->capacity : 0;
    WriteS32(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        RValue* cell = g_global->FindSlot(i);
        RValue unset = RValue_Unset();
        // A missing slot is written as unset to keep positions aligned: with capacity 3 and no
        // slot 1, the stream holds 3, value 0, unset, value 2, then the marks.
        RValue_Serialise(cell ? cell : &unset, stream);
    }
    WriteS32(stream, (int32_t)g_marks.size());
    for (uint8_t mark : g_marks) WriteS32(stream, mark);
}

// Owns its values until Variable_ApplyGlobals moves them into the global object; release it
// through Variable_FreeSavedGlobals, since plain deletion skips RValue_Free.
struct SavedGlobals {
    std::vector<RValue> values;
    std::vector<uint8_t> marks;
};

void Variable_FreeSavedGlobals(SavedGlobals* saved) {
    if (!saved) return;
    for (RValue& v : saved->values) RValue_Free(&v);
    delete saved;
}

SavedGlobals* Variable_ReadGlobals(ValueStream* stream, bool* formatChanged) {
    *formatChanged = false;
    int32_t count = 0;
    if (!ReadS32(stream, &count)) return nullptr;
    int32_t current = g_global ? (int32_t)g_global->capacity : 0;
    // The values of another game's globals would land in the wrong slots, and everything after
    // them would be read from the wrong place.
    if (count != current) {
        *formatChanged = true;
        return nullptr;
    }
    auto* saved = new SavedGlobals;
    // Values and marks are kept as they arrive, so a count the stream cannot back allocates
    // nothing past what is there.
    for (int32_t i = 0; i < count; ++i) {
        RValue v;
        bool ok = RValue_Deserialise(&v, stream);
        // Stored before ok is checked, so a value that was only partly read is released with the
        // others.
        saved->values.push_back(v);
        if (!ok) {
            Variable_FreeSavedGlobals(saved);
            return nullptr;
        }
    }
    int32_t marks = 0;
    bool ok = ReadS32(stream, &marks);
    // The first failed read ends the loop, and a negative count runs it zero times, giving an
    // empty mark table.
    for (int32_t i = 0; ok && i < marks; ++i) {
        int32_t mark = 0;
        ok = ReadS32(stream, &mark);
        saved->marks.push_back(mark != 0);
    }
    if (!ok) {
        Variable_FreeSavedGlobals(saved);
        return nullptr;
    }
    return saved;
}

void Variable_ApplyGlobals(SavedGlobals* saved) {
    if (!saved) return;
    for (size_t i = 0; g_global && i < saved->values.size(); ++i) {
        RValue* cell = g_global->GetVarSlot((int32_t)i);
        // Must be taken before RValue_Free and the overwrite, because the flags that arrive with
        // the saved value are not the slot's own.
        uint32_t kept = cell->Kind() == VALUE_UNSET ? 7u : cell->flags;
        RValue_Free(cell);
        *cell = saved->values[i];
        // The slot keeps its own property flags, as a store into it does.
        cell->flags = (cell->flags & RVALUE_FLAG_OWNED) | (kept & ~RVALUE_FLAG_OWNED);
    }
    // The cells now hold these values, so the list is emptied without RValue_Free; otherwise
    // Variable_FreeSavedGlobals would release what the globals use.
    saved->values.clear();
    // The swap leaves the game's former marks in the record, which frees them when it is deleted
    // below.
    g_marks.swap(saved->marks);
    if (g_marks.empty()) g_marks.shrink_to_fit();
    Variable_FreeSavedGlobals(saved);
}

bool Variable_LoadGlobals(ValueStream* stream) {
    bool formatChanged = false;
    SavedGlobals* saved = Variable_ReadGlobals(stream, &formatChanged);
    // Printed for a count mismatch only; a stream that ends early returns false without a message.
    if (formatChanged) Console_Debug("Save game format has changed\n");
    if (!saved) return false;
    Variable_ApplyGlobals(saved);
    return true;
}

// ---- The object model's scope chain: the global object and the objects enclosing it ----

namespace {
RValue* ScopedCell(int32_t id, QxObjectBase** owner) {
    if (id < VARIABLE_USER_BASE) return nullptr;
    // One id names the same slot in each object of the chain: 100012 is looked up as slot 12 in
    // the global object, then in its scope, and so on. A slot that is present but unset does not
    // hide one further out.
    for (QxObjectBase* o = g_global; o; o = o->scope) {
        RValue* cell = o->FindSlot(id - VARIABLE_USER_BASE);
        if (cell && cell->Kind() != VALUE_UNSET) {
            if (owner) *owner = o;
            return cell;
        }
    }
    return nullptr;
}

bool IsAccessor(const RValue* cell) {
    return cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->objectKind == QX_KIND_NATIVE;
}
}  // namespace

bool Variable_GetScoped(int32_t id, int32_t arrayIndex, RValue* result) {
    RValue_Free(result);
    *result = RValue_Unset();
    QxObjectBase* owner = nullptr;
    RValue* cell = ScopedCell(id, &owner);
    bool answer = false;
    if (cell && IsAccessor(cell)) {
        // The accessor runs with the object whose slot held it, which need not be the global
        // object. The read counts as answered even if the getter leaves result unset.
        JS_CallGetter(cell->obj, owner, result);
        answer = true;
    } else if (cell) {
        answer = RValue_CopyIndexed(result, cell, arrayIndex);
    }
    if (result->Kind() == VALUE_UNSET && id >= VARIABLE_USER_BASE && ReadAsFunction(id, result)) return true;
    return answer;
}

void Variable_SetScoped(int32_t id, int32_t arrayIndex, const RValue* value) {
    QxObjectBase* owner = nullptr;
    RValue* cell = ScopedCell(id, &owner);
    if (cell && IsAccessor(cell)) {
        JS_CallSetter(cell->obj, owner, value);
        return;
    }
    // A variable set nowhere is created on the global object. One already there also goes through
    // Variable_SetGlobal, which preserves the slot's flags; a plain RValue_SetIndexed is used only
    // for enclosing objects.
    if (!cell || owner == g_global) {
        Variable_SetGlobal(id, arrayIndex, value);
        return;
    }
    RValue_SetIndexed(cell, value, arrayIndex);
}

bool Variable_DeleteScoped(int32_t id, int32_t arrayIndex) {
    (void)arrayIndex;
    RValue* cell = ScopedCell(id, nullptr);
    // Deleting a variable that is not set anywhere in the chain counts as success.
    if (!cell) return true;
    // A slot whose flags lack this bit cannot be deleted: it keeps its value and the answer is
    // false.
    if (!(cell->flags & 0x2)) return false;
    QxSlot_Release(cell);
    *cell = RValue_Unset();
    return true;
}
