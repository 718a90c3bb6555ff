// The controller's interface drawing: the in-round HUD of the game mode in a fixed order, and over
// everything the loading screen and the fade after it.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kLoadingPicture = 493;
constexpr int kLoadingCaption = 497;   // one frame per language
constexpr double kCaptionX = 100;
constexpr double kCaptionRise = 70;
constexpr double kTitleY = 300;
constexpr int kFadeFrames = 100;
// Every audio group of effects takes the effect volume while loading; the music (9) keeps its own.
constexpr int kEffectGroups[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// The tank battle is watched over the whole arena.
void WholeRoomView() {
    if (global[g::view_camera][0] == -1)
        global[g::view_camera][0] =
            b::camera_create_view(0, 0, global[g::room_width], global[g::room_height], 0, -1, -1, -1, 0, 0);
    Value camera = global[g::view_camera][0];
    if (b::camera_get_view_width(camera) != global[g::room_width])
        b::camera_set_view_size(camera, global[g::room_width], global[g::room_height]);
    b::camera_set_view_pos(camera, 0, 0);
}

}  // namespace

// Each HUD script decides for itself whether its phase is on; the order here is the drawing order.
TSL_EVENT(obj_control, Draw, 64) {
    s::scr_debug();
    if (global[g::room] != global[g::gameroom] || self[v::quiting]) return;
    Value cx = b::display_get_gui_width() / 2;
    Value cy = b::display_get_gui_height() * 0.58;
    if (global[g::tankgame]) {
        if (self[v::celebrating_victory]) s::scr_gui_tank_win();
        else WholeRoomView();
        s::scr_gui_tank_draw();
    }
    if (Mode("sp_campaign")) {
        s::scr_gui_sp_campaign();
        return;
    }
    s::scr_draw_level_title(cx, kTitleY);
    s::scr_gui_build_time();
    if (Mode("hotseat")) s::scr_gui_hs(cx, cy);
    s::scr_gui_buildstart(cx, cy);
    if (!Value(global[g::tankgame])) s::scr_gui_racestart(cx, cy);
    s::scr_gui_race_time();
    if (self[v::drawvote] == 1) s::scr_draw_vote(cx, cy);
}

// Nothing is drawn before the other instances' interface.
TSL_EVENT(obj_control, Draw, 74) {}

// The loading screen while a level loads, then a fade from it over 100 frames in which the effect
// volume limit comes back step by step.
TSL_EVENT(obj_control, Draw, 75) {
    if (self[v::loading]) self[v::reveal] = 0;
    if (self[v::reveal] >= kFadeFrames) return;
    Value w = b::display_get_gui_width();
    Value h = b::display_get_gui_height();
    if (self[v::reveal] == 0 && self[v::loading]) {
        b::draw_sprite_stretched(kLoadingPicture, 0, 0, 0, w, h);
        if (b::instance_exists(o::obj_menu)) {
            b::draw_sprite(kLoadingCaption, global[g::lang_id], kCaptionX, h - kCaptionRise);
        } else {
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            b::draw_set_colour(16777215);
            Value text = s::loc("menu_update", "switch_loading", "loading...");
            b::draw_set_halign(0);
            b::draw_text(kCaptionX, h - kCaptionRise, text);
        }
        // The first frame of a loading screen keeps the limit and silences the effects.
        if (global[g::maxsfxvol] != 0) {
            self[v::tempsfxvol] = global[g::maxsfxvol];
            global[g::maxsfxvol] = 0;
            for (int group : kEffectGroups) b::audio_group_set_gain(group, global[g::sfxvol], 0);
        }
    } else {
        self[v::reveal] += 1;
        b::draw_sprite_stretched_ext(kLoadingPicture, 0, 0, 0, w, h, 0, (Value(kFadeFrames) - self[v::reveal]) / kFadeFrames);
        global[g::maxsfxvol] += self[v::tempsfxvol] / kFadeFrames;
    }
}
