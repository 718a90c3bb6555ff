// The script table (SCPT), the global initialisation code (GLOB) and the global instance.
#pragma once
#include <cstdint>

struct CInstance;
struct CodeScriptEntry;
struct RValue;

struct CScript {
    const CodeScriptEntry* entry = nullptr;
    int32_t codeIndex = -1;
    const char* name = nullptr;
    int32_t flags = 0;
};

void Script_Init();
void Script_Free();
bool Script_Load(const uint8_t* chunk, uint32_t length);
void Script_SetGlobalCode(const int32_t* indexes, int count);
bool Script_Prepare();
int Script_Count();
CScript* Script_Get(int index);
bool Script_Exists(int index);
const char* Script_GetName(int index);
int Script_Find(const char* name);
bool Script_RunByIndex(int index, CInstance* self, CInstance* other, int argc, RValue* result, RValue* args);

// The instance global code runs as (the global variables' holder).
CInstance* Scripts_GlobalInstance();
void Scripts_FreeGlobalInstance();
