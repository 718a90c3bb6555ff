// The goo splat, six tensile particles that live three to eight seconds, and the raindrop, three
// loose particles and a small circle group that put out what burns where the group falls. In
// winter the drop is a clump of snow, except in the one room whose water stays water.
#include "call_args.h"
#include "liquids.h"
#include "utilities/own_emitter.h"

using namespace tsl;

TSL_EVENT(obj_particle_goo, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_particle_goo, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] * b::irandom_range(3, 8);
    self[v::amount] = 6;
    Value x = self[v::x], y = self[v::y];
    for (self[v::i] = 0; self[v::i] < self[v::amount]; self[v::i] += 1) {
        Value dy = b::random(b::choose(6, -6));
        Value category = b::choose(7, 8, 9);
        self[v::goopart][self[v::i]] =
            b::physics_particle_create(global[g::gflags], x, y + dy, 0, 0, liquids::kWhite, 1, category);
    }
}

TSL_EVENT(obj_particle_goo, Alarm, 0) {
    for (self[v::i] = 0; self[v::i] < self[v::amount]; self[v::i] += 1)
        b::physics_particle_delete(self[v::goopart][self[v::i]]);
    b::instance_destroy();
}

// The particles are the controller's to draw; the splat's own sprite is never drawn.
TSL_EVENT(obj_particle_goo, Draw, 0) {}

TSL_EVENT(obj_particle_rain, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_particle_rain, Create, 0) {
    const bool winter = Value(global[g::winter]) ? true : false;
    const double spread = winter ? 3 : 6;
    self[v::sndsplash] = -4;
    self[v::amount] = 3;
    Value flags = winter && global[g::room] != 78 ? global[g::sflags] : global[g::wflags];
    Value category = flags == global[g::wflags] ? b::choose(10, 12, 11) : b::choose(4, 5, 6);
    Value x = self[v::x], y = self[v::y];
    for (self[v::i] = 0; self[v::i] < self[v::amount]; self[v::i] += 1) {
        Value dy = b::random(b::choose(spread, -spread));
        self[v::waterpart][self[v::i]] = b::physics_particle_create(flags, x, y + dy, 0, 0, liquids::kWhite, 1, category);
    }
    Value dy = b::random(b::choose(spread, -spread));
    b::physics_particle_group_begin(flags, 1, x, y + dy, 0, 0, 0, 0, liquids::kWhite, 1, 0.1, category);
    b::physics_particle_group_circle(6);
    self[v::wgrp] = b::physics_particle_group_end();
    self[v::xx] = b::physics_particle_group_get_centre_x(self[v::wgrp]);
    self[v::yy] = b::physics_particle_group_get_centre_y(self[v::wgrp]);
    self[v::alarm][0] = liquids::TickSteps();
    self[v::emitter] = b::audio_emitter_create();
}

// The drop's tick: a drop below the room goes, after this tick's tests. Unlike water, a drop puts
// out a burning player it falls on whatever it drives.
TSL_EVENT(obj_particle_rain, Alarm, 0) {
    liquids::Listen(self);
    Value group = self[v::wgrp];
    if (liquids::Emptied(group)) {
        b::instance_destroy();
    } else {
        self[v::xx] = b::physics_particle_group_get_centre_x(group);
        self[v::yy] = b::physics_particle_group_get_centre_y(group);
        if (self[v::yy] > global[g::room_height]) b::instance_destroy();
        liquids::Quench(self, self[v::xx], self[v::yy], false, liquids::SplashOnEmitter, si::__lf_obj_particle_rain_alarm0_);
    }
    self[v::alarm][0] = liquids::TickSteps();
}

TSL_EVENT(obj_particle_rain, Draw, 0) {
    if (!Value(global[g::winter])) b::draw_sprite(591, b::irandom(2), self[v::xx], self[v::yy]);
    b::draw_self();
}

// The drop's particles stay in the world; the controller sweeps them once they fall out of it.
TSL_EVENT(obj_particle_rain, Destroy, 0) {
    utilities::FreeEmitter();
}
TSL_EVENT(obj_particle_rain, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_SCRIPT(__lf_obj_particle_rain_alarm0_) { return liquids::FireReset(args, "__lf_obj_particle_rain_alarm0_"); }
