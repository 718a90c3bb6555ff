// The parts already in the level under the pointer: the hover tint moving from part to part, the
// pick-up into the hand with the part's turn and mirror and the lock after it, the delete, the
// put-back, the family order, and painting with a held button.
#include "editor_room.h"
#include "harness/call_builtin.h"

namespace editor_test {
namespace parts {

constexpr double kHover = 255;

class EditorParts : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(300, 903);
        Settle();
        left = Place(o::obj_platform_6x1, 600, 600, 0, 3, 90);
        right = Place(o::obj_platform_3x1, 1200, 600, 0, 2);
    }
    Value left, right;
};

TEST_F(EditorParts, TheHoverTintFollowsThePointer) {
    game.Step(1);
    EXPECT_EQ(Ed(v::temp), Value(-4));
    EXPECT_EQ(Ed(v::pickingup), Value(0));
    PointAt(600, 600);
    EXPECT_EQ(Ed(v::temp), left);
    EXPECT_EQ(Ed(v::tempprev), left);
    EXPECT_EQ(at(left)[v::image_blend], Value(kHover));
    EXPECT_EQ(Ed(v::pickingup), Value(1));
    // Straight onto the other part: the first is white again in the same step.
    PointAt(1200, 600);
    EXPECT_EQ(at(left)[v::image_blend], Value(kWhite));
    EXPECT_EQ(at(right)[v::image_blend], Value(kHover));
    EXPECT_EQ(Ed(v::tempprev), right);
    PointAt(900, 900);
    EXPECT_EQ(at(right)[v::image_blend], Value(kWhite));
    EXPECT_EQ(Ed(v::tempprev), Value(-4));
    EXPECT_EQ(Ed(v::pickingup), Value(0));
}

// The keyboard's pick-up key (R, which turns nothing in an empty hand) or the right button takes the
// hovered part into the hand with its turn, and the press that took it turns it no further; a ramp
// keeps its mirror, a platform arrives with 0. The hand actions then wait a tenth of a second.
// Enter puts the part back. Each part was put down as a player puts it: taken, turned by R, mirrored
// by F (which a part with no mirrored form ignores), placed by a click.
TEST_F(EditorParts, APickUpTakesThePartIntoTheHand) {
    struct Case {
        const char* what;
        bool key;
        ObjectId object;
        int cat, part, turns;
        double rot, heldFlip;
    };
    const Case cases[] = {
        {"a platform by R", true, o::obj_platform_6x1, 0, 3, 1, 90, 0},
        {"a ramp by the right button", false, o::obj_ramp_3x2_flip, 1, 1, 3, 270, 1},
        {"the hatch by R", true, o::obj_hedge_up_place, 0, 6, 0, 0, 1},
        {"a cloud", false, o::obj_cloud, 2, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointAt(300, 300);
        Hold(c.cat, c.part);
        game.Step(1);
        for (int k = 0; k < c.turns; ++k) Tap(kKeyR);
        Tap(kKeyF);
        const int before = Count(c.object);
        Click();
        ASSERT_EQ(Count(c.object), before + 1) << "placed";
        Value part = -4;   // the newest: instances are numbered in the order they are made
        for (int k = 0; k < Count(c.object); ++k)
            if (b::instance_find(c.object, k) > part) part = b::instance_find(c.object, k);
        game.Step(4);
        ASSERT_EQ(Ed(v::temp), part);
        CallRecorder sounds({"audio_play_sound"});
        if (c.key) Tap(kKeyR);
        else Click(kMouseRight);
        EXPECT_FALSE(Exists(part));
        ASSERT_EQ(sounds.Of("audio_play_sound").size(), 1u);
        EXPECT_EQ(sounds.Of("audio_play_sound")[0].Arg(0), 249);
        EXPECT_EQ(Ed(v::cat), Value(c.cat));
        EXPECT_EQ(Ed(v::part), Value(c.part));
        EXPECT_EQ(Ed(v::rot), Value(c.rot));
        EXPECT_EQ(Ed(v::flip), Value(c.heldFlip));
        EXPECT_EQ(Pl(v::rot), Value(c.rot));
        // The placer holds a part without a mirrored form plain from its own step on.
        EXPECT_EQ(Pl(v::flip), Value(c.cat == 1 || c.part == 6 ? c.heldFlip : -1));
        EXPECT_EQ(Ed(v::partchosen), Value(1));
        EXPECT_EQ(Ed(v::pickingup), Value(0));
        EXPECT_EQ(Ed(v::caninvselect), Value(0));
        EXPECT_EQ(EdAlarm(1), Value(3)) << "armed in the step of the pick-up";
        // Locked for three steps: a put-back press in them does nothing.
        for (int k = 0; k < 2; ++k) {
            Tap(kEnter);
            EXPECT_EQ(Ed(v::partchosen), Value(1)) << "locked, step " << k;
        }
        game.Step(1);
        EXPECT_EQ(Ed(v::caninvselect), Value(1));
        Tap(kEnter);
        EXPECT_EQ(Ed(v::partchosen), Value(0)) << "the put-back empties the hand";
        EXPECT_EQ(Ed(v::cat), Value(99));
        EXPECT_EQ(Ed(v::part), Value(99));
        EXPECT_EQ(Ed(v::rot), Value(0));
        EXPECT_EQ(Ed(v::flip), Value(-1));
        EXPECT_EQ(Pl(v::flip), Value(-1));
        EXPECT_EQ(Ed(v::caninvselect), Value(1)) << "the put-back locks nothing";
    }
}

// F deletes the hovered part without a sound and without a lock; with a part in the hand nothing
// under the pointer is hovered, and the pick-up input empties the hand instead.
TEST_F(EditorParts, DeleteAndPutBack) {
    PointAt(600, 600);
    CallRecorder sounds({"audio_play_sound"});
    Tap(kKeyF);
    EXPECT_FALSE(Exists(left));
    EXPECT_TRUE(sounds.Of("audio_play_sound").empty());
    EXPECT_EQ(Ed(v::caninvselect), Value(1));
    EXPECT_EQ(Ed(v::pickingup), Value(0));
    PointAt(1200, 600);
    Tap(kKeyF);
    EXPECT_FALSE(Exists(right)) << "deleting again needs no pause";

    Value third = Place(o::obj_platform_1x1, 400, 400, 0, 0);
    Hold(0, 4);
    PointAt(400, 400);
    EXPECT_EQ(at(third)[v::image_blend], Value(kWhite)) << "no hover with a part in hand";
    EXPECT_EQ(Ed(v::pickingup), Value(0));
    Tap(kEnter);
    EXPECT_TRUE(Exists(third));
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    EXPECT_EQ(Ed(v::cat), Value(99));
}

// An oil barrel taken out of the level, by the pick-up or the delete, goes whole and quietly: its
// oil with it, and no fire and no blast, which broke the parts put down beside it.
TEST_F(EditorParts, AnOilBarrelTakenOutGoesWholeAndQuietly) {
    Value under = Place(o::obj_ramp_3x1, 1032, 696, 1, 0);
    for (bool pickUp : {true, false}) {
        SCOPED_TRACE(pickUp ? "picked up" : "deleted");
        const Value liquid = harness::CallBuiltin("physics_particle_count");
        Value barrel = Place(o::obj_oilbarrel, 1032, 600, 4, 1);
        game.Step(100);
        ASSERT_NE(Value(harness::CallBuiltin("physics_particle_count")), liquid) << "its oil";
        PointAt(1032, 600);
        if (pickUp)
            Click(kMouseRight);
        else
            Tap(kKeyF);
        ASSERT_FALSE(Exists(barrel)) << "taken out";
        if (pickUp) {
            EXPECT_EQ(Ed(v::cat), Value(4));
            EXPECT_EQ(Ed(v::part), Value(1));
        }
        game.Step(60);
        EXPECT_TRUE(Exists(right)) << "the platform beside it";
        EXPECT_TRUE(Exists(under)) << "the ramp under it";
        EXPECT_EQ(Count(o::obj_fire) + Count(o::obj_barrel_explosion) + Count(o::obj_explosion), 0)
            << "no fire, no blast";
        EXPECT_EQ(Count(o::obj_particle_oil), 0) << "its oil went with it";
        EXPECT_EQ(Value(harness::CallBuiltin("physics_particle_count")), liquid) << "and every particle of it";
        at(editor)[v::partchosen] = 0;
        game.Step(4);
    }
}

// A family member that is no catalogue part untints the last hover and marks the pointer, and is
// neither tinted nor taken.
TEST_F(EditorParts, APartOutsideTheCatalogueIsNotTaken) {
    PointAt(600, 600);
    at(right)[v::cat] = -1;
    PointAt(1200, 600);
    EXPECT_EQ(Ed(v::temp), right);
    EXPECT_EQ(at(left)[v::image_blend], Value(kWhite));
    EXPECT_EQ(at(right)[v::image_blend], Value(kWhite));
    Tap(kKeyR);
    Click(kMouseRight);
    Tap(kKeyF);
    EXPECT_TRUE(Exists(right));
    EXPECT_EQ(Ed(v::partchosen), Value(0));
}

// A barbecue goes out of the level with its three coals, whether F deletes it or R takes it up:
// left behind, they filled its cell, so that no part could be put where it stood, and they are no
// part the pointer could take away. Its cell then takes a part again.
TEST_F(EditorParts, ABarbecueTakenOutTakesItsCoals) {
    struct Case {
        const char* what;
        int key;
        bool held;   // the barbecue comes into the hand
    };
    const Case cases[] = {{"deleted by F", kKeyF, false}, {"taken up by R", kKeyR, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointAt(960, 300);
        Hold(4, 0);
        game.Step(1);
        Click();
        const Value bbq = Ed(v::placepart);
        ASSERT_TRUE(Exists(bbq)) << "placed";
        ASSERT_EQ(Count(o::obj_coal), 3) << "its coals with it";
        game.Step(4);
        // The pointer onto a point of the barbecue, not of a coal on its grill.
        const double left = Value(at(bbq)[v::bbox_left]).Real(), right = Value(at(bbq)[v::bbox_right]).Real();
        const double top = Value(at(bbq)[v::bbox_top]).Real(), bottom = Value(at(bbq)[v::bbox_bottom]).Real();
        for (double py = bottom - 2; py > top && Ed(v::temp) != bbq; py -= 6)
            for (double px = left + 2; px < right && Ed(v::temp) != bbq; px += 6) PointAt(px, py);
        ASSERT_EQ(Ed(v::temp), bbq) << "the barbecue hovered";
        Tap(c.key);
        EXPECT_FALSE(Exists(bbq));
        EXPECT_EQ(Count(o::obj_coal), 0) << "coals left behind";
        EXPECT_EQ(Ed(v::partchosen), Value(c.held ? 1 : 0));
        game.Step(4);
        if (!c.held) Hold(4, 0);
        PointAt(960, 300);
        game.Step(1);
        EXPECT_EQ(Pl(v::free).Real(), 1) << "its cell free again";
        Click();
        ASSERT_EQ(Count(o::obj_bbq), 1) << "put down where it stood";
        EXPECT_EQ(Count(o::obj_coal), 3);
        TSL_WITH(o::obj_bbq) { b::instance_destroy(); }
        TSL_WITH(o::obj_coal) { b::instance_destroy(); }
        game.Step(4);
    }
}

// Where parts overlap, the static family is hovered before the dynamic one.
TEST_F(EditorParts, AStaticPartIsHoveredFirst) {
    Value cloud = Place(o::obj_cloud, 300, 300, 2, 5);
    Value floor = Place(o::obj_platform_1x1, 300, 300, 0, 0);
    PointAt(300, 300);
    EXPECT_EQ(Ed(v::temp), floor);
    Tap(kKeyF);
    EXPECT_FALSE(Exists(floor));
    game.Step(1);
    EXPECT_EQ(Ed(v::temp), cloud);
}

// In paint mode a held left button paints every paintable part the pointer passes, one a step, with
// the controller's colour. Enter leaves paint mode and does nothing else; the right button leaves it
// and the same press reaches the hand.
TEST_F(EditorParts, PaintingWithAHeldButton) {
    Value ramp = Place(o::obj_ramp_3x1, 900, 800, 1, 0);
    Value cloud = Place(o::obj_cloud, 900, 600, 2, 5);   // not paintable
    const double blue = Value(Ed(v::paintgrid)[3][1]).Real();
    at(editor)[v::col] = blue;
    at(editor)[v::painting] = 1;
    PointAt(600, 600);
    EXPECT_EQ(at(left)[v::image_blend], Value(kWhite)) << "no hover while painting";
    game.MouseDown(kMouseLeft);
    game.Step(1);
    EXPECT_EQ(at(left)[v::col], Value(blue));
    EXPECT_NE(at(right)[v::col], Value(blue));
    PointAt(900, 600);
    EXPECT_NE(VarOr(cloud, v::col, -1), Value(blue)) << "a cloud is not paintable";
    PointAt(1200, 600);
    EXPECT_EQ(Value(at(right)[v::col]), Value(blue));
    EXPECT_NE(Value(at(ramp)[v::col]), Value(blue)) << "not passed";
    PointAt(900, 800);
    EXPECT_EQ(Value(at(ramp)[v::col]), Value(blue)) << "ramps are painted too";
    game.MouseUp(kMouseLeft);
    EXPECT_EQ(Count(o::obj_platform_1x1), 0) << "painting places nothing";
    Tap(kEnter);
    EXPECT_EQ(Ed(v::painting), Value(-1));
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "Enter ended painting only";
    EXPECT_TRUE(Exists(ramp));
    game.Step(4);
    at(editor)[v::painting] = 1;
    Click(kMouseRight);
    EXPECT_EQ(Ed(v::painting), Value(-1));
    EXPECT_EQ(Ed(v::partchosen), Value(1)) << "the click that ended painting picked the ramp up";
    EXPECT_EQ(Ed(v::cat), Value(1));
    EXPECT_FALSE(Exists(ramp));
}

// Every part that keeps its mirror in the hand, mirrored by F and placed by a click as a player does
// it, then taken up by R and put straight down again by a click on the same spot: it stands there
// mirrored as before, and the level file a save writes is the one it wrote before the pick-up. The
// same after a test drive, which puts the level back in new instances made from its file; only the
// apple, one object in both forms that looks the same mirrored, has no mirror the file could hold.
TEST_F(EditorParts, AMirroredPartPickedUpComesBackMirrored) {
    struct Case {
        int cat, part;
        ObjectId object;   // the object the mirrored part is made as
    };
    const Case cases[] = {
        {1, 0, o::obj_ramp_3x1_flip}, {1, 1, o::obj_ramp_3x2_flip}, {1, 2, o::obj_ramp_3x3_flip},
        {1, 3, o::obj_ramp_6x2_flip}, {1, 4, o::obj_ramp_6x4_flip}, {1, 5, o::obj_ramp_6x6_flip},
        {1, 6, o::obj_bowl_7x7_flip}, {1, 7, o::obj_apple},         {1, 8, o::obj_pieslice_flip},
        {0, 6, o::obj_hedge_up_place}, {2, 3, o::obj_flip},          {2, 8, o::obj_rotator},
        {3, 7, o::obj_speedcam_flip},
    };
    TSL_WITH(o::obj_static_parent) { b::instance_destroy(); }
    // A start and a finish away from the parts, for the test drive.
    Place(o::obj_platform_startpos, 312, 900, 7, 0);
    Place(o::obj_platform_finish, 1416, 900, 7, 1);
    auto saved = [&] {
        TSL_WITH(editor) { s::scr_save_custom_level("mirrored", true); }
        return files.Read("my_levels/mirrored.dat");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part [" << c.cat << ", " << c.part << "]");
        PointAt(960, 500);
        Hold(c.cat, c.part);
        game.Step(1);
        Tap(kKeyF);
        Click();
        ASSERT_EQ(Count(c.object), 1) << "placed mirrored";
        Value placed = b::instance_find(c.object, 0);
        const Value x = at(placed)[v::x], y = at(placed)[v::y];
        game.Step(8);
        const std::string before = saved();

        for (bool drive : {false, true}) {
            SCOPED_TRACE(drive ? "after a test drive" : "as placed");
            if (drive) {
                Tap(kKeyE);
                ASSERT_EQ(Ed(v::testing), Value(1));
                game.Step(2);
                Tap(kKeyE);
                ASSERT_EQ(Ed(v::testing), Value(0));
                game.Step(8);
                ASSERT_EQ(Count(c.object), 1) << "back after the drive";
                placed = b::instance_find(c.object, 0);
            }
            // The pointer onto a point of the part, in the placer's grid square.
            for (int k = 0; k < 24 && Ed(v::temp) != placed; k += 4) PointAt(960 + k, 500 + k);
            ASSERT_EQ(Ed(v::temp), placed) << "hovered";
            Tap(kKeyR);
            ASSERT_FALSE(Exists(placed)) << "taken up";
            const Value mirror = drive && c.object.index == o::obj_apple.index ? -1 : 1;
            EXPECT_EQ(Ed(v::flip), mirror);
            EXPECT_EQ(Pl(v::flip), mirror);
            game.Step(4);
            PointAt(960, 500);
            Click();
            ASSERT_EQ(Count(c.object), 1) << "put down mirrored";
            Value again = b::instance_find(c.object, 0);
            EXPECT_EQ(at(again)[v::flip], mirror);
            EXPECT_EQ(at(again)[v::x], x);
            EXPECT_EQ(at(again)[v::y], y);
            game.Step(8);
            EXPECT_EQ(saved(), before) << "the same level";
            placed = again;
        }
        TSL_WITH(placed) { b::instance_destroy(); }
        game.Step(4);
    }
}

// The mirrored hatch taken up by its door, which is what the pointer finds over the door, comes
// into the hand mirrored as by its base, and a click puts the mirrored hatch back.
TEST_F(EditorParts, AMirroredHatchPickedUpByItsDoorComesBackMirrored) {
    TSL_WITH(o::obj_static_parent) { b::instance_destroy(); }
    PointAt(960, 500);
    Hold(0, 6);
    game.Step(1);
    Tap(kKeyF);
    Click();
    ASSERT_EQ(Count(o::obj_hedge_up_place), 1) << "placed mirrored";
    Value base = b::instance_find(o::obj_hedge_up_place, 0);
    const Value x = at(base)[v::x], y = at(base)[v::y];
    for (int k = 0; k < 60 && !Exists(at(base)[v::door]); ++k) game.Step(1);
    Value door = at(base)[v::door];
    ASSERT_TRUE(Exists(door)) << "the hatch hung its door";
    ASSERT_EQ(Value(at(door)[v::object_index]), Value(o::obj_hedge_up.index));
    game.Step(8);
    // The pointer onto a point of the door that the base does not cover.
    const double left = Value(at(door)[v::bbox_left]).Real(), right = Value(at(door)[v::bbox_right]).Real();
    const double top = Value(at(door)[v::bbox_top]).Real(), bottom = Value(at(door)[v::bbox_bottom]).Real();
    for (double py = top + 2; py < bottom && Ed(v::temp) != door; py += 6)
        for (double px = left + 2; px < right && Ed(v::temp) != door; px += 6) PointAt(px, py);
    ASSERT_EQ(Ed(v::temp), door) << "the door hovered";
    Tap(kKeyR);
    ASSERT_FALSE(Exists(base)) << "taken up with its door";
    EXPECT_EQ(Ed(v::flip), Value(1));
    EXPECT_EQ(Pl(v::flip), Value(1));
    game.Step(4);
    PointAt(960, 500);
    Click();
    ASSERT_EQ(Count(o::obj_hedge_up_place), 1) << "put down mirrored";
    EXPECT_EQ(Count(o::obj_hedge_down_place), 0);
    Value again = b::instance_find(o::obj_hedge_up_place, 0);
    EXPECT_EQ(at(again)[v::x], x);
    EXPECT_EQ(at(again)[v::y], y);
}

// A turned hatch taken up by its door comes into the hand with the turn it was placed with, read
// from the door's body (the door's own `rot` stays 0), plain or mirrored, and a click puts it back
// turned so.
TEST_F(EditorParts, ATurnedHatchPickedUpByItsDoorComesBackTurned) {
    struct Case {
        const char* what;
        int turns;   // presses of R before it is placed
        bool mirrored;
        ObjectId base, door;
    };
    const Case cases[] = {
        {"plain, turned 90", 1, false, o::obj_hedge_down_place, o::obj_hedge_down},
        {"plain, turned 180", 2, false, o::obj_hedge_down_place, o::obj_hedge_down},
        {"mirrored, turned 90", 1, true, o::obj_hedge_up_place, o::obj_hedge_up},
        {"mirrored, turned 270", 3, true, o::obj_hedge_up_place, o::obj_hedge_up},
    };
    TSL_WITH(o::obj_static_parent) { b::instance_destroy(); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double turn = 90.0 * c.turns;
        PointAt(960, 500);
        Hold(0, 6);
        game.Step(1);
        for (int k = 0; k < c.turns; ++k) Tap(kKeyR);
        if (c.mirrored) Tap(kKeyF);
        Click();
        ASSERT_EQ(Count(c.base), 1) << "placed";
        Value base = b::instance_find(c.base, 0);
        for (int k = 0; k < 60 && !Exists(at(base)[v::door]); ++k) game.Step(1);
        Value door = at(base)[v::door];
        ASSERT_TRUE(Exists(door)) << "the hatch hung its door";
        ASSERT_EQ(Value(at(door)[v::object_index]), Value(c.door.index));
        game.Step(8);
        // The pointer onto a point of the door that the base does not cover.
        const double left = Value(at(door)[v::bbox_left]).Real(), right = Value(at(door)[v::bbox_right]).Real();
        const double top = Value(at(door)[v::bbox_top]).Real(), bottom = Value(at(door)[v::bbox_bottom]).Real();
        for (double py = top + 2; py < bottom && Ed(v::temp) != door; py += 6)
            for (double px = left + 2; px < right && Ed(v::temp) != door; px += 6) PointAt(px, py);
        ASSERT_EQ(Ed(v::temp), door) << "the door hovered";
        Tap(kKeyR);
        ASSERT_FALSE(Exists(base)) << "taken up with its door";
        EXPECT_EQ(Ed(v::rot).Real(), turn) << "the hand's turn";
        EXPECT_EQ(Pl(v::rot).Real(), turn) << "the placer's turn";
        EXPECT_EQ(Ed(v::flip).Real(), c.mirrored ? 1 : -1);
        game.Step(4);
        PointAt(960, 500);
        Click();
        ASSERT_EQ(Count(c.base), 1) << "put down again";
        Value again = b::instance_find(c.base, 0);
        EXPECT_NEAR(Value(at(again)[v::phy_rotation]).Real(), -turn, 1e-3) << "put down turned";
        TSL_WITH(again) { b::instance_destroy(); }
        game.Step(4);
    }
}

// The hammer and the cross come back from the level in their mirror, as every part the flip
// mirrors does: taken up mirrored, they are held mirrored and go down mirrored again. (They came
// back plain, and the next save lost the mirror.)
TEST_F(EditorParts, AMirroredHammerOrCrossIsTakenUpMirrored) {
    struct Case {
        int cat, part;
        ObjectId plain, mirrored;
    };
    const Case cases[] = {{2, 12, o::obj_hammer, o::obj_hammer_flip}, {2, 10, o::obj_cross, o::obj_cross}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part [" << c.cat << ", " << c.part << "]");
        PointAt(960, 300);
        Hold(c.cat, c.part);
        game.Step(1);
        Tap(kKeyF);
        Click();
        ASSERT_EQ(Count(c.mirrored), 1) << "placed mirrored";
        Value placed = b::instance_find(c.mirrored, 0);
        game.Step(8);
        for (int k = 0; k < 24 && Ed(v::temp) != placed; k += 4) PointAt(960 + k, 300 + k);
        ASSERT_EQ(Ed(v::temp), placed) << "hovered";
        Tap(kKeyR);
        ASSERT_FALSE(Exists(placed)) << "taken up";
        EXPECT_EQ(Ed(v::flip), Value(1)) << "held mirrored";
        EXPECT_EQ(Pl(v::flip), Value(1));
        game.Step(4);
        PointAt(960, 300);
        Click();
        ASSERT_EQ(Count(c.mirrored), 1) << "put down mirrored";
        Value again = b::instance_find(c.mirrored, 0);
        EXPECT_EQ(at(again)[v::flip], Value(1));
        TSL_WITH(again) { b::instance_destroy(); }
        game.Step(4);
    }
}

}  // namespace parts
}  // namespace editor_test
