// The level editor's placer: the ghost of the part the author holds, on the 24-pixel grid under the
// menu pointer. It takes the held part from the controller, turns and mirrors it at once on the
// author's presses, and works out whether it may go down where it stands; the controller puts it
// down. The hand tool and the wand, which the editor only holds in tests and level files, keep
// their own rules. Everything here is local: the editor sends nothing to peers.
#include "build/placer_ghost.h"
#include "build/placer_tables.h"
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kTurnSound = 170;
constexpr int kPickSound = 249;
constexpr int kAppearSound = 148;

// The ghost sprite and the collision mask of every catalogue entry, the editor's own start,
// checkpoints, finish and funnel included.
struct Ghost {
    int cat, part, sprite, mask;
};
constexpr Ghost kGhosts[] = {
    {0, 0, 237, 244},  {0, 1, 238, 245},  {0, 2, 239, 246},  {0, 3, 241, 247},  {0, 4, 240, 248},
    {0, 5, 250, 250},  {0, 6, 289, 289},  {0, 7, 243, 243},  {0, 8, 239, 246},  {0, 9, 240, 248},
    {0, 10, 242, 247}, {1, 0, 253, 260},  {1, 1, 254, 261},  {1, 2, 255, 262},  {1, 3, 256, 263},
    {1, 4, 257, 264},  {1, 5, 258, 265},  {1, 6, 259, 266},  {1, 7, 267, 268},  {1, 8, 269, 270},
    {2, 0, 309, 309},  {2, 1, 284, 280},  {2, 2, 274, 273},  {2, 3, 285, 285},  {2, 4, 300, 300},
    {2, 5, 276, 276},  {2, 6, 276, 279},  {2, 7, 276, 278},  {2, 8, 345, 346},  {2, 9, 286, 415},
    {2, 10, 291, 292}, {2, 11, 296, 296}, {2, 12, 294, 293}, {3, 0, 249, 246},  {3, 1, 316, 316},
    {3, 2, 357, 357},  {3, 3, 323, 324},  {3, 4, 328, 328},  {3, 5, 339, 339},  {3, 6, 333, 334},
    {3, 7, 341, 341},  {3, 8, 347, 347},  {3, 9, 350, 350},  {3, 10, 321, 321}, {3, 11, 317, 317},
    {4, 0, 361, 361},  {4, 1, 367, 367},  {4, 2, 366, 366},  {4, 3, 329, 329},  {4, 4, 368, 368},
    {4, 5, 554, 554},  {4, 6, 371, 371},  {4, 7, 372, 372},  {5, 0, 373, 373},  {5, 1, 378, 378},
    {5, 2, 376, 376},  {5, 3, 379, 379},  {6, 0, 304, 304},  {7, 0, 234, 233},  {7, 1, 235, 232},
    {7, 2, 236, 232},  {7, 3, 236, 232},  {7, 4, 236, 232},  {7, 5, 236, 232},  {7, 6, 230, 230},
    {8, 0, 572, 572},  {8, 1, 613, 613},  {9, 0, 381, 381},
};

// A new turn or flip cuts the last one's sound off.
void TurnSound() {
    if (b::audio_is_playing(self[v::rotsound])) b::audio_stop_sound(self[v::rotsound]);
    self[v::rotsound] = b::audio_play_sound(kTurnSound, 1, false);
}

bool RotatePressed() {
    return editor::PadPressed(g::gp_key_rotate) || editor::KeyPressed(g::kb_key_rotate);
}

// The hand over a placed catalogue part grips it, and the place action hands that part's
// catalogue position to the controller; the part stays in the level.
void HandTest() {
    Value x = self[v::x], y = self[v::y];
    Value touched = s::instance_place_either(x, y, o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent);
    self[v::free] = 0;
    if (touched == -4) {
        self[v::trackpart_sprite][5][2] = 376;
        return;
    }
    Value c = editor::PartVar(touched, v::cat, -1), p = editor::PartVar(touched, v::part, -1);
    if (!(c > -1 && p > -1)) {
        self[v::trackpart_sprite][5][2] = 376;
        return;
    }
    self[v::trackpart_sprite][5][2] = 377;
    if (!s::player_pressed(0, 7)) return;
    Value creator = self[v::creator];
    TSL_WITH(creator) {
        self[v::cat] = c;
        self[v::part] = p;
    }
    self[v::cat] = c;
    self[v::part] = p;
    TSL_WITH(creator) {
        self[v::active] = 1;
        self[v::partchosen] = 0;
    }
    b::audio_play_sound(kPickSound, 1, false);
}

void FreeTest() { build::PlacerFreeTest(HandTest, nullptr); }

}  // namespace

TSL_EVENT(obj_trackpart_placer_editor, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_trackpart_placer_editor, Create, 0) {
    b::audio_play_sound(kAppearSound, 1, false);
    self[v::rotsound] = -4;
    self[v::rot] = 0;
    self[v::free] = 1;
    self[v::col] = global[g::colour][3];
    self[v::flip] = -1;
    self[v::playernr] = 0;
    self[v::cat] = 0;
    self[v::part] = 0;
    self[v::partchosen] = 0;
    self[v::creator] = -4;
    self[v::prt] = -4;
    for (const Ghost& g : kGhosts) self[v::trackpart_sprite][g.cat][g.part] = g.sprite;
    for (const Ghost& g : kGhosts) self[v::trackpart_mask][g.cat][g.part] = g.mask;
}

TSL_EVENT(obj_trackpart_placer_editor, Destroy, 0) {
    s::scr_trackpart_placer_set_flip(-1, 0);
    Value creator = self[v::creator];
    if (b::instance_exists(creator)) at(creator)[v::placer] = -4;
}

TSL_EVENT(obj_trackpart_placer_editor, Step, 0) {
    Value mx = global[g::mouse_game_x], my = global[g::mouse_game_y];
    if (!b::instance_exists(o::obj_menu_mouse)) return;
    self[v::x] = div(mx, 24) * 24;
    self[v::y] = div(my, 24) * 24;

    Value creator = self[v::creator];
    if (b::instance_exists(creator)) {
        auto c = at(creator);
        self[v::partchosen] = c[v::partchosen];
        self[v::cat] = c[v::cat];
        self[v::part] = c[v::part];
        self[v::inmenu] = c[v::inmenu];
    }

    Value cat = self[v::cat], part = self[v::part];
    build::ShowHeldGhost(cat, part);

    if (RotatePressed() && build::Turnable(cat, part)) {
        self[v::rot] = s::cycle(self[v::rot] + 90, 0, 360);
        TurnSound();
    }
    if (build::Mirrorable(cat, part)) {
        if (s::player_pressed(0, 8)) {
            self[v::flip] = -self[v::flip];
            s::scr_trackpart_placer_set_flip(self[v::flip], 0);
            TurnSound();
        }
    } else {
        self[v::flip] = -1;
    }

    // The controller creates the catalogue's entry.
    build::ShapeAeroplane(cat, part);
    self[v::image_angle] = self[v::rot];
    FreeTest();
}
