// Water and its short-lived twin: eight clusters of ten loose particles and a circle group each,
// poured on one point, whose group centres put out what burns where they flow. Water is the
// placeable part (saved with custom levels while `recreate` is 1) and splashes on its own emitter;
// temporary water, poured by the pool trap, goes after eight seconds and splashes unplaced.
#include "call_args.h"
#include "editor/editing.h"
#include "liquids.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kLooseParticles = 10;

// Cluster `self.i`: ten particles, each up to 6 above or below the point on its vertical line,
// then a circle group of radius 6 placed the same way. `category` is asked once for each particle
// and for the group.
template <class Category>
void Pour(Inst& self, const Value& flags, Category category) {
    Value i = self[v::i], x = self[v::x], y = self[v::y];
    for (self[v::j] = 0; self[v::j] < kLooseParticles; self[v::j] += 1) {
        Value dy = b::random(b::choose(6, -6));
        Value c = category();
        self[v::waterpart][i][self[v::j]] = b::physics_particle_create(flags, x, y + dy, 0, 0, liquids::kWhite, 1, c);
    }
    Value dy = b::random(b::choose(6, -6));
    Value c = category();
    b::physics_particle_group_begin(flags, 1, x, y + dy, 0, 0, 0, 0, liquids::kWhite, 1, 0.1, c);
    b::physics_particle_group_circle(6);
    Value group = b::physics_particle_group_end();
    self[v::wgrp][i] = group;
    self[v::xx][i] = b::physics_particle_group_get_centre_x(group);
    self[v::yy][i] = b::physics_particle_group_get_centre_y(group);
}

// Temporary water's splash is heard the same wherever it is.
void SplashUnplaced(Inst& self, double) {
    if (b::audio_is_playing(self[v::sndsplash])) return;
    self[v::sndsplash] = b::audio_play_sound(29, 1, false);
}

// The tick of both: each cluster's centre is followed and what lies there is put out; when every
// centre is below the room in one tick the instance goes, after that tick's tests. Placed water of
// the level the editor edits stays where it was poured, run off or not: the level pours it again.
void Tick(Inst& self, liquids::SplashFn splash, int32_t body, bool placed) {
    Value lost = 0;
    Value amount = self[v::amount], bottom = global[g::room_height];
    const bool kept = placed && editor::EditingLevel();
    for (self[v::i] = 0; self[v::i] < amount; self[v::i] += 1) {
        Value i = self[v::i];
        Value group = self[v::wgrp][i];
        if (liquids::Emptied(group)) {
            lost += 1;
            if (lost >= amount && !kept) b::instance_destroy();
            continue;
        }
        Value x = b::physics_particle_group_get_centre_x(group);
        Value y = b::physics_particle_group_get_centre_y(group);
        self[v::xx][i] = x;
        self[v::yy][i] = y;
        if (y > bottom) {
            lost += 1;
            if (lost >= amount && !kept) b::instance_destroy();
        }
        liquids::Quench(self, x, y, true, splash, body);
    }
    self[v::alarm][0] = liquids::TickSteps();
}

// The drops on every cluster's centre, and the part's own look while the level editor edits.
void DrawDrops(Inst& self) {
    for (Value i = 0; i < self[v::amount]; ++i) b::draw_sprite(591, b::irandom(2), self[v::xx][i], self[v::yy][i]);
}
void DrawInEditor() {
    if (!Value(global[g::leveledit])) return;
    bool testing = b::instance_exists(o::obj_level_editor) && Value(o::obj_level_editor[v::testing]);
    if (!testing) b::draw_self();
}

void DeleteGroups(Inst& self) {
    for (Value i = 0; i < self[v::amount]; ++i) b::physics_particle_group_delete(self[v::wgrp][i]);
}

}  // namespace

TSL_EVENT(obj_particle_water, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_particle_water, Create, 0) {
    self[v::cat] = 8;
    self[v::part] = 1;
    self[v::sndsplash] = -4;
    self[v::amount] = 8;
    self[v::rot] = 0;
    self[v::partscreated] = 0;
    self[v::recreate] = 1;
    // Snow in winter, but for the one room whose water stays water.
    self[v::fl] = global[g::winter] ? global[g::sflags] : global[g::wflags];
    if (global[g::room] == 78) self[v::fl] = global[g::wflags];
    self[v::c] = self[v::fl] == global[g::wflags] ? b::choose(11, 12, 10) : b::choose(4, 5, 6);
    Value category = self[v::c];
    for (self[v::i] = 0; self[v::i] < self[v::amount]; self[v::i] += 1)
        Pour(self, self[v::fl], [&] { return category; });
    self[v::partscreated] = 1;
    self[v::emitter] = b::audio_emitter_create();
    liquids::Listen(self);
    self[v::alarm][0] = liquids::TickSteps();
}

TSL_EVENT(obj_particle_water, Alarm, 0) {
    liquids::Listen(self);
    Tick(self, liquids::SplashOnEmitter, si::__lf_obj_particle_water_alarm0_, true);
}

// No drops in winter (its snow is drawn as snow), and none before the pouring.
TSL_EVENT(obj_particle_water, Draw, 0) {
    if (!Value(global[g::winter]) && self[v::partscreated] == 1) DrawDrops(self);
    DrawInEditor();
}

// The groups go with the water; its loose particles stay as free liquid, except while a custom
// level loads, which pours its own.
TSL_EVENT(obj_particle_water, Destroy, 0) {
    utilities::FreeEmitter();
    if (self[v::partscreated] != 1) return;
    if (global[g::loading_custom_level] == 1) {
        for (Value i = 0; i < self[v::amount]; ++i)
            for (int j = 0; j < kLooseParticles; ++j) b::physics_particle_delete(self[v::waterpart][i][j]);
    }
    DeleteGroups(self);
}
TSL_EVENT(obj_particle_water, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_particle_temp_water, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_particle_temp_water, Create, 0) {
    self[v::alarm][1] = global[g::room_speed] * 8;
    self[v::cat] = 8;
    self[v::part] = 1;
    self[v::sndsplash] = -4;
    self[v::amount] = 8;
    self[v::recreate] = 1;
    for (self[v::i] = 0; self[v::i] < self[v::amount]; self[v::i] += 1)
        Pour(self, global[g::wflags], [] { return b::choose(3, 4, 5); });
    self[v::alarm][0] = liquids::TickSteps();
}

TSL_EVENT(obj_particle_temp_water, Alarm, 0) { Tick(self, SplashUnplaced, si::__lf_obj_particle_temp_water_alarm0_, false); }

// Eight seconds on: the groups and the instance go, the loose particles stay.
TSL_EVENT(obj_particle_temp_water, Alarm, 1) {
    DeleteGroups(self);
    b::instance_destroy();
}

TSL_EVENT(obj_particle_temp_water, Draw, 0) {
    DrawDrops(self);
    DrawInEditor();
}

TSL_SCRIPT(__lf_obj_particle_water_alarm0_) { return liquids::FireReset(args, "__lf_obj_particle_water_alarm0_"); }

TSL_SCRIPT(__lf_obj_particle_temp_water_alarm0_) {
    return liquids::FireReset(args, "__lf_obj_particle_temp_water_alarm0_");
}
