// The build menu's keys and pad: a row of categories and the row of the highlighted category's
// parts, moved through with wrap-around, and the confirm that makes the highlighted part the held
// one. The pointer's side of the same menu is the build menu's drawing.
//
// Each press of a d-pad button or a key moves the highlight once, whenever it comes: the repeat
// delay paces the held stick alone. A press that waited for the delay was lost whenever presses
// came closer than a third of a second of game time, which a loaded machine, running fewer steps
// a second, makes of presses a player gives well apart.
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

// One direction of the step: a press of its d-pad button or key, or the stick held that way.
struct Direction {
    bool pressed = false, held = false;
    Direction(double axis, bool positive, double padButton, GlobalId key) {
        held = Stick(axis, positive);
        pressed = controls::Pad(global[g::masterpad], padButton, 1) || editor::KeyPressed(key);
    }
    // Whether the direction moves the highlight in this step: a press always, the stick once the
    // repeat delay lets it.
    bool Moves() const { return pressed || (held && self[v::next] == 1); }
};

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

// A move of the highlight: the sound, and the repeat delay started for the stick.
void Moved(bool* moved) {
    Restart(kMoveSound);
    self[v::next] = -1;
    *moved = true;
}

}  // namespace

TSL_SCRIPT(scr_gui_editor_select) {
    const Direction right(kStickRight, true, kPadRight, g::kb_key_uiright);
    const Direction left(kStickRight, false, kPadLeft, g::kb_key_uileft);
    const Direction down(kStickDown, true, kPadDown, g::kb_key_uidown);
    const Direction up(kStickDown, false, kPadUp, g::kb_key_uiup);
    // The keys choose as the pad does: the menus' accept key with the arrows that move. It is also
    // the key that leaves paint mode and puts the held part back; while the menu is locked (the
    // press that left paint mode or toggled the test drive) it is theirs. It takes the highlighted
    // part whatever lies under the pointer: a keyboard player's pointer stands still in the window's
    // middle, most often over the part just put down, and the keyboard picks parts up with a key of
    // its own.
    bool keyConfirm = editor::AcceptKeyPressed() && self[v::canselect] == 1;
    bool confirm = controls::Pad(global[g::masterpad], global[g::gp_key_a], 1) || editor::MouseHeld(editor::kLeftButton);
    // One move a step: the row switch takes the step's move, and no left or right follows it.
    bool moved = false;

    if (down.Moves() || up.Moves()) {
        self[v::partchosen] = 0;
        self[v::pickingup] = 0;
        Moved(&moved);
        self[v::selecting_cat] = self[v::selecting_cat] == 0 ? 1 : 0;
        self[v::selecting_part] = self[v::selecting_part] == 0 ? 1 : 0;
    }

    if (self[v::selecting_cat]) {
        self[v::part_selected] = 0;
        ResetTurn();
        Value last = self[v::cat_count] - 1;
        if (!moved && right.Moves()) {
            if (self[v::cat_selected] < last) {
                self[v::cat_selected] += 1;
                if (self[v::cat_selected] == kSkippedCategory) self[v::cat_selected] = kSkippedCategory + 1;
            } else {
                self[v::cat_selected] = 0;
            }
            DropChoice();
            Moved(&moved);
        }
        if (!moved && left.Moves()) {
            if (self[v::cat_selected] > 0) {
                self[v::cat_selected] -= 1;
                if (self[v::cat_selected] == kSkippedCategory) self[v::cat_selected] = kSkippedCategory - 1;
            } else {
                self[v::cat_selected] = last;
            }
            DropChoice();
            Moved(&moved);
        }
    }

    Value lastPart = b::array_length_2d(global[g::trackpart], self[v::cat_selected]) - 1;

    if (self[v::selecting_part]) {
        if (!moved && right.Moves()) {
            if (self[v::part_selected] < lastPart) self[v::part_selected] += 1;
            else self[v::part_selected] = 0;
            DropChoice();
            ResetTurn();
            Moved(&moved);
        }
        if (!moved && left.Moves()) {
            if (self[v::part_selected] > 0) self[v::part_selected] -= 1;
            else self[v::part_selected] = lastPart;
            DropChoice();
            ResetTurn();
            Moved(&moved);
        }
    }

    // The repeat delay: a held stick moves once, then once a third of a second.
    if ((self[v::next] == -1 || self[v::canselect] == -1) && self[v::alarm][0] == -1)
        self[v::alarm][0] = global[g::room_speed] / 3;

    // A category changed elsewhere (the pointer's side) may leave the highlight past its row's end.
    if (self[v::part_selected] > lastPart) self[v::part_selected] -= 1;

    if (self[v::partchosen] == 0 && (keyConfirm || (confirm && self[v::pickingup] == 0))) {
        self[v::partchosen] = 1;
        TSL_WITH(o::obj_menu_mouse) { self[v::over] = 1; }
        // The placing script waits for the confirm to pass: the press that chose places nothing.
        self[v::caninvselect] = 0;
        Restart(kChooseSound);
        self[v::cat] = self[v::cat_selected];
        self[v::part] = self[v::part_selected];
        ResetTurn();
    }
    return 0;
}
