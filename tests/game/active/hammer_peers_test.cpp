// Two game processes on loopback TCP, the host the server and the machine of player 0, each with a
// level's own hammer (player 0's, as a level's plain hammer is) swinging between two boxes over and
// under its head: once the host's hammer rests on a box, the crush the host sends takes the same
// box on both peers and counts one part for player 0 on each; the joiner, whose own hammer swings
// against its boxes too, sends no crush of its own.
#include <cstdlib>
#include <functional>
#include <string>

#include "game/moving/moving_room.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::MovingRoom;

constexpr double kPeerHammerX = 1500, kPeerHammerY = 700;

class HammerPeers : public MovingRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        MovingRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // Player 0's car (the host's player on both peers), the race, and the hammer with its boxes.
    void Level(double hostUid, double joinerUid) {
        Join(0, 300, 300);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        global[g::partsdestroyed][0] = 0;
        o::obj_control[v::race] = 1;
        hammer = b::instance_create_layer(kPeerHammerX, kPeerHammerY, "instances", o::obj_hammer);
        at(hammer)[v::flip] = 1;   // its swing's way, as a level gives it (the parent's Create leaves 0)
        over = b::instance_create_layer(kPeerHammerX + 96, kPeerHammerY - 66, "instances", o::obj_platform_1x1);
        under = b::instance_create_layer(kPeerHammerX + 96, kPeerHammerY + 66, "instances", o::obj_platform_1x1);
    }
    bool Crushed() const { return !Exists(over) || !Exists(under); }
    // Held still once its crush is in, so that it rests on nothing else while the peers talk.
    void HoldHammer() {
        if (Exists(hammer)) at(hammer)[v::phy_active] = false;
    }
    // This peer's view: the boxes still standing (over, under), player 0's crushed parts and the
    // crushes this peer sent.
    std::string State() const {
        return std::to_string(Exists(over)) + std::to_string(Exists(under)) + " " +
               std::to_string(Value(global[g::partsdestroyed][0]).Int()) + " " +
               std::to_string(Sent(si::__lf_scr_hammer_impact).size());
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    Value hammer, over, under;
};

TEST_F(HammerPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("hammer_peer", "HammerPeers.DISABLED_Joiner", {{"HAMMER_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) {
        ADD_FAILURE() << "the joiner never arrived";
        joiner.Kill();
        return;
    }
    // The joiner's hammer and boxes are down before the host's swing starts: the crush finds them.
    Report("level");
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) {
        ADD_FAILURE() << "the joiner never got ready";
        joiner.Kill();
        return;
    }
    Level(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
    int steps = 0;
    const bool crushed = FramesUntil([&] { return Crushed() || ++steps > 600; }) && Crushed();
    HoldHammer();
    if (!crushed) {
        ADD_FAILURE() << "the hammer crushed nothing in 600 steps";
        joiner.Kill();
        return;
    }
    // Sent after the crush on the same connection: the joiner has read the crush by the time it
    // reads this.
    Report("crushed");
    const std::string seen = State();
    EXPECT_TRUE(seen == "01 1 1" || seen == "10 1 1") << seen << ": one box, one part, one crush sent";
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        ADD_FAILURE() << "the joiner never reported";
        joiner.Kill();
        return;
    }
    EXPECT_EQ(harness::PeerReportText(1), seen.substr(0, 4) + " 0") << "the joiner lost the same box, counted it, and sent nothing";
    game.Step(30);
    EXPECT_EQ(State(), seen) << "nothing more crushed or counted here";
    Report("done");
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, which the host starts: its own hammer of the host's player swings too, but
// the crush is the host's to send.
TEST_F(HammerPeers, DISABLED_Joiner) {
    const int port = harness::PeerPort("HAMMER_PEER_PORT");
    ASSERT_GT(port, 0) << "started by the host test";
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_join("127.0.0.1", port);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "level"; }));
    Level(1, global[g::g_rpc_net_local_uid].Peek().Real());
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "crushed"; }));
    HoldHammer();
    game.Step(10);
    Report(State());
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(2) == "done"; }));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace active_test
