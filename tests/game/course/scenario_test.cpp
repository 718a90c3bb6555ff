// A whole course driven by a car: the start position, two checkpoint parts and the finish stand
// flush in gaps of the floor, so only the pieces carry the car over them.
#include "course_room.h"

namespace course_test {
namespace {

class Scenario : public CourseRoom {
protected:
    // Each piece stands on a joint of the 288-pixel floor tiles, so taking away the two tiles it
    // overlaps leaves only 24 pixels open either side of its 528; off a joint the holes grow to
    // hundreds of pixels, chasms rather than seams.
    static constexpr double kPieceX[4] = {576, 1440, 2304, 3168};

    // Pieces at the floor's top (1176), the floor taken away under each.
    void LayCourse() {
        FreshRoom();
        const auto& xs = kPieceX;
        std::vector<Value> floor;
        TSL_WITH(o::obj_platform_6x1) {
            for (double x : xs)
                if (std::abs(Value(target::self[v::x]).Real() - x) < 264 + 144) floor.push_back(target::self[v::id]);
        }
        for (const Value& id : floor) b::instance_destroy(id);
        const double y = 1176 + 48;
        start = Make(o::obj_platform_startpos, xs[0], y);
        cp1 = Make(o::obj_checkpoint_1, xs[1], y);
        cp2 = Make(o::obj_checkpoint_2, xs[2], y);
        Make(o::obj_platform_finish, xs[3], y);
        global[g::checkpointcount] = 2;
    }

    // The point whose lights hold player 0.
    Value LightOf0() {
        for (const Value& point : {start, cp1, cp2})
            if (s::qs_list_find_index(at(point)[v::positionlist], 0) != -1) return point;
        return -4;
    }

    // The key the control map binds to driving right on the keyboard.
    static int RightKey() { return (int)Value(global[g::kb_key_right]).Real(); }

    Value start, cp1, cp2;
};

TEST_F(Scenario, ACarDrivenRightPassesEveryCheckpointAndStopsOnTheFinish) {
    global[g::playercount] = 0;
    LayCourse();
    Value car = Join(0, 500, 1100);
    global[g::mycheckpoint][0] = 0;
    global[g::finished][0] = 0;
    game.Step(16);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(global[g::checkpoint_r][i], Value(1)) << i;

    std::vector<double> seen{0};
    std::vector<Value> lights{LightOf0()};
    game.KeyDown(RightKey());
    for (int frame = 0; frame < 900 && global[g::finished][0] != 1; ++frame) {
        game.Step(1);
        double now = global[g::mycheckpoint][0].Peek().Real();
        if (now != seen.back()) {
            seen.push_back(now);
            lights.push_back(LightOf0());
        }
    }
    game.KeyUp(RightKey());
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(lights, (std::vector<Value>{start, cp1, cp2}));
    EXPECT_EQ(global[g::finished][0], Value(1));
    EXPECT_GT(Var(car, v::x), Value(kPieceX[3] - 264));
    EXPECT_LT(Var(car, v::x), Value(kPieceX[3] + 264));
}

TEST_F(Scenario, ACarStartedPastTheFirstCheckpointIsToldItMissedOne) {
    global[g::playercount] = 0;
    LayCourse();
    Value car = Join(0, 1872, 1100);
    global[g::mycheckpoint][0] = 0;
    global[g::finished][0] = 0;
    game.Step(16);
    game.KeyDown(RightKey());
    bool missedAtTwo = false, missedAtFinish = false;
    for (int frame = 0; frame < 900; ++frame) {
        at(car)[v::showinfo] = -1;   // each touch may show the message again
        game.Step(1);
        if (Var(car, v::info) != 1) continue;
        double x = Var(car, v::x).Real();
        if (std::abs(x - kPieceX[2]) < 264) missedAtTwo = true;
        if (std::abs(x - kPieceX[3]) < 264) missedAtFinish = true;
        // Driven on past the course the car falls out of the room and is wrecked.
        if (missedAtTwo && missedAtFinish) break;
    }
    game.KeyUp(RightKey());
    EXPECT_TRUE(missedAtTwo);
    EXPECT_TRUE(missedAtFinish);
    EXPECT_EQ(global[g::mycheckpoint][0], Value(0));
    EXPECT_EQ(global[g::finished][0], Value(0));
}

}  // namespace
}  // namespace course_test
