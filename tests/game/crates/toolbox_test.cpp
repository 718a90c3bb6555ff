// The toolbox: its body and content, its end outside the build phase, its replacement when it
// leaves the room, the lava, and its bounce sounds.
#include "game/crates/pickup_room.h"

namespace crates_test {
namespace {

// The tests place a toolbox, set its position, turn, speed or flags, and run its step or collision
// event directly, reading the result from its variables, its physics fixtures, its paths and the
// recorded sounds. The base room's build phase is kept, since the toolbox destroys itself at the
// first step outside it. Bounces take two stages: the collision only raises a flag, and a later
// step turns that flag into a sound. Lava also works over several steps, so those tests repeat the
// step and check each stage.
class Toolbox : public PickupRoom {
protected:
    static Value Box(double x = 2000, double y = 500) {
        Value t = Make(o::obj_toolbox, x, y);
        Hold(t);
        return t;
    }
    static void StepOf(const Value& id) { Perform(id, 3, 0); }
    // The variable goes through Value to become a plain double for the near comparisons.
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
};

// A new toolbox has index -1, so a test that follows the index has to set one itself. Density 2
// and restitution 0.8 are the values for the free fall; the lava later swaps them for 0 and 0.4.
TEST_F(Toolbox, HoldsTheSawInAFallingBody) {
    Value t = Box();
    auto box = at(t);
    EXPECT_EQ(box[v::cat], Value(5));
    EXPECT_EQ(box[v::part], Value(3));
    EXPECT_EQ(box[v::partincrate], Value(o::obj_saw.index));
    EXPECT_EQ(box[v::mp], Value(1));
    EXPECT_EQ(box[v::p], Value(0));
    EXPECT_EQ(box[v::index], Value(-1));
    auto fixtures = copter_test::Fixtures(t);
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_EQ(copter_test::Body(t)->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 2);
    EXPECT_FLOAT_EQ(fixtures[0]->GetRestitution(), 0.8f);
}

TEST_F(Toolbox, GoesAtTheFirstStepOutsideTheBuildPhase) {
    Value t = Box();
    o::obj_control[v::build] = 0;
    StepOf(t);
    EXPECT_FALSE(Exists(t));
}

// A car collects no parts: the step clears invfull, but the toolbox stays and the player's
// inventory remains empty.
TEST_F(Toolbox, ACarTouchingItOpensNothingAndClearsTheWarning) {
    Value car = Car(1000, 1000);
    Value t = Box(Real(car, v::x), Real(car, v::y));
    at(t)[v::invfull] = 1;
    StepOf(t);
    EXPECT_EQ(at(t)[v::invfull], Value(0));
    EXPECT_TRUE(Exists(t));
    EXPECT_TRUE(Inventory(0).empty());
}

// The limit is more than 280 beyond either side: -280 is kept and -281 replaced, and likewise 4120
// and 4121 in a room 3840 wide.
TEST_F(Toolbox, LeavingTheRoomSidewaysBringsOneWithTheSameIndex) {
    const double w = Value(global[g::room_width]).Real();
    struct Case {
        double x;
        bool replaced;
    };
    for (Case c : {Case{-281, true}, Case{w + 281, true}, Case{-280, false}, Case{w + 280, false}}) {
        // The counts below cover the whole room, so leftovers from the case before have to go
        // first.
        TSL_WITH(o::obj_toolbox) { b::instance_destroy(); }
        TSL_WITH(o::obj_lightexplosion) { b::instance_destroy(); }
        Value t = Box(1000, 300);
        at(t)[v::index] = 7;
        at(t)[v::phy_position_x] = c.x;
        at(t)[v::x] = c.x;   // as the world step leaves it
        StepOf(t);
        EXPECT_EQ(Exists(t), !c.replaced) << c.x;
        // The count is one in both outcomes, because the old toolbox is destroyed when the new one
        // is made; only Exists tells them apart.
        EXPECT_EQ(Count(o::obj_toolbox), 1) << c.x;
        EXPECT_EQ(Count(o::obj_lightexplosion), c.replaced ? 1 : 0) << c.x;
        if (!c.replaced) continue;
        EXPECT_NEAR(Value(o::obj_lightexplosion[v::x]).Real(), c.x, 0.01);
        const double nx = Value(o::obj_toolbox[v::x]).Real(), ny = Value(o::obj_toolbox[v::y]).Real();
        EXPECT_TRUE(nx >= 0 && nx <= w) << nx;
        // Negative y is above the room: the replacement starts 200 to 1500 over the top edge and
        // falls in.
        EXPECT_TRUE(ny >= -1500 && ny <= -200) << ny;
        EXPECT_EQ(o::obj_toolbox[v::index], Value(7));
    }
}

// Each step turns it 5 degrees toward level, and from 6 degrees or less it goes straight to 0. So
// 20 takes four steps, 6 takes one, and 6.5 goes to 1.5 and then to 0.
TEST_F(Toolbox, TheLavaLevelsItAndPlaysOneLavaSound) {
    const double lava = Value(global[g::room_height]).Real() + 24;
    struct Case {
        double from;
        std::vector<double> steps;
    };
    const Case cases[] = {{20, {15, 10, 5, 0}}, {-20, {-15, -10, -5, 0}}, {6, {0}}, {-6, {0}}, {6.5, {1.5, 0}}};
    for (const Case& c : cases) {
        Value t = Box(1000, 300);
        at(t)[v::phy_position_y] = lava;
        at(t)[v::phy_rotation] = c.from;
        CallRecorder rec({"audio_play_sound_on"});
        for (double expect : c.steps) {
            StepOf(t);
            // Puts it back at lava height so that each further step meets the lava again.
            at(t)[v::phy_position_y] = lava;
            EXPECT_NEAR(Real(t, v::phy_rotation), expect, 0.001) << "from " << c.from;
        }
        // One more step once level, to show that resting in the lava does not start the sound
        // again.
        StepOf(t);
        int lavaSounds = 0;
        // The emitter is argument 0 of this call and the sound is argument 1. The lava sound is
        // one of four, so a range is counted and not a single number.
        for (const RecordedCall& r : rec.Of("audio_play_sound_on")) lavaSounds += r.Arg(1) >= 325 && r.Arg(1) <= 328;
        EXPECT_EQ(lavaSounds, 1) << "from " << c.from;
        EXPECT_EQ(at(t)[v::hitlava], Value(1));
        // The fixture is the still one of the lava: density 0, a static body moved by its path.
        auto fixtures = copter_test::Fixtures(t);
        ASSERT_EQ(fixtures.size(), 1u);
        EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 0);
        EXPECT_FLOAT_EQ(fixtures[0]->GetRestitution(), 0.4f);
        b::instance_destroy(t);
    }
}

// The lava moves it 3 a step until x is -100: from -106 to -103, then to -100, where the third
// step holds it and sets floating. Each push makes a new path and must free the one it replaces,
// or paths would pile up for as long as the toolbox is in the lava.
TEST_F(Toolbox, TheLavaPushesItBackIntoTheRoomFreeingEachReplacedPath) {
    const double lava = Value(global[g::room_height]).Real() + 24;
    Value t = Box(1000, 300);
    at(t)[v::phy_position_x] = -106;
    at(t)[v::phy_position_y] = lava;
    std::vector<double> paths;
    const double xs[] = {-103, -100, -100};
    for (double x : xs) {
        StepOf(t);
        // The path numbers are kept so that the replaced ones can be looked up after mypath has
        // moved on.
        paths.push_back(Real(t, v::mypath));
        EXPECT_NEAR(Real(t, v::phy_position_x), x, 0.01);
        EXPECT_NEAR(Real(t, v::phy_position_y), lava, 0.01);
    }
    EXPECT_EQ(at(t)[v::floating], Value(1));
    // Three pushes, three paths: only the last lives; the step once floating starts none.
    StepOf(t);
    EXPECT_EQ(Real(t, v::mypath), paths.back());
    EXPECT_FALSE(b::path_exists(paths[0]));
    EXPECT_FALSE(b::path_exists(paths[1]));
    EXPECT_TRUE(b::path_exists(paths[2]));
    b::instance_destroy(t);
    EXPECT_FALSE(b::path_exists(paths[2])) << "the path goes with the toolbox";
}

// The limit is strict: speed 2 raises no flag and 2.5 does. The cloud is the platform with cat 2
// and part 5, and it gives the soft flag where the plain platform gives the hard one.
TEST_F(Toolbox, ABounceAbove2SoundsSoftOnACloudAndHardOnAnythingElse) {
    Value cloud = b::instance_create_layer(300, 300, "instances", o::obj_platform_2x1);
    at(cloud)[v::cat] = 2;
    at(cloud)[v::part] = 5;
    Value plain = b::instance_create_layer(600, 300, "instances", o::obj_platform_2x1);
    struct Case {
        double speed;
        Value other;
        // The object number that selects the collision event. It is given apart from the partner,
        // so the plain platform can serve for several events.
        int family;
        double hard, soft;
    };
    const Case cases[] = {
        {2, cloud, 269, 0, 0},   {2.5, cloud, 269, 0, 1}, {2.5, plain, 269, 1, 0},
        {3, plain, 270, 1, 0},   {3, plain, 275, 1, 0},   {1, plain, 237, 0, 0},
    };
    for (const Case& c : cases) {
        // A new toolbox for each case, so both flags start unset.
        Value t = Box(2000, 300);
        at(t)[v::phy_speed_x] = c.speed;
        Collide(t, c.other, c.family);
        EXPECT_EQ(at(t)[v::bouncehard], Value(c.hard)) << c.speed << " on " << c.family;
        EXPECT_EQ(at(t)[v::bouncesoft], Value(c.soft)) << c.speed << " on " << c.family;
        b::instance_destroy(t);
    }
}

// A flag stays up until the step sees its sound playing. The first step starts one hard and one
// soft sound; the second finds them playing, clears both flags and starts nothing more.
TEST_F(Toolbox, ABounceFlagPlaysOneSoundAndFallsOnceItPlays) {
    Value t = Box();
    bool playing = false;
    CallRecorder rec({"audio_play_sound_on", "audio_is_playing"}, {{"audio_is_playing", [&](auto&) { return Value(playing); }}});
    at(t)[v::bouncehard] = 1;
    at(t)[v::bouncesoft] = 1;
    StepOf(t);
    auto started = rec.Of("audio_play_sound_on");
    ASSERT_EQ(started.size(), 2u);
    // Hard bounces pick from 329 to 331 and soft ones from 332 to 334, with the hard sound started
    // first.
    EXPECT_TRUE(started[0].Arg(1) >= 329 && started[0].Arg(1) <= 331) << started[0].Arg(1);
    EXPECT_TRUE(started[1].Arg(1) >= 332 && started[1].Arg(1) <= 334) << started[1].Arg(1);
    playing = true;
    StepOf(t);
    EXPECT_EQ(rec.Of("audio_play_sound_on").size(), 2u);
    EXPECT_EQ(at(t)[v::bouncehard], Value(0));
    EXPECT_EQ(at(t)[v::bouncesoft], Value(0));
}

}  // namespace
}  // namespace crates_test
