// The fish tank: its bowl of eight pieces and the water of its own it holds, its knock on a jolt of
// more than 2 against a part or a player, and its end 500 pixels below the room.
#include "props_room.h"

namespace props_test {
namespace {

// The bowl's floor reaches 56 pixels below the tank's origin.
constexpr double kTankY = kFloorTop - 56;

class FishTank : public PropsRoom {
protected:
    int Knocks(const Value& tank) const {
        int n = 0;
        for (double s : SoundsOf(tank)) n += s == 260 || s == 261;
        return n;
    }
    static void Jolt(const Value& tank, double change) {
        at(tank)[v::spd_prev] = Num(tank, v::phy_speed) + change;
        StepEvent(tank);
        at(tank)[v::spd_prev] = Num(tank, v::phy_speed);
    }
};

TEST_F(FishTank, ItHoldsAWaterOfItsOwn) {
    Value tank = PutDown(kTank, 1000, kTankY);
    EXPECT_EQ(Var(tank, v::cat), Value(4));
    EXPECT_EQ(Var(tank, v::part), Value(2));
    Value water = Only(o::obj_particle_water);
    EXPECT_EQ(Var(water, v::x), Value(1000));
    EXPECT_EQ(Var(water, v::y), Value(kTankY));
    EXPECT_EQ(Var(water, v::depth), Value(100));
    EXPECT_EQ(Var(water, v::recreate), Value(0)) << "a saved level keeps the tank alone";
    b2Body* body = Body(tank);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    int pieces = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++pieces;
        EXPECT_NEAR(f->GetDensity(), 0.1, 1e-6);
        EXPECT_NEAR(f->GetRestitution(), 0.1, 1e-6);
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
    }
    EXPECT_EQ(pieces, 8);
    game.Step(60);
    EXPECT_NEAR(Num(tank, v::y), kTankY, 2) << "it stands on its floor";
    EXPECT_NEAR(Num(tank, v::phy_rotation), 0, 1);
}

// A change of speed of exactly 2 since the last end step is no jolt; 2.1 knocks while the tank
// touches the floor, and not again while the knock plays; in the air nothing knocks.
TEST_F(FishTank, AJoltAboveTwoKnocks) {
    Value tank = PutDown(kTank, 1000, kTankY);
    game.Step(30);
    Jolt(tank, 2);
    EXPECT_EQ(Num(tank, v::col), 1);
    EXPECT_EQ(Knocks(tank), 0) << "exactly 2";
    Jolt(tank, 2.1);
    EXPECT_EQ(Knocks(tank), 1);
    Jolt(tank, 5);
    EXPECT_EQ(Knocks(tank), 1) << "the last knock still plays";
    EndSounds(tank);
    Put(tank, 1000, 400);
    Jolt(tank, 5);
    EXPECT_EQ(Num(tank, v::col), 0);
    EXPECT_EQ(Knocks(tank), 1) << "touching nothing";
}

// Kept at 500 pixels below the room, gone one pixel lower with its emitter; its water stays.
TEST_F(FishTank, ItGoesFiveHundredPixelsBelowTheRoom) {
    Value tank = PutDown(kTank, 1000, kTankY);
    Value emitter = Var(tank, v::emitter);
    const double bottom = Value(global[g::room_height]).Real();
    Put(tank, 1000, bottom + 500);
    StepEvent(tank);
    EXPECT_TRUE(Exists(tank));
    Put(tank, 1000, bottom + 501);
    StepEvent(tank);
    EXPECT_FALSE(Exists(tank));
    EXPECT_FALSE(b::audio_emitter_exists(emitter));
    EXPECT_EQ(Count(o::obj_particle_water), 1);
}

}  // namespace
}  // namespace props_test
