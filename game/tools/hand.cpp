// The hand tool: it hangs beside its player's helicopter on the build grid, where the placer shows
// a part, and turns and mirrors the part its player holds on every peer through the carried-part
// bodies. It goes with its helicopter.
#include "build/placer_tables.h"
#include "game_code.h"
#include "tools/tools.h"

using namespace tsl;

namespace {

using target::self;

// The part player n holds: its HUD's [cat, part], or nothing (99) without a HUD.
struct Held {
    Value cat = 99, part = 99;
};

Held HeldBy(const Value& n) {
    Held held;
    Value huds = global[g::gui].Peek();
    if (!is_array(huds) || !build::PlayerSlot(n) || huds.Length() <= n.Int()) return held;
    Value hud = huds.Peek(n.Int());
    if (!b::instance_exists(hud) || at(hud)[v::object_index] != o::obj_player_gui.index) return held;
    held.cat = at(hud)[v::cat];
    held.part = at(hud)[v::part];
    return held;
}

// The hand mirrors only what has a mirrored form of its own: the ramps and the speed camera.
bool Mirrored(const Held& h) { return h.cat == 1 || (h.cat == 3 && h.part == 7); }

}  // namespace

TSL_EVENT(obj_handofgod, Create, 0) {
    self[v::copter] = -4;
    self[v::rot] = 0;
    self[v::flip] = -1;
    self[v::rotsound] = -4;
}

TSL_EVENT(obj_handofgod, Step, 0) {
    Value copter = self[v::copter];
    if (!b::instance_exists(copter)) {
        b::instance_destroy();
        return;
    }
    auto c = at(copter);
    tools::MoveTo(div(c[v::x] + 144, 24) * 24, div(c[v::y], 24) * 24);
    // The body carries the turn too: the world's write-back would otherwise put its angle back.
    self[v::image_angle] = self[v::rot];
    if (!is_undefined(self[v::phy_active])) self[v::phy_rotation] = -self[v::rot];
    Value n = c[v::playernr];
    Held held = HeldBy(n);
    if (s::player_pressed(n, 9) && build::Turnable(held.cat, held.part)) {
        self[v::rot] = s::cycle(self[v::rot] + 90, 0, 360);
        s::rpc_call(n, self[v::rot], si::__lf_obj_handofgod_step_);
    }
    if (Mirrored(held)) {
        if (s::player_pressed(n, 8)) {
            self[v::flip] = -self[v::flip];
            self[v::rotsound] = s::audio_replay_sound(self[v::rotsound], 215, 1, false);
            s::rpc_call(n, self[v::flip], si::__lf_obj_handofgod_step_1);
        }
    } else {
        self[v::flip] = -1;
    }
}
