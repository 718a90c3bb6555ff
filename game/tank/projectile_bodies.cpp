// The tank projectiles' call bodies: a bomb breaking the part it struck, and the four that end a
// projectile with an explosion or a fire at the point the sender saw. Projectiles are named by
// their shot number `index`, the same on every peer; a projectile a peer no longer has is simply
// not found there.
#include "game_code.h"
#include "trapbodies/trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

// The first instance of `object` with that shot number, destroyed; false when there is none.
bool DestroyFirst(ObjectId object, const Value& index) {
    TSL_WITH(object) {
        if (self[v::index] == index) {
            b::instance_destroy();
            return true;
        }
    }
    return false;
}

}  // namespace

// A bomb's hit on a part, from its shooter's machine: the part bursts into blocks and goes, is
// counted for the shooter, and the bomb goes with it. A peer that has no such part keeps its bomb.
TSL_SCRIPT(__lf_scr_tankbomb_collide_) {
    const char* body = "__lf_scr_tankbomb_collide_";
    if (!trapbodies::Numbers(args, 6, body)) return 0;
    Value index = args[0], builder = args[1], counted = args[2], sx = args[3], sy = args[4], object = args[5];
    // A bomb is always a player's shot, and the count goes to the shooter's slot.
    if (!trapbodies::Whole(builder) || !(builder >= 0 && builder <= 3)) {
        trapbodies::Warn(body, "whose shooter is not a player 0 to 3");
        return 0;
    }
    if (!trapbodies::InFamily(object, {o::obj_static_parent, o::obj_dynamic_parent})) {
        trapbodies::Warn(body, "that names no part a bomb can break");
        return 0;
    }
    TSL_WITH(o::obj_tankbomb) {
        if (self[v::builder] != builder || self[v::index] != index) continue;
        Value struck = -4;
        TSL_WITH(object) {
            if (self[v::xstart] == sx && self[v::ystart] == sy) struck = self[v::id];
        }
        if (struck == -4) return 0;
        trapbodies::Burst(struck);
        b::instance_destroy(struck);
        if (counted) global[g::partsdestroyed][self[v::builder]] += 1;
        b::instance_destroy();
    }
    return 0;
}

// Bomb meets bomb, from its shooter's machine: the explosion comes whether or not this peer still
// has the bomb.
TSL_SCRIPT(__lf_obj_tankbomb_collision_obj_tankbomb_explode) {
    if (!trapbodies::Numbers(args, 3, "__lf_obj_tankbomb_collision_obj_tankbomb_explode")) return 0;
    b::instance_create_layer(args[1], args[2], "instances", o::obj_explosion);
    DestroyFirst(o::obj_tankbomb, args[0]);
    return 0;
}

// Bullet meets bomb: each of the two is looked for on its own.
TSL_SCRIPT(__lf_obj_tankbullet_collision_obj_tankbomb_explode) {
    if (!trapbodies::Numbers(args, 4, "__lf_obj_tankbullet_collision_obj_tankbomb_explode")) return 0;
    b::instance_create_layer(args[2], args[3], "instances", o::obj_explosion);
    DestroyFirst(o::obj_tankbullet, args[0]);
    DestroyFirst(o::obj_tankbomb, args[1]);
    return 0;
}

// The third bounce: every peer that saw it sends, and only the first copy finds the projectile.
TSL_SCRIPT(__lf_scr_tankbomb_ricochet_explode) {
    const char* body = "__lf_scr_tankbomb_ricochet_explode";
    if (!trapbodies::Numbers(args, 4, body)) return 0;
    Value object = args[0];
    if (!(object == o::obj_tankbomb.index || object == o::obj_tankbullet.index)) {
        trapbodies::Warn(body, "that names neither a bomb nor a bullet");
        return 0;
    }
    Value projectile = s::instance_find_index(object, args[1]);
    Value x = args[2], y = args[3];
    TSL_WITH(projectile) {
        self[v::x] = x;
        self[v::y] = y;
        Value blast = b::instance_create_depth(self[v::x], self[v::y], -1000, o::obj_explosion);
        at(blast)[v::builder] = self[v::builder];
        b::instance_destroy();
    }
    return 0;
}

// Tank fire that touched something: every fire of that number becomes a standing fire at the
// sender's point.
TSL_SCRIPT(__lf_obj_tankfire_set_on_fire) {
    if (!trapbodies::Numbers(args, 3, "__lf_obj_tankfire_set_on_fire")) return 0;
    Value index = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_tankfire) {
        if (self[v::index] != index) continue;
        b::instance_create_layer(x, y, "instances", o::obj_fire);
        b::instance_destroy();
    }
    return 0;
}
