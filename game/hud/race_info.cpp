// A player's line of race information on the HUD panel: the points, then the finish time once
// the player is through, else the running race time (counted from the race clock for a player on
// the track), else the time carried from the checkpoints.
#include "game_code.h"
#include "hud_common.h"

using namespace tsl;

namespace {

constexpr double kGrey = 8421504;   // 128, 128, 128: the player has no instance
constexpr double kCampaignTarget = 150;
constexpr double kLineX = 140, kLineY = 68;

bool ControllerRacing() {
    return b::instance_exists(o::obj_control) && o::obj_control[v::race] == 1 && static_cast<bool>(global[g::timing]);
}

// A player on the track while the clock of his race runs and he is not through: the reading of
// his last checkpoint is a time of the race before, once a build round came between, and stood on
// the line all through this one. His time is the one he carries and the clock. In an all-together
// race that is everybody not yet done; in the turn races and the hot seat only the driver in turn,
// and only until his turn is over (the clock may run on into the hand-over, by when his reading
// is what he carries).
bool RacingNow(const Value& p) {
    if (!ControllerRacing() || global[g::finished][p] == 1) return false;
    if (global[g::gamemode] == "alltogether") return !(global[g::time_check][p] == 1);
    if (global[g::gamemode] == "farfaraway" || global[g::gamemode] == "hotseat")
        return o::obj_control[v::ffa_pl] == p && o::obj_control[v::timeset] == 0;
    return false;
}

Value RaceClock() {
    return o::obj_control[v::mins] * 60 + o::obj_control[v::secs] + o::obj_control[v::msecs] / 100;
}

}  // namespace

TSL_SCRIPT(scr_gui_raceinfo) {
    Value p = self[v::playernr];
    Value colour = b::instance_exists(global[g::player][p]) ? Value(global[g::colour][1]) : Value(kGrey);
    // In the campaign the line turns green once the level's points are reached.
    if (global[g::gamemode] == "sp_campaign")
        colour = global[g::points][p] < kCampaignTarget ? global[g::colour][1] : global[g::colour][3];
    Value label = s::loc("guiraceinfo", "0", "time");
    Value time = global[g::finishtime][p];
    if (!(time > 0) && RacingNow(p)) time = global[g::checkpointtime][p] + RaceClock();
    if (!(time > 0)) time = global[g::temptime][p];
    if (!(time > 0)) time = global[g::checkpointtime][p];
    Value text = b::string(global[g::points][p]) + " - " + label + b::string(time);
    hud::ClockGlyphsReady(g::fnt, "0123456789.");
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(self[v::x] + kLineX, self[v::y] + kLineY, text, 2, colour, 0);
    b::draw_set_alpha(1);
    return 0;
}
