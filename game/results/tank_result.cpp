// The tank match result: the winner named at once, the statistics panel two seconds later.
#include "game_code.h"
#include "results/result_shared.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kIconSprite = 431;
constexpr int kIconFrameSprite = 429;

// Whether the match ended without five victories and another player has as many as `winner`.
bool LevelAtTheTop(const Value& winner) {
    if (global[g::victories][winner] == 5) return false;
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (i != winner && global[g::victories][i] == global[g::victories][winner]) return true;
    return false;
}

// On a draw no tank pulses: the page names no winner, and the icon would crown one.
void DrawPanel(Inst& self, const Value& gw, const Value& gh, bool draw) {
    s::scr_rectangle(0, 0, gw, gh, 0.8, 0);
    results::AdvancePulse(self);
    const Value labels[6] = {
        s::loc("objgamesum_update", "victories", "victories"),
        s::loc("objgamesum_update", "kills", "direct hits"),
        s::loc("objgamesum_update", "deaths", "tanks lost"),
        s::loc("objgamesum", "tpartsd", "track parts destroyed"),
        s::loc("objgamesum", "crates", "crates collected"),
        s::loc("objgamesum", "trap", "trap attacks"),
    };
    const GlobalId values[6] = {g::victories, g::kills, g::deaths, g::partsdestroyed, g::cratescollected, g::trapattacks};
    b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
    Value widest = 0;
    for (const Value& label : labels) widest = b::max(widest, b::string_width(label));
    Value labelX = widest + 50;
    Value top = results::TableTop(gh);
    b::draw_set_colour(kWhite);
    b::draw_set_halign(2);
    for (int row = 1; row <= 6; ++row) b::draw_text(labelX, top + 40 * row, labels[row - 1]);
    Value halfW = b::sprite_get_width(kIconFrameSprite) / 2, halfH = b::sprite_get_height(kIconFrameSprite) / 2;
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value s = i == self[v::win] && !draw ? Value(self[v::scale]) : Value(1);
        b::draw_sprite_ext(kIconSprite, self[v::image_index], labelX + 100 + 180 * i - halfW, top - halfH, s, s, 0,
                           global[g::playercolour][i], 1);
        for (int row = 1; row <= 6; ++row)
            b::draw_text(labelX + 180 + 180 * i, top + 40 * row, b::string(global[values[row - 1]][i]));
    }
}

}  // namespace

// The winner is the highest player number with exactly five victories or, when nobody has them
// (the match's battles ran out), the one with the most, the highest player number among equals; a
// client waits hidden for the server's choice, or shows it at once when it came first.
TSL_EVENT(obj_game_summary_tankgame, Create, 0) {
    self[v::gray] = 0;
    self[v::alarm][1] = global[g::room_speed] * 2;
    self[v::scale] = 1;
    self[v::win] = -1;
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::victories][i] == 5) self[v::win] = i;
    if (self[v::win] == -1) {
        self[v::win] = 0;
        for (Value i = 1; i < global[g::playercount]; ++i)
            if (global[g::victories][i] >= global[g::victories][self[v::win]]) self[v::win] = i;
    }
    if (global[g::g_rpc_net_is_server]) s::rpc_call_ns(self[v::win], si::__lf_obj_game_summary_tankgame_create_);
    else if (!rounds::ShowEarlyTankWinner(self)) self[v::visible] = 0;
}

TSL_EVENT(obj_game_summary_tankgame, Alarm, 1) {
    self[v::gray] = 1;
    self[v::start] = 1;
    self[v::dest] = 2;
    self[v::duration] = 10;
    self[v::time] = 0;
    if (!b::instance_exists(o::obj_menu)) {
        b::instance_create_layer(0, 0, "foreground", o::obj_menu);
        TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_gamesum_tank]; }
    }
    s::scr_switch_set_guisize(1408, 792);
}

TSL_EVENT(obj_game_summary_tankgame, Draw, 74) {
    if (b::instance_exists(o::obj_unlock_menu)) return;
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    // Level leaders after the match's last battle: nobody has won it.
    const bool draw = LevelAtTheTop(self[v::win]);
    if (self[v::gray] == 1) DrawPanel(self, gw, gh, draw);
    Value headline = b::string(global[g::playername][self[v::win]]) + " " + s::loc("objgamesum", "win", "wins!");
    Value colour = global[g::playercolour][self[v::win]];
    if (draw) {
        headline = s::loc("objgamesum", "tankdraw", "A draw!");
        colour = kWhite;
    }
    // Above the panel's tank pictures, which come with the panel two seconds later.
    Value below = results::SpriteTop(kIconSprite, results::TableTop(gh) - b::sprite_get_height(kIconFrameSprite) / 2);
    results::Headline place = results::PlaceHeadline(headline, results::HeadlineSize(true), below);
    s::draw_text_outline_ext_a(gw / 2, place.y, headline, place.size, colour, 1, 1);
    if (global[g::g_rpc_net_is_active] && !Value(global[g::g_rpc_net_is_server]))
        s::draw_text_outline_ext_a(gw / 2, gh - 160,
                                   s::loc("menu", "waiting2", "Please wait for the host to start the next game..."), 2,
                                   Value(global[g::colour])[2], 1);
}
