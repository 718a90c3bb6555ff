// The hot-seat add-players screen: an overlay that lists a close button, one car select per
// player and the add-player and remove-player buttons, walks that list with the pad, the keys and
// the wheel, and adds or removes one player at a time. The entries draw and act by themselves.
#include <vector>

#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kGrey = 8421504;
const int kHoverSound = 171;
const int kConfirmSound = 150;
const int kListButtonSprite = 433;
const int kSlotSprite = 424;
const int kRowHeight = 72;
const int kMaxPlayers = 4;

// The car select's column: as wide as the list buttons and centred on the screen, moved right by
// half a slot.
Value CarSelectColumn(const Value& x) {
    return x - b::sprite_get_width(kListButtonSprite) / 2 + b::sprite_get_width(kSlotSprite) / 2;
}

// The list's indexes in the order the entries are drawn, top to bottom: the car choices, add
// player, remove player, then the close button at the foot of the screen. An entry the list names
// again (the remove-player button after a removal) is walked once, at its first index.
std::vector<Value> WalkOrder(const Value& list) {
    std::vector<Value> order;
    Value count = b::array_length_1d(list);
    for (Value i = 1; i < count; ++i) {
        bool again = false;
        for (const Value& j : order) again = again || Same(Value(list[j]), Value(list[i]));
        if (!again) order.push_back(i);
    }
    if (count > 0) order.push_back(0);
    return order;
}

void PlaySelectionSound() {
    if (b::audio_is_playing(kHoverSound)) b::audio_stop_sound(kHoverSound);
    b::audio_play_sound(kHoverSound, 1, 0);
    b::audio_sound_gain(kHoverSound, 0.6, 0);
}

// The add-player and remove-player buttons are twins: they differ in their limit, in whether the
// screen's blocking stops them, in the screen alarm a press runs and in their label.
void PlayerButtonStep(Inst& self, bool add) {
    Value w = b::sprite_get_width(kListButtonSprite);
    Value h = b::sprite_get_height(kListButtonSprite);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    self[v::mselected] = mx > x && mx < x + w && my > y && my < y + h && global[g::mouseactive] ? 1 : 0;
    if (!Value(self[v::mselected]) && !Value(self[v::gpselected])) {
        self[v::menubutcol] = kWhite;
    } else {
        Value screen = self[v::creator];
        if (add && b::instance_exists(screen) && at(screen)[v::blocking]) {
            self[v::gpselected] = 0;
            self[v::mselected] = 0;
            return;
        }
        bool enabled = add ? global[g::playercount] < kMaxPlayers : global[g::playercount] > 0;
        if (enabled) {
            Value hover = Value(global[g::colour])[3];
            if (self[v::menubutcol] != hover) {
                self[v::menubutcol] = hover;
                PlaySelectionSound();
            }
            if (s::scr_menu_clicked() && self[v::active] == 0 && self[v::canselect]) {
                TSL_WITH(screen) { b::event_perform(k::ev_alarm, add ? 2 : 3); }
                self[v::canselect] = 0;
            }
        } else if (self[v::menubutcol] != kGrey) {
            self[v::menubutcol] = kGrey;
            PlaySelectionSound();
        }
    }
    if (self[v::canselect] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 6;
}

void PlayerButtonCreate(Inst& self) {
    self[v::pad] = -1;
    self[v::active] = 0;
    self[v::mselected] = 0;
    self[v::gpselected] = 0;
    self[v::menuindex] = 0;
    self[v::creator] = -4;
    self[v::menubutcol] = Value(global[g::colour])[3];
    self[v::canselect] = 0;
    self[v::x] = self[v::xstart] - b::sprite_get_width(kListButtonSprite) / 2;
}

void PlayerButtonDraw(Inst& self, const char* key, const char* label) {
    b::draw_set_font(Value(global[g::fnt])[global[g::fntid]]);
    b::draw_sprite_ext(kListButtonSprite, self[v::image_index], self[v::x], self[v::y], 1, 1, 0, self[v::menubutcol], 1);
    Value w = b::sprite_get_width(kListButtonSprite);
    b::draw_set_colour(0);
    Value text = s::loc("inputs", key, label);
    // In the middle of the button: hung from 4 pixels above its top it lay across the box's edge.
    Value h = b::sprite_get_height(kListButtonSprite);
    Value valign = b::draw_get_valign();
    b::draw_set_halign(1);
    b::draw_set_valign(1);
    b::draw_text(self[v::x] + w / 2, self[v::y] + h / 2, text);
    b::draw_set_valign(valign);
}

}  // namespace

// ---- The screen ----

TSL_EVENT(obj_add_players_hs, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_add_players_hs, Create, 0) {
    self[v::x] = b::display_get_gui_width() / 2;
    self[v::y] = 300;
    self[v::blocking] = 0;
    self[v::selected] = 0;
    self[v::canselect] = 1;
    self[v::canscroll] = 1;
    self[v::btn] = 0;
    self[v::add_y] = self[v::y] + 36;

    Value close = b::instance_create_layer(b::display_get_gui_width() / 2, b::display_get_gui_height() - 220, "foreground",
                                           o::obj_close_input);
    self[v::button] = Value::Array(close);
    at(close)[v::creator] = self[v::id];
    at(close)[v::pad] = 0;
    at(close)[v::curmenu] = 1;

    for (Value p = 0; p < global[g::playercount]; ++p) {
        self[v::btn] += 1;
        Value car = b::instance_create_depth(self[v::x], self[v::y], 500, o::obj_car_select);
        self[v::button][self[v::btn]] = car;
        at(car)[v::pl] = self[v::btn] - 1;
        at(car)[v::xx] = CarSelectColumn(at(car)[v::x]);
        self[v::add_y] += kRowHeight;
    }
    self[v::btn] += 1;
    Value add = b::instance_create_depth(self[v::x], self[v::add_y], 500, o::obj_add_player_hs_btn);
    self[v::button][self[v::btn]] = add;
    at(add)[v::btn] = self[v::btn];
    self[v::add] = add;
    self[v::btn] += 1;
    // A button's height and a small gap below add player: nearer, the add button's box covered half
    // of the remove button.
    Value rem = b::instance_create_depth(self[v::x], self[v::add_y] + b::sprite_get_height(kListButtonSprite) + 8, 500,
                                         o::obj_remove_player_hs_btn);
    self[v::button][self[v::btn]] = rem;
    at(rem)[v::btn] = self[v::btn];
    self[v::rem] = rem;

    Value list = self[v::button];
    for (Value i = 0; i < b::array_length_1d(list); ++i) {
        Value entry = list[i];
        at(entry)[v::active] = 0;
        at(entry)[v::gpselected] = 0;
        at(entry)[v::creator] = self[v::id];
        at(entry)[v::pad] = 0;
        at(entry)[v::menuindex] = i;
    }
    self[v::selected] = 0;
    at(list[0])[v::gpselected] = 1;
}

// Adds a player: run at once by the add-player button, never as a timer.
TSL_EVENT(obj_add_players_hs, Alarm, 2) {
    self[v::canselect] = 0;
    global[g::playercount] += 1;
    Value btn = self[v::btn];
    // The new car select takes the add-player button's place in the list and starts focused; it
    // is made nearer than the others and has no creator, so it heeds no blocking of the screen.
    Value car = b::instance_create_depth(self[v::x], self[v::y], -100, o::obj_car_select);
    self[v::button][btn - 1] = car;
    at(car)[v::pl] = btn - 2;
    at(car)[v::gpselected] = 1;
    at(car)[v::canclick] = 0;
    at(car)[v::xx] = CarSelectColumn(at(car)[v::x]);
    self[v::selected] = btn - 1;
    self[v::btn] += 1;
    btn = self[v::btn];
    self[v::button][btn - 1] = self[v::add];
    at(self[v::add])[v::y] += kRowHeight;
    self[v::button][btn] = self[v::rem];
    at(self[v::rem])[v::y] += kRowHeight;
}

// Removes the last player and frees the car they held.
TSL_EVENT(obj_add_players_hs, Alarm, 3) {
    self[v::canselect] = 0;
    global[g::playercount] -= 1;
    Value btn = self[v::btn];
    Value last = Value(self[v::button])[btn - 2];
    Value p = at(last)[v::pl];
    global[g::carchosen][Value(global[g::playercartype])[p]] = 0;
    b::instance_destroy(last);
    self[v::btn] -= 1;
    btn = self[v::btn];
    // The list keeps its length: the entry after the remove-player button still names it.
    self[v::button][btn - 1] = self[v::add];
    self[v::button][btn] = self[v::rem];
    at(self[v::add])[v::y] -= kRowHeight;
    at(self[v::rem])[v::y] -= kRowHeight;
}

TSL_EVENT(obj_add_players_hs, Destroy, 0) {
    Value opener = self[v::creator];
    if (b::instance_exists(opener)) {
        at(opener)[v::canselect] = 0;
        at(opener)[v::active] = 0;
    }
    if (global[g::grayout]) {
        b::instance_destroy(global[g::grayout]);
        global[g::grayout] = -4;
    }
    Value list = self[v::button];
    for (Value i = 0; i < b::array_length_1d(list); ++i)
        if (b::instance_exists(list[i])) b::instance_destroy(list[i]);
    if (b::instance_exists(self[v::add])) b::instance_destroy(self[v::add]);
}

TSL_EVENT(obj_add_players_hs, Step, 0) {
    Value list = self[v::button];
    Value count = b::array_length_1d(list);
    self[v::blocking] = 0;
    for (Value i = 0; i < count; ++i) {
        if (at(list[i])[v::active] == 1) {
            self[v::canscroll] = 0;
            self[v::blocking] = 1;
        }
    }
    if (self[v::blocking] == 0 && self[v::canscroll] == 0 && self[v::alarm][1] == -1)
        self[v::alarm][1] = global[g::room_speed] / 6;

    Value pad = global[g::masterpad];
    bool confirm = false;
    if (self[v::canselect]) {
        confirm = b::gamepad_button_check_pressed(pad, global[g::gp_key_a]) ||
                  (global[g::os_type] != 21 && (b::mouse_check_button_released(1) || b::keyboard_check_pressed(13)));
    }
    if (self[v::canselect] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;
    if (confirm) b::audio_play_sound(kConfirmSound, 1, false);

    Value wheel = s::mouse_wheel_delta();
    Value stick = b::gamepad_axis_value(pad, 32786);
    bool padDown = stick > 0.75 || b::gamepad_button_check_pressed(pad, 32782);
    bool padUp = stick < -0.75 || b::gamepad_button_check_pressed(pad, 32781);
    bool down = b::keyboard_check_pressed(global[g::kb_key_uidown]) || padDown || wheel > 0;
    bool up = b::keyboard_check_pressed(global[g::kb_key_uiup]) || padUp || wheel < 0;
    if (self[v::canscroll] == 1 && (down || up)) {
        std::vector<Value> order = WalkOrder(list);
        const int n = (int)order.size();
        int pos = 0;
        for (int k = 0; k < n; ++k)
            if (Same(Value(list[order[k]]), Value(list[self[v::selected]]))) pos = k;
        self[v::selected] = order[(pos + (down ? 1 : n - 1)) % n];
        self[v::canscroll] = 0;
    }
    for (Value i = 0; i < count; ++i)
        if (at(list[i])[v::mselected]) self[v::selected] = i;
    // Marked by entry, not by index: an entry the list names twice is marked once, as selected.
    Value chosen = list[self[v::selected]];
    for (Value i = 0; i < count; ++i) at(list[i])[v::gpselected] = Same(Value(list[i]), chosen) ? 1 : 0;
}

// The players counted here play a hot-seat match, which takes turns at one machine. Every other
// match counts its players where they join, in the set-up room, each with his own key, so the
// screen says that those it lists do not take part there.
TSL_EVENT(obj_add_players_hs, Draw, 64) {
    if (global[g::gamemode] == "hotseat") return;
    Value halign = b::draw_get_halign();
    Value note = s::loc("inputs", "hs_joinnote",
                        "for hot-seat play: in this match each player joins in the set-up room with his own key");
    s::draw_text_outline_ext_a(self[v::x], self[v::y] - 50, note, 1, kWhite, 1, 1);
    b::draw_set_halign(halign);
}

TSL_EVENT(obj_add_players_hs, Alarm, 0) { self[v::canselect] = 1; }

TSL_EVENT(obj_add_players_hs, Alarm, 1) { self[v::canscroll] = 1; }

// ---- The add-player and remove-player buttons ----

TSL_EVENT(obj_add_player_hs_btn, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_add_player_hs_btn, Create, 0) { PlayerButtonCreate(self); }
TSL_EVENT(obj_add_player_hs_btn, Alarm, 0) { self[v::canselect] = 1; }
TSL_EVENT(obj_add_player_hs_btn, Step, 0) { PlayerButtonStep(self, true); }
TSL_EVENT(obj_add_player_hs_btn, Draw, 75) { PlayerButtonDraw(self, "add_1_playerbutton", "add player"); }

TSL_EVENT(obj_remove_player_hs_btn, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_remove_player_hs_btn, Create, 0) { PlayerButtonCreate(self); }
TSL_EVENT(obj_remove_player_hs_btn, Alarm, 0) { self[v::canselect] = 1; }
TSL_EVENT(obj_remove_player_hs_btn, Step, 0) { PlayerButtonStep(self, false); }
TSL_EVENT(obj_remove_player_hs_btn, Draw, 75) { PlayerButtonDraw(self, "rem_1_playerbutton", "remove player"); }
