// The holes tank shots blast into destructible terrain on every peer: a bomb's probe from the
// current player's machine, which holes the terrain the bomb would overlap at the sent point, and
// a bullet's hit on a terrain piece. The hole is cut at the sender's point everywhere; the shot,
// named by its shooter and shot number, goes with it.
#include "game_code.h"
#include "trapbodies/trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kBombHole = 200;
constexpr double kBulletHole = 120;

// (player, shot number, x, y, ...): a player 0 to 3 and finite numbers.
bool ShotArgs(const Args& args, int count, const char* body) {
    if (!trapbodies::Numbers(args, count, body)) return false;
    if (!trapbodies::Whole(args[0]) || !(args[0] >= 0 && args[0] <= 3)) {
        trapbodies::Warn(body, "naming no player 0 to 3");
        return false;
    }
    return true;
}

// The hole, one block particle near it, the piece marked carved, and the shot gone.
void Blast(const Value& terrain, const Value& x, const Value& y, double radius) {
    s::destruct_make_hole(terrain, x, y, radius, 1);
    Value dx = b::irandom_range(-60, 60);
    Value dy = b::irandom_range(-60, 60);
    b::part_particles_create(global[g::ps], x + dx, y + dy, global[g::block], 1);
    at(terrain)[v::sculpted] = 1;
    b::instance_destroy();
}

// Whether `id` names a live terrain piece on this peer.
bool IsTerrain(const Value& id) {
    if (!trapbodies::Whole(id) || id < 100000 || !b::instance_exists(id)) return false;
    Value object = at(id)[v::object_index];
    return object == o::obj_destruct_parent.index || b::object_is_ancestor(object, o::obj_destruct_parent.index);
}

}  // namespace

// A probe in the open ends the body: the bomb flies on and the next step's probe tries again.
TSL_SCRIPT(__lf_obj_tankbomb_step_) {
    if (!ShotArgs(args, 4, "__lf_obj_tankbomb_step_")) return 0;
    Value player = args[0], index = args[1], x = args[2], y = args[3];
    TSL_WITH(o::obj_tankbomb) {
        if (self[v::builder] != player || self[v::index] != index) continue;
        Value terrain = b::instance_place(x, y, o::obj_destruct_parent);
        if (terrain == -4) return 0;
        Blast(terrain, x, y, kBombHole);
    }
    return 0;
}

// The piece is the sender's; one this peer does not have (an id that names no terrain here) is
// the piece the bullet would overlap at the sent point. With none there, the bullet still goes,
// as it went on the sender, but holes nothing.
TSL_SCRIPT(__lf_obj_tankbullet_collision_obj_destruct_parent_) {
    if (!ShotArgs(args, 5, "__lf_obj_tankbullet_collision_obj_destruct_parent_")) return 0;
    Value player = args[0], index = args[1], x = args[2], y = args[3], sent = args[4];
    TSL_WITH(o::obj_tankbullet) {
        if (self[v::builder] != player || self[v::index] != index) continue;
        Value terrain = IsTerrain(sent) ? sent : b::instance_place(x, y, o::obj_destruct_parent);
        if (terrain == -4) {
            b::instance_destroy();
            continue;
        }
        Blast(terrain, x, y, kBulletHole);
    }
    return 0;
}
