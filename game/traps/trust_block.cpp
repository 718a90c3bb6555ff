// The collapsing block of a level: a one-cell block drawn as a column down to the first solid part
// below it, which falls away once nothing solid holds it at its anchor, up and to the right of its
// cell. It settles for half a second first. Every peer runs it alike from the parts around it.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kSegment = 48;
constexpr int kColumnSprite = 406;

// The parents that hold a block up and end its column, in the order both tests try them.
const ObjectId kSolid[] = {o::obj_static_parent,    o::obj_checkpoint_parent,     o::obj_platform_startpos,
                           o::obj_platform_finish,  o::obj_indestructible_parent, o::obj_destruct_parent};

bool Anchored() {
    Value ax = self[v::x] + 24, ay = self[v::y] - 24;
    for (ObjectId solid : kSolid)
        if (b::place_meeting(ax, ay, solid)) return true;
    return false;
}

bool SolidAt(const Value& px, const Value& py) {
    for (ObjectId solid : kSolid)
        if (b::instance_position(px, py, solid) != -4) return true;
    return false;
}

}  // namespace

TSL_EVENT(obj_trust1x1, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_trust1x1, Create, 0) {
    if (global[g::scrivlet_ani] == 0) self[v::image_speed] = 0;
    self[v::alarm][0] = global[g::room_speed] / 2;
    self[v::check] = 0;
}

TSL_EVENT(obj_trust1x1, Alarm, 0) { self[v::check] = 1; }

// The anchor is tested in every step, but counts only once the block has settled.
TSL_EVENT(obj_trust1x1, Step, 0) {
    const bool anchored = Anchored();
    if (self[v::check] == 1 && !anchored) b::instance_destroy();
}

TSL_EVENT(obj_trust1x1, Draw, 0) {
    Value x = self[v::x], frame = self[v::image_index];
    Value end = global[g::room_height] + kSegment;
    for (Value i = self[v::y]; i < end; i += kSegment) {
        if (SolidAt(x + 24, i + 12)) break;
        b::draw_sprite_ext(kColumnSprite, frame, x, i, 1, 1, 0, 16777215, 0.8);
    }
}

// Cars and their wheels meet the block's cell box as they meet the course's own pieces.
TSL_EVENT(obj_trust1x1, Collision, 264) {}
TSL_EVENT(obj_trust1x1, Collision, 98) {}
