// The preset name dialogs: a title, a name field the host types into with a suggested name, and a
// save button. The gameplay dialog lives on the rules screen while its rules are customised and
// saves them as a user preset, which the screen then loads and chooses. The crate and shop
// variants, which no screen of the game opens, hand their name to their creator on every peer
// through a call and save at most once, only while their creator reports nothing missing.
#include <string>

#include "customiser_common.h"

using namespace tsl;
using namespace customisers;

namespace {

const char* const kCrateBody = "__lf_obj_save_crate_settings_step_";

constexpr int kClickSound = 150;
constexpr int kCaret = 493;
constexpr int kVariantCaret = 492;
constexpr int kMostCharacters = 12;
constexpr double kGrey = 8421504;
constexpr int kEnter = 13;

bool Accepted() { return s::scr_menu_clicked() > 0.5; }

Value Custom() { return s::loc("objcratecustom", "cust", "custom"); }

// The creator's count the suggestion numbers from; a dialog whose creator is gone starts from 0.
Value CreatorCount(Inst& self, VarId count) {
    Value creator = self[v::creator];
    return b::instance_exists(creator) ? Value(at(creator)[count]) : Value(0);
}

Value Suggested(const Value& count) { return s::loc("objsavecrateset", "settings", "settings") + b::string(count + 1); }

void Blink(Inst& self) {
    self[v::blink] = self[v::blink] ? 0 : 1;
    self[v::alarm][0] = global[g::room_speed] / 2;
}

// A press on the field toggles its editing, which starts from the name as it stands.
void FieldPressed(Inst& self) {
    b::audio_play_sound(kClickSound, 1, 0);
    self[v::click] = self[v::click] ? 0 : 1;
    self[v::lastname] = self[v::text];
    global[g::keyboard_string] = self[v::lastname];
}

// While the name is edited the players' controls read nothing; releasing Enter ends the editing.
void Edit(Inst& self) {
    if (!Value(self[v::click])) return;
    global[g::typing] = 1;
    self[v::text] = s::get_typing(self[v::text], kMostCharacters);
    if (b::keyboard_check_released(kEnter)) {
        self[v::click] = 0;
        global[g::typing] = 0;
    }
}

// Offline the rules screen puts the rules back on its chosen preset at the start of each step, and
// the customised inputs write their values over them in their own step, which comes after this
// dialog's: saved then, the preset would hold the chosen preset's rules, not the customised ones.
// The inputs take their step's binding first.
void BindInputs(const Value& creator) {
    Value inputs = at(creator)[v::button];
    for (int i = 0; i < inputs.Length(); ++i) {
        TSL_WITH(inputs.Peek(i)) { b::event_perform(k::ev_step, k::ev_step_normal); }
    }
}

// The gameplay dialog's save: the preset file takes a name fit for a file, the preset keeps the
// name as typed; the creator then loads it, resets its list and hands itself over again.
void SaveRules(Inst& self) {
    b::audio_play_sound(kClickSound, 1, 0);
    Value name = self[v::text];
    Value creator = self[v::creator];
    bool present = static_cast<bool>(b::instance_exists(creator));
    if (present) BindInputs(creator);
    self[v::custom_setup_name] = name;
    s::scr_save_gamesettings_json(Value("settings/") + s::scr_safe_file_name(name) + ".dat");
    if (!present) return;
    at(creator)[v::newsettingname] = name;
    at(creator)[v::gameplaysettingscount] = at(creator)[v::gameplaysettingscount] + 1;
    TSL_WITH(creator) {
        b::event_perform(k::ev_alarm, 3);
        b::event_perform(k::ev_alarm, 1);
        b::event_perform(k::ev_alarm, 0);
        self[v::didcustom] = 1;
        self[v::custom] = 0;
    }
}

// ---- The crate and shop variants ----

// The name handed to a variant's creator, which saves under it in its next step; a creator gone
// takes nothing.
void HandName(const Value& creator, const Value& name) {
    Value text = name;
    TSL_WITH(creator) {
        target::self[v::text] = text;
        target::self[v::alarm][0] = 1;
    }
}

void VariantCreate(Inst& self, bool crate) {
    self[v::click] = 0;
    self[v::text] = Custom();
    self[v::lastname] = " ";
    self[v::blink] = 0;
    // On the console the crate dialog's caret never blinks.
    if (!crate)
        self[v::alarm][0] = global[g::room_speed] / 6;
    else if (!IsConsole())
        self[v::alarm][0] = global[g::room_speed] / 5;
    self[v::creator] = -4;
    self[v::alarm][1] = global[g::room_speed] / 6;
    self[v::col] = kWhite;
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    self[v::colb] = kWhite;
    self[v::colf] = 0;
    self[v::cols] = kWhite;
    self[v::fail] = 1;
    self[v::saved] = 0;
    self[v::saving] = 0;
    self[v::savex] = s::loc("objsavecratesettings", "savex", "save & exit");
}

// A dialog whose creator is gone keeps its last state and place: there is nobody to read them from.
void VariantStep(Inst& self, bool crate) {
    Value creator = self[v::creator];
    bool present = static_cast<bool>(b::instance_exists(creator));
    if (present) self[v::fail] = at(creator)[v::fail];
    Edit(self);
    bool ok = self[v::fail] == 0;
    if (self[v::saving] == 1) {
        self[v::cols] = ok ? Value(global[g::colour][3]) : Value(kGrey);
        if (ok && global[g::g_rpc_net_is_server] && Accepted() && self[v::saved] == 0) {
            b::audio_play_sound(kClickSound, 1, 0);
            self[v::saved] = 1;
            if (crate)
                s::rpc_call(self[v::text], si::__lf_obj_save_crate_settings_step_);
            else
                s::rpc_call(si::__lf_obj_save_shop_settings_step_save_n_exit);
        }
    } else {
        self[v::cols] = ok ? kWhite : kGrey;
    }
    if (present) self[v::x] = at(creator)[v::x] - 32;
}

// Drawn, then the pointer: the field is pressed here, and whether the pointer lies on the save
// button is left for the next step.
void VariantDraw(Inst& self, bool crate) {
    Value x = self[v::x], y = self[v::y];
    b::draw_set_colour(kWhite);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(0);
    Value title = s::loc("objsavesettings", "title", "save settings: ");
    if (crate)
        b::draw_text(x - 60 - b::string_width(title), y, title);
    else
        b::draw_text(x, y - 40, title);
    b::draw_set_colour(0);
    Value w = s::string_width_boxed(self[v::text], true);
    s::draw_text_boxed(x + w / 2, y + 20, self[v::text], self[v::colf], self[v::colb]);
    if (self[v::blink] && self[v::click])
        b::draw_sprite_stretched(kVariantCaret, 0, x + w - b::string_width("Q"), y + 20, 2, b::string_height("Q"));
    Value w2 = s::string_width_boxed(self[v::savex], true);
    s::draw_text_boxed(x + w2 / 2, y + 80, self[v::savex], 0, self[v::cols]);

    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    if (global[g::g_rpc_net_is_server] && Accepted() && !IsConsole()) {
        if (Inside(mx, my, x, y + 16, x + w, y + 74)) {
            self[v::colb] = 0;
            self[v::colf] = kWhite;
            FieldPressed(self);
        } else {
            self[v::click] = -1;
            self[v::colb] = kWhite;
            self[v::colf] = 0;
        }
    }
    self[v::saving] = Inside(mx, my, x, y + 76, x + w2, y + 134) ? 1 : 0;
}

}  // namespace

TSL_EVENT(obj_save_settings, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_save_settings, Create, 0) {
    self[v::click] = 0;
    self[v::text] = Custom();
    self[v::lastname] = " ";
    self[v::blink] = 0;
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::creator] = -4;
    self[v::alarm][1] = global[g::room_speed] / 6;
    self[v::col] = kWhite;
}

TSL_EVENT(obj_save_settings, Alarm, 0) { Blink(self); }

// The suggestion: the creator's count of saves plus one, after the account nickname on the console.
TSL_EVENT(obj_save_settings, Alarm, 1) {
    self[v::gameplaysettingscount] = CreatorCount(self, v::gameplaysettingscount);
    Value next = b::string(self[v::gameplaysettingscount] + 1);
    if (IsConsole())
        self[v::text] = global[g::switch_my_nickname] + next;
    else
        self[v::text] = s::loc("objsavecrateset", "settings", "settings") + next;
}

TSL_EVENT(obj_save_settings, Step, 0) {
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    Value sw = self[v::sprite_width], sh = self[v::sprite_height];
    bool accept = Accepted();
    // Enter is an accept too: taken as a press on the field while the name is edited, it would end
    // the editing before the editing could, and leave the players' controls blocked. It is the
    // editing's own end key.
    bool endsEditing = Value(self[v::click]) && b::keyboard_check_pressed(kEnter);
    if (global[g::g_rpc_net_is_server] && accept && !endsEditing) {
        if (Inside(mx, my, x - 12, y - 4, x + sw + 12, y + sh + 4))
            FieldPressed(self);
        else
            self[v::click] = -1;
    }
    Edit(self);
    // The box is measured on a fixed text, whatever the language of the drawn label.
    Value w = b::string_width("   save");
    Value hs = sh + 4, bx = x + 18;
    if (Inside(mx, my, bx - 12, y + hs, bx + w + 32, y + 2 * hs + 4)) {
        self[v::col] = global[g::colour][3];
        if (global[g::g_rpc_net_is_server] && accept) SaveRules(self);
    } else {
        self[v::col] = kWhite;
    }
}

// The room pass draws nothing: the dialog draws its frame itself on the GUI.
TSL_EVENT(obj_save_settings, Draw, 0) {}

TSL_EVENT(obj_save_settings, Draw, 64) {
    Value x = self[v::x], y = self[v::y];
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], x + 8, y, 1, 1, 0, kWhite, 1);
    b::draw_set_colour(kWhite);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    self[v::image_index] = 20;
    b::draw_set_halign(0);
    Value title = s::loc("objsavesettings", "title", "save settings:") + " ";
    b::draw_text(x + 8, y - b::string_height(title), title);
    b::draw_set_colour(0);
    b::draw_text(x + 14, y, self[v::text]);
    if (self[v::blink])
        b::draw_sprite_stretched(kCaret, 0, x + 14 + b::string_width(self[v::text]), y, 2, b::string_height("Q"));
    s::draw_text_boxed_ext(x + 18, y + self[v::sprite_height] + 4, 0, s::loc("objsavesettings", "sav", "save"), 0,
                           self[v::col], -1);
}

// Leaving never leaves the players' controls blocked.
TSL_EVENT(obj_save_settings, Destroy, 0) { global[g::typing] = 0; }

TSL_EVENT(obj_save_crate_settings, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_save_crate_settings, Create, 0) { VariantCreate(self, true); }
TSL_EVENT(obj_save_crate_settings, Alarm, 0) { Blink(self); }
TSL_EVENT(obj_save_crate_settings, Alarm, 1) { self[v::text] = Suggested(CreatorCount(self, v::cratesettingscount)); }
TSL_EVENT(obj_save_crate_settings, Step, 0) { VariantStep(self, true); }
TSL_EVENT(obj_save_crate_settings, Draw, 0) {}
TSL_EVENT(obj_save_crate_settings, Draw, 64) { VariantDraw(self, true); }
TSL_EVENT(obj_save_crate_settings, Destroy, 0) { global[g::typing] = 0; }

TSL_EVENT(obj_save_shop_settings, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_save_shop_settings, Create, 0) { VariantCreate(self, false); }
TSL_EVENT(obj_save_shop_settings, Alarm, 0) { Blink(self); }
TSL_EVENT(obj_save_shop_settings, Alarm, 1) { self[v::text] = Suggested(CreatorCount(self, v::shopsettingscount)); }
TSL_EVENT(obj_save_shop_settings, Step, 0) { VariantStep(self, false); }
TSL_EVENT(obj_save_shop_settings, Draw, 0) {}
TSL_EVENT(obj_save_shop_settings, Draw, 64) { VariantDraw(self, false); }
TSL_EVENT(obj_save_shop_settings, Destroy, 0) { global[g::typing] = 0; }

// The host's crate dialog names the preset on every peer: the dialog and its creator take the name,
// and the creator saves under it in its next step.
TSL_SCRIPT(__lf_obj_save_crate_settings_step_) {
    if (!FromServer()) return 0;
    if (!ArgumentsGiven(args, 1, kCrateBody)) return 0;
    Value name = args[0];
    if (!is_string(name)) {
        Ignore(kCrateBody, "whose name is no text");
        return 0;
    }
    TSL_WITH(o::obj_save_crate_settings) {
        self[v::text] = name;
        HandName(self[v::creator], name);
    }
    return 0;
}

// The host's shop dialog: each peer's dialog hands its own name to its creator, which saves under it
// in its next step.
TSL_SCRIPT(__lf_obj_save_shop_settings_step_save_n_exit) {
    if (!FromServer()) return 0;
    TSL_WITH(o::obj_save_shop_settings) { HandName(self[v::creator], self[v::text]); }
    return 0;
}
