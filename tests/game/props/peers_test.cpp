// Two game processes on loopback, the host the server and the machine of the player with the turn,
// each with the same row of barrels, diamond and snowman: the barrel the host rams bursts on both
// and sets off the whole row, which the joiner's game carries through as the host's does; the
// diamond that falls out on the host comes back at one x on both, while the joiner's own fall
// sends nothing; the snowman the joiner hits loses the same hit points on both.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/peer_level.h"
#include "props_room.h"

namespace props_test {
namespace {

constexpr double kBarrelAt[2] = {1200, kFloorTop - 40};
constexpr double kDiamondAt[2] = {2000, 600};
constexpr double kSnowmanAt[2] = {2800, kFloorTop - 48};

class PropPeers : public PropsRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        PropsRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // Player 0's turn of a race (the host's player), and the three props.
    void Level(double hostUid, double joinerUid) {
        o::obj_control[v::race] = 1;
        o::obj_control[v::ffa_pl] = 0;
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        barrel = PutDown(kBarrel, kBarrelAt[0], kBarrelAt[1]);
        // The rest of the row, leftwards: twenty barrels in all, a row set off whole on each peer.
        for (int k = 1; k < kRow; ++k) row.push_back(PutDown(kBarrel, kBarrelAt[0] - 60 * k, kBarrelAt[1]));
        diamond = PutDown(kDiamond, kDiamondAt[0], kDiamondAt[1]);
        snowman = PutDown(kSnowman, kSnowmanAt[0], kSnowmanAt[1]);
    }
    // The diamond that dropped in from above, or noone.
    static Value Dropped() {
        for (const Value& d : All(o::obj_diamond))
            if (Num(d, v::ystart) == -400) return d;
        return -4;
    }
    // This peer's view: whether its barrel is gone, how many of the rest of its row stand, whether
    // a fire burns, the x of the diamond that dropped in (-1: none) and the snowman's hit points.
    std::string State() const {
        Value dropped = Dropped();
        Value man = s::instance_find_start(o::obj_snowman, kSnowmanAt[0], kSnowmanAt[1]);
        int standing = 0;
        for (const Value& b : row) standing += Exists(b);
        return std::to_string(!Exists(barrel)) + " " + std::to_string(standing) + " " +
               std::to_string(Count(o::obj_fire) > 0) + " " +
               std::to_string((int)(dropped == -4 ? -1 : Num(dropped, v::xstart))) + " " +
               std::to_string((int)std::round(man == -4 ? -1 : Num(man, v::hp)));
    }
    bool Settled() const { return !Exists(barrel) && Dropped() != -4 && Num(snowman, v::hp) < 30; }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    static constexpr int kRow = 20;
    Value barrel, diamond, snowman;
    std::vector<Value> row;
    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "PROPS_PEER"};
};

TEST_F(PropPeers, OverTcp) {
    if (!peers.Host("props_peer", "PropPeers.DISABLED_Joiner")) return;
    // The host's car rams the armed barrel; its diamond falls out.
    at(barrel)[v::canboom] = 1;
    at(barrel)[v::spdprev] = 30;
    Collide(barrel, barrel, 98);
    Put(diamond, kDiamondAt[0], Value(global[g::room_height]).Real() + 10);
    if (!FramesUntil([this] { return Settled() && !harness::PeerReportText(1).empty(); })) {
        return peers.Stop(std::string("not settled: ") + State() + " / " + harness::PeerReportText(1));
    }
    game.Step(10);
    const std::string mine = State();
    EXPECT_EQ(mine.substr(0, 6), "1 0 1 ") << mine << ": the barrel and its row gone in fires";
    EXPECT_EQ(mine.substr(mine.rfind(' ')), " 18") << mine << ": the joiner's hit of 12";
    EXPECT_EQ(Sent(si::__lf_scr_oilbarrel_collide_).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_obj_diamond_destroy_respawn_diamond).size(), 1u);
    EXPECT_EQ(harness::PeerReportText(1), mine + " 0") << "the joiner: the same, and no respawn of its own";
    Report("done");
    peers.End();
}

// The second process, which the host starts. Its diamond falls out too, with no call
// of its own; it hits its snowman with a knock of 12.
TEST_F(PropPeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Put(diamond, kDiamondAt[0], Value(global[g::room_height]).Real() + 10);
    at(snowman)[v::spd_prev] = Num(snowman, v::phy_speed) + 12;
    Collide(snowman, snowman, 98);
    at(snowman)[v::spd_prev] = Num(snowman, v::phy_speed);
    Report("ready");
    ASSERT_TRUE(FramesUntil([this] { return Settled(); })) << State();
    game.Step(10);
    Report(State() + " " + std::to_string(Sent(si::__lf_obj_diamond_destroy_respawn_diamond).size()));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "done"; }));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace props_test
