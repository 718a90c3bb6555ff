// The log (and the upright log, which is one in every respect but the way it cracks) and the half
// logs a crack leaves. Cars wear a log down and make it creak; burning wood flames and smokes in
// short irregular ticks, each taking a hit point, and darkens as it goes; a log out of hit points
// cracks into two halves, a half log burns up into coals. Catching fire, the crack and the burning
// up are the wood script's to decide and send (bodies 601 to 603); ticks, wear and sounds each peer
// works out on its own copy.
#include "game_code.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;
using props::Found;

namespace {

using target::self;

constexpr double kNear = 300, kFalloff = 1000;

void WoodVariables() {
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::fire] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::firesize] = 0;
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
    self[v::impact] = -4;
    self[v::col] = 0;
    self[v::pitch] = 1;
}

void Listen() {
    Value lx, ly;
    settings::ListenerPosition(o::obj_player, &lx, &ly);
    self[v::lx] = lx;
    self[v::ly] = ly;
    self[v::gain] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], kNear,
                                               kFalloff);
}

// Knocks that rise in pitch against parts all along a fast contact, against a player once.
void Impact() {
    const props::Contact contact = props::Meet();
    if (contact.Touching()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 6 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(309, 310, 311), false, 0.5);
            b::audio_sound_pitch(self[v::impact], self[v::pitch]);
            b::audio_sound_gain(self[v::impact], self[v::gain], 0);
            props::NextPitch();
        }
    }
    props::Release(contact);
}

// A burn tick: a hit point less, flames at a point 24 pixels from the body's centre that turns
// with it, as large as the wood has burned down, and a little smoke above them. A delay of 0
// cancels the tick; the wood script starts it again in the same frame's step.
void BurnTick() {
    self[v::hp] -= 1;
    Value burnt = Value(110) - self[v::hp];
    Value low = burnt * 0.007 + 0.05, high = burnt * 0.007 + 0.07;
    Value vx = self[v::phy_speed_x];
    Value red = global[g::flamered][0], yellow = global[g::flameyel][0], smoke = global[g::smoke];
    for (const Value& type : {red, yellow, smoke}) b::part_type_orientation(type, vx * 3, vx * 6, 0, 0.01, false);
    b::part_type_size(red, low, high, -0.012, 0);
    b::part_type_size(yellow, low - 0.1, high - 0.1, -0.011, 0);
    Value dir = Value(45) - self[v::phy_rotation];
    Value px = self[v::phy_position_x] + b::lengthdir_x(24, dir);
    Value py = self[v::phy_position_y] + b::lengthdir_y(24, dir);
    Value ps = global[g::ps];
    b::part_particles_create(ps, px, py, red, 8);
    b::part_particles_create(ps, px, py, yellow, 11);
    b::part_particles_create(ps, px, py, red, 2);
    b::part_particles_create(ps, px, py, yellow, 1);
    for (int k = 0; k < 4; ++k)
        b::part_particles_create(ps, px + b::irandom(b::choose(-24, 24)), py + b::irandom(b::choose(-24, -36)), smoke, 1);
    if (self[v::fire] == 1) self[v::alarm][0] = b::irandom(Value(global[g::room_speed]) / 4);
    self[v::firesize] = high;
}

// The wood over again in black, the deeper the fewer hit points are left.
void DrawShaded() {
    b::draw_self();
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle], 0,
                       (Value(100) - self[v::hp]) / 100);
}

}  // namespace

TSL_EVENT(obj_log, Create, 0) {
    b::event_inherited();
    self[v::hp] = 100;
    self[v::cracking] = 0;
    self[v::wcrack] = -4;
    WoodVariables();
    self[v::emitter] = b::audio_emitter_create();
    Listen();
}

// The creak loops while a player or a wheel lies on the log; paused, it keeps its place.
TSL_EVENT(obj_log, Step, 0) {
    s::scr_wood_step_fire();
    Listen();
    Value x = self[v::x], y = self[v::y];
    self[v::cracking] = Found(b::instance_place(x, y, o::obj_player)) || Found(b::instance_place(x, y, o::obj_wheel_parent));
    if (self[v::cracking] == 1) {
        if (!b::audio_is_playing(self[v::wcrack])) {
            self[v::wcrack] = b::audio_play_sound_on(self[v::emitter], 223, true, 1);
            b::audio_sound_gain(self[v::wcrack], self[v::gain], 0);
        }
        if (b::audio_is_paused(self[v::wcrack])) {
            b::audio_resume_sound(self[v::wcrack]);
            b::audio_sound_gain(self[v::wcrack], self[v::gain], 0);
        }
    } else if (b::audio_is_playing(self[v::wcrack])) {
        b::audio_pause_sound(self[v::wcrack]);
    }
    if (self[v::fire] == 1) s::scr_sound_fire(self[v::x], self[v::y], self[v::firesize]);
    Impact();
}

TSL_EVENT(obj_log, Alarm, 0) { BurnTick(); }

// Every step of a car's contact wears the log by half the car's speed and a half.
TSL_EVENT(obj_log, Collision, 98) {
    if (other[v::playerstate] == 1) self[v::hp] -= other[v::phy_speed] / 2 + 0.5;
}

TSL_EVENT(obj_log, Collision, 264) { self[v::hp] -= other[v::phy_speed] / 2 + 0.5; }

TSL_EVENT(obj_log, Draw, 0) { DrawShaded(); }

TSL_EVENT(obj_log, Destroy, 0) {
    if (b::audio_is_playing(self[v::wcrack])) b::audio_stop_sound(self[v::wcrack]);
    props::FreeEmitter();
}
TSL_EVENT(obj_log, CleanUp, 0) { utilities::FreeEmitter(); }

// A half starts at half a log's hit points, so it is drawn at half shade from its first frame.
TSL_EVENT(obj_halflog, Create, 0) {
    b::event_inherited();
    WoodVariables();
    self[v::hp] = 50;
    self[v::gain] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_halflog, Step, 0) {
    s::scr_wood_step_fire();
    if (self[v::fire] == 1) s::scr_sound_fire(self[v::x], self[v::y], self[v::firesize]);
    Listen();
    Impact();
}

TSL_EVENT(obj_halflog, Alarm, 0) { BurnTick(); }

// The saw wears it a hit point a step; cars do not.
TSL_EVENT(obj_halflog, Collision, 353) { self[v::hp] -= 1; }

TSL_EVENT(obj_halflog, Draw, 0) { DrawShaded(); }

TSL_EVENT(obj_halflog, Destroy, 0) {
    s::scr_wood_destroy();
    props::FreeEmitter();
}
TSL_EVENT(obj_halflog, CleanUp, 0) { utilities::FreeEmitter(); }
