// Two game processes on loopback, the host the server and the machine of the player with the
// turn: a car on the joiner's cloud makes the host's cloud of the same start vanish too, and a car
// landing on a thunder cloud gives each peer one bolt, sent by the host alone.
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/peer_level.h"
#include "moving_room.h"

namespace moving_test {
namespace {

constexpr double kCloudAt[2] = {1500, 700};
constexpr double kThunderAt[2] = {2500, 700};

class MovingPeers : public MovingRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        MovingRoom::SetUp();
    }
    void TearDown() override {
        made.reset();
        MovingRoom::TearDown();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // Both peers' race, player 0's turn (the host's player), and the cloud.
    void Level(double hostUid, double joinerUid) {
        o::obj_control[v::race] = 1;
        o::obj_control[v::ffa_pl] = 0;
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        b::instance_create_layer(kCloudAt[0], kCloudAt[1], "instances", o::obj_cloud);
        made = std::make_unique<CallRecorder>(std::vector<std::string>{"instance_create_layer"});
    }
    // A thunder cloud with player 0's car standing on its deck from the first step, so that the
    // deck is never empty and no ready timer runs: one landing, one bolt.
    void Landing() {
        b::instance_create_layer(kThunderAt[0], kThunderAt[1], "instances", o::obj_thundercloud);
        Value car = b::instance_create_layer(kThunderAt[0], kThunderAt[1] - 50, "instances", o::obj_player);
        global[g::player][0] = car;
        TSL_WITH(car) { s::scr_init_player(players_test::kKeyboard, 1, 0); }
    }
    // The bolts the strike body made here (a bolt's forks are made on another layer).
    int Bolts() const {
        int n = 0;
        for (const RecordedCall& c : made->calls)
            n += c.Arg(3) == o::obj_lightning.index && c.args[2] == Value("bg_instances");
        return n;
    }
    // Whether this peer's cloud has vanished (it may come back at once when the bolt blows the car
    // up).
    bool CloudGone() {
        vanished = vanished || Count(o::obj_cloud) == 0;
        return vanished;
    }
    // This peer's view: whether its cloud vanished, and its bolts.
    std::string State() { return std::to_string(CloudGone()) + " " + std::to_string(Bolts()); }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    std::unique_ptr<CallRecorder> made;
    bool vanished = false;
    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "MOVING_PEER"};
};

TEST_F(MovingPeers, OverTcp) {
    if (!peers.Host("moving_peer", "MovingPeers.DISABLED_Joiner")) return;
    Landing();
    if (!FramesUntil([this] { return CloudGone() && Bolts() > 0 && !harness::PeerReportText(1).empty(); })) {
        return peers.Stop(std::string("no vanishing, no bolt or no report: ") + State() + " / " + harness::PeerReportText(1));
    }
    game.Step(30);
    EXPECT_EQ(State(), "1 1") << "the cloud gone though no car came near it, and one bolt";
    EXPECT_TRUE(Sent(si::__lf_obj_cloud_step_).empty()) << "this peer's cloud saw no wheel";
    EXPECT_EQ(Sent(si::__lf_obj_thundercloud_step_).size(), 1u);
    EXPECT_EQ(harness::PeerReportText(1), "1 1 0") << "the joiner: its cloud gone, one bolt, none sent";
    Report("done");
    peers.End();
}

// The second process, which the host starts. Its car of player 1 lands on its cloud,
// and player 0's car on its thunder cloud, whose bolt only the host may send.
TEST_F(MovingPeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Value car = b::instance_create_layer(kCloudAt[0], kCloudAt[1] - 100, "instances", o::obj_player);
    global[g::player][1] = car;
    TSL_WITH(car) { s::scr_init_player(players_test::kKeyboard, 1, 1); }
    Landing();
    Report("ready");
    ASSERT_TRUE(FramesUntil([this] { return CloudGone() && Bolts() > 0; })) << State();
    game.Step(30);
    EXPECT_FALSE(Sent(si::__lf_obj_cloud_step_).empty()) << "its wheel's touch went out";
    Report(State() + " " + std::to_string(Sent(si::__lf_obj_thundercloud_step_).size()));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "done"; }));
    game.Step(5);
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace moving_test
