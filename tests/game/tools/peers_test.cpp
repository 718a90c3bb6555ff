// Two game processes on loopback TCP, the host the server, each with the strip, a bomb of the
// host's player 0 and that player's wrecking ball: the host's bomb probe holes the strip once at
// the sent point on both, and the joiner's carve call for the host's ball changes nothing on
// either.
#include <cstdlib>
#include <string>

#include "harness/peer_level.h"
#include "tools_room.h"

namespace tools_test {
namespace {

constexpr double kProbeX = 1500, kProbeY = kStripY + 48;
constexpr double kBallX = 2400, kBallY = kStripY + 48;

class ToolPeers : public ToolsRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        ToolsRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
    }
    // What both peers hold: the host's player 0 and the joiner's player 1, player 0's bomb (shot 3,
    // its cannon gone, so that it sends no probe of its own) and player 0's wrecking ball in the
    // strip, held there.
    void Level(double hostUid, double joinerUid) {
        Copter(0, 400, 300);
        Copter(1, 3000, 300);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        bomb = b::instance_create_layer(3000, 300, "foreground", o::obj_tankbomb);
        at(bomb)[v::builder] = 0;
        at(bomb)[v::index] = 3;
        at(bomb)[v::phy_active] = 0;
        ball = b::instance_create_layer(kBallX, kBallY, "instances", o::obj_kogel);
        at(ball)[v::builder] = 0;
        at(ball)[v::creator] = b::instance_create_layer(kBallX, kBallY - 192, "instances", o::obj_anchor);
        at(ball)[v::active] = 0;   // it sends nothing of its own
        at(ball)[v::phy_active] = 0;
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    // This peer's view: the bomb, the strip at the probe, 96 and 192 beside it, and at the ball,
    // and the ball's timer.
    std::string State() const {
        auto d = [this](double x, double y) { return std::to_string(Solid(x, y)); };
        return std::to_string(Exists(bomb)) + " " + d(kProbeX, kProbeY) + d(kProbeX + 96, kProbeY) +
               d(kProbeX + 192, kProbeY) + d(kProbeX - 192, kProbeY) + " " + d(kBallX, kBallY) + " " +
               std::to_string(Value(at(ball)[v::alarm][0]).Int());
    }
    Value bomb, ball;
    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "TOOLS_PEER"};
};

TEST_F(ToolPeers, OverTcp) {
    if (!peers.Host("tools_peer", "ToolPeers.DISABLED_Joiner")) return;
    EXPECT_EQ(State(), "1 1111 1 -1") << "before the probe";
    s::rpc_call(0, 3, kProbeX, kProbeY, si::__lf_obj_tankbomb_step_);
    Report("probed");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        return peers.Stop("the joiner never reported");
    }
    // The hole: 200 about the sent point, not solid 146 from it, solid beyond.
    EXPECT_EQ(State(), "0 0011 1 -1") << "the bomb gone with one hole; the ball untouched";
    EXPECT_EQ(harness::PeerReportText(1), State()) << "the joiner saw the same";
    peers.End();
}

// The second process, which the host starts. Player 0 is the host's; this peer sends a
// carve call for player 0's ball, which it does not own, once the host's probe has arrived.
TEST_F(ToolPeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "probed"; }));
    s::rpc_call(0, kBallX, kBallY, si::__lf_obj_kogel_step_3);
    EXPECT_TRUE(Solid(kBallX, kBallY)) << "not this peer's player";
    Frames(5);
    Report(State());
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace tools_test
