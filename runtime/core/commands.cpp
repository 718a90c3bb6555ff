#include <cstdlib>
#include <vector>

#include "assets/layers.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
std::vector<int32_t> g_gameEndCode;
bool g_gameEndRan = false;
}

void Run_SetGameEndCode(const int32_t* indexes, int count) {
    g_gameEndCode.assign(indexes, indexes + count);
    g_gameEndRan = false;
}

static CInstance* RunCreationEvents(CInstance* inst) {
    if (!inst) return nullptr;
    Instance_PerformEventChecked(inst, inst, inst->object_index, EV_PRECREATE, 0);
    Instance_PerformEventChecked(inst, inst, inst->object_index, EV_CREATE, 0);
    inst->flags |= INST_CREATE_DONE;
    return inst;
}

CInstance* Command_CreateInstance(float x, float y, int objectIndex) {
    if (!Run_Room || !Object_Exists(objectIndex)) return nullptr;
    return RunCreationEvents(Run_Room->CreateInstance(x, y, objectIndex));
}

CInstance* Command_CreateInstanceDepth(float x, float y, float depth, int objectIndex) {
    if (!Run_Room || !Object_Exists(objectIndex)) return nullptr;
    return RunCreationEvents(Run_Room->CreateInstanceDepth(x, y, depth, objectIndex));
}

void Command_DestroyInstance(CInstance* inst, bool runEvent) {
    if (!inst || (inst->flags & (INST_DEAD | INST_DESTROYING))) return;
    inst->flags |= INST_DESTROYING;
    if (runEvent) Instance_PerformEventChecked(inst, inst, inst->object_index, EV_DESTROY, 0);
    Instance_PerformEventChecked(inst, inst, inst->object_index, EV_CLEANUP, 0);
    inst->flags |= INST_DEAD;
    ++g_PendingRemovals;
}

void Command_RoomGoto(int room) {
    if (!Room_Exists(room)) {
        Runtime_RaiseError("room_goto: Room index %d does not exist", room);
        return;
    }
    New_Room = room;
}

void Run_GameEnd() {
    if (!g_gameEndRan) {
        g_gameEndRan = true;
        CInstance* global = Scripts_GlobalInstance();
        for (int32_t index : g_gameEndCode) {
            CCode* code = Code_NewBlock(index, 0);
            Code_ExecuteReport(code, global, global);
            Code_DeleteBlock(code);
        }
    }
    New_Room = ROOM_CHANGE_END_GAME;
}
