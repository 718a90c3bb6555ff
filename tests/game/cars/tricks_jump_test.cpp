// Air time from real jumps: the car jumps with a tap of space and the game is stepped until it is
// back on the ground. A jump on the flat stays in the air for more than 60 steps (about 74, from a
// car settled for four seconds: an impulse's flight time does not depend on the metres to the
// pixel); a ledge slid under the car at the top of its jump, 160 pixels above the floor, shortens
// the flight into the 52-to-60 band.
#include <algorithm>
#include <vector>

#include "points_room.h"

namespace cars_test {
namespace {

constexpr int kSpace = 32;

class Jumps : public PointsRoom {
protected:
    struct Flight {
        int steps = 0;        // the most airborne steps the detector counted
        double paid = 0;      // the points the landing paid at once
        double landed = 0;    // the points once every pop-up has ended
    };

    // One jump; with `ledgeTop` a ledge is put under the car near the top of its flight.
    Flight Jump(const Value& car, double ledgeTop = 0) {
        Flight flight;
        game.KeyTap(kSpace);
        Value ledge = -4;
        for (int f = 0; f < 200; ++f) {
            Value before = Points();
            game.Step(1);
            if (f == 35 && ledgeTop > 0) ledge = Make(o::obj_platform_6x1, Var(car, v::x).Real(), ledgeTop + 24);
            int t = Var(car, v::flytimer).Int();
            if (flight.steps > 0 && t == 0) {
                flight.paid = (Points() - before).Real();
                break;
            }
            flight.steps = std::max(flight.steps, t);
        }
        for (int f = 0; f < 60 && !Popups().empty(); ++f) game.Step(1);
        flight.landed = Points().Real();
        if (ledge != -4) b::instance_destroy(ledge);
        game.Step(120);   // down from the ledge (too short a flight to pay) and settled
        return flight;
    }

    void FourJumps(double ledgeTop, int fewest, int most, const std::vector<double>& pays, const char* text,
                   VarId counter) {
        global[g::jumps][0] = 0;
        Value car = MakeCar(3, 600, kFloorTop - 28);
        // While a race runs the pop-ups fly for a while before they end, so the points paid at
        // once can be read apart from those paid when the pop-up ends.
        o::obj_control[v::race] = 1;
        game.Step(120);
        double total = 0;
        for (size_t k = 0; k < pays.size(); ++k) {
            SCOPED_TRACE(k);
            global[g::actiontxt] = "";
            Flight flight = Jump(car, ledgeTop);
            EXPECT_GE(flight.steps, fewest);
            EXPECT_LE(flight.steps, most);
            EXPECT_EQ(flight.paid, pays[k]);
            // The pop-up adds the award again when it ends.
            total += 2 * pays[k];
            EXPECT_EQ(flight.landed, total);
            EXPECT_EQ(ActionText(), pays[k] ? text : "");
        }
        EXPECT_EQ(Value(global[g::jumps][0]), Value(4));
        EXPECT_EQ(Var(car, counter), Value(4));   // still counting past the last pay
    }
};

TEST_F(Jumps, OnTheFlatItIsAnAirplane) {
    FourJumps(0, 61, 200, {25, 12, 8, 0}, "airplane!!", v::fly1trick);
}

// A car held at the start high above the course, as in the start funnel, and let go at "GO!!"
// with no key pressed: its long drop is no flight of the driver's and pays nothing; a jump after
// it has landed pays as any other.
TEST_F(Jumps, TheDropAfterTheStartPaysNothing) {
    global[g::racestart][0] = 1;
    o::obj_control[v::race] = 1;
    Value car = MakeCar(3, 600, -1600);
    game.Step(5);
    global[g::racestart][0] = 0;
    int air = 0;
    for (int f = 0; f < 400; ++f) {
        game.Step(1);
        if (Var(car, v::wheelcontact1) != Value(0) || Var(car, v::wheelcontact2) != Value(0)) break;
        ++air;
    }
    ASSERT_GT(air, 61) << "a drop as long as an airplane's flight";
    ASSERT_LT(air, 400) << "never landed";
    game.Step(120);
    EXPECT_EQ(Points(), Value(0));
    EXPECT_EQ(Var(car, v::fly1trick), Value(0));
    EXPECT_EQ(Var(car, v::fly2trick), Value(0));
    EXPECT_EQ(ActionText(), "");

    Flight flight = Jump(car);
    EXPECT_GE(flight.steps, 61);
    EXPECT_EQ(flight.paid, 25) << "the first airplane of this car";
}

TEST_F(Jumps, OntoALedgeItIsABird) {
    FourJumps(1040, 52, 60, {50, 25, 17, 0}, "is it a bird?", v::fly2trick);
}

}  // namespace
}  // namespace cars_test
