// The elevator: its shaft and car as placed, the car's travel from edge to edge, its loop for a
// rider, the two halves going together, a car riding it, and the music factor near elevators.
#include "moving_room.h"

namespace moving_test {
namespace {

using Elevators = MovingRoom;

// The car's positions step by step, from the step after the placement.
std::vector<double> Travel(GameHarness& game, const Value& car, int steps) {
    std::vector<double> ys;
    for (int k = 0; k < steps; ++k) {
        game.Step(1);
        ys.push_back(Y(car));
    }
    return ys;
}

TEST_F(Elevators, TheShaftMakesItsCarWhichWaitsThenTravelsEdgeToEdge) {
    Value shaft = Elevator(1000, 700);
    ASSERT_TRUE(Exists(shaft));
    EXPECT_EQ(Var(shaft, v::object_index), Value(o::obj_elevator_shaft.index));
    EXPECT_EQ(Var(shaft, v::depth), Value(300));
    EXPECT_NEAR(Real(Var(shaft, v::image_alpha)), 0.4, 1e-6);
    Value car = Only(o::obj_elevator);
    EXPECT_EQ(Var(shaft, v::elevator), car);
    EXPECT_EQ(Var(car, v::shaft), shaft);
    // The shaft is 480 high: its edges 240 above and below the car's start.
    EXPECT_EQ(Var(car, v::top), Value(460));
    EXPECT_EQ(Var(car, v::bottom), Value(940));
    EXPECT_EQ(Body(shaft)->GetFixtureList()->IsSensor(), true) << "cars pass through the shaft";

    std::vector<double> ys = Travel(game, car, 300);
    int firstMove = -1;
    for (int k = 0; k < (int)ys.size() && firstMove < 0; ++k)
        if (std::abs(ys[k] - 700) > 1e-3) firstMove = k;
    // Half a second: the alarm runs out in the 15th step, which already moves the car.
    ASSERT_EQ(firstMove, 14) << "still for the steps before its alarm";
    // Up 4 a step until the top edge (12 above the centre) passes the shaft's top, down 5 until
    // the bottom edge passes its bottom; the top turn moves up and down in one step.
    int topTurns = 0, bottomTurns = 0;
    double before = 700;
    for (int k = firstMove; k < (int)ys.size(); ++k) {
        const double delta = ys[k] - before;
        const double top = before - 12, bottom = before + 12;
        SCOPED_TRACE("step " + std::to_string(k + 1) + " from " + std::to_string(before));
        if (std::abs(delta + 4) < 1e-3) {
            EXPECT_GE(top, 460 - 1e-3) << "rises only inside the shaft";
        } else if (std::abs(delta - 1) < 1e-3) {
            EXPECT_LT(top, 460) << "turns at the top";
            ++topTurns;
        } else if (std::abs(delta - 5) < 1e-3) {
            if (bottom > 940) ++bottomTurns;   // the bottom turn moves down only
        } else {
            ADD_FAILURE() << "moved " << delta;
        }
        before = ys[k];
    }
    EXPECT_EQ(topTurns, 2);
    EXPECT_EQ(bottomTurns, 1);
    // The first top turn: from 468 (top edge 456) it ends at 469.
    EXPECT_NEAR(ys[14 + 57], 468, 1e-3);
    EXPECT_NEAR(ys[14 + 58], 469, 1e-3);
}

TEST_F(Elevators, PausedItHoldsThenGoesOnTheSameWay) {
    Elevator(1000, 700);
    Value car = Only(o::obj_elevator);
    game.Step(20);
    const double rising = Y(car);
    EXPECT_NEAR(rising, 700 - 4 * 6, 1e-3);
    global[g::pause] = 1;
    game.Step(10);
    EXPECT_NEAR(Y(car), rising, 1e-3);
    EXPECT_EQ(Var(car, v::up), Value(1));
    global[g::pause] = 0;
    game.Step(1);
    EXPECT_NEAR(Y(car), rising - 4, 1e-3);
}

TEST_F(Elevators, AtSixtyStepsASecondItMovesHalfAsFarAStep) {
    global[g::room_speed] = 60;
    Elevator(1000, 700);
    Value car = Only(o::obj_elevator);
    game.Step(29);
    EXPECT_NEAR(Y(car), 700, 1e-3);
    game.Step(1);
    EXPECT_NEAR(Y(car), 700 - 2, 1e-3) << "half a second is 30 steps; then 2 up";
    // Near the top: down at 2.5.
    at(car)[v::up] = 0;
    at(car)[v::down] = 1;
    const double y = Y(car);
    game.Step(1);
    EXPECT_NEAR(Y(car), y + 2.5, 1e-3);
}

// The loop plays from the start, heard only by a local player above the car and within its
// width, near enough: full within 120 px of the listener, a little less when farther.
TEST_F(Elevators, TheLoopIsHeardByARiderOnly) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value shaft = Elevator(1000, 700);
    Value car = Only(o::obj_elevator);
    Value player = Join(0, 1000, 600, 0);
    struct Case {
        const char* what;
        double dx, dy;   // the player's place from the car; with `gap`, dy is the room between
        bool gap;        // the player's box and the car's
        bool build;
        double gain;     // -1: some gain between 0 and 1
    };
    const Case cases[] = {
        {"riding", 0, -40, false, false, 1},
        {"riding in the build phase", 0, -40, false, true, 0.4},
        {"level with it", 0, 0, false, false, 0},
        {"24 above its centre", 0, -24, false, false, 0},
        {"100 aside", 100, -40, false, false, 0},
        {"99 aside", 99, -40, false, false, 1},
        {"350 px off", 0, 350, true, false, 0},
        {"349 px off", 0, 349, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o::obj_control[v::build] = c.build ? 1 : 0;
        double y = 700 + c.dy;
        if (c.gap) {
            at(player)[v::y] = 0;
            const double below = Real(Var(player, v::bbox_bottom));
            y = Real(Var(car, v::bbox_top)) - c.dy - below;
        }
        MoveCar(player, 1000 + c.dx, y);
        at(player)[v::x] = 1000 + c.dx;
        at(player)[v::y] = y;
        TSL_WITH(car) { CallBuiltin("event_perform", k::ev_step, 0); }
        Value voice = Var(car, v::upsnd);
        ASSERT_TRUE(static_cast<bool>(b::audio_is_playing(voice)));
        EXPECT_TRUE(Value(b::audio_sound_get_gain(voice)) == Var(car, v::g));
        if (c.gain >= 0) {
            EXPECT_NEAR(Real(Var(car, v::g)), c.gain, 1e-6);
        } else {
            EXPECT_GT(Real(Var(car, v::g)), 0.1);
            EXPECT_LT(Real(Var(car, v::g)), 0.9);
        }
    }
    // Only the nearest local player counts: one level with the car, nearer than its rider,
    // silences it.
    o::obj_control[v::build] = 0;
    MoveCar(player, 1000, 660);
    at(player)[v::x] = 1000;
    at(player)[v::y] = 660;
    Value level = Join(1, 1000, 700, 0);
    at(level)[v::x] = 1000;
    at(level)[v::y] = 700;
    TSL_WITH(car) { CallBuiltin("event_perform", k::ev_step, 0); }
    EXPECT_EQ(Var(car, v::g), Value(0));
    b::instance_destroy(level);
    TSL_WITH(car) { CallBuiltin("event_perform", k::ev_step, 0); }
    EXPECT_NEAR(Real(Var(car, v::g)), 1, 1e-6) << "the rider alone";

    // Either half takes the other, the loop and the emitter with it.
    Value voice = Var(car, v::upsnd), emitter = Var(car, v::emitter);
    b::instance_destroy(shaft);
    EXPECT_FALSE(Exists(car));
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(voice)));
    EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(emitter)));

    Elevator(2000, 700);
    Value second = Only(o::obj_elevator);
    Value secondShaft = Var(second, v::shaft);
    game.Step(1);
    voice = Var(second, v::upsnd);
    emitter = Var(second, v::emitter);
    ASSERT_TRUE(static_cast<bool>(b::audio_is_playing(voice)));
    b::instance_destroy(second);
    EXPECT_FALSE(Exists(secondShaft));
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(voice)));
    EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(emitter)));
}

// Pushed up from below, a car rides the rising elevator to the top; there the elevator drops
// away faster than the car falls, and catches it again further down.
TEST_F(Elevators, ACarRidesItUp) {
    Elevator(1500, 700);
    Value lift = Only(o::obj_elevator);
    Value car = Join(0, 1500, 640, 1);
    game.Step(14);
    const double standing = Real(Var(car, v::y)) - Y(lift);
    EXPECT_NEAR(standing, -40, 10) << "standing on the elevator";
    // The lift's body jumps 4 px a step, which its rider gives way to by a few pixels.
    for (int k = 0; k < 58; ++k) {
        game.Step(1);
        EXPECT_NEAR(Real(Var(car, v::y)) - Y(lift), standing, 10) << "step " << k;
    }
    EXPECT_LT(Real(Var(car, v::y)), 700 - 200) << "carried up";
    bool landed = false;
    for (int k = 0; k < 90 && !landed; ++k) {
        game.Step(1);
        landed = Var(lift, v::down) == 1 && std::abs(Real(Var(car, v::y)) - Y(lift) - standing) < 10;
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(Var(car, v::playerstate), Value(1));
}

// The shaft is a sensor: a car flung through it passes, unhurt and without a spark, though the car
// hears of the touch as of a collision.
TEST_F(Elevators, ACarFlungThroughTheShaftPassesUnhurt) {
    Elevator(1500, 500);
    Value car = Join(0, 1200, 660, 1);   // below the elevator's own car
    const double hp = Real(Var(car, v::criticalhp));
    for (int k = 0; k < 20; ++k) {
        for (Value part : {car, Var(car, v::wheel), Var(car, v::wheel2)}) {
            at(part)[v::phy_speed_x] = 30;
            at(part)[v::phy_speed_y] = 0;
        }
        game.Step(1);
    }
    EXPECT_GT(Real(Var(car, v::x)), 1500 + 72) << "through the shaft";
    EXPECT_EQ(Real(Var(car, v::criticalhp)), hp);
}

// The music factor follows the elevator of the player chosen by comparing each player's distance
// with the previous player's, within 300 px; the editor and the build phase leave it at 1.
TEST_F(Elevators, TheMusicFactorFollowsTheChosenPlayersElevator) {
    const double gains[3] = {0.25, 0.5, 0.75};
    Value lifts[3], players[3];
    for (int p = 0; p < 3; ++p) {
        Elevator(600 + 1300 * p, 400);
        players[p] = Join(p, 600 + 1300 * p, 900, 1);
    }
    for (int p = 0; p < 3; ++p) lifts[p] = b::instance_nearest(600 + 1300 * p, 400, o::obj_elevator);
    struct Case {
        const char* what;
        std::vector<double> distances;
        double factor;
        bool editing, build;
    };
    const Case cases[] = {
        {"player 0 nearer", {50, 400}, 1 - gains[0], false, false},
        {"player 2 nearer than player 1", {50, 100, 70}, 1 - gains[2], false, false},
        {"the chosen one too far", {250, 900, 400}, 1, false, false},
        {"in the editor", {50, 400}, 1, true, false},
        {"in the build phase", {50, 400}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::playercount] = (double)c.distances.size();
        for (size_t p = 0; p < c.distances.size(); ++p) {
            at(players[p])[v::x] = 600 + 1300 * (double)p;
            at(players[p])[v::y] = 400 + c.distances[p];
        }
        for (int p = 0; p < 3; ++p) at(lifts[p])[v::g] = gains[p];
        global[g::leveledit] = c.editing ? 1 : 0;
        o::obj_control[v::build] = c.build ? 1 : 0;
        EXPECT_NEAR(Real(s::scr_check_elevator_music_fac()), c.factor, 1e-9);
    }
    global[g::leveledit] = 0;
}

}  // namespace
}  // namespace moving_test
