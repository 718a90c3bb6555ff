// The boxing glove: the placed base makes its glove a step after it is made and ties it to itself
// with a motorised slider along the way it faces. While the base is active, a car in the strip in
// front of it makes the glove punch out at once; a second later it is pulled back, and from then
// on a car in the strip punches again. What the glove strikes is the physics world's business.
// Every peer runs it alike; nothing is sent.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kArm = 319;
constexpr double kMaxForce = 8000, kPunch = 500, kRetractForce = 555, kRetract = -555;
constexpr double kArmFrom = 120;

// The slider's axis and the trigger strip (left, top, right, bottom about the base) of a base
// turned by `turn`; false for a turn the glove has no facing for.
struct Facing {
    double turn, ax, ay, left, top, right, bottom;
};
constexpr Facing kFacings[] = {
    {0, 10, 0, 32, -32, 220, 32},
    {-90, 0, -10, -32, -220, 32, -32},
    {-180, -10, 0, -220, -32, -32, 32},
    {-270, 0, 10, -32, 32, 32, 220},
};

const Facing* FacingOf(const Value& turn) {
    for (const Facing& f : kFacings)
        if (turn == f.turn) return &f;
    return nullptr;
}

void SetMotor(double force, double speed) {
    b::physics_joint_set_value(self[v::joint], k::phy_joint_max_motor_force, force);
    b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, speed);
}

}  // namespace

TSL_EVENT(obj_boxglove, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_boxglove, Create, 0) {
    self[v::w] = 1;
    self[v::h] = 1;
    self[v::alarm][0] = 1;
    self[v::idle] = 0;
    self[v::col] = 16777215;
    self[v::bg_sprite] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::out] = -1;
    self[v::glove] = -4;
    self[v::joint] = -1;
    self[v::cat] = 3;
    self[v::part] = 10;
    self[v::emitter] = b::audio_emitter_create();
    traps::Listen(300, 1000);
}

// The glove, and its slider when the base faces one of the four ways; turned any other way the
// glove is left loose and the base never punches.
TSL_EVENT(obj_boxglove, Alarm, 0) {
    Value base = self[v::id], builder = self[v::builder], rot = self[v::rot], turn = self[v::phy_rotation];
    self[v::glove] = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_boxglove_front);
    TSL_WITH(self[v::glove]) {
        self[v::creator] = base;
        self[v::builder] = builder;
        self[v::rot] = rot;
        self[v::phy_rotation] = turn;
    }
    const Facing* f = FacingOf(turn);
    if (!f) return;
    self[v::joint] = b::physics_joint_prismatic_create(base, self[v::glove], self[v::x], self[v::y], f->ax, f->ay, 6, 110,
                                                       true, kMaxForce, 0, true, false);
}

TSL_EVENT(obj_boxglove, Alarm, 1) {
    if (self[v::out] == -1) {
        SetMotor(kMaxForce, kPunch);
        b::audio_play_sound_on(self[v::emitter], 235, false, 1);
        b::audio_play_sound_on(self[v::emitter], 236, false, 1);
    }
    if (self[v::out] == 1) SetMotor(kRetractForce, kRetract);
    self[v::out] = -self[v::out];
}

TSL_EVENT(obj_boxglove, Step, 0) {
    if (traps::Building() || global[g::pause] == 1)
        self[v::idle] = 1;
    else
        self[v::idle] = traps::IdleForBuilder() ? 1 : 0;
    if (self[v::idle] == 0 && self[v::out] == 1 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed];
    if (self[v::out] == -1 && self[v::idle] == 0 && self[v::joint] != -1) {
        const Facing* f = FacingOf(self[v::phy_rotation]);
        if (!f) return;
        Value x = self[v::x], y = self[v::y];
        if (b::collision_rectangle(x + f->left, y + f->top, x + f->right, y + f->bottom, o::obj_player, false, true) != -4)
            b::event_perform(k::ev_alarm, 1);
    }
}

TSL_EVENT(obj_boxglove, Draw, 0) {
    self[v::image_blend] = global[g::colour][2];
    b::draw_self();
    b::draw_set_colour(16777215);
}

TSL_EVENT(obj_boxglove, Destroy, 0) {
    Value glove = self[v::glove];
    if (b::instance_exists(glove)) TSL_WITH(glove) { b::instance_destroy(); }
    traps::FreeEmitter();
}

TSL_EVENT(obj_boxglove, CleanUp, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_boxglove_front, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_boxglove_front, Create, 0) {
    self[v::w] = 1;
    self[v::h] = 1;
    self[v::idle] = 0;
    self[v::col] = 16777215;
    self[v::bg_sprite] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::creator] = -4;
    self[v::cat] = 3;
    self[v::part] = 10;
}

// The arm shows only once the glove is well out.
TSL_EVENT(obj_boxglove_front, Draw, 0) {
    if (b::point_distance(self[v::xstart], self[v::ystart], self[v::x], self[v::y]) > kArmFrom)
        b::draw_sprite_ext(kArm, self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle], 16777215, 1);
    self[v::image_blend] = global[g::colour][2];
    b::draw_self();
}

TSL_EVENT(obj_boxglove_front, Destroy, 0) {
    Value base = self[v::creator];
    if (b::instance_exists(base)) TSL_WITH(base) { b::instance_destroy(); }
}
