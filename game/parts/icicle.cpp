// The icicle's growth stages and its hit report. Every stage is one triangle fixture that replaces
// the last; a hanging icicle's has no density, a loose one's falls. Growth runs on a timer seeded
// from the icicle's position on every peer alike; only hits travel, as a call every peer applies.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

struct Point {
    double x, y;
};

// The triangle of each stage in sprite pixels, the tip last.
constexpr Point kStages[5][3] = {
    {{20, 48}, {28, 48}, {24, 72}},  {{16, 48}, {32, 48}, {20, 92}},   {{16, 48}, {32, 48}, {20, 112}},
    {{12, 48}, {40, 48}, {20, 136}}, {{12, 48}, {40, 48}, {24, 140}},
};

void BindStage(int stage, double density) {
    b::physics_remove_fixture(self[v::id], self[v::myfix]);
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    for (const Point& p : kStages[stage]) b::physics_fixture_add_point(fix, p.x - self[v::xo], p.y - self[v::yo]);
    b::physics_fixture_set_density(fix, density);
    b::physics_fixture_set_restitution(fix, 0.5);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_angular_damping(fix, 15);
    b::physics_fixture_set_friction(fix, 0.1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
}

}  // namespace

// The shape of the present stage, hanging or loose; the last stage cracks and comes loose.
TSL_SCRIPT(scr_icicle_stages) {
    double density = 0;
    if (args[0]) {
        density = 2.5;
        self[v::loose] = 1;
    }
    // The stage is matched exactly: a frame between two stages has no shape of its own.
    const Value stage = self[v::image_index];
    int s = -1;
    for (int k = 0; k < 5; ++k)
        if (is_real(stage) && stage.Real() == k) s = k;
    if (s < 0) return 0;
    // The last stage always falls, whatever the caller asked: that is how it breaks off.
    if (s == 4) density = 2.5;
    if (s == 4) {
        Value lx = s::sound_listener_xpos(o::obj_player);
        Value ly = s::sound_listener_ypos(o::obj_player);
        Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 600);
        if (!b::audio_is_playing(self[v::snd])) {
            self[v::snd] = b::audio_play_sound_on(self[v::emitter], 32, false, 1);
            b::audio_sound_gain(self[v::snd], g, 0);
        }
    }
    BindStage(s, density);
    if (s == 4) {
        b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::glasparticle], 1);
        self[v::debcount] += 1;
        self[v::loose] = 1;
    }
    return 0;
}

// An icicle's first hard impact, reported from every peer that sees it.
TSL_SCRIPT(scr_icicle_collide) {
    self[v::damage_taken] = args[0];
    s::rpc_call(self[v::xstart], self[v::ystart], self[v::damage_taken], si::__lf_scr_icicle_collide_);
    return 0;
}
