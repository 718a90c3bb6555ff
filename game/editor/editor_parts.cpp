// What the editor's step does to parts already in the level: painting the part under the pointer,
// and the hover, pick-up, delete and put-back of the part under the pointer.
#include <cmath>

#include "build/placer_flip.h"
#include "build/placer_ghost.h"
#include "editor/editor.h"
#include "levels/level_families.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr double kWhite = 16777215;
constexpr double kHoverTint = 255;
constexpr int kPickUpSound = 249;

bool DeletePressed() { return editor::PadPressed(g::gp_key_flip) || editor::KeyPressed(g::kb_key_flip); }

bool PaintGiven() {
    return editor::MouseHeld(editor::kLeftButton) || editor::PadPressed(g::gp_key_place) ||
           editor::KeyPressed(g::kb_key_place);
}

// The turn a placed part goes back into the hand with: the one it was placed with. The hatch and
// the goo cannon's mount keep their body's angle in `rot` once their door or barrel is made (the
// negative of the placed turn, or the barrel's aim), and their bodies stay as placed: theirs is
// read from the body, or a pick-up turned them the other way round.
Value HeldTurn(const Value& part) {
    Value object = at(part)[v::object_index];
    for (ObjectId bodyTurned : {o::obj_hedge_down_place, o::obj_hedge_up_place, o::obj_hedge_down, o::obj_hedge_up,
                                o::obj_goocanon_mount}) {
        if (object != bodyTurned.index) continue;
        Value body = at(part)[v::phy_rotation];
        if (is_real(body) && std::isfinite(body.Real())) return levels::QuarterTurn(-body.Real());
    }
    return editor::PartVar(part, v::rot, 0);
}

// A part taken out of the level by the pick-up or the delete. A barbecue takes its coals: in play
// they are scattered when it breaks, but in the editor they are its own, made again with it, and
// left behind they filled its place, so that it could not be put back where it stood.
void TakeOut(const Value& part) {
    if (at(part)[v::object_index] == o::obj_bbq.index) {
        for (int i = 0; i < 3; ++i) {
            Value coal = at(part)[v::coal][i];
            if (b::instance_exists(coal)) TSL_WITH(coal) { b::instance_destroy(); }
        }
    }
    TSL_WITH(part) { b::instance_destroy(); }
}

void Untint(const Value& part) {
    TSL_WITH(part) { self[v::image_blend] = kWhite; }
}

void TurnPlacer(const Value& rot, const Value& flip) {
    TSL_WITH(self[v::placer]) {
        self[v::flip] = flip;
        self[v::rot] = rot;
    }
}

// The mirror state a part of the mirrored-state table comes back with: a part with a mirrored
// object of its own is in the form of its object, any other in its `flip`, plain when it has none
// (a flip press would turn a 0 into 0 and never mirror it).
Value HeldMirror(const Value& part) {
    double form = build::ObjectMirror(at(part)[v::object_index]);
    if (form != 0) return form;
    Value flip = editor::PartVar(part, v::flip, -1);
    return flip == 1 ? Value(1) : Value(-1);
}

// The placed part under the pointer, by family: a static part before a dynamic one, and so on.
Value PartUnderPointer() {
    return s::instance_place_either(global[g::mouse_game_x], global[g::mouse_game_y], o::obj_static_parent,
                                    o::obj_dynamic_parent, o::obj_special_parent, o::obj_checkpoint_parent,
                                    o::obj_indestructible_parent, o::obj_particle_parent);
}

void Hover(const Value& temp) {
    s::mouse_over_btn();
    if (b::instance_exists(self[v::tempprev])) {
        Untint(self[v::tempprev]);
        self[v::tempprev] = -4;
    }
    self[v::tempprev] = temp;
    Value c = editor::PartVar(temp, v::cat, -1), p = editor::PartVar(temp, v::part, -1);
    if (!(c > -1 && p > -1)) return;
    Value r = HeldTurn(temp);
    // Every part the flip mirrors comes back in its mirror state, the hammer and the cross too: held
    // plain, a mirrored one went down plain and the next save lost the mirror the player had put on
    // it. Any other part comes back with 0.
    Value f = build::Mirrorable(c, p) ? HeldMirror(temp) : Value(0);
    at(temp)[v::image_blend] = kHoverTint;
    self[v::pickingup] = 1;
    if (editor::PickUpPressed() && self[v::caninvselect] == 1) {
        // The keyboard's pick-up key is its rotate key: the press that took the part up turns it
        // no further when the placer reads it.
        if (editor::KeyPressed(g::kb_key_rotate)) controls::SpendKey(global[g::kb_key_rotate]);
        self[v::rot] = r;
        self[v::flip] = f;
        TurnPlacer(self[v::rot], self[v::flip]);
        // The ghost and the object the placing makes follow the mirror, as a flip press leaves them:
        // the tables still stand as the last placing left them, plain.
        TSL_WITH(self[v::placer]) { s::scr_trackpart_placer_set_flip(other[v::flip], 0); }
        self[v::cat] = c;
        self[v::part] = p;
        self[v::partchosen] = 1;
        b::audio_play_sound(kPickUpSound, 1, false);
        TakeOut(temp);
        self[v::pickingup] = 0;
        self[v::caninvselect] = 0;
    }
    if (DeletePressed() && self[v::caninvselect] == 1) {
        TakeOut(temp);
        self[v::pickingup] = 0;
    }
}

}  // namespace

namespace editor {

void PaintPhase() {
    Value x = global[g::mouse_game_x], y = global[g::mouse_game_y];
    if (b::instance_place(x, y, o::obj_paintable_parent) != -4 && PaintGiven()) {
        Value colour = self[v::col];
        TSL_WITH(b::instance_place(x, y, o::obj_paintable_parent)) { self[v::col] = colour; }
    }
    // The press that leaves paint mode takes nothing from the build menu: the menu is locked for a
    // tenth of a second, as after a test drive. The pad's and the mouse's may still pick up the part
    // under the pointer; the keyboard's (Return) picks nothing up.
    if (PutBackPressed()) {
        self[v::painting] = -self[v::painting];
        self[v::canselect] = 0;
    }
}

void PlacedPartPhase() {
    Value temp = PartUnderPointer();
    self[v::temp] = temp;
    if (temp && !Value(self[v::partchosen]) && !Value(self[v::painting])) {
        Hover(temp);
        return;
    }
    if (b::instance_exists(self[v::tempprev])) {
        Untint(self[v::tempprev]);
        self[v::tempprev] = -4;
    }
    // No part under the pointer offers no pick-up, also when the part last hovered is gone: a test
    // drive puts the level back in new instances, and the pick-up line stood over nothing.
    self[v::pickingup] = 0;
    if (PutBackPressed() && self[v::caninvselect] == 1 && self[v::partchosen]) {
        self[v::partchosen] = 0;
        self[v::cat] = 99;
        self[v::part] = 99;
        self[v::rot] = 0;
        self[v::flip] = -1;
        TurnPlacer(0, -1);
    }
}

}  // namespace editor
