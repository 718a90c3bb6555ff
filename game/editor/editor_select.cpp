// The build menu's keys and pad: a row of categories and the row of the highlighted category's
// parts, moved through with wrap-around, and the confirm that makes the highlighted part the held
// one. The pointer's side of the same menu is the build menu's drawing.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kStickRight = 32787;   // gp_axisrh
constexpr double kStickDown = 32788;    // gp_axisrv
constexpr double kPadUp = 32781, kPadDown = 32782, kPadLeft = 32783, kPadRight = 32784;
constexpr int kMoveSound = 137;
constexpr int kChooseSound = 148;
// Category 5, the demolition tools, is never offered in the editor.
constexpr int kSkippedCategory = 5;

// A sound played again from its start.
void Restart(int sound) {
    if (b::audio_is_playing(sound)) b::audio_stop_sound(sound);
    b::audio_play_sound(sound, 1, false);
}

// The stick counts while it is held, unless the zoom button is held too; the zoom button is read
// only once the stick is past its threshold.
bool Stick(double axis, bool positive) {
    Value pad = global[g::masterpad];
    Value value = b::gamepad_axis_value(pad, axis);
    if (!(positive ? value > 0.05 : value < -0.05)) return false;
    return !b::gamepad_button_check(pad, global[g::gp_key_zoom]);
}

bool Direction(double axis, bool positive, double padButton, GlobalId key) {
    if (Stick(axis, positive)) return true;
    if (controls::Pad(global[g::masterpad], padButton, 1)) return true;
    return editor::KeyPressed(key);
}

void ResetTurn() {
    self[v::rot] = 0;
    self[v::flip] = -1;
    // A placer that is gone takes no write.
    TSL_WITH(self[v::placer]) {
        self[v::rot] = 0;
        self[v::flip] = -1;
    }
}

// Any move of the highlight drops the choice.
void DropChoice() {
    self[v::partchosen] = 0;
    self[v::pickingup] = 0;
    self[v::cat] = 99;
    self[v::part] = 99;
}

void Moved() {
    Restart(kMoveSound);
    self[v::next] = -1;
}

}  // namespace

TSL_SCRIPT(scr_gui_editor_select) {
    bool right = Direction(kStickRight, true, kPadRight, g::kb_key_uiright);
    bool left = Direction(kStickRight, false, kPadLeft, g::kb_key_uileft);
    bool down = Direction(kStickDown, true, kPadDown, g::kb_key_uidown);
    bool up = Direction(kStickDown, false, kPadUp, g::kb_key_uiup);
    bool confirm = controls::Pad(global[g::masterpad], global[g::gp_key_a], 1) || editor::MouseHeld(editor::kLeftButton);

    // The row switch takes the move of this step: no left or right follows it.
    if ((down || up) && self[v::next] == 1) {
        self[v::next] = -1;
        self[v::partchosen] = 0;
        self[v::pickingup] = 0;
        Restart(kMoveSound);
        self[v::selecting_cat] = self[v::selecting_cat] == 0 ? 1 : 0;
        self[v::selecting_part] = self[v::selecting_part] == 0 ? 1 : 0;
    }

    if (self[v::selecting_cat]) {
        self[v::part_selected] = 0;
        ResetTurn();
        Value last = self[v::cat_count] - 1;
        if (right && self[v::next] == 1) {
            if (self[v::cat_selected] < last) {
                self[v::cat_selected] += 1;
                if (self[v::cat_selected] == kSkippedCategory) self[v::cat_selected] = kSkippedCategory + 1;
            } else {
                self[v::cat_selected] = 0;
            }
            DropChoice();
            Moved();
        }
        if (left && self[v::next] == 1) {
            if (self[v::cat_selected] > 0) {
                self[v::cat_selected] -= 1;
                if (self[v::cat_selected] == kSkippedCategory) self[v::cat_selected] = kSkippedCategory - 1;
            } else {
                self[v::cat_selected] = last;
            }
            DropChoice();
            Moved();
        }
    }

    Value lastPart = b::array_length_2d(global[g::trackpart], self[v::cat_selected]) - 1;

    if (self[v::selecting_part]) {
        if (right && self[v::next] == 1) {
            if (self[v::part_selected] < lastPart) self[v::part_selected] += 1;
            else self[v::part_selected] = 0;
            DropChoice();
            ResetTurn();
            Moved();
        }
        if (left && self[v::next] == 1) {
            if (self[v::part_selected] > 0) self[v::part_selected] -= 1;
            else self[v::part_selected] = lastPart;
            DropChoice();
            ResetTurn();
            Moved();
        }
    }

    // The repeat delay: a held stick moves once, then once a third of a second.
    if ((self[v::next] == -1 || self[v::canselect] == -1) && self[v::alarm][0] == -1)
        self[v::alarm][0] = global[g::room_speed] / 3;

    // A category changed elsewhere (the pointer's side) may leave the highlight past its row's end.
    if (self[v::part_selected] > lastPart) self[v::part_selected] -= 1;

    if (confirm && self[v::partchosen] == 0 && self[v::pickingup] == 0) {
        self[v::partchosen] = 1;
        TSL_WITH(o::obj_menu_mouse) { self[v::over] = 1; }
        // The placing script waits for the confirm to pass: the click that chose places nothing.
        self[v::caninvselect] = 0;
        Restart(kChooseSound);
        self[v::cat] = self[v::cat_selected];
        self[v::part] = self[v::part_selected];
        ResetTurn();
    }
    return 0;
}
