// The party set-up room and the first built course as the packed game holds them: a car joined at
// its start in the set-up room drives onto the start platform, which takes the party to the game
// room; a car put on the course's start position and driven right crosses both checkpoint parts
// in order and drops into the pit before the finish, which a platform built in it takes it across.
#include <cmath>

#include "course_room.h"

namespace course_test {
namespace {

constexpr int kSetUpRoom = 3;
constexpr int kCourseRoom = 9;
constexpr int kStandInGameRoom = 8;
// The pit before the finish, open down out of the room, and the floor's top beside it.
constexpr double kPitLeft = 2184, kPitRight = 2760, kFloorTop = 1776;

class FirstCourse : public CourseRoom {
protected:
    // Another room stands as the match's room, so that entering the course starts no match
    // around the car, and the set-up room's start sends the party somewhere plain.
    void Enter(int room) {
        FreshRoom();
        global[g::playercount] = 0;
        global[g::gameroom] = kStandInGameRoom;
        global[g::room] = room;
        ASSERT_TRUE(game.StepToRoom(room, 5));
        game.Step(1);
    }

    void EnterCourse() {
        Enter(kCourseRoom);
        global[g::checkpointcount] = Count(o::obj_checkpoint_parent) - 1;
    }

    static int RightKey() { return (int)Value(global[g::kb_key_right]).Real(); }
};

// Every car model driven right from the start, the drive key held through, crosses both
// checkpoints and drops into the pit before the finish, out of the room: it is too wide to drive
// across. Two platforms put down across it, as a build round gives them, take the same car over it
// to the finish.
TEST_F(FirstCourse, ACarDrivenRightDropsIntoThePitAndAPlatformInItTakesItToTheFinish) {
    constexpr int kModels = 17;  // the cars a player drives in a party
    enum Way { kHeld, kBridged };
    for (int model = 0; model < kModels; ++model) {
        for (Way way : {kHeld, kBridged}) {
            SCOPED_TRACE("car model " + std::to_string(model) + (way == kHeld ? ", the drive key held" : ", a bridge"));
            EnterCourse();
            ASSERT_EQ(global[g::checkpointcount], Value(2));
            Value start = b::instance_find(o::obj_start1, 0);
            ASSERT_NE(start, Value(-4)) << "the start position makes the first start";
            global[g::playercartype][0] = model;
            Join(0, Var(start, v::x).Real(), Var(start, v::y).Real());
            // The car goes when it falls out of the room: what it was is read while it is there.
            auto car = [] { return Value(global[g::player][0]); };
            if (way == kBridged) {
                for (double x = kPitLeft + 144; x < kPitRight; x += 288)
                    b::instance_create_layer(x, kFloorTop + 24, "instances", o::obj_platform_6x1);
            }
            global[g::mycheckpoint][0] = 0;
            global[g::finished][0] = 0;
            game.Step(16);

            std::vector<double> seen{0};
            game.KeyDown(RightKey());
            double furthest = 0;
            bool fell = false;
            int frame = 0;
            for (; frame < 20 * 30 && global[g::finished][0] != 1 && !fell; ++frame) {
                game.Step(1);
                double now = global[g::mycheckpoint][0].Peek().Real();
                if (now != seen.back()) seen.push_back(now);
                if (!Exists(car())) break;
                furthest = std::max(furthest, Var(car(), v::x).Real());
                fell = Var(car(), v::y).Real() > kFloorTop + 96;
            }
            game.KeyUp(RightKey());
            EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
            if (way == kBridged) {
                EXPECT_EQ(global[g::finished][0], Value(1)) << "after " << frame << " frames the car is at x "
                                                             << Var(car(), v::x).Real() << ", y " << Var(car(), v::y).Real();
                Value finish = b::instance_find(o::obj_platform_finish, 0);
                EXPECT_LT(std::abs(Var(car(), v::x).Real() - Var(finish, v::x).Real()), 264);
                EXPECT_EQ(Var(car(), v::playerstate), Value(1)) << "still a car, not wrecked on the way";
            } else {
                EXPECT_EQ(global[g::finished][0], Value(0));
                EXPECT_TRUE(fell) << "the car is at x " << Var(car(), v::x).Real() << ", y " << Var(car(), v::y).Real();
                EXPECT_LT(furthest, kPitRight) << "never over the far side";
            }
        }
    }
}

// The keyboard joins the party with its first press, a driver at the first start; it walks left
// into the nearest car body and takes it, and the car driven right onto the start platform takes
// the party to the game room.
TEST_F(FirstCourse, AKeyboardPlayerTakesACarAndDrivesOntoTheStartPlatform) {
    Enter(kSetUpRoom);
    ASSERT_EQ(global[g::playercount], Value(0));
    Value start = b::instance_find(o::obj_start1, 0);
    Value platform = b::instance_find(o::obj_platform_start, 0);
    ASSERT_LT(Var(start, v::x), Var(platform, v::x) - 264) << "the start lies left of the platform";
    const int left = (int)Value(global[g::kb_key_left]).Real();
    const int inout = (int)Value(global[g::kb_key_carinout]).Real();

    game.KeyDown(left);
    for (int k = 0; k < 30 && global[g::playercount] == 0; ++k) game.Step(1);
    ASSERT_EQ(global[g::playercount], Value(1));
    Value driver = global[g::player][0];
    ASSERT_TRUE(Exists(driver));
    EXPECT_EQ(Var(driver, v::playerstate), Value(0)) << "a driver on foot";
    EXPECT_LT(std::abs(Var(driver, v::x).Real() - Var(start, v::x).Real()), 48) << "at the first start";
    // He walks into the nearest body, which offers itself while he stands at it.
    for (int k = 0; k < 90 && !Exists(Var(driver, v::dummy)); ++k) game.Step(1);
    ASSERT_TRUE(Exists(Var(driver, v::dummy))) << "a car body is offered at x " << Var(driver, v::x).Real();
    game.KeyUp(left);
    for (int k = 0; k < 10 && Var(global[g::player][0], v::playerstate) != 1; ++k) {
        game.KeyDown(inout);
        game.Step(1);
        game.KeyUp(inout);
        game.Step(1);
    }
    Value car = global[g::player][0];
    ASSERT_EQ(Var(car, v::playerstate), Value(1)) << "the driver took a car";

    game.Step(10);
    // Driven right until the platform counts it; a tenth of a second on the platform later the
    // party goes, while the key is still held.
    game.KeyDown(RightKey());
    bool counted = false;
    for (int frame = 0; frame < 600 && game.Global(g::room) == Value(kSetUpRoom); ++frame) {
        counted = counted || Var(platform, v::count) == 1;
        game.Step(1);
    }
    game.KeyUp(RightKey());
    EXPECT_TRUE(counted);
    EXPECT_EQ(game.Global(g::room), Value(kStandInGameRoom));
}

}  // namespace
}  // namespace course_test
