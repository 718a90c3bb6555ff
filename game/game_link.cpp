#include "game_link.h"

#include "script/code.h"
#include "script/instance.h"

void tsl_Object_obj_control_Create_0(CInstance* self, CInstance* other);

namespace {
const CodeScriptEntry kScripts[] = {
    {"tsl_Object_obj_control_Create_0", nullptr, tsl_Object_obj_control_Create_0},
};
CodeVariableEntry* kVariables[] = {nullptr};
CodeBuiltinEntry* kBuiltins[] = {nullptr};
}

void Game_LinkCode(CompiledCodeTables* tables) {
    tables->gameData = nullptr;
    tables->gameDataSize = 0;
    tables->globalVariableCount = 0;
    tables->instanceVariableCount = 0;
    tables->functionCount = (int32_t)(sizeof kScripts / sizeof kScripts[0]);
    tables->variables = kVariables;
    tables->builtins = kBuiltins;
    tables->scripts = kScripts;
    tables->stackTraceTop = &StackTrace_Top;
}
