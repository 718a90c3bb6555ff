// The oil barrel: armed three seconds after it is made, burst on every peer by a knock of more than
// 10 on the machine whose turn it is, leaking while tipped past 45 degrees, destroyed by the
// hazards where they meet it into a fire and a barrel explosion that light its oil, and taken away
// by a level reload with its back alone.
#include "props_room.h"

namespace props_test {
namespace {

// The walls reach 40 pixels below the barrel's origin: on the floor it stands at this y.
constexpr double kBarrelY = kFloorTop - 40;

class OilBarrel : public PropsRoom {
protected:
    void SetUp() override {
        PropsRoom::SetUp();
        // The build phase: offline, this machine's turn.
        o::obj_control[v::build] = 1;
    }
    // A knock that changes the barrel's speed by `change` since the last end step. The speed memory
    // is put back after it: the barrel's contact with the floor in the next frame would measure the
    // same change again.
    static void Knock(const Value& barrel, double change) {
        at(barrel)[v::spdprev] = Num(barrel, v::phy_speed) + change;
        Collide(barrel, barrel, 265);
        if (Exists(barrel)) at(barrel)[v::spdprev] = Num(barrel, v::phy_speed);
    }
    int Leaks(const Value& barrel) const {
        int n = 0;
        for (double s : SoundsOf(barrel)) n += s == 268;
        return n;
    }
};

TEST_F(OilBarrel, ItIsMadeWithItsBackAndItsOil) {
    Value barrel = PutDown(kBarrel, 1000, kBarrelY);
    EXPECT_EQ(Var(barrel, v::cat), Value(4));
    EXPECT_EQ(Var(barrel, v::part), Value(1));
    EXPECT_EQ(Var(barrel, v::layer), Value(b::layer_get_id("foreground")));
    b2Body* body = Body(barrel);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    int walls = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++walls;
        EXPECT_NEAR(f->GetDensity(), 1, 1e-6);
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        const double w = (box.upperBound.x - box.lowerBound.x) / Scale();
        const double h = (box.upperBound.y - box.lowerBound.y) / Scale();
        EXPECT_NEAR(w, 8, 1);
        EXPECT_NEAR(h, 80, 1);
    }
    EXPECT_EQ(walls, 2);
    Value oil = Var(barrel, v::oil);
    EXPECT_EQ(Var(oil, v::object_index), Value(o::obj_particle_oil.index));
    EXPECT_EQ(Var(oil, v::barrel), Var(barrel, v::id));
    Value back = Var(barrel, v::bck);
    EXPECT_EQ(Var(back, v::creator), Var(barrel, v::id));
    EXPECT_EQ(Var(back, v::layer), Value(b::layer_get_id("bg_instances")));
}

// No knock bursts it in its first three seconds (90 steps); a change of speed of exactly 10 does not
// afterwards, 10.0001 does, through body 630 with its start.
TEST_F(OilBarrel, ArmedAfterThreeSecondsItBurstsAboveTen) {
    Value barrel = PutDown(kBarrel, 1000, kBarrelY);
    for (int k = 1; k < 90; ++k) {
        game.Step(1);
        ASSERT_TRUE(Exists(barrel)) << k;
        ASSERT_EQ(Num(barrel, v::canboom), 0) << k;
    }
    Knock(barrel, 40);
    EXPECT_TRUE(Sent(si::__lf_scr_oilbarrel_collide_).empty()) << "not yet armed";
    game.Step(1);
    EXPECT_EQ(Num(barrel, v::canboom), 1) << "armed at the 90th step";

    Knock(barrel, 10);
    EXPECT_TRUE(Sent(si::__lf_scr_oilbarrel_collide_).empty()) << "exactly 10";
    EXPECT_NEAR(Num(barrel, v::damage), 10, 1e-4);
    o::obj_control[v::build] = 0;
    Knock(barrel, 30);
    EXPECT_TRUE(Sent(si::__lf_scr_oilbarrel_collide_).empty()) << "nobody's turn";
    o::obj_control[v::build] = 1;
    Knock(barrel, 10.0001);
    auto sent = Sent(si::__lf_scr_oilbarrel_collide_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args[0], Value(1000));
    EXPECT_EQ(sent[0].args[1], Value(kBarrelY));
    EXPECT_FALSE(Exists(barrel)) << "the body ran here too";
}

// A pause disarms it; a second after the game goes on it is armed again.
TEST_F(OilBarrel, APauseDisarmsIt) {
    Value barrel = PutDown(kBarrel, 1000, kBarrelY);
    game.Step(91);
    ASSERT_EQ(Num(barrel, v::canboom), 1);
    global[g::pause] = 1;
    StepEvent(barrel);
    EXPECT_EQ(Num(barrel, v::canboom), 0);
    global[g::pause] = 0;
    game.Step(29);
    EXPECT_EQ(Num(barrel, v::canboom), 0);
    game.Step(2);
    EXPECT_EQ(Num(barrel, v::canboom), 1);
}

// The tilt is the whole degree above the angle: 44.5 leaks, 44 not; -1 is 359 and leaks, -0.5 is 0
// and does not.
TEST_F(OilBarrel, ItLeaksTippedPast45Degrees) {
    struct Case {
        double angle, tilt;
        bool leaks;
    };
    const Case cases[] = {{44.5, 45, true}, {44, 44, false}, {-1, 359, true}, {-0.5, 0, false}, {90, 90, true}};
    for (const Case& c : cases) {
        Value barrel = PutDown(kBarrel, 1000, kBarrelY);
        at(barrel)[v::image_angle] = c.angle;
        StepEvent(barrel);
        EXPECT_EQ(Num(barrel, v::angle), c.tilt) << c.angle;
        EXPECT_EQ(Leaks(barrel), c.leaks ? 1 : 0) << c.angle;
        if (c.leaks) {
            StepEvent(barrel);
            EXPECT_EQ(Leaks(barrel), 1) << "once while it plays";
            EndSounds(barrel);
            StepEvent(barrel);
            EXPECT_EQ(Leaks(barrel), 2) << "again once it has ended";
            const double leak = PlaysOf(barrel).back().voice;
            at(barrel)[v::image_angle] = 0;
            StepEvent(barrel);
            EXPECT_TRUE(voices->stopped.count(leak)) << "upright again, it stops";
        }
        b::instance_destroy(barrel, false);
    }
}

// What destroys it where it meets it: a shown spike, a grinder, a car's wreck and falling out; a
// hidden spike does not. Each leaves a fire and a barrel explosion at the barrel, and lights its oil.
TEST_F(OilBarrel, HazardsDestroyItIntoAFireAndABlast) {
    struct Case {
        const char* what;
        bool goes;
    };
    const Case cases[] = {{"a shown spike", true}, {"a hidden spike", false}, {"a grinder", true},
                          {"a car's wreck", true}, {"falling out", true}};
    double x = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value barrel = PutDown(kBarrel, x, kBarrelY);
        Value oil = Var(barrel, v::oil);
        const std::string what = c.what;
        Value hazard = -4;
        if (what == "a shown spike" || what == "a hidden spike") {
            hazard = b::instance_create_layer(x, kBarrelY, "instances", o::obj_spike);
            at(hazard)[v::mask_index] = 367;
            at(hazard)[v::visible] = what == "a shown spike" ? 1 : 0;
        } else if (what == "a grinder") {
            hazard = b::instance_create_layer(x, kBarrelY - 100, "instances", o::obj_grinder);
        } else if (what == "a car's wreck") {
            hazard = b::instance_create_layer(x, kBarrelY, "instances", o::obj_carexplosion);
        } else {
            Put(barrel, x, Value(global[g::room_height]).Real() + 10);
        }
        const double bx = Num(barrel, v::x), by = Num(barrel, v::y);
        const int fires = Count(o::obj_fire);
        CallRecorder made({"instance_create_layer"});
        StepEvent(barrel);
        EXPECT_EQ(Exists(barrel), !c.goes);
        int blasts = 0;
        for (const RecordedCall& m : made.Of("instance_create_layer"))
            if (m.Arg(3) == o::obj_barrel_explosion.index) {
                ++blasts;
                EXPECT_EQ(m.Arg(0), bx);
                EXPECT_EQ(m.Arg(1), by);
                EXPECT_EQ(m.args[2], Value("foreground"));
            }
        EXPECT_EQ(blasts, c.goes ? 1 : 0);
        EXPECT_EQ(Count(o::obj_fire), fires + (c.goes ? 1 : 0));
        EXPECT_EQ(Num(oil, v::explode), c.goes ? 1 : 0);
        if (c.goes) {
            EXPECT_EQ(Num(oil, v::barrelx), bx);
            EXPECT_EQ(Num(oil, v::barrely), by);
        }
        if (Exists(barrel)) b::instance_destroy(barrel, false);
        if (Exists(hazard)) b::instance_destroy(hazard, false);
        TSL_WITH(o::obj_fire) { b::instance_destroy(); }
        x += 500;
    }
}

// A level reload takes its back and nothing else: no fire, no blast, the leak plays on and the
// emitter stays.
TEST_F(OilBarrel, AReloadTakesOnlyItsBack) {
    Value barrel = PutDown(kBarrel, 1000, kBarrelY);
    at(barrel)[v::image_angle] = 90;
    StepEvent(barrel);
    ASSERT_EQ(Leaks(barrel), 1);
    const double leak = PlaysOf(barrel).back().voice;
    Value back = Var(barrel, v::bck), oil = Var(barrel, v::oil), emitter = Var(barrel, v::emitter);
    global[g::reloading_level] = 1;
    CallRecorder made({"instance_create_layer"});
    b::instance_destroy(barrel);
    global[g::reloading_level] = 0;
    EXPECT_FALSE(Exists(back));
    EXPECT_TRUE(made.calls.empty()) << "no fire, no blast";
    EXPECT_EQ(Num(oil, v::explode), 0);
    EXPECT_FALSE(voices->stopped.count(leak));
    EXPECT_TRUE(b::audio_emitter_exists(emitter));
}

}  // namespace
}  // namespace props_test
