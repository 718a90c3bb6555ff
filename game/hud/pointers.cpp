// The direction arrows over each vehicle: the shop arrow over the build-phase helicopter points
// at the nearest crate, or at the nearest shopping bag once no crate is left; the checkpoint arrow
// over the car points at the player's next checkpoint, and at the finish after the last one.
#include "hud_common.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kAbove = 128;      // room pixels between the vehicle and its arrow
constexpr double kHighCrate = -200; // a crate this high up is still falling in, out of sight

// The controller's phase flag; with no controller no phase runs.
bool Phase(VarId flag) { return b::instance_exists(o::obj_control) && o::obj_control[flag] == 1; }

void Follow(const Value& creator) {
    self[v::x] = at(creator)[v::x];
    self[v::y] = at(creator)[v::y] - kAbove;
}

// Turns the arrow towards an instance, or towards the first instance of an object.
void PointAt(const Value& target) {
    self[v::image_angle] = b::point_direction(self[v::x], self[v::y], at(target)[v::x], at(target)[v::y]);
}

// The checkpoint after `passed`, as the level's checkpoints entered themselves; 0 when the list
// holds no such entry.
Value CheckpointAfter(const Value& passed) {
    Value list = global[g::checkpoint].Peek();
    if (!is_array(list) || !hud::Number(passed)) return 0;
    Value next = passed + 1;
    if (next.Real() < 0 || next.Real() >= list.Length()) return 0;
    return list.Peek(next.Int());
}

void DrawArrow(const Value& colour) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], hud::GuiX(self[v::x]), hud::GuiY(self[v::y]), 1,
                       1, self[v::image_angle], colour, 1);
}

}  // namespace

TSL_EVENT(obj_pointer_shop, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_pointer_shop, Create, 0) {
    self[v::creator] = -4;
    self[v::col] = 16777215;
}

TSL_EVENT(obj_pointer_shop, Step, 2) {
    if (global[g::tankgame]) {
        b::instance_destroy();
        return;
    }
    Value creator = self[v::creator];
    if (hud::Exists(creator)) {
        if (at(creator)[v::iamready]) {
            b::instance_destroy();
        } else {
            Follow(creator);
            Value bag = b::instance_nearest(self[v::x], self[v::y], o::obj_shoppingbag);
            Value crate = b::instance_nearest(self[v::x], self[v::y], o::obj_crate_parent);
            if (bag != -4 && b::instance_number(o::obj_crate_parent) == 0) {
                self[v::visible] = true;
                PointAt(bag);
                self[v::col] = global[g::shopcol];
            } else if (crate != -4) {
                if (at(crate)[v::y] > kHighCrate) {
                    self[v::visible] = true;
                    self[v::col] = 16777215;
                    PointAt(crate);
                } else {
                    self[v::visible] = false;
                }
            } else {
                self[v::visible] = false;
            }
        }
    } else {
        b::instance_destroy();
    }
    if (Phase(v::race)) b::instance_destroy();
}

TSL_EVENT(obj_pointer_shop, Draw, 0) {}

TSL_EVENT(obj_pointer_shop, Draw, 64) { DrawArrow(self[v::col]); }

TSL_EVENT(obj_pointer_cp, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_pointer_cp, Create, 0) { self[v::creator] = -4; }

TSL_EVENT(obj_pointer_cp, Step, 2) {
    if (global[g::tankgame]) {
        b::instance_destroy();
        return;
    }
    Value creator = self[v::creator];
    if (!hud::Exists(creator)) {
        b::instance_destroy();
    } else {
        Value p = at(creator)[v::playernr];
        if (global[g::finished][p]) {
            b::instance_destroy();
        } else {
            Follow(creator);
            Value passed = global[g::mycheckpoint][p];
            if (passed < global[g::checkpointcount]) self[v::cp] = CheckpointAfter(passed);
            else self[v::cp] = o::obj_platform_finish.index;
            // A checkpoint removed since it entered itself, or a level without a finish platform,
            // leaves nothing to point at: the arrow keeps its last angle.
            Value target = self[v::cp];
            if (target && hud::Exists(target)) PointAt(target);
        }
    }
    if (Phase(v::build)) b::instance_destroy();
}

TSL_EVENT(obj_pointer_cp, Draw, 0) {}

TSL_EVENT(obj_pointer_cp, Draw, 64) { DrawArrow(global[g::shopcol]); }
