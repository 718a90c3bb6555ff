// The tank's shots, as the shot body makes them on every peer: the bomb, which probes the terrain
// every step and breaks or bounces off what it strikes; the bullet, which holes the terrain and
// bounces twice before it blows up; the fire, which sets alight what it touches; and the beam,
// which cars find by overlap and which wraps round the room's sides. Each is armed (`canhit`)
// from its creation and ends below the room; the beam ends after two seconds.
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

// What every shot's Create sets: its emitter, a continuous collision test at its speed, armed,
// no bounce yet, and no shooter until the shot body names one.
void SetUpShot() {
    self[v::emitter] = b::audio_emitter_create();
    if (!is_undefined(self[v::phy_active])) self[v::phy_bullet] = 1;
    self[v::builder] = -4;
    self[v::creator] = -4;
    self[v::pl] = -4;
    self[v::index] = -4;
    self[v::canhit] = 1;
    self[v::ricochets] = 0;
    self[v::swap] = 0;
}

void FreeEmitter() {
    utilities::FreeEmitter();
}

// A shot that fell out of the room goes; true when it went.
bool BelowTheRoom() {
    if (self[v::y] <= global[g::room_height] + 48) return false;
    b::instance_destroy();
    return true;
}

// The shooter's cannon names the player the shot probes the terrain for.
void TakePlayerFromCannon() {
    Value cannon = self[v::creator];
    if (cannon != -4 && b::instance_exists(cannon)) self[v::pl] = at(cannon)[v::pl];
}

// A bomb on a part: a trap (catalogue category 3) breaks in 36 of 81 draws, anything else always;
// the elevator never. A part of the level without a catalogue place counts as no trap.
void BreakOrBounce(bool elevatorBounces) {
    if (elevatorBounces && other[v::object_index] == o::obj_elevator.index) {
        s::scr_tankbomb_ricochet();
        return;
    }
    b::randomize();
    Value r = 0;
    Value part = other[v::id];
    if (b::variable_instance_exists(part, "cat") && other[v::cat] == 3) r = b::irandom(80);
    if (r <= 35) s::scr_tankbomb_collide(1);
    else s::scr_tankbomb_ricochet();
}

}  // namespace

// ---- Bomb ----

TSL_EVENT(obj_tankbomb, Create, 0) { SetUpShot(); }

// While its cannon stands, the bomb asks on the current player's machine, every step, whether it
// is in terrain where it is now: the body blasts the hole there and ends the bomb.
TSL_EVENT(obj_tankbomb, Step, 0) {
    if (BelowTheRoom()) return;
    Value cannon = self[v::creator];
    if (cannon == -4 || !b::instance_exists(cannon)) return;
    TakePlayerFromCannon();
    if (s::player_is_current())
        s::rpc_call(self[v::pl], self[v::index], self[v::x], self[v::y], si::__lf_obj_tankbomb_step_);
}

TSL_EVENT(obj_tankbomb, Step, 2) { s::scr_swap_stuff(); }

// The blast's sound where the bomb went. It plays at the point rather than on the bomb's emitter:
// the emitter goes with the bomb, and freeing it would cut the sound off.
TSL_EVENT(obj_tankbomb, Destroy, 0) {
    b::audio_play_sound_at(346, self[v::x], self[v::y], 0, 300, 1000, 1, false, 1);
    FreeEmitter();
}
TSL_EVENT(obj_tankbomb, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_tankbomb, Collision, 265) { BreakOrBounce(false); }
TSL_EVENT(obj_tankbomb, Collision, 266) { BreakOrBounce(true); }

TSL_EVENT(obj_tankbomb, Collision, 359) {
    if (s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::index], self[v::x], self[v::y], si::__lf_obj_tankbomb_collision_obj_tankbomb_explode);
}

TSL_EVENT(obj_tankbomb, Collision, 98) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbomb, Collision, 264) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbomb, Collision, 97) { s::scr_tankbomb_ricochet(); }

// ---- Bullet ----

TSL_EVENT(obj_tankbullet, Create, 0) { SetUpShot(); }

TSL_EVENT(obj_tankbullet, Step, 0) {
    if (BelowTheRoom()) return;
    TakePlayerFromCannon();
}

TSL_EVENT(obj_tankbullet, Step, 2) { s::scr_swap_stuff(); }
TSL_EVENT(obj_tankbullet, Destroy, 0) { FreeEmitter(); }
TSL_EVENT(obj_tankbullet, CleanUp, 0) { utilities::FreeEmitter(); }

// Terrain: the current player's machine names the piece it touched, and every peer holes it.
TSL_EVENT(obj_tankbullet, Collision, 270) {
    if (s::player_is_current())
        s::rpc_call(self[v::pl], self[v::index], self[v::x], self[v::y], other[v::id],
                    si::__lf_obj_tankbullet_collision_obj_destruct_parent_);
}

TSL_EVENT(obj_tankbullet, Collision, 359) {
    if (s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::index], other[v::index], self[v::x], self[v::y],
                    si::__lf_obj_tankbullet_collision_obj_tankbomb_explode);
}

TSL_EVENT(obj_tankbullet, Collision, 265) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbullet, Collision, 266) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbullet, Collision, 98) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbullet, Collision, 264) { s::scr_tankbomb_ricochet(); }
TSL_EVENT(obj_tankbullet, Collision, 97) { s::scr_tankbomb_ricochet(); }

// ---- Fire ----

TSL_EVENT(obj_tankfire, Create, 0) {
    SetUpShot();
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
}

TSL_EVENT(obj_tankfire, Step, 0) {
    if (BelowTheRoom()) return;
    s::scr_sound_fire(self[v::x], self[v::y], 0.35);
}

TSL_EVENT(obj_tankfire, Destroy, 0) { FreeEmitter(); }
TSL_EVENT(obj_tankfire, CleanUp, 0) { utilities::FreeEmitter(); }

// Whatever the fire touches, on every machine that sees it: a standing fire where it is.
namespace {
void SetOnFire() { s::rpc_call(self[v::index], self[v::x], self[v::y], si::__lf_obj_tankfire_set_on_fire); }
}  // namespace

TSL_EVENT(obj_tankfire, Collision, 265) { SetOnFire(); }
TSL_EVENT(obj_tankfire, Collision, 266) { SetOnFire(); }
TSL_EVENT(obj_tankfire, Collision, 270) { SetOnFire(); }
TSL_EVENT(obj_tankfire, Collision, 98) { SetOnFire(); }

// ---- Beam ----

TSL_EVENT(obj_tankbeam, Create, 0) {
    SetUpShot();
    self[v::alarm][0] = global[g::room_speed] * 2;
}

TSL_EVENT(obj_tankbeam, Step, 0) {
    if (BelowTheRoom()) return;
    s::scr_swap_simple();
}

TSL_EVENT(obj_tankbeam, Alarm, 0) { b::instance_destroy(); }
TSL_EVENT(obj_tankbeam, Destroy, 0) { FreeEmitter(); }
TSL_EVENT(obj_tankbeam, CleanUp, 0) { utilities::FreeEmitter(); }
