// What the level editor's files share: its inputs (the master pad always, the keyboard and the
// mouse only off the console build, each action from the binding globals of the control mapping)
// and the pieces of the controller's events that live in files of their own.
#pragma once

#include "controls/spent_controls.h"
#include "game_code.h"

namespace editor {

inline bool IsConsole() { return tsl::global[g::os_type] == 21; }

// A button of the binding `binding` pressed this step on the master pad. Like every input below, a
// control spent on closing the editor's page (controls/spent_controls.h) reads up: the press that
// closed the page acts on nothing in the level.
inline bool PadPressed(tsl::GlobalId binding) {
    using namespace tsl;
    return controls::Pad(global[g::masterpad], global[binding], 1);
}

// The key of the binding `binding` pressed this step; never on the console build.
inline bool KeyPressed(tsl::GlobalId binding) {
    using namespace tsl;
    return !IsConsole() && controls::Key(global[binding], 1);
}

// The menus' accept key (Return by default) pressed this step, read as the menus read it: with Alt
// held, Return is the window's full-screen key and accepts nothing.
inline bool AcceptKeyPressed() {
    using namespace tsl;
    Value key = global[g::kb_key_spawn];
    if (key == 13 && static_cast<bool>(b::keyboard_check(18))) return false;
    return KeyPressed(g::kb_key_spawn);
}

inline bool MousePressed(int button) { return !IsConsole() && controls::Mouse(button, 1); }

inline bool MouseHeld(int button) { return !IsConsole() && controls::Mouse(button, 0); }

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Putting the held part back and leaving paint mode share one input (Return on the keyboard).
inline bool PutBackPressed() {
    using namespace tsl;
    return PadPressed(g::gp_key_shopinout) || KeyPressed(g::kb_key_shopinout) || MousePressed(kRightButton);
}

// Whether the hand holds a part, one chosen or picked up, rather than only naming it.
inline bool Holding() {
    using namespace tsl;
    return target::self[v::partchosen] == 1 && target::self[v::cat] != 99;
}

// One key, one deed. The keyboard's put-back key (Return) is also the build menu's choose, which
// takes the highlighted part whatever lies under the pointer; so the keyboard picks a placed part
// up with its rotate key, which turns nothing while the hand is empty (as the flip key deletes).
// A put-back key of its own (not the choose key) picks up as well.
inline bool KeyPickUpPressed() {
    using namespace tsl;
    if (KeyPressed(g::kb_key_rotate)) return true;
    return global[g::kb_key_shopinout] != global[g::kb_key_spawn] && KeyPressed(g::kb_key_shopinout);
}

// Picking the placed part under the pointer up: the pad's and the mouse's put-back input, and the
// keyboard's pick-up key.
inline bool PickUpPressed() {
    using namespace tsl;
    return PadPressed(g::gp_key_shopinout) || MousePressed(kRightButton) || KeyPickUpPressed();
}

// Whether the keyboard's test key toggles test play in this step. It is the place key too by
// default (E): while the hand holds a part, or paint mode paints with that key, the press places or
// paints and starts no drive. A test key of its own toggles whatever the hand holds, and a drive
// running (the hand given up for it) stops on either.
inline bool TestKeyActs() {
    using namespace tsl;
    if (global[g::kb_key_start2] != global[g::kb_key_place] || target::self[v::testing]) return true;
    return !Holding() && target::self[v::painting] != 1;
}

// A variable of a placed part; `missing` where the part never set it (a family member that is no
// catalogue part may not carry the catalogue's variables at all).
inline tsl::Value PartVar(const tsl::Value& id, tsl::VarId var, double missing) {
    using namespace tsl;
    CInstance* inst = Instance_FindById(IndexOf(id));
    RValue r = RValue_Undefined();
    if (!inst || !Var(inst, var.id).Get(&r)) return missing;
    return Value::Adopt(r);
}

// The painting and the placed-part phases of the controller's step, with the controller as self.
void PaintPhase();
void PlacedPartPhase();

// The level made again from the test drive's copy, in the step after the drive ended; nothing
// when no drive has just ended. With the controller as self.
void RebuildAfterDrive();

// The category names and part info lines of the build menu into the controller's `catinfotxt`
// and `partinfotxt`, with the controller as self.
void LoadCatalogueTexts();

}  // namespace editor
