// The builtin variables: ids, the game-wide values they show, and the accessor helpers they share.
#pragma once
#include <cstdint>

#include "script/value.h"

struct CInstance;

// Ids in registration order (BV_x is the id of `x`).
enum BuiltinVariableId : int32_t {
#define BUILTIN_VARIABLE_RW(name) BV_##name,
#define BUILTIN_VARIABLE_RO(name) BV_##name,
#include "script/builtin_variables.def"
#undef BUILTIN_VARIABLE_RW
#undef BUILTIN_VARIABLE_RO
    BV_COUNT
};

// What the list says of each id, known at compile time so that game code can refuse a spelling
// (a write to a read-only variable, an instance variable named as a global) before it runs.
struct BuiltinVariableTraits {
    bool readOnly[BV_COUNT];
    int32_t firstGlobal;
};
constexpr BuiltinVariableTraits BuiltinVariable_MakeTraits() {
    BuiltinVariableTraits t{};
    int32_t n = 0;
#define BUILTIN_VARIABLE_RW(name) t.readOnly[n++] = false;
#define BUILTIN_VARIABLE_RO(name) t.readOnly[n++] = true;
#define BUILTIN_VARIABLE_FIRST_GLOBAL() t.firstGlobal = n;
#include "script/builtin_variables.def"
#undef BUILTIN_VARIABLE_RW
#undef BUILTIN_VARIABLE_RO
    return t;
}
inline constexpr BuiltinVariableTraits kBuiltinVariableTraits = BuiltinVariable_MakeTraits();
// True for the builtin variables that belong to no instance (room, room_speed, view_camera, ...).
constexpr bool BuiltinVariable_IsGlobal(int32_t id) { return id >= kBuiltinVariableTraits.firstGlobal && id < BV_COUNT; }
constexpr bool BuiltinVariable_IsReadOnly(int32_t id) { return id >= 0 && id < BV_COUNT && kBuiltinVariableTraits.readOnly[id]; }

// Game-wide values held by the runtime, one copy each.
struct GameValues {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool showScore = true, showLives = false, showHealth = false;
    RValue captionScore, captionLives, captionHealth;   // strings
    bool captionsSet = false;
    int32_t cursorSprite = -1;
    int32_t currentView = 0;
    int32_t applicationSurface = -17899859;
    int32_t fontTexturePageSize = 1024;
    bool relative = false;
};
extern GameValues g_GameValues;
// Puts the game-wide values back to their start values.
void GameValues_Reset();
// The working directory from the game file's path: the folder of the game file being loaded, so a
// second game loaded in the same process has its own, not the folder of one that may be gone.
void Variable_SetWorkingDirectory(const char* gamePath);
const char* Variable_WorkingDirectory();

// Setter helpers: the value taken as a real (other kinds through the value-to-real conversion),
// and rounded to the nearest integer with ties to even.
double BuiltinVar_Real(const RValue* value);
int32_t BuiltinVar_Round(double d);
void BuiltinVar_SetReal(RValue* result, double d);
void BuiltinVar_SetString(RValue* result, const char* text);
