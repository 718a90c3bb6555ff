// The shop indicator: while a player shops, a faint marker flies from the bag the player used
// into the player's HUD panel, and the shop sign with the exit prompt floats over the helicopter.
#include "controls/prompts.h"
#include "hud_common.h"

using namespace tsl;

namespace {

constexpr double kMarker = 551;
constexpr double kMarkerAlpha = 0.4;
constexpr double kFlightSpeed = 50;   // GUI pixels a step

// The player instance of player `n`, or noone.
Value PlayerOf(const Value& n) {
    Value players = global[g::player].Peek();
    if (!is_array(players) || !hud::Number(n) || n.Real() < 0 || n.Real() >= players.Length()) return -4;
    Value id = players.Peek(n.Int());
    return hud::Exists(id) ? id : Value(-4);
}

}  // namespace

TSL_EVENT(obj_shop_indicator, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_shop_indicator, Create, 0) {
    self[v::pl] = -1;
    self[v::mypath] = b::path_add();
    self[v::guix] = 0;
    self[v::guiy] = 0;
    self[v::go] = 0;
    self[v::alarm][0] = global[g::room_speed] / 6;
}

// From here on the indicator lives in GUI pixels: the bag's place, 96 room pixels above the bag,
// is where the marker starts for the panel.
TSL_EVENT(obj_shop_indicator, Alarm, 0) {
    Value panel = hud::PanelOf(self[v::pl]);
    if (panel == -4) return;
    Value gx = hud::GuiX(self[v::x]);
    Value gy = hud::GuiY(self[v::y] - 96);
    self[v::guix] = gx;
    self[v::guiy] = gy;
    self[v::x] = gx;
    self[v::y] = gy;
    b::path_add_point(self[v::mypath], self[v::x], self[v::y], 100);
    b::path_add_point(self[v::mypath], at(panel)[v::x] + 100, at(panel)[v::y], 100);
    b::path_set_closed(self[v::mypath], false);
    b::path_start(self[v::mypath], kFlightSpeed, 0, false);
    self[v::go] = 1;
}

TSL_EVENT(obj_shop_indicator, Step, 0) {
    if (self[v::pl] <= -1) return;
    Value player = PlayerOf(self[v::pl]);
    if (player != -4 && at(player)[v::shop] == 0) b::instance_destroy();
}

TSL_EVENT(obj_shop_indicator, Draw, 0) {}

TSL_EVENT(obj_shop_indicator, Draw, 64) {
    if (global[g::pause]) return;
    if (self[v::pl] <= -1 || self[v::go] != 1) return;
    Value pl = self[v::pl];
    Value player = PlayerOf(pl);
    if (player == -4) return;
    b::draw_set_alpha(kMarkerAlpha);
    if (self[v::path_position] < 1) b::draw_sprite(kMarker, self[v::image_index], self[v::x], self[v::y]);
    b::draw_set_alpha(1);

    Value px = hud::GuiX(at(player)[v::x]);
    Value py = hud::GuiY(at(player)[v::y] - 120);
    b::draw_sprite(self[v::sprite_index], self[v::image_index], px, py - 30);
    Value gp = global[g::gp_key_shopinout], kb = global[g::kb_key_shopinout];
    // The text and the glyph after it are centred together on the player, by the gamepad glyph's
    // width; the glyph stands from 12 pixels past the text.
    Value kw = s::key_width(gp, kb, -1, 2);
    Value text = s::loc("obj_shopindicator", "exit", "Exit shop");
    Value tx = px - (kw + 12) / 2;
    Value tw = s::draw_text_outline_ext_a(tx, py, text, 3, global[g::shopcol], 1);
    prompts::DrawFrom(tx + tw / 2 + 12, py + 34, gp, kb, pl, 2);
}

TSL_EVENT(obj_shop_indicator, CleanUp, 0) { b::path_delete(self[v::mypath]); }
