// A level's panel on the overworld, run from the hotspot's Draw GUI: the marker with its number and
// medal, the best time under it (or the gold-medal requirement) while it is pointed at, the hover tick, and
// the click, which starts a level never finished or opens the build choice of one finished before.
// While that choice is open the same call reads its confirm and cancel input, and keeps the rest of
// the map dimmed, still and hidden.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kGold = 248 + 218 * 256 + 53 * 65536;
constexpr double kBronze = 158 + 147 * 256 + 95 * 65536;
constexpr int kMarkerSprite = 481;
constexpr int kBadgeSprite = 482;
constexpr int kTickSound = 171;
constexpr int kEnter = 13, kEscape = 27;
constexpr int kKeyboard = 69;
constexpr int kOpenChoice = 3;

bool OnConsole() { return global[g::os_type] == 21; }

Value Colour(int entry) { return global[g::colour][entry]; }

// Another entry's open panel freezes this one.
bool Blocked() {
    return b::instance_exists(o::obj_overworld_control) && o::obj_overworld_control[v::blocking] != 0;
}

// The medal of the level's best time t, by the limits of the same level; the thresholds are tried
// from gold down, and a time equal to one earns it. A medal once shown is not taken back here.
void MedalColours(Inst& self, const Value& t) {
    Value i = self[v::level] - 1;
    Value colour = Colour(2);
    if (t == 0) {
        // Never finished.
    } else if (t <= self[v::goldtime][i]) {
        colour = kGold;
        self[v::medal] = 1;
    } else if (t <= self[v::silvertime][i]) {
        colour = kWhite;
        self[v::medal] = 1;
    } else if (t <= self[v::bronzetime][i]) {
        colour = kBronze;
        self[v::medal] = 1;
    }
    self[v::mcol][0] = colour;
}

// Where the best time's box starts, under the marker: the pointer, drawn from the mouse down, reaches
// no lower than its sprite's height below the marker's bottom, wherever on the marker the mouse is,
// so the time stands clear of it. (Beside the marker it ran under the pointer, or over the next one.)
Value TimeTop(const Value& gy, const Value& half) {
    Value reach = 0;
    if (b::instance_exists(o::obj_menu_mouse)) {
        Value pointer = o::obj_menu_mouse[v::sprite_index];
        if (b::sprite_exists(pointer)) reach = b::sprite_get_height(pointer) - b::sprite_get_yoffset(pointer);
    }
    // The boxed text's box starts 4.5 above the y it is given.
    return gy + half + b::max(reach, 0) + 4 + 4.5;
}

void Marker(Inst& self, const Value& gx, const Value& gy) {
    b::draw_sprite_ext(kMarkerSprite, global[g::fntid], gx, gy, 1, 1, 0, self[v::fcol], 1);
    b::draw_set_colour(kWhite);
    s::draw_text_outline_ext_a(gx + 10, gy - 42, self[v::text0], 1, kWhite, 0);
    if (self[v::medal] == 1) {
        b::draw_sprite_ext(kBadgeSprite, global[g::fntid], gx + 16, gy - 56, 1, 1, 0, Value(self[v::mcol])[0], 1);
        b::draw_set_colour(kWhite);
    }
}

// Half the width of the box draw_text_boxed puts round a text: its frames grow 30 pixels at a time
// with the upper-cased text, up to the widest.
Value BoxedHalfWidth(const Value& text) {
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value w = b::string_width(b::string_hash_to_newline(b::string_upper(text)));
    Value frames = b::sprite_get_number(global[g::textbox][0]);
    return 30 * b::min(b::ceil(w / 30) + 1, frames - 1) / 2;
}

// A boxed line centred as near x as keeps its box inside the GUI, a little in from either edge.
void BoxedInside(const Value& x, const Value& y, const Value& text, const Value& colour) {
    constexpr double kEdge = 16;
    Value half = BoxedHalfWidth(text);
    Value cx = b::clamp(x, half + kEdge, b::max(half + kEdge, b::display_get_gui_width() - half - kEdge));
    s::draw_text_boxed(cx, y, text, colour, 0);
}

// The gold gate's box: the requirement, and under it the levels before the gate whose gold is not
// won yet, where the golds it asks for are still to be had.
void GateBox(Inst& self, const Value& gx, const Value& gy) {
    BoxedInside(gx, gy, s::loc("menu", "3 gold medals required", "3 gold medals required"), Colour(1));
    Value levels = "";
    for (int level = 1; level < self[v::level]; ++level) {
        Value t = global[g::sp_leveltime][level - 1];
        if (t != 0 && t <= Value(self[v::goldtime])[level - 1]) continue;
        levels = levels + (levels == "" ? "" : " ") + b::string(level);
    }
    if (levels == "") return;
    Value lineStep = b::sprite_get_height(global[g::textbox][0]) * 1.5 + 8;
    BoxedInside(gx, gy + lineStep, s::loc("menu", "gold still to win", "gold still to win on") + " " + levels, kWhite);
}

void HoverTick() {
    if (b::audio_is_playing(kTickSound)) b::audio_stop_sound(kTickSound);
    b::audio_play_sound(kTickSound, 1, false);
    b::audio_sound_gain(kTickSound, 0.6, 0);
}

// The accept input on the level: player one takes the device that accepted, and the level starts
// at once when it was never finished, or its build choice opens.
void Click(Inst& self, const Value& t) {
    self[v::canclick] = 0;
    global[g::current_splevel] = self[v::level] - 1;
    global[g::playercount] = 1;
    Value pad = global[g::masterpad];
    if (OnConsole() || b::gamepad_button_check_pressed(pad, global[g::gp_key_a])) global[g::playerpad][0] = pad;
    else global[g::playerpad][0] = kKeyboard;
    s::qs_map_replace(global[g::gamestate_sp], "cartype", global[g::playercartype][0]);
    s::qs_map_replace(global[g::gamestate_sp], "speedrun", global[g::speedrunmode]);
    if (t != 0) {
        self[v::buildchoice] = kOpenChoice;
        self[v::active] = 1;
        if (!OnConsole()) s::scr_highscores_update(global[g::leaderboard][self[v::level] - 1], 0, 0, 1500);
    } else {
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        s::scr_start_level_sp(0, global[g::current_splevel]);
    }
}

// The back input waits while the choice is open and for half a second after it closes, so that the
// press that cancels does not also leave the map. Its half second starts again from every frame
// that holds it: left running, it would re-arm the button at the start of a frame in which the
// button reads the keys before the choice does.
void HoldBack() {
    TSL_WITH(o::obj_back_input) {
        target::self[v::canback] = 0;
        target::self[v::alarm][0] = -1;
    }
}

// The open build choice's confirm and cancel. Restart, improve and cancel are acted on in that
// order, so a cancel and a confirm in one frame both start the level and close the choice.
void ChoiceInput(Inst& self, const Value& gx, const Value& gy) {
    if (!(self[v::buildchoice] == kOpenChoice) || !static_cast<bool>(self[v::canclick])) return;
    HoldBack();
    o::obj_overworld_control[v::alpha] = 0.5;
    o::obj_overworld_control[v::image_speed] = 0;
    o::obj_overworld_level_hotspot[v::show] = 0;

    bool restart = false, improve = false, cancel = false;
    Value pad = global[g::masterpad];
    const bool desktop = !OnConsole();
    if (desktop && b::keyboard_check_pressed(kEscape)) {
        cancel = true;
        global[g::playerpad][0] = kKeyboard;
    }
    if (b::gamepad_button_check_pressed(pad, global[g::gp_key_b])) {
        cancel = true;
        global[g::playerpad][0] = pad;
    }
    bool keyOrMouse = desktop && (b::keyboard_check_pressed(kEnter) || b::mouse_check_button(1));
    bool padAccept = static_cast<bool>(b::gamepad_button_check_pressed(pad, global[g::gp_key_a]));
    if (keyOrMouse) global[g::playerpad][0] = kKeyboard;
    if (padAccept) global[g::playerpad][0] = pad;
    if (padAccept || (!desktop && self[v::switchtap]) || keyOrMouse) {
        Value option = self[v::selected];
        if (option == 0) restart = true;
        else if (option == 1) improve = true;
        else if (option == 2) cancel = true;
    }

    if (restart) s::scr_start_level_sp(s::race_only_lvl() ? 0 : 1, global[g::current_splevel]);
    if (improve) s::scr_start_level_sp(2, global[g::current_splevel]);
    if (cancel) {
        HoldBack();
        for (VarId var : {v::buildchoice, v::active, v::switchtap, v::mselected, v::gpselected, v::selected}) self[var] = 0;
        o::obj_overworld_control[v::blocking] = 0;
        o::obj_overworld_control[v::alpha] = 0.9;
        o::obj_overworld_control[v::image_speed] = 1;
        o::obj_overworld_level_hotspot[v::show] = 1;
        global[g::playerpause] = 0;
        if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(gx, gy, "foreground", o::obj_menu_mouse);
    }
}

}  // namespace

// Runs every frame with the hotspot as self, in GUI coordinates. A locked level draws nothing and
// takes no input. The marker is drawn before the pointer test, so a change of colour shows a frame
// later.
TSL_SCRIPT(scr_levelhotspot_gui) {
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    Value level = self[v::level];
    if (level - 1 > global[g::sp_room]) return 0;

    Value t = global[g::sp_leveltime][level - 1];
    self[v::text0] = b::string(level);
    self[v::text1] = s::string_of_time(t);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    if (self[v::show] == 1) Marker(self, gx, gy);

    if (Blocked() && !(self[v::active] == 1)) return 0;

    Value half = self[v::sprite_width] / global[g::ratio] / 2;
    bool inside = mx > gx - half && mx < gx + half && my > gy - half && my < gy + half;
    const bool mouse = static_cast<bool>(global[g::mouseactive]);
    self[v::mselected] = inside && mouse ? 1 : 0;

    if (!static_cast<bool>(self[v::mselected]) && !static_cast<bool>(self[v::gpselected])) {
        self[v::fcol] = Colour(2);
        MedalColours(self, t);
        self[v::mcol][1] = Value(self[v::mcol])[0];
        return 0;
    }

    if (!(self[v::buildchoice] == kOpenChoice) && self[v::notenoughmedals] == 0) {
        s::draw_text_boxed(gx, TimeTop(gy, half), self[v::text1], Value(self[v::mcol])[1], 0);
    } else if (self[v::notenoughmedals] == 1) {
        GateBox(self, gx, gy);
    }
    s::mouse_over_btn();
    if (self[v::fcol] != kWhite) {
        self[v::fcol] = kWhite;
        HoverTick();
    }
    // The pad's selection accepts only while the mouse is not the pointing device.
    if (s::scr_menu_clicked() && !(self[v::buildchoice] == kOpenChoice) && self[v::notenoughmedals] == 0 &&
        (inside || (self[v::gpselected] == 1 && !mouse)))
        Click(self, t);
    ChoiceInput(self, gx, gy);
    return 0;
}
