// The room and game-control builtins: a room or game change only sets the pending room code, which
// the main step acts on after the stage; the game save and load; the game speed; sleeping; the
// legacy transition queries.
#include "core/collision.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "data/game_save.h"
#include "library/game_builtins.h"
#include "core/motion_planning.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/instance.h"

// Thin handlers read script arguments from BuiltinArgs and pass the work to the room, run, timing
// and save code; the speed pair shares g_GameSpeed. InitGameFunctions puts most of them in the
// builtin table, while Room_TakeOverSpeedFunctions installs the speed pair separately. The Direct_
// functions do the work of room_goto_next and game_end without BuiltinArgs, so a change to either
// builtin belongs in both forms.
void Instance_RegisterFunctions();
void Motion_RegisterFunctions();

namespace {

void F_RoomGoto(BuiltinArgs& a) { Command_RoomGoto(a.Int(0)); }
void F_RoomGotoNext(BuiltinArgs&) { Command_NextRoom(); }
void F_RoomGotoPrevious(BuiltinArgs&) { Command_PreviousRoom(); }
void F_RoomRestart(BuiltinArgs&) { Command_RestartRoom(); }

void F_RoomNext(BuiltinArgs& a) {
    int room = a.Int(0);
    // An unknown room and the last room both give -1; the existence test comes first, so Room_Next
    // only sees a room that has a successor.
    a.SetReal(Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

void F_RoomPrevious(BuiltinArgs& a) {
    int room = a.Int(0);
    a.SetReal(Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void F_GameEnd(BuiltinArgs& a) {
    // The exit code is stored even when the game end is already running; only the second
    // Run_GameEnd call is skipped.
    if (a.Has(0)) Runner_SetExitCode(a.Int(0));
    if (!Run_GameEndRunning()) Run_GameEnd();
}

void F_GameRestart(BuiltinArgs&) { Command_RestartGame(); }

void F_GameSetSpeed(BuiltinArgs& a) {
    double value = a.Real(0);
    int type = a.Int(1);
    if (value < 0) {
        Error_Display("game_set_speed() - game time can't run backwards", false);
        return;
    }
    // Zero is handled before the type is looked at, which keeps it out of the division below. Type
    // 1 is microseconds per frame, so 20000 becomes 1000000 / 20000 = 50 fps; a type other than 0
    // or 1 changes nothing.
    if (value == 0) g_GameSpeed.SetFPS(0);
    else if (type == 0) g_GameSpeed.SetFPS(value);
    else if (type == 1) g_GameSpeed.SetFPS(1000000.0 / value);
}

void F_GameGetSpeed(BuiltinArgs& a) {
    // Written as a negated test so that a NaN speed also answers 0 and never reaches the division.
    if (!(g_GameSpeed.fps > 0)) {
        a.SetReal(0);
        return;
    }
    double fps = g_GameSpeed.GetFPS();
    a.SetReal(a.Int(0) == 0 ? fps : 1000000.0 / fps);
}

void F_Sleep(BuiltinArgs& a) {
    int32_t ms = a.Int(0);
    // Widened before the multiplication: 3000000 ms is 3000000000 microseconds, which overflows 32
    // bits. Zero and negative times return at once.
    if (ms > 0) Timing_Sleep((int64_t)ms * 1000);
}

void F_TransitionMinusOne(BuiltinArgs& a) { a.SetReal(-1); }

// The game-state builtins leave their result undefined; the save and load say what went wrong.
void F_GameSave(BuiltinArgs& a) { GameSave_File(a.Str(0)); }
void F_GameLoad(BuiltinArgs& a) { GameLoad_File(a.Str(0)); }
void F_GameSaveBuffer(BuiltinArgs& a) { GameSave_Buffer(a.Int(0)); }
void F_GameLoadBuffer(BuiltinArgs& a) { GameLoad_QueueBuffer(a.Int(0)); }

}  // namespace

void Direct_room_goto_next() { Command_NextRoom(); }

void Direct_game_end(int argc, const RValue* args) {
    // The first argument is read only when argc says it exists, so args may be null for a call
    // without arguments.
    if (argc > 0) Runner_SetExitCode(RValue_ToInt32(&args[0]));
    if (!Run_GameEndRunning()) Run_GameEnd();
}

void InitGameFunctions() {
    Instance_RegisterFunctions();
    InitCollisionFunctions();
    Motion_RegisterFunctions();
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("room_goto", 1, "i", F_RoomGoto),
        BUILTIN_ROW("room_goto_next", 0, "", F_RoomGotoNext),
        BUILTIN_ROW("room_goto_previous", 0, "", F_RoomGotoPrevious),
        BUILTIN_ROW("room_next", 1, "i", F_RoomNext),
        BUILTIN_ROW("room_previous", 1, "i", F_RoomPrevious),
        BUILTIN_ROW("room_restart", 0, "", F_RoomRestart),
        BUILTIN_ROW("game_end", -1, "|i", F_GameEnd),
        BUILTIN_ROW("game_restart", 0, "", F_GameRestart),
    };
    Builtin_RegisterTable(kRows);
    // The transition rows have an empty type string because their shared handler reads no
    // argument.
    static const BuiltinRow kRest[] = {
        BUILTIN_ROW("game_save", 1, "s", F_GameSave),
        BUILTIN_ROW("game_load", 1, "s", F_GameLoad),
        BUILTIN_ROW("game_save_buffer", 1, "i", F_GameSaveBuffer),
        BUILTIN_ROW("game_load_buffer", 1, "i", F_GameLoadBuffer),
        BUILTIN_ROW("sleep", 1, "i", F_Sleep),
        BUILTIN_ROW("transition_define", 2, "", F_TransitionMinusOne),
        BUILTIN_ROW("transition_exists", 1, "", F_TransitionMinusOne),
    };
    Builtin_RegisterTable(kRest);
    // path_start, path_end and the mp_ builtins take over the places the motion rows hold for them.
    InitPathFunctions();
}

void Room_TakeOverSpeedFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("game_set_speed", 2, "ri", F_GameSetSpeed),
        BUILTIN_ROW("game_get_speed", 2, "i", F_GameGetSpeed),
    };
    Builtin_TakeOverTable(kRows);
}
