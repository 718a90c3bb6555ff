// The instance record of a saved game: one fixed record, then the instance's user variables.
#include <cmath>

#include "core/console.h"
#include "core/object.h"
#include "data/buffer.h"
#include "data/game_save_io.h"
#include "script/instance.h"
#include "script/value_io.h"
#include "script/variables.h"

namespace {
float Clamp01(float v) { return v > 1 ? 1 : (v >= 0 ? v : 0); }

// Bits that say where the instance stands in this run (index, layer, inactive list), not what it is.
constexpr uint32_t kPlacementFlags = INST_ON_LAYER | INST_IN_COLLISION_TREE | INST_ON_INACTIVE_LIST;
}  // namespace

void CInstance::Serialise(IBuffer* buffer) {
    // Only an instance of the running room keeps its place in the collision index up to date.
    if (flags & INST_BBOX_DIRTY) ComputeBoundingBox(Instance_FindById(id) == this);
    SaveWriter w{buffer};
    w.S32(id);
    w.U32(flags);
    w.S32(object_index);
    w.S32(sprite_index);
    for (float f : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) w.F32(f);
    w.U32(image_blend);
    w.S32(mask_index);
    w.F32(depth);
    for (float f : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                    hspeed, vspeed})
        w.F32(f);
    w.S32(bbox_left);
    w.S32(bbox_right);
    w.S32(bbox_top);
    w.S32(bbox_bottom);
    w.Bool((flags & INST_PERSISTENT) != 0);
    for (int32_t a : alarmSteps) w.S32(a);
    w.Bool(pathTimeline != nullptr);
    if (const InstancePathTimeline* p = pathTimeline) {
        w.S32(p->pathIndex);
        for (float f : {p->pathPosition, p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation})
            w.F32(f);
        w.S32(p->pathEndAction);
        w.F32(p->pathOriginX);
        w.F32(p->pathOriginY);
        w.S32(p->timelineIndex);
        w.F32(p->timelinePositionPrevious);
        w.F32(p->timelinePosition);
        w.F32(p->timelineSpeed);
    }
    w.S32(layerId);
    if (slotCount != 0) {
        int32_t count = Variable_InstanceSlotCount();
        w.S32(count);
        for (int32_t i = 0; i < count; ++i) {
            const RValue* cell = FindSlot(i);
            RValue unset = RValue_Unset();
            RValue_Serialise(cell ? cell : &unset, buffer);
        }
    }
}

bool CInstance::Deserialise(IBuffer* buffer, bool link) {
    SaveReader r{buffer};
    int32_t savedId = r.S32();
    uint32_t savedFlags = r.U32();
    int32_t objectIndex = r.S32();
    if (!r.ok || !Object_Exists(objectIndex)) return false;
    id = savedId;
    SetObjectIndex(objectIndex, link && !(savedFlags & INST_DEACTIVATED));
    // The saved word, not the object's defaults, says whether the instance is visible or solid:
    // the object only brings its sprite, mask and lists. Where the instance stands in this run is
    // decided when it is placed.
    flags = (savedFlags & ~kPlacementFlags) | (flags & INST_ON_LAYER);
    frameCountCache = -1;
    sprite_index = r.S32();
    for (float* f : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha})
        *f = r.F32();
    image_blend = r.U32();
    mask_index = r.S32();
    depth = r.F32();
    for (float* f : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                     &gravity_direction, &gravity, &hspeed, &vspeed})
        *f = r.F32();
    bbox_left = r.S32();
    bbox_right = r.S32();
    bbox_top = r.S32();
    bbox_bottom = r.S32();
    if (r.S32() != 0) flags |= INST_PERSISTENT; else flags &= ~(uint32_t)INST_PERSISTENT;
    for (int32_t& a : alarmSteps) a = r.S32();
    NoteAlarmsPending(RunningAlarms());
    if (r.S32() != 0) {
        InstancePathTimeline* p = PathRecord();
        p->pathIndex = r.S32();
        // A position outside the path comes only from a damaged save.
        p->pathPosition = Clamp01(r.F32());
        p->pathPositionPrevious = Clamp01(r.F32());
        p->pathSpeed = r.F32();
        p->pathScale = r.F32();
        p->pathOrientation = r.F32();
        p->pathEndAction = r.S32();
        p->pathOriginX = r.F32();
        p->pathOriginY = r.F32();
        p->timelineIndex = r.S32();
        p->timelinePositionPrevious = r.F32();
        p->timelinePosition = r.F32();
        p->timelineSpeed = r.F32();
    }
    layerId = r.S32();
    if (!r.ok) return false;
    if (slotCount != 0) {
        int32_t count = r.S32();
        // Every value takes at least its four-byte kind.
        if (!r.Fits(count, 4)) return false;
        if (count != Variable_InstanceSlotCount())
            Console_Debug("WARNING! game_load variable mismatch - unpredictable results!\n");
        for (int32_t i = 0; i < count; ++i) {
            RValue* cell = GetVarSlot(i);
            RValue_Free(cell);
            if (!RValue_Deserialise(cell, buffer)) return false;
        }
    }
    return true;
}
