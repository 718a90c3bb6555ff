// The link record of the compiled game code, made from the lists in game/lists. The checks below
// stop the build when a list contradicts itself.
#include "game_link.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game_names.h"
#include "script/code.h"

namespace game_lists {

// ---- Checks ----

// A user variable may not take a builtin variable's name: the loader would resolve it to the builtin.
namespace variable_names {
enum {
#define BUILTIN_VARIABLE_RW(name) name,
#define BUILTIN_VARIABLE_RO(name) name,
#include "script/builtin_variables.def"
#undef BUILTIN_VARIABLE_RW
#undef BUILTIN_VARIABLE_RO
#define VAR(name) name,
#define BUILTIN_VAR(name)
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
};
}  // namespace variable_names

// A builtin the game calls may not share a script's name: the script would win the name.
namespace call_names {
enum {
#define SCRIPT(name) name,
#define SCRIPT_BODY(name, number) name,
#define SCRIPT_NUMBERED(name, number) name,
#define SCRIPT_PENDING(name) name,
#define SCRIPT_BODY_PENDING(name, number) name,
#define SCRIPT_NO_CODE(name) name,
#define SCRIPT_RESERVED(count)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
#define BUILTIN(name) name,
#include "lists/builtins.def"
#undef BUILTIN
};
}  // namespace call_names

// Object numbers are positions in the table: no number is skipped or used twice.
namespace object_positions {
enum {
#define OBJECT(number, name) name,
#define OBJECT_HOLE(number) TSL_CAT(hole_, number),
#include "lists/objects.def"
#undef OBJECT
#undef OBJECT_HOLE
    OBJECT_COUNT
};
#define OBJECT(number, name) static_assert(name == number, "object " #name " is listed at another number than " #number);
#define OBJECT_HOLE(number) static_assert(TSL_CAT(hole_, number) == number, "the hole " #number " is out of place");
#include "lists/objects.def"
#undef OBJECT
#undef OBJECT_HOLE
}  // namespace object_positions

// A remote-call body's number is its script index, and so is a numbered script's. The numbers
// also follow the compiled table: the row up to 776, the row + 1 from 780 (one script without code
// lies between).
constexpr bool BodyFitsRow(int32_t position, int32_t number) {
    int32_t row = ScriptRowAt(position);
    if (number <= 776) return row == number;
    if (number >= 780) return row == number - 1;
    return true;
}
#define SCRIPT(name)
#define SCRIPT_PENDING(name)
#define SCRIPT_NO_CODE(name)
#define SCRIPT_RESERVED(count)
#define SCRIPT_BODY(name, number)                                                                      \
    static_assert(ScriptIndexAt(pos_##name) == number, "remote-call body " #name " is not script " #number); \
    static_assert(BodyFitsRow(pos_##name, number), "remote-call body " #name " is not at its compiled row");
#define SCRIPT_BODY_PENDING(name, number) SCRIPT_BODY(name, number)
#define SCRIPT_NUMBERED(name, number) SCRIPT_BODY(name, number)
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED

// ---- Tables ----

#define BUILTIN(name) CodeBuiltinEntry builtin_##name = {#name, -1, nullptr};
#include "lists/builtins.def"
#undef BUILTIN

namespace {

// A reserved row is never named, so nothing can call it; it answers 0 all the same.
RValue& ReservedScript(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

CodeVariableEntry g_variables[] = {
#define VAR(name) {#name, slot_##name},
#define BUILTIN_VAR(name)
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
#define VAR(name)
#define BUILTIN_VAR(name) {#name, -1},
#include "lists/variables.def"
#undef VAR
#undef BUILTIN_VAR
    {nullptr, 0}};

CodeBuiltinEntry* g_builtins[] = {
#define BUILTIN(name) &builtin_##name,
#include "lists/builtins.def"
#undef BUILTIN
    nullptr};

// The function of each line of the script list, by position: a line without code has none, and a
// reserved line's rows all answer 0.
const ScriptFunction kScriptFunctions[] = {
#define SCRIPT(name) &tsl_Script_##name,
#define SCRIPT_BODY(name, number) SCRIPT(name)
#define SCRIPT_NUMBERED(name, number) SCRIPT(name)
#define SCRIPT_PENDING(name) &PendingScript<pos_##name>,
#define SCRIPT_BODY_PENDING(name, number) SCRIPT_PENDING(name)
#define SCRIPT_NO_CODE(name) nullptr,
#define SCRIPT_RESERVED(count) &ReservedScript,
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
};
static_assert(sizeof kScriptFunctions / sizeof kScriptFunctions[0] == SCRIPT_LIST_LENGTH,
              "one function for every line of the script list");

// The compiled event and room code, one row each, in the order of the list.
const CodeScriptEntry kCodeRows[] = {
#define EVENT(object, event, number) {"tsl_Object_" #object "_" #event "_" #number, nullptr, &tsl_Object_##object##_##event##_##number},
#define ROOM_CODE(room) {"tsl_Room_" #room "_Create", nullptr, &tsl_Room_##room##_Create},
#define ROOM_INSTANCE_CODE(room, number) {"tsl_RoomCC_" #room "_" #number "_Create", nullptr, &tsl_RoomCC_##room##_##number##_Create},
#define ROOM_INSTANCE_PRECREATE(room, number) \
    {"tsl_RoomPCC_" #room "_" #number "_PreCreate", nullptr, &tsl_RoomPCC_##room##_##number##_PreCreate},
#define GLOBAL_SCRIPT(number) {"tsl_GlobalScript_" #number, nullptr, &tsl_GlobalScript_##number},
#include "lists/events.def"
#undef EVENT
#undef ROOM_CODE
#undef ROOM_INSTANCE_CODE
#undef ROOM_INSTANCE_PRECREATE
#undef GLOBAL_SCRIPT
};

struct Tables {
    std::vector<CodeScriptEntry> rows;
    std::vector<GameScript> scripts;
    std::vector<CodeVariableEntry*> variables;
};

const Tables& Built() {
    static const Tables tables = [] {
        Tables t;
        // The scripts' rows first, a reserved line standing for several; the script table carries
        // each script's bare name, the compiled rows its function name.
        for (int32_t p = 0; p < SCRIPT_LIST_LENGTH; ++p) {
            const ScriptListEntry& line = kScriptList[p];
            for (int32_t i = 0; i < line.count; ++i) {
                if (line.kind == SCRIPT_KIND_NO_CODE) {
                    t.scripts.push_back({line.name, -1});
                    continue;
                }
                t.scripts.push_back({line.name, (int32_t)t.rows.size()});
                t.rows.push_back({line.kind == SCRIPT_KIND_RESERVED ? "" : line.functionName, kScriptFunctions[p], nullptr});
            }
        }
        t.rows.insert(t.rows.end(), std::begin(kCodeRows), std::end(kCodeRows));
        for (CodeVariableEntry& e : g_variables) t.variables.push_back(e.name ? &e : nullptr);
        return t;
    }();
    return tables;
}

const char* const kObjectNames[] = {
#define OBJECT(number, name) #name,
#define OBJECT_HOLE(number) nullptr,
#include "lists/objects.def"
#undef OBJECT
#undef OBJECT_HOLE
};

}  // namespace
}  // namespace game_lists

void Game_LinkCode(CompiledCodeTables* tables) {
    using namespace game_lists;
    const Tables& t = Built();
    tables->gameData = nullptr;
    tables->gameDataSize = 0;
    tables->globalVariableCount = USER_VARIABLE_COUNT;
    tables->instanceVariableCount = USER_VARIABLE_COUNT;
    tables->functionCount = (int32_t)t.rows.size();
    tables->variables = const_cast<CodeVariableEntry**>(t.variables.data());
    tables->builtins = g_builtins;
    tables->scripts = t.rows.data();
    tables->stackTraceTop = &StackTrace_Top;
}

const GameScript* Game_Scripts(int* count) {
    const game_lists::Tables& t = game_lists::Built();
    *count = (int)t.scripts.size();
    return t.scripts.data();
}

const char* const* Game_ObjectNames(int* count) {
    *count = (int)(sizeof game_lists::kObjectNames / sizeof game_lists::kObjectNames[0]);
    return game_lists::kObjectNames;
}

namespace {
std::vector<int32_t>& AddedCallBodies() {
    static std::vector<int32_t> added;
    return added;
}
}  // namespace

bool Game_IsCallBody(int32_t index) {
    using namespace game_lists;
    static const std::vector<bool> listed = [] {
        std::vector<bool> marks;
        for (int32_t p = 0; p < SCRIPT_LIST_LENGTH; ++p)
            for (int32_t i = 0; i < kScriptList[p].count; ++i) marks.push_back(kScriptList[p].callBody);
        return marks;
    }();
    if (index >= 0 && (size_t)index < listed.size()) return listed[(size_t)index];
    const std::vector<int32_t>& added = AddedCallBodies();
    return std::find(added.begin(), added.end(), index) != added.end();
}

void Game_MarkCallBody(int32_t index) { AddedCallBodies().push_back(index); }

void Game_ClearAddedCallBodies() { AddedCallBodies().clear(); }
