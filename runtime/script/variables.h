// Variables: builtin variables (views onto runtime state, ids 0..9999) and user variables (value
// slots of instances, the global object and locals objects, ids 100000 + slot).
#pragma once
#include <cstdint>

#include "script/value.h"

struct CInstance;
struct QxObjectBase;

constexpr int32_t VARIABLE_USER_BASE = 100000;
constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;
constexpr int32_t VARIABLE_MARK_COUNT = 10000;

typedef bool (*BuiltinVariableGetter)(CInstance* inst, int32_t arrayIndex, RValue* result);
typedef bool (*BuiltinVariableSetter)(CInstance* inst, int32_t arrayIndex, const RValue* value);

struct BuiltinVariable {
    char* name;
    BuiltinVariableGetter getter;
    BuiltinVariableSetter setter;
    bool canSet;
};

// ---- Builtin-variable table ----
// Empties the table and its name map.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
int Variable_BuiltIn_Find(const char* name);
const char* Variable_BuiltIn_GetName(int id);
int Variable_BuiltIn_Count();
const BuiltinVariable* Variable_BuiltIn_Get(int id);
// Registers every builtin variable in its fixed order (start-up, before the builtin functions).
void Variable_BuiltIn_RegisterAll();
// The first id of the builtin variables that are not instance variables.
int Variable_BuiltIn_FirstGlobal();
void Variable_BuiltIn_SetFirstGlobal(int id);
// Frees the builtin-variable table, the name tables and the mark table (shut-down).
void Variable_FreeUseTables();

// ---- Access by instance ----
// result is preset to unset. False when the instance does not provide the variable.
bool Variable_GetValue_Direct(CInstance* inst, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_SetValue_Direct(CInstance* inst, int32_t id, int32_t arrayIndex, const RValue* value);

// ---- Access by target (all, noone, object index, instance id) ----
bool Variable_GetValue(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
// As Variable_GetValue, raising the runtime error that says why when it fails.
bool Variable_GetValueOrError(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
// The first active instance on an object's list of its own and its descendants' instances: the
// one a read through the object takes when there is one. Null otherwise (the deferred lists,
// which such a read looks at next, are not looked at here).
CInstance* Variable_FirstOnObjectList(int32_t objectIndex);
// Raises the error of a failed read: an element out of range, no instance found, or "Variable Get".
void Variable_RaiseGetError(int32_t target, int32_t id, int32_t arrayIndex);
bool Variable_SetValue(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_GetSlotByObject(RValue* result, int32_t target, int32_t slot, int32_t arrayIndex);
bool Variable_SetSlotByObject(const RValue* value, int32_t target, int32_t slot, int32_t arrayIndex);
const char* Variable_TargetObjectName(int32_t target);
// Set when the last target read matched no instance.
extern bool Variable_NotFound;

// ---- Global variables (slots of the global object) ----
// The global object: an instance that belongs to no room, with a direct slot per user variable;
// null until the game makes it. Game code reaches it on every global access.
extern CInstance* Variable_GlobalObjectPointer;
inline CInstance* Variable_GlobalObject() { return Variable_GlobalObjectPointer; }
void Variable_CreateGlobalObject(int32_t slotCount);
void Variable_FreeGlobalObject();
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, const RValue* value);
// The object model's scope chain: the global object, then each object enclosing it. A read takes
// the first object whose slot is set (an accessor through its getter; a name of a function reads
// as that function); a write goes to that object, else to the global object; a delete answers
// whether the variable is gone afterwards.
bool Variable_GetScoped(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetScoped(int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_DeleteScoped(int32_t id, int32_t arrayIndex);

// ---- The game-save form of the globals ----
class ValueStream;
// A s32 count of globals, each global slot's value, a s32 count of marks, each mark as a s32.
void Variable_SaveGlobals(ValueStream* stream);
// The globals of a saved game, read without touching the game's own: null when the stream runs
// out, or (formatChanged set) when the count of globals is not this game's.
struct SavedGlobals;
SavedGlobals* Variable_ReadGlobals(ValueStream* stream, bool* formatChanged);
void Variable_FreeSavedGlobals(SavedGlobals* saved);
// The saved values and marks replace the game's; takes the record.
void Variable_ApplyGlobals(SavedGlobals* saved);
// Both at once. A count of globals that is not this game's prints "Save game format has changed"
// and changes nothing; so does a stream that runs out. False then.
bool Variable_LoadGlobals(ValueStream* stream);

// ---- The variable-mark table ----
void Variable_ClearMarks();
int Variable_GetMark(int32_t id);
void Variable_SetMark(int32_t id, int value);

// ---- Names ----
void Variable_InitNameTable(int32_t globalCount, int32_t instanceCount);
// Raises the capacities of the global and instance name lists without forgetting names.
void Variable_EnsureNameCapacity(int32_t globalCount, int32_t instanceCount);
// Reads the local-name records of the function chunk between pos and end: a count, then per script
// its name, its count of names and the names (offsets into the game data). False when they do not fit.
bool Variable_LoadLocalNames(const uint8_t* data, uint32_t size, uint32_t pos, uint32_t end);
int32_t Variable_IdForName(const char* name, int32_t kind, int32_t slot);
int32_t Variable_IdFromName(const char* name);
int32_t Variable_SlotForName(QxObjectBase* obj, const char* name);
int32_t Variable_FindSlotForObject(QxObjectBase* obj, const char* name);
int32_t Variable_FindSlot(const char* name);
// The name of an instance-variable slot (object-model property names share these); null when none.
const char* Variable_SlotName(int32_t slot);
int32_t Variable_FindGlobalSlot(const char* name);
const char* Variable_NameFromId(const char* hint, int32_t kind, int32_t id);
int32_t Variable_Lookup(const char* name, int32_t kind);
// The number of user variables: the slot count of every instance.
int32_t Variable_InstanceSlotCount();
int32_t Variable_GlobalCount();

// ---- Running script arguments (read by the argument builtin variables) ----
struct ScriptArguments {
    RValue** argv;
    int32_t argc;
    RValue* values = nullptr;   // bytecode keeps its arguments as consecutive values instead
    RValue* At(int32_t i) const { return values ? &values[i] : argv[i]; }
};
extern ScriptArguments Variable_Arguments;
