#include "fuzz_vm_support.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "data/data.h"
#include "library/library.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/code_chunks.h"
#include "vm/vm.h"

namespace {
// A game data image holding one script record, "scr_fuzz", for the script table.
std::vector<uint8_t> g_image;
}  // namespace

void FuzzVm_Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Function_FreeAll();
    Variable_BuiltIn_RegisterAll();
    InitMathFunctions();
    InitDataStructureFunctions();
    Library_ReportHook = [](const char*) {};
    Ds_ReportHook = [](const char*) {};
    Error_CatchMode = true;
    Variable_InitNameTable(4, 4);
    const char* names[] = {"a", "b", "c", "d"};
    for (int32_t i = 0; i < 4; ++i) {
        Variable_IdForName(names[i], -1, i);
        Variable_IdForName(names[i], -5, i);
    }
    Code_SetLocalVariableCount(4);
    static const char* const strings[kFuzzStrings] = {"", "abc", "12.5", "true"};
    Code_SetStringTable(strings, kFuzzStrings);
    g_image.assign(64, 0);
    uint32_t record[2] = {32, 0};
    memcpy(g_image.data() + 16, record, sizeof record);
    memcpy(g_image.data() + 32, "scr_fuzz", 9);
    GameData_Set(g_image.data(), (uint32_t)g_image.size());
    uint32_t chunk[2] = {1, 16};
    Script_Load((const uint8_t*)chunk, sizeof chunk);
    atexit([] { Script_Free(); });
    FuzzVm_Reset();
}

void FuzzVm_Reset() {
    Ds_FreeAll();
    Variable_CreateGlobalObject(4);
    Error_Raised = false;
}
