// The two boxed "back" buttons of the menu screens. The back and exit button leaves the screen it
// belongs to by itself: back to the menu in a menu room, out of the campaign overworld with the
// progress saved, or out of any other room to the title room. The close button of the overlay
// screens acts through one remote call, so the screen closes on every peer at once.
#include "campaign/progress_save.h"
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kHoverSound = 171;
const int kBackSound = 164;
const int kMenuRoom = 1;
const int kLobbyRoom = 6;
const int kOverworldRoom = 41;

bool IsConsole() { return global[g::os_type] == 21; }

void PlayHoverSound(const Value& gain) {
    if (b::audio_is_playing(kHoverSound)) b::audio_stop_sound(kHoverSound);
    b::audio_play_sound(kHoverSound, 1, false);
    b::audio_sound_gain(kHoverSound, gain, 0);
}

// Strictly inside the label's plain width plus 12 on each side, from 4 above to 4 below it.
bool OverLabel(const Value& cx, const Value& top, const Value& text) {
    Value mx = global[g::mouse_gui_x];
    Value my = global[g::mouse_gui_y];
    Value tw = b::string_width(text);
    return mx > cx - 12 - tw / 2 && mx < cx + tw / 2 + 12 && my > top - 4 && my < top + b::string_height(text) + 4;
}

// The campaign progress and the meta progress, written when the overworld is left.
void SaveCampaignProgress() {
    campaign::SaveCampaignProgress();
    campaign::SaveMetaProgress();

    for (int i = 0; i < 45; ++i) {
        Value state = Value(global[g::levelstate_sp])[i];
        if (s::qs_exists(state, 1)) s::qs_map_destroy(state);
    }
}

// Buttons behind a modal screen wait while its overlay lies over them. The button of a modal screen
// itself (one that takes the overlay with it when it goes) must still close it, or nothing could.
bool FreeOfOverlay(Inst& self) {
    if (global[g::grayout] == -4) return true;
    Value owner = self[v::creator];
    if (!b::instance_exists(owner)) return false;
    Value kind = at(owner)[v::object_index];
    return kind == o::obj_unlock_menu.index || kind == o::obj_add_players_hs.index;
}

void LeaveScreen(Inst& self) {
    b::audio_play_sound(kBackSound, 1, -1);
    if (global[g::g_rpc_net_is_active]) s::rpc_net_reset();
    Value room = global[g::room];
    if (room == kMenuRoom || room == kLobbyRoom) {
        Value menu = b::instance_exists(o::obj_menu) ? b::instance_find(o::obj_menu, 0)
                                                     : b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
        Value owner = self[v::creator];
        if (b::instance_exists(owner)) {
            Value kind = at(owner)[v::object_index];
            // Back from a rule customiser shows the gameplay options page again.
            if (kind == o::obj_shop_customiser.index || kind == o::obj_crate_customiser.index ||
                kind == o::obj_adv_gameplay_settings.index)
                at(menu)[v::mr_current] = at(menu)[v::mr_gameplay_options];
            // Back from the controls screen shows the options page it was opened from.
            else if (kind == o::obj_controls_customizer.index)
                at(menu)[v::mr_current] = at(menu)[v::mr_options];
        }
    } else {
        if (room == kOverworldRoom) SaveCampaignProgress();
        o::obj_control[v::loading] = 1;
        s::rpc_net_reset();
        TSL_WITH(o::obj_control) { b::instance_destroy(); }
        b::room_goto(kMenuRoom);
    }
    if (b::instance_exists(self[v::creator])) b::instance_destroy(self[v::creator]);
    b::instance_destroy();
}

}  // namespace

TSL_EVENT(obj_back_input, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_back_input, Create, 0) {
    self[v::creator] = -4;
    self[v::blocked] = 0;
    self[v::text0] = global[g::room] == kOverworldRoom ? s::loc("menu", "main4", "exit") : s::loc("menu", "Back", "Back");
    self[v::go] = 0;
    self[v::alarm][1] = global[g::room_speed];
    self[v::canback] = 1;
    self[v::mcol] = Value::Array(kWhite);
    self[v::textcol] = kBlack;
    self[v::select] = -1;
    self[v::gpselected] = 0;
    self[v::mselected] = 0;
    self[v::menuindex] = 0;
    self[v::active] = 0;
    self[v::curmenu] = 0;
    self[v::selected] = 0;
}

TSL_EVENT(obj_back_input, Alarm, 0) { self[v::canback] = 1; }

TSL_EVENT(obj_back_input, Alarm, 1) { self[v::go] = 1; }

TSL_EVENT(obj_back_input, Draw, 64) {
    bool back = false;
    bool hover = false;
    Value text = self[v::text0];
    Value w = s::string_width_boxed(text);
    Value bx = b::display_get_gui_width() - w - 20;
    Value by = b::display_get_gui_height() - 70;
    Value cx = bx + w / 2;
    s::draw_text_boxed(cx, by, text, self[v::textcol], Value(self[v::mcol])[0]);

    bool mouse = static_cast<bool>(global[g::mouseactive]);
    self[v::mselected] = OverLabel(cx, by, text) && mouse ? 1 : 0;
    if (self[v::go] && (self[v::mselected] || (self[v::gpselected] && !mouse))) {
        s::mouse_over_btn();
        hover = true;
    }
    bool noOverlay = FreeOfOverlay(self);
    // The keyboard quit key works from the first frame; the pad waits for the button to be armed.
    // Both wait while the button is held off, so that the key that closes a choice over the screen
    // does not also leave it.
    if (b::keyboard_check_pressed(global[g::kb_key_quit]) && !IsConsole() && self[v::canback]) back = true;
    if (b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_b]) && !Value(self[v::blocked]) && self[v::go] &&
        noOverlay && self[v::canback])
        back = true;
    if (hover) {
        if (Value(self[v::mcol])[0] != 0) {
            self[v::mcol][0] = kBlack;
            self[v::textcol] = kWhite;
            PlayHoverSound(global[g::sfxvol] * 0.6);
        }
    } else {
        self[v::mcol][0] = kWhite;
        self[v::textcol] = kBlack;
    }
    if (noOverlay && (back || (hover && s::scr_menu_clicked()))) LeaveScreen(self);
    if (self[v::canback] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 2;
}

TSL_EVENT(obj_close_input, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_close_input, Create, 0) {
    self[v::creator] = -4;
    self[v::text0] = s::loc("menu", "Back", "Back");
    self[v::canback] = 0;
    self[v::mcol] = Value::Array(kWhite);
    self[v::textcol] = kBlack;
    self[v::select] = -1;
    self[v::gpselected] = 0;
    self[v::mselected] = 0;
}

TSL_EVENT(obj_close_input, Step, 0) {
    // The owner sets itself as creator right after making the button; until then, and should it
    // be gone, the button keeps its place.
    if (b::instance_exists(self[v::creator])) self[v::x] = at(self[v::creator])[v::x] - 16;
    if (self[v::canback] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 2;
}

TSL_EVENT(obj_close_input, Alarm, 0) { self[v::canback] = 1; }

TSL_EVENT(obj_close_input, Draw, 64) {
    // Only the session's server closes the screen with the quit key or the pad's back button.
    bool keys = (!IsConsole() && b::keyboard_check_pressed(global[g::kb_key_quit])) ||
                b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_b]);
    bool press = static_cast<bool>(global[g::g_rpc_net_is_server]) && keys && static_cast<bool>(self[v::canback]);
    Value text = self[v::text0];
    s::draw_text_boxed(self[v::x], self[v::y], b::string_upper(text), self[v::textcol], Value(self[v::mcol])[0]);
    if (OverLabel(self[v::x], self[v::y], text)) self[v::mselected] = 1;
    if (self[v::mselected] || self[v::gpselected]) {
        s::mouse_over_btn();
        if (Value(self[v::mcol])[0] != 0) {
            self[v::mcol][0] = kBlack;
            self[v::textcol] = kWhite;
            PlayHoverSound(0.6);
        }
        if (s::scr_menu_clicked() && self[v::canback]) press = true;
    } else {
        self[v::mcol][0] = kWhite;
        self[v::textcol] = kBlack;
    }
    if (press) s::rpc_call(si::__lf_obj_close_input_draw_gui_);
}

// The close call, on every peer and on the sender: every close button goes with the screen that
// made it, and where no menu is left the menu comes back on the page that fits the room. No server
// guard: a client's close button sends it too. The close sound is the menu's back sound.
TSL_SCRIPT(__lf_obj_close_input_draw_gui_) {
    TSL_WITH(o::obj_close_input) {
        Value x = self[v::x], y = self[v::y];
        b::audio_play_sound(kBackSound, 1, -1);
        // The screen takes its button with it; the rest of the body works from what was read.
        Value screen = self[v::creator];
        TSL_WITH(screen) { b::instance_destroy(); }
        if (!b::instance_exists(o::obj_menu) && global[g::room] != kOverworldRoom) {
            Value menu = b::instance_create_layer(x, y, "instances", o::obj_menu);
            if (global[g::room] == global[g::gameroom]) at(menu)[v::mr_current] = at(menu)[v::mr_gamesum_mp];
            else at(menu)[v::mr_current] = at(menu)[v::mr_party];
        }
        b::instance_destroy();
    }
    return 0;
}
