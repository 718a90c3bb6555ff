// The script table (SCPT), the global initialisation code (GLOB) and the global instance.
#pragma once
#include <cstdint>

struct CInstance;
struct CodeScriptEntry;
struct RValue;

struct CCode;

struct CScript {
    const CodeScriptEntry* entry = nullptr;   // compiled mode: the script's row of the function table
    CCode* code = nullptr;                    // bytecode: the script's code block (owned)
    int32_t codeIndex = -1;
    char* text = nullptr;                     // a text kept instead of a code index (owned)
    const char* name = nullptr;
    int32_t flags = 0;

    CScript() = default;
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;
    // The script's own text, or a new empty text; free it with Code_FreeMemory.
    char* GetText() const;
    CCode* GetCode() const { return code; }
};

void Script_Init();
void Script_Free();
bool Script_Load(const uint8_t* chunk, uint32_t length);
void Script_SetGlobalCode(const int32_t* indexes, int count);
bool Script_Prepare();
// Appends a compiled script after the loaded ones and gives its index; for test games, so that
// code calling scripts by index can be handed one of the test's own. No loaded index moves.
int Script_AppendCompiled(const char* name, const CodeScriptEntry* entry);
int Script_Count();
CScript* Script_Get(int index);
bool Script_Exists(int index);
const char* Script_GetName(int index);
int Script_Find(const char* name);
// The script of that name, then the last script whose block is a top-level block sharing that
// script's code; null when none.
CScript* Script_FindSibling(const char* name);
bool Script_RunByIndex(int index, CInstance* self, CInstance* other, int argc, RValue* result, RValue* args);

// The instance global code runs as (the global variables' holder).
CInstance* Scripts_GlobalInstance();
void Scripts_FreeGlobalInstance();
