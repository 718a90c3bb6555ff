// The pool's jumping fish, the dead fish it becomes and the head a dead fish leaves. A fish leaps
// out of the water along its own copy of the jump path, again and again; a car that touches a
// leaping fish is slapped and the fish knocked loose, and a loose fish dies a while later, lying
// on the track until a car breaks it up. What must agree on every peer goes from the machine of
// the player whose turn it is, as three bodies: the slap (714), the death (711) and a hit on the
// dead fish (712). Each finds its fish by start position and checks what a peer sent first.
#include <cmath>

#include "players/physics_room.h"
#include "traps.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kJumpPath = 5, kSlap = 300;
constexpr int kDeathSounds[] = {312, 313, 314};
constexpr double kSlapDamage = 40;

void StartJump() { b::path_start(self[v::mypath], 14 / (global[g::room_speed] / 30), 0, false); }

// The fish's polygon in its sprite's pixels, about its origin; leaping it is a fixed body that
// follows its path, loose a falling one.
void BindFish(bool loose) {
    Value xo = self[v::xo], yo = self[v::yo];
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    const double points[6][2] = {{32, 64}, {112, 56}, {128, 64}, {128, 88}, {120, 96}, {32, 104}};
    for (const auto& p : points) b::physics_fixture_add_point(fix, p[0] - xo, p[1] - yo);
    b::physics_fixture_set_density(fix, loose ? 0.6 : 0);
    b::physics_fixture_set_restitution(fix, loose ? 0.6 : 0.5);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_angular_damping(fix, 2);
    b::physics_fixture_set_friction(fix, 0.1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
}

void Loosen() {
    b::physics_remove_fixture(self[v::id], self[v::myfix]);
    BindFish(true);
    self[v::phy_fixed_rotation] = false;
}

bool Finite(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

// The first `count` arguments are finite numbers, and the room has a world to put fish in; a
// misfit is dropped with one warning.
bool Checked(const Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = Finite(args.Peek(k));
    if (!ok) {
        s::rpc_warn(Value(body) + ": ignored a call whose arguments are not finite numbers");
        return false;
    }
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn(Value(body) + ": ignored a call in a room without a physics world");
        return false;
    }
    return true;
}

bool Whole(const Value& a) { return std::trunc(a.Real()) == a.Real() && std::abs(a.Real()) < 1e15; }

// Arguments `from` on name places (or an impulse) within a million pixels, as the game's other
// bodies take them: anything farther is no level's, and a body put there or pushed so hard would
// leave the world's single precision and stop every peer.
bool Near(const Args& args, int from, int to, const char* body) {
    for (int k = from; k < to; ++k) {
        if (std::abs(args.Peek(k).Real()) <= 1e6) continue;
        s::rpc_warn(Value(body) + ": ignored a call naming a place or a push outside any level");
        return false;
    }
    return true;
}

}  // namespace

TSL_EVENT(obj_fish, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_fish, Create, 0) {
    self[v::creator] = -4;
    self[v::builder] = -4;
    self[v::index] = -1;
    self[v::rot] = 0;
    self[v::mypath] = b::path_add();
    b::path_assign(self[v::mypath], kJumpPath);
    StartJump();
    self[v::pathkill] = 0;
    self[v::touchwater] = 0;
    self[v::out] = 0;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    BindFish(false);
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::emitter] = b::audio_emitter_create();
}

// The next jump, a third of a second after the last one ended.
TSL_EVENT(obj_fish, Alarm, 0) {
    self[v::x] = self[v::xstart];
    self[v::y] = self[v::ystart];
    StartJump();
}

TSL_EVENT(obj_fish, Alarm, 1) {
    if (s::player_is_current())
        s::rpc_call(self[v::xstart], self[v::ystart], self[v::x], self[v::y], self[v::index],
                    si::__lf_obj_fish_alarm1_);
}

// The pool went: the fish falls loose and dies in fifteen seconds.
TSL_EVENT(obj_fish, Alarm, 2) {
    self[v::alarm][1] = global[g::room_speed] * 15;
    self[v::out] = 1;
    Loosen();
}

TSL_EVENT(obj_fish, Step, 0) {
    if (self[v::pathkill] == 0) {
        self[v::image_angle] = self[v::direction];
        self[v::phy_rotation] = -Value(self[v::direction]);
    }
    Value pool = self[v::creator];
    if (b::instance_exists(pool)) {
        at(pool)[v::pathkill] = self[v::pathkill];
    } else if (self[v::out] == 0) {
        self[v::pathkill] = 1;
        if (self[v::alarm][2] == -1) self[v::alarm][2] = 1;
    }
    if (self[v::path_position] == 1 && self[v::pathkill] == 0 && self[v::alarm][0] == -1)
        self[v::alarm][0] = global[g::room_speed] / 3;
    if (self[v::y] > global[g::room_height] * 2) b::instance_destroy();
}

// Leaving the water, a fish the water had marked splashes.
TSL_EVENT(obj_fish, Step, 2) {
    if (b::instance_place(self[v::x], self[v::y], o::obj_poolwater) != -4) return;
    if (self[v::touchwater] == 1) b::instance_create_layer(self[v::x], self[v::y] + 48, "instances", o::obj_plunch);
    self[v::touchwater] = 0;
}

TSL_EVENT(obj_fish, Collision, 98) {
    if (self[v::pathkill] != 0 || other[v::playerstate] != 1 || !s::player_is_current()) return;
    other[v::fishhits] += 1;
    if (self[v::builder] >= 0) {
        other[v::trapbuilder] = self[v::builder];
        other[v::fishslap] = 1;
        other[v::criticalhp] -= kSlapDamage;
    }
    s::rpc_call(self[v::xstart], self[v::ystart], self[v::phy_collision_x][0], self[v::phy_collision_y][0],
                (self[v::x] - other[v::x]) / 2, (self[v::y] - other[v::y]) / 2,
                si::__lf_obj_fish_collision_obj_player_);
}

TSL_EVENT(obj_fish, Draw, 0) { b::draw_self(); }

// Each fish has a path of its own, which goes with it.
TSL_EVENT(obj_fish, Destroy, 0) {
    traps::FreeEmitter();
    if (b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
}

// A room that ends takes the fish without its destroy event: its path goes with it here too.
TSL_EVENT(obj_fish, CleanUp, 0) {
    traps::FreeEmitter();
    if (!b::variable_instance_exists(self[v::id], "mypath")) return;
    if (b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
}

TSL_EVENT(obj_deathfish, PreCreate, 0) { b::event_inherited(); }

// Both are debris, drawn by the debris parent in `coll`, which its own create (not run here) sets.
TSL_EVENT(obj_deathfish, Create, 0) {
    self[v::coll] = 16777215;
    self[v::hp] = 3;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

TSL_EVENT(obj_deathfish, Step, 0) {
    if (self[v::y] > global[g::room_height] * 2) b::instance_destroy();
}

TSL_EVENT(obj_deathfish, Collision, 98) {
    if (s::player_is_current())
        s::rpc_call(self[v::xstart], self[v::ystart], self[v::x], self[v::y],
                    si::__lf_obj_deathfish_collision_obj_player_);
}

TSL_EVENT(obj_fishhead, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_fishhead, Create, 0) {
    self[v::coll] = 16777215;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
}

TSL_EVENT(obj_fishhead, Step, 0) {
    if (self[v::y] > global[g::room_height] * 2) b::instance_destroy();
}

// (x start, y start, contact x, contact y, impulse x, impulse y): the slap. The leaping fish at
// that start is knocked loose; an earlier fish of the same pool, already loose, may share the
// start, and is taken only when no leaping one is there.
TSL_SCRIPT(__lf_obj_fish_collision_obj_player_) {
    const char* body = "__lf_obj_fish_collision_obj_player_";
    if (!Checked(args, 6, body) || !Near(args, 2, 6, body)) return 0;
    Value xs = args[0], ys = args[1];
    Value fish = -4;
    TSL_WITH(o::obj_fish) {
        if (self[v::xstart] != xs || self[v::ystart] != ys) continue;
        if (fish == -4) fish = self[v::id];
        if (self[v::pathkill] == 0) {
            fish = self[v::id];
            break;
        }
    }
    if (fish == -4) return 0;
    Value cx = args[2], cy = args[3], ix = args[4], iy = args[5];
    TSL_WITH(fish) {
        self[v::pathkill] = 1;
        b::path_end();
        self[v::out] = 1;
        self[v::alarm][1] = global[g::room_speed] * 5;
        Loosen();
        b::physics_apply_impulse(cx, cy, ix, iy);
        Value gain = traps::GainAt(self[v::x], self[v::y], 300, 1000);
        Value sound = b::audio_play_sound_on(self[v::emitter], kSlap, false, 1);
        b::audio_sound_gain(sound, gain, 0);
    }
    return 0;
}

// (x start, y start, x, y, index): the loose fish of that number dies where the sender saw it. Its
// cry is played where it died: its own emitter goes with it.
TSL_SCRIPT(__lf_obj_fish_alarm1_) {
    const char* body = "__lf_obj_fish_alarm1_";
    if (!Checked(args, 5, body) || !Near(args, 2, 4, body)) return 0;
    if (!Whole(args[4])) {
        s::rpc_warn(Value(body) + ": ignored a call whose fish number is not whole");
        return 0;
    }
    Value xs = args[0], ys = args[1], px = args[2], py = args[3], index = args[4];
    TSL_WITH(o::obj_fish) {
        if (self[v::xstart] != xs || self[v::ystart] != ys || self[v::index] != index) continue;
        b::instance_create_layer(px, py, "instances", o::obj_deathfish);
        b::audio_play_sound_at(b::choose(kDeathSounds[0], kDeathSounds[1], kDeathSounds[2]), px, py, 0, 300, 1000, 1,
                               false, 1);
        b::instance_destroy();
        break;
    }
    return 0;
}

// (x start, y start, x, y): a car ran into the dead fish; the third hit breaks it into bones and
// its head.
TSL_SCRIPT(__lf_obj_deathfish_collision_obj_player_) {
    const char* body = "__lf_obj_deathfish_collision_obj_player_";
    if (!Checked(args, 4, body) || !Near(args, 2, 4, body)) return 0;
    Value dead = s::instance_find_start(o::obj_deathfish, args[0], args[1]);
    Value px = args[2], py = args[3];
    TSL_WITH(dead) {
        self[v::hp] -= 1;
        b::instance_create_layer(px, py, "instances", o::obj_fishbone);
        if (self[v::hp] < 1) {
            b::instance_create_layer(px, py, "instances", o::obj_fishbone);
            b::instance_create_layer(px, py, "instances", o::obj_fishhead);
            b::instance_destroy();
        }
    }
    return 0;
}
