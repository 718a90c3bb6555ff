// The six seconds that open a campaign build round: the "TRACK BUILDING" banner at the top, faded
// out over its last second and a half, and a hint that points at the level's crates or its shop.
// The controller's alarm 4, armed here on the first frame, ends the screen.
#include "game_code.h"
#include "tutorials/help.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kLongBanner = 16;   // characters: a banner this long is drawn as plain outlined text

// A tutorial sequence showing its step hides the hints; the banner still shows. A billboard waits
// for the hints to go (tutorials::BuildOpeningShowing), so one in play does not hide them: on a
// level whose first help object is a billboard, whose `active` only says it has not finished yet,
// the hints never showed.
bool HelpActive() { return tutorials::SequenceShowing(); }

void Hint(const Value& x, const Value& y2, const Value& y3, const char* key, const char* text, const char* arrowKey,
          const char* arrow) {
    if (HelpActive()) return;
    s::draw_text_outline_ext_a(x, y3, s::loc("scrdrawbuildstartsp", key, text), 3, global[g::shopcol], 1);
    s::draw_text_outline_ext_a(x, y2, s::loc("scrdrawbuildstartsp", arrowKey, arrow), 2, global[g::shopcol], 1);
}

}  // namespace

TSL_SCRIPT(scr_draw_build_start_sp) {
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value x = w / 2, y1 = h * 0.088, y2 = h * 0.165, y3 = h * 0.2;
    // The fade has no floor: below 0 it draws as fully transparent.
    Value left = b::alarm_get(4);
    if (left > 0 && left <= global[g::room_speed] * 1.5) self[v::alpha] -= Value(1.5) / global[g::room_speed];
    b::draw_set_alpha(self[v::alpha]);

    Value banner = s::loc("scrdrawbuildstartsp", "0", "TRACK BUILDING");
    if (b::string_length(banner) < kLongBanner)
        s::draw_text_boxed_large_ext_alpha(x, y1, 0, banner, kWhite, 0, 0, self[v::alpha]);
    else
        s::draw_text_outline_ext_a(x, y1, banner, 3, kWhite, 1);

    // Crates win over the shop.
    if (b::instance_exists(o::obj_crate) || b::instance_exists(o::obj_toolbox))
        Hint(x, y2, y3, "collectcrates", "Get the crate!", "crate arrow",
             "Follow the little white arrow to the nearest crate.");
    else if (b::instance_exists(o::obj_shoppingbag))
        Hint(x, y2, y3, "go shopping", "Let's go shopping", "shop arrow", "Follow the little blue arrow to the nearest shop.");

    if (self[v::alarm][4] == -1) self[v::alarm][4] = global[g::room_speed] * 6;
    return 0;
}
