// The event, alarm, variable-by-name and debug builtins of the misc group: running inherited and
// other events, alarms, variables looked up by their names on the global object or on instances,
// debug messages and debug commands.
#include "objectmodel/gc.h"
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/font.h"
#include "audio/audio.h"
#include "assets/sprite.h"
#include "core/console.h"
#include "core/instance_iterator.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/timeline.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "graphics/surface.h"
#include "library/game_builtins.h"
#include "net/debug_messages.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"

// Each F_ function here unpacks its script arguments from BuiltinArgs, does its work on the
// calling, named or global instance, and leaves any result in the same BuiltinArgs. Access by name
// runs in two steps: ResolveName turns the text into a variable id, then ReadSet or a setter uses
// that id on the holder. The Direct_ functions at the end carry the logic that the builtins of the
// same name forward to, so both ways in behave alike. Nothing is reachable from scripts by name
// until Misc_RegisterGameFunctions has put the table in place. The debug switches set here are
// global state shared with the rest of the runtime.
DebugSwitches g_DebugSwitches;

void Room_TakeOverSpeedFunctions();

namespace {

// ---- events and alarms ----

void F_EventInherited(BuiltinArgs& a) { Direct_event_inherited(a.self, a.other); }
void F_EventPerform(BuiltinArgs& a) { Direct_event_perform(a.self, a.other, a.Int(0), a.Int(1)); }
// User events are subtypes of the "other" event counted from EV_OTHER_USER0, so event_user(3) runs
// subtype EV_OTHER_USER0 + 3.
void F_EventUser(BuiltinArgs& a) { Instance_PerformEvent(a.self, a.other, EV_OTHER, a.Int(0) + EV_OTHER_USER0); }
void F_EventPerformObject(BuiltinArgs& a) {
    Instance_PerformEventChecked(a.self, a.other, a.Int(0), a.Int(1), a.Int(2));
}

// Without a calling instance the answer is -1, and the setter below does nothing.
void F_AlarmGet(BuiltinArgs& a) { a.SetReal(a.self ? a.self->GetAlarm(a.Int(0)) : -1); }
void F_AlarmSet(BuiltinArgs& a) {
    if (a.self) a.self->SetAlarm(a.Int(0), a.Int(1));
}

// ---- variables by name ----

// A value read from a variable: false when the variable is missing or holds no value yet.
bool ReadSet(CInstance* inst, int32_t id, RValue* out) {
    *out = RValue_Unset();
    // The read fills a value that starts as unset, so a variable that exists but was never
    // assigned can be told from one that holds something.
    bool ok = Variable_GetValue_Direct(inst, id, ARRAY_INDEX_NONE, out);
    if (ok && out->Kind() != VALUE_UNSET) return true;
    // On failure the caller still gets a valid undefined value, which it can free in the same way
    // as a successful read.
    RValue_Free(out);
    *out = RValue_Undefined();
    return false;
}

// A name's variable id on an instance: a builtin variable, else the user slot the name already
// has (create: made for a new name).
int32_t ResolveName(CInstance* inst, const char* name, bool create) {
    // Builtin names win over user variables. A user slot s is returned as s + VARIABLE_USER_BASE,
    // so a single number tells both kinds apart; -1 means the name is unknown.
    int32_t id = Variable_BuiltIn_Find(name);
    if (id >= 0) return id;
    // Queries pass create as false so that merely asking about a name does not give it a slot.
    int32_t slot = create ? Variable_SlotForName(inst, name) : Variable_FindSlotForObject(inst, name);
    return slot < 0 ? -1 : slot + VARIABLE_USER_BASE;
}

// Builtin ids are ordered with the per-instance ones first, so one comparison with the first
// global id separates the two groups.
bool IsInstanceBuiltin(int32_t id) { return id >= 0 && id < Variable_BuiltIn_FirstGlobal(); }

void F_VariableGlobalExists(BuiltinArgs& a) {
    CInstance* global = Variable_GlobalObject();
    int32_t id = global ? ResolveName(global, a.Str(0), false) : -1;
    RValue v;
    bool found = id >= 0 && ReadSet(global, id, &v);
    RValue_Free(&v);
    a.SetBool(found);
}

void F_VariableGlobalGet(BuiltinArgs& a) {
    // The result is set to undefined first, so each early return and a failed read leave that
    // answer in place.
    a.SetUndefined();
    CInstance* global = Variable_GlobalObject();
    int32_t id = global ? ResolveName(global, a.Str(0), false) : -1;
    // Per-instance builtins are refused because the global object is not a room instance; builtins
    // that are global by nature still pass.
    if (id < 0 || IsInstanceBuiltin(id)) return;
    RValue v;
    if (ReadSet(global, id, &v)) {
        a.SetValue(v);
    }
    RValue_Free(&v);
}

void F_VariableGlobalSet(BuiltinArgs& a) {
    CInstance* global = Variable_GlobalObject();
    if (!global) return;
    int32_t id = ResolveName(global, a.Str(0), true);
    if (id < 0 || IsInstanceBuiltin(id)) return;
    // User variables go through the global setter, while the remaining ids, which are global
    // builtins, use the direct route. Both take the id as ResolveName returned it, with the base
    // still added.
    if (id >= VARIABLE_USER_BASE) Variable_SetGlobal(id, ARRAY_INDEX_NONE, &a.Value(1));
    else Variable_SetValue_Direct(global, id, ARRAY_INDEX_NONE, &a.Value(1));
}

void F_VariableInstanceExists(BuiltinArgs& a) {
    const char* name = a.Str(1);
    InstanceIterator it;
    // Unlike the get and set builtins, this one accepts any target the iterator understands, and
    // is true as soon as one active instance has the variable set.
    InstanceIterator_Init(&it, a.Int(0), a.self, a.other, false);
    for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it)) {
        if (!inst->IsActive()) continue;
        // The name is resolved again for each instance because the lookup takes the instance as
        // well as the name.
        int32_t id = ResolveName(inst, name, false);
        RValue v;
        bool found = id >= 0 && ReadSet(inst, id, &v);
        RValue_Free(&v);
        if (found) {
            a.SetBool(true);
            return;
        }
    }
    a.SetBool(false);
}

// Only the id map: self, other, global and object indexes name no instance here.
CInstance* InstanceById(const BuiltinArgs& a, int n) {
    int32_t id = a.Int(n);
    return id >= 0 ? Instance_FindById(id) : nullptr;
}

void F_VariableInstanceGet(BuiltinArgs& a) {
    a.SetUndefined();
    CInstance* inst = InstanceById(a, 0);
    if (!inst) return;
    int32_t id = ResolveName(inst, a.Str(1), false);
    RValue v;
    if (id >= 0 && ReadSet(inst, id, &v)) a.SetValue(v);
    RValue_Free(&v);
}

void F_VariableInstanceSet(BuiltinArgs& a) {
    CInstance* inst = InstanceById(a, 0);
    if (!inst) return;
    // A new name gets its slot here, so setting a variable also creates it; an instance that
    // cannot be found is skipped silently.
    int32_t id = ResolveName(inst, a.Str(1), true);
    if (id >= 0) Variable_SetValue_Direct(inst, id, ARRAY_INDEX_NONE, &a.Value(2));
}

// The holder of an id or of the global object (-5).
CInstance* Holder(const BuiltinArgs& a) {
    // Only the global target is special; other negative numbers end as null in InstanceById.
    if (a.Int(0) == TARGET_GLOBAL) return Variable_GlobalObject();
    return InstanceById(a, 0);
}

// Calls fn(slot) for each user variable the holder has: its map's entries in map order, and for
// the global object first the direct slots that hold a value.
template <class F>
void ForEachUserVariable(CInstance* holder, F fn) {
    // Slots and map are tested separately, as a holder may have either, both or neither.
    if (holder->slots)
        for (uint32_t s = 0; s < holder->capacity; ++s)
            if (holder->slots[s].Kind() != VALUE_UNSET) fn((int32_t)s);
    if (holder->varMap) {
        int32_t cursor = 0;
        // Next returns a negative index at the end of the map. The entry's key is the slot number,
        // passed on without testing the value as the loop above does.
        for (int32_t i; (i = holder->varMap->Next(&cursor)) >= 0;) fn(holder->varMap->entries[i].key);
    }
}

void F_VariableInstanceGetNames(BuiltinArgs& a) {
    // The array is made before the holder is looked up, so a missing holder gives an empty array,
    // where the count below gives -1.
    RValue_Clear(&a.result);
    RValue_SetNewArray(&a.result);
    CInstance* holder = Holder(a);
    if (!holder) return;
    // The name lookup needs to know whether a slot number belongs to the global object or to an
    // instance.
    int kind = holder == Variable_GlobalObject() ? TARGET_GLOBAL : TARGET_SELF;
    int32_t n = 0;
    ForEachUserVariable(holder, [&](int32_t slot) {
        const char* name = Variable_NameFromId(nullptr, kind, slot + VARIABLE_USER_BASE);
        RValue text;
        // A slot with no name still takes an element, as empty text, which keeps the array's
        // length equal to the count of variables visited.
        RValue_InitString(&text, name ? name : "");
        RefArray_SetValue(&a.result, &text, n++);
        RValue_Free(&text);
    });
}

void F_VariableInstanceNamesCount(BuiltinArgs& a) {
    CInstance* holder = Holder(a);
    // A holder with no variable storage at all answers -1; one whose storage exists but is empty
    // answers 0.
    if (!holder || (!holder->varMap && !holder->slots)) {
        a.SetReal(-1);
        return;
    }
    int32_t n = 0;
    ForEachUserVariable(holder, [&](int32_t) { ++n; });
    a.SetReal(n);
}

// ---- debugging ----

void F_ShowDebugMessage(BuiltinArgs& a) { Direct_show_debug_message(a.Value(0)); }

void F_ShowDebugOverlay(BuiltinArgs& a) {
    // Only the overlay bit changes: with flags 5, switching on gives 7 and switching off gives 5
    // again.
    if (a.Bool(0)) g_Runner.debugFlags |= (int)DEBUG_FLAG_OVERLAY;
    else g_Runner.debugFlags &= ~(int)DEBUG_FLAG_OVERLAY;
}

int ActiveInstanceCount() {
    int n = 0;
    if (Run_Room)
        for (CInstance* i = Run_Room->active.first; i; i = i->next) n += i->IsActive();
    return n;
}

void PrintResourceCounts() {
    Console_Debug("Resource Counts\n");
    Console_Debug("DS Lists: %d\n", Ds_Count(DS_TYPE_LIST));
    Console_Debug("DS Maps: %d\n", Ds_Count(DS_TYPE_MAP));
    Console_Debug("DS Queues: %d\n", Ds_Count(DS_TYPE_QUEUE));
    Console_Debug("DS Grids: %d\n", Ds_Count(DS_TYPE_GRID));
    Console_Debug("DS Priority: %d\n", Ds_Count(DS_TYPE_PRIORITY));
    Console_Debug("DS Stacks: %d\n", Ds_Count(DS_TYPE_STACK));
    // Motion-planning grids, paths and effect particles are counted here by their areas once those
    // exist; until then there are none.
    Console_Debug("MP Grids: %d\n", 0);
    Console_Debug("Instances: %d\n", ActiveInstanceCount());
    Console_Debug("Sprites: %d\n", Sprite_Count());
    Console_Debug("Surfaces: %d\n", Surface_Count());
    Console_Debug("Paths: %d\n", 0);
    Console_Debug("Buffers: %d\n", (int)Buffer_Count());
    Console_Debug("Fonts: %d\n", Font_Number());
    Console_Debug("Rooms: %d\n", Room_Number());
    Console_Debug("Timelines: %d\n", TimeLine_Count());
    Console_Debug("Audio Emitters: %d\n", (int)Audio_EmitterCount());
    Console_Debug("Particle Systems: %d\n", 0);
    Console_Debug("Particle Types: %d\n", 0);
    Console_Debug("Particle Emitters: %d\n", 0);
}

void F_DebugEvent(BuiltinArgs& a) {
    const char* text = a.Str(0);
    if (!text) text = "";
    // Only the first n characters are compared, so trailing text after a command is accepted.
    // Where two commands share a start, n must reach the first difference: at 15 characters,
    // "MultithreadGCOn" and "MultithreadGCOf" differ in the last one.
    auto is = [&](const char* command, size_t n) { return strncmp(text, command, n) == 0; };
    if (is("DumpMemory", 6)) {
        int64_t total = MemoryManager_TotalUsed();
        Console_Debug("Total memory used = %ld(0x%08lx) bytes\n", (long)total, (unsigned long)total);
    } else if (is("VMTraceOn", 9)) {
        g_DebugSwitches.vmTrace = true;
    } else if (is("VMTraceOff", 10)) {
        g_DebugSwitches.vmTrace = false;
    } else if (is("VMBadRefsIgnore", 15)) {
        g_DebugSwitches.badRefsCrash = false;
    } else if (is("VMBadRefsCrash", 14)) {
        g_DebugSwitches.badRefsCrash = true;
    } else if (is("MultithreadGCOn", 15)) {
        g_DebugSwitches.multithreadGC = true;
        // The collector has to be told as well; setting the switch alone would not change its mode
        // from here.
        GC_SetWorkerMode(true);
    } else if (is("MultithreadGCOff", 15)) {
        g_DebugSwitches.multithreadGC = false;
        GC_SetWorkerMode(false);
    } else if (is("OutputDebugOn", 13)) {
        g_DebugSwitches.outputDebug = true;
    } else if (is("OutputDebugOff", 14)) {
        g_DebugSwitches.outputDebug = false;
    } else if (is("BreakOnError", 12)) {
        g_DebugSwitches.breakOnError = true;
    } else if (is("ResourceCounts", 14)) {
        PrintResourceCounts();
    }
    // The text is passed on as a debug message whether or not it matched a command.
    Debug_AddMessage(DEBUG_MESSAGE_GENERAL, "%s", text);
}

}  // namespace

void Direct_event_inherited(CInstance* self, CInstance* other) {
    // The search starts from the object in the current event context, not from self's own object,
    // because the running event may itself belong to an ancestor.
    CObject* current = Object_FindByIndex(g_EventContext.object);
    if (!current) return;
    CObject* parent = Object_FindByIndex(current->parentIndex);
    // An object listed as its own parent would otherwise run the same event again without end.
    if (!parent || parent == current) return;
    Instance_PerformEventChecked(self, other, parent->index, g_EventContext.type, g_EventContext.subtype);
}

void Direct_event_perform(CInstance* self, CInstance* other, int type, int subtype) {
    Instance_PerformEvent(self, other, type, subtype);
}

void Direct_show_debug_message(const RValue& value) {
    // Set only when a non-string value had to be converted; a string's own text is read in place
    // and must not be freed here.
    char* owned = nullptr;
    const char* text;
    if (value.Kind() == VALUE_STRING) {
        text = RValue_GetText(&value);
    } else {
        owned = RValue_ToNewText(&value);
        text = owned;
    }
    if (!text) text = "";
    // The console line holds at most 1023 characters, so a long message goes out in pieces of that
    // size and only the last one ends the line.
    size_t length = strlen(text);
    // Counts the pieces before the last. Subtracting 1 keeps an exact multiple from ending in an
    // empty line: 2046 characters give 2045 / 1023 = 1 piece and a last part of 1023, while 2047
    // give 2 pieces and a last part of 1.
    size_t pieces = length > 1024 ? (length - 1) / 1023 : 0;
    for (size_t k = 0; k < pieces; ++k) Console_Debug("%.1023s", text + k * 1023);
    Console_Debug("%s\n", text + pieces * 1023);
    // The debug message channel gets the text whole, not in pieces.
    Debug_AddMessage(DEBUG_MESSAGE_GENERAL, "%s", text);
    // Freed last because text points into this memory until both outputs have read it.
    if (owned) Code_FreeMemory(owned);
}

void Misc_RegisterGameFunctions() {
    // Each row gives the script name, the argument count, one type letter per argument and the
    // handler; count, letters and the indexes the handler reads must change together.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("event_inherited", 0, "", F_EventInherited),
        BUILTIN_ROW("event_perform", 2, "ii", F_EventPerform),
        BUILTIN_ROW("event_user", 1, "i", F_EventUser),
        BUILTIN_ROW("event_perform_object", 3, "iii", F_EventPerformObject),
        BUILTIN_ROW("show_debug_message", 1, "v", F_ShowDebugMessage),
        BUILTIN_ROW("show_debug_overlay", 1, "b", F_ShowDebugOverlay),
        BUILTIN_ROW("debug_event", 1, "s", F_DebugEvent),
        BUILTIN_ROW("alarm_set", 2, "ii", F_AlarmSet),
        BUILTIN_ROW("alarm_get", 1, "i", F_AlarmGet),
        BUILTIN_ROW("variable_global_exists", 1, "s", F_VariableGlobalExists),
        BUILTIN_ROW("variable_global_get", 1, "s", F_VariableGlobalGet),
        BUILTIN_ROW("variable_global_set", 2, "sv", F_VariableGlobalSet),
        BUILTIN_ROW("variable_instance_exists", 2, "is", F_VariableInstanceExists),
        BUILTIN_ROW("variable_instance_get", 2, "is", F_VariableInstanceGet),
        BUILTIN_ROW("variable_instance_set", 3, "isv", F_VariableInstanceSet),
        BUILTIN_ROW("variable_instance_get_names", 1, "i", F_VariableInstanceGetNames),
        BUILTIN_ROW("variable_instance_names_count", 1, "i", F_VariableInstanceNamesCount),
    };
    Builtin_TakeOverTable(kRows);
    Room_TakeOverSpeedFunctions();
}
