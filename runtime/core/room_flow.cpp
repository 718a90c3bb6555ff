#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/camera.h"
#include "audio/audio.h"
#include "assets/layers.h"
#include "assets/text_draw.h"
#include "assets/particles.h"
#include "assets/room_draw.h"
#include "assets/room_pages.h"
#include "core/collision.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/options.h"
#include "core/random.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "data/game_save.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "input/input.h"
#include "net/debug_messages.h"
#include "net/extension.h"
#include "objectmodel/gc.h"
#include "platform/window.h"
#include "script/builtin_variables.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
// Live rooms by index: a persistent room left behind stays here until revisited.
std::vector<CRoom*> g_roomSlots;

struct Carried {
    CInstance* copy;
    std::string layerName;
    bool hasLayerName;
};
std::vector<Carried> g_carried;
uint64_t g_gameNumber = 0;
}

static void DestroyCarried() {
    for (Carried& c : g_carried) delete c.copy;
    g_carried.clear();
}

void Run_FreeCarriedInstances() { DestroyCarried(); }

int Run_RoomSlotCount() { return (int)g_roomSlots.size(); }

CRoom* Run_RoomSlot(int index) {
    return index >= 0 && (size_t)index < g_roomSlots.size() ? g_roomSlots[(size_t)index] : nullptr;
}

void Run_SetRoomSlots(CRoom* const* rooms, int count) { g_roomSlots.assign(rooms, rooms + count); }

uint64_t Run_GameNumber() { return g_gameNumber; }

void Run_BeginGame() {
    ++g_gameNumber;
    if (g_Version2) {
        g_Options.drawColour = g_Options.initialDrawColour;
        g_GameSpeed.SetFPS(g_Header.hasGameSpeed ? g_Header.gameSpeed : g_GameSpeed.fps);
    }
    // Every game, and every restart, draws the same random numbers until the game seeds its own.
    Random_SetSeed(Random_BeginGameSeed());
    Object_BuildEventLists();
    g_GameValues.score = 0;
    g_GameValues.lives = -1;
    g_GameValues.cursorSprite = -1;
    g_TransitionKind = 0;
    Cursor_ResetImageCounter();
    // A package whose initialisation function is found nowhere stops the game before its first
    // room (the fatal report has asked for the abort).
    if (!Extension_RunInitFunctions()) return;
    Window_SetCursor(g_Options.showCursor ? 0 : -1);
    GR_SetTextureInterpolation((g_Header.flags & HEADER_INTERPOLATE) != 0);
    for (CRoom* r : g_roomSlots) delete r;
    g_roomSlots.assign((size_t)Room_Number(), nullptr);
    DestroyCarried();
    int first = Room_First();
    New_Room = first;
    StartRoom(first, true);
    if (New_Room >= 0) SwitchRoom(New_Room);
    MemoryManager_DumpUsage();
}

static void RunRoomCreationCode(CRoom* room) {
    EventContext saved = g_EventContext;
    g_EventContext = EventContext{-2, -1, -1};
    CInstance* self = Scripts_GlobalInstance();
    CInstance* temp = nullptr;
    if (!g_NewObjectModel) {
        temp = new CInstance(0, 0, 0, 0, false);
        self = temp;
    }
    Code_Execute(room->creationCode, self, self, nullptr);
    delete temp;
    if (Runner_IsHeadless()) Runner_HeadlessExit();
    g_EventContext = saved;
}

void StartRoom(int index, bool gameStart) {
    New_Room = ROOM_CHANGE_NONE;
    if (gameStart) IO_Clear();
    if (index < 0) return;
    if ((size_t)index >= g_roomSlots.size()) g_roomSlots.resize((size_t)index + 1, nullptr);
    Run_RoomIndex = index;
    CRoom* room = g_roomSlots[(size_t)index];
    bool kept = room != nullptr;
    if (kept) {
        Run_Room = room;
        for (CInstance* i = room->active.first; i; i = i->next) {
            if (i->object) Object_AddInstance(i->object, i);
            InstanceIdMap_Insert(i->id, i);
            i->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
            Collision_AddInstance(i);
        }
        for (CInstance* i = room->deactivated.first; i; i = i->next) {
            InstanceIdMap_Insert(i->id, i);
            i->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
        }
        Collision_RebuildIndex(false);
    } else {
        room = new CRoom();
        g_roomSlots[(size_t)index] = room;
        Run_Room = room;
        if (CRoom* tmpl = Room_Data(index)) room->AssignFrom(tmpl, true);
    }
    if (g_Version2) CCameraManager::RoomStart();
    Layers_RoomStart(room);
    Particles_RoomStart();
    Effect_ClearAll();
    Window_SizeToRoom();

    // Persistent instances come along into the new room.
    for (Carried& c : g_carried) {
        CInstance* copy = c.copy;
        CLayer* layer = nullptr;
        if (g_Version2) {
            if (c.hasLayerName) {
                layer = Room_FindLayerByName(room, c.layerName.c_str());
                if (!layer) layer = Layer_CreateNamed(room, (int)copy->depth, c.layerName.c_str());
            }
        }
        CInstance* found = nullptr;
        for (CInstance* i = room->active.first; i; i = i->next)
            if (i->id == copy->id) { found = i; break; }
        if (found) {
            if (g_Version2) Layer_RemoveInstance(room, found);
            // Out of the index under its own box first: the copy's state (and box) replaces it.
            Collision_RemoveInstance(found);
            found->AssignFrom(copy, true);
            found->flags &= ~(uint32_t)(INST_ON_LAYER | INST_IN_COLLISION_TREE);
            found->flags |= INST_SKIP_CREATION | INST_BBOX_DIRTY;
            Collision_MarkBBoxDirty(found);
            if (g_Version2) {
                if (layer) Layer_AddInstanceTo(room, layer, found); else Layer_AddInstance(room, found);
            }
        } else {
            CInstance* inst = new CInstance(copy->x, copy->y, copy->id, copy->object_index, false);
            inst->AssignFrom(copy, true);
            // The copy's flags say it was in the old room's index; here it is in none yet. Its box
            // is marked stale, so the index takes it up when it is next brought up to date.
            inst->flags &= ~(uint32_t)(INST_ON_LAYER | INST_IN_COLLISION_TREE);
            inst->flags |= INST_SKIP_CREATION | INST_BBOX_DIRTY;
            room->LinkInstance(inst);
            if (g_Version2) {
                inst->layerId = -1;
                if (layer) Layer_AddInstanceTo(room, layer, inst); else Layer_AddInstance(room, inst);
            }
            Collision_MarkBBoxDirty(inst);
        }
    }
    DestroyCarried();

    if (!kept) {
        for (int k = 0; k < room->creationCount; ++k) {
            CInstance* inst = Instance_FindById(room->creationOrder[k]);
            if (!inst) continue;
            if (inst->flags & INST_SKIP_CREATION) {
                inst->flags &= ~(uint32_t)INST_SKIP_CREATION;
                continue;
            }
            if (inst->flags & INST_DEAD) continue;
            Instance_PerformEventChecked(inst, inst, inst->object_index, EV_PRECREATE, 0);
            if (inst->preCreateCode) Code_Execute(inst->preCreateCode, inst, inst, nullptr);
            Instance_PerformEventChecked(inst, inst, inst->object_index, EV_CREATE, 0);
            if (inst->creationCode) Code_Execute(inst->creationCode, inst, inst, nullptr);
            inst->flags |= INST_CREATE_DONE;
        }
        free(room->creationOrder);
        room->creationOrder = nullptr;
        room->creationCount = 0;
    }
    room->RemoveDestroyedInstances();
    if (gameStart) {
        PerformEvent_AllInstances(EV_OTHER, EV_OTHER_GAME_START);
        room->RemoveDestroyedInstances();
    }
    if (!kept && room->creationCode) RunRoomCreationCode(room);
    PerformEvent_AllInstances(EV_OTHER, EV_OTHER_ROOM_START);
    room->RemoveDestroyedInstances();
    room->started = true;
    // What the room shows is set up now rather than by its first frame's draws; a room left before
    // its first frame shows nothing.
    if (New_Room == ROOM_CHANGE_NONE) Room_ReadyPages(room);
}

void EndRoom(bool gameEnd) {
    CRoom* room = Run_Room;
    if (!room) return;
    room->started = false;
    room->RemoveDestroyedInstances();
    int32_t pending = New_Room;
    New_Room = ROOM_CHANGE_NONE;
    // The cameras of a persistent room's views live on with the kept room.
    for (const RoomView& v : room->views)
        if (CCamera* c = CCameraManager::GetCamera(v.cameraId)) c->kept = room->persistent;
    if (g_Version2) CCameraManager::RoomEnd();
    PerformEvent_AllInstances(EV_OTHER, EV_OTHER_ROOM_END);
    room->RemoveDestroyedInstances();
    if (gameEnd) {
        room->CleanUpPersistentInstances();
        PerformEvent_AllInstances(EV_OTHER, EV_OTHER_GAME_END);
        room->RemoveDestroyedInstances();
    }
    New_Room = pending;
    // Virtual keys belong to the room that made them.
    IO_DeleteAllVirtualKeys();

    // Carry the persistent instances.
    DestroyCarried();
    for (CInstance* i = room->active.first; i; i = i->next) {
        if (!(i->flags & INST_PERSISTENT) || !i->IsActive()) continue;
        CInstance* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
        copy->AssignFrom(i, false);
        Carried c{copy, std::string(), false};
        if (g_Version2 && (i->flags & INST_ON_LAYER)) {
            CLayer* l = Room_FindLayerById(room, i->layerId);
            if (l && !l->dynamic && l->name) {
                c.layerName = l->name;
                c.hasLayerName = true;
            }
        }
        g_carried.push_back(c);
        i->flags |= INST_DEAD;
        ++g_PendingRemovals;
    }
    room->RemoveDestroyedInstances();

    if (room->persistent) {
        for (CInstance* i = room->active.first; i; i = i->next) {
            if (i->object) Object_RemoveInstance(i->object, i);
            int keepLayer = i->layerId;
            if (g_Version2) Layer_RemoveInstance(room, i);
            i->layerId = keepLayer;
            if (Instance_FindById(i->id) == i) InstanceIdMap_Remove(i->id);
            Collision_RemoveInstance(i);
        }
        // The deactivated ones leave too: no other room may find them by id while this one waits.
        for (CInstance* i = room->deactivated.first; i; i = i->next) {
            int keepLayer = i->layerId;
            if (g_Version2) Layer_RemoveInstance(room, i);
            i->layerId = keepLayer;
            if (Instance_FindById(i->id) == i) InstanceIdMap_Remove(i->id);
        }
        Collision_ResetIndex();
        Particles_RoomEnd();
        Layers_RoomEnd(room);
    } else {
        Particles_RoomEnd();
        Layers_RoomEnd(room);
        if ((size_t)Run_RoomIndex < g_roomSlots.size() && g_roomSlots[(size_t)Run_RoomIndex] == room)
            g_roomSlots[(size_t)Run_RoomIndex] = nullptr;
        Run_Room = nullptr;
        delete room;
    }
    Run_Room = nullptr;
    // Changes queued while the room ended name instances that stay behind (in a kept room) or are
    // gone: the next room must not find them there.
    Run_ClearActivationChanges();
}

void SwitchRoom(int index) {
    Debug_AddMessage(DEBUG_MESSAGE_FLOW, "Room switch from %s to %s", Room_Name(Run_RoomIndex), Room_Name(index));
    Console_Verbose("SwitchRoom to %s\n", Room_Name(index));
    EndRoom(false);
    // What the room left is free now and the next one lays itself out anew, from the heap the last
    // one freed: only what stays free after that may go back.
    GR_D3D_ReleaseSparePixels();
    StartRoom(index, false);
    MemoryManager_GiveBackBetweenRooms();
}

void Run_EndGame() {
    // A load asked for by the game that ends is not the next game's.
    GameLoad_Reset();
    if (Run_Room) EndRoom(true);
    Audio_StopAllImmediately();
    for (CRoom*& r : g_roomSlots) {
        delete r;
        r = nullptr;
    }
    g_roomSlots.clear();
    Run_Room = nullptr;
    Run_RoomIndex = -1;
    if (!Extension_RunFinalFunctions()) return;
    Window_SetCursor(0);
    Text_Reset();
    GPUState_Reset();
    Collision_ResetIndex();
    // What the game's objects left unreachable goes now (the end-of-game sweep).
    GC_CollectUnreachable(nullptr);
    GR_D3D_ReleaseSparePixels();
    MemoryManager_GiveBack();
}
