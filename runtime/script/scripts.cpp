/*
 * Keeps the game's scripts in a table by index, fills it from the game data and runs its entries.
 * Script_Load builds the table, then Script_Prepare ties scripts to a compiled function or a
 * bytecode block and runs the global code; after that Script_RunByIndex can call either form.
 * g_scripts and g_names share one index, and g_byName leads from a name back to it. Clearing the
 * table deletes the scripts, so a CScript pointer lasts only until then.
 */
#include "script/scripts.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/game_data.h"
#include "script/value.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"
#include "vm/code_chunks.h"
#include "vm/vm.h"

namespace {
std::vector<CScript*> g_scripts;
std::vector<char*> g_names;
// Each name's script: the last of that name, as a search from the end of the table finds it. The
// link looks up every compiled function by name, thousands of them at every start.
std::unordered_map<std::string, int> g_byName;
// Script_Load leaves this list alone, so the global code may be set before or after the scripts
// are loaded, as long as Script_Prepare comes later.
std::vector<int32_t> g_globalCode;
}

CInstance* Scripts_GlobalInstance() {
    if (!Variable_GlobalObject()) Variable_CreateGlobalObject(Variable_GlobalCount());
    return Variable_GlobalObject();
}

void Scripts_FreeGlobalInstance() { Variable_FreeGlobalObject(); }

static void ClearTable() {
    for (CScript* s : g_scripts) delete s;
    for (char* n : g_names) free(n);
    g_scripts.clear();
    g_names.clear();
    g_byName.clear();
}

// The entry row belongs to the function tables and the name to its provider or to g_names, so
// neither is freed here.
CScript::~CScript() {
    Code_DeleteBlock(code);
    free(text);
}

char* CScript::GetText() const { return String_Duplicate(text ? text : ""); }

void Script_Init() {
    if (!g_scripts.empty()) Console_Debug("Script_Init called with Script_Main_number %d\n", (int)g_scripts.size());
    ClearTable();
    g_globalCode.clear();
}

void Script_Free() {
    Console_Verbose("Script_Free called\n");
    ClearTable();
    g_globalCode.clear();
}

bool Script_Load(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    int32_t count = r.I32();
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass. A chunk refused here leaves the old table in place.
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the script list does not fit its chunk");
    ClearTable();
    g_scripts.assign((size_t)count, nullptr);
    g_names.assign((size_t)count, nullptr);
    for (int i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // The slot stays null so that later scripts keep their index: offsets 0x100, 0, 0x200 give
        // scripts 0 and 2, and Script_Exists(1) is false.
        if (offset == 0) continue;
        uint32_t nameOffset = 0, code = 0;
        if (!ReadU32At(g_GameData, g_GameDataSize, offset, &nameOffset) ||
            !ReadU32At(g_GameData, g_GameDataSize, offset + 4, &code))
            return GameData_Fail("The game data file is damaged: script %d lies outside the file", i);
        CScript* s = new CScript;
        s->name = GameData_String(nameOffset);
        // Files from before code blocks existed keep the script's text in place of a code index.
        if (Code_HasCompiled() || Code_FileHasCode()) {
            // A stored 0xFFFFFFFF becomes -1 here, which Script_Prepare takes as a script without
            // code.
            s->codeIndex = (int32_t)code;
        } else {
            const char* text = GameData_String(code);
            s->text = strdup(text ? text : "");
        }
        g_scripts[(size_t)i] = s;
        g_names[(size_t)i] = s->name ? strdup(s->name) : nullptr;
        if (g_names[(size_t)i]) g_byName[g_names[(size_t)i]] = i;
    }
    return true;
}

void Script_SetGlobalCode(const int32_t* indexes, int count) { g_globalCode.assign(indexes, indexes + count); }

bool Script_Prepare() {
    CompiledCodeTables* tables = Code_Tables();
    for (size_t i = 0; i < g_scripts.size(); ++i) {
        CScript* s = g_scripts[i];
        if (!s) continue;
        // A script without statements has no code (index -1) and answers 0 when called.
        if (s->codeIndex < 0) continue;
        // A compiled function wins over bytecode. The script's code then stays null, which is how
        // Script_RunByIndex knows to call through the entry.
        bool compiled = tables && s->codeIndex < tables->functionCount && tables->scripts[s->codeIndex].script;
        CodeBytecodeEntry bytecode;
        if (!compiled && Code_GetBytecode(s->codeIndex, &bytecode)) {
            Code_DeleteBlock(s->code);
            s->code = Code_NewBlock(s->codeIndex, 0);
            continue;
        }
        if (!compiled) {
            Console_Main("COMPILATION ERROR in Script: %s\n%s\n", s->name ? s->name : "",
                         "the script's code is not a compiled script");
            GameData_Fail("COMPILATION ERROR in Script: %s", s->name ? s->name : "");
            return false;
        }
        s->entry = &tables->scripts[s->codeIndex];
    }
    // Global code runs only after the loop above has linked the whole table, because it may call
    // scripts by index. Each block lives just for its one run.
    CInstance* global = Scripts_GlobalInstance();
    for (int32_t index : g_globalCode) {
        CCode* code = Code_NewBlock(index, 0);
        Code_ExecuteReport(code, global, global);
        Code_DeleteBlock(code);
    }
    if (!g_NewObjectModel) return true;
    // Under the new object model each script's top-level code runs once, to define its functions.
    for (size_t i = 0; i < g_scripts.size(); ++i) {
        CScript* s = g_scripts[i];
        // A non-zero entryOffset marks a block that starts inside a shared buffer, a function body
        // rather than top-level code, so it must not run here.
        if (!s || !s->code || !s->code->vmBuffer || s->code->entryOffset != 0) continue;
        RValue result = RValue_Undefined();
        Script_RunByIndex((int)i, global, global, 0, &result, nullptr);
        RValue_Free(&result);
    }
    return true;
}

int Script_AppendCompiled(const char* name, const CodeScriptEntry* entry) {
    CScript* s = new CScript;
    s->entry = entry;
    s->codeIndex = 0;   // any index: a compiled entry is called through its row, not the table
    g_names.push_back(strdup(name ? name : ""));
    // The name shares the block held by g_names, which ClearTable frees once.
    s->name = g_names.back();
    g_scripts.push_back(s);
    g_byName[s->name] = (int)g_scripts.size() - 1;
    return (int)g_scripts.size() - 1;
}

int Script_Count() { return (int)g_scripts.size(); }

CScript* Script_Get(int index) {
    if (index < 0 || (size_t)index >= g_scripts.size()) return nullptr;
    return g_scripts[(size_t)index];
}

bool Script_Exists(int index) { return Script_Get(index) != nullptr; }

const char* Script_GetName(int index) {
    CScript* s = Script_Get(index);
    // g_names may be indexed only because a non-null script proves the index is in range.
    return (s && g_names[(size_t)index]) ? g_names[(size_t)index] : "<undefined>";
}

int Script_Find(const char* name) {
    if (!name) return -1;
    auto found = g_byName.find(name);
    return found == g_byName.end() ? -1 : found->second;
}

CScript* Script_FindSibling(const char* name) {
    // An unknown name gives -1, which Script_Get turns into null.
    CScript* found = Script_Get(Script_Find(name));
    if (!found || !found->code || !found->code->vmBuffer) return nullptr;
    for (size_t i = g_scripts.size(); i-- > 0;) {
        CScript* s = g_scripts[i];
        if (s && s->code && s->code->entryOffset == 0 && s->code->vmBuffer == found->code->vmBuffer) return s;
    }
    return nullptr;
}

// Once the script is found, the arguments are released even if it has nothing to run; on false
// they remain the caller's. An empty script leaves the result as the caller set it, so it must be
// initialised beforehand.
bool Script_RunByIndex(int index, CInstance* self, CInstance* other, int argc, RValue* result, RValue* args) {
    CScript* s = Script_Get(index);
    if (!s) return false;
    if (argc < 0) argc = 0;
    if (s->code && s->code->vmBuffer) {
        if (s->code->vmBuffer->size > 0) VM_ExecCode(s->code, self, other, result, nullptr, argc, args, nullptr);
    } else if (s->entry && s->entry->script) {
        // At least one element is kept, so data() is not null for a call without arguments.
        std::vector<RValue*> argv((size_t)(argc > 0 ? argc : 1));
        for (int i = 0; i < argc; ++i) argv[(size_t)i] = &args[i];
        // Calls nest, and argv dies with this one: without the restore, the calling script would
        // go on reading its arguments through a dead array.
        ScriptArguments saved = Variable_Arguments;
        Variable_Arguments = ScriptArguments{argv.data(), argc};
        s->entry->script(self, other, *result, argc, argv.data());
        Variable_Arguments = saved;
    }
    // The arguments were handed over with the call.
    for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
    return true;
}
