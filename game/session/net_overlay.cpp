// The network controller's drawing on the GUI layer: the online lobby page in the lobby room while
// joins are open, the session's player list elsewhere outside the match room, the failure page
// once a failure notice is pending, and the departure notice for six seconds.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kLobbyRoom = 6;
constexpr int kWhite = 16777215;
constexpr int kListX = 5, kListY = 5;
constexpr int kOutline = 2;

// "Players:" and one line per user of the session, in the order of its user list.
Value PlayerList() {
    Value text = s::loc("NetStatus", "Players", "Players:");
    for (Value i = 0; i < s::rpc_user_get_count(); ++i)
        text = text + Value("\n") + s::rpc_user_get_name(s::rpc_user_get_uid_at(i));
    return text;
}

void DrawPlayerList() {
    Value text = PlayerList();
    b::draw_set_font(global[g::fnts][global[g::fntid]]);
    b::draw_set_halign(k::fa_left);
    b::draw_set_colour(0);
    for (int a = 0; a < 360; a += 45)
        b::draw_text(Value(kListX) + b::lengthdir_x(kOutline, a), Value(kListY) + b::lengthdir_y(kOutline, a), text);
    b::draw_set_colour(kWhite);
    b::draw_text(kListX, kListY, text);
}

}  // namespace

TSL_EVENT(obj_net_control, Draw, 64) {
    if (!b::instance_exists(o::obj_menu)) {
        if (global[g::room] == kLobbyRoom && global[g::g_rpc_net_allow_join]) {
            s::cmn_menu_update(self[v::mr_net_ui]);
            s::cmn_menu_step_auto(self[v::mr_net_ui]);
            s::cmn_menu_draw_auto(self[v::mr_net_ui]);
            b::draw_set_colour(kWhite);
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            b::draw_set_halign(k::fa_left);
        } else if (global[g::g_rpc_net_is_active] && global[g::room] != global[g::gameroom]) {
            DrawPlayerList();
        }
    }

    // The failure page comes back whenever no menu object is there while the notice is pending.
    if (self[v::popup] == 1 && !b::instance_exists(o::obj_menu)) {
        Value menu = b::instance_create_layer(0, 0, "instances", o::obj_menu);
        at(menu)[v::mr_current] = at(menu)[v::mr_status_fail];
    }

    if (self[v::popupleft] == 1) {
        s::draw_text_outline_ext_a(b::display_get_gui_width() / 2, b::display_get_gui_height() - 240,
                                   self[v::popup_message], 3, global[g::colour][2], 1);
        // A later departure changes the text, not the time it is shown.
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] * 6;
    }
}
