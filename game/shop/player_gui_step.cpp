// The per-player HUD panel's step: it ends the panel outside the match room, follows the match's
// phase, slides the panel to its place and runs the inventory or the shop scripts of its player.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

// The slide step for a distance: cut towards zero to an even whole number of pixels.
Value SlideStep(const Value& from, const Value& to) {
    double d = std::fabs(Value(to - from).Real());
    return 2 * std::floor(std::trunc(d) / 2);
}

// Towards the lower `ypos` (the race and the inventory bar); always ends on the target.
void SlideDown() {
    Value target = self[v::my_y];
    Value s = SlideStep(self[v::y], target);
    if (self[v::y] < target - 8) self[v::y] += s / 4;
    else if (self[v::y] < target) self[v::y] += 2;
    else self[v::y] = target;
}

// Towards the higher `yposshop` (the shop screen); always ends on the target.
void SlideUp() {
    Value target = self[v::my_y];
    Value s = SlideStep(self[v::y], target);
    if (self[v::y] > target + 8) self[v::y] -= s / 4;
    else if (self[v::y] > target) self[v::y] -= 2;
    else self[v::y] = target;
}

// Each test sees `x` as the tests before it left it, so a panel right of its place comes to
// rest up to 8 pixels short of it.
void SlideAcross() {
    Value target = self[v::my_x];
    Value s = SlideStep(self[v::x], target);
    if (self[v::x] < target - 8) self[v::x] += s / 4;
    if (self[v::x] < target && self[v::x] >= target - 8) self[v::x] += 2;
    if (self[v::x] > target && self[v::x] > target + 8) self[v::x] -= s / 4;
    if (self[v::x] > target && self[v::x] >= target + 8) self[v::x] -= 2;
}

}  // namespace

TSL_EVENT(obj_player_gui, Step, 0) {
    if (global[g::room] != global[g::gameroom]) {
        b::instance_destroy();
        return;
    }
    if (global[g::pause] == 1) return;

    Value n = self[v::playernr];
    Value pl = global[g::player][n];
    if (b::instance_exists(pl)) {
        auto p = at(pl);
        self[v::inventory] = (p[v::startselecter] || p[v::iamready]) ? 0 : 1;
    } else {
        self[v::inventory] = 0;
    }

    self[v::my_x] = self[v::gui_x] + global[g::startposition][n] * self[v::sw];
    SlideAcross();

    for (Value i = 0; i < self[v::slotcount]; ++i) {
        self[v::invslotx][i] = self[v::x] + 170 + 72 * i;
        self[v::invsloty][i] = self[v::y] + 84;
        self[v::shopslotx][i] = self[v::x] + 170 + 72 * i;
        self[v::shopsloty][i] = self[v::y] + 156;
    }

    if (b::instance_exists(o::obj_control)) {
        self[v::race] = o::obj_control[v::race];
        self[v::build] = o::obj_control[v::build];
    }

    if (self[v::race] == 1) {
        self[v::shop] = 0;
        self[v::buying] = 0;
        self[v::selling] = 1;
        self[v::cat] = 99;
        self[v::part] = 99;
        self[v::partchosen] = 0;
        self[v::my_y] = self[v::ypos];
        SlideDown();
    }

    if (self[v::build] == 1 && self[v::inventory]) {
        if (self[v::shop] == 0) {
            self[v::my_y] = self[v::ypos];
            SlideDown();
            self[v::partcount] = s::qs_list_size(global[g::partslist][n]);
            s::scr_gui_inv_select();
            s::scr_init_trackpartplacer();
            s::scr_place_trackpart();
        }
        // Tested after the inventory bar: a panel whose shop opened there runs the shop at once.
        if (self[v::shop] == 1) {
            self[v::my_y] = self[v::yposshop];
            SlideUp();
            s::scr_gui_shop_select();
            s::scr_gui_shop_sell_buy();
        }
    }

    if (self[v::caninvselect] == 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 10;
}
