// A player's line of race information on the HUD panel: the points, then the finish time once
// the player is through, else the running race time, else the time carried from the checkpoints.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kGrey = 8421504;   // 128, 128, 128: the player has no instance
constexpr double kCampaignTarget = 150;
constexpr double kLineX = 140, kLineY = 68;

}  // namespace

TSL_SCRIPT(scr_gui_raceinfo) {
    Value p = self[v::playernr];
    Value colour = b::instance_exists(global[g::player][p]) ? Value(global[g::colour][1]) : Value(kGrey);
    // In the campaign the line turns green once the level's points are reached.
    if (global[g::gamemode] == "sp_campaign")
        colour = global[g::points][p] < kCampaignTarget ? global[g::colour][1] : global[g::colour][3];
    Value label = s::loc("guiraceinfo", "0", "time");
    Value time = global[g::finishtime][p];
    if (!(time > 0)) time = global[g::temptime][p];
    if (!(time > 0)) time = global[g::checkpointtime][p];
    Value text = b::string(global[g::points][p]) + " - " + label + b::string(time);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(self[v::x] + kLineX, self[v::y] + kLineY, text, 2, colour, 0);
    b::draw_set_alpha(1);
    return 0;
}
