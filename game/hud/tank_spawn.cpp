// The tank game's join banner over the arena: an invitation to join while a device is free, and
// the goal of the battle. The join point may draw it over several empty slots in one frame; each
// lands on the same place, so the picture is the same as one.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kJoinY = 30;
constexpr double kGoalY = 130;
// A long translation of the invitation would run off the screen at the large size.
constexpr double kLongJoinText = 35;

}  // namespace

TSL_SCRIPT(scr_gui_tankgame_spawn) {
    Value freeDevices = args[0];
    Value goal = b::string_upper(s::loc("playerspawn_new", "Destroy the other tanks!", "Destroy the other tanks!"));
    Value join = b::string_upper(
        s::loc("playerspawn_new", "Join the game! press any key.", "Join the game! press any key"));
    Value x = b::display_get_gui_width() / 2;
    // The caller's vertical alignment is passed on: the banner sits where the join screen aligns.
    Value valign = b::draw_get_valign();
    if (freeDevices > 0) {
        Value size = b::string_length(join) > kLongJoinText ? 2 : 3;
        s::draw_text_outline_ext_a(x, kJoinY, join, size, kWhite, 1, valign, 1);
    }
    s::draw_text_outline_ext_a(x, kGoalY, goal, 2, kWhite, 1, valign, 1);
    return 0;
}
