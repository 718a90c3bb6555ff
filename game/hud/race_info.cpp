// A player's line of race information on the HUD panel: the points, then the finish time once
// the player is through, else the running race time (counted from the race clock in an
// all-together race), else the time carried from the checkpoints.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kGrey = 8421504;   // 128, 128, 128: the player has no instance
constexpr double kCampaignTarget = 150;
constexpr double kLineX = 140, kLineY = 68;

bool ControllerRacing() {
    return b::instance_exists(o::obj_control) && o::obj_control[v::race] == 1 && static_cast<bool>(global[g::timing]);
}

// A player of an all-together race while its clock runs and he is not through: the reading of
// his last checkpoint is a time of the race before, once a build round came between, and stood on
// the line all through this one. His time is the one he carries and this race's clock.
bool RacingTogether(const Value& p) {
    return global[g::gamemode] == "alltogether" && ControllerRacing() && !(global[g::finished][p] == 1) &&
           !(global[g::time_check][p] == 1);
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
    if (!(time > 0) && RacingTogether(p)) time = global[g::checkpointtime][p] + RaceClock();
    if (!(time > 0)) time = global[g::temptime][p];
    if (!(time > 0)) time = global[g::checkpointtime][p];
    Value text = b::string(global[g::points][p]) + " - " + label + b::string(time);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(self[v::x] + kLineX, self[v::y] + kLineY, text, 2, colour, 0);
    b::draw_set_alpha(1);
    return 0;
}
