// The instance, motion, room and game-control builtins of the "Game.." group, and the event,
// alarm, variable, debug and game-speed builtins that the "Misc.." group holds places for; with the
// direct forms compiled code calls instead of going through the builtin table.
#pragma once
#include <cstdint>

struct CInstance;
struct RValue;

// Takes over the misc group's places for events, alarms, variables, debugging and the game speed.
void Misc_RegisterGameFunctions();

// ---- Direct forms: behave as the builtin of the same name ----
void Direct_instance_destroy(CInstance* self, CInstance* other, int argc, const RValue* args);
bool Direct_instance_exists(CInstance* self, CInstance* other, int target);
int Direct_instance_number(CInstance* self, CInstance* other, int target);
void Direct_instance_change(CInstance* self, int objectIndex, bool performEvents);
void Direct_room_goto_next();
void Direct_game_end(int argc, const RValue* args);
void Direct_event_inherited(CInstance* self, CInstance* other);
void Direct_event_perform(CInstance* self, CInstance* other, int type, int subtype);
void Direct_show_debug_message(const RValue& value);

// ---- Services of the builtins ----
// Deactivates every active instance of the room; with notme the caller stays active.
void Instance_DeactivateAll(CInstance* self, bool notme);
// The runtime's debug switches that debug_event sets.
struct DebugSwitches {
    bool vmTrace = false;
    bool badRefsCrash = false;
    bool multithreadGC = false;
    bool outputDebug = false;
    bool breakOnError = false;
};
extern DebugSwitches g_DebugSwitches;
// show_debug_overlay's bit in the runtime's debug flags word (g_Runner.debugFlags).
constexpr uint32_t DEBUG_FLAG_OVERLAY = 2;
