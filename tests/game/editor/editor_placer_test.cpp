// The editor's placer: on the 24-pixel grid under the pointer, turned and mirrored at once with its
// sound, the aeroplane standing as a rocket, its free test and tint, the hand and the wand; its
// ghost as a frame draws it; and its destroy event.
#include "editor_room.h"
#include "harness/call_builtin.h"

namespace editor_test {
namespace placer_step {

class EditorPlacer : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(1000, 500);   // the placer at (984, 480)
        Settle();
    }
    void HoldNow(int cat, int part) {
        Hold(cat, part);
        game.Step(1);
    }
    // The placer's ghost as one frame draws it.
    std::vector<RecordedCall> Ghost() {
        CallRecorder draws({"draw_sprite_ext"});
        game.Step(1);
        return CallsOf(draws, "draw_sprite_ext", placer);
    }
};

TEST_F(EditorPlacer, ItStandsOnTheGridUnderThePointer) {
    struct Case {
        double viewX, viewY, gx, gy, x, y;
    };
    // GUI points the window's mouse reaches exactly.
    // Division truncates toward zero, so a point left of or above the room's origin rounds up.
    const Case cases[] = {{0, -451, 100, 501, 96, 48}, {-130, -105, 100, 100, -24, 0}, {0, 0, 1000, 501, 984, 480},
                          {-100, 0, 148, 201, 48, 192}};
    for (const Case& c : cases) {
        b::camera_set_view_pos(global[g::view_camera][0], c.viewX, c.viewY);
        PointAt(c.gx, c.gy);
        game.Step(1);
        EXPECT_EQ(Value(global[g::mouse_game_x]), Value(c.gx + c.viewX)) << c.gx;
        EXPECT_EQ(Value(global[g::mouse_game_y]), Value(c.gy + c.viewY)) << c.gy;
        EXPECT_EQ(Pl(v::x), Value(c.x)) << c.gx << ", " << c.gy;
        EXPECT_EQ(Pl(v::y), Value(c.y)) << c.gx << ", " << c.gy;
    }
}

// Each press of R turns a turnable part by 90 degrees and starts the turning sound again.
TEST_F(EditorPlacer, FourTurnsComeRoundWithTheirSound) {
    HoldNow(0, 3);
    double next = 1000;
    auto play = [&](const std::vector<Value>&) { return Value(next++); };
    auto playing = [](const std::vector<Value>& args) { return Value(args[0].Real() >= 1000 ? 1 : 0); };
    CallRecorder sounds({"audio_play_sound", "audio_is_playing", "audio_stop_sound"},
                        {{"audio_play_sound", play}, {"audio_is_playing", playing}});
    std::vector<double> turns;
    for (int k = 0; k < 4; ++k) {
        Tap(kKeyR);
        turns.push_back(Pl(v::rot).Real());
        EXPECT_EQ(Pl(v::image_angle), Pl(v::rot));
        game.Step(1);
    }
    EXPECT_EQ(turns, (std::vector<double>{90, 180, 270, 0}));
    std::vector<std::string> order;
    for (const RecordedCall& c : sounds.calls)
        if (c.name != "audio_is_playing") order.push_back(c.name + " " + std::to_string((int)c.Arg(0)));
    EXPECT_EQ(order, (std::vector<std::string>{"audio_play_sound 170", "audio_stop_sound 1000", "audio_play_sound 170",
                                               "audio_stop_sound 1001", "audio_play_sound 170", "audio_stop_sound 1002",
                                               "audio_play_sound 170"}));
    EXPECT_EQ(Pl(v::rotsound), Value(1003));
}

TEST_F(EditorPlacer, OnlyTurnablePartsTurn) {
    struct Case {
        int cat, part;
        bool turns;
    };
    const Case cases[] = {{0, 5, true},  {1, 7, true},  {2, 0, true},  {2, 4, true},  {2, 11, true},
                          {2, 12, true}, {2, 1, false}, {2, 9, false}, {3, 6, false}, {3, 8, true},
                          {4, 3, true},  {5, 2, false}, {6, 0, false}, {7, 0, false}, {8, 1, false}};
    for (const Case& c : cases) {
        HoldNow(c.cat, c.part);
        at(placer)[v::rot] = 0;
        Tap(kKeyR);
        EXPECT_EQ(Pl(v::rot), Value(c.turns ? 90 : 0)) << c.cat << ", " << c.part;
        at(placer)[v::rot] = 0;
        game.Step(1);
    }
}

// A part that cannot be mirrored is held plain every step, and the flip key leaves the tables.
TEST_F(EditorPlacer, AnUnmirrorablePartStaysPlain) {
    HoldNow(0, 0);
    at(placer)[v::flip] = 1;
    game.Step(1);
    EXPECT_EQ(Pl(v::flip), Value(-1));
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::flip), Value(-1));
    EXPECT_EQ(Ed(v::trackpart_build)[1][0], Value(o::obj_ramp_3x1.index));
    HoldNow(1, 2);
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::flip), Value(1));
    EXPECT_EQ(Ed(v::trackpart_build)[1][2], Value(o::obj_ramp_3x3_flip.index)) << "the controller is gui[0]";
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::flip), Value(-1));
    EXPECT_EQ(Ed(v::trackpart_build)[1][2], Value(o::obj_ramp_3x3.index));
}

// The aeroplane turned on end is the rocket: the catalogue's entry and the ghost change in the step
// of the turn, the shown sprite in the step after.
TEST_F(EditorPlacer, TheAeroplaneStandsAsARocket) {
    HoldNow(2, 0);
    EXPECT_EQ(Pl(v::sprite_index), Value(309));
    Tap(kKeyR);
    EXPECT_EQ(Pl(v::rot), Value(90));
    EXPECT_EQ(Value(global[g::trackpart][2][0]), Value(o::obj_rocket.index));
    EXPECT_EQ(Value(o::obj_rocket.index), Value(327));
    EXPECT_EQ(Pl(v::trackpart_sprite)[2][0], Value(311));
    EXPECT_EQ(Pl(v::trackpart_mask)[2][0], Value(306));
    EXPECT_EQ(Pl(v::sprite_index), Value(309)) << "a step behind";
    game.Step(1);
    EXPECT_EQ(Pl(v::sprite_index), Value(311));
    Tap(kKeyR);
    EXPECT_EQ(Value(global[g::trackpart][2][0]), Value(328));
    EXPECT_EQ(Pl(v::trackpart_sprite)[2][0], Value(309));
}

// The free test: any level part, a no-building zone included, blocks and tints the ghost; the
// heavy-duty platform has no rule of its own here, near a finish or not.
TEST_F(EditorPlacer, TheFreeTestAndItsTints) {
    HoldNow(0, 2);
    EXPECT_EQ(Pl(v::free), Value(1));
    EXPECT_EQ(Pl(v::col), Value(kFree));
    struct Case {
        const char* what;
        ObjectId object;
    };
    for (Case c : {Case{"a platform", o::obj_platform_1x1}, Case{"a no-building zone", o::obj_nobuilding},
                   Case{"a glass block", o::obj_glassblock}}) {
        Value blocker = b::instance_create_layer(1000, 490, "instances", c.object);
        game.Step(1);
        EXPECT_EQ(Pl(v::free), Value(0)) << c.what;
        EXPECT_EQ(Pl(v::col), Value(kBlocked)) << c.what;
        TSL_WITH(blocker) { b::instance_destroy(); }
        game.Step(1);
        EXPECT_EQ(Pl(v::free), Value(1)) << c.what;
    }
    b::instance_create_layer(984, 720, "instances", o::obj_platform_finish);
    HoldNow(0, 10);
    EXPECT_EQ(Pl(v::free), Value(1)) << "the heavy-duty platform near the finish";
    EXPECT_EQ(Pl(v::col), Value(kFree));
}

// The hand grips a placed part and hands its catalogue position over, leaving it in the level; the
// wand aims at one part after another and lets go of the last.
TEST_F(EditorPlacer, TheHandAndTheWand) {
    Value ramp = Place(o::obj_ramp_3x2, 984, 480, 1, 1);
    HoldNow(5, 2);
    EXPECT_EQ(Pl(v::free), Value(0));
    EXPECT_EQ(Pl(v::trackpart_sprite)[5][2], Value(377));
    CallRecorder sounds({"audio_play_sound"});
    Click();
    EXPECT_EQ(Ed(v::cat), Value(1));
    EXPECT_EQ(Ed(v::part), Value(1));
    EXPECT_EQ(Ed(v::active), Value(1));
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    EXPECT_TRUE(Exists(ramp)) << "the part stays";
    bool gripped = false;
    for (const RecordedCall& c : sounds.Of("audio_play_sound")) gripped = gripped || c.Arg(0) == 249;
    EXPECT_TRUE(gripped);
    PointAt(400, 500);
    HoldNow(5, 2);
    EXPECT_EQ(Pl(v::trackpart_sprite)[5][2], Value(376)) << "over nothing the hand is open";

    Value other = Place(o::obj_platform_3x1, 1400, 480, 0, 2);
    PointAt(1000, 500);
    HoldNow(5, 1);
    EXPECT_EQ(Pl(v::prt), ramp);
    EXPECT_EQ(Pl(v::free), Value(1));
    EXPECT_EQ(at(ramp)[v::image_blend], Value(kBlocked));
    PointAt(1400, 500);
    EXPECT_EQ(Pl(v::prt), other);
    EXPECT_EQ(at(ramp)[v::image_blend], Value(kWhite));
    EXPECT_EQ(at(other)[v::image_blend], Value(kBlocked));
    PointAt(700, 900);
    EXPECT_EQ(Pl(v::prt), Value(-4));
    EXPECT_EQ(Pl(v::free), Value(0));
    EXPECT_EQ(Pl(v::col), Value(kBlocked));
    EXPECT_EQ(at(other)[v::image_blend], Value(kWhite));
}

TEST_F(EditorPlacer, TheGhostAsAFrameDrawsIt) {
    EXPECT_TRUE(Ghost().empty()) << "nothing held";
    HoldNow(0, 2);
    auto drawn = Ghost();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Arg(0), 239);
    EXPECT_EQ(drawn[0].Arg(2), 984);
    EXPECT_EQ(drawn[0].Arg(3), 480);
    EXPECT_EQ(drawn[0].Arg(4), 1);
    EXPECT_EQ(drawn[0].Arg(7), kFree);
    EXPECT_NEAR(drawn[0].Arg(8), 0.7, 1e-9);

    struct Case {
        const char* what;
        int cat, part;
        double rot, flip, sprite, xscale, angle;
    };
    const Case cases[] = {
        {"a mirrored ramp", 1, 0, 90, 1, 253, -1, 90},
        {"the mirrored apple", 1, 7, 0, 1, 267, 1, 0},
        {"the aeroplane at 180", 2, 0, 180, -1, 309, -1, 0},
        {"the rocket at 90", 2, 0, 90, -1, 311, 1, 0},
    };
    for (const Case& c : cases) {
        HoldNow(c.cat, c.part);
        at(placer)[v::rot] = c.rot;
        at(placer)[v::flip] = c.flip;
        game.Step(1);   // the aeroplane's table follows the turn
        at(placer)[v::flip] = c.flip;
        drawn = Ghost();
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_EQ(drawn[0].Arg(0), c.sprite) << c.what;
        EXPECT_EQ(drawn[0].Arg(4), c.xscale) << c.what;
        EXPECT_EQ(drawn[0].Arg(6), c.angle) << c.what;
        EXPECT_NEAR(drawn[0].Arg(8), 0.7, 1e-9) << c.what;
        if (c.cat == 1) {
            EXPECT_EQ(Pl(v::image_xscale), Value(c.xscale)) << c.what;
        }
        at(placer)[v::rot] = 0;
        at(placer)[v::flip] = -1;
    }
    // The saw, which the editor never offers, has no ghost; its scale is still kept.
    HoldNow(5, 3);
    at(placer)[v::image_xscale] = -1;
    EXPECT_TRUE(Ghost().empty()) << "the saw";
    EXPECT_EQ(Pl(v::image_xscale), Value(1));
    at(editor)[v::partchosen] = 0;
    game.Step(1);
    EXPECT_TRUE(Ghost().empty()) << "the hand emptied";
}

// The destroy event puts the mirrored tables back and tells the controller; the hammer's ghost is
// its own until the first flip.
TEST_F(EditorPlacer, DestroyRestoresThePlainTables) {
    EXPECT_EQ(Pl(v::trackpart_sprite)[2][12], Value(294));
    HoldNow(2, 12);
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::trackpart_sprite)[2][12], Value(293));
    EXPECT_EQ(Pl(v::trackpart_mask)[2][12], Value(293));
    HoldNow(0, 6);
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::trackpart_sprite)[0][6], Value(290));
    EXPECT_EQ(Ed(v::trackpart_build)[0][6], Value(o::obj_hedge_up_place.index));
    // The destroy event run alone, so that the tables can still be read.
    TSL_WITH(placer) { harness::CallBuiltin("event_perform", 1, 0); }
    EXPECT_EQ(Ed(v::placer), Value(-4));
    EXPECT_EQ(Pl(v::trackpart_sprite)[0][6], Value(289));
    EXPECT_EQ(Pl(v::trackpart_mask)[0][6], Value(289));
    EXPECT_EQ(Pl(v::trackpart_sprite)[2][12], Value(293));
    EXPECT_EQ(Ed(v::trackpart_build)[0][6], Value(o::obj_hedge_down_place.index));
    TSL_WITH(placer) { b::instance_destroy(); }
    EXPECT_EQ(Count(o::obj_trackpart_placer_editor), 0);
    HoldNow(0, 0);
    Click();
    EXPECT_EQ(Count(o::obj_platform_1x1), 0) << "no placer, no placing";
}

}  // namespace placer_step
}  // namespace editor_test
