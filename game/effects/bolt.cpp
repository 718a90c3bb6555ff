// The thunder cloud's lightning bolt and the small effects: the flash of light, the tyre bang and
// the drifting translucent sprite. Each peer grows its own copy of a bolt; only the current
// player's machine sends forks and strikes.
#include "call_args.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

// A position lookup that meets nothing gives noone, which is -4, while real instance numbers are
// large and positive, so one comparison separates the two.
bool Found(const Value& inst) { return inst > 0.5; }

// Point k of the bolt, 24 to 48 px below (px, py) and up to 48 px to either side; the instance
// turns to the new segment.
void AddPoint(const Value& k, const Value& px, const Value& py) {
    self[v::plusx][k] = b::irandom_range(-48, 48);
    // y grows downwards and the offset is never below 24, so each new point lies lower than the
    // last and the bolt cannot turn back up. From (500, 100), offsets of -48 and 24 give the point
    // (452, 124).
    self[v::plusy][k] = b::irandom_range(24, 48);
    self[v::xnext][k] = px + self[v::plusx][k];
    self[v::ynext][k] = py + self[v::plusy][k];
    self[v::image_angle] = b::point_direction(px, py, self[v::xnext][k], self[v::ynext][k]);
    // Kept per point because image_angle is overwritten by the next one, while Draw needs the
    // angle of every older segment.
    self[v::angle][k] = self[v::image_angle];
}

// The tip meets something a bolt strikes.
bool AtTarget() {
    // Tests the instance's own position, so Step has to move it to the newest point first.
    Value x = self[v::x], y = self[v::y];
    for (const ObjectId& parent : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent,
                                   o::obj_checkpoint_parent, o::obj_destruct_parent, o::obj_indestructible_parent})
        if (Found(b::instance_position(x, y, parent))) return true;
    // Leaving the room through the bottom also counts as a hit, which ends a bolt that met nothing
    // on its way down.
    return y > global[g::room_height] && self[v::destroy] == 0;
}


}  // namespace

// The bolt grows by a cycle between two events: Step moves the instance to the newest point, tests
// it and arms alarm 0, and the alarm adds the next point from there. Point 0 must exist before the
// first Step, which reads it at once.
TSL_EVENT(obj_lightning, Create, 0) {
    self[v::destroy] = 0;
    self[v::alpha] = 1;
    self[v::step] = 0;
    AddPoint(0, self[v::x], self[v::y]);
    // The emitter belongs to this bolt and is not released with the instance by itself, hence the
    // FreeEmitter calls in Destroy and CleanUp.
    self[v::emitter] = b::audio_emitter_create();
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    // Only places the emitter: the thunder plays at its own gain.
    s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
    b::audio_play_sound_on(self[v::emitter], b::choose(8, 9), false, 1);
}

TSL_EVENT(obj_lightning, Alarm, 0) {
    b::randomize();
    // A chance of 1 in 50 for each added point. Without the check for the current player, every
    // peer's copy would send forks of its own.
    if (s::player_is_current() && b::random(50) < 1)
        s::rpc_call(self[v::x], self[v::y], si::__lf_obj_lightning_alarm0_);
    // Raised before the point is added, so the new point gets a fresh index and starts at the tip:
    // the first alarm makes point 1 from point 0.
    self[v::step] += 1;
    AddPoint(self[v::step], self[v::x], self[v::y]);
}

TSL_EVENT(obj_lightning, Step, 0) {
    self[v::x] = self[v::xnext][self[v::step]];
    self[v::y] = self[v::ynext][self[v::step]];
    // A tip that is still over a thunder cloud strikes nothing, whatever else is there, and the
    // bolt grows on.
    if (AtTarget() && !Found(b::instance_position(self[v::x], self[v::y], o::obj_thundercloud))) {
        // Set before instance_destroy, which does not end the running event: the last line of this
        // Step reads the flag and leaves the alarm of a finished bolt alone.
        self[v::destroy] = 1;
        // The copies are shaped by each peer's own random draws, so the place of the strike is
        // taken from the current player's copy; the others just remove theirs.
        if (s::player_is_current()) s::rpc_call(self[v::x], self[v::y], si::__lf_obj_lightning_step_);
        b::instance_destroy();
    }
    if (self[v::destroy] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = 1;
}

// Segments 1 to step - 1, each a white line under the segment sprite, whose scale flickers.
TSL_EVENT(obj_lightning, Draw, 0) {
    // The newest point is left out until the next one exists. At step 3 the segments from point 0
    // to 1 and from 1 to 2 are drawn; at step 1 nothing is.
    for (self[v::i] = 0; self[v::i] < self[v::step]; self[v::i] += 1) {
        Value i = self[v::i];
        // Point 0 has no predecessor, and index i - 1 would be -1.
        if (i <= 0) continue;
        Value x0 = self[v::xnext][i - 1], y0 = self[v::ynext][i - 1];
        b::draw_line_width_color(x0, y0, self[v::xnext][i], self[v::ynext][i], 6, 16777215, 16777215);
        self[v::yscale][i] = b::choose(0.7, 0.8, 0.9, 1);
        self[v::xscale][i] = self[v::yscale][i];
        b::draw_sprite_ext(594, self[v::image_index], x0, y0, self[v::xscale][i], self[v::yscale][i], self[v::angle][i],
                           16777215, self[v::alpha]);
    }
}

TSL_EVENT(obj_lightning, Destroy, 0) {
    utilities::FreeEmitter();
}
// Clean Up also runs when the room ends, where Destroy does not. After instance_destroy both
// events run, Destroy first.
TSL_EVENT(obj_lightning, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_SCRIPT(__lf_obj_lightning_alarm0_) {
    if (!effects::NumberArgs(args, 2, "__lf_obj_lightning_alarm0_")) return 0;
    // A fork is a full bolt with its own Create and alarm, so it can fork again.
    b::instance_create_layer(args[0], args[1], "instances", o::obj_lightning);
    return 0;
}

TSL_SCRIPT(__lf_obj_lightning_step_) {
    if (!effects::NumberArgs(args, 2, "__lf_obj_lightning_step_")) return 0;
    b::instance_create_layer(args[0], args[1], "foreground", o::obj_lightexplosion);
    b::instance_create_layer(args[0], args[1], "foreground", o::obj_fire);
    return 0;
}

TSL_EVENT(obj_lightexplosion, Create, 0) {
    // The burst waits for the next step and happens once, as the alarm is not armed again.
    self[v::alarm][0] = 1;
    b::audio_play_sound(195, 1, false);
}

// 16 smoke puffs, 66 light streaks and 100 stars, each flying its own way.
TSL_EVENT(obj_lightexplosion, Alarm, 0) {
    b::randomize();
    Value ps = global[g::ps], x = self[v::x], y = self[v::y];
    Value smoke = global[g::smokeexpl], streak = global[g::lightline], star = global[g::star];
    for (int k = 0; k < 16; ++k) {
        // The same angle serves as minimum and maximum below, so the one particle created next
        // flies exactly along it. The types are shared globals, so they have to be set again
        // before each particle and keep the last values afterwards.
        Value d = b::irandom(360);
        b::part_type_orientation(smoke, d, d, 0, 0.01, false);
        b::part_type_speed(smoke, 6, 8, -0.08, 0);
        b::part_type_alpha2(smoke, 1, 0.7);
        b::part_type_gravity(smoke, 0, 0);
        b::part_type_direction(smoke, d, d, 0, 0.1);
        b::part_particles_create(ps, x, y, smoke, 1);
    }
    for (int k = 0; k < 66; ++k) {
        Value d = b::irandom(360);
        b::part_type_orientation(streak, d, d, 0, 0.01, false);
        b::part_type_life(streak, 25, 35);
        b::part_type_speed(streak, 4, 10, -0.08, 0);
        b::part_type_direction(streak, d, d, 0, 0.1);
        b::part_particles_create(ps, x, y, streak, 1);
    }
    for (int k = 0; k < 100; ++k) {
        Value d = b::irandom(360);
        b::part_type_direction(star, d, d, 0, 0.1);
        b::part_type_orientation(star, d, d, 0, 0.01, false);
        b::part_type_life(star, 25, 35);
        // Losing 0.5 a step, a star that starts at 11 is down to zero after 22 steps, before its
        // shortest life of 25 ends.
        b::part_type_speed(star, 11, 18, -0.5, 0);
        b::part_particles_create(ps, x, y, star, 1);
    }
}
// Other 7 is the end of the animation: the flash lasts for one pass of its sprite.
TSL_EVENT(obj_lightexplosion, Other, 7) { b::instance_destroy(); }

TSL_EVENT(obj_wheelbang, Create, 0) { b::audio_play_sound(10, 1, false); }
TSL_EVENT(obj_wheelbang, Other, 7) { b::instance_destroy(); }

TSL_EVENT(obj_awesome, Create, 0) {
    self[v::horspd] = 0;
    self[v::spdr] = 0;
    // A random wait of up to 30 seconds, counted in steps; until it ends both speeds are 0 and the
    // sprite stands still.
    self[v::alarm][0] = b::irandom(global[g::room_speed] * 30);
}
TSL_EVENT(obj_awesome, Alarm, 0) {
    self[v::horspd] = 50;
    self[v::spdr] = 4;
}
TSL_EVENT(obj_awesome, Step, 0) {
    // The speed grows before the move, so the first step after the alarm already uses 54, not 50.
    self[v::horspd] += self[v::spdr];
    self[v::x] -= self[v::horspd] * (global[g::room_speed] / 30);
    if (self[v::x] < Value(0) - self[v::sprite_width]) b::instance_destroy();
}
TSL_EVENT(obj_awesome, Draw, 0) {
    b::draw_set_alpha(0.4);
    b::draw_self();
    // The draw alpha is shared by everything drawn later and must be put back.
    b::draw_set_alpha(1);
}
