// Putting the held part into the level: the level's limits on start, finish, checkpoints, fire and
// water narrow the placer's free test, and the place input on a free spot creates the part at the
// placer with its catalogue identity, rotation and mirror state.
#include "build/placer_ghost.h"
#include "build/placer_tables.h"
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kRefusedSound = 158;
constexpr int kMaxFires = 30;
constexpr int kMaxWaters = 15;

bool Is(const Value& cat, const Value& part, int c, int p) { return cat == c && part == p; }

// Whether the level's limits leave no room for one more of the held part. Checkpoints go down in
// order, one of each; the funnel has no limit.
bool LimitReached(const Value& cat, const Value& part) {
    if (cat == 7) {
        if (part == 0) return static_cast<bool>(b::instance_exists(o::obj_platform_startpos));
        if (part == 1) return static_cast<bool>(b::instance_exists(o::obj_platform_finish));
        if (part == 2) return static_cast<bool>(b::instance_exists(o::obj_checkpoint_1));
        if (part == 3) return !b::instance_exists(o::obj_checkpoint_1) || b::instance_exists(o::obj_checkpoint_2);
        if (part == 4) return !b::instance_exists(o::obj_checkpoint_2) || b::instance_exists(o::obj_checkpoint_3);
        if (part == 5) return !b::instance_exists(o::obj_checkpoint_3) || b::instance_exists(o::obj_checkpoint_4);
        return false;
    }
    if (cat == 8) {
        if (part == 0) return b::instance_number(o::obj_stay_fire) >= kMaxFires;
        if (part == 1) return b::instance_number(o::obj_particle_water) >= kMaxWaters;
    }
    return false;
}

// The parts whose object comes from the controller's build-variant table, which the placer's flip
// keeps in the held part's mirror state.
bool FromBuildTable(const Value& cat, const Value& part) {
    return cat == 1 || Is(cat, part, 3, 7) || Is(cat, part, 0, 6) || Is(cat, part, 2, 12);
}

// Parts set up from what lay under the placer (the wand's aim, the glitch, the saw ...) rather
// than by a body rotation.
bool TargetForm(const Value& cat, const Value& part) {
    return Is(cat, part, 3, 5) || Is(cat, part, 2, 3) || Is(cat, part, 5, 1) || Is(cat, part, 5, 3) ||
           Is(cat, part, 2, 9) || Is(cat, part, 4, 5) || Is(cat, part, 0, 8) || Is(cat, part, 0, 9);
}

// Every part the flip mirrors keeps its mirror state, so that a pick-up hands it back as it was
// placed; the hatch, the ramps and the speed cam are also mirrored objects of their own.
bool TakesFlip(const Value& cat, const Value& part) { return build::Mirrorable(cat, part) || Is(cat, part, 3, 10); }

double PartObject(const Value& cat, const Value& part) {
    if (FromBuildTable(cat, part)) return build::TableObject(Value(self[v::trackpart_build]), cat, part);
    return build::TableObject(global[g::trackpart].Peek(), cat, part);
}

// The new part takes the controller's state; the controller is `other`.
void HandOver(const Value& cat, const Value& part) {
    if (TargetForm(cat, part)) {
        self[v::creator] = other[v::id];
        self[v::rot] = other[v::rot];
        self[v::cat] = other[v::cat];
        self[v::part] = other[v::part];
        self[v::prt] = other[v::prt];
        if (self[v::cat] == 2 && self[v::part] == 3) self[v::flip] = other[v::flip];
        // A fake platform is drawn by its `rot`, but a level file keeps a static part's turn by its
        // body: left unturned, its turn was gone from the level saved.
        if (Is(cat, part, 0, 8) || Is(cat, part, 0, 9)) self[v::phy_rotation] = -other[v::rot];
        return;
    }
    // A part without a body (the standing fire) takes no body rotation: writing one would stop
    // the game.
    if (!is_undefined(self[v::phy_active])) self[v::phy_rotation] = -other[v::rot];
    self[v::creator] = other[v::id];
    self[v::rot] = other[v::rot];
    self[v::cat] = other[v::cat];
    self[v::part] = other[v::part];
    if (TakesFlip(cat, part)) self[v::flip] = other[v::flip];
}

}  // namespace

TSL_SCRIPT(scr_place_trackpart_editor) {
    Value placer = self[v::placer];
    if (!b::instance_exists(placer)) return 0;
    bool place = editor::PadPressed(g::gp_key_place) || editor::KeyPressed(g::kb_key_place) ||
                 editor::MousePressed(editor::kLeftButton);

    // The part under the placer, found again after the creation by its object and start.
    Value underX = -9999, underY = -9999, underObject = -4;
    Value under = at(placer)[v::prt];
    if (under) {
        TSL_WITH(under) {
            underX = self[v::xstart];
            underY = self[v::ystart];
            underObject = self[v::object_index];
        }
    }

    Value cat = self[v::cat], part = self[v::part];
    if ((cat == 7 || cat == 8) && LimitReached(cat, part)) at(placer)[v::free] = 0;

    if (place && at(placer)[v::free] && self[v::partchosen] && self[v::caninvselect] && self[v::selecting_stuff] == 0) {
        double object = PartObject(cat, part);
        if (object < 0) {
            b::show_debug_message(Value("[Editor] no object to place for part ") + b::string(cat) + ", " +
                                  b::string(part));
            return 0;
        }
        self[v::caninvselect] = 0;
        self[v::partchosen] = 0;
        b::audio_play_sound(b::choose(188, 189, 190), 1, false);
        self[v::placepart] = b::instance_create_layer(at(placer)[v::x], at(placer)[v::y], "instances", object);
        self[v::flip] = at(placer)[v::flip];
        self[v::rot] = at(placer)[v::rot];
        self[v::prt] = underObject != -4 ? s::instance_find_start(underObject, underX, underY) : Value(-4);
        TSL_WITH(self[v::placepart]) { HandOver(cat, part); }
        self[v::rot] = 0;
        self[v::flip] = -1;
        TSL_WITH(placer) {
            self[v::partchosen] = 0;
            self[v::rot] = other[v::rot];
            self[v::flip] = other[v::flip];
            s::scr_trackpart_placer_set_flip(-1, 0);
        }
        self[v::cat] = 99;
        self[v::part] = 99;
    }

    if (place && !Value(at(placer)[v::free]) && self[v::partchosen]) b::audio_play_sound(kRefusedSound, 1, false);
    return 0;
}
