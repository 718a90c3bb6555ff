// The oil: two clusters of tensile particles that catch fire from what burns where they flow, carry
// their fire spot with them, and burn out. Fires are decided only on the current player's machine
// and started on every peer by the ignition call, which names the oil by where it was poured.
#include <cmath>

#include "call_args.h"
#include "liquids.h"

using namespace tsl;
using liquids::Found;

namespace {

constexpr int kClusterParticles = 8;
constexpr int kFireLimit = 40;

// Whether something at the centre (x, y) sets the cluster alight, tested in this order. A burning
// car and a coal that do are marked on this machine only, for the trick scoring and the coal's
// own burning.
bool Ignites(Inst& self, const Value& x, const Value& y) {
    if (self[v::explode] == 1) return true;
    Value car = b::instance_position(x, y, o::obj_player);
    if (Found(car) && Value(at(car)[v::fire])) {
        at(car)[v::firestart] = 1;
        return true;
    }
    for (ObjectId burning : {o::obj_burnwheel, o::obj_debris}) {
        Value thing = b::instance_position(x, y, burning);
        if (Found(thing) && Value(at(thing)[v::fire])) return true;
    }
    Value coal = b::instance_position(x, y, o::obj_coal);
    if (Found(coal)) {
        at(coal)[v::firestart] = 1;
        return true;
    }
    for (ObjectId fire : {o::obj_stay_fire, o::obj_tankfire, o::obj_fire})
        if (Found(b::instance_position(x, y, fire))) return true;
    return false;
}

// The cluster's fire is gone: its group and its eight particles go, and it counts as burned out.
void BurnOut(Inst& self, const Value& i) {
    b::physics_particle_group_delete(self[v::grp][i]);
    self[v::burnout][i] = 1;
    self[v::burned] += 1;
    for (int k = 0; k < kClusterParticles; ++k) b::physics_particle_delete(self[v::oilpart][i][k]);
}

}  // namespace

TSL_EVENT(obj_particle_oil, PreCreate, 0) { b::event_inherited(); }

// Each cluster: eight particles in a line from y - 8 to y - 1, and a circle group of radius 5 on
// the oil's point.
TSL_EVENT(obj_particle_oil, Create, 0) {
    self[v::amount] = 2;
    self[v::burned] = 0;
    self[v::explode] = 0;
    Value flags = global[g::flags], x = self[v::x], y = self[v::y];
    for (Value i = 0; i < self[v::amount]; ++i) {
        for (int k = 0; k < kClusterParticles; ++k)
            self[v::oilpart][i][k] = b::physics_particle_create(flags, x, y - 8 + k, 0, 0, liquids::kWhite, 1, 1);
        // The offset is always 0, but it draws its two numbers all the same.
        Value dy = b::random(b::choose(0, 0));
        b::physics_particle_group_begin(flags, 1, x, y + dy, 0, 0, 0, 0, liquids::kWhite, 1, 0.1, 1);
        b::physics_particle_group_circle(5);
        Value group = b::physics_particle_group_end();
        self[v::grp][i] = group;
        self[v::xx][i] = b::physics_particle_group_get_centre_x(group);
        self[v::yy][i] = b::physics_particle_group_get_centre_y(group);
        self[v::firepart][i] = -4;
        self[v::burnout][i] = 0;
    }
    self[v::r] = b::irandom(15);
    self[v::alarm][0] = liquids::TickSteps();
}

// The tick: each live cluster is followed, may catch fire, carries its fire, or burns out. The oil
// ends when its clusters below the room and those burned out are all of them.
TSL_EVENT(obj_particle_oil, Alarm, 0) {
    const bool current = Value(s::player_is_current()) ? true : false;
    Value lost = 0;
    for (Value i = 0; i < self[v::amount]; ++i) {
        if (self[v::burnout][i]) continue;
        Value group = self[v::grp][i];
        if (liquids::Emptied(group)) {
            // Nothing is left to follow or to carry a fire; the last centre stays where it was drawn.
            lost += 1;
            if (lost + self[v::burned] >= self[v::amount]) b::instance_destroy();
            continue;
        }
        Value cx = b::physics_particle_group_get_centre_x(group);
        Value cy = b::physics_particle_group_get_centre_y(group);
        self[v::xx][i] = cx;
        self[v::yy][i] = cy;
        if (cy > global[g::room_height]) {
            lost += 1;
            if (lost + self[v::burned] >= self[v::amount]) b::instance_destroy();
        }
        if (self[v::firepart][i] == -4 && current && Ignites(self, cx, cy))
            s::rpc_call(self[v::xstart], self[v::ystart], cx, cy, i, self[v::r] == 1 ? 1 : 0,
                        si::__lf_obj_particle_oil_alarm0_);
        // The call ran here too: a fire it made rides on the cluster from this tick on.
        Value fire = self[v::firepart][i];
        if (fire != -4) {
            if (b::instance_exists(fire)) {
                at(fire)[v::oilx] = cx;
                at(fire)[v::oily] = cy;
            } else {
                BurnOut(self, i);
            }
        }
    }
    self[v::alarm][0] = liquids::TickSteps();
}

// A highlight on every cluster, burned out or not, at its last centre; the particles are the
// controller's to draw.
TSL_EVENT(obj_particle_oil, Draw, 0) {
    b::draw_set_colour(liquids::kWhite);
    for (Value i = 0; i < self[v::amount]; ++i) b::draw_sprite(568, b::irandom(2), self[v::xx][i], self[v::yy][i]);
}

// The ignition call (oil's start x and y, the centre x and y, the cluster, an unused flag), on every
// peer: a fire spot at the centre for that cluster of the oil poured there, unless 40 burn already.
TSL_SCRIPT(__lf_obj_particle_oil_alarm0_) {
    const char* body = "__lf_obj_particle_oil_alarm0_";
    if (!effects::FiniteArgs(args, 6, body)) return 0;
    // The cluster indexes the oil's fire array: any other number would grow it.
    const double cluster = Value(args[4]).Real();
    if (cluster < 0 || std::floor(cluster) != cluster) {
        s::rpc_warn(Value(body) + ": ignored a call for no cluster");
        return 0;
    }
    Value oil = s::instance_find_start(o::obj_particle_oil, args[0], args[1]);
    if (!Found(oil)) return 0;
    if (cluster >= Value(at(oil)[v::amount]).Real()) {
        s::rpc_warn(Value(body) + ": ignored a call for no cluster");
        return 0;
    }
    Value cx = args[2], cy = args[3];
    if (cx == 0 && cy == 0) return 0;
    if (b::instance_number(o::obj_fire) < kFireLimit)
        at(oil)[v::firepart][cluster] = b::instance_create_depth(cx, cy, 90, o::obj_fire);
    return 0;
}
