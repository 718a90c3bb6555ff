// Room code of the quit room and of the party set-up rooms: the controller that must exist, the
// parts' starting values and the winter look.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kNoSprite = 16777215;   // a background element with this sprite is a plain fill

// Winter paints the set-up room's parts ice blue; otherwise they take the palette's plain colour.
void PaintForSeason() {
    if (Value(global[g::winter])) self[v::col] = b::make_colour_rgb(109, 207, 246);
    else self[v::col] = global[g::colour][1];
}

void TurnOver() { self[v::phy_rotation] = -180; }

// The winter-only pieces go outside winter: taken away, not broken. The snowman's destroy event
// would break it into chunks of snow thrown at random, which lie apart on each peer of a match,
// and leave its head, which its create event has made by now, to fall off the shelf on its own.
void LetEmittersGo(const Value& id) {
    b::part_emitter_destroy(global[g::ps], at(id)[v::em]);
    if (b::audio_emitter_exists(at(id)[v::emitter])) b::audio_emitter_free(at(id)[v::emitter]);
}

void WinterOnly() {
    if (Value(global[g::winter])) return;
    if (self[v::object_index] == o::obj_snowman.index) {
        Value head = self[v::head];
        if (b::instance_exists(head)) {
            LetEmittersGo(head);
            b::instance_destroy(head, false);
        }
        LetEmittersGo(self[v::id]);
    }
    b::instance_destroy(self[v::id], false);
}

// The iced platforms of winter are plain platforms the rest of the year.
void IcedPlatform() {
    if (!Value(global[g::winter])) b::instance_change(o::obj_platform_6x1, true);
}

}  // namespace

// Leaving a demo goes through this room; the game needs its one controller to carry on.
TSL_ROOM_CODE(rm_quit_demo) {
    if (!b::instance_exists(o::obj_control)) b::instance_create_layer(0, 0, "control", o::obj_control);
}

TSL_ROOM_INSTANCE_CODE(rm_partysetup, 0) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 1) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 2) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 3) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 4) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 5) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 6) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 7) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 8) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 9) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 10) {
    self[v::phy_rotation] = 90;
    PaintForSeason();
}
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 11) { TurnOver(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 12) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 13) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 14) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 15) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 16) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 17) { WinterOnly(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 18) { IcedPlatform(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 19) { IcedPlatform(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 20) { PaintForSeason(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 21) { IcedPlatform(); }
TSL_ROOM_INSTANCE_CODE(rm_partysetup, 22) { IcedPlatform(); }

TSL_ROOM_INSTANCE_CODE(rm_tankstart, 0) { WinterOnly(); }

// A warm orange fill over the room's parallax, and a fresh random seed on every visit.
TSL_ROOM_CODE(rm_partysetup1) {
    b::randomize();
    self[v::colback] = b::layer_create(700);
    global[g::background_atmos] = b::layer_background_create(self[v::colback], kNoSprite);
    global[g::bgcol] = b::make_colour_rgb(255, 193, 50);
    b::layer_background_blend(global[g::background_atmos], global[g::bgcol]);
}

TSL_ROOM_INSTANCE_CODE(rm_partysetup1, 0) { self[v::rot] = 0; }
TSL_ROOM_INSTANCE_CODE(rm_partysetup1, 1) { self[v::rot] = 87; }
