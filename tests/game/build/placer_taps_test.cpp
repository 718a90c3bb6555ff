// The placer's grid by the keys: a tap of a direction key steps the placer one cell whatever the
// tap's length and wherever the helicopter came to rest, so that a keys player reaches every cell;
// a longer press flies on and stops where it is let go; the saw, the wrecking ball and an empty hand
// leave the helicopter where a tap ends.
#include <cmath>

#include "placer_room.h"

namespace build_test {
namespace {

constexpr int kD = 68, kA = 65, kS = 83, kW = 87;

class PlacerTaps : public PlacerRoom {
protected:
    double PlacerAt(VarId axis) { return Value(at(placer)[axis]).Real(); }
    double HeliAt(VarId axis) { return Value(at(heli)[axis]).Real(); }
    void Press(int key, int frames) {
        game.KeyDown(key);
        Frames(frames);
        game.KeyUp(key);
    }
    // Frames until the helicopter has stood still for two of them; gives how many it took.
    int Rest() {
        double x = HeliAt(v::x), y = HeliAt(v::y);
        int still = 0, k = 0;
        for (; k < 30 && still < 2; ++k) {
            Frames(1);
            const double nx = HeliAt(v::x), ny = HeliAt(v::y);
            still = nx == x && ny == y ? still + 1 : 0;
            x = nx;
            y = ny;
        }
        return k;
    }
    Value heli, placer;
};

// From rests a long press left off the cells' middles, every tap of one to four steps (a tenth of a
// second is three) moves the placer by one cell the way it was pressed, and the helicopter comes to
// rest over that cell's middle. A press of a second flies on and stays where it was let go.
TEST_F(PlacerTaps, ATapStepsThePlacerOneCellAndAHoldFliesOn) {
    heli = Ready(0, 1000, 500, 0, 0);   // a 1 x 1 platform in hand
    placer = PlacerOf(global[g::gui][0]);
    Frames(1);
    struct Axis {
        int forward, back;
        VarId placerAxis, heliAxis;
    };
    for (const Axis& axis : {Axis{kD, kA, v::x, v::x}, Axis{kS, kW, v::y, v::y}}) {
        for (int lead : {1, 2, 5}) {   // the long press before the taps: each leaves another rest
            Press(axis.forward, 10 + lead);
            Rest();
            const double held = HeliAt(axis.heliAxis);
            EXPECT_NE(std::fmod(held, 24), 12) << "a hold stops where it is let go, off the cells' middles";
            for (int tap = 1; tap <= 4; ++tap) {
                for (int key : {axis.forward, axis.back, axis.back, axis.forward}) {
                    SCOPED_TRACE("key " + std::to_string(key) + " tapped for " + std::to_string(tap) +
                                 " steps after a hold of " + std::to_string(10 + lead));
                    const double before = PlacerAt(axis.placerAxis);
                    Press(key, tap);
                    EXPECT_LT(Rest(), 10) << "the helicopter comes to rest";
                    EXPECT_EQ(PlacerAt(axis.placerAxis), before + (key == axis.forward ? 24 : -24));
                    EXPECT_EQ(std::fmod(HeliAt(axis.heliAxis), 24), 12) << "over the cell's middle";
                }
            }
        }
    }
}

// What goes where the helicopter is, and an empty hand flying to a crate, take no step of the grid:
// a tap leaves the helicopter where it stopped.
TEST_F(PlacerTaps, TheSawTheBallAndAnEmptyHandStopWhereTheTapEnds) {
    struct Hand {
        const char* what;
        int cat, part;
        bool chosen;
    };
    for (const Hand& h : {Hand{"the saw", 5, 3, true}, Hand{"the wrecking ball", 5, 0, true},
                          Hand{"an empty hand", 0, 0, false}}) {
        SCOPED_TRACE(h.what);
        heli = Ready(0, 1000, 500, h.cat, h.part);
        at(global[g::gui][0])[v::partchosen] = h.chosen ? 1 : 0;
        Frames(1);
        const double x0 = HeliAt(v::x);
        Press(kD, 3);
        Rest();
        EXPECT_NEAR(HeliAt(v::x) - x0, 36.15, 0.01) << "three steps of flight, no more";
        b::instance_destroy(global[g::gui][0]);
        b::instance_destroy(heli);
        Frames(1);
    }
}

}  // namespace
}  // namespace build_test
