// A car under a magnetic ceiling with the drive key held, whatever its rotation has counted: the
// somersaults of a looping or a flipper leave a car's rotation any number of turns from zero, and
// the magnet reads the turn within one revolution. Upright, the car is slid along the ceiling the way
// it drives and let go at the ceiling's right end; upside down, its wheels on the ceiling drive it
// backwards and it is let go at the left end; either way within two seconds.
#include <cmath>
#include <string>

#include "car_pose.h"

namespace campaign_test {
namespace {

constexpr uint32_t kMagnetSeed = 7;
constexpr int kMagnetHeldAtMost = 60;   // frames: two seconds

class MagnetTurn : public CarPose {
protected:
    bool Held(const Value& magnet) const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(magnet) && at(magnet)[v::car] == global[g::player][0] && at(magnet)[v::active] == 1;
    }
};

TEST_F(MagnetTurn, AnyCountOfTurnsLetsTheCarGoAtTheEndItsWheelsDriveTo) {
    // Level 1's long flat lane after its first checkpoint, at 1776; the ceiling low over it.
    constexpr double kHostX = 3000, kHostY = 1776 - 120;
    const double rotations[] = {0, 360, -360, 720, -720, 180, -180, 540, -540, 900, -900};
    for (double rotation : rotations) {
        const bool over = std::abs(std::remainder(rotation, 360.0)) > 90;
        SCOPED_TRACE("rotation " + std::to_string((int)rotation) + (over ? ", upside down" : ", upright"));
        WalkIn(1, kMagnetSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        game.KeyDown(kRightKey);
        ASSERT_TRUE(StepUntil([&] { return Value(Global(g::racestart)[0]) == Value(0); }, 30)) << "the race runs";
        Value host;
        {
            Frame frame("test", nullptr, nullptr);
            host = b::instance_create_layer(kHostX, kHostY, "instances", o::obj_platform_6x1_suck);
        }
        // The magnet comes a sixth of a second after its platform.
        game.Step(6);
        const Value magnet = Value(game.Get(host, v::sucker));
        ASSERT_NE(magnet, Value(-4)) << "the magnet";
        Pose(kHostX - 60, 1776 - 40, rotation);
        int held = 0, longest = 0, frames = 0;
        bool caught = false;
        double letGoAt = 0;
        std::string trail;
        for (; frames < 6 * 30; ++frames) {
            game.Step(1);
            const bool now = Held(magnet);
            caught = caught || now;
            held = now ? held + 1 : 0;
            longest = std::max(longest, held);
            if (frames % 6 == 0)
                trail.append(" ").append(std::to_string((int)CarVar(v::x)) + "," + std::to_string((int)CarVar(v::y)) + "," +
                                         std::to_string((int)CarVar(v::phy_rotation)));
            if (caught && !now) {
                letGoAt = CarVar(v::x);
                break;
            }
        }
        game.KeyUp(kRightKey);
        ASSERT_TRUE(caught) << "the ceiling took the car:" << trail;
        EXPECT_LE(longest, kMagnetHeldAtMost) << "frames held:" << trail;
        if (over) {
            EXPECT_LT(letGoAt, kHostX - 100) << "let go at the left end, where the wheels drive it:" << trail;
        } else {
            EXPECT_GT(letGoAt, kHostX + 100) << "let go at the right end, where it drives:" << trail;
        }
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
