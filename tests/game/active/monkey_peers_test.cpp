// Two game processes on loopback TCP, the host the server, each with the tools' terrain strip, a
// monkey of the host's player 0 and one of the joiner's player 1, held near the strip: each peer's
// terrain call for its own player's monkey carves the same hole on both, and the joiner's call for
// the host's player's monkey changes nothing on either.
#include <cstdlib>
#include <string>

#include "game/tools/tools_room.h"
#include "harness/peer_level.h"

namespace active_test {
namespace {

using namespace tsl;

constexpr double kHostHoleX = 1300, kJoinerHoleX = 1900, kRefusedHoleX = 2500;
constexpr double kHoleY = tools_test::kStripY + 48;

class MonkeyPeers : public tools_test::ToolsRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        ToolsRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
    }
    // The players' helicopters and their monkeys, held 200 px below the strip (near enough that
    // none has its terrain rebuilt).
    void Level(double hostUid, double joinerUid) {
        Copter(0, 400, 300);
        Copter(1, 3000, 300);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        for (int slot = 0; slot < 2; ++slot) {
            Value m = b::instance_create_layer(1600 + 400 * slot, 900, "instances", o::obj_concrete_monkey);
            at(m)[v::builder] = slot;
            at(m)[v::phy_active] = 0;
            monkeys[slot] = m;
        }
    }
    void Carve(int builder, double x) {
        s::rpc_call(builder, x, kHoleY, o::obj_destruct_mountain.index,
                    si::__lf_obj_concrete_monkey_collision_obj_destruct_parent_);
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    // This peer's view: the strip at the three points and the monkeys' carved terrain.
    std::string State() const {
        std::string out;
        for (double x : {kHostHoleX, kJoinerHoleX, kRefusedHoleX}) out += std::to_string(Solid(x, kHoleY));
        for (const Value& m : monkeys) out.append(" ").append(std::to_string(Value(at(m)[v::destructprev]).Int()));
        return out;
    }
    Value monkeys[2];
    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "MONKEY_PEER"};
};

TEST_F(MonkeyPeers, OverTcp) {
    if (!peers.Host("monkey_peer", "MonkeyPeers.DISABLED_Joiner")) return;
    const std::string terrain = std::to_string(o::obj_destruct_mountain.index);
    EXPECT_EQ(State(), "111 -4 -4");
    Carve(0, kHostHoleX);
    Report("carved");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        return peers.Stop("the joiner never reported");
    }
    Frames(5);
    EXPECT_EQ(State(), "001 " + terrain + " " + terrain) << "the host's hole and the joiner's, not the refused one";
    EXPECT_EQ(harness::PeerReportText(1), State()) << "the joiner saw the same";
    peers.End();
}

// The second process, which the host starts: once the host's hole has arrived it carves for its
// own player's monkey, and sends one for the host's player's, which it does not own.
TEST_F(MonkeyPeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "carved"; }));
    EXPECT_FALSE(Solid(kHostHoleX, kHoleY)) << "the host's hole";
    Carve(1, kJoinerHoleX);
    Carve(0, kRefusedHoleX);
    EXPECT_TRUE(Solid(kRefusedHoleX, kHoleY)) << "not this peer's player";
    Frames(10);
    Report(State());
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace active_test
