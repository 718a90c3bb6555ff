// The trick detector: the tricks that other objects' counters set up, the flips of a spinning car,
// the gates that stop all counting, and a remote copy that counts without paying. The detector is
// run on the car once per "step" by the test, without the physics moving anything, so each case
// sees exactly the state it sets.
#include <cmath>
#include <string>
#include <vector>

#include "points_room.h"

namespace cars_test {
namespace {

class Tricks : public PointsRoom {
protected:
    // A local car resting on the floor with both wheels on it.
    Value GroundCar(double x = 600) {
        Value car = MakeCar(3, x, kFloorTop - 28);
        game.Step(10);
        EXPECT_EQ(Var(car, v::wheelcontact1), Value(1));
        EXPECT_EQ(Var(car, v::wheelcontact2), Value(1));
        return car;
    }
    // Runs the detector once and gives what it paid.
    double Paid(const Value& car) {
        Value before = Points();
        Detect(car);
        return (Points() - before).Real();
    }
};

// The landing picks the band from the steps in the air: more than 2 seconds is long, more than 1.7
// short of that medium (exactly 2 seconds is medium); a landing while hidden or on the spring
// platform pays nothing, and the count starts again either way.
TEST_F(Tricks, LandingBands) {
    struct Case {
        const char* what;
        double steps;
        bool hidden, onSpring;
        double pays;
        const char* text;
    };
    const Case cases[] = {
        {"61 steps", 61, false, false, 25, "airplane!!"},
        {"60 steps", 60, false, false, 50, "is it a bird?"},
        {"52 steps", 52, false, false, 50, "is it a bird?"},
        {"51 steps", 51, false, false, 0, ""},
        {"hidden", 61, true, false, 0, ""},
        {"on the spring platform", 61, false, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = GroundCar();
        Value spring = c.onSpring ? Make(o::obj_spring_platform_bck, Var(car, v::x).Real(), Var(car, v::y).Real())
                                  : Value(-4);
        // The back part has no art of its own yet: it borrows the car's, whose mask holds its origin.
        if (spring != -4) at(spring)[v::sprite_index] = Var(car, v::sprite_index);
        global[g::actiontxt] = "";
        at(car)[v::flytimer] = c.steps;
        at(car)[v::visible] = c.hidden ? 0 : 1;
        EXPECT_EQ(Paid(car), c.pays);
        EXPECT_EQ(ActionText(), c.text);
        EXPECT_EQ(Var(car, v::flytimer), Value(0));
        EXPECT_EQ(Var(car, v::flyscore1), Value(0));
        EXPECT_EQ(Var(car, v::flyscore2), Value(0));
        if (spring != -4) b::instance_destroy(spring);
        b::instance_destroy(car);
        global[g::points][0] = 0;
    }
}

// Two seconds fast on both wheels pay once a run; a break starts the run again.
TEST_F(Tricks, SteadyDriving) {
    Value car = GroundCar();
    auto fast = [&](int steps) {
        double paid = 0;
        for (int k = 0; k < steps; ++k) {
            at(car)[v::phy_speed_x] = 30;
            paid += Paid(car);
        }
        return paid;
    };
    EXPECT_EQ(fast(59), 0);
    EXPECT_EQ(fast(1), 20);
    EXPECT_EQ(ActionText(), "steady driving!");
    EXPECT_EQ(fast(120), 0);   // the same run pays once
    at(car)[v::phy_speed_x] = 0;
    EXPECT_EQ(Paid(car), 0);
    EXPECT_EQ(fast(60), 10);
}

// Tricks that counters set up: what each pays on each time it is set up again, and the message of
// the last award paid.
TEST_F(Tricks, CountersPayAsTheySay) {
    struct Case {
        const char* what;
        VarId var;
        double value;
        std::vector<double> pays;
        const char* text;
    };
    const Case cases[] = {
        {"12 bounces", v::bounces, 12, {60, 0, 0}, "froggy style"},
        {"8 football hits", v::ballhitcount, 8, {50, 25, 17, 0}, "wrong game"},
        {"2 fish hits", v::fishhits, 2, {50, 25, 17, 0}, "fisherman"},
        {"goo at a checkpoint", v::goocheck, 1, {50, 50, 50, 50}, "made it anyway"},
        {"3 clouds at once", v::cloudjumping, 3, {100, 50, 33, 0}, "cloud killer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = GroundCar();
        std::vector<double> pays;
        for (size_t k = 0; k < c.pays.size(); ++k) {
            at(car)[c.var] = c.value;
            pays.push_back(Paid(car));
            EXPECT_EQ(Var(car, c.var), Value(0));   // each counter is taken back once it counted
        }
        EXPECT_EQ(pays, c.pays);
        EXPECT_EQ(ActionText(), c.text);
        b::instance_destroy(car);
        global[g::points][0] = 0;
    }
}

TEST_F(Tricks, WallJumpsPayAtThreeThenAtFive) {
    Value car = GroundCar();
    at(car)[v::walljumpcount] = 3;
    EXPECT_EQ(Paid(car), 50);
    EXPECT_EQ(Paid(car), 0);   // the series paid its three once
    EXPECT_EQ(ActionText(), "squirrel!");
    at(car)[v::walljumpcount] = 5;
    EXPECT_EQ(Paid(car), 100);
    EXPECT_EQ(ActionText(), "spider car!!");
    EXPECT_EQ(Var(car, v::walljumpcount), Value(0));
    EXPECT_EQ(Var(car, v::wjumpscore1), Value(0));
    EXPECT_EQ(Var(car, v::wjumpscore2), Value(1));
}

// Three clouds pay only while the first is less than five seconds old.
TEST_F(Tricks, CloudsWithinFiveSeconds) {
    Value car = GroundCar();
    at(car)[v::cloudjumping] = 1;
    for (int k = 0; k < 150; ++k) EXPECT_EQ(Paid(car), 0);
    at(car)[v::cloudjumping] = 3;
    EXPECT_EQ(Paid(car), 0);   // the 151st step: the series has run out
    EXPECT_EQ(Var(car, v::cloudjumping), Value(0));
    EXPECT_EQ(Var(car, v::cloudtimer), Value(0));
    at(car)[v::cloudjumping] = 1;
    for (int k = 0; k < 149; ++k) EXPECT_EQ(Paid(car), 0);
    at(car)[v::cloudjumping] = 3;
    EXPECT_EQ(Paid(car), 100);
}

// The fire: set on fire pays 75 once; a put-out pays 80 once the health is above 30, and waits
// while it is not; a put-out of a fire that paid no start (the counter still 0) pays 80 too.
TEST_F(Tricks, FireStartAndPutOut) {
    Value car = GroundCar();
    at(car)[v::firestart] = 1;
    EXPECT_EQ(Paid(car), 75);
    EXPECT_EQ(ActionText(), "I am a firestarter");
    EXPECT_EQ(Paid(car), 0);   // firestart stays raised; it pays once a set-up
    at(car)[v::putout] = 1;
    at(car)[v::criticalhp] = 30;
    EXPECT_EQ(Paid(car), 0);
    EXPECT_EQ(Var(car, v::putout), Value(1));
    at(car)[v::criticalhp] = 31;
    EXPECT_EQ(Paid(car), 80);
    EXPECT_EQ(ActionText(), "put it out!");
    EXPECT_EQ(Var(car, v::putout), Value(0));
    at(car)[v::putout] = 1;
    EXPECT_EQ(Paid(car), 40);
    at(car)[v::putout] = 1;
    EXPECT_EQ(Paid(car), 0);   // past its limit, and putout is still taken back
    EXPECT_EQ(Var(car, v::putout), Value(0));

    b::instance_destroy(car);
    Value other = GroundCar(1400);
    at(other)[v::putout] = 1;
    EXPECT_EQ(Paid(other), 80);
    EXPECT_TRUE(std::isfinite(Points().Real()));
    EXPECT_EQ(Var(other, v::firetrick), Value(1));
}

TEST_F(Tricks, BackOnTheWheelsAndWedged) {
    Value car = GroundCar();
    at(car)[v::upsidedown] = 1;
    EXPECT_EQ(Paid(car), 50);
    EXPECT_EQ(ActionText(), "back in action");
    EXPECT_EQ(Var(car, v::upsidedown), Value(0));

    // Wedged: nose and tail on two static parts, roof and wheels free, standing still.
    Value frcol = Var(car, v::frcol), roofcol = Var(car, v::roofcol);
    auto wedge = [&](double num, double roof, double wheels) {
        at(car)[v::wheelcontact1] = wheels;
        at(car)[v::wheelcontact2] = wheels;
        at(frcol)[v::num] = num;
        at(roofcol)[v::contact] = roof;
    };
    wedge(2, 0, 0);
    EXPECT_EQ(Paid(car), 80);
    EXPECT_EQ(ActionText(), "stuck in the middle");
    EXPECT_EQ(Paid(car), 0);   // still wedged: it paid once for this wedge
    wedge(1, 0, 0);
    EXPECT_EQ(Paid(car), 0);   // one part is no wedge, and it re-arms
    wedge(2, 1, 0);
    EXPECT_EQ(Paid(car), 0);   // the roof touches
    wedge(2, 0, 0);
    EXPECT_EQ(Paid(car), 40);
}

// Almost gone and the close call share one 50: whichever comes first pays, the other does not.
TEST_F(Tricks, AlmostGoneAndCloseCallShareOneAward) {
    Value car = GroundCar();
    at(car)[v::criticalhp] = 10;
    at(car)[v::readyimg] = 5;
    EXPECT_EQ(Paid(car), 50);
    EXPECT_EQ(ActionText(), "almost gone");
    EXPECT_EQ(Paid(car), 0);

    // Over the void near the bottom of the room with the time run out: a close call, once; the
    // almost-gone condition afterwards pays nothing more.
    Value falling = MakeCar(3, 600, 1700, 0, 1);
    at(falling)[v::is_remote] = 0;
    o::obj_control[v::turntime] = 0;
    Value before = Points(1);
    Detect(falling);
    EXPECT_EQ(Points(1) - before, Value(50));
    EXPECT_EQ(ActionText(), "close call");
    at(falling)[v::criticalhp] = 5;
    at(falling)[v::readyimg] = 5;
    Detect(falling);
    EXPECT_EQ(Points(1) - before, Value(50));
    // With something solid below, no close call.
    Value third = MakeCar(3, 600, 1700, 0, 2);
    Make(o::obj_platform_6x1, 600, 2100);
    Detect(third);
    EXPECT_EQ(Points(2), Value(0));
    EXPECT_EQ(Var(third, v::closecall), Value(0));
}

// A spin of 5 degrees a step: growing, flips at angle 185 and 355 in every turn; shrinking, one
// flip near -180 a turn. The fourth flip pays nothing.
TEST_F(Tricks, FlipsOfASpinningCar) {
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        Value car = MakeCar(3, 600, 400);
        at(car)[v::is_remote] = 0;
        global[g::points][0] = 0;
        std::vector<double> angles, pays;
        for (int k = 1; k <= 4 * 72; ++k) {
            at(car)[v::phy_rotation] = direction * 5.0 * k;
            Value count = Var(car, v::gymtrick);
            Value before = Points();
            Detect(car);
            if (Var(car, v::gymtrick) != count) {
                angles.push_back(Var(car, v::angle).Real());
                pays.push_back((Points() - before).Real());
            }
        }
        if (direction == 1) {
            EXPECT_EQ(angles, (std::vector<double>{185, 355, 185, 355, 185, 355, 185, 355}));
            EXPECT_EQ(pays, (std::vector<double>{30, 15, 10, 0, 0, 0, 0, 0}));
        } else {
            EXPECT_EQ(angles, (std::vector<double>{-180, -185, -185, -185}));
            EXPECT_EQ(pays, (std::vector<double>{30, 15, 10, 0}));
        }
        EXPECT_EQ(ActionText(), "gymnastics!");
        b::instance_destroy(car);
    }
}

// Party room, editor, magic tank and a wrecked car count nothing; a remote copy counts and sets
// its points but sends nothing.
TEST_F(Tricks, GatesAndRemoteCopies) {
    struct Case {
        const char* what;
        bool counts;
    };
    const Value partyRooms = global[g::partysetup_room];
    const Case cases[] = {{"party room", false}, {"editor", false}, {"tankmagic", false},
                          {"criticalhp 0", false}, {"remote", true}};
    for (int k = 0; k < 5; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        Value car = GroundCar();
        if (k == 0) global[g::partysetup_room] = Value::Array(7);
        if (k == 1) global[g::leveledit] = 1;
        if (k == 2) at(car)[v::tankmagic] = 1;
        if (k == 3) at(car)[v::criticalhp] = 0;
        if (k == 4) at(car)[v::is_remote] = 1;
        at(car)[v::bounces] = 12;
        at(car)[v::phy_rotation] = 90;
        const size_t popups = Popups().size();
        EXPECT_EQ(Paid(car), 0);
        EXPECT_EQ(Popups().size(), popups);
        EXPECT_EQ(Var(car, v::frogtrick), Value(c.counts ? 1 : 0));
        EXPECT_EQ(Var(car, v::bounces), Value(c.counts ? 0 : 12));
        EXPECT_EQ(Var(car, v::tpts), Value(c.counts ? 60 : 0));
        EXPECT_EQ(Var(car, v::angle), Value(c.counts ? 90 : 0));
        global[g::partysetup_room] = partyRooms;
        global[g::leveledit] = 0;
        b::instance_destroy(car);
    }
}

}  // namespace
}  // namespace cars_test
