// The fish tank: an open bowl of eight pieces holding a water of its own, which knocks when it is
// jolted against a part or a player and goes once it has fallen 500 pixels below the room. Each
// peer runs its own; nothing is sent.
#include "game_code.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;
using props::Found;

namespace {

using target::self;

constexpr props::Material kGlass{0.1, 0.1, 1, 0.1, 0.2};

}  // namespace

// The water is the tank's own (`recreate` 0): a saved level keeps only the tank, which fills
// itself again when it is made.
TSL_EVENT(obj_fishtank, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    Value water = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_particle_water);
    TSL_WITH(water) { self[v::recreate] = 0; }
    self[v::xoff] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yoff] = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::snds] = -4;
    self[v::impact] = -4;
    self[v::col] = 0;
    // The left wall rises to y 16, the right one to 40; the top stays open.
    self[v::myfix] = props::BindPolygon({{48, 40}, {24, 40}, {24, 16}, {48, 16}}, kGlass);
    self[v::myfix1] = props::BindPolygon({{32, 64}, {8, 64}, {24, 40}, {48, 40}}, kGlass);
    self[v::myfix3] = props::BindPolygon({{32, 88}, {8, 88}, {8, 64}, {32, 64}}, kGlass);
    self[v::myfix4] = props::BindPolygon({{40, 112}, {16, 112}, {8, 88}, {32, 88}}, kGlass);
    self[v::myfix5] = props::BindPolygon({{32, 128}, {32, 112}, {104, 112}, {104, 128}}, kGlass);
    self[v::myfix6] = props::BindPolygon({{128, 112}, {96, 112}, {112, 88}, {136, 88}}, kGlass);
    self[v::myfix7] = props::BindPolygon({{136, 88}, {112, 88}, {112, 64}, {136, 64}}, kGlass);
    self[v::myfix8] = props::BindPolygon({{136, 64}, {112, 64}, {104, 40}, {128, 40}}, kGlass);
    self[v::spd_prev] = 0;
    self[v::cat] = 4;
    self[v::part] = 2;
    self[v::emitter] = b::audio_emitter_create();
}

// A jolt is a change of speed over one frame of more than 2 while touching something; a knock
// starts only once the last has ended, now and then with a second sound.
TSL_EVENT(obj_fishtank, Step, 0) {
    Value gain = props::Gain(300, 1500);
    Value x = self[v::x], y = self[v::y];
    bool touching = false;
    for (ObjectId thing : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player})
        if (Found(b::instance_place(x, y, thing))) {
            touching = true;
            break;
        }
    self[v::col] = touching ? 1 : 0;
    if (b::abs(self[v::phy_speed] - self[v::spd_prev]) > 2 && self[v::col] == 1 && !b::audio_is_playing(self[v::impact])) {
        self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(260, 261, 261), 0, 1);
        b::audio_sound_gain(self[v::impact], gain, 0);
        if (b::irandom(10) == 1) {
            self[v::snds] = b::audio_play_sound_on(self[v::emitter], b::choose(263, 264), 0, 1);
            b::audio_sound_gain(self[v::snds], gain, 0);
        }
    }
    if (props::BelowTheRoom(500)) b::instance_destroy();
}

TSL_EVENT(obj_fishtank, Step, 2) { self[v::spd_prev] = self[v::phy_speed]; }

// The water stays.
TSL_EVENT(obj_fishtank, Destroy, 0) { props::FreeEmitter(); }
TSL_EVENT(obj_fishtank, CleanUp, 0) { utilities::FreeEmitter(); }
