#include "script/builtins.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/run.h"
#include "script/instance.h"

namespace {
std::vector<RFunction> g_functions;
std::unordered_map<std::string, int> g_byName;
}

void Function_Add(const char* name, BuiltinFunction fn, int argc, bool) {
    RFunction f{};
    strncpy(f.name, name, BUILTIN_NAME_MAX - 1);
    f.function = fn;
    f.argc = argc;
    g_byName.emplace(f.name, (int)g_functions.size());
    g_functions.push_back(f);
}

int Code_FindFunctionId(const char* name) {
    auto it = g_byName.find(name ? name : "");
    return it == g_byName.end() ? -1 : it->second;
}

const RFunction* Function_Get(int callId) {
    if (callId < 0 || (size_t)callId >= g_functions.size()) return nullptr;
    return &g_functions[(size_t)callId];
}

int Function_Count() { return (int)g_functions.size(); }

void Function_ClearAll() {
    g_functions.clear();
    g_byName.clear();
}

static double ArgReal(const RValue* args, int i) { return args[i].Kind() == VALUE_REAL ? args[i].real : 0; }

static void F_RoomGoto(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Command_RoomGoto(argc > 0 ? (int)ArgReal(args, 0) : -1);
}
static void F_GameEnd(RValue& result, CInstance*, CInstance*, int, RValue*) { Run_GameEnd(); }
static void F_InstanceDestroy(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    Command_DestroyInstance(self, true);
}

void InitTSLFunctions() {
    Function_ClearAll();
    // Game..
    Function_Add("room_goto", F_RoomGoto, 1);
    Function_Add("game_end", F_GameEnd, 0);
    Function_Add("instance_destroy", F_InstanceDestroy, -1);
}
