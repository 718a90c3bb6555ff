// Glass and ice shards and the snowman's chunks on the packed game, in the empty room.
#include "effects_fixture.h"

namespace effects_test {
namespace {

class Shards : public EffectsTest {
protected:
    void SetUp() override {
        Begin(3);
        CallBuiltin("physics_world_gravity", -4, {0, 0});
    }
};

// A collision that changes the speed by more than the limit breaks a shard into glass particles;
// exactly the limit does not.
TEST_F(Shards, BreakAboveTheirLimit) {
    struct Case {
        ObjectId kind;
        double limit;
        int most;  // particles at most
    };
    for (const Case& c : {Case{o::obj_glass_debris, 5, 26}, Case{o::obj_ice_debris, 8, 4}}) {
        Value shard = Make(1000, 1000, c.kind);
        at(shard)[v::alarm][0] = -1;
        at(shard)[v::damage] = c.limit;
        game.Step(1);
        EXPECT_TRUE(Exists(shard)) << c.kind.index;
        spy->calls.clear();
        at(shard)[v::damage] = c.limit + 0.001;
        game.Step(1);
        EXPECT_FALSE(Exists(shard)) << c.kind.index;
        int made = ParticlesOf(global[g::glasparticle]);
        EXPECT_GE(made, 1);
        EXPECT_LE(made, c.most);
    }
}

// A shard goes only once it is more than 200 px below the room; glass also at its timer, which is
// at most six seconds.
TEST_F(Shards, LeaveFarBelowTheRoomOrAtTheTimer) {
    Value ice = Make(1000, 1000, o::obj_ice_debris);
    at(ice)[v::phy_position_y] = 2160 + 200;
    game.Step(2);
    EXPECT_TRUE(Exists(ice));
    at(ice)[v::phy_position_y] = 2160 + 201;
    game.Step(2);
    EXPECT_FALSE(Exists(ice));
    Value glass = Make(1000, 1000, o::obj_glass_debris);
    Value timer = at(glass)[v::alarm][0];
    EXPECT_GE(timer, Value(0));
    EXPECT_LE(timer, Value(6 * 30));
    if (timer > 1) {
        game.Step(timer.Int());
        EXPECT_FALSE(Exists(glass));
    }
}

// A shard clinks on a new contact only: lying on a part, it clinks once and stays quiet.
TEST_F(Shards, ClinkOncePerContact) {
    Thing(800, 800, o::obj_static_parent, SolidSprite(400, 400));
    Value shard = Make(1000, 1000, o::obj_ice_debris);
    for (int k = 0; k < 6; ++k) {
        at(shard)[v::phy_speed_x] = 3;
        at(shard)[v::phy_speed_y] = 0;
        b::audio_stop_sound(at(shard)[v::impact]);
        game.Step(1);
    }
    EXPECT_TRUE(Exists(shard));
    EXPECT_EQ(at(shard)[v::soundcount], Value(1));
}

// Chunks made below the room go at their first step, each sprinkling at most four flakes.
TEST_F(Shards, ChunksBelowTheRoomGoAtOnce) {
    Value before = CallBuiltin("physics_particle_count", -4, {});
    Value big = Make(1000, 2200, o::obj_snowman_part_big);
    Value head = Make(1100, 2200, o::obj_snowman_part_head);
    EXPECT_EQ(at(big)[v::coll], Value(16777215));
    EXPECT_EQ(at(head)[v::coll], Value(16777215));
    game.Step(1);
    EXPECT_FALSE(Exists(big));
    EXPECT_FALSE(Exists(head));
    Value flakes = Value(CallBuiltin("physics_particle_count", -4, {})) - before;
    EXPECT_LE(flakes, Value(8));
}

// A chunk sliding on a part faster than 5 crunches each time its last crunch has ended, rising,
// and goes at the step after the fourth.
TEST_F(Shards, ChunksCrunchFourTimesOnAPart) {
    Thing(800, 800, o::obj_static_parent, SolidSprite(400, 400));
    Value chunk = Make(1000, 1000, o::obj_snowman_part_big);
    int steps = 0;
    while (Exists(chunk) && steps < 20) {
        at(chunk)[v::phy_speed_x] = 6;
        at(chunk)[v::phy_speed_y] = 0;
        b::audio_stop_sound(at(chunk)[v::impact]);
        game.Step(1);
        ++steps;
    }
    EXPECT_EQ(steps, 5);
}

// A thrown piece (a snowman's chunk) turns any way, flies any way at up to its speed on each axis
// and is pushed any way by up to 100 on each; its sound is full within 300 px of the listener and
// fades over 1,000 more.
TEST_F(Shards, AThrownPieceTurnsAndFliesAnyWayAndIsHeardOutToThirteenHundredPixels) {
    global[g::camx] = 1000;
    global[g::camy] = 1000;
    std::vector<double> turns, speedsX, speedsY;
    CallRecorder pushes({"physics_apply_force"});
    for (int k = 0; k < 40; ++k) {
        Value chunk = Make(1000, 1000, o::obj_snowman_part_head);
        turns.push_back(Value(at(chunk)[v::phy_rotation]).Real());
        speedsX.push_back(Value(at(chunk)[v::phy_speed_x]).Real());
        speedsY.push_back(Value(at(chunk)[v::phy_speed_y]).Real());
        b::instance_destroy(chunk);
    }
    auto spread = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    for (double t : turns) {
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 360);
    }
    EXPECT_GT(spread(turns), 180) << "a random turn";
    for (const std::vector<double>* speeds : {&speedsX, &speedsY}) {
        for (double v : *speeds) EXPECT_LE(std::fabs(v), 10 + 1e-9);
        EXPECT_LT(*std::min_element(speeds->begin(), speeds->end()), -2) << "either way";
        EXPECT_GT(*std::max_element(speeds->begin(), speeds->end()), 2) << "either way";
    }
    std::vector<double> forceX, forceY;
    for (const RecordedCall& c : pushes.Of("physics_apply_force")) {
        forceX.push_back(c.Arg(2));
        forceY.push_back(c.Arg(3));
    }
    ASSERT_EQ(forceX.size(), 40u);
    for (const std::vector<double>* forces : {&forceX, &forceY}) {
        for (double f : *forces) EXPECT_LE(std::fabs(f), 100);
        EXPECT_LT(*std::min_element(forces->begin(), forces->end()), -20) << "pushed either way";
        EXPECT_GT(*std::max_element(forces->begin(), forces->end()), 20) << "pushed either way";
    }

    struct Case {
        double distance, gain;
    };
    for (const Case& c : {Case{0, 1}, Case{300, 1}, Case{350, 0.95}, Case{800, 0.5}, Case{1250, 0.05}, Case{1300, 0}}) {
        Value chunk = Make(1000 + c.distance, 1000, o::obj_snowman_part_head);
        EXPECT_NEAR(Value(at(chunk)[v::g]).Real(), c.gain, 1e-9) << c.distance;
        b::instance_destroy(chunk);
    }
    Value far = Make(1000, 1000 + 1400, o::obj_snowman_part_head);
    EXPECT_LT(Value(at(far)[v::g]).Real(), 0) << "silent past 1,300 px";
    b::instance_destroy(far);
}

}  // namespace
}  // namespace effects_test
