// Parked car bodies in the empty level room: their wheels and joints, the locked models, the
// tank's tint, the ghosts' drawing and the VIP bodies' slots.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/room.h"
#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/instance.h"
#include "core/run.h"

using namespace tsl;

namespace {

class CarBodiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(5);
        ASSERT_TRUE(game.Start()) << game.Error();
        game.StepToRoom(1, 30);
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::room] = 7;  // rm_empty
        }
        ASSERT_TRUE(game.StepToRoom(7, 5));
        game.Step(1);
        frame = new Frame("test", nullptr, nullptr);
        // Every model unlocked unless a test locks one.
        for (int k = 0; k <= 100; ++k) global[g::car_locked][k] = 0;
    }
    void TearDown() override { delete frame; }

    Value Make(double x, double y, ObjectId object) { return b::instance_create_layer(x, y, "instances", object); }
    bool Exists(const Value& id) { return Value(b::instance_exists(id)) == 1; }
    Value Wheels() { return b::instance_number(o::obj_wheel_parent); }
    bool Has(const Value& id, const char* var) {
        CInstance* inst = Instance_FindById(IndexOf(id));
        return inst && Value(b::variable_instance_exists(id, var)) == 1;
    }

    GameHarness game;
    Frame* frame = nullptr;
};

struct MemberCase {
    ObjectId object;
    int cartype;
    bool flat, tank;
    ObjectId frontWheel;
    int frontDy;
};

TEST_F(CarBodiesTest, EveryMemberStandsOnTwoMarkedWheelsAndStoresItsRow) {
    const MemberCase cases[] = {
        {o::obj_cardummy_0, 0, true, true, o::obj_wheel1, 18},
        {o::obj_cardummy_0flip, 1, false, true, o::obj_wheel1, 18},   // a driver gets model 1 here
        {o::obj_cardummy_1, 1, false, true, o::obj_wheel1, 18},
        {o::obj_cardummy_4, 6, true, false, o::obj_wheel1, 18},       // the swapped pair of the table
        {o::obj_cardummy_6, 4, true, true, o::obj_wheel1, 18},
        {o::obj_cardummy_8, 8, true, true, o::obj_wheel_trac, 10},
        {o::obj_cardummy_8flip, 8, false, true, o::obj_wheel_trac, 10},
        {o::obj_cardummy_10flip, 9, true, true, o::obj_wheel1, 18},
        {o::obj_cardummy_17, 16, true, true, o::obj_wheel1, 18},
        {o::obj_cardummy_100, 100, true, true, o::obj_wheel1, 18},
    };
    double x = 300;
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(Object_Name(c.object.index));
        x += 250;
        Value body = Make(x, 900, c.object);
        ASSERT_TRUE(Exists(body));
        auto car = at(body);
        EXPECT_EQ(car[v::cartype], Value(c.cartype));
        EXPECT_EQ(car[v::fire], Value(0));
        EXPECT_EQ(car[v::spd], Value(0));
        EXPECT_EQ(Has(body, "flat"), c.flat);
        if (c.flat) {
            EXPECT_EQ(car[v::flat], Value(-1));
        }
        EXPECT_EQ(Has(body, "tank"), c.tank);
        if (c.tank) {
            EXPECT_EQ(car[v::tank], Value(0));
        }
        EXPECT_EQ(car[v::draw], Value(-1));   // the parent's create ran
        Value w1 = car[v::wheel], w2 = car[v::wheel2];
        EXPECT_EQ(at(w1)[v::object_index], Value(c.frontWheel.index));
        EXPECT_EQ(at(w2)[v::object_index], Value(o::obj_wheel1.index));
        EXPECT_EQ(at(w1)[v::x], Value(x - 28));
        EXPECT_EQ(at(w1)[v::y], Value(900 + c.frontDy));
        EXPECT_EQ(at(w2)[v::x], Value(x + 28));
        EXPECT_EQ(at(w2)[v::y], Value(918));
        for (const Value& w : {w1, w2}) {
            EXPECT_EQ(at(w)[v::depth], Value(0));
            EXPECT_EQ(at(w)[v::creator], body);
            EXPECT_EQ(at(w)[v::dummy], Value(1));
        }
        EXPECT_NE(PhysicsJoint_Find(Value(car[v::wheeljoint1]).Int()), nullptr);
        EXPECT_NE(PhysicsJoint_Find(Value(car[v::wheeljoint2]).Int()), nullptr);
    }
}

// Bodies pushed together against a wall cannot give way, so the driver walking into them is held
// at the last one's end, bodies touching and nothing overlapping: the body's reach, 12 pixels past
// its hull's ends, still meets him, and it offers itself for as long as he presses into it.
TEST_F(CarBodiesTest, BodiesAgainstAWallAreOfferedToTheDriverPressingIntoThem) {
    // A floor topped at 1200 and a 288-high wall on it, its right face at x 900; three bodies in a
    // row from it.
    for (double x = 144; x < 2000; x += 288) Make(x, 1224, o::obj_platform_6x1);
    Make(900 - 144, 1200 - 144, o::obj_platform_6x6);
    Value last;
    for (int k = 0; k < 3; ++k) last = Make(900 + 48 + 4 + 100 * k, 1200 - 28, o::obj_cardummy_0);
    global[g::playercartype][3] = 0;
    global[g::playerpad][3] = 69;
    global[g::playeruid][3] = global[g::g_rpc_net_local_uid];
    Value driver = b::instance_create_layer(1300, 1200 - 36, "instances", o::obj_player);
    global[g::player][3] = driver;
    TSL_WITH(driver) { s::scr_init_player(69, 0, 3); }
    delete frame;
    game.Step(20);
    game.KeyDown('A');
    int offered = 0;
    for (int f = 0; f < 120; ++f) {
        game.Step(1);
        Frame look("test", nullptr, nullptr);
        if (f >= 90 && at(driver)[v::dummy] == last) ++offered;
    }
    game.KeyUp('A');
    frame = new Frame("test", nullptr, nullptr);
    EXPECT_LT(Value(at(last)[v::x]).Real(), 900 + 48 + 2 * 96 + 8) << "the bodies stand pressed together";
    EXPECT_GE(offered, 25) << "offered in the last second of pressing, the driver at " << Value(at(driver)[v::x]).Real();
}

// The braked, stiff spring of a parked body, converted from the hull's and the wheel's masses: the
// hull is 2944 square pixels at density 0.7, each wheel 0.4 kg; 40 Hz, damping ratio 3.
TEST_F(CarBodiesTest, WheelJointsAreBrakedStiffSprings) {
    Value body = Make(1000, 900, o::obj_cardummy_0);
    const double scale = Run_Room->physicsWorld->scale;
    const double hull = 2944 * scale * scale * 0.7, pair = hull * 0.4 / (hull + 0.4), omega = 2 * M_PI * 40;
    EXPECT_NEAR(Value(at(body)[v::phy_mass]).Real(), hull, 0.01);
    for (VarId joint : {v::wheeljoint1, v::wheeljoint2}) {
        CPhysicsJoint* j = PhysicsJoint_Find(Value(at(body)[joint]).Int());
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->frequency, 40);
        EXPECT_EQ(j->dampingRatio, 3);
        auto* wheel = static_cast<b2WheelJoint*>(j->joint);
        ASSERT_EQ(wheel->GetType(), e_wheelJoint);
        EXPECT_TRUE(wheel->IsMotorEnabled());
        EXPECT_FLOAT_EQ(wheel->GetMaxMotorTorque(), 200);
        EXPECT_FLOAT_EQ(wheel->GetMotorSpeed(), 0);
        EXPECT_FALSE(wheel->GetCollideConnected());
        EXPECT_NEAR(wheel->GetStiffness(), pair * omega * omega, 30);
        EXPECT_NEAR(wheel->GetDamping(), 2 * pair * 3 * omega, 1);
    }
}

TEST_F(CarBodiesTest, ALockedModelTakesItsBodyAndWheelsAwayAtOnce) {
    struct Case {
        ObjectId object;
        int cartype;
        bool lockedTest;
    } cases[] = {
        {o::obj_cardummy_5, 5, true},
        {o::obj_cardummy_4, 6, true},   // tested by the type it stores, not its name
        {o::obj_cardummy_10flip, 9, true},
        {o::obj_cardummy_6flip, 4, false},
        {o::obj_cardummy_99, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Object_Name(c.object.index));
        for (int locked : {0, 1}) {
            global[g::car_locked][c.cartype] = locked;
            const Value wheelsBefore = Wheels();
            Value body = Make(1000, 900, c.object);
            const bool gone = c.lockedTest && locked == 1;
            EXPECT_EQ(Exists(body), !gone) << "locked " << locked;
            EXPECT_EQ(Wheels(), wheelsBefore + (gone ? 0 : 2)) << "locked " << locked;
            if (Exists(body)) b::instance_destroy(body);
            global[g::car_locked][c.cartype] = 0;
        }
    }
}

TEST_F(CarBodiesTest, DestroyingABodyRemovesBothWheelsWhereverItsDestroyComesFrom) {
    for (ObjectId object : {o::obj_cardummy_1, o::obj_cardummy_0flip, o::obj_cardummy_2, o::obj_cardummy_vip_0}) {
        Value body = Make(1000, 900, object);
        Value w1 = at(body)[v::wheel], w2 = at(body)[v::wheel2];
        b::instance_destroy(w1);   // a wheel already gone is skipped
        b::instance_destroy(body);
        EXPECT_FALSE(Exists(w2)) << Object_Name(object.index);
    }
}

// The tank's body: white until its first alarm, then its owner's colour once; drawn upright.
TEST_F(CarBodiesTest, TankBodyTakesItsOwnersColourAtItsAlarmOnly) {
    for (int k = 0; k < 4; ++k) global[g::playercolour][k] = 1000 + k;
    struct Case {
        Value playernr;
        double colour;
    } cases[] = {
        {Value(), 1000},   // nobody set an owner: player 0
        {2, 1002},
        {-4, 16777215},
        {7, 16777215},     // no such player: white, and no error
        {"x", 16777215},
    };
    std::vector<Value> bodies;
    double x = 300;
    for (const Case& c : cases) {
        Value body = Make(x += 300, 900, o::obj_cardummy_99);
        EXPECT_EQ(at(body)[v::col], Value(16777215));
        EXPECT_EQ(at(body)[v::cartype], Value(99));
        EXPECT_EQ(at(body)[v::tank], Value(0));
        EXPECT_EQ(at(body)[v::creator], Value(-4));
        if (!is_undefined(c.playernr)) at(body)[v::playernr] = c.playernr;
        bodies.push_back(body);
    }
    delete frame;
    game.Step(2);
    frame = new Frame("test", nullptr, nullptr);
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(at(bodies[i])[v::col], Value(cases[i].colour)) << i;
    // Taken once: later changes do not reach it.
    global[g::playercolour][2] = 55;
    delete frame;
    game.Step(2);
    frame = new Frame("test", nullptr, nullptr);
    EXPECT_EQ(at(bodies[1])[v::col], Value(1002));
}

TEST_F(CarBodiesTest, TankBodyIsDrawnUprightUnmirroredWithItsMarkFirst) {
    for (int k = 0; k < 4; ++k) global[g::playercolour][k] = 255;
    Value body = Make(1000, 900, o::obj_cardummy_99);
    at(body)[v::image_xscale] = -1;
    at(body)[v::image_alpha] = 0.5;
    delete frame;
    game.Step(2);   // the alarm has run
    frame = new Frame("test", nullptr, nullptr);
    at(body)[v::phy_rotation] = 90;   // tipped over
    std::vector<RecordedCall> draws;
    {
        CallRecorder spy({"draw_sprite_ext", "draw_self"});
        delete frame;
        game.Step(1);
        frame = new Frame("test", nullptr, nullptr);
        for (const RecordedCall& c : spy.calls)
            if (c.self == body.Real()) draws.push_back(c);
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Arg(2), draws[1].Arg(2));
    EXPECT_EQ(draws[0].Arg(3), draws[1].Arg(3) - 28);   // the mark straight above, whatever the tilt
    const double sprites[2] = {85, 80};
    for (int i = 0; i < 2; ++i) {
        const RecordedCall& c = draws[(size_t)i];
        EXPECT_EQ(c.name, "draw_sprite_ext");
        EXPECT_EQ(c.Arg(0), sprites[i]);
        EXPECT_EQ(c.Arg(4), 1);
        EXPECT_EQ(c.Arg(5), 1);
        EXPECT_EQ(c.Arg(6), 0);
        EXPECT_EQ(c.Arg(7), 255);
        EXPECT_EQ(c.Arg(8), 0.5);
    }
}

// Ghosts draw at 0.4 and leave the draw alpha at 1; model 8's wheels follow its facing.
TEST_F(CarBodiesTest, GhostsDrawSeeThroughAndRestoreTheAlpha) {
    struct Case {
        ObjectId object;
        double xscale;
        std::vector<std::vector<double>> sprites;   // sprite, x offset, y offset of each draw_sprite
        bool bodyExt;                               // the body through draw_sprite_ext
    } cases[] = {
        {o::obj_cardummy_3ghost, -1, {{114, -28, 18}, {114, 28, 18}}, true},
        {o::obj_cardummy_8ghost, -1, {{114, -28, 18}, {115, 28, 10}}, true},
        {o::obj_cardummy_8ghost, 1, {{114, 28, 18}, {115, -28, 10}}, true},
        {o::obj_cardummy_8ghost, 0.5, {{114, 28, 18}, {115, -28, 10}}, true},
        {o::obj_cardummy_vip_0ghost2, -1, {{433, -28, 18}, {114, -28, 18}, {114, 28, 18}, {163, 0, 0}}, false},
    };
    global[g::ghostvipover][2] = 433;   // the overlay a VIP body of slot 2 published
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Object_Name(c.object.index)) + " " + std::to_string(c.xscale));
        Value ghost = Make(1000, 900, c.object);
        EXPECT_EQ(at(ghost)[v::playernr], Value(-1));
        at(ghost)[v::image_xscale] = c.xscale;
        std::vector<RecordedCall> calls;
        {
            CallRecorder spy({"draw_set_alpha", "draw_sprite", "draw_sprite_ext"});
            delete frame;
            game.Step(1);
            frame = new Frame("test", nullptr, nullptr);
            for (const RecordedCall& r : spy.calls)
                if (r.self == ghost.Real()) calls.push_back(r);
        }
        b::instance_destroy(ghost);
        ASSERT_EQ(calls.size(), c.sprites.size() + 2 + (c.bodyExt ? 1 : 0));
        EXPECT_EQ(calls.front().name, "draw_set_alpha");
        EXPECT_EQ(calls.front().Arg(0), 0.4);
        EXPECT_EQ(calls.back().name, "draw_set_alpha");
        EXPECT_EQ(calls.back().Arg(0), 1);
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            const RecordedCall& r = calls[i + 1];
            EXPECT_EQ(r.name, "draw_sprite");
            EXPECT_EQ(r.Arg(0), c.sprites[i][0]) << i;
            EXPECT_EQ(r.Arg(2), 1000 + c.sprites[i][1]) << i;
            EXPECT_EQ(r.Arg(3), 900 + c.sprites[i][2]) << i;
        }
        if (c.bodyExt) {
            const RecordedCall& r = calls[calls.size() - 2];
            EXPECT_EQ(r.name, "draw_sprite_ext");
            EXPECT_EQ(r.Arg(4), c.xscale);   // the body mirrors, its wheels do not
            EXPECT_EQ(r.Arg(6), 0);
            EXPECT_EQ(r.Arg(7), 16777215);
            EXPECT_EQ(r.Arg(8), 0.4);
        }
    }
}

TEST_F(CarBodiesTest, VipBodiesReadTheirSlotAndTheFourthLeavesWithItsWheels) {
    const int overlays[4] = {415, 118, 116, 80};
    for (int k = 0; k < 4; ++k) global[g::usedvipsprite][k] = overlays[k];
    const ObjectId members[3] = {o::obj_cardummy_vip_0, o::obj_cardummy_vip_01, o::obj_cardummy_vip_02};
    for (int k = 0; k < 3; ++k) {
        global[g::vipsinplay] = k;
        Value body = Make(600 + 300 * k, 900, members[k]);
        EXPECT_EQ(at(body)[v::overspr], Value(overlays[k]));
        EXPECT_EQ(at(body)[v::cartype], Value(11));
        EXPECT_EQ(at(body)[v::tank], Value(0));
        EXPECT_EQ(at(body)[v::flat], Value(-1));
        EXPECT_FALSE(Has(body, "xp"));   // no inherited create
        EXPECT_EQ(at(body)[v::draw], Value(-1));   // but the inherited GUI draw finds its switch off
    }
    global[g::vipsinplay] = 1.7;   // the slot is the counter's integer part
    const Value wheelsBefore = Wheels();
    Value fourth = Make(1800, 900, o::obj_cardummy_vip_03);
    EXPECT_FALSE(Exists(fourth));
    delete frame;
    game.Step(1);
    frame = new Frame("test", nullptr, nullptr);
    EXPECT_EQ(Wheels(), wheelsBefore);
}

}  // namespace

namespace {

// A player on foot touching a VIP body is handed the car, its id and the overlay; one in a car is
// not, and the tank's body offers itself to nobody.
TEST_F(CarBodiesTest, OnlyAPlayerOnFootIsOfferedAVipBody) {
    for (int k = 0; k < 4; ++k) {
        global[g::usedvipsprite][k] = 118;
        global[g::oversprite][k] = -4;
        global[g::ghostvipover][k] = 415;
    }
    global[g::vipsinplay] = 1;
    struct Case {
        ObjectId body;
        int playerstate;
        bool offered;
    } cases[] = {
        {o::obj_cardummy_vip_01, 0, true},
        {o::obj_cardummy_vip_01, 1, false},
        {o::obj_cardummy_vip_01, 2, false},
        {o::obj_cardummy_99, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Object_Name(c.body.index)) + " state " + std::to_string(c.playerstate));
        Value body = Make(1000, 900, c.body);
        // Player 3 joins on the keyboard as the join point joins players, set up in the case's mode.
        global[g::playercartype][3] = 0;
        global[g::playerpad][3] = 69;
        global[g::playeruid][3] = global[g::g_rpc_net_local_uid];
        // At the body's left end (its hull reaches 48 px left of its origin, the driver's body 12 px
        // right of his), then pressed into it, as a driver walking into one.
        Value player = b::instance_create_layer(1000 - 48 - 12, 900, "instances", o::obj_player);
        global[g::player][3] = player;
        TSL_WITH(player) { s::scr_init_player(69, c.playerstate, 3); }
        ASSERT_EQ(at(player)[v::dummy], Value(-4));
        at(player)[v::showinfo] = -1;   // the driver's own hint gone, so that only an offer writes text
        std::vector<RecordedCall> keys;
        {
            delete frame;
            game.KeyDown('D');
            game.Step(2);
            CallRecorder spy({"draw_text"});
            game.Step(1);
            game.KeyUp('D');
            frame = new Frame("test", nullptr, nullptr);
            keys = spy.Of("draw_text");
        }
        EXPECT_EQ(at(player)[v::cartype], Value(c.offered ? 11 : 0));
        EXPECT_EQ(at(player)[v::dummy], c.offered ? body : Value(-4));
        EXPECT_EQ(global[g::oversprite][3], Value(c.offered ? 118 : -4));
        EXPECT_EQ(global[g::ghostvipover][1], Value(c.offered ? 118 : 415));
        EXPECT_EQ(!keys.empty(), c.offered);
        b::instance_destroy(player);
        b::instance_destroy(body);
        global[g::oversprite][3] = -4;
        global[g::ghostvipover][1] = 415;
    }
}

}  // namespace
