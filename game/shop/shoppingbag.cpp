// The shopping bag: the shop's entrance in a build round. It drifts on a flight path of its own;
// a helicopter that overlaps it opens its player's shop on the shop key, and one carrying the saw
// cuts it down. Peers name a bag by its start position, the same everywhere.
#include <cmath>

#include "build/placer_tables.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kArrivalSound = 160, kEntrySound = 222;
constexpr int kShopInOut = 16;

bool Warn(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// The HUD panel a player's slot of `gui` holds, or noone.
Value PanelOf(const Value& n) {
    Value panels = global[g::gui].Peek();
    if (!is_array(panels) || panels.Length() <= n.Int()) return -4;
    Value panel = panels.Peek(n.Int());
    if (!build::FiniteNumber(panel) || !b::instance_exists(panel)) return -4;
    return panel;
}

}  // namespace

TSL_EVENT(obj_shoppingbag, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_shoppingbag, Create, 0) {
    self[v::pl] = -4;
    self[v::creator] = -4;
    self[v::mypath] = b::path_add();
    b::path_assign(self[v::mypath], b::choose(0, 1, 6));   // the three floating paths
    b::path_start(self[v::mypath], b::choose(1, 0.3, 0.6), 2, false);

    // Loud near the camera point, fainter further away; at the point itself the distance is 0.
    double d = Value(b::point_distance(self[v::x], self[v::y], global[g::camx], global[g::camy])).Real();
    double gain = d > 0 ? 100 / d : 1;
    self[v::gain] = gain > 1 ? 1 : gain;
    self[v::spawnsnd] = b::audio_play_sound(kArrivalSound, 1, false);
    b::audio_sound_gain(self[v::spawnsnd], self[v::gain] + 0.3, 1);
}

TSL_EVENT(obj_shoppingbag, Step, 0) {
    if (global[g::pause]) return;
    self[v::pl] = b::instance_place(self[v::x], self[v::y], o::obj_player);
    Value pl = self[v::pl];
    if (pl == -4) return;
    auto p = at(pl);
    if (p[v::playerstate] != 2 || p[v::iamready] != 0) return;
    // Every peer cuts its own copy down: nothing is sent.
    if (p[v::saw] == 1) {
        b::instance_destroy();
        return;
    }
    // Only the machine that controls the helicopter sees the key.
    if (p[v::shop] == 0 && s::player_pressed(p[v::playernr], kShopInOut))
        s::rpc_call(p[v::playernr], self[v::xstart], self[v::ystart], self[v::x], self[v::y],
                    si::__lf_obj_shoppingbag_step_);
}

// The "enter shop" prompt over the helicopter under the bag, for whichever player that is.
TSL_EVENT(obj_shoppingbag, Draw, 64) {
    if (global[g::pause] || b::instance_exists(o::obj_menu)) return;
    Value pl = self[v::pl];
    if (pl == -4 || !b::instance_exists(pl)) return;
    auto p = at(pl);
    if (p[v::shop] != 0 || p[v::iamready] != 0) return;
    Value camera = global[g::view_camera][0];
    Value px = (p[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value py = (p[v::y] - 96 - b::camera_get_view_y(camera)) / global[g::ratio];
    Value kw = s::key_width(global[g::gp_key_shopinout], global[g::kb_key_shopinout], -1, 2);
    Value w = s::draw_text_outline_ext_a(px - (12 + kw) / 2, py, s::loc("obj_shoppingbag", "enter", "enter shop"), 3,
                                         global[g::shopcol], 1);
    s::draw_key(px + w / 2 + 12, py + 34, global[g::gp_key_shopinout], global[g::kb_key_shopinout], 0,
                p[v::playernr], 2, -1);
}

TSL_EVENT(obj_shoppingbag, Destroy, 0) {}

// The bag's own path goes with it, whether it is destroyed or its room ends.
TSL_EVENT(obj_shoppingbag, CleanUp, 0) {
    if (b::path_exists(self[v::mypath])) b::path_delete(self[v::mypath]);
}

// A player enters the shop through a bag: the player and the panel switch to the shop, an
// indicator marks the bag's place, and the bag goes (if this peer still has it).
TSL_SCRIPT(__lf_obj_shoppingbag_step_) {
    constexpr const char* body = "__lf_obj_shoppingbag_step_";
    if (!build::NumberArgs(args, 5)) {
        Warn(body, "whose arguments are not a player number and four coordinates");
        return 0;
    }
    if (!build::PlayerSlot(args[0])) {
        Warn(body, "naming no player");
        return 0;
    }
    Value n = args[0];
    TSL_WITH(s::rpc_player(n)) {
        self[v::shop] = 1;
        Value panel = PanelOf(n);
        if (panel != -4) at(panel)[v::shop] = 1;
        b::audio_play_sound(kEntrySound, 1, false);
        Value indicator = b::instance_create_layer(args[3], args[4], "foreground", o::obj_shop_indicator);
        at(indicator)[v::pl] = n;
        Value bag = s::instance_find_start(o::obj_shoppingbag, args[1], args[2]);
        if (bag != -4) b::instance_destroy(bag);
    }
    return 0;
}
