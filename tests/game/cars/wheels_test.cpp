// The wheels' ground probes and landings, the sensors on the car, and tyre punctures with the two
// call bodies that make a tyre flat.
#include "car_room.h"

namespace cars_test {
namespace {

using Wheels = CarRoom;

// Resting on the floor a wheel touches ground and reports no landing; after more than a third
// of a second in the air it reports one, once.
TEST_F(Wheels, ContactAndLandings) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    game.Step(10);
    for (VarId w : {v::wheel, v::wheel2}) {
        EXPECT_EQ(Var(Var(car, w), v::contact), Value(1));
        EXPECT_EQ(Var(Var(car, w), v::timer), Value(0));
    }
    EXPECT_EQ(Var(car, v::land), Value(0));
    struct Case {
        double airSteps;
        double land;
    };
    for (Case c : {Case{10, 0}, Case{11, 1}}) {
        SCOPED_TRACE(c.airSteps);
        at(car)[v::land] = 0;
        at(Var(car, v::wheel))[v::timer] = c.airSteps;
        game.Step(1);
        EXPECT_EQ(Var(car, v::land), Value(c.land));
        EXPECT_EQ(Var(Var(car, v::wheel), v::timer), Value(0));
    }
}

// On ice the ordinary tyre lands on glass, the flat tyre and the traction wheel do not.
TEST_F(Wheels, LandingsOnIce) {
    for (double x = 144; x < 3840; x += 288) {
        Value part = b::instance_position(x, kFloorTop + 24, o::obj_platform_6x1);
        if (part != -4 && x > 1500) b::instance_destroy(part);
    }
    for (double x = 1584; x < 3840; x += 288) Make(o::obj_platform_ice, x, kFloorTop + 24);
    game.Step(1);
    struct Case {
        int model;
        int flat1;
        double glass, land;
    };
    double x = 2000;
    for (Case c : {Case{3, 0, 1, 0}, Case{3, 1, 0, 1}, Case{8, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.model << " flat " << c.flat1);
        Value car = MakeCar(c.model, x, kFloorTop - 28);
        x += 500;
        if (c.flat1) {
            at(car)[v::flat1] = 1;
            TSL_WITH(car) { s::create_wheels(c.model, 25, 0.9); }
        }
        game.Step(10);
        Value wheel = Var(car, v::wheel);
        ASSERT_EQ(Var(wheel, v::contact), Value(1));
        at(car)[v::land] = 0;
        at(car)[v::glassland] = 0;
        at(wheel)[v::timer] = 20;
        game.Step(1);
        EXPECT_EQ(Var(car, v::glassland), Value(c.glass));
        EXPECT_EQ(Var(car, v::land), Value(c.land));
    }
}

// Upside down the probes point up, away from the floor the roof rests on.
TEST_F(Wheels, UpsideDownCar) {
    Value car = MakeCar(3, 800, 1000, 180);
    game.Step(60);
    EXPECT_EQ(Var(Var(car, v::roofcol), v::contact), Value(1));
    EXPECT_EQ(Var(Var(car, v::wheel), v::contact), Value(0));
    EXPECT_EQ(Var(Var(car, v::wheel2), v::contact), Value(0));
}

// The car goes without its Destroy event (which takes its wheels with it), so the wheel finds
// its car gone by itself at its end of step.
TEST_F(Wheels, WheelOfAGoneCarGoes) {
    Value car = MakeCar(3, 800, 1000);
    Value wheel = Var(car, v::wheel);
    b::instance_destroy(car, false);
    ASSERT_TRUE(b::instance_exists(wheel));
    game.Step(1);
    EXPECT_FALSE(b::instance_exists(wheel));
}

// Another car under the probe is ground.
TEST_F(Wheels, AnotherCarCountsAsGround) {
    Value wheelHost = MakeCar(3, 2000, 600);
    Value wheel = Var(wheelHost, v::wheel);
    game.Step(1);
    ASSERT_EQ(Var(wheel, v::contact), Value(0));
    // Player 1's car just under the wheel, its roof 12 px below the tyre.
    Value rival = MakeCar(3, Var(wheel, v::x).Real(), Var(wheel, v::y).Real() + 40, 0, 1);
    ASSERT_EQ(Var(rival, v::mask_index), Value(25));
    game.Step(1);
    EXPECT_EQ(Var(wheel, v::contact), Value(1));
}

// The front/rear sensor counts static parts only; the roof sensor takes a start platform too.
TEST_F(Wheels, Sensors) {
    Value car = MakeCar(3, 2000, 600);
    Value fr = Var(car, v::frcol), roof = Var(car, v::roofcol);
    Make(o::obj_platform_6x1, 2000 - 48 - 144, 600);
    Make(o::obj_platform_6x1, 2000 + 48 + 144, 600);
    game.Step(1);
    EXPECT_EQ(Var(fr, v::num), Value(2));
    EXPECT_EQ(Var(roof, v::contact), Value(0));
    Value start = Make(o::obj_platform_startpos, 2000, 600 - 16 - 48);
    at(start)[v::mask_index] = 232;
    game.Step(1);
    EXPECT_EQ(Var(roof, v::contact), Value(1));
}

// A puncture reported from this peer makes the named side flat and credits a placed hazard.
TEST_F(Wheels, PunctureBodies) {
    struct Case {
        int body;
        double builder, first;
        VarId side;
    };
    for (Case c : {Case{647, 2, 1, v::flat1}, Case{648, -4, 0, v::flat2}}) {
        SCOPED_TRACE(c.body);
        Value car = MakeCar(3, 800, kFloorTop - 28);
        at(car)[v::poof] = 0;
        Value gone = Var(car, c.first ? v::wheel : v::wheel2);
        CallScriptIndex(c.body, c.builder, 0, c.first);
        EXPECT_FALSE(b::instance_exists(gone));
        EXPECT_EQ(Var(car, c.side), Value(1));
        EXPECT_EQ(Var(car, v::flat), Value(1));
        EXPECT_EQ(Var(car, v::poof), Value(c.builder >= 0 ? 1 : 0));
        if (c.builder >= 0) {
            EXPECT_EQ(Var(car, v::trapbuilder), Value(c.builder));
        }
        EXPECT_EQ(Var(Var(car, c.first ? v::wheel : v::wheel2), v::object_index), Value(o::obj_wheel1_flat.index));
        EXPECT_EQ(b::instance_number(o::obj_wheelbang) > 0, true);
        b::instance_destroy(car);
        game.Step(1);
    }
}

TEST_F(Wheels, PunctureBodiesRefuseMisfits) {
    Value car = MakeCar(3, 800, kFloorTop - 28);
    Value wheel = Var(car, v::wheel);
    std::vector<std::vector<Value>> misfits = {
        {}, {Value(-4), Value(0)}, {Value("x"), Value(0), Value(1)}, {Value(-4), Value("0"), Value(1)},
        {Value(-4), Value(0), Value(1), Value(5)}, {Value(std::nan("")), Value(0), Value(1)},
    };
    for (int body : {647, 648}) {
        for (const auto& args : misfits) {
            if (args.size() == 0) CallScriptIndex(body);
            else if (args.size() == 2) CallScriptIndex(body, args[0], args[1]);
            else if (args.size() == 3) CallScriptIndex(body, args[0], args[1], args[2]);
            else CallScriptIndex(body, args[0], args[1], args[2], args[3]);
        }
    }
    // A player number nobody has changes nothing either.
    CallScriptIndex(647, -4, 3, 1);
    EXPECT_TRUE(b::instance_exists(wheel));
    EXPECT_EQ(Var(car, v::flat), Value(0));
    EXPECT_EQ(Var(car, v::flat1), Value(0));
}

// Shards and caltrops burst an ordinary car's tyre, never a tank's or model 8's; an icicle only
// while falling, and once.
TEST_F(Wheels, HazardsUnderATyre) {
    struct Case {
        int model;
        double tank;
        ObjectId hazard;
        double flats;
    };
    o::obj_control[v::race] = 1;
    o::obj_control[v::ffa_pl] = 0;
    ASSERT_TRUE(s::player_is_current());
    double x = 500;
    for (Case c : {Case{3, 0, o::obj_glass_debris, 1}, Case{3, 1, o::obj_glass_debris, 0},
                   Case{8, 0, o::obj_glass_debris, 0}}) {
        SCOPED_TRACE(testing::Message() << c.model << " tank " << c.tank);
        Value car = MakeCar(c.model, x, kFloorTop - 28);
        x += 600;
        at(car)[v::tank] = c.tank;
        game.Step(5);
        Value wheel = Var(car, v::wheel);
        // Low behind the rear tyre, where the hull leaves it bare.
        Value shard = Make(c.hazard, Var(wheel, v::x).Real() - 20, kFloorTop - 12);
        at(shard)[v::idle] = 0;
        at(shard)[v::builder] = -4;
        game.Step(20);
        EXPECT_EQ(Var(car, v::flat), Value(c.flats));
    }
}

// A flat tyre on the ground throws sparks backwards while the car drives forwards, forwards
// while it reverses, none while it stands; a tank's ordinary tyre wears its player's colour.
// The car's own step sets spd before the wheels' end step reads it, so each case starts from a
// speed and the keys held for that one step: coasting takes 3 to 2.5, reversing from rest gives
// -0.1 (floor -1) and pulling away gives 0.3 (floor 0).
TEST_F(Wheels, FlatTyreSparksAndTankTint) {
    Value car = MakeCar(3, 800, kFloorTop - 28);
    at(car)[v::flat2] = 1;
    TSL_WITH(car) { s::create_wheels(3, 25, 0.9); }
    game.Step(5);
    Value flat = Var(car, v::wheel2);
    ASSERT_EQ(Var(flat, v::contact), Value(1));
    const int right = Value(global[g::kb_key_right]).Int(), left = Value(global[g::kb_key_left]).Int();
    struct Case {
        double spd;
        int key;   // 0: none
        double alarm1, alarm2;
    };
    for (Case c : {Case{0, 0, -1, -1}, Case{3, 0, 3, -1}, Case{0, left, -1, 3}, Case{0, right, -1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.spd << " key " << c.key);
        at(flat)[v::alarm][1] = -1;
        at(flat)[v::alarm][2] = -1;
        at(car)[v::spd] = c.spd;
        if (c.key) game.KeyDown(c.key);
        game.Step(1);
        if (c.key) game.KeyUp(c.key);
        EXPECT_EQ(Value(at(flat)[v::alarm][1]), Value(c.alarm1));
        EXPECT_EQ(Value(at(flat)[v::alarm][2]), Value(c.alarm2));
    }

    global[g::playercolour][0] = 255;
    // A race on: outside one the race rules turn a tank back into the player's car.
    o::obj_control[v::race] = 1;
    at(car)[v::tank] = 1;
    game.Step(1);
    EXPECT_EQ(Var(Var(car, v::wheel), v::col), Value(255));
}

}  // namespace
}  // namespace cars_test
