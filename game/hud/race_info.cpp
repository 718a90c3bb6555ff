// The race line of a player's panel: the points and the time (the finish time once the player has
// finished, else the running race time, else the time carried from the checkpoints).
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_gui_raceinfo) {
    Value p = self[v::playernr];
    Value colour = b::instance_exists(global[g::player][p]) ? Value(global[g::colour][1]) : Value(8421504);
    // The campaign colours the line by the points alone.
    if (global[g::gamemode] == "sp_campaign")
        colour = global[g::points][p] < 150 ? Value(global[g::colour][1]) : Value(global[g::colour][3]);
    Value label = s::loc("guiraceinfo", "0", "time");
    Value time = global[g::checkpointtime][p];
    if (global[g::finishtime][p] > 0) time = global[g::finishtime][p];
    else if (global[g::temptime][p] > 0) time = global[g::temptime][p];
    Value text = b::string(global[g::points][p]) + " - " + label + b::string(time);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(self[v::x] + 140, self[v::y] + 68, text, 2, colour, 0);
    b::draw_set_alpha(1);
    return 0;
}
