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

// Picking a placed part up, putting the held part back and leaving paint mode share one input.
inline bool PickUpPressed() {
    using namespace tsl;
    return PadPressed(g::gp_key_shopinout) || KeyPressed(g::kb_key_shopinout) || MousePressed(kRightButton);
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

// The category names and part info lines of the build menu into the controller's `catinfotxt`
// and `partinfotxt`, with the controller as self.
void LoadCatalogueTexts();

}  // namespace editor
