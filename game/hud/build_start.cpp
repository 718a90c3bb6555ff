// The banner that opens a build round: the title and the round line while the game holds still,
// and, on the banner's first frame, the build round's timers: the banner's own end, the crate
// drop, the turn clock and the shops.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
// A title this long would overrun the box, so it is drawn as large outlined text instead.
constexpr double kBoxedTitleLimit = 16;

}  // namespace

TSL_SCRIPT(scr_gui_buildstart) {
    Value x = args[0], y = args[1];
    Value h = b::display_get_gui_height();
    Value title = global[g::tankgame] ? s::loc("controldrawgui_update", "prepare", "PREPARE FOR BATTLE")
                                      : s::loc("controldrawgui", "build", "TRACK BUILDING");
    Value lastRound = s::loc("controldrawgui", "chance", "last chance");
    Value roundLabel = s::loc("controldrawgui", "round", "round");

    if (self[v::buildstart] == 1 && self[v::race] == 0) {
        global[g::pause] = 1;
        Value titleY = h * 0.092;
        if (b::string_length(title) < kBoxedTitleLimit)
            s::draw_text_boxed_large_ext(x, titleY, 0, title, kWhite, 0, 0);
        else
            s::draw_text_outline_ext_a(x, titleY, title, 3, kWhite, 1);

        // The last round is tested first: a match of no rounds is in its last one at round 0.
        Value round = global[g::current_gameround];
        Value line;
        if (round == global[g::gamerounds]) line = lastRound;
        // The label and the number one blank apart: a translation that ends in its blank keeps it.
        else if (round != 0)
            line = (b::string_char_at(roundLabel, b::string_length(roundLabel)) == " " ? roundLabel : roundLabel + " ") +
                   b::string(round);
        if (!is_undefined(line)) s::draw_text_boxed_large_ext(x, h * 0.2, 0, line, global[g::colour][3], 0, 0);

        // The hot-seat rules run their own timers.
        if (global[g::gamemode] != "hotseat") {
            Value r = global[g::room_speed];
            if (self[v::alarm][4] == -1) self[v::alarm][4] = r * 3;
            // Only the frame that started the banner's clock starts the others: a banner that
            // finds its clock already running leaves the round's timers to whoever runs it.
            if (self[v::alarm][4] == r * 3) {
                if (self[v::alarm][5] == -1) self[v::alarm][5] = r * 3;
                if (self[v::alarm][2] == -1) self[v::alarm][2] = r * 3;
                if (b::instance_exists(o::obj_shop_spawner) && o::obj_shop_spawner[v::alarm][0] == -1) {
                    TSL_WITH(o::obj_shop_spawner) { self[v::alarm][0] = r * 4; }
                }
            }
        }
    }
    s::scr_gui_crates_go(x, y);
    return 0;
}
