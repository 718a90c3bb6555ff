// The tank game's ammunition: the server's drop that tops the arena up to two boxes, the boxes
// themselves (and the body the special boxes share with them), their pick-up and their end.
#include "crates/pickup_args.h"
#include "crates/pickup_sounds.h"
#include "crates/pickup_box.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;
using target::other;
using target::self;

namespace {

constexpr int kHardSound = 202;   // three hard bounces
constexpr int kSoftSound = 199;   // three soft bounces
constexpr int kTaken = 197;
constexpr int kRefused = 147;

// Objects a box call may name: an ammunition box for the bodies only such boxes send, any box for
// the fall out of the arena.
const std::initializer_list<ObjectId> kAmmoBoxes = {o::obj_ammobox_parent, o::obj_ammobox, o::obj_gunammo_box,
                                                    o::obj_laserammo_box, o::obj_fireammo_box, o::obj_gooammo_box};

bool AnyBox(const Value& object) {
    return crates::ObjectIn(object, kAmmoBoxes) ||
           crates::ObjectIn(object, {o::obj_specialbox_parent, o::obj_shield_box, o::obj_repair_kit});
}

// The box `instance_find_index` gives goes up in an explosion where the sender saw it.
void Explode(const Value& object, const Value& index, const Value& x, const Value& y) {
    // The pair of object and index names the box. When that box is already gone the lookup gives
    // -4 (noone) and the call does nothing, so a repeated report of the same fall or hit is
    // harmless.
    Value box = s::instance_find_index(object, index);
    if (box == -4) return;
    TSL_WITH(box) {
        // The box moves first because the explosion is created at its own coordinates. A peer
        // whose physics has drifted still shows the blast where the sender had the box.
        self[v::x] = x;
        self[v::y] = y;
        b::instance_create_depth(self[v::x], self[v::y], -1000, o::obj_explosion);
        b::instance_destroy();
    }
}

// The rounds of weapon `w` player `p` holds. Only the standard weapon's row is counted from the
// start; a row no pickup has written yet holds none, rather than stopping the body on a read past
// the table's end.
Value Held(const Value& w, const Value& p) {
    // The checks run from the outside in, and each protects the next: the table must be an array
    // before its rows are counted, and row w must exist before its length is read. With only rows
    // 0 and 1 written, asking for weapon 3 finds a height of 2 and returns 0.
    Value table = global[g::ammo].Peek();
    if (!is_array(table) || b::array_height_2d(table) <= w || b::array_length_2d(table, w) <= p) return 0;
    return global[g::ammo][w][p];
}

// A drop point needs solid ground somewhere below it.
bool GroundBelow(const Value& x, const Value& y) {
    // The line runs down one full room height from the point, so from any point inside the room it
    // reaches the bottom edge or beyond. A hit on one of the three families is enough.
    Value bottom = y + global[g::room_height];
    for (ObjectId family : {o::obj_static_parent, o::obj_indestructible_parent, o::obj_dynamic_parent})
        if (b::collision_line(x, y, x, bottom, family, false, true) != -4) return true;
    return false;
}

}  // namespace

namespace crates {

// The create event both box parents share: the fields of a part crate that no box code reads,
// the emitter and the falling sound, and a 96-unit square body.
void BoxCreate() {
    self[v::invfull] = 0;
    self[v::pickupcount] = 0;
    self[v::img] = 0;
    self[v::p] = 0;
    self[v::mp] = 0;
    self[v::floating] = 0;
    // The emitter has to exist before the falling sound below is started on it. Both the Destroy
    // and the CleanUp event release it.
    self[v::emitter] = b::audio_emitter_create();
    self[v::falling] = 1;
    Value special = self[v::object_index] == o::obj_repair_kit.index || self[v::object_index] == o::obj_shield_box.index;
    Value sound = special ? Value(kSpecialFallSound) : b::choose(320, 321, 322, 323, 324);
    self[v::fallsnd] = b::audio_play_sound_on(self[v::emitter], sound, false, 1);
    self[v::hitlava] = 0;
    self[v::lavasnd] = -4;
    self[v::bouncehard] = 0;
    self[v::bouncesoft] = 0;
    self[v::sndhrd] = -4;
    self[v::sndsft] = -4;
    // These are the defaults, weapon 0 with 3 rounds. Arm replaces them for the boxes that carry
    // another weapon.
    self[v::weapontype] = 0;
    self[v::maxammo] = 3;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    Value xo = self[v::xo], yo = self[v::yo];
    self[v::fix] = b::physics_fixture_create();
    Value fix = self[v::fix];
    b::physics_fixture_set_polygon_shape(fix);
    // Fixture points are relative to the sprite's origin, hence the subtraction. With an origin of
    // 72, for example, the corners at 24 and 120 become -48 and 48, which centres the square on
    // the instance.
    b::physics_fixture_add_point(fix, 24 - xo, 24 - yo);
    b::physics_fixture_add_point(fix, 120 - xo, 24 - yo);
    b::physics_fixture_add_point(fix, 120 - xo, 120 - yo);
    b::physics_fixture_add_point(fix, 24 - xo, 120 - yo);
    b::physics_fixture_set_density(fix, 2);
    b::physics_fixture_set_friction(fix, 0.2);
    b::physics_fixture_set_linear_damping(fix, 0.7);
    b::physics_fixture_set_angular_damping(fix, 0.4);
    b::physics_fixture_set_restitution(fix, 0.8);
    b::physics_fixture_set_collision_group(fix, 1);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    // The binding holds its own copy of the shape, so the template can go at once. Keeping it
    // would leak one fixture per box.
    b::physics_fixture_delete(fix);
    self[v::des] = -4;
    self[v::content] = 0;
    self[v::mp] = 1;
    self[v::cat] = 5;
    self[v::part] = 3;
    // No network index yet. scr_spawn_ammo_crate_1 writes the real one right after creation, and
    // later calls find the box by it.
    self[v::index] = -1;
}

void BoxDestroy() {
    utilities::FreeEmitter();
}

Value BoxGain() {
    return s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], global[g::camx], global[g::camy], 300,
                                      1000);
}

}  // namespace crates

TSL_EVENT(obj_ammobox_parent, Create, 0) { crates::BoxCreate(); }
TSL_EVENT(obj_ammobox_parent, Destroy, 0) { crates::BoxDestroy(); }
TSL_EVENT(obj_ammobox_parent, CleanUp, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_ammobox_parent, Alarm, 0) { b::instance_destroy(); }

TSL_EVENT(obj_ammobox_parent, Step, 0) {
    Value gain = crates::BoxGain();
    Value toucher = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    // Only the machine that controls the touching player sends the pick-up. The call carries the
    // object and index instead of the instance id, because the receiver looks up its own copy of
    // the box by them.
    if (toucher != -4 && s::player_is_local(at(toucher)[v::playernr]))
        s::rpc_call(at(toucher)[v::playernr], self[v::weapontype], self[v::maxammo], self[v::object_index],
                    self[v::index], si::__lf_obj_ammobox_parent_step_);
    s::scr_ammobox_late_step(gain);
}

TSL_EVENT(obj_ammobox_parent, Collision, 269) { crates::Bounce(5, true); }
TSL_EVENT(obj_ammobox_parent, Collision, 270) { crates::Bounce(5, false); }
TSL_EVENT(obj_ammobox_parent, Collision, 275) { crates::Bounce(5, false); }
TSL_EVENT(obj_ammobox_parent, Collision, 237) { crates::Bounce(5, false); }

TSL_EVENT(obj_ammobox_parent, Collision, 359) {
    // The machine of the bomb's builder reports the hit, so the peers that see the same collision
    // don't each send it. Both the box and the bomb are named by index.
    if (s::player_is_local(other[v::builder]))
        s::rpc_call(self[v::object_index], self[v::index], self[v::x], self[v::y], other[v::index],
                    si::scr_ammobox_on_bomb);
}

namespace {
void Arm(double weapontype, double maxammo) {
    // The inherited Create must run first: it ends in BoxCreate, which sets weapon 0 and 3 rounds
    // and would overwrite the values written below.
    b::event_inherited();
    self[v::weapontype] = weapontype;
    self[v::maxammo] = maxammo;
}
}  // namespace

TSL_EVENT(obj_gunammo_box, Create, 0) { Arm(1, 30); }
TSL_EVENT(obj_laserammo_box, Create, 0) { Arm(4, 3); }
TSL_EVENT(obj_fireammo_box, Create, 0) { Arm(2, 30); }
TSL_EVENT(obj_gooammo_box, Create, 0) { Arm(3, 10); }

TSL_SCRIPT(scr_spawn_ammocrate) {
    Value server = global[g::g_rpc_net_is_server];
    if (!server || o::obj_control[v::build] == 1) return 0;
    // The number of boxes missing from two, fixed before the loop starts. One box present gives n
    // = 1; with two or more n is zero or negative and nothing drops.
    Value n = 2 - b::instance_number(o::obj_ammobox_parent);
    for (Value k = 0; k < n; ++k) {
        b::randomize();
        Value x, y;
        for (int tries = 1;; ++tries) {
            x = b::irandom(global[g::room_width]);
            y = b::irandom(global[g::room_height]);
            // At most 10000 points are tested. A level with no fitting place ends the whole drop
            // here, including a second box still due, instead of looping forever.
            if (tries > 10000) return 0;
            if (b::place_empty(x, y) && GroundBelow(x, y)) break;
        }
        // A repeated entry raises its chance: out of seven, the standard, gun and fire boxes have
        // two each and the goo box one.
        Value object = b::choose(o::obj_ammobox.index, o::obj_ammobox.index, o::obj_gunammo_box.index,
                                 o::obj_gunammo_box.index, o::obj_fireammo_box.index, o::obj_fireammo_box.index,
                                 o::obj_gooammo_box.index);
        // The server takes the current number and then advances the counter, so each dropped box
        // gets its own index, which is sent along with the call.
        Value id = global[g::net_crate_id];
        global[g::net_crate_id] += 1;
        s::rpc_call(x, y, object, id, si::scr_spawn_ammo_crate_1);
    }
    return 0;
}

TSL_SCRIPT(scr_spawn_ammo_crate_1) {
    const char* body = "scr_spawn_ammo_crate_1";
    if (!crates::Numbers(args, 4, body)) return 0;
    // The concrete boxes only: the parent object, which kAmmoBoxes also lists, is not accepted for
    // creation.
    if (!crates::ObjectIn(args[2], {o::obj_ammobox, o::obj_gunammo_box, o::obj_laserammo_box, o::obj_fireammo_box,
                                    o::obj_gooammo_box})) {
        crates::Warn(body, "that names no ammunition box");
        return 0;
    }
    if (!crates::FromServer(body)) return 0;
    Value box = b::instance_create_layer(args[0], args[1], "instances", args[2]);
    // This has to follow the creation, since the Create event runs inside it and sets the index to
    // -1.
    at(box)[v::index] = args[3];
    return 0;
}

TSL_SCRIPT(__lf_obj_ammobox_parent_step_) {
    const char* body = "__lf_obj_ammobox_parent_step_";
    if (!crates::Numbers(args, 5, body)) return 0;
    // The weapon type and the player index the ammunition table: only its rows and columns.
    if (!crates::PlayerIn(args[0]) || !crates::WholeIn(args[1], 0, 4)) {
        crates::Warn(body, "whose player or weapon is out of range");
        return 0;
    }
    if (!crates::ObjectIn(args[3], kAmmoBoxes)) {
        crates::Warn(body, "that names no ammunition box");
        return 0;
    }
    Value p = args[0], w = args[1], m = args[2];
    // When this gives noone, the block below runs for no instance and no ammunition changes.
    Value pl = s::rpc_player(p);
    TSL_WITH(pl) {
        self[v::weapontype] = w;
        self[v::loosecanon] = 0;
        // A pick-up fills up to m and does not add to the rounds held. With 12 gun rounds and m =
        // 30, rows 0 to 3 are cleared and row 1 becomes 30; with 30 already held the table stays
        // as it is and the refusal sounds. The clearing must come before the write, or it would
        // wipe the new rounds. The switch to weapon w above happens in both cases.
        if (Held(w, p) < m) {
            for (int k = 0; k <= 3; ++k) global[g::ammo][k][p] = 0;
            global[g::ammo][w][p] = m;
            if (!b::audio_is_playing(kTaken)) b::audio_play_sound(kTaken, 1, false);
        } else if (!b::audio_is_playing(kRefused)) {
            b::audio_play_sound(kRefused, 1, false);
        }
    }
    // The box goes whether its rounds were taken or refused.
    Value box = s::instance_find_index(args[3], args[4]);
    if (box != -4) TSL_WITH(box) { b::instance_destroy(); }
    return 0;
}

TSL_SCRIPT(scr_ammobox_late_step) {
    Value gain = args[0];
    // A box past a side edge is put back 24 units inside it: in a room 2000 wide, an x of 2010
    // becomes 1976.
    if (self[v::x] < 0) self[v::phy_position_x] = 24;
    if (self[v::x] > global[g::room_width]) self[v::phy_position_x] = global[g::room_width] - 24;
    // The box counts as fallen 280 units above the room's bottom, so at 1220 in a room 1500 high.
    // The test can hold again in the next step until the box is gone; Explode ignores a call for a
    // missing box.
    if (self[v::phy_position_y] >= global[g::room_height] - 280)
        s::rpc_call(self[v::object_index], self[v::index], self[v::x], self[v::y], si::scr_ammobox_outoflevel);
    crates::BounceSound(v::bouncehard, v::sndhrd, kHardSound, gain);
    crates::BounceSound(v::bouncesoft, v::sndsft, kSoftSound, gain);
    return 0;
}

TSL_SCRIPT(scr_ammobox_outoflevel) {
    const char* body = "scr_ammobox_outoflevel";
    if (!crates::Numbers(args, 4, body)) return 0;
    // Wider than the check in the other bodies, as the shield box and repair kit are accepted here
    // too.
    if (!AnyBox(args[0])) {
        crates::Warn(body, "that names no box");
        return 0;
    }
    Explode(args[0], args[1], args[2], args[3]);
    return 0;
}

TSL_SCRIPT(scr_ammobox_on_bomb) {
    const char* body = "scr_ammobox_on_bomb";
    if (!crates::Numbers(args, 5, body)) return 0;
    if (!crates::ObjectIn(args[0], kAmmoBoxes)) {
        crates::Warn(body, "that names no ammunition box");
        return 0;
    }
    Explode(args[0], args[1], args[2], args[3]);
    // The bomb is looked up separately, so it is removed even when the box has already gone.
    Value bomb = s::instance_find_index(o::obj_tankbomb.index, args[4]);
    if (bomb != -4) TSL_WITH(bomb) { b::instance_destroy(); }
    return 0;
}
