// Two game processes on loopback over TCP, the host the server, each with the host's tank (player
// 0) and the joiner's (player 1): the host's bomb, fired on its shoot key, is made on the joiner
// with the same start, velocity, shooter and number, and spends a bomb on both; the joiner's angle
// call for the host's player turns its cannon on neither peer.
#include <cstdlib>
#include <sstream>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "tank_room.h"

namespace tank_test {
namespace {

class TankPeers : public TankRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        TankRoom::SetUp();
    }
    // Frames until `done` holds: within `frames` frames for what this peer does itself; what the
    // other peer does is waited for while it makes progress, however many frames this one runs.
    bool FramesUntil(const std::function<bool()>& done, int frames = 0) {
        return harness::PeerFramesWithin([&] { game.Step(1); }, done, frames);
    }
    // What both peers hold: the two tanks, each peer's copy of the other's tank driven by its
    // owner, and their cannons mounted.
    void Battle(double hostUid, double joinerUid, bool host) {
        t0 = Tank(0, 1000);
        t1 = Tank(1, 2600);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        at(host ? t1 : t0)[v::is_remote] = 1;
        game.Step(3);
        global[g::ammo][0][0] = 3;
        global[g::ammo][0][1] = 3;
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    // The first bomb's start, velocity, shooter and number, and this peer's bombs left.
    static std::string BombLine() {
        std::ostringstream out;
        out.precision(9);
        Value bomb = All(o::obj_tankbomb)[0];
        out << Real(bomb, v::xstart) << " " << Real(bomb, v::ystart) << " " << Real(bomb, v::phy_speed_x) << " "
            << Real(bomb, v::phy_speed_y) << " " << Real(bomb, v::builder) << " " << Real(bomb, v::index) << " "
            << Value(global[g::ammo][0][0]).Real();
        return out.str();
    }

    Value t0, t1;
};

TEST_F(TankPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("tank_peer", "TankPeers.DISABLED_Joiner",
                                {{"TANK_PEER_TRANSPORT", "TCP"}, {"TANK_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto fail = [&](const char* what) {
        ADD_FAILURE() << what;
        joiner.Kill();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return fail("the joiner never arrived");
    Battle(global[g::g_rpc_net_local_uid].Peek().Real(), 2, true);
    Report("battle");
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) return fail("the joiner never got ready");

    // The host's bomb, a tap of the shoot key.
    const int key = Value(global[g::kb_key_tankshoot]).Int();
    sends->calls.clear();
    game.KeyDown(key);
    game.Step(2);
    game.KeyUp(key);
    game.Step(1);
    ASSERT_EQ(Sent(si::__lf_obj_tankcanon_step_end_1).size(), 1u);
    ASSERT_EQ(Count(o::obj_tankbomb), 1);
    const std::string here = BombLine();
    Report("fired");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) return fail("the joiner never saw the bomb");
    EXPECT_EQ(harness::PeerReportText(1), "bomb " + here) << "the same bomb on both, one bomb less on both";
    EXPECT_EQ(Value(global[g::ammo][0][0]), Value(2));

    // The joiner's angle calls for player 0.
    const double adjust = Real(Cannon(t0), v::adjust);
    Report("turn");
    if (!FramesUntil([] { return !harness::PeerReportText(2).empty(); })) return fail("the joiner never turned");
    game.Step(10);
    EXPECT_EQ(Real(Cannon(t0), v::adjust), adjust) << "the host's cannon turns by the host's calls alone";
    EXPECT_EQ(harness::PeerReportText(2), "turned 0") << "nor did it turn on the joiner";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, started by the host test.
TEST_F(TankPeers, DISABLED_Joiner) {
    const char* transport = getenv("TANK_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("TANK_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "battle"; }));
    Battle(1, global[g::g_rpc_net_local_uid].Peek().Real(), false);
    // The world stands still from here, so that the bomb is read as the call made it.
    b::physics_pause_enable(true);
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return Count(o::obj_tankbomb) > 0; })) << "the host's bomb never came";
    EXPECT_EQ(Count(o::obj_tankbomb), 1);
    EXPECT_TRUE(Sent(si::__lf_obj_tankcanon_step_end_1).empty()) << "this peer shot nothing";
    Report("bomb " + BombLine());
    b::physics_pause_enable(false);

    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(2) == "turn"; }));
    for (int k = 0; k < 5; ++k) {
        s::rpc_call(0, 1, 0, 0, 0, si::__lf_obj_tankcanon_step_end_);
        game.Step(1);
    }
    std::ostringstream turned;
    turned << "turned " << Real(Cannon(t0), v::adjust);
    Report(turned.str());
    // Its game ends once the host read the last report: a reset drops what was not read yet.
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 3; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace tank_test
