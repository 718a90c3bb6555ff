// The part crate: a physics box that falls into the level during the build phase, bounces with
// its own sounds, floats on the lava, comes back from above when it drifts out sideways, and is
// opened by a build-phase helicopter that touches it.
#include "crates/crates.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

// The build phase runs while the controller's flag says so; without a controller it does not.
bool BuildPhase() { return b::instance_exists(o::obj_control) && o::obj_control[v::build] != 0; }

// A bounce flag turns into one sound: a new one starts while the last one is not playing, and
// the flag clears in the first step that finds the new one playing.
void Bounce(VarId flag, VarId voice, double (*pick)(), const Value& gain) {
    if (self[flag] != 1) return;
    if (!b::audio_is_playing(self[voice])) {
        self[voice] = crates::PlayOnEmitter(pick());
        b::audio_sound_gain(self[voice], gain, 1);
    } else {
        self[flag] = 0;
    }
}

}  // namespace

TSL_EVENT(obj_crate_parent, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_crate, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_crate, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    self[v::falling] = 1;
    self[v::fallsnd] = crates::PlayOnEmitter(crates::FallingSound());
    self[v::hitlava] = 0;
    self[v::lavasnd] = -4;
    self[v::bouncehard] = 0;
    self[v::bouncesoft] = 0;
    self[v::sndhrd] = -4;
    self[v::sndsft] = -4;
    self[v::cat_id] = -1;
    self[v::part_id] = -1;
    self[v::invfull] = 0;
    self[v::pickupcount] = 0;
    self[v::img] = 0;
    self[v::iconsprite] = Value::Array(541, 542, 543);
    self[v::des] = -4;
    self[v::content] = 0;
    self[v::mp] = 0;
    self[v::p] = 0;
    self[v::floating] = 0;
    // No float path yet; the destroy event deletes the one the lava starts.
    self[v::mypath] = -1;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::myfix] = crates::BindCrateFixture(2, 0.8);
    self[v::index] = -1;
}

TSL_EVENT(obj_crate, Destroy, 0) {
    utilities::FreeEmitter();
    crates::DeleteOwnPath();
}
TSL_EVENT(obj_crate, CleanUp, 0) {
    utilities::FreeEmitter();
    crates::DeleteOwnPath();
}

TSL_EVENT(obj_crate, Step, 0) {
    Value me = self[v::id];
    if (!BuildPhase()) {
        b::instance_destroy();
        return;
    }
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);

    Value pl = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (pl != -4 && at(pl)[v::playerstate] == 2 && at(pl)[v::iamready] == 0) {
        s::scr_open_crate(pl);
        // The opening runs its body here at once and may have emptied the crate.
        if (!b::instance_exists(me)) return;
    } else {
        self[v::invfull] = 0;
    }

    bool tank = Value(global[g::tankgame]) ? true : false;
    Value width = global[g::room_width];
    Value left = tank ? Value(0) : Value(-280), right = tank ? width : width + 280;
    if (self[v::phy_position_x] < left || self[v::phy_position_x] > right) {
        s::scr_respawn_crate();
        return;
    }

    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], global[g::camx], global[g::camy],
                                            100, 600);

    Value height = global[g::room_height];
    Value lava = tank ? height - 280 : height + 24;
    if (self[v::phy_position_y] >= lava) {
        if (self[v::hitlava] == 0) {
            self[v::lavasnd] = crates::PlayOnEmitter(crates::LavaSound());
            b::audio_sound_gain(self[v::lavasnd], gain, 1);
        }
        self[v::hitlava] = 1;
        if (self[v::phy_rotation] > 6) self[v::phy_rotation] -= 5;
        else if (self[v::phy_rotation] < -6) self[v::phy_rotation] += 5;
        else self[v::phy_rotation] = 0;
        b::physics_remove_fixture(self[v::id], self[v::myfix]);
        self[v::myfix] = crates::BindCrateFixture(0, 0.4);
        if (self[v::floating] == 0) {
            if (self[v::phy_position_x] < -100) {
                self[v::phy_position_x] += 5;
                self[v::phy_position_y] = height + 24;
            } else if (self[v::phy_position_x] > width + 100) {
                self[v::phy_position_x] -= 5;
                self[v::phy_position_y] = height + 24;
            } else {
                self[v::floating] = 1;
                Value path = crates::FloatPath();
                crates::StartOwnPath(path.Real(), b::choose(1.4, 1.2, 1), 3);
            }
        }
    }

    Bounce(v::bouncehard, v::sndhrd, crates::HardBounceSound, gain);
    Bounce(v::bouncesoft, v::sndsft, crates::SoftBounceSound, gain);
}

TSL_EVENT(obj_crate, Draw, 0) {
    b::draw_self();
    if (self[v::img] < 2.8) self[v::img] += 0.2;
    else self[v::img] = 0;
    if (self[v::cat_id] >= 0) {
        Value frame = b::floor(self[v::img]);
        b::draw_sprite_ext(self[v::iconsprite][frame], self[v::cat_id], self[v::x], self[v::y], 1, 1,
                           self[v::image_angle], 16777215, 1);
    }
}

// "INVENTORY FULL" over the crate, where the screen shows it.
TSL_EVENT(obj_crate, Draw, 75) { crates::DrawInventoryFull(); }

// Bounces against the track's solid families sound hard; against a placed part, soft on the cloud
// parts and hard on the rest.
TSL_EVENT(obj_crate, Collision, 270) {
    if (self[v::phy_speed] > 2) self[v::bouncehard] = 1;
}
TSL_EVENT(obj_crate, Collision, 275) {
    if (self[v::phy_speed] > 2) self[v::bouncehard] = 1;
}
TSL_EVENT(obj_crate, Collision, 237) {
    if (self[v::phy_speed] > 2) self[v::bouncehard] = 1;
}
TSL_EVENT(obj_crate, Collision, 269) {
    if (!(self[v::phy_speed] > 2)) return;
    // A course piece the level placed may carry no catalogue position; it counts as hard.
    Value part = other[v::id];
    bool placed = b::variable_instance_exists(part, "cat") && b::variable_instance_exists(part, "part");
    bool cloud = placed && other[v::cat] == 2 && (other[v::part] == 5 || other[v::part] == 6 || other[v::part] == 7);
    if (cloud) self[v::bouncesoft] = 1;
    else self[v::bouncehard] = 1;
}
