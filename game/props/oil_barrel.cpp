// The oil barrel: two upright walls of a body with its back behind it and its oil inside. It leaks
// while tipped past 45 degrees and knocks against what it hits; armed three seconds after it is
// made, a hard enough knock on the machine whose turn it is bursts it on every peer (body 630),
// and a car's wreck, a shown spike, a grinder, a saw or falling out destroy it where it happens
// (in play: the level editor keeps it). Outside a level reload and the editor's take-out it leaves
// a fire and a barrel explosion and lights its oil.
#include "game_code.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kNear = 100, kFalloff = 600;

// The barrel's oil and every particle of it, as a cluster that burns out leaves none.
void TakeOil(const Value& oil) {
    if (!b::instance_exists(oil)) return;
    TSL_WITH(oil) {
        for (Value i = 0; i < self[v::amount]; ++i) {
            if (self[v::burnout][i]) continue;
            b::physics_particle_group_delete(self[v::grp][i]);
            for (int k = 0; k < 8; ++k) b::physics_particle_delete(self[v::oilpart][i][k]);
        }
        b::instance_destroy();
    }
}

}  // namespace

TSL_EVENT(obj_oilbarrel, Create, 0) {
    b::event_inherited();
    self[v::boomspeed] = 10;
    self[v::spdprev] = 0;
    self[v::canboom] = 0;
    self[v::angle] = 0;
    self[v::sndleak] = -4;
    self[v::impact] = -4;
    self[v::spike] = -4;
    self[v::grinder] = -4;
    self[v::col] = 0;
    self[v::alarm][0] = global[g::room_speed] * 3;
    self[v::layer] = b::layer_get_id("foreground");
    Value back = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_oilbarrel_bck);
    self[v::bck] = back;
    TSL_WITH(back) { self[v::creator] = other[v::id]; }
    self[v::bg_sprite] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::xoff] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yoff] = b::sprite_get_yoffset(self[v::sprite_index]);
    // The side walls, 40 pixels apart; the first gives back nothing of a knock.
    self[v::myfix] = props::BindPolygon({{16, 8}, {24, 8}, {24, 88}, {16, 88}}, {1, 0, 1, 0.1, 0.2});
    self[v::myfix2] = props::BindPolygon({{64, 8}, {72, 8}, {72, 88}, {64, 88}}, {1, 0.1, 1, 0.1, 0.2});
    Value oil = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_particle_oil);
    self[v::oil] = oil;
    at(oil)[v::barrel] = self[v::id];
    self[v::cat] = 4;
    self[v::part] = 1;
    self[v::explo] = -4;
    self[v::emitter] = b::audio_emitter_create();
}

// A destruction does not end the step: what follows asks for sounds on an emitter already freed,
// which play nothing.
TSL_EVENT(obj_oilbarrel, Step, 0) {
    Value x = self[v::x], y = self[v::y];
    if (props::BelowTheRoom()) b::instance_destroy();
    if (b::place_meeting(x, y, o::obj_carexplosion)) b::instance_destroy();
    // A pause disarms it; it arms again a second after the game goes on.
    if (global[g::pause] == 1) {
        self[v::canboom] = 0;
    } else if (self[v::canboom] == 0 && self[v::alarm][0] == -1) {
        self[v::alarm][0] = global[g::room_speed];
    }
    Value gain = props::Gain(kNear, kFalloff);
    self[v::angle] = (b::ceil(self[v::image_angle]) + 36000) % 360;
    // The leak does not loop: it starts again in the step after it ends, at the emitter's own
    // gain, and takes the distance's from the next step on.
    if (self[v::angle] < 45) {
        if (b::audio_is_playing(self[v::sndleak])) b::audio_stop_sound(self[v::sndleak]);
    } else if (!b::audio_is_playing(self[v::sndleak])) {
        self[v::sndleak] = b::audio_play_sound_on(self[v::emitter], 268, false, 1);
    } else {
        b::audio_sound_gain(self[v::sndleak], gain, 0);
    }
    self[v::spike] = b::instance_place(x, y, o::obj_spike);
    if (self[v::spike] != -4 && at(self[v::spike])[v::visible] && props::TrapsBreakProps()) b::instance_destroy();
    self[v::grinder] = b::instance_place(x, y, o::obj_grinder);
    if (self[v::grinder] != -4 && props::TrapsBreakProps()) b::instance_destroy();
    const props::Contact contact = props::Meet();
    if (contact.Touching()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(266, 267), false, 1);
            b::audio_sound_gain(self[v::impact], gain, 0);
        }
    }
    props::Release(contact);
}

TSL_EVENT(obj_oilbarrel, Step, 2) { self[v::spdprev] = self[v::phy_speed]; }

TSL_EVENT(obj_oilbarrel, Alarm, 0) { self[v::canboom] = 1; }

TSL_EVENT(obj_oilbarrel, Collision, 98) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 270) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 237) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 265) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 266) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 264) { s::scr_oilbarrel_collide(); }
TSL_EVENT(obj_oilbarrel, Collision, 267) { s::scr_oilbarrel_collide(); }
// The saw cuts it open.
TSL_EVENT(obj_oilbarrel, Collision, 353) { b::instance_destroy(); }

// Rebuilding a level takes the back alone: the leak plays on and the emitter stays. Taken out of the
// level the editor edits (picked up or deleted) the barrel goes whole, its oil with it, and quietly:
// there it burst as in play, and its blast broke the parts put down beside it.
TSL_EVENT(obj_oilbarrel, Destroy, 0) {
    Value back = self[v::bck];
    TSL_WITH(back) { b::instance_destroy(); }
    if (global[g::reloading_level]) return;
    if (editor::EditingLevel()) {
        TakeOil(self[v::oil]);
        if (b::audio_is_playing(self[v::sndleak])) b::audio_stop_sound(self[v::sndleak]);
        props::FreeEmitter();
        return;
    }
    Value oil = self[v::oil];
    TSL_WITH(oil) {
        self[v::explode] = 1;
        self[v::barrelx] = other[v::x];
        self[v::barrely] = other[v::y];
    }
    b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_fire);
    self[v::explo] = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_barrel_explosion);
    if (b::audio_is_playing(self[v::sndleak])) b::audio_stop_sound(self[v::sndleak]);
    props::FreeEmitter();
}
// A room's end takes the barrel without its destroy event: the emitter goes with it. A level
// reload leaves the leak playing on the emitter, as the destroy event does.
TSL_EVENT(obj_oilbarrel, CleanUp, 0) {
    if (global[g::reloading_level] == 0) utilities::FreeEmitter();
}

TSL_EVENT(obj_oilbarrel_bck, Create, 0) {
    b::event_inherited();
    self[v::creator] = -4;
}

TSL_EVENT(obj_oilbarrel_bck, Step, 2) { props::Follow(); }
