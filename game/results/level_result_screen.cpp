// The campaign level's result screen: the panel over the level, the result page of the menu host
// and the level's leaderboard request.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;

bool OnConsole() { return global[g::os_type] == 21; }

// A time in whole hundredths as the clock shows it: its seconds and its hundredths, each cut off.
double ShownHundredths(const Value& time) {
    Value t = time < 0 ? Value(0) : time;
    return Value(b::floor(t)).Real() * 100 + Value(b::floor((t % 1) * 100)).Real();
}

}  // namespace

// The medal has been presented: the panel may show from this frame on.
TSL_EVENT(obj_game_summary_sp, Alarm, 0) { self[v::showsum] = 1; }

TSL_EVENT(obj_game_summary_sp, Alarm, 1) {
    if (!b::instance_exists(o::obj_menu)) {
        b::instance_create_layer(0, 0, "foreground", o::obj_menu);
        TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_gamesum_sp]; }
    }
    s::scr_highscores_update(global[g::leaderboard][global[g::current_splevel]], 0, 0, 1500);
}

TSL_EVENT(obj_game_summary_sp, Draw, 74) {
    if (!Value(self[v::showsum])) return;
    if (b::instance_exists(o::obj_unlock_menu)) return;
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    Value cx = gw / 2;
    if (self[v::gray] != 1) return;
    s::scr_rectangle(0, 0, gw, gh, 0.8, 0);

    Value amazing = s::loc("objgamesumsp", "amazing", "Amazing!") + " ";
    Value congratulations = s::loc("objgamesumsp", "congratulations", "Congratulations!") + " ";
    Value niceTry = s::loc("objgamesumsp", "nice try", "Nice try") + " ";
    Value labels[3] = {
        s::loc("objgamesumsp", "stars", "stars"),
        s::loc("objgamesum", "ftime", "finish time"),
        s::loc("objgamesumsp", "prevtime", "previous time"),
    };
    Value slower = s::loc("objgamesum", "slower", "slower");
    Value faster = s::loc("objgamesum", "faster", "faster");
    Value colours = global[g::colour];

    Value headline = self[v::gold]     ? amazing
                     : self[v::silver] ? congratulations
                     : self[v::bronze] ? congratulations
                                       : niceTry;
    s::draw_text_outline_ext_a(cx, 120, headline + b::string(self[v::pname]), 3, colours[1], 1);
    s::draw_text_outline_ext_a(cx, 180, self[v::medal_text], 3, self[v::medal_col], 1);

    b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
    b::draw_set_colour(kWhite);
    b::draw_set_halign(2);
    // Every label counts for the column, the previous time's too when it is not drawn.
    Value l = b::max(b::string_width(labels[0]), b::string_width(labels[1]), b::string_width(labels[2])) + 20;
    b::draw_text(l, 280, labels[0]);
    b::draw_text(l, 320, labels[1]);
    if (self[v::prevtime] != 0) b::draw_text(l, 360, labels[2]);
    if (!OnConsole()) {
        b::draw_set_halign(0);
        s::scr_draw_leaderboard_sum(l + 60, 440);
    }

    b::draw_set_halign(2);
    for (Value i = 0; i < global[g::stars][0]; ++i) b::draw_sprite(504, self[v::image_index], l + 60 + 15 * i, 280);
    // A run without a star shows none: the row says so in the column's figures.
    if (!(global[g::stars][0] > 0)) b::draw_text(l + 180, 280, "0");
    b::draw_text(l + 180, 320, s::string_of_time(self[v::fintime]));
    if (self[v::prevtime] != 0) {
        b::draw_text(l + 180, 360, s::string_of_time(self[v::prevtime]));
        // The distance between the two times as they stand above it, so that 0:05.00 against
        // 0:04.83 reads 0:00.17 whatever lies under the shown hundredths; the half hundredth
        // keeps the last digit from falling one short in the division. Two times shown alike
        // are neither slower nor faster.
        double apart = ShownHundredths(self[v::fintime]) - ShownHundredths(self[v::prevtime]);
        Value shown = s::string_of_time((std::fabs(apart) + 0.5) / 100);
        if (apart == 0) {
            b::draw_set_colour(kWhite);
        } else if (self[v::improved] == 1) {
            b::draw_set_colour(global[g::shopcol]);
            shown = shown + " " + faster;
        } else {
            b::draw_set_colour(colours[2]);
            shown = shown + " " + slower;
        }
        b::draw_set_halign(0);
        b::draw_text(l + 210, 360, shown);
        b::draw_set_colour(kWhite);
    }

    b::draw_set_halign(0);
    Value closingY = OnConsole() ? Value(240 + 40 * 7.5) : Value(240 + 40 * 11);
    b::draw_text(l, closingY, b::string(self[v::pname]) + Value(self[v::tx])[self[v::rtx]]);
}

TSL_EVENT(obj_game_summary_sp, Destroy, 0) { global[g::stars][0] = 0; }
