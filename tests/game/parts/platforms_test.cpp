// Fake platforms, the sliding platform and the ice platform's icicles, at room speed 60.
#include <set>

#include "parts_fixture.h"

namespace parts_test {
namespace {

using Platforms = PartsTest;

// Both parts are checked through the arguments of their draw calls. Alpha falls to 0.2 for the
// part the player is on, and only while race is 0. In the last two cases the player stands on a
// part but race is 1, so both stay at 1.
TEST_F(Platforms, FakePlatformsShowThroughForABuilderOnly) {
    Value small = Make(o::obj_platform_3x1_fake, 400, 300), big = Make(o::obj_platform_6x6_fake, 1200, 500);
    EXPECT_EQ(Var(small, v::depth), Value(300));
    at(small)[v::rot] = 90;
    at(small)[v::col] = 255;   // repainted: still drawn white
    at(big)[v::col] = 65280;
    Value player = Make(o::obj_player, 400, 300);
    TSL_WITH(player) { s::scr_init_player(70, 1, 0); }
    at(player)[v::sprite_index] = 237;
    // In GameMaker a mask_index of -1 makes the collision mask follow sprite_index, so the overlap
    // with the parts is tested with the shape of sprite 237 set just above.
    at(player)[v::mask_index] = -1;
    struct Case { const char* name; double race, playerX, playerY; double smallAlpha, bigAlpha; };
    const Case cases[] = {
        {"build phase, player on the small one", 0, 400, 300, 0.2, 1},
        {"build phase, player on the big one", 0, 1200, 500, 1, 0.2},
        {"build phase, player away", 0, 1700, 300, 1, 1},
        {"race, player on the small one", 1, 400, 300, 1, 1},
        {"race, player on the big one", 1, 1200, 500, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The car has a body now: it is moved through the body.
        at(player)[v::phy_position_x] = c.playerX;
        at(player)[v::phy_position_y] = c.playerY;
        o::obj_control[v::race] = c.race;
        // The spy is created anew for each case and before the step, so its list holds the draws
        // of this one step and not those of earlier cases.
        Spy spy({"draw_sprite_ext"});
        game.Step(1);
        int seen = 0;
        for (const Spy::Call& call : spy.calls) {
            // Arguments 2 and 3 are the drawing position, which is what tells the two parts apart
            // from other draws. A second draw_sprite_ext call at exactly one of these points would
            // be counted too and upset the total of 2.
            bool isSmall = call.Arg(2) == 400 && call.Arg(3) == 300, isBig = call.Arg(2) == 1200 && call.Arg(3) == 500;
            if (!isSmall && !isBig) continue;
            ++seen;
            EXPECT_EQ(call.Arg(0), isSmall ? 239 : 240);
            EXPECT_EQ(call.Arg(4), 1);
            EXPECT_EQ(call.Arg(5), 1);
            EXPECT_EQ(call.Arg(6), isSmall ? 90 : 0) << "turned by the placement rotation";
            EXPECT_EQ(call.Arg(7), 16777215);
            EXPECT_NEAR(call.Arg(8), isSmall ? c.smallAlpha : c.bigAlpha, 1e-9);
        }
        // Without this count the loop would pass silently if neither part had been drawn at all.
        EXPECT_EQ(seen, 2);
    }
    // The quarter turn set in rot reaches the screen through the angle argument of the draw call;
    // image_angle itself must stay untouched.
    EXPECT_EQ(Var(small, v::image_angle), Value(0));
}

TEST_F(Platforms, SlidingPlatformMovesFivePixelsAStep) {
    Value platform = Make(o::obj_platform_6x1_R, 900, 700);
    // It waits for a level or another object to set a direction.
    game.Step(3);
    EXPECT_EQ(Var(platform, v::phy_position_x), Value(900));
    at(platform)[v::right] = 1;
    for (int step = 1; step <= 4; ++step) {
        game.Step(1);
        EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 900 + 5 * step, 1e-3);
    }
    // The right flag is still set from above, so a step now goes 920 to 925 and back to 920.
    at(platform)[v::left] = 1;
    game.Step(2);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 920, 1e-3) << "both flags: right and back";
    // With left alone, two steps of 5 take the platform from 920 to 910, and its height must not
    // change on the way.
    at(platform)[v::right] = 0;
    game.Step(2);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 910, 1e-3);
    EXPECT_NEAR(Var(platform, v::phy_position_y).Real(), 700, 1e-3);

    // It is drawn grey until painted, like any paintable part.
    Spy spy({"draw_sprite_ext"});
    game.Step(1);
    bool drawn = false;
    for (const Spy::Call& c : spy.calls)
        if (c.Arg(0) == 242) {
            drawn = true;
            EXPECT_EQ(c.Arg(7), 8421504);
            EXPECT_EQ(c.Arg(8), 1);
        }
    // The checks in the loop run only for sprite 242, so this flag is what fails the test when
    // that sprite is not drawn.
    EXPECT_TRUE(drawn);
}

// Leaving the room at one side, the platform comes back in at the other; with both flags set the
// edge is tested after each move.
TEST_F(Platforms, SlidingPlatformWrapsAroundTheRoom) {
    const double width = Value(global[g::room_width]).Real();
    // From 12 pixels short of the width, the first step ends at width - 7, still inside. The
    // second would end at width - 2, which is past the wrapping point, so the platform lands at 25
    // instead.
    Value platform = Make(o::obj_platform_6x1_R, width - 12, 200);
    at(platform)[v::right] = 1;
    game.Step(1);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), width - 7, 1e-3);
    game.Step(1);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 25, 1e-3) << "in again 25 px inside the left edge";
    EXPECT_NEAR(Var(platform, v::phy_position_y).Real(), 200, 1e-3);
    game.Step(1);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 30, 1e-3);

    at(platform)[v::phy_position_x] = width - 8;
    // Both flags are set now. The move right reaches width - 3 and wraps to 25, then the move left
    // gives 20. Testing the edge once after both moves would leave the platform at width - 8.
    at(platform)[v::left] = 1;
    game.Step(1);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 20, 1e-3) << "wrapped after the move right, then back 5";
    game.Step(1);
    EXPECT_NEAR(Var(platform, v::phy_position_x).Real(), 20, 1e-3);
}

// ---- Ice platform ----

std::vector<int> Taken(const Value& id) {
    // The flags are copied into plain integers, so a list taken before an attempt keeps its old
    // values and can be compared with the state afterwards.
    std::vector<int> out;
    for (int i = 0; i < 6; ++i) out.push_back(Value(at(id)[v::postaken][i]).Int());
    return out;
}

// Icicles are matched by creator and not by position, because two platforms at one place hang
// theirs at the same points.
int IciclesOf(const Value& platform) {
    int n = 0;
    for (int i = 0; i < b::instance_number(o::obj_icicle).Int(); ++i) {
        Value icicle = b::instance_find(o::obj_icicle, i);
        if (at(icicle)[v::creator] == platform) ++n;
    }
    return n;
}

TEST_F(Platforms, IcePlatformsAtOnePlaceTakeTheirSpotsInOneOrder) {
    Value a = Make(o::obj_platform_ice, 700, 300), b = Make(o::obj_platform_ice, 700, 300);
    Value elsewhere = Make(o::obj_platform_ice, 1300, 300);
    std::vector<int> newA, newB, newElsewhere;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Running the alarm event directly makes an attempt without waiting for the timer. The
        // flags are read first, so the spot used by this attempt is the one that differs
        // afterwards.
        std::vector<int> before = Taken(a), beforeElsewhere = Taken(elsewhere);
        Perform(a, k::ev_alarm, 0);
        Perform(b, k::ev_alarm, 0);
        Perform(elsewhere, k::ev_alarm, 0);
        EXPECT_EQ(Taken(a), Taken(b)) << "attempt " << attempt;
        for (int i = 0; i < 6; ++i) {
            if (Taken(a)[i] != before[i]) newA.push_back(i);
            if (Taken(elsewhere)[i] != beforeElsewhere[i]) newElsewhere.push_back(i);
        }
    }
    EXPECT_EQ(newA.size(), 3u);
    // The set drops repeats: spots 2, 5, 2 would give three list entries but a set of two. Three
    // in both means three different spots.
    EXPECT_EQ(std::set<int>(newA.begin(), newA.end()).size(), 3u);
    EXPECT_EQ(IciclesOf(a), 3);
    EXPECT_EQ(IciclesOf(b), 3);
    EXPECT_EQ(Var(a, v::iciclecount), Value(3));
    // Each icicle hangs at one of its platform's spots, right under it.
    for (int i = 0; i < b::instance_number(o::obj_icicle).Int(); ++i) {
        Value icicle = b::instance_find(o::obj_icicle, i);
        if (at(icicle)[v::creator] != a) continue;
        EXPECT_EQ(Var(icicle, v::y), Value(300));
        bool atSpot = false;
        for (int s = 0; s < 6; ++s) atSpot = atSpot || Var(icicle, v::x) == Value(at(a)[v::ix_hor][s]);
        EXPECT_TRUE(atSpot);
    }
    // The spots are the offsets of their choices.
    const std::vector<std::set<int>> offsets = {{-120, -130, -110}, {-80, -70, -74}, {-40, -50, -30},
                                                {0, 20, 30, 40},    {60, 70, 80},    {90, 120, 110}};
    // ix_hor holds room positions, so the platform's x of 700 is taken off first: 580 becomes
    // -120, one of the choices for spot 0.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(offsets[s].count(Value(at(a)[v::ix_hor][s]).Int() - 700), 1u) << s;
}

TEST_F(Platforms, IcePlatformGrowsAtMostThreeIciclesOnItsTimer) {
    Value ice = Make(o::obj_platform_ice, 700, 300);
    EXPECT_EQ(Value(at(ice)[v::alarm][0]), Value(60));
    game.Step(59);
    EXPECT_EQ(Var(ice, v::iciclecount), Value(0));
    game.Step(1);
    EXPECT_EQ(Var(ice, v::iciclecount), Value(1)) << "the first attempt comes one second after creation";
    // The later ones come 0 to 4 seconds apart; a delay of 0 makes the step draw a new one.
    game.Step(60 * 10);
    // The two later attempts wait at most 4 seconds each, 480 steps together, so the 600 steps
    // just run are enough whichever delays are drawn.
    EXPECT_EQ(Var(ice, v::iciclecount), Value(3));
    std::vector<int> taken = Taken(ice);
    EXPECT_EQ(taken[0] + taken[1] + taken[2] + taken[3] + taken[4] + taken[5], 3);
    EXPECT_EQ(IciclesOf(ice), 3);
    EXPECT_EQ(Value(at(ice)[v::alarm][0]), Value(-1));

    // A count raised past the spots from outside ends the search instead of hanging.
    for (int i = 0; i < 6; ++i) at(ice)[v::postaken][i] = 1;
    // The limit of 9 is above the count of 3, so it does not stop the attempt; with six spots
    // taken, the search itself has to give up and leave the count alone.
    at(ice)[v::maxicicles] = 9;
    Perform(ice, k::ev_alarm, 0);
    EXPECT_EQ(Var(ice, v::iciclecount), Value(3));
}

TEST_F(Platforms, SpotsOverStaticPartsStayBare) {
    Value ice = Make(o::obj_platform_ice, 700, 300);
    Make(o::obj_platform_6x1, 700, 360);   // fills 36 to 84 px below every spot
    for (int attempt = 0; attempt < 3; ++attempt) {
        Perform(ice, k::ev_alarm, 0);
        at(ice)[v::alarm][0] = -1;   // the attempts are made here, not by the timer
    }
    // A blocked attempt still uses up its spot and is counted, so iciclecount reaches 3 with no
    // icicle hanging. It counts attempts, not icicles.
    EXPECT_EQ(Var(ice, v::iciclecount), Value(3));
    EXPECT_EQ(IciclesOf(ice), 0);
    game.Step(60 * 6);
    EXPECT_EQ(Var(ice, v::iciclecount), Value(3)) << "used-up spots are not tried again";
}

TEST_F(Platforms, IcePlatformOnItsSideHangsOneIcicleBelowItsCentre) {
    struct Case { double rotation; bool blocked; bool onSide; int icicles; };
    const Case cases[] = {
        {90, false, true, 1},   {-90, false, true, 1}, {180, false, true, 1},   // +180 counts as on its side
        {90, true, true, 0},    {-180, false, false, 1}, {0, false, false, 1},
    };
    // The cases stand 250 pixels apart, from x 300 to 1550, to keep one case's objects away from
    // the next.
    double x = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Value ice = Make(o::obj_platform_ice, x, 200);
        at(ice)[v::phy_rotation] = c.rotation;
        at(ice)[v::alarm][0] = -1;   // the attempt made here, not by the timer
        // The block sits 170 below the centre, 50 below the point at y 320 where the icicle would
        // hang. The value -4 is GameMaker's noone, and it is not passed to instance_destroy below.
        Value block = c.blocked ? Make(o::obj_platform_1x1, x, 200 + 170) : Value(-4);
        Perform(ice, k::ev_alarm, 0);
        EXPECT_EQ(IciclesOf(ice), c.icicles);
        EXPECT_EQ(Var(ice, v::iciclecount), Value(1));
        // The rotation was set after creation and no step has run since, so it is the attempt
        // itself that lowers the limit to 1 for a platform on its side.
        EXPECT_EQ(Var(ice, v::maxicicles), Value(c.onSide ? 1 : 3));
        if (c.onSide && c.icicles) {
            EXPECT_EQ(Var(Var(ice, v::icicle), v::x), Value(x));
            EXPECT_EQ(Var(Var(ice, v::icicle), v::y), Value(320));
        }
        if (c.onSide) {
            // These 300 steps outlast the longest delay of 240, so a timer armed again would have
            // fired by now. Upright platforms are left out because they may go on to three.
            game.Step(60 * 5);
            EXPECT_EQ(Var(ice, v::iciclecount), Value(1)) << "one attempt only";
            EXPECT_EQ(Value(at(ice)[v::alarm][0]), Value(-1));
        }
        b::instance_destroy(ice);
        if (c.blocked) b::instance_destroy(block);
        x += 250;
    }
}

}  // namespace
}  // namespace parts_test
