// The room block of a saved game: the room's settings, backgrounds, views, legacy tiles, layers
// and instances. The reader takes outside bytes: each count is checked against the bytes left
// before anything is made for it, and an instance id met twice in one room refuses the block.
#include <cstdlib>
#include <unordered_set>

#include "assets/layers.h"
#include "assets/tiles.h"
#include "core/collision.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "data/buffer.h"
#include "data/game_save_io.h"
#include "script/code.h"
#include "script/instance.h"

namespace {
// The least bytes of one record: a fixed instance record without path or variables, a tile, a
// layer with an empty name and no elements.
constexpr int64_t kInstanceBytes = 45 * 4;
constexpr int64_t kTileBytes = 14 * 4;
constexpr int64_t kLayerBytes = 15 * 4 + 1;

void AppendDeactivated(CRoom* room, CInstance* inst) {
    inst->flags |= INST_ON_INACTIVE_LIST;
    inst->previous = room->deactivated.last;
    inst->next = nullptr;
    if (room->deactivated.last) room->deactivated.last->next = inst; else room->deactivated.first = inst;
    room->deactivated.last = inst;
    ++room->deactivated.count;
}

int32_t LiveCount(const InstanceDepthList& list) {
    int32_t n = 0;
    for (const CInstance* i = list.first; i; i = i->next) n += !(i->flags & INST_DEAD);
    return n;
}

void WriteInstances(const InstanceDepthList& list, IBuffer* buffer) {
    SaveWriter{buffer}.S32(LiveCount(list));
    // A destroyed instance only waits for its removal; saved, it would come back as one that
    // nothing ever removes.
    for (CInstance* i = list.first; i; i = i->next)
        if (!(i->flags & INST_DEAD)) i->Serialise(buffer);
}
}  // namespace

void CRoom::Serialise(IBuffer* buffer) {
    if (physicsWorld) {
        RuntimeError_Report("ERROR: game_save unavailable for rooms using physics", true);
        New_Room = ROOM_CHANGE_ABORT;
    }
    SaveWriter w{buffer};
    w.String(caption);
    w.S32(width);
    w.S32(height);
    w.S32(speed);
    w.Bool(persistent);
    w.U32((uint32_t)colour);
    w.Bool(showColour);
    w.String(creationCode ? creationCode->name : nullptr);
    for (const RoomBackground& b : backgrounds) {
        w.Bool(b.visible);
        w.Bool(b.foreground);
        w.S32(b.index);
        w.F32(b.x);
        w.F32(b.y);
        w.Bool(b.htiled);
        w.Bool(b.vtiled);
        for (float f : {b.hspeed, b.vspeed, b.xscale, b.yscale}) w.F32(f);
        w.S32(b.blend);
        w.F32(b.alpha);
    }
    w.Bool(viewsEnabled);
    for (const RoomView& v : views) {
        w.Bool(v.visible);
        for (float f : {v.xview, v.yview, v.wview, v.hview}) w.S32(Save_ToInt32(f));
        for (int32_t n : {v.xport, v.yport, v.wport, v.hport}) w.S32(n);
        w.F32(v.angle);
        for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.reserved, v.cameraId}) w.S32(n);
    }
    w.S32(tileCount);
    for (int k = 0; k < tileCount; ++k) {
        const LegacyTile& t = tiles[k];
        w.F32(t.x);
        w.F32(t.y);
        for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) w.S32(n);
        w.F32(t.depth);
        w.S32(t.id);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.S32(t.blend);
        w.F32(t.alpha);
        w.Bool(t.visible);
    }
    w.S32(layerCount);
    for (CLayer* l = firstLayer; l; l = l->next) Room_SaveLayer(this, l, buffer);
    WriteInstances(active, buffer);
    WriteInstances(deactivated, buffer);
}

bool CRoom::Deserialise(IBuffer* buffer, bool reg) {
    SaveReader r{buffer};
    free(caption);
    caption = r.String();
    width = r.S32();
    height = r.S32();
    speed = r.S32();
    persistent = r.Bool();
    colour = (int32_t)r.U32();
    showColour = r.Bool();
    // The code itself belongs to the game, not to the save: only its name was written.
    free(r.String());
    for (RoomBackground& b : backgrounds) {
        b.visible = r.Bool();
        b.foreground = r.Bool();
        b.index = r.S32();
        b.x = r.F32();
        b.y = r.F32();
        b.htiled = r.Bool();
        b.vtiled = r.Bool();
        for (float* f : {&b.hspeed, &b.vspeed, &b.xscale, &b.yscale}) *f = r.F32();
        b.blend = r.S32();
        b.alpha = r.F32();
    }
    viewsEnabled = r.Bool();
    for (RoomView& v : views) {
        v.visible = r.Bool();
        for (float* f : {&v.xview, &v.yview, &v.wview, &v.hview}) *f = (float)r.S32();
        for (int32_t* n : {&v.xport, &v.yport, &v.wport, &v.hport}) *n = r.S32();
        v.angle = r.F32();
        for (int32_t* n : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.reserved, &v.cameraId})
            *n = r.S32();
    }
    int32_t count = r.S32();
    if (!r.Fits(count, kTileBytes)) return false;
    for (int32_t k = 0; k < count; ++k) {
        LegacyTile t;
        t.x = r.F32();
        t.y = r.F32();
        for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = r.S32();
        t.depth = r.F32();
        int32_t id = r.S32();
        t.xscale = r.F32();
        t.yscale = r.F32();
        t.blend = r.S32();
        t.alpha = r.F32();
        t.visible = r.Bool();
        if (!r.ok) return false;
        // Appending takes a tile id; the saved one is put back and the counter left as it was.
        int index = AppendTile(t);
        if (index < 0) return false;
        tiles[index].id = id;
        --g_LastTileId;
    }
    count = r.S32();
    if (!r.Fits(count, kLayerBytes)) return false;
    for (int32_t k = 0; k < count; ++k)
        if (!Room_LoadLayer(this, buffer)) return false;
    // Two layers under one id would leave one of them out of the room's lookup.
    for (CLayer* l = firstLayer; l; l = l->next)
        if (Room_FindLayerById(this, l->id) != l) return false;

    std::unordered_set<int32_t> ids;
    for (int list = 0; list < 2; ++list) {
        count = r.S32();
        if (!r.Fits(count, kInstanceBytes)) return false;
        for (int32_t k = 0; k < count; ++k) {
            CInstance* inst = new CInstance(0, 0, 0, -1, false);
            bool ok = inst->Deserialise(buffer, false);
            // Kept out of the index's lists: the instance is placed in the game only when the
            // whole save has been read.
            Collision_RemoveInstance(inst);
            if (!ok || !ids.insert(inst->id).second) {
                delete inst;
                return false;
            }
            if (list == 0) {
                DepthList_Insert(&active, inst);
            } else {
                AppendDeactivated(this, inst);
            }
        }
    }
    if (reg) RegisterInstances();
    return true;
}

void CRoom::RegisterInstances() {
    for (CInstance* i = active.first; i; i = i->next) {
        if (i->object) Object_AddInstance(i->object, i);
        InstanceIdMap_Insert(i->id, i);
        if (g_Version2) Layer_AddInstance(this, i);
    }
    for (CInstance* i = deactivated.first; i; i = i->next) {
        InstanceIdMap_Insert(i->id, i);
        if (g_Version2) Layer_AddInstance(this, i);
    }
}
