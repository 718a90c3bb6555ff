// Builtin instance variables: position, motion, drawing, path and time-line state of an instance.
#include <cmath>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "input/input.h"
#include "core/async.h"
#include "core/room.h"
#include "core/run.h"
#include "script/builtin_variables.h"
#include "script/instance.h"

namespace {

// A value within 0.0001 of an integer is that integer, so motion does not drift from round numbers.
double Snap(double d) {
    // For example, 89.99995 becomes 90, while 89.9998 is 0.0002 away and is returned as it came.
    double r = std::round(d);
    return std::fabs(d - r) < 0.0001 ? r : d;
}

// The flag and the collision call go together: each change made here that can alter the box ends
// in this helper, and the box itself is not recomputed until something asks for it.
void MarkMoved(CInstance* inst) {
    inst->flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(inst);
}

// Rebuilds speed and direction after hspeed or vspeed was written. Angles are degrees
// counter-clockwise while y grows downwards, so the sign of atan2 is turned round: h = 3, v = 4
// gives a = 53.13, hence direction 306.87 and speed 5; h = 3, v = -3 gives a = -45, hence
// direction 45. It stores the fields directly, since going through the setters would call
// UpdateHVSpeed and overwrite the components just set.
void UpdateSpeedDirection(CInstance* inst) {
    double h = inst->hspeed, v = inst->vspeed;
    double dir;
    if (h == 0) {
        // Vertical motion gets its exact angle without atan2. With both components zero the
        // direction becomes 0, so an instance stopped through hspeed and vspeed loses its heading.
        dir = v > 0 ? 270 : (v < 0 ? 90 : 0);
    } else {
        double a = std::atan2(v, h) * 180.0 / M_PI;
        dir = a <= 0 ? -a : 360 - a;
    }
    // The order matters: 359.99995 is first snapped to 360 and then wrapped to 0. Wrapping first
    // would leave 360 in a field meant to stay below it.
    dir = std::fmod(Snap(dir), 360.0);
    inst->direction = (float)dir;
    inst->speed = (float)Snap(std::sqrt(h * h + v * v));
    MarkMoved(inst);
}

// The reverse of UpdateSpeedDirection: rebuilds the components after speed or direction was
// written. Direction 90 with speed 5 gives vspeed -5, and Snap turns the tiny cosine remainder
// into an hspeed of exactly 0. A negative speed is kept and simply points the components the other
// way, until a changed hspeed or vspeed recomputes speed as a length, which is never negative.
void UpdateHVSpeed(CInstance* inst) {
    double a = inst->direction * M_PI / 180.0;
    inst->hspeed = (float)Snap(std::cos(a) * inst->speed);
    inst->vspeed = (float)Snap(-std::sin(a) * inst->speed);
    MarkMoved(inst);
}

// Keeps INST_PLAIN_DRAW equal to "none of the five drawing values differs from its neutral one".
// The flag is a cached answer, so code that changes one of the five must call this afterwards or
// the flag goes stale. The comparisons are exact: an alpha of 0.999 already clears it.
void UpdatePlainDraw(CInstance* inst) {
    bool plain = inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 &&
                 inst->image_blend == 0xFFFFFF && inst->image_alpha == 1;
    if (plain) inst->flags |= INST_PLAIN_DRAW; else inst->flags &= ~(uint32_t)INST_PLAIN_DRAW;
}

// Creates the path and time-line record on the first write. Getters must test the pointer
// themselves instead of calling this, so that merely reading a variable allocates nothing.
InstancePathTimeline* Record(CInstance* inst) {
    if (!inst->pathTimeline) inst->pathTimeline = new InstancePathTimeline;
    return inst->pathTimeline;
}

float Clamp01(double d) { return (float)(d < 0 ? 0 : (d > 1 ? 1 : d)); }

// Truth values other than the instance flags: set when the rounded real is above 0.5.
bool Truth(const RValue* value) { return BuiltinVar_Round(BuiltinVar_Real(value)) > 0.5; }
// The instance flags: set when the real narrowed to float and rounded is non-zero.
bool FlagTruth(const RValue* value) { return BuiltinVar_Round((float)BuiltinVar_Real(value)) != 0; }

void SetFlag(CInstance* inst, uint32_t bit, bool on) {
    if (on) inst->flags |= bit; else inst->flags &= ~bit;
}

// An index outside 0 to 11 falls back to alarm 0 for reads and writes alike, so writing alarm 12
// changes alarm 0.
int AlarmIndex(int32_t arrayIndex) { return (arrayIndex < 0 || arrayIndex > 11) ? 0 : arrayIndex; }

}  // namespace

// Each accessor gets the same signature. In this file only the alarm pair looks at arrayIndex; the
// others ignore it. A name with a GETTER and no SETTER has no write accessor here.
#define GETTER(name) bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result)
#define SETTER(name) bool SV_##name(CInstance* inst, int32_t arrayIndex, const RValue* value)
// For fields that nothing else is derived from: the write stores the value and marks nothing. The
// name must be a CInstance member as well as the variable's name. Values are narrowed to float, so
// 0.1 reads back as about 0.100000001.
#define FIELD_FLOAT(name)                                                     \
    GETTER(name) { BuiltinVar_SetReal(result, inst->name); return true; }     \
    SETTER(name) { inst->name = (float)BuiltinVar_Real(value); return true; }

GETTER(x) { BuiltinVar_SetReal(result, inst->x); return true; }
// Goes through SetPosition instead of storing the field, handing over the current y so that only
// one coordinate changes.
SETTER(x) { inst->SetPosition((float)BuiltinVar_Real(value), inst->y); return true; }
GETTER(y) { BuiltinVar_SetReal(result, inst->y); return true; }
SETTER(y) { inst->SetPosition(inst->x, (float)BuiltinVar_Real(value)); return true; }
FIELD_FLOAT(xprevious)
FIELD_FLOAT(yprevious)
FIELD_FLOAT(xstart)
FIELD_FLOAT(ystart)

GETTER(hspeed) { BuiltinVar_SetReal(result, inst->hspeed); return true; }
SETTER(hspeed) {
    float h = (float)BuiltinVar_Real(value);
    // Compared after narrowing to float, as the stored field is one. Skipping an unchanged value
    // also protects the heading: with speed 0 and direction 90, writing hspeed = 0 leaves
    // direction at 90, where a recomputation would reset it to 0.
    if (h != inst->hspeed) {
        inst->hspeed = h;
        UpdateSpeedDirection(inst);
    }
    return true;
}
GETTER(vspeed) { BuiltinVar_SetReal(result, inst->vspeed); return true; }
SETTER(vspeed) {
    float v = (float)BuiltinVar_Real(value);
    if (v != inst->vspeed) {
        inst->vspeed = v;
        UpdateSpeedDirection(inst);
    }
    return true;
}
GETTER(direction) { BuiltinVar_SetReal(result, inst->direction); return true; }
SETTER(direction) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become 270;
    // 450 becomes 90.
    double d = std::fmod(BuiltinVar_Real(value), 360.0);
    if (d < 0) d += 360;
    inst->direction = (float)d;
    UpdateHVSpeed(inst);
    return true;
}
GETTER(speed) { BuiltinVar_SetReal(result, inst->speed); return true; }
// Direction is left alone, so setting speed to 0 and later to 5 resumes the old heading, unlike
// zeroing hspeed and vspeed.
SETTER(speed) {
    float s = (float)BuiltinVar_Real(value);
    if (s != inst->speed) {
        inst->speed = s;
        UpdateHVSpeed(inst);
    }
    return true;
}
FIELD_FLOAT(friction)
FIELD_FLOAT(gravity)
FIELD_FLOAT(gravity_direction)

GETTER(in_collision_tree) { BuiltinVar_SetReal(result, (inst->flags & INST_IN_COLLISION_TREE) ? 1 : 0); return true; }
GETTER(object_index) { BuiltinVar_SetReal(result, inst->object_index); return true; }
GETTER(id) { BuiltinVar_SetReal(result, inst->id); return true; }

GETTER(alarm) { BuiltinVar_SetReal(result, inst->GetAlarm(AlarmIndex(arrayIndex))); return true; }
SETTER(alarm) {
    // Floored as a float; a count past 32 bits (or NaN) gives the machine's own answer to that
    // conversion, INT32_MIN, which stops the alarm, instead of an undefined cast.
    float steps = std::floor((float)BuiltinVar_Real(value));
    // The upper bound is a strict comparison with 2^31 because a float cannot hold INT32_MAX
    // exactly. NaN fails both comparisons and takes the INT32_MIN branch. Flooring makes 2.7 steps
    // 2 and -0.5 steps -1.
    inst->SetAlarm(AlarmIndex(arrayIndex), steps >= -2147483648.0f && steps < 2147483648.0f ? (int)steps : INT32_MIN);
    return true;
}

GETTER(solid) { BuiltinVar_SetReal(result, (inst->flags & INST_SOLID) ? 1 : 0); return true; }
SETTER(solid) {
    // Uses SetSolid, whereas visible and persistent are plain bit changes through SetFlag.
    inst->SetSolid(FlagTruth(value));
    return true;
}
GETTER(visible) { BuiltinVar_SetReal(result, (inst->flags & INST_VISIBLE) ? 1 : 0); return true; }
SETTER(visible) { SetFlag(inst, INST_VISIBLE, FlagTruth(value)); return true; }
GETTER(persistent) { BuiltinVar_SetReal(result, (inst->flags & INST_PERSISTENT) ? 1 : 0); return true; }
SETTER(persistent) { SetFlag(inst, INST_PERSISTENT, FlagTruth(value)); return true; }
GETTER(depth) { BuiltinVar_SetReal(result, inst->depth); return true; }
SETTER(depth) { inst->SetDepth((float)BuiltinVar_Real(value)); return true; }

// A box marked out of date is computed before it is read.
#define BBOX_EDGE(name)                                               \
    GETTER(name) {                                                    \
        inst->RefreshBoundingBox();                                   \
        BuiltinVar_SetReal(result, inst->name);                       \
        return true;                                                  \
    }
BBOX_EDGE(bbox_left)
BBOX_EDGE(bbox_right)
BBOX_EDGE(bbox_top)
BBOX_EDGE(bbox_bottom)

GETTER(sprite_index) { BuiltinVar_SetReal(result, inst->sprite_index); return true; }
SETTER(sprite_index) { inst->SetSpriteIndex(RValue_ToInt32(value)); return true; }
GETTER(image_index) { BuiltinVar_SetReal(result, inst->image_index); return true; }
SETTER(image_index) { inst->image_index = (float)BuiltinVar_Real(value); return true; }
GETTER(image_single) { BuiltinVar_SetReal(result, inst->image_speed != 0 ? -1 : inst->image_index); return true; }
// A negative value restarts animation at speed 1 and keeps the current frame; any other value
// stops it on that frame. Writing 3 therefore reads back as 3, and writing -1 reads back as -1
// because image_speed is then non-zero.
SETTER(image_single) {
    double d = BuiltinVar_Real(value);
    if (d < 0) {
        inst->image_speed = 1;
    } else {
        inst->image_speed = 0;
        inst->image_index = (float)d;
    }
    return true;
}
// Sizes and origins are scaled by the instance's scale; 0 when the sprite index holds no sprite.
GETTER(image_number) {
    const CSprite* sprite = Sprite_Get(inst->sprite_index);
    BuiltinVar_SetReal(result, sprite ? sprite->frameCount : 0);
    return true;
}
// The scale's sign is kept: a sprite 32 wide at image_xscale -2 measures -64.
#define SPRITE_MEASURE(name, field, scale)                                                   \
    GETTER(name) {                                                                           \
        const CSprite* sprite = Sprite_Get(inst->sprite_index);                              \
        BuiltinVar_SetReal(result, sprite ? (double)sprite->field * inst->scale : 0);        \
        return true;                                                                         \
    }
SPRITE_MEASURE(sprite_width, width, image_xscale)
SPRITE_MEASURE(sprite_height, height, image_yscale)
SPRITE_MEASURE(sprite_xoffset, originX, image_xscale)
SPRITE_MEASURE(sprite_yoffset, originY, image_yscale)

#define DRAW_TRANSFORM(name)                                                   \
    GETTER(name) { BuiltinVar_SetReal(result, inst->name); return true; }      \
    SETTER(name) {                                                             \
        float f = (float)BuiltinVar_Real(value);                               \
        if (f != inst->name) {                                                 \
            inst->name = f;                                                    \
            UpdatePlainDraw(inst);                                             \
            MarkMoved(inst);                                                   \
        }                                                                      \
        return true;                                                           \
    }
DRAW_TRANSFORM(image_xscale)
DRAW_TRANSFORM(image_yscale)
DRAW_TRANSFORM(image_angle)
GETTER(image_alpha) { BuiltinVar_SetReal(result, inst->image_alpha); return true; }
// Alpha and blend refresh the plain-draw flag but do not mark the box, which does not depend on
// colour or opacity.
SETTER(image_alpha) {
    inst->image_alpha = (float)BuiltinVar_Real(value);
    UpdatePlainDraw(inst);
    return true;
}
GETTER(image_blend) { BuiltinVar_SetReal(result, (double)inst->image_blend); return true; }
SETTER(image_blend) {
    // Only the low 32 bits are kept, so -1 is stored as 0xFFFFFFFF, which does not count as the
    // neutral 0xFFFFFF.
    inst->image_blend = (uint32_t)RValue_ToInt64(value);
    UpdatePlainDraw(inst);
    return true;
}
FIELD_FLOAT(image_speed)
GETTER(mask_index) { BuiltinVar_SetReal(result, inst->mask_index); return true; }
SETTER(mask_index) { inst->SetMaskIndex(BuiltinVar_Round((float)BuiltinVar_Real(value))); return true; }

GETTER(path_index) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->pathIndex : -1); return true; }
// Reading without a record gives 0 and creates none; writing creates it. The store argument is the
// function that converts the double before it is stored.
#define PATH_FLOAT(name, field, store)                                                          \
    GETTER(name) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->field : 0); return true; } \
    SETTER(name) { Record(inst)->field = store(BuiltinVar_Real(value)); return true; }
static float AsFloat(double d) { return (float)d; }
// The two positions are clamped, so writing 1.2 stores 1 and -0.3 stores 0; speed, scale and
// orientation are only narrowed.
PATH_FLOAT(path_position, pathPosition, Clamp01)
PATH_FLOAT(path_positionprevious, pathPositionPrevious, Clamp01)
PATH_FLOAT(path_speed, pathSpeed, AsFloat)
PATH_FLOAT(path_scale, pathScale, AsFloat)
PATH_FLOAT(path_orientation, pathOrientation, AsFloat)
GETTER(path_endaction) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->pathEndAction : 0); return true; }
SETTER(path_endaction) { Record(inst)->pathEndAction = BuiltinVar_Round((float)BuiltinVar_Real(value)); return true; }
// Without a record the time-line index, position and speed all read -1, not the 0 of the path
// values.
GETTER(timeline_index) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->timelineIndex : -1); return true; }
SETTER(timeline_index) { Record(inst)->timelineIndex = BuiltinVar_Round((float)BuiltinVar_Real(value)); return true; }
GETTER(timeline_position) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->timelinePosition : -1); return true; }
SETTER(timeline_position) { Record(inst)->timelinePosition = (float)BuiltinVar_Real(value); return true; }
GETTER(timeline_speed) { BuiltinVar_SetReal(result, inst->pathTimeline ? inst->pathTimeline->timelineSpeed : -1); return true; }
SETTER(timeline_speed) { Record(inst)->timelineSpeed = (float)BuiltinVar_Real(value); return true; }
GETTER(timeline_running) { BuiltinVar_SetReal(result, (inst->flags & INST_TIMELINE_RUNNING) ? 1 : 0); return true; }
// Running and looping are instance flags, so writing them creates no record. Truth also differs
// from FlagTruth for negatives: -1 clears this flag but would set visible.
SETTER(timeline_running) { SetFlag(inst, INST_TIMELINE_RUNNING, Truth(value)); return true; }
GETTER(timeline_loop) { BuiltinVar_SetReal(result, (inst->flags & INST_TIMELINE_LOOP) ? 1 : 0); return true; }
SETTER(timeline_loop) { SetFlag(inst, INST_TIMELINE_LOOP, Truth(value)); return true; }

// In-app purchases land with their own issue.
GETTER(async_load) { BuiltinVar_SetReal(result, g_AsyncLoad); return true; }
GETTER(event_data) { BuiltinVar_SetReal(result, Gesture_EventDataMap()); return true; }
GETTER(iap_data) { BuiltinVar_SetReal(result, -1); return true; }

GETTER(display_aa) { BuiltinVar_SetReal(result, 0); return true; }
GETTER(delta_time) { BuiltinVar_SetReal(result, (double)g_DeltaTime); return true; }
GETTER(webgl_enabled) { BuiltinVar_SetReal(result, 1); return true; }

// Looks the layer up instead of returning layerId, because the setter stores an id even when no
// such layer exists. Such an id, or that of a dynamic layer, reads as -1.
GETTER(layer) {
    double id = -1;
    if ((inst->flags & INST_ON_LAYER) && Run_Room) {
        CLayer* layer = Room_FindLayerById(Run_Room, inst->layerId);
        if (layer && !layer->dynamic) id = layer->id;
    }
    BuiltinVar_SetReal(result, id);
    return true;
}
SETTER(layer) {
    double d = BuiltinVar_Real(value);
    // Fractions are cut towards zero, so 3.9 selects layer 3; NaN and values beyond 32 bits become
    // -1.
    int32_t id = (d >= -2147483648.0 && d < 2147483648.0) ? (int32_t)d : -1;
    // Removal comes before layerId is overwritten, so the instance still carries its old id while
    // it is taken off.
    if (Run_Room) Layer_RemoveInstance(Run_Room, inst);
    inst->layerId = id;
    if (Run_Room)
        if (CLayer* layer = Room_FindLayerById(Run_Room, id)) Layer_AddInstanceTo(Run_Room, layer, inst);
    return true;
}
