// What the props share: the gain a prop's sound is heard at, the contact latch of their impact
// sounds, the rising pitch of loose pieces, the fixtures some props bind from their sprite's
// pixels, and the checks of what a peer sends their call bodies.
#pragma once

#include <cmath>
#include <initializer_list>

#include "editor/editing.h"
#include "game_code.h"
#include "settings/positional_sound.h"
#include "utilities/instance_queries.h"
#include "utilities/own_emitter.h"

namespace props {

inline bool Found(const tsl::Value& inst) { return inst > 0.5; }

// The running prop has fallen below the room (`margin` pixels past its bottom): out of the level in
// play. While the level editor edits its level nothing falls out of it: the prop stays the level's.
inline bool BelowTheRoom(double margin = 0) {
    using namespace tsl;
    return target::self[v::y] > global[g::room_height] + margin && !editor::EditingLevel();
}

// Whether the traps that break a prop where it stands (a shown spike, a grinder) break it. In play
// they do; while the level editor edits its level they run as in play, but the prop is the
// player's work, kept as he put it down: a test drive lets them at it.
inline bool TrapsBreakProps() { return !editor::EditingLevel(); }

// The gain the listening player hears a sound at from the caller, full within `full` pixels and
// fading over `falloff` more; the emitter moves to the caller too.
inline tsl::Value Gain(double full, double falloff) {
    using namespace tsl;
    using target::self;
    Value lx, ly;
    settings::ListenerPosition(o::obj_player, &lx, &ly);
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, full, falloff);
}

// What the contact latch of an impact sound meets where the prop stands: a static, dynamic or
// destructible part (tested in that order), and, only when none of them, a player. A part counts
// in every step of a contact, a player only while the latch is open; the latch opens again in a
// step that meets none of the four. Both rules read the same four tests, made once.
struct Contact {
    bool part = false, player = false;
    bool Touching() const {
        using namespace tsl;
        return part || (target::self[v::col] == 0 && player);
    }
};

inline Contact Meet() {
    using namespace tsl;
    using target::self;
    Contact c;
    int which;
    utilities::PlaceFirst(self[v::x], self[v::y],
                          {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player}, &which);
    c.part = which >= 0 && which < 3;
    c.player = which == 3;
    return c;
}

inline void Release(const Contact& c) {
    using namespace tsl;
    using target::self;
    if (self[v::col] == 1 && !c.part && !c.player) self[v::col] = 0;
}

// Each impact a fifth higher than the last, back to 1 after the fourth.
inline void NextPitch() {
    using namespace tsl;
    using target::self;
    if (self[v::pitch] < 1.6) self[v::pitch] += 0.2;
    else self[v::pitch] = 1;
}

// The prop's emitter, its id forgotten: the Clean Up event after a destroy event frees what is
// left, and must not free an emitter another instance was given since.
inline void FreeEmitter() { utilities::FreeEmitter(); }

// The background follower's end step: on its owner's body after the physics step, gone with it.
inline void Follow() {
    using namespace tsl;
    using target::self;
    Value owner = self[v::creator];
    if (b::instance_exists(owner)) {
        auto o = at(owner);
        self[v::x] = o[v::x];
        self[v::y] = o[v::y];
        self[v::image_angle] = o[v::image_angle];
    } else {
        b::instance_destroy();
    }
}

struct Point {
    double x, y;
};

struct Material {
    double density, restitution, group, angularDamping, friction;
};

// Binds to the caller a convex polygon given in its sprite's pixels, clockwise, and returns the
// bound fixture; the definition goes again.
inline tsl::Value BindPolygon(std::initializer_list<Point> points, const Material& m) {
    using namespace tsl;
    using target::self;
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    Value xoff = self[v::xoff], yoff = self[v::yoff];
    for (const Point& p : points) b::physics_fixture_add_point(fix, p.x - xoff, p.y - yoff);
    b::physics_fixture_set_density(fix, m.density);
    b::physics_fixture_set_restitution(fix, m.restitution);
    b::physics_fixture_set_collision_group(fix, m.group);
    b::physics_fixture_set_angular_damping(fix, m.angularDamping);
    b::physics_fixture_set_friction(fix, m.friction);
    Value bound = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    return bound;
}

inline void Warn(const char* body, const char* what) {
    using namespace tsl;
    s::rpc_warn(Value(body) + ": ignored a call " + what);
}

// The first `count` arguments are finite numbers (a peer may send them as reals or as integers),
// or the call is dropped with one warning naming the body.
inline bool FiniteArgs(const tsl::Args& args, int count, const char* body) {
    using namespace tsl;
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) {
        Value a = args.Peek(k);
        ok = (is_real(a) || is_int32(a) || is_int64(a)) && std::isfinite(a.Real());
    }
    if (!ok) Warn(body, "whose arguments are not finite numbers");
    return ok;
}

}  // namespace props
