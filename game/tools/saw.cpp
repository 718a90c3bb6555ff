// The saw: put down from the inventory, it drives its helicopter in tool mode and rides with it,
// and while its player holds the place action it cuts the terrain under it on every peer. It ends
// with the build phase or with its helicopter, which then flies normally again.
#include <cmath>

#include "game_code.h"
#include "tools/tools.h"
#include "trapbodies/trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kSawRadius = 48;
// A cut that passes within this of a terrain's bottom edge (the saw's radius, two cells of its grid)
// takes the rest down to it: the edge is where the terrain stands on the road, and the strip a saw
// flown a little high left there was a lip that held a car.
constexpr double kSliver = 48;

// Whether the circle of `radius` about (x, y) reaches the running terrain's grid. The grid, not the
// mask, decides: a carved mask follows the carving a frame or more later, at a time each peer
// picks for itself, and peers would not agree on it.
bool GridWithin(double x, double y, double radius) {
    const double cell = Value(self[v::csize]).Real();
    const double left = Value(self[v::x]).Real(), top = Value(self[v::y]).Real();
    const double right = left + Value(self[v::width]).Real() * cell;
    const double bottom = top + Value(self[v::height]).Real() * cell;
    const double dx = x < left ? left - x : (x > right ? x - right : 0);
    const double dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

TSL_EVENT(obj_saw, Create, 0) {
    self[v::copter] = -4;
    self[v::creator] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::prt] = -4;
}

TSL_EVENT(obj_saw, Step, 0) {
    Value copter = self[v::copter];
    if (!b::instance_exists(copter) || !tools::Building()) {
        b::instance_destroy();
        return;
    }
    at(copter)[v::saw] = 1;
    tools::MoveTo(at(copter)[v::x], at(copter)[v::y]);
}

// Only the machine of the saw's player reads the place action; the cut is everyone's.
TSL_EVENT(obj_saw, Step, 2) {
    Value copter = self[v::copter];
    if (!b::instance_exists(copter) || at(copter)[v::use] != 1) return;
    Value n = tools::Player();
    if (n < 0 || !s::player_is_local(n)) return;
    s::rpc_call(n, self[v::x], self[v::y], si::__lf_obj_saw_step_end_);
}

TSL_EVENT(obj_saw, Destroy, 0) {
    Value copter = self[v::copter];
    if (b::instance_exists(copter)) at(copter)[v::saw] = -1;
}

// (player, x, y) from the player's machine: each saw of that player cuts a hole of radius 48 at
// the sent point into every terrain piece whose grid the hole reaches (a saw on the seam of two
// pieces cuts both), with one block particle there; a point clear of every terrain cuts nothing.
TSL_SCRIPT(__lf_obj_saw_step_end_) {
    const char* body = "__lf_obj_saw_step_end_";
    if (!trapbodies::Numbers(args, 3, body)) return 0;
    Value n = args[0], x = args[1], y = args[2];
    if (!trapbodies::Whole(n) || !(n >= 0 && n <= 3)) {
        trapbodies::Warn(body, "naming no player 0 to 3");
        return 0;
    }
    if (s::rpc_player(n) == -4) return 0;
    const double px = x.Real(), py = y.Real();
    TSL_WITH(o::obj_saw) {
        if (tools::Player() != n) continue;
        bool cut = false;
        TSL_WITH(o::obj_destruct_parent) {
            if (!GridWithin(px, py, kSawRadius)) continue;
            s::destruct_make_hole(self[v::id], x, y, kSawRadius, 1);
            const double bottom = Value(self[v::y] + self[v::height] * self[v::csize]).Real();
            const double above = bottom - (py + kSawRadius);
            if (above > 0 && above <= kSliver)
                s::destruct_make_hole(self[v::id], x, bottom - kSawRadius + 8, kSawRadius, 1);
            self[v::sculpted] = 1;
            cut = true;
        }
        if (cut) b::part_particles_create(global[g::ps], x, y, global[g::block], 1);
    }
    return 0;
}
