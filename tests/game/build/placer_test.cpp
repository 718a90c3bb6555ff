// The build-phase placer on the packed game: its set-up from the HUD, following the helicopter on
// the grid, turning and mirroring through its call bodies, and the end of the build phase.
#include "placer_room.h"
#include "harness/pending_script.h"

namespace build_test {
namespace {

constexpr int kR = 82, kF = 70;

class Placer : public PlacerRoom {};

TEST_F(Placer, TheHudMakesItWithItsDefaultsAndTables) {
    Value hud = MakeHud(0);
    at(hud)[v::inventory] = 0;
    HudStep();
    EXPECT_EQ(Value(at(hud)[v::placer]), Value(-4)) << "no placer while the inventory is closed";
    at(hud)[v::inventory] = 1;
    at(hud)[v::playernr] = 2;
    at(hud)[v::pad] = 7;
    HudStep();
    Value placer = PlacerOf(hud);
    ASSERT_TRUE(Exists(placer));
    auto p = at(placer);
    EXPECT_EQ(Value(p[v::playernr]), Value(2));
    EXPECT_EQ(Value(p[v::pad]), Value(7));
    EXPECT_EQ(Value(p[v::creator]), hud);
    EXPECT_EQ(Value(p[v::rot]), Value(0));
    EXPECT_EQ(Value(p[v::flip]), Value(-1));
    EXPECT_EQ(Value(p[v::free]), Value(1));
    EXPECT_EQ(Value(p[v::col]), Value(4179597));
    EXPECT_EQ(Value(p[v::prt]), Value(-4));
    EXPECT_EQ(Value(p[v::copter]), Value(-4));
    EXPECT_EQ(Value(p[v::rotsound]), Value(-4));
    // A second HUD step finds the placer and makes no other.
    HudStep();
    EXPECT_EQ(b::instance_number(o::obj_trackpart_placer), Value(1));
    EXPECT_EQ(PlacerOf(hud), placer);

    // 61 ghosts; none for the elevator shaft and the course pieces past the start platform.
    Value sprites = p[v::trackpart_sprite], masks = p[v::trackpart_mask];
    int count = 0;
    for (int c = 0; c < 10; ++c)
        for (int k = 0; k < 20; ++k)
            if (build::TableEntry(sprites, c, k)) ++count;
    EXPECT_EQ(count, 61);
    EXPECT_EQ(build::TableEntry(sprites, 6, 0), nullptr);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(build::TableEntry(sprites, 7, k), nullptr) << k;
    // Every ghost's sprite and mask, [category, part], as the placer is made.
    struct Ghost {
        int cat, part, sprite, mask;
    };
    const Ghost ghosts[] = {
        {0, 0, 237, 244}, {0, 1, 238, 245}, {0, 2, 239, 246}, {0, 3, 241, 247},
        {0, 4, 240, 248}, {0, 5, 250, 250}, {0, 6, 289, 289}, {0, 7, 243, 243},
        {0, 8, 239, 246}, {0, 9, 240, 248}, {0, 10, 242, 247}, {1, 0, 253, 260},
        {1, 1, 254, 261}, {1, 2, 255, 262}, {1, 3, 256, 263}, {1, 4, 257, 264},
        {1, 5, 258, 265}, {1, 6, 259, 266}, {1, 7, 267, 268}, {1, 8, 269, 270},
        {2, 0, 309, 309}, {2, 1, 284, 280}, {2, 2, 274, 273}, {2, 3, 285, 285},
        {2, 4, 300, 300}, {2, 5, 276, 276}, {2, 6, 276, 279}, {2, 7, 276, 278},
        {2, 8, 345, 346}, {2, 9, 286, 415}, {2, 10, 291, 292}, {2, 11, 296, 296},
        {2, 12, 293, 294}, {3, 0, 249, 246}, {3, 1, 316, 316}, {3, 2, 357, 357},
        {3, 3, 323, 324}, {3, 4, 328, 328}, {3, 5, 339, 339}, {3, 6, 333, 334},
        {3, 7, 341, 341}, {3, 8, 347, 347}, {3, 9, 350, 350}, {3, 10, 321, 321},
        {3, 11, 317, 317}, {4, 0, 361, 361}, {4, 1, 367, 367}, {4, 2, 366, 366},
        {4, 3, 329, 329}, {4, 4, 368, 368}, {4, 5, 554, 554}, {4, 6, 371, 371},
        {4, 7, 372, 372}, {5, 0, 373, 373}, {5, 1, 378, 378}, {5, 2, 376, 376},
        {5, 3, 379, 379}, {7, 0, 304, 304}, {8, 0, 572, 572}, {8, 1, 613, 613},
        {9, 0, 381, 381},
    };
    for (const Ghost& c : ghosts) {
        EXPECT_EQ(Value(sprites[c.cat][c.part]), Value(c.sprite)) << c.cat << "," << c.part;
        EXPECT_EQ(Value(masks[c.cat][c.part]), Value(c.mask)) << c.cat << "," << c.part;
    }
}

TEST_F(Placer, FollowsTheHelicopterByTheHeldPartsRule) {
    Value heli = Ready(0, 100, 50, 0, 0);
    Value placer = PlacerOf(global[g::gui][0]);
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::x]), Value(240));
    EXPECT_EQ(Value(at(placer)[v::y]), Value(48));
    EXPECT_EQ(Value(at(placer)[v::copter]), heli);
    struct Case {
        int cat, part;
        bool tank;
        double x, y;
    };
    // The rules alone, in both game modes: the helicopter's own flight (a tank-game helicopter is
    // set up apart) gives way to a stand-in the placer follows, held at (1013, 611).
    b::instance_destroy(heli);
    heli = b::instance_create_layer(1013, 611, "instances", o::obj_player_gui);
    at(heli)[v::iamready] = 0;
    at(heli)[v::placer] = -4;     // a HUD without an inventory: the HUD step passes it by
    at(heli)[v::inventory] = 0;
    // Its own step as a panel: of a slot without a player (no inventory), and its place where it
    // is held, so that it does not slide away.
    at(heli)[v::playernr] = 3;
    at(heli)[v::startselecter] = 0;   // what the real HUD reads of its player
    at(heli)[v::gui_x] = 1013;
    at(heli)[v::sw] = 0;
    global[g::player][0] = heli;
    const Case cases[] = {
        {0, 0, false, 1152, 600},   // snapped, 144 to the right
        {5, 3, false, 1013, 611},   // the saw: to the pixel
        {5, 0, false, 1013, 755},   // the wrecking ball: 144 lower, to the pixel
        {5, 3, true, 1013, 611},    // neither is snapped in the tank game either
        {2, 4, true, 1008, 840},    // the tree hangs 250 below in the tank game
        {0, 0, true, 1008, 744},    // other parts 144 below
    };
    for (const Case& c : cases) {
        // Every frame of a tank game ends in the controller's victory check, not written yet.
        if (c.tank) harness::AnnouncePending(game, "scr_check_victory", 2);
        global[g::tankgame] = c.tank ? 1 : 0;
        auto h = at(global[g::gui][0]);
        h[v::cat] = c.cat;
        h[v::part] = c.part;
        Hover(heli, 1013, 611);
        Frames(1);   // takes the part; the position still follows the old part's rule
        Hover(heli, 1013, 611);
        Frames(1);
        EXPECT_EQ(Value(at(placer)[v::x]), Value(c.x)) << c.cat << "," << c.part << " tank " << c.tank;
        EXPECT_EQ(Value(at(placer)[v::y]), Value(c.y)) << c.cat << "," << c.part << " tank " << c.tank;
    }
}

// The rotate action turns rotatable parts a quarter each press, through the rotate body on this
// peer too, and leaves the tools, the pool and the other category-2 parts alone.
TEST_F(Placer, RotatesRotatablePartsAQuarterAPress) {
    struct Case {
        int cat, part;
        bool turns;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true},  {2, 0, true},  {2, 11, true}, {3, 0, true},
                          {4, 3, true}, {3, 6, false}, {2, 1, false}, {5, 0, false}, {5, 2, false},
                          {8, 0, false}};
    Value heli = Ready(0, 1000, 500, 0, 0);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    for (const Case& c : cases) {
        at(hud)[v::cat] = c.cat;
        at(hud)[v::part] = c.part;
        Frames(1);
        sends->calls.clear();
        std::vector<double> rots;
        for (int k = 0; k < 4; ++k) {
            game.KeyDown(kR);
            Frames(1);
            game.KeyUp(kR);
            Frames(1);
            rots.push_back(Value(at(placer)[v::rot]).Real());
        }
        if (c.turns) {
            EXPECT_EQ(rots, (std::vector<double>{90, 180, 270, 0})) << c.cat << "," << c.part;
            ASSERT_EQ(sends->Of(578).size(), 4u) << c.cat << "," << c.part;
            EXPECT_EQ(sends->Of(578)[0].args[1], Value(90));
        } else {
            EXPECT_EQ(rots, (std::vector<double>{0, 0, 0, 0})) << c.cat << "," << c.part;
            EXPECT_TRUE(sends->Of(578).empty()) << c.cat << "," << c.part;
        }
        EXPECT_EQ(Value(at(placer)[v::image_angle]), Value(0));
    }
    (void)heli;
}

TEST_F(Placer, TheAeroplaneBecomesARocketOnEnd) {
    Ready(0, 1000, 500, 2, 0);
    Value placer = PlacerOf(global[g::gui][0]);
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::sprite_index]), Value(309));
    game.KeyDown(kR);
    Frames(1);
    game.KeyUp(kR);
    EXPECT_EQ(Value(at(placer)[v::rot]), Value(90));
    EXPECT_EQ(Value(global[g::trackpart][2][0]), Value(o::obj_rocket.index));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][2][0]), Value(311));
    EXPECT_EQ(Value(at(placer)[v::trackpart_mask][2][0]), Value(306));
    EXPECT_EQ(Value(at(placer)[v::sprite_index]), Value(309)) << "the ghost follows a step later";
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::sprite_index]), Value(311));
    game.KeyDown(kR);
    Frames(1);
    game.KeyUp(kR);
    EXPECT_EQ(Value(at(placer)[v::rot]), Value(180));
    EXPECT_EQ(Value(global[g::trackpart][2][0]), Value(o::obj_plane.index));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][2][0]), Value(309));
}

// Mirroring goes through the flip body; a part that cannot be mirrored holds flip at -1.
TEST_F(Placer, FlipsMirrorablePartsOnly) {
    Ready(0, 1000, 500, 0, 6);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    Frames(1);
    game.KeyDown(kF);
    Frames(1);
    game.KeyUp(kF);
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(1));
    ASSERT_EQ(sends->Of(579).size(), 1u);
    EXPECT_EQ(sends->Of(579)[0].args[1], Value(1));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(290));
    EXPECT_EQ(Value(at(hud)[v::trackpart_build][0][6]), Value(o::obj_hedge_up_place.index));
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::sprite_index]), Value(290));
    game.KeyDown(kF);
    Frames(1);
    game.KeyUp(kF);
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(289));
    EXPECT_EQ(Value(at(hud)[v::trackpart_build][0][6]), Value(o::obj_hedge_down_place.index));

    // A platform cannot be mirrored: flip is forced back and the action sends nothing.
    at(placer)[v::flip] = 1;
    at(hud)[v::part] = 0;
    sends->calls.clear();
    game.KeyDown(kF);
    Frames(1);
    game.KeyUp(kF);
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1));
    EXPECT_TRUE(sends->Of(579).empty());
}

// Tilting the right stick past 0.75 either way resets the turn and the mirror without a call.
TEST_F(Placer, TheRightStickResetsTurnAndMirror) {
    Ready(0, 1000, 500, 1, 1);
    global[g::playerpad][0] = 0;   // the player plays on pad 0
    Value placer = PlacerOf(global[g::gui][0]);
    struct Case {
        double stick;
        bool resets;
    };
    for (Case c : {Case{0.8, true}, Case{-0.8, true}, Case{0.7, false}, Case{-0.75, false}}) {
        double tilt = c.stick;
        CallRecorder pad({"gamepad_axis_value"}, {{"gamepad_axis_value", [&](const std::vector<Value>& a) {
                                                       return a.size() > 1 && a[1] == Value(global[g::gp_axis_uihor])
                                                                  ? Value(tilt)
                                                                  : Value(0);
                                                   }}});
        // A stick past 0.75 also moves the inventory cursor, which drops the part: each case
        // starts with the ramp in hand again.
        Choose(global[g::gui][0], 0);
        at(placer)[v::rot] = 270;
        at(placer)[v::flip] = 1;
        sends->calls.clear();
        Frames(1);
        EXPECT_EQ(Value(at(placer)[v::rot]), Value(c.resets ? 0 : 270)) << c.stick;
        EXPECT_EQ(Value(at(placer)[v::flip]), Value(c.resets ? -1 : 1)) << c.stick;
        EXPECT_TRUE(sends->Of(578).empty() && sends->Of(579).empty()) << c.stick;
    }
}

// The end of the build phase: the placer goes (plain tables back in the HUD, the HUD's placer
// cleared, the disappear sound), and the rest of that step still runs: a turn pressed in it is sent.
TEST_F(Placer, TheBuildPhaseEndDestroysItAndTheStepRunsOn) {
    Ready(0, 1000, 500, 1, 1);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    Frames(1);
    game.WaitForAudioGroups();
    at(hud)[v::trackpart_build][0][6] = o::obj_hedge_up_place.index;
    o::obj_control[v::build] = 0;
    sends->calls.clear();
    CallRecorder sound({"audio_play_sound"});
    game.KeyDown(kR);
    game.Step(1);
    game.KeyUp(kR);
    EXPECT_FALSE(Exists(placer));
    EXPECT_EQ(Value(at(hud)[v::placer]), Value(-4));
    EXPECT_EQ(Value(at(hud)[v::trackpart_build][0][6]), Value(o::obj_hedge_down_place.index));
    ASSERT_EQ(sends->Of(578).size(), 1u) << "the turn read after the destroy";
    EXPECT_EQ(sends->Of(578)[0].args[1], Value(90));
    ASSERT_EQ(sound.Of("audio_play_sound").size(), 1u) << "the turn's body finds no placer";
    EXPECT_EQ(sound.Of("audio_play_sound")[0].Arg(0), 148);
}

// Gone with its helicopter: no sound if a placing sound plays, else the disappear sound.
TEST_F(Placer, ItGoesWithItsHelicopterQuietlyWhilePlacingSoundsPlay) {
    Value heli = Ready(0, 1000, 500, 0, 0);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    Frames(1);
    b::instance_destroy(heli);
    game.WaitForAudioGroups();
    b::audio_play_sound(189, 1, false);
    CallRecorder sound({"audio_play_sound"});
    game.Step(1);
    EXPECT_FALSE(Exists(placer));
    EXPECT_EQ(Value(at(hud)[v::placer]), Value(-4));
    EXPECT_TRUE(sound.Of("audio_play_sound").empty());
}

}  // namespace
}  // namespace build_test
