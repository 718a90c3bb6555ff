/*
 * Carries out what a running game asks of the runtime: creating, changing and destroying
 * instances, moving between rooms, ending the game, saving the screen, and counting or finding
 * instances. Instance events run inside the call, so game code may already have altered the room
 * when a function returns. Room moves and endings only leave a value in New_Room for the run loop
 * to act on, and the last value written wins. An unknown object or sprite is reported and the game
 * goes on, while an unknown room ends it.
 */
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/console.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/image_codecs.h"
#include "net/debug_messages.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
std::vector<int32_t> g_gameEndCode;
bool g_gameEndRan = false;
bool g_gameEndRunning = false;
// One buffer serves every formatted message, so each call to Command_FormatMessage overwrites the
// text returned by the one before.
char g_message[256];

// A report that leaves the game running.
void ReportNonFatal(const char* prefix, int number) {
    RuntimeError_Report(Command_FormatMessage(prefix, number), false);
}

// A report that ends the game at the end of the frame; the process itself goes on, so that the
// game ends as any other game does.
void ReportFatal(const char* text) {
    RuntimeError_Report(text, true);
    // This replaces any room already waiting in New_Room, so a bad room number stored there by
    // Command_RoomGoto is not entered.
    New_Room = ROOM_CHANGE_ABORT;
}
}  // namespace

const char* Command_FormatMessage(const char* prefix, int number) {
    // Text past 255 characters is cut off, and a null prefix counts as empty. "Unexisting room
    // number: " with 7 gives "Unexisting room number: 7".
    snprintf(g_message, sizeof g_message, "%s%d", prefix ? prefix : "", number);
    return g_message;
}

int g_TransitionKind = 0;

void Run_SetGameEndCode(const int32_t* indexes, int count) {
    // The indexes are copied, so the caller's array may go away afterwards. Clearing the flags
    // below lets the new code run once even if an earlier game's end code has run.
    g_gameEndCode.assign(indexes, indexes + count);
    g_gameEndRan = false;
    g_gameEndRunning = false;
}

static CInstance* RunCreationEvents(CInstance* inst) {
    if (!inst) return nullptr;
    Instance_PerformEvent(inst, inst, EV_PRECREATE, 0);
    Instance_PerformEvent(inst, inst, EV_CREATE, 0);
    // Set only after both events, so code running inside them still sees the instance as
    // unfinished. Those events may also destroy the instance, and its pointer is returned all the
    // same.
    inst->flags |= INST_CREATE_DONE;
    return inst;
}

static bool CheckObject(int objectIndex) {
    if (Run_Room && Object_Exists(objectIndex)) return true;
    // With no current room the creation fails silently; only a missing object in a live room is
    // reported.
    if (Run_Room) ReportNonFatal("Creating instance for non-existing object: ", objectIndex);
    return false;
}

CInstance* Command_CreateInstance(float x, float y, int objectIndex) {
    if (!CheckObject(objectIndex)) return nullptr;
    return RunCreationEvents(Run_Room->CreateInstance(x, y, objectIndex));
}

CInstance* Command_CreateInstanceDepth(float x, float y, float depth, int objectIndex) {
    if (!CheckObject(objectIndex)) return nullptr;
    return RunCreationEvents(Run_Room->CreateInstanceDepth(x, y, depth, objectIndex));
}

CInstance* Command_CreateInstanceLayerId(float x, float y, int layerId, int objectIndex) {
    if (!CheckObject(objectIndex)) return nullptr;
    CLayer* layer = Room_FindLayerById(Run_Room, layerId);
    if (!layer) {
        // An unknown layer id only leaves a line on the debug console, whereas an unknown layer
        // name raises an error in Command_CreateInstanceLayerName.
        Console_Debug("Specified layer does not exist\n");
        return nullptr;
    }
    return RunCreationEvents(Run_Room->CreateInstanceOnLayer(x, y, layer, objectIndex));
}

CInstance* Command_CreateInstanceLayerName(float x, float y, const char* layerName, int objectIndex) {
    if (!CheckObject(objectIndex)) return nullptr;
    CLayer* layer = Room_FindLayerByName(Run_Room, layerName);
    if (!layer) {
        Runtime_RaiseError("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    return RunCreationEvents(Run_Room->CreateInstanceOnLayer(x, y, layer, objectIndex));
}

void Command_ChangeInstance(CInstance* inst, int objectIndex, bool performEvents) {
    if (!inst) return;
    if (!Object_Exists(objectIndex)) {
        ReportNonFatal("Asking to change into non-existing object: ", objectIndex);
        return;
    }
    // Changing to the object it already has does nothing at all, so no events run even when
    // performEvents is set.
    if (inst->object_index == objectIndex) return;
    // An instance being destroyed gets these two events from Command_DestroyInstance, so they are
    // not run a second time here.
    if (performEvents && !(inst->flags & INST_DESTROYING)) {
        Instance_PerformEvent(inst, inst, EV_DESTROY, 0);
        Instance_PerformEvent(inst, inst, EV_CLEANUP, 0);
    }
    // Instance_PerformEvent looks events up by the instance's current object_index. The events
    // above therefore belong to the old object and those below to the new one; moving this line
    // would run the wrong object's code.
    inst->ChangeObject(objectIndex);
    if (performEvents) {
        Instance_PerformEvent(inst, inst, EV_PRECREATE, 0);
        Instance_PerformEvent(inst, inst, EV_CREATE, 0);
    }
}

void Command_DestroyInstance(CInstance* inst, bool runEvent) {
    if (!inst || (inst->flags & INST_DESTROYING)) return;
    // Set before the events run, so a destroy event that destroys its own instance again returns
    // at the check above instead of recursing.
    inst->flags |= INST_DESTROYING;
    if (runEvent) Instance_PerformEvent(inst, inst, EV_DESTROY, 0);
    Instance_PerformEvent(inst, inst, EV_CLEANUP, 0);
    // The instance is only marked and counted here, not unlinked or freed, so a walk that is
    // standing on it can still read its next pointer.
    inst->flags |= INST_DEAD;
    ++g_PendingRemovals;
}

void Command_RoomGoto(int room) {
    New_Room = room;
    g_TransitionKind = 0;
    // The check follows the assignment because ReportFatal must have the last word on New_Room.
    if (!Room_Exists(room)) ReportFatal(Command_FormatMessage("Unexisting room number: ", room));
}

void Command_RestartRoom() { Command_RoomGoto(Run_RoomIndex); }

void Command_NextRoom() {
    if (Run_RoomIndex == Room_Last()) {
        ReportFatal("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(Room_Next(Run_RoomIndex));
}

void Command_PreviousRoom() {
    if (Run_RoomIndex == Room_First()) {
        ReportFatal("Moving to previous room before the first room.");
        return;
    }
    Command_RoomGoto(Room_Previous(Run_RoomIndex));
}

void Command_RestartGame() {
    New_Room = ROOM_CHANGE_RESTART;
    Debug_AddMessage(DEBUG_MESSAGE_FLOW, "Game restarted");
}

void Run_GameEnd() {
    g_gameEndRunning = true;
    if (!g_gameEndRan) {
        // Set before the loop, so end code that itself ends the game does not start the whole list
        // again.
        g_gameEndRan = true;
        CInstance* global = Scripts_GlobalInstance();
        for (int32_t index : g_gameEndCode) {
            CCode* code = Code_NewBlock(index, 0);
            // The global instance stands in as both self and other, since no ordinary instance
            // owns this code.
            Code_ExecuteReport(code, global, global);
            Code_DeleteBlock(code);
        }
    }
    g_gameEndRunning = false;
    // Written after the end code has run, so a room change requested by that code is overridden.
    New_Room = ROOM_CHANGE_END_GAME;
}

bool Run_GameEndRunning() { return g_gameEndRunning; }

void Command_SetSprite(CInstance* inst, int sprite) {
    if (!inst) return;
    if (Sprite_Get(sprite)) inst->SetSpriteIndex(sprite);
    else ReportNonFatal("Setting instance to non-existing sprite: ", sprite);
}

void Command_ScreenSave(const char* fileName) {
    if (!fileName || !*fileName) {
        RuntimeError_Report("Trying to save screen to empty image file name.", false);
        return;
    }
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    int w = screen ? screen->width : 0, h = screen ? screen->height : 0;
    // A missing or zero-sized screen gives no pixels, and the function then returns without
    // writing a file or reporting anything. The sizes go in by address, and the writer gets
    // whatever they hold after the read.
    uint32_t* pixels = w > 0 && h > 0 ? GR_ReadScreenPixels(0, 0, &w, &h) : nullptr;
    if (!pixels) return;
    // The read-back already holds red first, as the PNG writer wants it: no swap.
    write_png_file(fileName, pixels, w, h);
    // The pixel buffer belongs to this function once returned, and is released with free rather
    // than delete.
    free(pixels);
}

int Command_InstanceNumber(int target) {
    // The target is one of three things: everything in the room, a single instance id from
    // TARGET_FIRST_ID up, or an object index below that. Inactive instances are left out of the
    // count in each case.
    if (target == TARGET_ALL) {
        int n = 0;
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next) n += i->IsActive();
        return n;
    }
    if (target >= TARGET_FIRST_ID) {
        CInstance* i = Instance_FindById(target);
        return i && i->IsActive() ? 1 : 0;
    }
    if (target < 0 || !Object_Exists(target)) return 0;
    int n = 0;
    InstanceIterator it;
    InstanceIterator_Init(&it, target, nullptr, nullptr, false);
    for (CInstance* i; (i = InstanceIterator_Get(&it)); InstanceIterator_Next(&it)) n += i->IsActive();
    return n;
}

// Squared distances in single precision; a later instance wins only when strictly nearer (or
// farther), so ties go to the one met first.
static CInstance* Extreme(float x, float y, int target, bool nearest) {
    CInstance* best = nullptr;
    // A squared distance is never negative, so starting at -1 lets even an instance exactly on the
    // point (distance 0) be found as the furthest.
    float bestDistance = nearest ? FLT_MAX : -1.0f;
    auto consider = [&](CInstance* i) {
        if (!i->IsActive()) return;
        // Squares sort in the same order as the distances themselves, so no root is taken. From
        // (0, 0), instances at (3, 4) and (5, 0) both give 25, and the first one met is kept.
        float dx = i->x - x, dy = i->y - y, d = dx * dx + dy * dy;
        if (nearest ? d < bestDistance : d > bestDistance) {
            best = i;
            bestDistance = d;
        }
    };
    if (target == TARGET_ALL) {
        if (Run_Room)
            for (CInstance* i = Run_Room->active.first; i; i = i->next) consider(i);
    } else if (target >= 0 && target < TARGET_FIRST_ID) {
        if (CObject* obj = Object_FindByIndex(target))
            for (InstListNode* n = obj->allInstances.first; n; n = n->next) consider(n->inst);
    }
    // Null when nothing active matched. An instance id as target also ends here with null, as
    // neither branch above takes it, unlike in Command_InstanceNumber.
    return best;
}

CInstance* Command_InstanceNearest(float x, float y, int target) { return Extreme(x, y, target, true); }
CInstance* Command_InstanceFurthest(float x, float y, int target) { return Extreme(x, y, target, false); }
