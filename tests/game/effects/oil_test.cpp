// The oil on the packed game in the empty room: its two clusters, what sets one alight on the
// current player's machine, the fire limit and the call sent again, the ignition call's checks,
// and the clusters burning out.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "harness/console_capture.h"
#include "liquid_fixture.h"

namespace effects_test {
namespace {

class Oil : public LiquidTest {
protected:
    // Oil poured on the floor and left to flow until its two clusters lie apart.
    Value Settled(double x) {
        Value oil = Make(x, kFloorTop - 10, o::obj_particle_oil);
        game.Step(60);
        return oil;
    }
    static double Xx(const Value& oil, int i) { return Value(at(oil)[v::xx][i]).Real(); }
    static double Yy(const Value& oil, int i) { return Value(at(oil)[v::yy][i]).Real(); }
    static std::vector<Value> Fires() {
        std::vector<Value> out;
        TSL_WITH(o::obj_fire) { out.push_back(Value(target::self[v::id])); }
        return out;
    }
    // The room emptied of what a case left: fires, liquids and every particle.
    void Clear() {
        for (ObjectId kind : {o::obj_fire, o::obj_particle_oil, o::obj_player, o::obj_wheel1, o::obj_burnwheel,
                              o::obj_debris, o::obj_coal, o::obj_stay_fire, o::obj_tankfire}) {
            TSL_WITH(kind) { b::instance_destroy(); }
        }
        b::physics_particle_delete_region_box(1920, 1080, 4000, 4000);
        game.Step(1);
    }
    static const std::string& Warn() {
        static const std::string warn = "[RPC:Warn] ";
        return warn;
    }
};

// Each cluster: eight tensile oil particles one above the other from y - 8 to y - 1 and a circle
// group of radius 5 on the point, whose centre the oil keeps; unlit, not burned out, ticking six
// times a second.
TEST_F(Oil, PoursTwoClustersOnItsPoint) {
    Value oil = Make(2000, 1000, o::obj_particle_oil);
    std::vector<Particle> made = Particles();
    ASSERT_EQ(made.size(), 18u);
    std::vector<double> heights;
    for (const Particle& p : made) {
        EXPECT_EQ(p.x, 2000);
        EXPECT_EQ(p.category, 1);
        EXPECT_EQ(p.flags, 128u);
        heights.push_back(std::round(p.y * 1000) / 1000);   // through the world's metres in single precision
    }
    std::sort(heights.begin(), heights.end());
    std::vector<double> expected;
    for (int k = 0; k < 8; ++k) expected.insert(expected.end(), {992.0 + k, 992.0 + k});
    expected.insert(expected.end(), {1000, 1000});
    EXPECT_EQ(heights, expected);
    auto o = at(oil);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Value(b::physics_particle_group_count(o[v::grp][i])), Value(1)) << i;
        EXPECT_EQ(Xx(oil, i), 2000) << i;
        EXPECT_EQ(Yy(oil, i), 1000) << i;
        EXPECT_EQ(o[v::firepart][i], Value(-4));
        EXPECT_EQ(o[v::burnout][i], Value(0));
    }
    EXPECT_EQ(o[v::burned], Value(0));
    EXPECT_EQ(o[v::explode], Value(0));
    EXPECT_GE(Value(o[v::r]).Real(), 0);
    EXPECT_LE(Value(o[v::r]).Real(), 15);
    EXPECT_EQ(o[v::alarm][0], Value(5));
}

// On the current player's machine, each burning thing at a cluster's centre lights one fire spot
// there at depth 90, which the cluster then carries; a car and a coal that do so are marked. The
// oil barrel's `explode` lights every cluster.
TEST_F(Oil, EachBurningThingLightsOneFire) {
    struct Case {
        const char* what;
        std::function<Value()> make;   // the igniter, noone for `explode`
        bool marked;                              // its `firestart` becomes 1
    };
    const Case cases[] = {
        {"explode", [] { return Value(-4); }, false},
        {"a burning car",
         [this] {
             Value car = Car(300, 900);
             at(car)[v::fire] = 1;
             return car;
         },
         true},
        {"a burning loose wheel", [this] { return Make(300, 900, o::obj_burnwheel); }, false},
        {"burning debris",
         [this] {
             Value d = Make(300, 900, o::obj_debris);
             at(d)[v::fire] = 1;
             return d;
         },
         false},
        {"a coal", [this] { return Thing(300, 900, o::obj_coal, 572); }, true},
        {"a standing fire", [this] { return Make(300, 900, o::obj_stay_fire); }, false},
        {"a tank fire",
         [this] {
             // Held in the air: a tank fire that touched the floor would become a fire of its own.
             Value t = Thing(300, 900, o::obj_tankfire, 572);
             at(t)[v::phy_active] = 0;
             return t;
         },
         false},
        {"a fire", [this] { return Make(300, 900, o::obj_fire); }, false},
    };
    for (const Case& c : cases) {
        Value oil = Settled(2000);
        ASSERT_TRUE(StepToEve(oil)) << c.what;
        const double cx = CentreX(at(oil)[v::grp][0]), cy = CentreY(at(oil)[v::grp][0]);
        const double ox = CentreX(at(oil)[v::grp][1]), oy = CentreY(at(oil)[v::grp][1]);
        ASSERT_GT(std::fabs(cx - ox), 50) << c.what << ": the clusters lie apart";
        Value igniter = c.make();
        if (igniter == -4) {
            at(oil)[v::explode] = 1;
        } else {
            Cover(igniter, cx, cy, ox);
            ObjectId kind{Value(at(igniter)[v::object_index]).Int()};
            ASSERT_EQ(b::instance_position(cx, cy, kind), igniter) << c.what;
            ASSERT_NE(b::instance_position(ox, oy, kind), igniter) << c.what;
        }
        std::vector<Value> before = Fires();
        game.Step(1);
        std::vector<Value> made;
        for (const Value& f : Fires())
            if (std::find(before.begin(), before.end(), f) == before.end()) made.push_back(f);
        const int lit = igniter == -4 ? 2 : 1;
        ASSERT_EQ((int)made.size(), lit) << c.what;
        for (int i = 0; i < lit; ++i) {
            Value fire = at(oil)[v::firepart][i];
            EXPECT_NE(std::find(made.begin(), made.end(), fire), made.end()) << c.what << " cluster " << i;
            EXPECT_EQ(Value(at(fire)[v::depth]), Value(90)) << c.what;
            EXPECT_NEAR(Value(at(fire)[v::xstart]).Real(), Xx(oil, i), 1e-3) << c.what;
            EXPECT_NEAR(Value(at(fire)[v::ystart]).Real(), Yy(oil, i), 1e-3) << c.what;
        }
        if (lit == 1) {
            EXPECT_EQ(at(oil)[v::firepart][1], Value(-4)) << c.what;
        }
        if (c.marked) {
            EXPECT_EQ(at(igniter)[v::firestart], Value(1)) << c.what;
        }
        // From the next tick the fire rides on its cluster.
        ASSERT_TRUE(StepToEve(oil));
        game.Step(1);
        Value fire = at(oil)[v::firepart][0];
        EXPECT_EQ(Value(at(fire)[v::oilx]), Value(at(oil)[v::xx][0])) << c.what;
        EXPECT_EQ(Value(at(fire)[v::oily]), Value(at(oil)[v::yy][0])) << c.what;
        Clear();
    }
}

// Only the machine of the player whose turn it is lights fires: elsewhere the barrel's `explode`
// lights nothing.
TEST_F(Oil, ElsewhereNothingIsLit) {
    o::obj_control[v::race] = 0;
    o::obj_control[v::build] = 0;
    ASSERT_FALSE(Value(s::player_is_current()));
    Value oil = Make(2000, 1000, o::obj_particle_oil);
    at(oil)[v::explode] = 1;
    game.Step(12);
    EXPECT_EQ(b::instance_number(o::obj_fire), Value(0));
    EXPECT_EQ(at(oil)[v::firepart][0], Value(-4));
}

// With 40 fires burning the call lights nothing and is sent again at every tick while the cluster
// meets fire; once one has gone, the next tick lights the first cluster only.
TEST_F(Oil, FortyFiresLightNoMoreAndTheCallIsSentAgain) {
    Host();
    for (int k = 0; k < 40; ++k) Make(100 + 40 * k, kFloorTop - 1, o::obj_fire);
    Value oil = Make(2000, 1000, o::obj_particle_oil);
    at(oil)[v::explode] = 1;
    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_TRUE(StepToEve(oil));
        game.Step(1);
        EXPECT_EQ(SentOf(si::__lf_obj_particle_oil_alarm0_).size(), 2u * tick) << "tick " << tick;
        EXPECT_EQ(b::instance_number(o::obj_fire), Value(40));
        EXPECT_EQ(at(oil)[v::firepart][0], Value(-4));
    }
    std::vector<SentCall> sent = SentOf(si::__lf_obj_particle_oil_alarm0_);
    EXPECT_EQ(sent[0].args.size(), 6u);
    EXPECT_EQ(sent[0].args[0], Value(2000));
    EXPECT_EQ(sent[0].args[1], Value(1000));
    EXPECT_EQ(sent[1].args[4], Value(1));
    b::instance_destroy(b::instance_find(o::obj_fire, 0));
    ASSERT_TRUE(StepToEve(oil));
    game.Step(1);
    EXPECT_EQ(b::instance_number(o::obj_fire), Value(40));
    EXPECT_NE(at(oil)[v::firepart][0], Value(-4));
    EXPECT_EQ(at(oil)[v::firepart][1], Value(-4));
}

// The ignition call on a peer: a fire for that cluster of the oil poured there; none at a centre of
// (0, 0) or for an oil that is not there; a call whose arguments fit nothing changes nothing and
// is logged once.
TEST_F(Oil, TheIgnitionCallChecksWhatItIsSent) {
    Value oil = Make(2000, 1000, o::obj_particle_oil);
    const int body = si::__lf_obj_particle_oil_alarm0_;
    std::string quiet = harness::CaptureConsole([&] {
        CallScriptIndex(body, 2000, 1000, 0, 0, 1, 0);   // no place
        CallScriptIndex(body, 2001, 1000, 50, 50, 1, 0);   // no such oil
    });
    EXPECT_EQ(b::instance_number(o::obj_fire), Value(0));
    EXPECT_EQ(harness::CountOf(quiet, Warn()), 0) << quiet;
    struct Misfit {
        const char* what;
        std::function<void()> call;
    };
    const double nan = std::nan(""), inf = INFINITY;
    const Misfit misfits[] = {
        {"five arguments", [&] { CallScriptIndex(body, 2000, 1000, 50, 50, 1); }},
        {"a text", [&] { CallScriptIndex(body, 2000, "1000", 50, 50, 1, 0); }},
        {"no number", [&] { CallScriptIndex(body, 2000, 1000, nan, 50, 1, 0); }},
        {"no end", [&] { CallScriptIndex(body, 2000, 1000, 50, inf, 1, 0); }},
        {"cluster 2", [&] { CallScriptIndex(body, 2000, 1000, 50, 50, 2, 0); }},
        {"cluster -1", [&] { CallScriptIndex(body, 2000, 1000, 50, 50, -1, 0); }},
        {"cluster 0.5", [&] { CallScriptIndex(body, 2000, 1000, 50, 50, 0.5, 0); }},
        {"cluster 1e9", [&] { CallScriptIndex(body, 2000, 1000, 50, 50, 1e9, 0); }},
    };
    for (const Misfit& m : misfits) {
        std::string console = harness::CaptureConsole(m.call);
        EXPECT_EQ(harness::CountOf(console, Warn()), 1) << m.what << ": " << console;
        EXPECT_EQ(b::instance_number(o::obj_fire), Value(0)) << m.what;
        EXPECT_EQ(Value(at(oil)[v::firepart]).Length(), 2) << m.what;
    }
    CallScriptIndex(body, 2000, 1000, 50, 60, 1, 0);
    Value fire = at(oil)[v::firepart][1];
    ASSERT_TRUE(Exists(fire));
    EXPECT_EQ(Value(at(fire)[v::x]), Value(50));
    EXPECT_EQ(Value(at(fire)[v::y]), Value(60));
    EXPECT_EQ(at(oil)[v::firepart][0], Value(-4));
}

// A cluster whose fire has gone loses its group and its eight particles at the next tick and
// counts as burned; burned out and below the room the oil ends, both burned out it stays and draws
// two highlights where its clusters burned.
TEST_F(Oil, ClustersBurnOut) {
    Value oil = Make(2000, 1000, o::obj_particle_oil);
    at(oil)[v::explode] = 1;
    ASSERT_TRUE(StepToEve(oil));
    game.Step(1);
    at(oil)[v::explode] = 0;
    ASSERT_EQ(b::instance_number(o::obj_fire), Value(2));
    b::instance_destroy(at(oil)[v::firepart][0]);
    ASSERT_TRUE(StepToEve(oil));
    const double lastX = CentreX(at(oil)[v::grp][0]), lastY = CentreY(at(oil)[v::grp][0]);
    game.Step(1);
    auto o = at(oil);
    EXPECT_EQ(o[v::burned], Value(1));
    EXPECT_EQ(o[v::burnout][0], Value(1));
    EXPECT_EQ(o[v::burnout][1], Value(0));
    EXPECT_EQ(Count(), 18 - 9);
    EXPECT_EQ(Value(o[v::xx][0]).Real(), lastX);
    EXPECT_EQ(Value(o[v::yy][0]).Real(), lastY);
    EXPECT_TRUE(Exists(oil));

    // The other cluster below the room, its fire still burning: the oil goes at that tick.
    ASSERT_TRUE(StepToEve(oil));
    MoveGroup(o[v::grp][1], 0, Value(global[g::room_height]).Real() + 50 - CentreY(o[v::grp][1]));
    game.Step(1);
    EXPECT_FALSE(Exists(oil));

    // Both burned out: the oil stays and draws both highlights at their last centres.
    Value second = Make(1000, 1000, o::obj_particle_oil);
    at(second)[v::explode] = 1;
    ASSERT_TRUE(StepToEve(second));
    game.Step(1);
    at(second)[v::explode] = 0;
    b::instance_destroy(at(second)[v::firepart][0]);
    b::instance_destroy(at(second)[v::firepart][1]);
    ASSERT_TRUE(StepToEve(second));
    game.Step(1);
    EXPECT_EQ(at(second)[v::burned], Value(2));
    game.Step(30);
    ASSERT_TRUE(Exists(second));
    CallRecorder draws({"draw_sprite"});
    game.Step(1);
    std::vector<RecordedCall> highlights;
    for (const RecordedCall& c : draws.Of("draw_sprite"))
        if (c.Arg(0) == 568) highlights.push_back(c);
    ASSERT_EQ(highlights.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(highlights[i].Arg(2), Value(at(second)[v::xx][i]).Real());
        EXPECT_EQ(highlights[i].Arg(3), Value(at(second)[v::yy][i]).Real());
        EXPECT_GE(highlights[i].Arg(1), 0);
        EXPECT_LE(highlights[i].Arg(1), 2);
    }
}

}  // namespace
}  // namespace effects_test
