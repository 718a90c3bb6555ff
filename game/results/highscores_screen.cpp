// The leaderboard screen of the current campaign level: a title, the table of the rows downloaded
// last, and one button that cycles through four views of the board, asking for each as it comes.
#include "game_code.h"

using namespace tsl;

namespace {

const double kWhite = 16777215;
const int kViews = 4;

// The view the button names after a press, and the request that view sends.
void RequestView(const Value& selected) {
    Value name = global[g::leaderboard][global[g::current_splevel]];
    if (selected == 0) s::scr_highscores_update(name, 0, 0);
    else if (selected == 1) s::scr_highscores_update(name, 0, global[g::highscores_default_count]);
    else if (selected == 2) s::scr_highscores_update(name, 1, 0);
    else s::scr_highscores_update(name, 2, 0);
}

}  // namespace

TSL_EVENT(obj_highscores, Create, 0) {
    self[v::title] = s::loc("leaderboard", "title", "Kelvane leaderboard");
    self[v::btnname] = s::loc("leaderboard", "switchbutton", "cycle scores:");
    self[v::btntxt][0] = s::loc("leaderboard", "topscorespage1", "Top scores p1");
    self[v::btntxt][1] = s::loc("leaderboard", "topscorespage2", "Top scores p2");
    self[v::btntxt][2] = s::loc("leaderboard", "topscoresplayer", "Your rank");
    self[v::btntxt][3] = s::loc("leaderboard", "topscoresfriends", "Friends");
    // Nothing is asked for yet: the table shows what was downloaded last.
    self[v::selected] = 1;
    self[v::canselect] = 1;
}

TSL_EVENT(obj_highscores, Draw, 64) {
    Value cx = b::display_get_gui_width() / 2;
    s::draw_text_outline_ext_a(cx, 140, self[v::title], 3, kWhite, 1);
    s::scr_highscores_draw(cx - 400, 300);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_text(cx - 400, 200, self[v::btnname]);
    // A press while the button cools down still draws it, but changes nothing.
    if (s::scr_draw_mbtn_faleft(cx - 400, 250, Value(self[v::btntxt])[self[v::selected]]) && self[v::canselect]) {
        self[v::canselect] = 0;
        self[v::selected] = self[v::selected] < kViews - 1 ? self[v::selected] + 1 : Value(0);
        RequestView(self[v::selected]);
    }
    if (self[v::canselect] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;
}

TSL_EVENT(obj_highscores, Alarm, 0) { self[v::canselect] = 1; }
