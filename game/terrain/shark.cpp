// The jumping shark: destructible terrain that waits four to eight seconds, then jumps up and
// falls back again and again, breaking the placed parts it touches. Its step moves the terrain's
// body with it; every peer runs its own shark and reports its own bites.
#include "game_code.h"
#include "scenery.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kRiseSlowing = 0.04;   // per step
constexpr double kFallGathering = 0.3;  // per step

}  // namespace

TSL_EVENT(obj_destruct_shark, Create, 0) {
    terrain::SetUpTerrain();
    self[v::img] = 0;
    self[v::dash] = 0;
    self[v::up] = 1;
    self[v::down] = 0;
    self[v::go] = 0;
    self[v::spd] = 0.1;
    self[v::sspd] = 7.5;
    self[v::grav] = 0.01;
    self[v::alarm][0] = b::irandom_range(4, 8) * global[g::room_speed];
}

// Replaces the terrain's rebuild: a carved shark keeps the grid and fixtures its carving left.
TSL_EVENT(obj_destruct_shark, Alarm, 0) { self[v::go] = 1; }

TSL_EVENT(obj_destruct_shark, Step, 0) {
    terrain::StepAnimation();
    if (global[g::pause]) return;
    Value part = s::instance_place_either(self[v::x], self[v::y], o::obj_static_parent, o::obj_dynamic_parent,
                                          o::obj_special_parent);
    if (part != -4) s::scr_shark_collide(part);
    if (self[v::go]) {
        if (self[v::up]) {
            if (self[v::spd] > 0) {
                self[v::grav] += kRiseSlowing;
                self[v::spd] = self[v::sspd] - self[v::grav];
                self[v::y] -= self[v::spd];
            } else {
                self[v::up] = 0;
                self[v::down] = 1;
            }
        }
        // Tested after the rise, so the step that tops out already starts the fall.
        if (self[v::down]) {
            if (!(self[v::y] > self[v::ystart])) {
                self[v::grav] += kFallGathering;
                self[v::spd] = self[v::grav];
                self[v::y] += self[v::spd];
            } else {
                // The next rise starts where the fall stopped, at most a step below the start.
                self[v::up] = 1;
                self[v::down] = 0;
                self[v::spd] = self[v::sspd];
                self[v::grav] = 0;
            }
        }
    }
    self[v::phy_position_y] = self[v::y];
}

// The shark and its overlay under the terrain, both at the animation's frame.
TSL_EVENT(obj_destruct_shark, Draw, 0) {
    b::draw_sprite(404, self[v::img], self[v::x], self[v::y]);
    if (self[v::dash] == 1) b::draw_sprite(405, self[v::img], self[v::x], self[v::y]);
    s::destruct_draw(self[v::id]);
}

TSL_EVENT(obj_destruct_shark, Destroy, 0) { terrain::Release(); }
