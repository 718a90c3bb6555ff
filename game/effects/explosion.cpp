// The explosions: the full blast that jostles and damages a touching car, carves destructible
// terrain and breaks placed parts, and the small puff of the same particles. Damage and pushes are
// worked out by every peer on its own copy; holes and broken parts go through remote calls.
#include "blast.h"
#include "call_args.h"
#include "game_code.h"
#include "tank/battle_clock.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

bool Found(const Value& inst) { return inst > 0.5; }



// The explosion a hole call means on this peer. Instance ids differ from peer to peer, so where
// no explosion has the sender's id the one standing at the sent point (it never moves) is taken.
Value HoleExplosion(const Value& id, const Value& x, const Value& y) {
    Value byStart = -4;
    TSL_WITH(o::obj_explosion) {
        if (self[v::id] == id) return self[v::id];
        if (!Found(byStart) && self[v::xstart] == x && self[v::ystart] == y) byStart = self[v::id];
    }
    return byStart;
}

}  // namespace

namespace effects {

using target::self;

// `runs` times, one particle of each of the five blast types, each along its own direction.
void BlastParticles(int runs) {
    Value ps = global[g::ps], x = self[v::x], y = self[v::y];
    Value smoke = global[g::smokeexpl], line = global[g::line];
    Value sparks[] = {global[g::star], global[g::flameredexpl], global[g::flameyelexpl]};
    for (int run = 0; run < runs; ++run) {
        Value d = b::irandom(360);
        b::part_type_orientation(smoke, d, d, 0, 0.01, false);
        b::part_type_speed(smoke, 6, 8, -0.08, 0);
        b::part_type_alpha2(smoke, 1, 0.7);
        b::part_type_gravity(smoke, 0, 0);
        b::part_type_direction(smoke, d, d, 0, 0.1);
        b::part_particles_create(ps, x, y, smoke, 1);

        d = b::irandom(360);
        b::part_type_orientation(line, d, d, 0, 0.01, false);
        b::part_type_speed(line, 4, 10, -0.08, 0);
        b::part_type_direction(line, d, d, 0, 0.1);
        b::part_particles_create(ps, x, y, line, 1);

        for (const Value& type : sparks) {
            d = b::irandom(360);
            b::part_type_direction(type, d, d, 0, 0.1);
            b::part_type_orientation(type, d, d, 0, 0.01, false);
            b::part_type_speed(type, 6, 12, -0.02, 0);
            b::part_particles_create(ps, x, y, type, 1);
        }
    }
}


void ShatterPart(const Value& part) {
    auto shown = at(part);
    Value left = shown[v::bbox_left], top = shown[v::bbox_top];
    Value columns = div(b::floor(Value(shown[v::bbox_right]) - left), 12);
    Value rows = div(b::floor(Value(shown[v::bbox_bottom]) - top), 12);
    for (Value i = 0; i < columns; ++i)
        for (Value j = 0; j < rows; ++j)
            b::part_particles_create(global[g::ps], left + 12 + 12 * i, top + 12 * j, global[g::block], 1);
    b::instance_destroy(part);
}

}  // namespace effects

TSL_EVENT(obj_explosion, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 300, 1500);
    Value sound = b::audio_play_sound_on(self[v::emitter], 28, false, 1);
    b::audio_sound_gain(sound, gain, 0);
    self[v::builder] = -4;
    self[v::alarm][0] = 1;
    self[v::depth] = -1000;
}
TSL_EVENT(obj_explosion, Alarm, 0) { effects::BlastParticles(16); }

TSL_EVENT(obj_explosion, Step, 0) {
    Value x = self[v::x], y = self[v::y];
    Value car = b::instance_place(x, y, o::obj_player);
    b::randomize();
    if (Found(car)) {
        at(car)[v::criticalhp] -= 5;
        tank::HurtBy(car, self[v::builder]);
        Value fx = b::choose(-200, 200), fy = b::choose(-200, 200);
        TSL_WITH(car) { b::physics_apply_force(self[v::x], self[v::y], fx, fy); }
    }
    if (s::player_is_current()) s::rpc_call(self[v::id], x, y, si::__lf_obj_explosion_step_);
    Value part = s::instance_place_either(x, y, o::obj_static_parent, o::obj_dynamic_parent);
    if (Found(part) && s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::builder], at(part)[v::xstart], at(part)[v::ystart], at(part)[v::object_index],
                    si::__lf_scr_explosion_collide);
}

TSL_EVENT(obj_explosion, Other, 7) { b::instance_destroy(); }
TSL_EVENT(obj_explosion, Destroy, 0) {
    utilities::FreeEmitter();
}
TSL_EVENT(obj_explosion, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_small_explosion, Create, 0) {
    self[v::builder] = -4;
    self[v::alarm][0] = 1;
    self[v::depth] = -1000;
}
TSL_EVENT(obj_small_explosion, Alarm, 0) { effects::BlastParticles(4); }
TSL_EVENT(obj_small_explosion, Other, 7) { b::instance_destroy(); }

// The hole under an explosion, carved on every peer.
TSL_SCRIPT(__lf_obj_explosion_step_) {
    if (!effects::NumberArgs(args, 3, "__lf_obj_explosion_step_")) return 0;
    Value x = args[1], y = args[2];
    Value blast = HoleExplosion(args[0], x, y);
    if (!Found(blast)) return 0;
    TSL_WITH(blast) {
        Value terrain = b::instance_place(x, y, o::obj_destruct_parent);
        if (Found(terrain)) {
            s::destruct_make_hole(terrain, x, y, 200, 1);
            Value bx = x + b::irandom_range(-60, 60);
            Value by = y + b::irandom_range(-60, 60);
            b::part_particles_create(global[g::ps], bx, by, global[g::block], 1);
            at(terrain)[v::sculpted] = 1;
        }
    }
    return 0;
}

// A part an explosion reached breaks on every peer: a grid of block particles over its box, then
// it goes with a crunch. A call naming a player counts only from the machine that owns him.
TSL_SCRIPT(__lf_scr_explosion_collide) {
    if (!effects::NumberArgs(args, 4, "__lf_scr_explosion_collide")) return 0;
    Value builder = args[0], sx = args[1], sy = args[2], object = args[3];
    // Only a placed part's object is a target: not all, not an instance, not a missing object.
    if (object < 0 || object >= 100000 || !b::object_exists(object)) {
        s::rpc_warn("__lf_scr_explosion_collide: ignored a call naming no object");
        return 0;
    }
    if (builder >= 0 && s::rpc_player(builder) == -4) return 0;
    TSL_WITH(o::obj_explosion) {
        if (self[v::builder] != builder) continue;
        Value found = -4;
        TSL_WITH(object) {
            if (self[v::xstart] == sx && self[v::ystart] == sy) found = self.Id();
        }
        if (found == -4) return 0;
        effects::ShatterPart(found);
        if (global[g::gamemode] == "sp_campaign") global[g::partsdestroyed][0] += 1;
        b::audio_play_sound(12, 1, 0);
    }
    return 0;
}
