// Room code of the play rooms and the overworld: atmosphere fills, background lookups, tree
// sprites and the view set-up; and the creation code of single instances, which gives a part its
// own mirror, turn, paint, sprite, direction or winter-only life, or ice no icicles.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kNoSprite = 16777215;   // a background element with this sprite is a plain fill
constexpr double kWash = 0.380392156862745;
constexpr double kGrey = 8421504;

enum class Blend { Set, Default };

// A fill of the whole view on a layer of its own at `depth`: it hides every deeper layer, or
// tints them when washed (alpha below 1).
void Atmosphere(double depth, int red, int green, int blue, double alpha, Blend blend = Blend::Set) {
    self[v::colback] = b::layer_create(depth);
    global[g::background_atmos] = b::layer_background_create(self[v::colback], kNoSprite);
    global[g::bgcol] = b::make_colour_rgb(red, green, blue);
    if (blend == Blend::Set) b::layer_background_blend(global[g::background_atmos], global[g::bgcol]);
    if (alpha != 1) b::layer_background_alpha(global[g::background_atmos], alpha);
}

// The room's own background element stands for the atmosphere; its colours stay the room's.
void BackgroundLookup(int red, int green, int blue) {
    global[g::background_atmos] = b::layer_background_get_id("background");
    global[g::bgcol] = b::make_colour_rgb(red, green, blue);
}

void TreesDrawn(double sprite) {
    TSL_WITH(o::obj_tree) { self[v::bg_sprite] = sprite; }
}

void WinterOnly() {
    if (!Value(global[g::winter])) b::instance_destroy();
}

}  // namespace

// ---- Atmosphere fills ----

TSL_ROOM_CODE(rm_wormnew1) { Atmosphere(600, 181, 100, 52, 1); }
// This room's element keeps the white blend it was made with, the same colour as its bgcol.
TSL_ROOM_CODE(rm_loopythapoopy1) { Atmosphere(600, 255, 255, 255, 1, Blend::Default); }
TSL_ROOM_CODE(rm_empty) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_sp_30_pool) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_sp_31_fan1) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_sp_33_fan2) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rmsp_13elevatorwood) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_game_11) { Atmosphere(600, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_beast_old) { Atmosphere(650, 127, 225, 255, kWash); }
TSL_ROOM_CODE(rm_headup) { Atmosphere(600, 239, 186, 209, kWash); }
// The old set-up room draws a new seed on every visit, before its fill.
TSL_ROOM_CODE(rm_partysetup_old) {
    b::randomize();
    Atmosphere(700, 76, 86, 91, kWash);
}
TSL_ROOM_CODE(rm_sp_32_downhill) { Atmosphere(1000, 5, 134, 255, 1); }
TSL_ROOM_CODE(rmsp_9poollift) { Atmosphere(600, 91, 154, 255, 1); }
TSL_ROOM_CODE(rmsp_11bouncerock) { Atmosphere(600, 188, 39, 198, 1); }
TSL_ROOM_CODE(rmsp_12floatislands) { Atmosphere(600, 72, 153, 18, 1); }
TSL_ROOM_CODE(rmsp_14trees) { Atmosphere(750, 45, 89, 16, 1); }
TSL_ROOM_CODE(rmsp_15duck) { Atmosphere(850, 115, 153, 40, 1); }
TSL_ROOM_CODE(rmsp_17thing) { Atmosphere(950, 51, 10, 10, 1); }
TSL_ROOM_CODE(rmsp_18w) { Atmosphere(850, 102, 66, 20, 1); }
TSL_ROOM_CODE(rmsp_20balls) { Atmosphere(750, 149, 178, 76, 1); }
TSL_ROOM_CODE(rmsp_23_magnusopus) { Atmosphere(750, 127, 84, 42, 1); }
TSL_ROOM_CODE(rmsp_24_hogrebuild) { Atmosphere(850, 105, 127, 0, 1); }

// ---- Tutorial rooms: their own background ----

TSL_ROOM_CODE(rm_sp1_tut_jump) { BackgroundLookup(226, 223, 203); }
TSL_ROOM_CODE(rm_sp2_tut_cp_switchdir) { BackgroundLookup(226, 223, 203); }
TSL_ROOM_CODE(rm_sp3_tut_cp_walljump) { BackgroundLookup(226, 223, 203); }
TSL_ROOM_CODE(rm_sp4_loopings_flip_magnet) { BackgroundLookup(226, 223, 203); }
TSL_ROOM_CODE(rm_sp5_tut_build) { BackgroundLookup(255, 250, 229); }

// ---- One look for every tree; the per-room view ----

TSL_ROOM_CODE(rm_breeze1) { TreesDrawn(298); }
TSL_ROOM_CODE(rm_hotday) { TreesDrawn(302); }
TSL_ROOM_CODE(rm_tankarena1c) { TreesDrawn(303); }
TSL_ROOM_CODE(rm_tankarena5b) { TreesDrawn(303); }
TSL_ROOM_CODE(rm_sp_22broccoli) { TreesDrawn(299); }
TSL_ROOM_CODE(rm_sp_23_trees1) { TreesDrawn(299); }

TSL_ROOM_CODE(rm_tankarena4b) { s::scr_display_control(); }

// ---- The overworld ----

TSL_ROOM_CODE(rm_overworld) {
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(0, 0, "foreground", o::obj_menu_mouse);
}

// Each marker's level. The room lists the markers in the order they were laid on the map, which
// is not quite the levels' order.
#define TSL_MARKER(code, number) \
    TSL_ROOM_INSTANCE_CODE(rm_overworld, code) { self[v::level] = number; }
TSL_MARKER(0, 2)
TSL_MARKER(1, 3)
TSL_MARKER(2, 1)
TSL_MARKER(3, 4)
TSL_MARKER(4, 5)
TSL_MARKER(5, 6)
TSL_MARKER(6, 7)
TSL_MARKER(7, 8)
TSL_MARKER(8, 9)
TSL_MARKER(9, 10)
TSL_MARKER(10, 11)
TSL_MARKER(11, 12)
TSL_MARKER(12, 13)
TSL_MARKER(13, 15)
TSL_MARKER(14, 14)
TSL_MARKER(15, 17)
TSL_MARKER(16, 16)
TSL_MARKER(17, 18)
TSL_MARKER(18, 19)
TSL_MARKER(19, 20)
TSL_MARKER(20, 21)
TSL_MARKER(21, 22)
TSL_MARKER(22, 23)
TSL_MARKER(23, 24)
TSL_MARKER(24, 25)
TSL_MARKER(25, 26)
TSL_MARKER(26, 27)
TSL_MARKER(27, 28)
TSL_MARKER(28, 29)
TSL_MARKER(29, 30)
TSL_MARKER(30, 33)
TSL_MARKER(31, 32)
TSL_MARKER(32, 31)
TSL_MARKER(33, 34)
TSL_MARKER(34, 35)
TSL_MARKER(35, 36)
TSL_MARKER(36, 37)
TSL_MARKER(37, 38)
TSL_MARKER(38, 39)
TSL_MARKER(39, 40)
TSL_MARKER(40, 41)
TSL_MARKER(41, 42)
TSL_MARKER(42, 43)
#undef TSL_MARKER

// ---- Single instances of the play rooms ----

// One body for each run of codes that set the same values.
#define TSL_SETS(room, code, body) \
    TSL_ROOM_INSTANCE_CODE(room, code) { body; }
#define TSL_WINTER_ONLY(room, code) \
    TSL_ROOM_INSTANCE_CODE(room, code) { WinterOnly(); }

// The first course's gate ends in ice, which no car kicks off, over the gulf; icicles hanging from
// it would stand in the way of the cars coming out and fall on them. Its growth never starts.
TSL_SETS(rm_collosseum, 0, self[v::maxicicles] = 0; self[v::alarm][0] = -1)

TSL_SETS(rm_breeze1, 0, self[v::flip] = 1)

TSL_SETS(rm_spaceship, 0, self[v::rot] = 180)
TSL_SETS(rm_spaceship, 1, self[v::flip] = 1)
TSL_SETS(rm_spaceship, 2, self[v::flip] = -1)

TSL_SETS(rm_harbour, 0, self[v::bg_sprite] = 303)
TSL_SETS(rm_harbour, 1, self[v::bg_sprite] = 303)

#define TSL_GREY(room, code) TSL_SETS(room, code, self[v::col] = kGrey)
TSL_GREY(rm_winterwonderland, 0)
TSL_GREY(rm_winterwonderland, 1)
TSL_GREY(rm_winterwonderland, 2)
TSL_GREY(rm_winterwonderland, 3)
TSL_GREY(rm_winterwonderland, 4)
TSL_GREY(rm_winterwonderland, 5)
TSL_GREY(rm_winterwonderland, 6)
TSL_GREY(rm_winterwonderland, 7)
TSL_GREY(rm_winterwonderland, 8)
TSL_GREY(rm_winterwonderland, 9)
TSL_GREY(rm_winterwonderland, 10)
TSL_GREY(rm_winterwonderland, 11)
TSL_GREY(rm_winterwonderland, 12)
TSL_GREY(rm_winterwonderland, 13)
TSL_GREY(rm_winterwonderland, 14)
TSL_GREY(rm_winterwonderland, 15)
TSL_GREY(rm_winterwonderland, 16)
TSL_GREY(rm_winterwonderland, 17)
TSL_GREY(rm_winterwonderland, 18)
TSL_GREY(rm_winterwonderland, 19)
TSL_GREY(rm_winterwonderland, 20)
TSL_GREY(rm_winterwonderland, 21)
TSL_GREY(rm_winterwonderland, 22)
TSL_GREY(rm_winterwonderland, 23)
TSL_GREY(rm_winterwonderland, 24)
TSL_GREY(rm_winterwonderland, 25)
TSL_GREY(rm_winterwonderland, 26)
TSL_GREY(rm_winterwonderland, 27)
TSL_GREY(rm_winterwonderland, 28)
TSL_GREY(rm_winterwonderland, 29)
TSL_GREY(rm_winterwonderland, 30)
TSL_GREY(rm_winterwonderland, 31)
TSL_GREY(rm_winterwonderland, 32)
TSL_GREY(rm_winterwonderland, 33)
TSL_GREY(rm_winterwonderland, 34)
TSL_GREY(rm_winterwonderland, 35)
TSL_GREY(rm_winterwonderland, 36)
TSL_GREY(rm_winterwonderland, 37)
TSL_GREY(rm_winterwonderland, 38)
TSL_GREY(rm_winterwonderland, 39)
TSL_GREY(rm_winterwonderland, 40)
TSL_GREY(rm_winterwonderland, 41)
TSL_GREY(rm_winterwonderland, 42)
TSL_GREY(rm_winterwonderland, 43)
TSL_GREY(rm_winterwonderland, 44)
TSL_GREY(rm_winterwonderland, 45)
TSL_GREY(rm_winterwonderland, 46)
TSL_GREY(rm_winterwonderland, 47)
TSL_GREY(rm_winterwonderland, 48)
TSL_GREY(rm_winterwonderland, 49)
TSL_GREY(rm_winterwonderland, 50)
TSL_GREY(rm_winterwonderland, 51)
TSL_GREY(rm_winterwonderland, 52)
TSL_GREY(rm_winterwonderland, 53)
TSL_GREY(rm_winterwonderland, 54)
TSL_GREY(rm_winterwonderland, 55)

TSL_SETS(rm_wormnew1, 0, self[v::phy_rotation] = -90)
TSL_SETS(rm_wormnew1, 1, self[v::flip] = -1)

TSL_SETS(rm_loopythapoopy1, 0, self[v::visible] = 0)
TSL_SETS(rm_loopythapoopy1, 1, self[v::visible] = 0)
TSL_SETS(rm_loopythapoopy1, 2, self[v::visible] = 0)
TSL_SETS(rm_loopythapoopy1, 3, self[v::visible] = 0)
TSL_SETS(rm_loopythapoopy1, 4, self[v::visible] = 0)

TSL_WINTER_ONLY(rm_tankarena1, 0)
TSL_SETS(rm_tankarena1c, 0, self[v::rot] = 90)
TSL_SETS(rm_tankarena2, 0, self[v::rot] = 90)
TSL_SETS(rm_tankarena2, 1, self[v::rot] = 90)
TSL_WINTER_ONLY(rm_tankarena2b, 0)
TSL_SETS(rm_tankarena2b, 1, self[v::rot] = 95)
TSL_SETS(rm_tankarena2b, 2, self[v::rot] = 85)
TSL_WINTER_ONLY(rm_tankarena3, 0)
TSL_WINTER_ONLY(rm_tankarena3b, 0)
TSL_WINTER_ONLY(rm_tankarena3c, 0)
TSL_WINTER_ONLY(rm_tankarena4a, 0)
TSL_SETS(rm_tankarena4a, 1, self[v::right] = 1)
TSL_SETS(rm_tankarena4a, 2, self[v::rot] = 95)
TSL_WINTER_ONLY(rm_tankarena4b, 0)
TSL_WINTER_ONLY(rm_tankarena4c, 0)
TSL_SETS(rm_tankarena5c, 0, self[v::left] = 1; self[v::changedir] = 0)
TSL_SETS(rm_tankarena5c, 1, self[v::flip] = -1)
TSL_SETS(rm_tankarena5c, 2, self[v::left] = 1; self[v::changedir] = 0)
TSL_SETS(rm_tankarena5c, 3, self[v::right] = 1; self[v::changedir] = 0)
TSL_SETS(rm_tankarena5c, 4, self[v::right] = 1; self[v::changedir] = 0)
TSL_WINTER_ONLY(rm_tankarena6a, 0)
TSL_WINTER_ONLY(rm_tankarena6b, 0)
TSL_SETS(rm_tankarena6b, 1, self[v::right] = 1)
TSL_SETS(rm_tankarena6b, 2, self[v::left] = 1)

TSL_SETS(rm_sp13looprace, 0, self[v::rot] = 91)
TSL_SETS(rm_sp13looprace, 1, self[v::rot] = 170)

// Codes 0 to 2 of rm_prevsp8_tut_shop are empty and have no function.
TSL_SETS(rm_prevsp8_tut_shop, 3, self[v::flip] = -1)
TSL_SETS(rm_prevsp8_tut_shop, 4, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 5, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 6, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 7, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 8, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 9, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 10, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 11, self[v::bg_sprite] = 298)
TSL_SETS(rm_prevsp8_tut_shop, 12, self[v::bg_sprite] = 298)

TSL_GREY(rm_sp_23_trees1, 0)
TSL_GREY(rm_sp_24_trees2, 0)
TSL_GREY(rm_sp_24_trees2, 1)
TSL_GREY(rm_sp_24_trees2, 2)
TSL_GREY(rm_sp_24_trees2, 3)
#undef TSL_GREY

TSL_SETS(rmsp_11bouncerock, 0, self[v::phy_rotation] = -180)
TSL_SETS(rmsp_11bouncerock, 1, self[v::phy_rotation] = -180)
TSL_SETS(rmsp_11bouncerock, 2, self[v::phy_rotation] = -180)

TSL_SETS(rmsp_14trees, 0, self[v::phy_rotation] = 90)
TSL_SETS(rmsp_14trees, 1, self[v::phy_rotation] = 90)
TSL_SETS(rmsp_14trees, 2, self[v::phy_rotation] = 90)
TSL_SETS(rmsp_14trees, 3, self[v::visible] = 0)
TSL_SETS(rmsp_14trees, 4, self[v::visible] = 0)
TSL_SETS(rmsp_14trees, 5, self[v::hp] = 30)
TSL_SETS(rmsp_14trees, 6, self[v::hp] = 30)

TSL_SETS(rmsp_18w, 0, self[v::phy_rotation] = -90)
TSL_SETS(rmsp_18w, 1, self[v::flip] = -1)
TSL_SETS(rmsp_23_magnusopus, 0, self[v::flip] = -1)
TSL_SETS(rmsp_23_magnusopus, 1, self[v::flip] = -1)
TSL_SETS(rmsp_24_hogrebuild, 0, self[v::flip] = -1)
TSL_SETS(rm_crazy1, 0, self[v::phy_rotation] = -180)
TSL_SETS(rm_crazy1, 1, self[v::phy_rotation] = -180)
TSL_SETS(rm_partysetup_old, 0, self[v::phy_rotation] = -180)
TSL_SETS(rm_partysetup_old, 1, self[v::phy_rotation] = -180)
TSL_SETS(rm_partysetup_old, 2, self[v::phy_rotation] = -180)
TSL_SETS(rm_partysetup_old, 3, self[v::phy_rotation] = -180)

#undef TSL_WINTER_ONLY
#undef TSL_SETS
