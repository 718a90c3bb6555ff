// The choice of how to go on with a level whose track is built, drawn over the dimmed level or
// overworld: 1 rebuild after a failed race, 2 restart or leave the level, 3 the overworld panel's
// restart, improve and cancel. The screen holds the player while it shows; its keys are read by
// the ready check (1), the exit choice (2, below) and the overworld's choice input (3).
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kBlack = 0;
constexpr int kControlKey = 17;
constexpr int kEscapeKey = 27;
constexpr int kKeyboardLayout = 69;
constexpr double kGpFace3 = 32771;
constexpr int kLevelMarker = 481;
constexpr int kTickSound = 171;

bool OnConsole() { return global[g::os_type] == 21; }

void Rebuild(const Value& w, const Value& h) {
    global[g::playerpause] = 1;
    Value rebuild = s::loc("scrdrawbuildchoicesp", "1", "rebuild track");
    b::draw_set_valign(1);
    Value k = s::key_width(global[g::gp_key_b], kControlKey, 0, 2);
    Value lx = w / 2 - (12 + k) / 2, ly = h * 0.63;
    Value tw = s::draw_text_outline_ext_a(lx, ly + 220, rebuild, 3, global[g::colour][2], 1);
    // The glyph stands from 12 pixels past the label, a pad's as well as a key cap.
    prompts::DrawFrom(lx + tw / 2 + 12, ly + 210, global[g::gp_key_b], kControlKey, 0, 2);
    b::draw_set_valign(0);
}

void RestartOrLeave(const Value& sx, const Value& sy, const Value& leave) {
    global[g::playerpause] = 1;
    Value restart = s::loc("scrdrawbuildchoicesp", "3", "Restart track");
    s::draw_text_outline_ext_a(sx - 340, sy, restart, 3, global[g::colour][3], 1);
    s::draw_key(sx - 340, sy + 70, global[g::gp_key_a], kControlKey, 0, 0, 3, 0);
    s::draw_text_outline_ext_a(sx + 340, sy, leave, 3, global[g::colour][2], 1);
    s::draw_key(sx + 340, sy + 70, global[g::gp_key_b], kEscapeKey, 0, 0, 3, 0);
}

// The tick of a highlight moved by the pointer; one still playing is cut off.
void HoverTick() {
    if (b::audio_is_playing(kTickSound)) b::audio_stop_sound(kTickSound);
    b::audio_play_sound(kTickSound, 1, false);
    b::audio_sound_gain(kTickSound, 0.6, 0);
}

// The overworld panel of the hotspot (self): its marker, the level and its best time, the
// leaderboard lines and the three entries, of which the pointer highlights the one it is over.
void LevelPanel(Inst& self, const Value& w, const Value& h, const Value& cancel) {
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    b::draw_sprite_ext(kLevelMarker, global[g::fntid], gx, gy, 1, 1, 0, self[v::mcol][1], 1);
    b::draw_set_colour(kWhite);
    s::draw_text_outline_ext_a(gx + 10, gy - 42, self[v::text0], 1, kWhite, 0);
    global[g::playerpause] = 1;

    const Value entries[3] = {s::loc("scrdrawbuildchoicesp", "3", "Restart track"),
                              s::loc("scrdrawbuildchoicesp", "5", "Improve race time"), cancel};
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value hover = 0;
    Value cx = w / 2, cy = h / 2 - 150;
    Value level = self[v::level];
    s::draw_text_outline_ext_a(cx, cy - 100, s::loc("scrdrawbuildchoicesp", "level", "Level") + " " + b::string(level), 2,
                               kWhite, 1);
    Value best = global[g::sp_leveltime][level - 1];
    s::draw_text_outline_ext_a(cx, cy - 60, s::loc("scrdrawbuildchoicesp", "time", "Time:") + " " + s::string_of_time(best),
                               2, kWhite, 1);
    if (!OnConsole()) s::scr_draw_leaderboard(cx, cy - 220);

    for (int i = 0; i < 3; ++i) {
        Value top = cy + 60 * i;
        // Within the comparison tolerance: a pointer on the right edge is inside, on the left one not.
        if (mx > cx - 160 && mx <= cx + 160 && my > top - 4 && my < top + 48) {
            hover = 1;
            if (!(self[v::selected] == i) && global[g::mouseactive] == 1) {
                self[v::selected] = i;
                if (OnConsole()) self[v::switchtap] = 1;
                HoverTick();
            }
        }
        if (b::instance_exists(o::obj_menu_mouse)) {
            Value over = hover;
            TSL_WITH(o::obj_menu_mouse) { self[v::over] = over; }
        }
        bool lit = self[v::selected] == i;
        s::draw_text_boxed(cx, top, entries[i], lit ? kWhite : kBlack, lit ? kBlack : kWhite);
    }
}

}  // namespace

TSL_SCRIPT(scr_draw_build_choice_sp) {
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    Value sx = w / 2, sy = h / 2 - 100;
    b::draw_set_colour(kBlack);
    b::draw_set_alpha(0.5);
    b::draw_rectangle(0, 0, w, h, false);
    b::draw_set_alpha(1);
    Value leave = s::loc("scrdrawbuildchoicesp", "0", "leave track");
    Value cancel = s::loc("scrdrawbuildchoicesp", "cancel", "cancel");
    b::draw_set_font(global[g::fntl][0]);
    Value state = self[v::buildchoice];
    if (state == 1) Rebuild(w, h);
    else if (state == 2) RestartOrLeave(sx, sy, leave);
    else if (state == 3) LevelPanel(self, w, h, cancel);
    return 0;
}

// The exit choice of a level, run every frame while it is open: it shows the restart-or-leave
// screen and reads its two keys. Restart starts the level again, built afresh where it has a build
// phase; leave ends the level with its summary.
TSL_SCRIPT(scr_exit_choice) {
    self[v::buildchoice] = 2;
    bool restart, leave;
    if (!OnConsole() && global[g::playerpad][0] == kKeyboardLayout) {
        restart = static_cast<bool>(b::keyboard_check_pressed(kControlKey));
        leave = static_cast<bool>(b::keyboard_check_pressed(kEscapeKey));
    } else {
        restart = static_cast<bool>(b::gamepad_button_check_pressed(global[g::masterpad], kGpFace3));
        leave = static_cast<bool>(b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_b]));
    }
    if (restart) {
        if (s::race_only_lvl()) s::scr_start_level_sp(0, global[g::current_splevel]);
        else s::scr_start_level_sp(1, global[g::current_splevel]);
    }
    if (leave && self[v::canclick]) {
        if (!b::instance_exists(o::obj_game_summary_sp)) {
            Value summary = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_game_summary_sp);
            at(summary)[v::gameover] = 1;
        }
        self[v::buildchoice] = 0;
        global[g::playerpause] = 0;
    }
    return 0;
}
