// The wrecking ball: an anchor that hangs at its helicopter and holds it in tool mode, and the
// ball on a 192-pixel rope below it. The ball belongs to the player who put the anchor down; that
// player's machine tells every peer where it carves the terrain, when it lets go and what it
// smashes. Destroying the anchor removes the whole tool.
#include "game_code.h"
#include "tools/tools.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kRope = tools::kBallRope;
constexpr double kHang = 144;   // the anchor hangs where the placer showed it, below the helicopter

bool HasBody() { return !is_undefined(self[v::phy_active]); }

}  // namespace

TSL_EVENT(obj_sloopkogel, Create, 0) {
    self[v::copter] = -4;
    self[v::creator] = -4;
    self[v::builder] = -4;
    self[v::rot] = 0;
    Value me = self[v::id];
    Value x = self[v::x], y = self[v::y];
    Value ball = b::instance_create_layer(x, y + kRope, "instances", o::obj_kogel);
    self[v::kogel] = ball;
    at(ball)[v::creator] = me;
    // Without a physics world (a room that has none) the ball simply hangs where it was made.
    if (HasBody() && !is_undefined(at(ball)[v::phy_active]))
        b::physics_joint_rope_create(me, ball, x, y, x, y + kRope, kRope, false);
}

// The anchor follows its helicopter and drives it as a tool; it goes with the helicopter and, as
// the saw does, with the build phase: a car must not drag a wrecking ball through the race.
TSL_EVENT(obj_sloopkogel, Step, 0) {
    Value copter = self[v::copter];
    if (!b::instance_exists(copter) || !tools::Building()) {
        b::instance_destroy();
        return;
    }
    auto c = at(copter);
    Value wasX = self[v::x], wasY = self[v::y];
    tools::MoveTo(c[v::x], c[v::y] + kHang);
    c[v::saw] = 1;
    Value ball = self[v::kogel];
    if (!b::instance_exists(ball)) return;
    at(ball)[v::builder] = tools::Player();
    // A ball that has hung still for half a second sleeps, and moving the anchor (a static body)
    // wakes nothing on its rope: without a wake-up the ball would stay hanging in the air while
    // the helicopter flies off with the anchor.
    if (self[v::x] != wasX || self[v::y] != wasY) {
        TSL_WITH(ball) { b::physics_apply_force(self[v::x], self[v::y], 0, 0); }
    }
}

TSL_EVENT(obj_sloopkogel, Destroy, 0) {
    Value ball = self[v::kogel];
    if (b::instance_exists(ball)) b::instance_destroy(ball);
    Value copter = self[v::copter];
    if (b::instance_exists(copter)) at(copter)[v::saw] = -1;
}

// The chain, then the anchor over its top end.
TSL_EVENT(obj_sloopkogel, Draw, 0) {
    Value ball = self[v::kogel];
    if (b::instance_exists(ball))
        b::draw_line_width_color(self[v::x], self[v::y], at(ball)[v::x], at(ball)[v::y], 6, 8421504, 4210752);
    b::draw_self();
}

TSL_EVENT(obj_kogel, Create, 0) {
    self[v::creator] = -4;
    self[v::active] = 1;
    self[v::destruct] = -4;
    self[v::destructprev] = -4;
    self[v::destruct_radius] = 36;
    self[v::builder] = -4;
    self[v::sndbreak] = -4;
    self[v::emitter] = b::audio_emitter_create();
}

// The builder's machine reports, every step of the ball's active life, whether it touches
// terrain, and whether it touches a glitch block. A ball whose anchor has not handed it a player
// yet has no one to report for.
TSL_EVENT(obj_kogel, Step, 0) {
    if (self[v::y] > global[g::room_height]) {
        b::instance_destroy();
        return;
    }
    Value builder = self[v::builder];
    if (!(self[v::creator] && self[v::active]) || builder < 0 || !s::player_is_local(builder)) return;
    Value x = self[v::x], y = self[v::y];
    self[v::destruct] = b::collision_circle(x, y, self[v::destruct_radius], o::obj_destruct_parent, true, false);
    if (self[v::destruct]) s::rpc_call(builder, x, y, si::__lf_obj_kogel_step_3);
    else s::rpc_call(builder, si::__lf_obj_kogel_step_4);
    Value glitch = b::instance_place(x, y, o::obj_glitch);
    if (glitch != -4) s::rpc_call(builder, at(glitch)[v::xstart], at(glitch)[v::ystart], si::__lf_obj_kogel_step_5);
}

TSL_EVENT(obj_kogel, Alarm, 0) {
    Value builder = self[v::builder];
    if (builder >= 0 && s::player_is_local(builder)) s::rpc_call(builder, si::__lf_obj_kogel_alarm0_1);
}

TSL_EVENT(obj_kogel, Destroy, 0) {
    if (b::audio_is_playing(self[v::sndbreak])) b::audio_stop_sound(self[v::sndbreak]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_kogel, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_kogel, Collision, 265) { s::scr_kogel_collide(1); }
TSL_EVENT(obj_kogel, Collision, 266) { s::scr_kogel_collide(0); }
