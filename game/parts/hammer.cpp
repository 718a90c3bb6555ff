// The sledge hammer's contacts: a hammer still swinging strikes (kicked back off the contact, motor
// stopped, a knock, the swing reversed by its alarm-0 event), which every peer works out from its
// own contact; one that has come to rest on a part crushes it, sent from its builder's machine.
// The turn is measured between contact reports, not steps: 12000 in `angle_prev` means no report
// yet, so a fresh hammer's first two contacts always strike. Neither happens in the build phase, nor
// while the level editor edits its level: there the hammer hangs limp and what it touches is the
// player's work.
#include "editor/editing.h"
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_hammer_collide) {
    if (self[v::coll] == 1 || o::obj_control[v::build] == 1 || editor::EditingLevel()) return 0;
    // A part it passes through (the fake platforms, whose bodies are sensors) touches it at no point:
    // there is nothing to strike or rest on, and the contact point read below would stop the game.
    if (!(self[v::phy_collision_points] > 0)) return 0;
    self[v::phycol_nx] = self[v::phy_collision_x][0];
    self[v::phycol_ny] = self[v::phy_collision_y][0];
    self[v::current_angle] = self[v::phy_rotation];
    if (self[v::angle_prev] != 12000) self[v::anglediv] = b::abs(self[v::current_angle] - self[v::angle_prev]);
    self[v::angle_prev] = self[v::current_angle];
    if (self[v::anglediv] < 30 && self[v::anglediv_prev] < 30) {
        if (s::player_is_local(self[v::builder]))
            s::rpc_call(self[v::builder], other[v::xstart], other[v::ystart], other[v::object_index],
                        si::__lf_scr_hammer_impact);
        return 0;
    }
    self[v::anglediv_prev] = self[v::anglediv];
    const double side = self[v::object_index] == o::obj_hammer_flip.index ? -1 : 1;
    Value hx = self[v::x] + b::lengthdir_x(84 * side, self[v::image_angle]);
    Value hy = self[v::y] + b::lengthdir_y(84 * side, self[v::image_angle]);
    Value d = b::point_direction(hx, hy, self[v::phycol_nx], self[v::phycol_ny]);
    self[v::ximpulse] = b::lengthdir_x(80, d);
    self[v::yimpulse] = b::lengthdir_y(80, d);
    b::physics_apply_impulse(hx, hy, -self[v::ximpulse], -self[v::yimpulse]);
    b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, 0);
    b::physics_joint_set_value(self[v::joint], k::phy_joint_max_motor_torque, 0);
    self[v::coll] = 1;
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 100, 500);
    self[v::snd] = b::audio_play_sound_on(self[v::emitter], b::choose(86, 87, 88, 23), false, 1);
    b::audio_sound_gain(self[v::snd], gain * 0.6, 0);
    b::event_perform(k::ev_alarm, 0);
    return 0;
}
