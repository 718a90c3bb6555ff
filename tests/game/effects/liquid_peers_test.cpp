// Two game processes on loopback TCP, the host the server and the current player's machine: a
// burning car on the host's oil lights one fire spot at one centre on both, and a water on the
// joiner that reaches a fire spot puts out the host's fire of the same start as well. The first
// cluster's fire rides on it, and where it flows into the second cluster (about two seconds on)
// the host lights that one too: a busy joiner may read both calls in one frame.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "liquid_fixture.h"

namespace effects_test {
namespace {

constexpr double kOilAt[2] = {2000, LiquidTest::kFloorTop - 10};
constexpr double kFireAt[2] = {3200, LiquidTest::kFloorTop};
constexpr double kWaterAt[2] = {2600, 900};

class LiquidPeers : public LiquidTest {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        LiquidTest::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // A fire spot at the start both peers know it by, burning until something puts it out.
    Value Fire() {
        Value fire = Make(kFireAt[0], kFireAt[1], o::obj_fire);
        at(fire)[v::timer] = 1000;
        return fire;
    }
    static Value OilLit() {
        Value found = -4;
        TSL_WITH(o::obj_fire) {
            if (target::self[v::xstart] != kFireAt[0]) found = target::self[v::id];
        }
        return found;
    }
};

TEST_F(LiquidPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("liquid_peer", "LiquidPeers.DISABLED_Joiner",
                                {{"LIQUID_PEER", "1"}, {"LIQUID_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    Value oil = Make(kOilAt[0], kOilAt[1], o::obj_particle_oil);
    Value fire = Fire();
    const Value fireX = at(fire)[v::xstart], fireY = at(fire)[v::ystart];
    if (!FramesUntil([] { return !harness::PeerReports().empty(); })) {
        ADD_FAILURE() << "the joiner never got ready";
        return;
    }
    harness::PeerReports().clear();

    // The host's car, burning, on the first cluster of its oil at a tick, once the clusters have
    // flowed apart.
    game.Step(60);
    ASSERT_TRUE(StepToEve(oil));
    Value car = Car(600, 900);
    at(car)[v::fire] = 1;
    const double cx = CentreX(at(oil)[v::grp][0]), cy = CentreY(at(oil)[v::grp][0]);
    Cover(car, cx, cy, CentreX(at(oil)[v::grp][1]));
    game.Step(1);
    // Away again and put out, so that it lights nothing more: back over the floor it came from,
    // clear of the other fire spot, where it would catch fire again and burn on to its wreck.
    at(car)[v::fire] = 0;
    Shift(car, -1200, 0);
    Value lit = OilLit();
    ASSERT_TRUE(Exists(lit));
    // Burning until the end, as the other fire spot: however many frames the joiner's water takes
    // to come, it still stands there to show the water put out only the fire of its own start.
    at(lit)[v::timer] = 1000;
    EXPECT_EQ(b::instance_number(o::obj_fire), Value(2));
    EXPECT_NEAR(Value(at(lit)[v::xstart]).Real(), cx, 1e-3);
    EXPECT_NEAR(Value(at(lit)[v::ystart]).Real(), cy, 1e-3);
    // The second cluster's fire, once the first one's has spread to it, by its start (it burns its
    // ten bursts and goes, so it is read as it comes).
    Value secondX = -4, secondY = -4;
    bool reported = FramesUntil([&] {
        Value second = at(oil)[v::firepart][1];
        if (secondX == Value(-4) && Exists(second)) {
            secondX = at(second)[v::xstart];
            secondY = at(second)[v::ystart];
        }
        return !harness::PeerReports().empty();
    });
    ASSERT_TRUE(reported) << "the joiner never saw the fire";
    const std::vector<Value> seen = harness::PeerReports()[0];
    ASSERT_EQ(seen.size(), 5u);
    // Every fire spot there is one of the host's calls, at the host's centre: the first cluster's,
    // and the second's if that call had come too.
    const bool both = seen[3] != Value(-4);
    EXPECT_EQ(seen[0], Value(both ? 2 : 1)) << "the fires lit there, one a call";
    EXPECT_EQ(seen[1], Value(at(lit)[v::xstart]));
    EXPECT_EQ(seen[2], Value(at(lit)[v::ystart]));
    if (both) {
        EXPECT_EQ(seen[3], secondX) << "the second cluster's fire, which the host lit";
        EXPECT_EQ(seen[4], secondY);
    }

    // The joiner's water reaches its fire and the joiner says where that fire started, after the
    // call that put it out: once the word is read, so is the call, and this one, of the same start,
    // makes its last burst.
    const bool told = FramesUntil([] { return harness::PeerReports().size() >= 2; });
    ASSERT_TRUE(told) << "the joiner never said its fire was put out";
    const std::vector<Value> quenched = harness::PeerReports()[1];
    ASSERT_EQ(quenched.size(), 2u);
    EXPECT_EQ(quenched[0], fireX) << "the joiner's fire and this one have one start";
    EXPECT_EQ(quenched[1], fireY);
    EXPECT_TRUE(!Exists(fire) || at(fire)[v::timer] == 0) << "the host's fire was not put out";
    EXPECT_TRUE(Exists(lit)) << "the oil's fire has another start";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
}

// The second process, which the host starts. It is not the current player's machine,
// so its oil lights nothing by itself; it reports the fire spots it has once the host's call lit
// its oil's first cluster, and where each cluster's fire started, then pours water, lets it
// reach a fire of the host's fire's start and reports that start.
TEST_F(LiquidPeers, DISABLED_Joiner) {
    ASSERT_TRUE(getenv("LIQUID_PEER")) << "started by the host test";
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_join("127.0.0.1", harness::PeerPort("LIQUID_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    global[g::playeruid][0] = 1;   // the host's player has the turn
    ASSERT_FALSE(Value(s::player_is_current()));
    Value oil = Make(kOilAt[0], kOilAt[1], o::obj_particle_oil);
    s::rpc_call_ns(1, game.ScriptIndex("peer_report"));
    auto fireOf = [&](int cluster) {
        Value fire = at(oil)[v::firepart][cluster];
        return Exists(fire) ? fire : Value(-4);
    };
    ASSERT_TRUE(FramesUntil([&] { return fireOf(0) != Value(-4); }))
        << b::instance_number(o::obj_fire).Real() << " fire spots, the oil "
        << (b::instance_exists(o::obj_particle_oil) ? "here" : "gone");
    Value first = fireOf(0), second = fireOf(1);
    auto start = [](const Value& fire, VarId var) { return fire == Value(-4) ? Value(-4) : Value(at(fire)[var]); };
    s::rpc_call_ns(b::instance_number(o::obj_fire), start(first, v::xstart), start(first, v::ystart),
                   start(second, v::xstart), start(second, v::ystart), game.ScriptIndex("peer_report"));

    // The water poured and flowed out first: the fire is lit at its start just before a tick and
    // brought to the water.
    Value water = Make(kWaterAt[0], kWaterAt[1], o::obj_particle_water);
    game.Step(150);
    ASSERT_TRUE(StepToEve(water));
    Value fire = Fire();
    const Value fireX = at(fire)[v::xstart], fireY = at(fire)[v::ystart];
    Value low = at(water)[v::wgrp][0];
    for (int i = 1; i < 8; ++i)
        if (CentreY(at(water)[v::wgrp][i]) > CentreY(low)) low = at(water)[v::wgrp][i];
    at(fire)[v::x] = CentreX(low);
    at(fire)[v::y] = CentreY(low) + 24;   // its mask lies above its origin
    game.Step(1);
    // Put out at the tick (a fire with nothing under it has lost a step's share since).
    EXPECT_TRUE(!Exists(fire) || at(fire)[v::timer] <= 0);
    game.Step(10);
    // Where the fire put out here started, sent after the call that put out the host's: the game
    // ends only once the host read it (a closed connection throws away what the host had not read,
    // and a busy host reads late).
    s::rpc_call_ns(fireX, fireY, game.ScriptIndex("peer_report"));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 3; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace effects_test
