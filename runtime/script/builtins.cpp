/*
 * Keeps the table of builtin functions and turns names into call ids and ids into records. A
 * record's position in the table is its call id, so registration order is part of the contract and
 * single records are never removed. InitTSLFunctions empties the table and runs the groups in
 * turn; each adds its names through Function_Add, and a name map remembers the first position of
 * each. Names are resolved through that map, after scripts and extension functions, and
 * Code_CallBuiltin then fetches the record by id.
 */
#include "script/builtins.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/layers_builtins.h"
#include "assets/particles.h"
#include "assets/sprite_builtins.h"
#include "audio/audio.h"
#include "core/console.h"
#include "core/run.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/digest_builtins.h"
#include "data/file_builtins.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/shader.h"
#include "graphics/vertex_format.h"
#include "input/highscore.h"
#include "input/input.h"
#include "library/action_builtins.h"
#include "library/library.h"
#include "library/platform_builtins.h"
#include "library/resource_builtins.h"
#include "net/extension.h"
#include "net/net.h"
#include "net/steam.h"
#include "objectmodel/array_literal.h"
#include "physics/physics.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
// A deque, so a record never moves once added: the link keeps pointers to the records it resolved.
std::deque<RFunction> g_functions;
// The first entry of each name; names longer than the entry's field are found by their whole text.
std::unordered_map<std::string, int> g_byName;
}

// A name already held by a real builtin is not replaced: the new record is appended with its own
// id, but name lookups go on finding the first one. A null name is registered as the empty string,
// which Code_FindFunctionId refuses to look up.
void Function_Add(const char* name, BuiltinFunction fn, int argc, bool) {
    if (!name) name = "";
    // A name held by a stand-in (a listed builtin whose area has not registered yet) is taken over
    // in place, so the later registration keeps the listed position.
    if (auto it = g_byName.find(name); it != g_byName.end() && g_functions[(size_t)it->second].standIn) {
        RFunction& held = g_functions[(size_t)it->second];
        held.function = fn;
        held.standIn = false;
        return;
    }
    RFunction f{};
    // The record starts zeroed and at most 63 characters are copied, so the last byte stays 0 and
    // the name is terminated however long it was.
    strncpy(f.name, name, BUILTIN_NAME_MAX - 1);
    f.function = fn;
    f.argc = argc;
    // Runs before push_back, so the size is the index the record is about to get; emplace leaves
    // an existing entry untouched.
    g_byName.emplace(name, (int)g_functions.size());
    g_functions.push_back(f);
}

int Function_AddStandIn(const char* name, int argc) {
    if (auto it = g_byName.find(name ? name : ""); it != g_byName.end()) return it->second;
    Function_Add(name, [](RValue& result, CInstance*, CInstance*, int, RValue*) {
        Runtime_RaiseError("not implemented: %s", Builtin_CurrentName ? Builtin_CurrentName : "");
    }, argc);
    // The last record is the one just added: the lookup above has ruled out the take-over path of
    // Function_Add, which appends nothing.
    g_functions.back().standIn = true;
    return (int)g_functions.size() - 1;
}

// The id is set to -1 first, so every failure leaves -1 there. The bases keep the kinds apart:
// script 12 gives 100012 and extension function 3 gives 500003.
bool Code_FindFunctionId(const char* name, int* id) {
    *id = -1;
    if (!name || !*name) return false;
    int script = Script_Find(name);
    if (script >= 0) {
        *id = CALL_ID_SCRIPT_BASE + script;
        return true;
    }
    // An extension function wins over a builtin of the same name; an id the call-id space cannot
    // hold is no function.
    int extension = Extension_FindFunction(name);
    if (extension >= 0 && extension <= INT32_MAX - CALL_ID_EXTENSION_BASE) {
        *id = CALL_ID_EXTENSION_BASE + extension;
        return true;
    }
    auto it = g_byName.find(name);
    if (it == g_byName.end()) return false;
    *id = it->second;
    return true;
}

void Function_GetInfo(int index, const RFunction** entry, BuiltinFunction* fn, int* argc) {
    if (index < 0 || (size_t)index >= g_functions.size()) return;
    const RFunction& f = g_functions[(size_t)index];
    if (entry) *entry = &f;
    if (fn) *fn = f.function;
    if (argc) *argc = f.argc;
}

// Gives null outside the table, which Code_CallBuiltin turns into a runtime error. The pointer
// stays valid while records are added, until Function_FreeAll.
const RFunction* Function_Get(int callId) {
    if (callId < 0 || (size_t)callId >= g_functions.size()) return nullptr;
    return &g_functions[(size_t)callId];
}

void Function_Replace(const char* name, BuiltinFunction fn) {
    auto it = g_byName.find(name ? name : "");
    if (it != g_byName.end()) g_functions[(size_t)it->second].function = fn;
}

bool Function_TakeOver(const char* name, BuiltinFunction fn) {
    auto it = g_byName.find(name ? name : "");
    if (it == g_byName.end()) return false;
    RFunction& held = g_functions[(size_t)it->second];
    held.function = fn;
    held.standIn = false;
    return true;
}

int Function_Count() { return (int)g_functions.size(); }

// Table and map are emptied together because the map holds positions in the table. Record pointers
// and ids obtained earlier are no longer valid; Code_FreeAll resets the linked entries for this
// reason.
void Function_FreeAll() {
    g_functions.clear();
    g_functions.shrink_to_fit();
    g_byName.clear();
}

// Moving a group, or adding a name in the middle, shifts the ids of the builtins registered after
// it, so ids must be resolved again after each run.
void InitTSLFunctions() {
    Function_FreeAll();
    InitCameraFunctions();
    Console_Verbose("HighScore..");
    HighScore_Start();
    Console_Verbose("Game..");
    InitGameFunctions();
    Console_Verbose("Math..");
    InitMathFunctions();
    Console_Verbose("Graphic..");
    InitGraphicsFunctions();
    InitSpriteDrawFunctions();
    Console_Verbose("Action..");
    InitActionFunctions();
    Console_Verbose("File..");
    InitFileFunctions();
    Console_Verbose("Resource..");
    InitResourceFunctions();
    Console_Verbose("Interaction..");
    InitInteractionFunctions();
    Console_Verbose("3D..");
    InitGPUFunctions();
    Console_Verbose("Particle..");
    InitParticleFunctions();
    Console_Verbose("Misc..");
    InitMiscFunctions();
    Console_Verbose("DS..");
    InitDataStructureFunctions();
    Console_Verbose("Sound..");
    InitAudioFunctions();
    Console_Verbose("Physics..");
    Physics_InitFunctions();
    Console_Verbose("Gamepad..");
    InitGamepadFunctions();
    Console_Verbose("Buffers..");
    InitBufferFunctions();
    InitVertexBufferFunctions();
    Console_Verbose("Networking..");
    InitNetworkFunctions();
    Console_Verbose("Shaders..");
    InitShaderFunctions();
    InitVertexFormatFunctions();
    InitSteamFunctions();
    InitPushFunctions();
    Console_Verbose("Wexo..");
    InitWexoFunctions();
    InitWin8Functions();
    InitLayerFunctions();
    Console_Verbose("Fini\n");
}
