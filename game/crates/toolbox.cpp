// The toolbox: a falling pickup of the build phase that holds the saw. A helicopter that touches it
// opens it like a part crate; it floats on the lava and is replaced when it leaves the room
// sideways.
#include "crates/pickup_sounds.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kFallSound = 320;   // five falling sounds from here
constexpr int kLavaSound = 325;   // four lava sounds
constexpr int kHardSound = 329;   // three hard bounces
constexpr int kSoftSound = 332;   // three soft bounces

// The body's one fixture, a 120-unit square 12 units in from the sprite's corner; density 0 makes
// the body static, so that in the lava the path moves it.
void BindFixture(double density, double restitution) {
    Value xo = self[v::xo], yo = self[v::yo];
    self[v::fix] = b::physics_fixture_create();
    Value fix = self[v::fix];
    b::physics_fixture_set_polygon_shape(fix);
    b::physics_fixture_add_point(fix, 12 - xo, 12 - yo);
    b::physics_fixture_add_point(fix, 132 - xo, 12 - yo);
    b::physics_fixture_add_point(fix, 132 - xo, 132 - yo);
    b::physics_fixture_add_point(fix, 12 - xo, 132 - yo);
    b::physics_fixture_set_density(fix, density);
    b::physics_fixture_set_friction(fix, 0.2);
    b::physics_fixture_set_linear_damping(fix, 0.7);
    b::physics_fixture_set_angular_damping(fix, 0.4);
    b::physics_fixture_set_restitution(fix, restitution);
    b::physics_fixture_set_collision_group(fix, 1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
}

// A float path is the toolbox's own copy; the one it replaces, or leaves behind when it goes, is
// freed, or every step of pushing back from the lava's edge would leave one more path behind.
void FreePath() {
    if (self[v::mypath] >= 0 && b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
    self[v::mypath] = -1;
}

void StartFloatPath() {
    FreePath();
    self[v::mypath] = b::path_add();
    b::path_assign(self[v::mypath], b::choose(0, 1, 6));   // path_crate_float_1, _2, _3
    b::path_start(self[v::mypath], b::choose(1.4, 1.2, 1), 3, false);
}

}  // namespace

TSL_EVENT(obj_toolbox, Create, 0) {
    self[v::invfull] = 0;
    self[v::p] = 0;
    self[v::floating] = 0;
    self[v::mypath] = -1;
    self[v::emitter] = b::audio_emitter_create();
    b::audio_play_sound_on(self[v::emitter], b::choose(kFallSound, kFallSound + 1, kFallSound + 2, kFallSound + 3,
                                                       kFallSound + 4),
                           false, 1);
    self[v::hitlava] = 0;
    self[v::lavasnd] = -4;
    self[v::bouncehard] = 0;
    self[v::bouncesoft] = 0;
    self[v::sndhrd] = -4;
    self[v::sndsft] = -4;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    BindFixture(2, 0.8);
    self[v::mp] = 1;
    self[v::cat] = 5;
    self[v::part] = 3;
    self[v::partincrate] = global[g::trackpart][5][3];
    self[v::index] = -1;
}

TSL_EVENT(obj_toolbox, Destroy, 0) {
    utilities::FreeEmitter();
}

TSL_EVENT(obj_toolbox, CleanUp, 0) {
    FreePath();
    utilities::FreeEmitter();
}

TSL_EVENT(obj_toolbox, Step, 0) {
    // A toolbox gone at the end of the build phase, or replaced, takes no further part in the
    // step: it would otherwise still open for a helicopter or start a path nothing frees.
    if (o::obj_control[v::build] == 0) {
        b::instance_destroy();
        return;
    }
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], global[g::camx],
                                            global[g::camy], 100, 600);
    Value pl = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    if (pl != -4 && at(pl)[v::playerstate] == 2) s::scr_open_crate(pl);
    else self[v::invfull] = 0;
    if (!b::instance_exists(self[v::id])) return;
    if (self[v::phy_position_x] < -280 || self[v::phy_position_x] > global[g::room_width] + 280) {
        s::scr_respawn_toolbox();
        return;
    }
    Value lava = global[g::room_height] + 24;
    if (self[v::phy_position_y] >= lava) {
        if (self[v::hitlava] == 0) {
            self[v::lavasnd] = b::audio_play_sound_on(
                self[v::emitter], b::choose(kLavaSound, kLavaSound + 1, kLavaSound + 2, kLavaSound + 3), false, 1);
            b::audio_sound_gain(self[v::lavasnd], gain, 1);
        }
        self[v::hitlava] = 1;
        if (self[v::phy_rotation] > 6) self[v::phy_rotation] -= 5;
        else if (self[v::phy_rotation] < -6) self[v::phy_rotation] += 5;
        else self[v::phy_rotation] = 0;
        b::physics_remove_fixture(self[v::id], self[v::myfix]);
        BindFixture(0, 0.4);
        if (self[v::floating] == 0) {
            if (self[v::phy_position_x] < -100) {
                self[v::phy_position_x] += 3;
                self[v::phy_position_y] = lava;
            } else if (self[v::phy_position_x] > global[g::room_width] + 100) {
                self[v::phy_position_x] -= 3;
                self[v::phy_position_y] = lava;
            } else {
                self[v::floating] = 1;
            }
            StartFloatPath();
        }
    }
    crates::BounceSound(v::bouncehard, v::sndhrd, kHardSound, gain);
    crates::BounceSound(v::bouncesoft, v::sndsft, kSoftSound, gain);
}

TSL_EVENT(obj_toolbox, Collision, 269) { crates::Bounce(2, true); }
TSL_EVENT(obj_toolbox, Collision, 270) { crates::Bounce(2, false); }
TSL_EVENT(obj_toolbox, Collision, 275) { crates::Bounce(2, false); }
TSL_EVENT(obj_toolbox, Collision, 237) { crates::Bounce(2, false); }

TSL_SCRIPT(scr_respawn_toolbox) {
    Value x = b::irandom(global[g::room_width]);
    Value y = b::irandom_range(-1500, -200);
    Value box = b::instance_create_layer(x, y, "foreground", o::obj_toolbox);
    TSL_WITH(box) { self[v::index] = other[v::index]; }
    b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_lightexplosion);
    b::instance_destroy();
    return 0;
}
