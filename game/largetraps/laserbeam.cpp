// The laser beam: hangs 72 pixels below its creator and traces down in 48-pixel segments to the
// first solid object, car or the room's bottom, drawing a flickering red-to-yellow beam. What it
// meets burns: a car there loses condition each drawn frame, flames and smoke spray from the
// point six times a second, and now and then a fire starts there, sent by one peer to all.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kHum = 225;
constexpr int kSegments = 100;
constexpr double kSegment = 48, kBelowCreator = 72, kBurn = 5;

// A point of the trace the beam cannot pass: destructible terrain under the point itself, or the
// beam's segment there overlapping a solid part, a car, a checkpoint or the start platform.
bool Blocked(const Value& x, const Value& y) {
    if (b::instance_position(x, y, o::obj_destruct_parent) > 0.5) return true;
    for (ObjectId k : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_player, o::obj_checkpoint_parent,
                       o::obj_platform_startpos})
        if (b::instance_place(x, y, k) > 0.5) return true;
    return false;
}

void Segment(const Value& y) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], y, 1, 1, 0, self[v::col],
                       self[v::alpha]);
}

}  // namespace

TSL_EVENT(obj_laserbeam, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_laserbeam, Create, 0) {
    self[v::coly] = 10000;
    // Whoever makes a beam names its creator at once; a beam that a level's own data places has
    // none, and would otherwise stop the game on its first step reading it.
    self[v::creator] = -4;
}

TSL_EVENT(obj_laserbeam, Step, 2) {
    Value creator = self[v::creator];
    if (b::instance_exists(creator)) {
        self[v::x] = at(creator)[v::x];
        self[v::y] = at(creator)[v::y] + kBelowCreator;
    }
    // One hum for every beam in the room, started again whenever it ends.
    if (!b::audio_is_playing(kHum)) b::audio_play_sound(kHum, 1, false);
}

TSL_EVENT(obj_laserbeam, Draw, 0) {
    self[v::alpha] = b::choose(0.1, 0.4, 0.7, 1);
    self[v::col] = b::make_colour_rgb(237, b::irandom_range(28, 230), 28);
    if (!b::instance_exists(self[v::creator])) return;
    b::draw_set_colour(global[g::colour][2]);
    Value x = self[v::x];
    for (int i = 0; i < kSegments; ++i) {
        Value segy = self[v::y] + kSegment * i;
        self[v::segy] = segy;
        if (Blocked(x, segy) || segy >= global[g::room_height]) {
            Segment(segy);
            self[v::coly] = segy;
            if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 6;
            Value car = b::instance_place(x, segy, o::obj_player);
            if (car > 0.5) at(car)[v::criticalhp] -= kBurn;
            return;
        }
        Segment(segy);
    }
}

TSL_EVENT(obj_laserbeam, Alarm, 0) {
    Value x = self[v::x], y = self[v::coly] + kSegment;
    Value flame = global[g::flameredexplsmall];
    for (int k = 0; k < 25; ++k) {
        b::part_type_direction(flame, 60, 120, 0, 0.1);
        b::part_type_orientation(flame, 60, 120, 0, 0.01, false);
        b::part_type_speed(flame, 12, 22, -0.02, 0);
        b::part_particles_create(global[g::ps], x, y, flame, 1);
    }
    Value smoke = global[g::smokeexpl];
    for (int k = 0; k < 5; ++k) {
        b::part_type_orientation(smoke, 60, 120, 0, 0.01, false);
        b::part_type_speed(smoke, 6, 8, -0.08, 0);
        b::part_type_alpha2(smoke, 1, 0.7);
        b::part_type_gravity(smoke, 0, 0);
        b::part_type_direction(smoke, 60, 120, 0, 0.1);
        b::part_particles_create(global[g::ps], x, y, smoke, 1);
    }
    // Every peer rolls; only the current player's machine starts the fire, on all of them.
    Value r = b::irandom(6);
    if (r == 6 && s::player_is_current()) s::rpc_call(x, self[v::segy], si::__lf_obj_laserbeam_alarm0_);
}
