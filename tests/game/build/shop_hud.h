// Player `slot`'s HUD as the shop leaves it: no placer, the inventory open and nothing chosen yet;
// the build tests and the game benchmarks start their placing from here.
#pragma once
#include "game_code.h"

namespace build_test {

inline tsl::Value ShopHud(int slot, const tsl::Value& pad) {
    using namespace tsl;
    Value hud = b::instance_create_layer(0, 0, "instances", o::obj_player_gui);
    auto h = at(hud);
    h[v::playernr] = slot;
    h[v::pad] = pad;
    h[v::placer] = -4;
    h[v::inventory] = 1;
    h[v::shop] = 0;
    h[v::selected] = 0;
    h[v::cat] = 99;
    h[v::part] = 99;
    h[v::curpart] = 99;
    h[v::partchosen] = 0;
    h[v::active] = 0;
    h[v::partcount] = 0;
    h[v::canselect] = 0;
    h[v::placepart] = -4;
    h[v::rot] = 0;
    h[v::flip] = -1;
    h[v::prt] = -4;
    return hud;
}

}  // namespace build_test
