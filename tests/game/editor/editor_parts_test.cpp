// The parts already in the level under the pointer: the hover tint moving from part to part, the
// pick-up into the hand with the part's turn and mirror and the lock after it, the delete, the
// put-back, the family order, and painting with a held button.
#include "editor_room.h"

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
// Enter puts the part back.
TEST_F(EditorParts, APickUpTakesThePartIntoTheHand) {
    struct Case {
        const char* what;
        bool key;
        ObjectId object;
        int cat, part;
        double rot, flip, heldFlip;
    };
    const Case cases[] = {
        {"a platform by R", true, o::obj_platform_6x1, 0, 3, 90, 1, 0},
        {"a ramp by the right button", false, o::obj_ramp_3x2_flip, 1, 1, 270, 1, 1},
        {"the hatch by R", true, o::obj_hedge_up_place, 0, 6, 0, 1, 1},
        {"a cloud", false, o::obj_cloud, 2, 5, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value part = Place(c.object, 300, 300, c.cat, c.part, c.rot);
        at(part)[v::flip] = c.flip;
        PointAt(300, 300);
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

}  // namespace parts
}  // namespace editor_test
