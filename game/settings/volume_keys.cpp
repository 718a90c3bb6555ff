// The volume keys, the mute key and the volume overlay of the sound controller: a held Ctrl, Shift
// or Alt picks the master, effects or music volume and the numeric keypad's plus and minus change
// it by 0.02; the overlay shows the last volume changed, is held two seconds after the last press,
// then fades and writes the volume file. M mutes and unmutes in the match room.
#include "game_code.h"
#include "settings/sound_control.h"

using namespace tsl;

namespace {

constexpr double kStep = 0.02;
constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kIconSprite = 462;
constexpr int kFrameSprite = 459;

bool IsConsole() { return global[g::os_type] == 21; }

// A press accepted: the overlay shows this volume, and is held for two seconds from now.
void Accept(Inst& self, const Value& type) {
    self[v::controlling] = 1;
    self[v::voltype] = type;
    self[v::alarm][1] = global[g::room_speed] * 2;
}

}  // namespace

TSL_SCRIPT(scr_volume_control) {
    Value volume = args[0], raise = args[1], lower = args[2], type = args[3], modifier = args[4];
    if (!b::keyboard_check_direct(modifier)) return volume;
    // Each press is clamped to 0 to 1, so a value read from the file outside that range comes back
    // at the first press toward it.
    if (b::keyboard_check_pressed(raise)) {
        Accept(self, type);
        volume = volume < 1 ? b::min(volume + kStep, 1) : Value(1);
    }
    if (b::keyboard_check_pressed(lower)) {
        Accept(self, type);
        volume = volume > 0 ? b::max(volume - kStep, 0) : Value(0);
    }
    return volume;
}

// The hold is over: the overlay fades from its next frame.
TSL_EVENT(obj_sound_control, Alarm, 1) { self[v::fadeimg] = 1; }

// Only in the match room, and not while the sound setup screen takes the key for its master bar.
TSL_EVENT(obj_sound_control, KeyPress, 77) {
    if (global[g::room] != global[g::gameroom] || IsConsole() || b::instance_exists(o::obj_sound_setup)) return;
    if (self[v::mutemaster] == 1) {
        global[g::mastervol] = self[v::mastervolprev];
    } else {
        self[v::mastervolprev] = global[g::mastervol];
        global[g::mastervol] = 0;
    }
    self[v::mutemaster] = -self[v::mutemaster];
}

TSL_EVENT(obj_sound_control, Draw, 64) {
    if (self[v::controlling] != 1) return;
    if (self[v::fadeimg] == 1) {
        if (self[v::alpha] > 0) {
            self[v::alpha] -= kStep;
        } else {
            self[v::controlling] = 0;
            self[v::fadeimg] = 0;
            self[v::alpha] = 1;
            settings::WriteVolumes();
            return;
        }
    }
    Value type = self[v::voltype];
    Value volume, label;
    if (type == 0) {
        volume = global[g::mastervol];
        label = s::loc("objsoundset", "t1", "Master volume");
    } else if (type == 1) {
        volume = global[g::maxsfxvol];
        label = s::loc("objsoundset", "t2", "Sfx volume");
    } else if (type == 2) {
        volume = global[g::maxmuvol];
        label = s::loc("objsoundset", "t3", "Music volume");
    }
    Value x0 = b::display_get_gui_width() / 2 - 155;
    Value y0 = 50;
    Value alpha = self[v::alpha];
    b::draw_set_alpha(alpha);
    b::draw_set_colour(kWhite);
    b::draw_rectangle(x0, y0, x0 + 300 * volume, y0 + 20, false);
    b::draw_sprite_ext(kIconSprite, self[v::image_index], x0 - 72, y0 + 10, 1, 1, 0, kWhite, alpha);
    b::draw_sprite_ext(kFrameSprite, self[v::image_index], x0, y0, 1, 1, 0, kBlack, alpha);
    b::draw_set_font(global[g::fnts][global[g::fntid]]);
    b::draw_set_colour(kWhite);
    b::draw_text(b::display_get_gui_width() / 2, 20, label + " " + b::string(volume));
    b::draw_set_alpha(1);
}
