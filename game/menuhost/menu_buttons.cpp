// The boxed buttons that open a screen behind the grey-out overlay (the unlock menu, the hot-seat
// add-players screen) and the two picture buttons that open a web page.
#include "game_code.h"
#include "game_config.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kHoverSound = 171;
const int kOpenSound = 134;

void PlayHoverSound() {
    if (b::audio_is_playing(kHoverSound)) b::audio_stop_sound(kHoverSound);
    b::audio_play_sound(kHoverSound, 1, false);
    b::audio_sound_gain(kHoverSound, 0.6, 0);
}

Value HoverColour() { return Value(global[g::colour])[1]; }

// The overlay lies one depth below the button, under the screen the button opens.
Value OpenOverlay(Inst& self) { return b::instance_create_depth(0, 0, self[v::depth] - 1, o::obj_grayout); }

// A picture button that opens a page: hover and press are decided anew each frame from the
// pointer alone (neither the overlay nor the active input is consulted).
void DrawLinkButton(Inst& self, bool inside, const char* url, const Value& ax, const Value& ay, const char* caption) {
    Value col = kWhite;
    if (inside) {
        s::mouse_over_btn();
        col = HoverColour();
        if (s::scr_menu_clicked()) s::scr_open_web_page(url);
    }
    s::draw_text_outline_ext_a(ax, ay, b::string_hash_to_newline(caption), 1, kWhite, 1);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, col, 0.9);
}

}  // namespace

// ---- The unlock-menu button ----

TSL_EVENT(obj_unlock_menu_input, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_unlock_menu_input, Create, 0) {
    self[v::pad] = -1;
    self[v::carselecting] = 0;
    self[v::mselected] = 0;
    self[v::canselect] = 1;
    self[v::gpselected] = 0;
    self[v::selected] = 0;
    self[v::menubutcol] = Value(global[g::colour])[3];
    self[v::textcol] = kBlack;
    self[v::s] = s::loc("inputs", "unlockm", "unlock menu");
    self[v::bw] = s::string_width_boxed(self[v::s], 1);
    self[v::menuselect] = 0;
    self[v::menuindex] = 0;
    self[v::creator] = -4;
    self[v::active] = 0;
}

TSL_EVENT(obj_unlock_menu_input, Alarm, 0) { self[v::canselect] = 1; }

TSL_EVENT(obj_unlock_menu_input, Step, 0) {
    const int h = 50;
    // The creation point stays the centre of the box; x is its left edge.
    self[v::x] = self[v::xstart] - self[v::bw] / 2;
    Value mx = global[g::mouse_gui_x];
    Value my = global[g::mouse_gui_y];
    if (global[g::grayout] == -4 && self[v::carselecting] == 0) {
        Value x = self[v::x], y = self[v::y], bw = self[v::bw];
        bool inside = mx > x && mx < x + bw && my > y && my < y + h;
        bool mouse = static_cast<bool>(global[g::mouseactive]);
        self[v::mselected] = inside && mouse ? 1 : 0;
        if (self[v::mselected] || self[v::gpselected]) {
            s::mouse_over_btn();
            if (self[v::menubutcol] != HoverColour()) PlayHoverSound();
            self[v::menubutcol] = HoverColour();
            if (s::scr_menu_clicked() && self[v::canselect]) {
                if (inside || (self[v::gpselected] && !mouse)) self[v::selected] = 1;
            }
        } else {
            self[v::menubutcol] = kWhite;
        }
    }
    // A pending press opens the menu in the first step in which none is open.
    if (self[v::selected] == 1) {
        if (!b::instance_exists(o::obj_unlock_menu)) {
            self[v::active] = 0;
            b::audio_play_sound(kOpenSound, 1, false);
            self[v::um] = b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
            at(self[v::um])[v::creator] = self[v::id];
            global[g::grayout] = OpenOverlay(self);
            self[v::selected] = 0;
        } else {
            self[v::active] = 1;
        }
    }
    if (self[v::canselect] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;
}

TSL_EVENT(obj_unlock_menu_input, Draw, 64) {
    if (global[g::pause]) return;
    Value bw = self[v::bw];
    s::draw_text_boxed(self[v::x] + bw / 2, self[v::y], self[v::s], self[v::textcol], self[v::menubutcol]);
    s::draw_text_outline_ext_a(self[v::x] + bw - 12, self[v::y] - 12, global[g::keycount], 2, HoverColour(), 0);
}

// ---- The add-players button ----

TSL_EVENT(obj_add_players_hs_input, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_add_players_hs_input, Create, 0) {
    self[v::text0] = s::loc("inputs", "addplayersbutton", "add players");
    self[v::pad] = -1;
    self[v::active] = 0;
    self[v::mselected] = 0;
    self[v::gpselected] = 0;
    self[v::menuindex] = 0;
    self[v::creator] = -4;
    self[v::selected] = 0;
    self[v::menubutcol] = kWhite;
    self[v::textcol] = kBlack;
    self[v::canselect] = 1;
}

TSL_EVENT(obj_add_players_hs_input, Alarm, 0) { self[v::canselect] = 1; }

namespace {

// The hot-seat players are added to a match of this machine alone: while a session is joined or
// hosted, or its failure page is up, the lobby room's button is neither shown nor pressed. It
// belongs to the party page: the pages the party page opens (set-up, names, level) show none.
bool HotSeatOffered() {
    if (global[g::g_rpc_net_is_active]) return false;
    if (b::instance_exists(o::obj_menu) && !Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_party])) return false;
    return !(b::instance_exists(o::obj_net_control) && o::obj_net_control[v::popup] == 1);
}

}  // namespace

TSL_EVENT(obj_add_players_hs_input, Step, 0) {
    self[v::visible] = HotSeatOffered() ? 1 : 0;
    if (!HotSeatOffered()) return;
    Value mx = global[g::mouse_gui_x];
    Value my = global[g::mouse_gui_y];
    if (global[g::grayout] == -4) {
        Value text = self[v::text0];
        Value w = b::string_width(text);
        Value x = self[v::x], y = self[v::y];
        bool inside = mx > x - 12 - w / 2 && mx < x + w / 2 + 12 && my > y - 4 && my < y + b::string_height(text) + 4;
        self[v::mselected] = inside && global[g::mouseactive] ? 1 : 0;
        if (self[v::mselected] || self[v::gpselected]) {
            s::mouse_over_btn();
            if (self[v::menubutcol] != 0) {
                self[v::menubutcol] = kBlack;
                self[v::textcol] = kWhite;
                PlayHoverSound();
            }
            if (s::scr_menu_clicked() && self[v::active] == 0 && self[v::canselect]) {
                self[v::selected] = 1;
                self[v::active] = 1;
            }
        } else {
            self[v::menubutcol] = kWhite;
            self[v::textcol] = kBlack;
        }
    }
    // The party page marks the button while its keys lead there; a mark read is cleared, so the
    // button is selected only while the page keeps marking it.
    self[v::gpselected] = 0;
    if (self[v::selected] == 1 && !b::instance_exists(o::obj_add_players_hs)) {
        self[v::cus] = b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_add_players_hs);
        at(self[v::cus])[v::creator] = self[v::id];
        at(self[v::cus])[v::canselect] = 0;
        self[v::selected] = 0;
        global[g::grayout] = OpenOverlay(self);
    }
    if (self[v::canselect] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_add_players_hs_input, Draw, 64) {
    s::draw_text_boxed(self[v::x], self[v::y], self[v::text0], self[v::textcol], self[v::menubutcol]);
}

// ---- The community and store-page links ----

TSL_EVENT(obj_discord_btn, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_discord_btn, Draw, 64) {
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y], w = self[v::sprite_width], h = self[v::sprite_height];
    bool inside = mx > x - 12 && mx < x + w + 12 && my > y - 4 && my < y + h + 4;
    DrawLinkButton(self, inside, game_config::kCommunityInviteUrl, x + 100, y - 80, "Feel welcome to # join the community on...");
}

TSL_EVENT(obj_steam_btn, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_steam_btn, Draw, 64) {
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y], w = self[v::sprite_width], h = self[v::sprite_height];
    bool inside = mx > x - w / 2 - 4 && mx < x + w / 2 + 4 && my > y - h / 2 - 4 && my < y + h / 2 + 4;
    DrawLinkButton(self, inside, game_config::kStorePageUrl, x, y - 160, "Don't forget to # add kelvane to your Steam wishlist :)");
}

// ---- Web pages ----

// The page opened in the player's browser. Where no opener can be started the runtime says so on
// the console, and the menu shows the address for a while, so the player can type it in himself.
TSL_SCRIPT(scr_open_web_page) {
    Value url = args[0];
    if (!(b::url_open(url) == 1)) return 1;
    Value text = s::loc("menu_update", "web page not opened", "no web browser could be opened. the page is") + " " + url;
    TSL_WITH(o::obj_menu) {
        self[v::web_notice_text] = text;
        self[v::web_notice_until] = global[g::current_time] + 10000;
    }
    return 0;
}
