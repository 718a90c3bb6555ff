// Whether the held part may go down where the placer stands, and the tools' own rules: the hand
// picks placed parts back up, the wand aims at a part, the saw and the glitch go anywhere.
#include "placer_room.h"

namespace build_test {
namespace {

constexpr double kFree = 4179597, kBlocked = 4481510, kWhite = 16777215;
constexpr int kE = 69;

class PlacerFree : public PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        heli = Ready(0, 1000, 500, 0, 0);
        hud = global[g::gui][0];
        placer = PlacerOf(hud);
        Frames(1);   // the placer at (1128, 480)
    }
    void Hold(int cat, int part) {
        at(hud)[v::cat] = cat;
        at(hud)[v::part] = part;
        Frames(1);
    }
    // An instance of `object` whose mask is `sprite`.
    static Value Thing(ObjectId object, double x, double y, int sprite) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        at(id)[v::sprite_index] = sprite;
        at(id)[v::mask_index] = sprite;
        at(id)[v::sculpted] = 0;   // terrain not carved, without a picture yet
        at(id)[v::surface] = -4;
        at(id)[v::tempsprite] = -4;
        return id;
    }
    Value Free() { return at(placer)[v::free]; }
    Value Col() { return at(placer)[v::col]; }
    Value heli, hud, placer;
};

// The glitch block, a special part, takes no part over any of its picture.
TEST_F(PlacerFree, NothingGoesOverAGlitchBlock) {
    Value glitch = b::instance_create_layer(1128 - 240, 480 - 144, "instances", o::obj_glitch);
    Frames(1);
    EXPECT_EQ(Free(), Value(0));
    EXPECT_EQ(Col(), Value(kBlocked));
    b::instance_destroy(glitch);
    Frames(1);
    EXPECT_EQ(Free(), Value(1));
}

TEST_F(PlacerFree, AnyOfTheSixParentsBlocksANormalPart) {
    EXPECT_EQ(Free(), Value(1));
    EXPECT_EQ(Col(), Value(kFree));
    // One blocker of each kind under the ghost of a 1x1 platform, then away.
    // Terrain deletes a sprite it did not start with when it goes: it comes last, with a sprite of its own.
    for (ObjectId blocker : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_nobuilding_parent,
                             o::obj_special_parent, o::obj_indestructible_parent, o::obj_destruct_parent}) {
        Value zone = Thing(blocker, 1128, 480, blocker.index == o::obj_destruct_parent.index ? 248 : 237);
        Frames(1);
        EXPECT_EQ(Free(), Value(0)) << blocker.index;
        EXPECT_EQ(Col(), Value(kBlocked)) << blocker.index;
        b::instance_destroy(zone);
        Frames(1);
        EXPECT_EQ(Free(), Value(1)) << blocker.index;
        EXPECT_EQ(Col(), Value(kFree)) << blocker.index;
    }
    // The wrecking ball takes the same test, at its own unsnapped spot 144 below the helicopter.
    Hold(5, 0);
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::x]), Value(at(heli)[v::x]));
    EXPECT_EQ(Free(), Value(1));
    Value zone = Thing(o::obj_nobuilding_parent, Value(at(placer)[v::x]).Real(), Value(at(placer)[v::y]).Real(), 237);
    Frames(1);
    EXPECT_EQ(Free(), Value(0));
    (void)zone;
}

// A wrecking ball smashes the first part it touches, so it goes down only where its ball, 192 below
// the anchor, and the chain between them hang free too: a part under the ball or across the chain
// blocks it, one just clear of the ball's circle does not.
TEST_F(PlacerFree, AWreckingBallGoesDownOnlyWhereItsBallAndChainHangFree) {
    Hold(5, 0);
    Frames(1);
    const double x = Value(at(placer)[v::x]).Real(), y = Value(at(placer)[v::y]).Real();
    ASSERT_EQ(Free(), Value(1));
    struct Case {
        const char* where;
        double dx, dy;
        bool free;
    };
    // The part is 48 pixels square; the ball keeps 40 pixels clear around its centre.
    const Case cases[] = {
        {"under the ball", 0, 192, false},
        {"across the chain", 0, 96, false},
        {"touching the ball's rim", 24 + 36, 192, false},
        {"by the ball's side", 24 + 44, 192, true},
        {"below the ball", 0, 192 + 24 + 42, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (ObjectId blocker : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent}) {
            Value part = Thing(blocker, x + c.dx, y + c.dy, 237);
            Frames(1);
            EXPECT_EQ(Free(), Value(c.free ? 1 : 0)) << blocker.index;
            EXPECT_EQ(Col(), Value(c.free ? kFree : kBlocked)) << blocker.index;
            b::instance_destroy(part);
            Frames(1);
            EXPECT_EQ(Free(), Value(1));
        }
    }
}

// The heavy-duty platform keeps its distance from the finish, or without one from the nearest
// checkpoint; every placer's box counts, another player's too.
TEST_F(PlacerFree, TheHeavyDutyPlatformKeepsAwayFromTheFinish) {
    Hold(0, 10);
    EXPECT_EQ(Free(), Value(1)) << "no checkpoint at all";
    // A checkpoint whose rectangle the placer's box overlaps.
    Value cp = Thing(o::obj_checkpoint_parent, 1128, 600, 304);
    Frames(1);
    EXPECT_EQ(Free(), Value(0)) << "near the only checkpoint";
    EXPECT_EQ(Col(), Value(kBlocked));
    at(cp)[v::x] = 3000;
    Frames(1);
    EXPECT_EQ(Free(), Value(1)) << "far from the only checkpoint";
    at(cp)[v::x] = 1128;
    // With a finish, only the finish counts, however near the checkpoint is.
    Value fin = Thing(o::obj_platform_finish, 3000, 1800, 304);
    Frames(1);
    EXPECT_EQ(Free(), Value(1)) << "near a checkpoint, far from the finish";
    // Another player's placer beside the finish blocks this one.
    Value second = Ready(1, 2856, 1704, 0, 0);
    Hover(heli, 1000, 500);
    Frames(2);
    ASSERT_EQ(Value(at(PlacerOf(global[g::gui][1]))[v::x]), Value(3000));
    EXPECT_EQ(Free(), Value(0)) << "another placer by the finish";
    Hover(second, 100, 100);
    Hover(heli, 1000, 500);
    Frames(2);
    EXPECT_EQ(Free(), Value(1));
    (void)fin;
}

// The hand over a placed part opens, and the place action sends the pick-up, whose body takes
// every instance of that part at that start from the level and fills the hand's slot with it.
TEST_F(PlacerFree, TheHandPicksUpBothOfTwoMatchesIntoItsSlot) {
    Give(0, 5, 2);   // slot 1: the hand
    at(hud)[v::selected] = 1;
    Hold(5, 2);
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][5][2]), Value(376));
    Value a = b::instance_create_layer(1128, 480, "instances", o::obj_platform_3x1);
    Value twin = b::instance_create_layer(1128, 480, "instances", o::obj_platform_3x1);
    Value elsewhere = b::instance_create_layer(1128, 900, "instances", o::obj_platform_3x1);
    at(hud)[v::active] = 0;
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][5][2]), Value(377));
    EXPECT_EQ(Free(), Value(0));
    EXPECT_EQ(Col(), Value(kFree)) << "the hand leaves the tint";
    sends->calls.clear();
    game.KeyDown(kE);
    Frames(1);
    game.KeyUp(kE);
    ASSERT_EQ(sends->Of(580).size(), 1u);
    const std::vector<Value> sent = sends->Of(580)[0].args;
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], Value(0));
    EXPECT_EQ(sent[1], Value(0));
    EXPECT_EQ(sent[2], Value(2));
    EXPECT_EQ(sent[3], Value(o::obj_platform_3x1.index));
    EXPECT_EQ(sent[4], Value(1128));
    EXPECT_EQ(sent[5], Value(480));
    EXPECT_TRUE(sends->Of(533).empty()) << "the hand is never put down";
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(twin));
    EXPECT_TRUE(Exists(elsewhere));
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 1), Value(0));
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 1), Value(2));
    EXPECT_EQ(s::qs_list_find_value(global[g::partslist][0], 1), Value(o::obj_platform_3x1.index));
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 0), Value(0)) << "slot 0 untouched";
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 0), Value(0));
    EXPECT_EQ(Value(at(hud)[v::cat]), Value(0));
    EXPECT_EQ(Value(at(hud)[v::part]), Value(2));
    EXPECT_EQ(Value(at(placer)[v::cat]), Value(0));
    EXPECT_EQ(Value(at(placer)[v::part]), Value(2));
    EXPECT_EQ(Value(at(hud)[v::active]), Value(1));
    EXPECT_EQ(Value(at(hud)[v::partchosen]), Value(0));
}

// Over a piece that is not in the catalogue the hand stays closed and sends nothing.
TEST_F(PlacerFree, TheHandIgnoresPiecesOutsideTheCatalogue) {
    Hold(5, 2);
    Value piece = b::instance_create_layer(1128, 480, "instances", o::obj_platform_3x1);
    at(piece)[v::cat] = -1;
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][5][2]), Value(376));
    sends->calls.clear();
    game.KeyDown(kE);
    Frames(1);
    game.KeyUp(kE);
    EXPECT_TRUE(sends->Of(580).empty());
    EXPECT_TRUE(Exists(piece));
}

// The wand's tint moves with its aim, goes with it into empty space, and stays when the player
// takes another part.
TEST_F(PlacerFree, TheWandsTintMovesFromPartToPart) {
    Value a = b::instance_create_layer(1128, 480, "instances", o::obj_platform_1x1);
    Value bpart = b::instance_create_layer(1128, 984, "instances", o::obj_platform_1x1);
    Hold(5, 1);
    EXPECT_EQ(Value(at(placer)[v::prt]), a);
    EXPECT_EQ(Value(at(a)[v::image_blend]), Value(kBlocked));
    EXPECT_EQ(Free(), Value(1));
    EXPECT_EQ(Col(), Value(kFree));
    Hover(heli, 1000, 1004);
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::prt]), bpart);
    EXPECT_EQ(Value(at(a)[v::image_blend]), Value(kWhite));
    EXPECT_EQ(Value(at(bpart)[v::image_blend]), Value(kBlocked));
    Hover(heli, 1000, 1500);
    Frames(1);
    EXPECT_EQ(Value(at(placer)[v::prt]), Value(-4));
    EXPECT_EQ(Value(at(bpart)[v::image_blend]), Value(kWhite));
    EXPECT_EQ(Free(), Value(0));
    EXPECT_EQ(Col(), Value(kBlocked));
    // Aimed again, then another part taken in hand: the target keeps its tint and stays the aim.
    Hover(heli, 1000, 500);
    Frames(1);
    Hold(0, 0);
    EXPECT_EQ(Value(at(placer)[v::prt]), a);
    EXPECT_EQ(Value(at(a)[v::image_blend]), Value(kBlocked));
}

TEST_F(PlacerFree, TheSawAndTheGlitchGoAnywhere) {
    Value ground = Thing(o::obj_static_parent, 1128, 480, 240);
    Hold(3, 5);
    EXPECT_EQ(Free(), Value(1)) << "the glitch over a part";
    EXPECT_EQ(Col(), Value(kWhite));
    Hold(5, 3);
    Frames(1);   // the saw at the helicopter, to the pixel
    EXPECT_EQ(Free(), Value(1));
    EXPECT_EQ(Col(), Value(kBlocked)) << "the saw's point off the terrain";
    Value terrain = Thing(o::obj_destruct_parent, 1000, 500, 248);
    Frames(1);
    EXPECT_EQ(Free(), Value(1));
    EXPECT_EQ(Col(), Value(kFree)) << "the saw's point on the terrain";
    (void)ground;
    (void)terrain;
}

// A straight ramp held so that its foot lies on a placed straight ramp's top height and reaches in
// over it is refused, though the shapes do not meet; a static part that carries no part number, or
// one that is no straight ramp, or one met edge to edge, leaves the place free.
TEST_F(PlacerFree, AStraightRampDoesNotHangOverAnotherRampsSlope) {
    Hold(1, 1);
    Frames(1);
    ASSERT_EQ(Free(), Value(1));
    const double left = Value(at(placer)[v::bbox_left]).Real(), right = Value(at(placer)[v::bbox_right]).Real();
    const double bottom = Value(at(placer)[v::bbox_bottom]).Real();
    // A 1x1 platform's mask whose box starts a pixel below the ghost's, under its right half.
    Value below = Thing(o::obj_static_parent, 0, 0, 237);
    auto put = [&](double boxLeft) {
        const double dx = boxLeft - Value(at(below)[v::bbox_left]).Real();
        const double dy = bottom + 1 - Value(at(below)[v::bbox_top]).Real();
        at(below)[v::x] = Value(at(below)[v::x]).Real() + dx;
        at(below)[v::y] = Value(at(below)[v::y]).Real() + dy;
        Frames(1);
    };
    put((left + right) / 2);
    EXPECT_EQ(Free(), Value(1)) << "a static part without a part number";
    at(below)[v::cat] = 0;
    at(below)[v::part] = 1;
    Frames(1);
    EXPECT_EQ(Free(), Value(1)) << "a platform";
    at(below)[v::cat] = 1;
    Frames(1);
    EXPECT_EQ(Free(), Value(0)) << "over a ramp's slope";
    EXPECT_EQ(Col(), Value(kBlocked));
    put(right - 2);
    EXPECT_EQ(Free(), Value(1)) << "edge to edge";
}

// A part the placer has no ghost for (the elevator shaft, a course piece) shows the empty ghost
// and never goes down.
TEST_F(PlacerFree, APartWithoutAGhostIsNeverFree) {
    for (int part : {0, 3}) {
        int cat = part == 0 ? 6 : 7;
        Hold(cat, part);
        EXPECT_EQ(Value(at(placer)[v::sprite_index]), Value(415)) << cat << "," << part;
        EXPECT_EQ(Free(), Value(0)) << cat << "," << part;
        EXPECT_EQ(Col(), Value(kBlocked)) << cat << "," << part;
        sends->calls.clear();
        game.KeyDown(kE);
        Frames(1);
        game.KeyUp(kE);
        EXPECT_TRUE(sends->Of(533).empty());
    }
}

}  // namespace
}  // namespace build_test
