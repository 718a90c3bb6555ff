// A player's row of the hot-seat build-time list: a bar of the budget left, framed, with the
// player's name and points just left of it; the builder whose turn it is in yellow.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kGrey = 8421504;
constexpr double kOthersAlpha = 0.7;
constexpr int kBarFrame = 459;
constexpr double kBarRight = 310, kBarLength = 300;
constexpr double kTop = 120, kBottom = 140, kRowStep = 30;

}  // namespace

TSL_SCRIPT(scr_gui_draw_btime_hs) {
    Value n = self[v::playernr];
    Value name = global[g::playername][n];
    Value points = global[g::points][n];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value a = b::string_width(b::string(name) + " ");
    Value bw = b::string_width(b::string(points) + " ");
    Value h = b::string_height(b::string(name) + " ");

    const bool builder = o::obj_control[v::ffa_pl] == n;
    Value colour = builder ? Value(global[g::colour][1]) : Value(kGrey);
    Value alpha = builder ? Value(1) : Value(kOthersAlpha);

    Value row = Value(global[g::startposition][n]) * kRowStep;
    // A match set up without a budget shows empty bars rather than stopping on the division.
    Value budget = global[g::maxbuildtime];
    Value share = budget > 0 ? Value(global[g::player_btime][n]) / budget : Value(0);
    Value x1 = b::display_get_gui_width() - kBarRight;
    Value y1 = row + kTop;
    Value x2 = x1 + share * kBarLength;
    Value y2 = row + kBottom;

    b::draw_set_alpha(alpha);
    b::draw_set_colour(colour);
    b::draw_rectangle(x1, y1, x2, y2, 0);
    b::draw_set_colour(0);
    b::draw_sprite(kBarFrame, self[v::image_index], x1, y1);
    b::draw_set_colour(16777215);

    Value valign = b::draw_get_valign();
    s::draw_text_outline_ext_a(x1 - a - bw, y2 - h / 2, name, 2, colour, 0, valign, alpha);
    s::draw_text_outline_ext_a(x1 - bw, y2 - h / 2, points, 2, colour, 0, valign, alpha);
    b::draw_set_alpha(1);
    return 0;
}
