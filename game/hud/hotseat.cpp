// The hot-seat HUD: the start of each build turn (the builder's name, "ready?", the start prompt,
// then the timers armed by the start press) and the message after the race order changed.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kIdle = -1;
constexpr int kStartAction = 4;
constexpr double kPromptStep = 48;
constexpr double kReorderRise = 200;

}  // namespace

TSL_SCRIPT(scr_gui_hs) {
    Value x = args[0], y = args[1];
    if (self[v::ordering] == 1) {
        Value reorder = s::loc("controldrawgui", "reorder_hs", "start positions reorganized");
        s::draw_text_outline_ext_a(x, b::display_get_gui_height() - kReorderRise, reorder, 3, kWhite, 1);
    }
    b::draw_set_colour(kWhite);
    if (!(global[g::pause] == 1 && self[v::build] == 1)) return 0;

    Value delay = Value(global[g::room_speed]) * 3;
    if (self[v::alarm][4] == kIdle) {
        Value p = self[v::ffa_pl];
        Value ready = b::string(global[g::playername][p]) + " " + s::loc("controldrawgui", "ready", "ready?");
        s::draw_text_boxed_large_ext(x, y - kPromptStep, 0, ready, kWhite, 0, 0);
        Value gp = global[g::gp_key_start1], kb = global[g::kb_key_start1];
        Value kw = s::key_width(gp, kb, p, 3);
        Value press = s::loc("controldrawgui", "press", "press") + " ";
        s::draw_text_outline_ext_a(x - kw / 2, y + kPromptStep, press, 3, kWhite, 1);
        s::draw_key(x - kw / 2, y + kPromptStep, gp, kb, press, p, 3, 0);
    }
    // Only player 0 starts a turn: hot seat is played on one machine.
    if (s::player_check(0, kStartAction) && self[v::alarm][4] == kIdle) self[v::alarm][4] = delay;
    // The frame of the press: the turn clock and the crates start with the end of the delay, the
    // shop a second later. A timer already running keeps its time.
    if (self[v::alarm][4] == delay) {
        if (self[v::alarm][5] == kIdle) self[v::alarm][5] = delay;
        if (self[v::alarm][2] == kIdle) self[v::alarm][2] = delay;
        if (b::instance_exists(o::obj_shop_spawner) && o::obj_shop_spawner[v::alarm][0] == kIdle)
            o::obj_shop_spawner[v::alarm][0] = Value(global[g::room_speed]) * 4;
    }
    return 0;
}
