// The sledge hammer: a long handle pinned at its end to a pivot of its own, swung back and forth
// by the joint's motor. It lies dormant for five steps, hangs limp through the build phase (and
// while the level editor edits its level) and swings in the race and the editor's test drive; a
// strike (scr_hammer_collide) reverses the swing at once. The flipped
// hammer is the plain one mirrored in x: its head left, its pivot right. Each hammer owns a hit
// mask that knocks cars and footballs away from the head, on every peer alike.
#include "editor/editing.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kHammerTorque = 8000;
constexpr double kSwingSpeed = 5;
constexpr double kPivotReach = 84;
constexpr double kMaskPush = 5000;

struct Corner {
    double x, y;
};
// Head and handle of the plain hammer, clockwise with y down; the flipped one mirrors them.
constexpr Corner kHeadBox[4] = {{60, -36}, {96, -36}, {96, 36}, {60, 36}};
constexpr Corner kHandleBox[4] = {{-108, -24}, {60, -24}, {60, 24}, {-108, 24}};

bool Awake() { return static_cast<bool>(Value(self[v::phy_active])); }

bool Flipped() { return self[v::object_index] == o::obj_hammer_flip.index; }

// The build phase holds the hammer limp, and so does the level editor while the player builds:
// there nobody races, and a swing that came to rest on a part put beside it crushed the part, so
// that the level saved had lost it. The editor's test drive swings it as a race does.
bool HeldLimp() { return o::obj_control[v::build] == 1 || editor::EditingLevel(); }

void BindBox(const Corner (&box)[4], double mirror, const Value& ox, const Value& oy) {
    Value fixture = b::physics_fixture_create();
    b::physics_fixture_set_polygon_shape(fixture);
    // Mirrored in x the corners run the other way round; taking them from the end keeps them
    // clockwise.
    for (int k = 0; k < 4; ++k) {
        const Corner& c = mirror < 0 ? box[(5 - k) % 4] : box[k];
        b::physics_fixture_add_point(fixture, c.x * mirror, c.y);
    }
    b::physics_fixture_set_density(fixture, 2.5);
    b::physics_fixture_set_friction(fixture, 0.2);
    b::physics_fixture_set_linear_damping(fixture, 0.1);
    b::physics_fixture_set_angular_damping(fixture, 0.1);
    b::physics_fixture_set_restitution(fixture, 0.2);
    b::physics_fixture_set_sensor(fixture, false);
    b::physics_fixture_set_collision_group(fixture, 1);
    self[v::myfix] = b::physics_fixture_bind_ext(fixture, self[v::id], -ox, -oy);
    b::physics_fixture_delete(fixture);
}

// The motor runs the way `flip` says; any other `flip` leaves its speed as it was.
void Swing() {
    if (self[v::flip] == -1) b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, -kSwingSpeed);
    if (self[v::flip] == 1) b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, kSwingSpeed);
    b::physics_joint_set_value(self[v::joint], k::phy_joint_max_motor_torque, self[v::torque]);
}

void HammerCreate() {
    const bool flipped = Flipped();
    Value ox = Value(self[v::sprite_width]) / 2 - self[v::sprite_xoffset];
    Value oy = Value(self[v::sprite_height]) / 2 - self[v::sprite_yoffset];
    if (!flipped) {
        BindBox(kHeadBox, 1, ox, oy);
        BindBox(kHandleBox, 1, ox, oy);
    } else {
        BindBox(kHandleBox, -1, ox, oy);
        BindBox(kHeadBox, -1, ox, oy);
    }
    self[v::phy_active] = false;
    self[v::cat] = 2;
    self[v::part] = 12;
    self[v::rot] = 0;
    self[v::angle] = 0;
    self[v::dir] = 0;
    self[v::turns] = 0;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::snd] = -4;
    self[v::sndrot] = -4;
    self[v::idle] = 0;
    self[v::play] = -4;
    self[v::coll] = 0;
    self[v::current_angle] = 0;
    self[v::angle_prev] = 12000;
    self[v::anglediv] = 360;
    self[v::anglediv_prev] = 360;
    // A level's own plain hammer keeps player 0 as its builder: its crushes count for him.
    self[v::builder] = flipped ? -4 : 0;
    self[v::bg_sprite] = -4;
    self[v::rotating] = 0;
    self[v::flip] = 1;
    if (flipped) self[v::firstplace] = 1;
    b::event_inherited();
    self[v::torque] = kHammerTorque;
    self[v::spd] = kSwingSpeed;
    self[v::emitter] = b::audio_emitter_create();
    self[v::alarm][2] = 5;
    if (!flipped) self[v::firstplace] = 1;
    if (flipped) self[v::image_xscale] = -1;
    self[v::phycol_nx] = 0;
    self[v::phycol_ny] = 0;
    if (!flipped) self[v::impact] = 0;
    self[v::msk] = b::instance_create_layer(self[v::x], self[v::y], flipped ? "bg_instances" : "foreground",
                                           o::obj_hammer_msk);
    at(self[v::msk])[v::creator] = self[v::id];
    self[v::colx] = 0;
    self[v::coly] = 0;
    // No pivot until it wakes: a hammer destroyed before then has none to take with it.
    self[v::anchor] = -4;
}

// The pivot lies on the handle side along the drawn axis; the first swing waits half a second
// unless the build phase or the editor holds it.
void HammerWake() {
    self[v::phy_active] = true;
    const double reach = Flipped() ? kPivotReach : -kPivotReach;
    Value drawn = -Value(self[v::phy_rotation]);
    self[v::anchor] = b::instance_create_depth(self[v::x] + b::lengthdir_x(reach, drawn),
                                               self[v::y] + b::lengthdir_y(reach, drawn), 100, o::obj_rotator_anchor_mask);
    Value anchor = self[v::anchor];
    self[v::joint] = b::physics_joint_revolute_create(anchor, self[v::id], at(anchor)[v::x], at(anchor)[v::y], 0,
                                                      self[v::rot], false, self[v::torque], 0, true, false);
    if (o::obj_control[v::build] == 0 && !editor::EditingLevel())
        self[v::alarm][1] = Value(global[g::room_speed]) / 2;
}

void HammerReverse() {
    if (!Awake()) return;
    self[v::flip] = -Value(self[v::flip]);
    self[v::coll] = 0;
    self[v::image_yscale] = -Value(self[v::image_yscale]);
    Swing();
}

void HammerStep() {
    if (!Awake()) return;
    if (HeldLimp()) {
        b::physics_joint_set_value(self[v::joint], k::phy_joint_max_motor_torque, 0);
    } else if (b::physics_joint_get_value(self[v::joint], k::phy_joint_max_motor_torque) == 0 &&
               self[v::alarm][1] == -1) {
        self[v::alarm][1] = 1;
    }
}

void HammerDestroy() {
    if (b::audio_is_playing(self[v::snd])) b::audio_stop_sound(self[v::snd]);
    utilities::FreeEmitter();
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
    if (b::instance_exists(self[v::msk])) b::instance_destroy(self[v::msk]);
}

}  // namespace

TSL_EVENT(obj_hammer_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_hammer, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hammer, Create, 0) { HammerCreate(); }
TSL_EVENT(obj_hammer, Alarm, 2) { HammerWake(); }
TSL_EVENT(obj_hammer, Alarm, 1) {
    if (Awake()) Swing();
}
TSL_EVENT(obj_hammer, Alarm, 0) { HammerReverse(); }
TSL_EVENT(obj_hammer, Step, 0) { HammerStep(); }
TSL_EVENT(obj_hammer, Collision, 265) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer, Collision, 266) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer, Collision, 270) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer, Collision, 237) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer, Collision, 271) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer, Draw, 0) { b::draw_self(); }
TSL_EVENT(obj_hammer, Destroy, 0) { HammerDestroy(); }
TSL_EVENT(obj_hammer, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_hammer_flip, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hammer_flip, Create, 0) { HammerCreate(); }
TSL_EVENT(obj_hammer_flip, Alarm, 2) { HammerWake(); }
TSL_EVENT(obj_hammer_flip, Alarm, 1) {
    if (Awake()) Swing();
}
TSL_EVENT(obj_hammer_flip, Alarm, 0) { HammerReverse(); }
TSL_EVENT(obj_hammer_flip, Step, 0) { HammerStep(); }
TSL_EVENT(obj_hammer_flip, Collision, 265) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer_flip, Collision, 266) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer_flip, Collision, 270) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer_flip, Collision, 237) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer_flip, Collision, 271) { s::scr_hammer_collide(); }
TSL_EVENT(obj_hammer_flip, Draw, 0) { b::draw_self(); }
TSL_EVENT(obj_hammer_flip, Destroy, 0) { HammerDestroy(); }
TSL_EVENT(obj_hammer_flip, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_hammer_msk, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_hammer_msk, Create, 0) {
    self[v::creator] = -4;
    self[v::ximpulse] = 0;
    self[v::yimpulse] = 0;
}

// Cars before footballs: of a car and a football in the mask only the car is pushed, away from
// the striking point, every step it stays.
TSL_EVENT(obj_hammer_msk, Step, 2) {
    Value hammer = self[v::creator];
    if (!b::instance_exists(hammer)) return;
    self[v::x] = at(hammer)[v::x];
    self[v::y] = at(hammer)[v::y];
    const double side = at(hammer)[v::object_index] == o::obj_hammer_flip.index ? -1 : 1;
    self[v::image_xscale] = side;
    self[v::image_angle] = at(hammer)[v::image_angle];
    Value target = s::instance_place_either(self[v::x], self[v::y], o::obj_player, o::obj_football);
    if (!b::instance_exists(target)) return;
    Value hx = self[v::x] + b::lengthdir_x(kPivotReach * side, self[v::image_angle]);
    Value hy = self[v::y] + b::lengthdir_y(kPivotReach * side, self[v::image_angle]);
    Value d = b::point_direction(hx, hy, at(target)[v::x], at(target)[v::y]);
    self[v::ximpulse] = b::lengthdir_x(kMaskPush, d);
    self[v::yimpulse] = b::lengthdir_y(kMaskPush, d);
    TSL_WITH(target) { b::physics_apply_impulse(self[v::x], self[v::y], other[v::ximpulse], other[v::yimpulse]); }
}
