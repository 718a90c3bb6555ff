// The names game code uses, made from the lists in game/lists: v:: variables, g:: globals, o::
// objects, b:: builtins, s:: scripts, si:: script indexes (for calls by number and remote calls).
// Nothing here is written by hand: add to the lists instead.
#pragma once
#include <cstdint>
#include <utility>

#include "script/builtin_variables.h"
#include "script/facade.h"

#define TSL_CAT_(a, b) a##b
#define TSL_CAT(a, b) TSL_CAT_(a, b)

// ---- Compiled functions ----

#define SCRIPT(name) RValue& tsl_Script_##name(CInstance*, CInstance*, RValue&, int, RValue**);
#define SCRIPT_BODY(name, number) SCRIPT(name)
#define SCRIPT_NUMBERED(name, number) SCRIPT(name)
#define SCRIPT_PENDING(name)
#define SCRIPT_BODY_PENDING(name, number)
#define SCRIPT_NO_CODE(name)
#define SCRIPT_RESERVED(count)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED

#define EVENT(object, event, number) void tsl_Object_##object##_##event##_##number(CInstance*, CInstance*);
#define ROOM_CODE(room) void tsl_Room_##room##_Create(CInstance*, CInstance*);
#define ROOM_INSTANCE_CODE(room, number) void tsl_RoomCC_##room##_##number##_Create(CInstance*, CInstance*);
#define ROOM_INSTANCE_PRECREATE(room, number) void tsl_RoomPCC_##room##_##number##_PreCreate(CInstance*, CInstance*);
#define GLOBAL_SCRIPT(number) void tsl_GlobalScript_##number(CInstance*, CInstance*);
#include "lists/events.def"
#undef EVENT
#undef ROOM_CODE
#undef ROOM_INSTANCE_CODE
#undef ROOM_INSTANCE_PRECREATE
#undef GLOBAL_SCRIPT

namespace game_lists {

// ---- The script list ----

enum ScriptKind : int32_t { SCRIPT_KIND_CODE, SCRIPT_KIND_PENDING, SCRIPT_KIND_NO_CODE, SCRIPT_KIND_RESERVED };

// Positions in the script list (one per line of the list).
enum ScriptPosition : int32_t {
#define SCRIPT(name) pos_##name,
#define SCRIPT_BODY(name, number) pos_##name,
#define SCRIPT_NUMBERED(name, number) pos_##name,
#define SCRIPT_PENDING(name) pos_##name,
#define SCRIPT_BODY_PENDING(name, number) pos_##name,
#define SCRIPT_NO_CODE(name) pos_##name,
#define SCRIPT_RESERVED(count) TSL_CAT(pos_reserved_, __LINE__),
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
    SCRIPT_LIST_LENGTH
};

struct ScriptListEntry {
    const char* name;         // null for reserved rows
    const char* functionName;
    int32_t kind;
    int32_t count;            // rows this line stands for
    int32_t number;           // a fixed number (a remote-call body's, a numbered script's), else -1
    bool callBody = false;    // a remote-call body: numbered, or a block row marked as one
};

inline constexpr ScriptListEntry kScriptList[] = {
#define SCRIPT(name) {#name, "tsl_Script_" #name, SCRIPT_KIND_CODE, 1, -1, false},
#define SCRIPT_BODY(name, number) {#name, "tsl_Script_" #name, SCRIPT_KIND_CODE, 1, number, true},
#define SCRIPT_NUMBERED(name, number) {#name, "tsl_Script_" #name, SCRIPT_KIND_CODE, 1, number, false},
#define SCRIPT_PENDING(name) {#name, "tsl_Script_" #name, SCRIPT_KIND_PENDING, 1, -1, false},
#define SCRIPT_BODY_PENDING(name, number) {#name, "tsl_Script_" #name, SCRIPT_KIND_PENDING, 1, number, true},
#define SCRIPT_CALL_BODY(name) {#name, "tsl_Script_" #name, SCRIPT_KIND_CODE, 1, -1, true},
#define SCRIPT_CALL_BODY_PENDING(name) {#name, "tsl_Script_" #name, SCRIPT_KIND_PENDING, 1, -1, true},
#define SCRIPT_NO_CODE(name) {#name, "tsl_Script_" #name, SCRIPT_KIND_NO_CODE, 1, -1, false},
#define SCRIPT_RESERVED(count) {nullptr, "tsl_Script_", SCRIPT_KIND_RESERVED, count, -1, false},
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_CALL_BODY
#undef SCRIPT_CALL_BODY_PENDING
#undef SCRIPT_RESERVED
};

// The script index of the line at a position: the rows of every line before it.
constexpr int32_t ScriptIndexAt(int32_t position) {
    int32_t index = 0;
    for (int32_t i = 0; i < position; ++i) index += kScriptList[i].count;
    return index;
}
// The compiled-table row of the line at a position: scripts without code have no row.
constexpr int32_t ScriptRowAt(int32_t position) {
    int32_t row = 0;
    for (int32_t i = 0; i < position; ++i)
        if (kScriptList[i].kind != SCRIPT_KIND_NO_CODE) row += kScriptList[i].count;
    return row;
}
inline constexpr int32_t kScriptCount = ScriptIndexAt(SCRIPT_LIST_LENGTH);

// A script listed but not written yet.
template <int32_t Position>
RValue& PendingScript(CInstance*, CInstance*, RValue& result, int, RValue**) {
    Runtime_RaiseError("not implemented: %s", kScriptList[Position].name);
    return result;
}

// ---- Builtins ----

#define BUILTIN(name) extern CodeBuiltinEntry builtin_##name;
#include "lists/builtins.def"
#undef BUILTIN

// ---- Variables ----

enum UserVariableSlot : int32_t {
#define VAR(name) slot_##name,
#define BUILTIN_VAR(name)
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
    USER_VARIABLE_COUNT
};

}  // namespace game_lists

namespace v {
#define VAR(name) inline constexpr ::tsl::VarId name{VARIABLE_USER_BASE + ::game_lists::slot_##name};
#define BUILTIN_VAR(name) inline constexpr ::tsl::VarId name{BV_##name};
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
}  // namespace v
// Globals, as global[g::name]: every user variable by the same name and slot, and the builtin
// variables that belong to no instance. A builtin instance variable (depth, x, ...) is named here
// too, as a name global[...] refuses; a read-only builtin global refuses writes.
namespace g {
#define VAR(name) inline constexpr ::tsl::GlobalId name{VARIABLE_USER_BASE + ::game_lists::slot_##name};
#define BUILTIN_VAR(name) inline constexpr ::tsl::BuiltinGlobalName<BV_##name> name{BV_##name};
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
}  // namespace g

namespace o {
#define OBJECT(number, name) inline constexpr ::tsl::ObjectId name{number};
#define OBJECT_HOLE(number)
#include "lists/objects.def"
#undef OBJECT
#undef OBJECT_HOLE
}  // namespace o

namespace si {
#define SCRIPT(name) inline constexpr int32_t name = ::game_lists::ScriptIndexAt(::game_lists::pos_##name);
#define SCRIPT_BODY(name, number) SCRIPT(name)
#define SCRIPT_NUMBERED(name, number) SCRIPT(name)
#define SCRIPT_PENDING(name) SCRIPT(name)
#define SCRIPT_BODY_PENDING(name, number) SCRIPT(name)
#define SCRIPT_NO_CODE(name) SCRIPT(name)
#define SCRIPT_RESERVED(count)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
}  // namespace si

namespace b {
#define BUILTIN(name)                                                                  \
    template <class... A>                                                              \
    inline ::tsl::Value name(A&&... args) {                                            \
        return ::tsl::CallBuiltin(::game_lists::builtin_##name, std::forward<A>(args)...); \
    }
#include "lists/builtins.def"
#undef BUILTIN
}  // namespace b

namespace s {
#define TSL_SCRIPT_CALL(name, function)                                                \
    template <class... A>                                                              \
    inline ::tsl::Value name(A&&... args) {                                            \
        return ::tsl::CallScript(function, std::forward<A>(args)...);                  \
    }
#define SCRIPT(name) TSL_SCRIPT_CALL(name, &tsl_Script_##name)
#define SCRIPT_BODY(name, number) SCRIPT(name)
#define SCRIPT_NUMBERED(name, number) SCRIPT(name)
#define SCRIPT_PENDING(name) TSL_SCRIPT_CALL(name, &::game_lists::PendingScript<::game_lists::pos_##name>)
#define SCRIPT_BODY_PENDING(name, number) SCRIPT_PENDING(name)
#define SCRIPT_NO_CODE(name) TSL_SCRIPT_CALL(name, nullptr)
#define SCRIPT_RESERVED(count)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
#undef TSL_SCRIPT_CALL
}  // namespace s
