// The electric fence: a car resting on it is zapped for 50 points, the damage reserve taken once
// its health is gone, and again half a second later; a builder is marked only for a player's
// fence; a loose object stuck to it goes at the third re-arm, but never a car, a wheel or a
// hammer; the fence spares its builder where players take turns.
#include "traps_room.h"

namespace traps_test {
namespace {

class Fence : public Traps {
protected:
    // A fence standing on the floor at x.
    static Value OnFloor(double x, double builder = kBuilder) { return Place(o::obj_electric_fence, x, kFloorTop - 48, builder); }
    static constexpr double kTop = kFloorTop - 96;
};

// Player 0's car, 60 health left, driven (D held) against player 1's fence: the first zap leaves
// 10 and marks the car for player 1; the next, 15 steps later, takes the rest and 50 of the
// damage reserve.
TEST_F(Fence, ZapsACarEveryHalfSecond) {
    Car(1, 3400);
    OnFloor(1800);
    // Just short of the fence, so that it meets the fence too slowly to take a knock.
    Value car = Car(0, 1690);
    at(car)[v::hp] = 60;
    game.KeyDown(kKeyD);
    const int first = StepUntil([&] { return Real(car, v::hp) < 60; }, 120);
    ASSERT_GT(first, 0) << "never zapped";
    EXPECT_EQ(Real(car, v::hp), 10);
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    EXPECT_EQ(Real(car, v::shock), 1);
    EXPECT_EQ(Real(car, v::trapbuilder), 1);
    for (int f = 1; f < 15; ++f) {
        game.Step(1);
        ASSERT_EQ(Real(car, v::hp), 10) << "frame " << f << ": the fence rests";
    }
    game.Step(1);
    game.KeyUp(kKeyD);
    EXPECT_EQ(Real(car, v::hp), 0);
    EXPECT_EQ(Real(car, v::criticalhp), 50);
    // The car's damage check took the mark and paid player 1 with "shocking...".
    auto paid = Sent(si::__lf_scr_car_damage_7);
    ASSERT_FALSE(paid.empty());
    EXPECT_EQ(Numbers(paid[0]), (std::vector<double>{0, 1}));
}

// The level's own fence hurts alike but marks nobody.
TEST_F(Fence, TheLevelsFenceMarksNothing) {
    OnFloor(1800, -4);
    Value car = Car(0, 1690);
    at(car)[v::hp] = 50;
    game.KeyDown(kKeyD);
    const int zapped = StepUntil([&] { return Real(car, v::hp) < 50; }, 120);
    game.KeyUp(kKeyD);
    ASSERT_GT(zapped, 0);
    EXPECT_EQ(Real(car, v::hp), 0);
    EXPECT_EQ(Real(car, v::criticalhp), 50) << "health and reserve in one zap";
    EXPECT_EQ(Real(car, v::shock), 0);
    EXPECT_EQ(Real(car, v::trapbuilder), -4);
    game.Step(2);
    EXPECT_TRUE(Sent(si::__lf_scr_car_damage_7).empty());
}

// A loose box resting on the fence is zapped, and at the third re-arm it goes; the re-arm's rule
// keeps cars, plain wheels and hammers whatever their count.
TEST_F(Fence, ALooseObjectStuckToItGoesAtTheThirdRearm) {
    Value fence = OnFloor(1800);
    Value box = Place(o::obj_boxglove_front, 1800, kTop - 40, -4);
    const int zapped = StepUntil([&] { return Real(fence, v::spark) == 0; }, 60);
    ASSERT_GT(zapped, 0);
    EXPECT_EQ(Value(at(fence)[v::obj]), box);
    EXPECT_EQ(Real(fence, v::sparkcount), 1);
    // Each re-arm counts the box still there, and so does each zap after it: the third re-arm,
    // 45 steps after the first zap, finds 6 and takes the box.
    for (int f = 1; f < 45; ++f) {
        game.Step(1);
        ASSERT_TRUE(Exists(box)) << "frame " << f;
    }
    EXPECT_EQ(Real(fence, v::sparkcount), 5);
    game.Step(1);
    EXPECT_FALSE(Exists(box)) << "the box stayed";

    Value car = Car(0, 600);
    struct Case {
        const char* name;
        Value id;
        bool goes;
    };
    const Case cases[] = {
        {"a car", car, false},
        {"its wheel", at(car)[v::wheel], false},
        {"a hammer", Place(o::obj_hammer, 2600, 600, -4), false},
        {"a box", Place(o::obj_boxglove_front, 2600, 300, -4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = at(fence);
        f[v::obj] = c.id;
        f[v::oldobj] = c.id;
        f[v::sparkcount] = 4;
        Event(fence, k::ev_alarm, 0);
        EXPECT_EQ(Exists(c.id), !c.goes);
        EXPECT_EQ(Real(fence, v::spark), 1);
    }
}

// Where players take turns, a player's fence rests in a race while he is there: no zap, no
// flash, the rest look. In the joint race it zaps its builder too.
TEST_F(Fence, RestsForItsBuilderWherePlayersTakeTurns) {
    Value car = Car(0, 600);
    for (const char* mode : {"farfaraway", "alltogether"}) {
        SCOPED_TRACE(mode);
        Race(mode);
        Value fence = OnFloor(1800, 0);
        MoveCar(car, 1800, kTop - 28 - 100);
        Fresh(car);
        const bool spared = std::string(mode) == "farfaraway";
        bool flashed = false;
        // Long enough for a flash to come; the joint race's zaps would wreck the car in two seconds.
        for (int f = 0; f < (spared ? 120 : 30); ++f) {
            game.Step(1);
            flashed = flashed || Real(fence, v::sprite_index) == 324;
        }
        EXPECT_EQ(Real(car, v::hp) == 100, spared);
        EXPECT_EQ(Real(fence, v::idle), spared ? 1 : 0);
        if (spared) {
            EXPECT_FALSE(flashed);
            EXPECT_EQ(Alarm(fence, 1), -1);
            EXPECT_EQ(Real(fence, v::sprite_index), 322);
        }
        b::instance_destroy(fence);
        game.Step(1);
    }
}

// The flashes: a third of a second to a second long, a new one every one and a third to three
// seconds, each over before the next.
TEST_F(Fence, FlashesAtRandomIntervals) {
    Value fence = OnFloor(1800, -4);
    EXPECT_LE(Alarm(fence, 1), 90);
    for (int k = 0; k < 20; ++k) {
        Event(fence, k::ev_alarm, 1);
        const double r = Real(fence, v::r), r2 = Real(fence, v::r2);
        EXPECT_TRUE(r >= 40 && r <= 90) << r;
        EXPECT_TRUE(r2 >= 10 && r2 <= 30) << r2;
        EXPECT_LT(r2, r);
        EXPECT_EQ(Real(fence, v::sprite_index), 324);
        EXPECT_EQ(Real(fence, v::glow), 1);
    }
    Event(fence, k::ev_alarm, 2);
    EXPECT_EQ(Real(fence, v::sprite_index), 322);
    EXPECT_EQ(Real(fence, v::glow), 0);
}

}  // namespace
}  // namespace traps_test
