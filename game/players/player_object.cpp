// The player object: its events only dispatch to the scripts of the mode it is in (driver on
// foot, car or tank, build-phase helicopter) and, on the peer that controls the player, send the
// player's state to the others every step.
#include "cars/tank_tracks.h"
#include "game_code.h"

using namespace tsl;

namespace {

// The car's hold-to-confirm actions: done racing and giving up.
constexpr int kDoneAction = 12;
constexpr int kSelfDestructAction = 14;
constexpr int kCarDoorAction = 15;

// The state sent as a boolean is sent as the script's bool() gives it.
Value Bool(const Value& v) { return Value(static_cast<bool>(v)); }

void DriverStep(Inst& self, bool run) {
    if (run) {
        s::scr_driver_control(6);
        s::scr_driver_takecar();
        s::scr_sound_driver();
    }
    if (!Value(self[v::is_remote])) {
        s::rpc_call_ns(self[v::playernr], self[v::phy_position_x], self[v::phy_position_y],
                       self[v::phy_speed_x], self[v::phy_speed_y], self[v::phy_rotation],
                       self[v::sprite_index], self[v::outline_sprite], self[v::image_index],
                       self[v::image_speed], self[v::image_xscale], Bool(self[v::walk]),
                       Bool(self[v::just_jumped]), si::__lf_obj_player_step_);
    }
    self[v::just_jumped] = 0;
}

// Each wheel's offset from the car, spin, velocity and rotation, as the copies place them.
Value WheelRecords(Inst& self, Inst& other) {
    Value records = Value::Array();
    Value wheels[2] = {self[v::wheel], self[v::wheel2]};
    for (int i = 0; i < 2; ++i) {
        TSL_WITH(wheels[i]) {
            records[i] = Value::Array(self[v::phy_position_x] - other[v::phy_position_x],
                                      self[v::phy_position_y] - other[v::phy_position_y],
                                      self[v::phy_angular_velocity], self[v::phy_speed_x],
                                      self[v::phy_speed_y], self[v::phy_rotation]);
        }
    }
    return records;
}

void CarStep(Inst& self, Inst& other, bool run) {
    // The hold-to-confirm keys count from their first release in this car (scr_car_draw_info).
    if (!s::player_check(self[v::playernr], kDoneAction)) self[v::donereleased] = 1;
    if (!s::player_check(self[v::playernr], kSelfDestructAction)) self[v::giveupreleased] = 1;
    if (!s::player_check(self[v::playernr], kCarDoorAction)) self[v::doorreleased] = 1;
    if (run) {
        if (!Value(global[g::playerpause])) {
            if (self[v::tank] == 1 || global[g::tankgame]) s::scr_tank_sound();
            else s::scr_car_sound();
            s::scr_car_control();
            s::scr_car_overhead();
        }
        s::scr_car_damage();
        s::scr_car_fall();
        if (!Value(global[g::playerpause])) s::scr_car_points();
        if (!Value(self[v::is_remote])) {
            s::rpc_call_ns(self[v::playernr], Bool(self[v::started]), Bool(self[v::braking]),
                           Bool(self[v::jump]), Bool(self[v::bangsound]), si::__lf_obj_player_step_1);
        }
    }
    // At the start of an all-together race the copies take the sender's place whole.
    Value blend = (global[g::starttogether] == 1 && global[g::mycheckpoint][self[v::playernr]] == 0) ? 1 : 0.7;
    if (!Value(self[v::is_remote])) {
        s::rpc_call_ns(self[v::playernr], self[v::phy_position_x], self[v::phy_position_y],
                       self[v::phy_speed_x], self[v::phy_speed_y], self[v::phy_rotation], self[v::fire],
                       self[v::hp], self[v::criticalhp], blend, si::__lf_obj_player_step_2);
    }
    if (b::instance_exists(self[v::wheel]) && b::instance_exists(self[v::wheel2]) && !Value(self[v::is_remote]) &&
        !Value(self[v::tankmagic])) {
        s::rpc_call_ns(self[v::playernr], WheelRecords(self, other), si::__lf_obj_player_step_3);
    }
    s::scr_sync_loose_objects(0);
}

void CopterStep(Inst& self, bool run) {
    if (run) {
        if (!Value(global[g::playerpause])) s::scr_copter_control();
        s::scr_copter_overhead();
        s::scr_sound_copter();
    }
    if (!Value(self[v::is_remote])) {
        s::rpc_call_ns(self[v::playernr], self[v::phy_position_x], self[v::phy_position_y],
                       self[v::phy_speed_x], self[v::phy_speed_y], self[v::phy_rotation],
                       self[v::image_xscale], self[v::saw], self[v::use], Bool(self[v::left]),
                       Bool(self[v::up]), Bool(self[v::right]), Bool(self[v::down]),
                       si::__lf_obj_player_step_4);
    }
    s::scr_sync_loose_objects(1);
}

void StopIfPlaying(const Value& sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
}

}  // namespace

TSL_EVENT(obj_player, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_player, Create, 0) {
    self[v::holdvisual] = 0;
    self[v::is_remote] = 0;
    self[v::was_paused] = global[g::pause];
}

TSL_EVENT(obj_player, Step, 0) {
    const bool run = !Value(global[g::pause]) && !Value(o::obj_control[v::quiting]);
    if (self[v::holdvisual] > 0) self[v::holdvisual] -= 1;
    // The branch is the mode at the start of the step, even when a script of it changes the mode.
    Value state = self[v::playerstate];
    if (state == 0) DriverStep(self, run);
    else if (state == 1) CarStep(self, other, run);
    else if (state == 2) CopterStep(self, run);
}

TSL_EVENT(obj_player, Step, 2) {
    if (self[v::playerstate] != 1) return;
    // The step's physics may have tipped a tank past its lean; it is seen and drawn held to it.
    if (self[v::tank] == 1) cars::Tank_HoldLean(self);
    self[v::speed_previous] = self[v::phy_speed];
    self[v::angle_prev] = self[v::angle];
    self[v::phyrotprev] = self[v::phy_rotation];
}

TSL_EVENT(obj_player, Collision, 265) { s::scr_car_collision(); }
TSL_EVENT(obj_player, Collision, 266) { s::scr_car_collision(); }
TSL_EVENT(obj_player, Collision, 270) { s::scr_car_collision(); }

TSL_EVENT(obj_player, Other, 4) {
    self[v::iamready] = 0;
    if (global[g::keepinvitems] != 1) return;
    Value n = self[v::playernr];
    for (Value lists : {Value(global[g::partslist][n]), Value(global[g::cat_info][n]), Value(global[g::part_info][n])}) {
        if (s::qs_exists(lists, 2)) s::qs_list_clear(lists);
    }
}

TSL_EVENT(obj_player, Other, 5) {
    if (self[v::playerstate] == 1) {
        StopIfPlaying(self[v::station]);
        StopIfPlaying(self[v::drive1]);
        StopIfPlaying(self[v::brake]);
        StopIfPlaying(self[v::brake1]);
    }
    if (self[v::playerstate] == 2) {
        StopIfPlaying(self[v::coptersound]);
        StopIfPlaying(self[v::coptersound_m]);
    }
}

TSL_EVENT(obj_player, Draw, 0) {
    Value state = self[v::playerstate];
    Value reached = global[g::mycheckpoint][self[v::playernr]];
    bool tankgame = static_cast<bool>(global[g::tankgame]);
    Value together = global[g::starttogether];
    if (state == 0) s::scr_draw_driver();
    if (state == 1 && (together == 0 || (together == 1 && reached > 0) || tankgame)) s::scr_draw_car();
    // Until a together race's first checkpoint the car shows as the helicopter it was.
    if (state == 2 || (together == 1 && reached == 0 && !tankgame)) s::scr_draw_copter();
}

TSL_EVENT(obj_player, Draw, 64) {
    if (global[g::pause] == 1) return;
    Value state = self[v::playerstate];
    if (state == 0) s::scr_driver_draw_info();
    else if (state == 1) s::scr_car_draw_info();
    else if (state == 2) s::scr_copter_draw_info();
}
