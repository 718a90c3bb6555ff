// Two game processes on loopback over TCP, the host the server, each with the same landmine beside
// the joiner's car and the same pool of the level: both set the mine off for the joiner, only the
// joiner's fuse sends the explosion, and it comes on both; the host, whose player has the turn,
// slaps the pool's fish with its own car, the slap reaches the joiner through body 714, and the
// host's order brings the next fish on both with one number.

#include <cstdlib>
#include <sstream>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "traps_room.h"

namespace traps_test {
namespace {

class TrapPeers : public Traps {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        Traps::SetUp();
    }
    // Frames until `done` holds: within `frames` frames for what this peer does itself; what the
    // other peer does is waited for while it makes progress, however many frames this one runs.
    bool FramesUntil(const std::function<bool()>& done, int frames = 0) {
        return harness::PeerFramesWithin([&] { game.Step(1); }, done, frames);
    }
    static constexpr double kPoolX = 2800, kPoolY = kFloorTop - 72, kMineX = 1650;
    // What both peers hold, outside a race for now: the host's player 0 on the left, the joiner's
    // player 1 with the mine 150 pixels ahead of it, the pool of the level far right. Player 0
    // has the turn, so the host orders the fish.
    void Level(double hostUid, double joinerUid, bool host) {
        o::obj_control[v::race] = 0;
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        hostCar = Car(0, 300);
        joinerCar = Car(1, 1500);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        for (int slot : {0, 1}) at(global[g::player][slot])[v::is_remote] = (slot == 0) != host ? 1 : 0;
        o::obj_control[v::ffa_pl] = 0;
        mine = Place(o::obj_landmine, kMineX, kFloorTop - 20, 0);
        pool = Place(o::obj_pool, kPoolX, kPoolY, -4);
        fish = at(pool)[v::fish];
        game.Step(20);
        sends->calls.clear();
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    // The pool's state as a line: its number, its fish's number, whether the first fish was seen
    // knocked out (it may since have fallen into the water and gone there).
    std::string PoolState() const {
        std::ostringstream out;
        out << Real(pool, v::index) << " " << Real(Value(at(pool)[v::fish]), v::index) << " " << (knocked ? 1 : 0);
        return out.str();
    }
    void Watch() { knocked = knocked || (Exists(fish) && Real(fish, v::out) == 1); }
    bool knocked = false;

    Value hostCar = -4, joinerCar = -4, mine = -4, pool = -4, fish = -4;
};

TEST_F(TrapPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("traps_peer", "TrapPeers.DISABLED_Joiner",
                                {{"TRAPS_PEER_TRANSPORT", "TCP"}, {"TRAPS_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) {
        ADD_FAILURE() << "the joiner never arrived";
        joiner.Kill();
        return;
    }
    Level(global[g::g_rpc_net_local_uid].Peek().Real(), 2, true);
    Report("level");
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) {
        ADD_FAILURE() << "the joiner never got ready";
        joiner.Kill();
        return;
    }
    // The race: both peers set the mine off for the joiner; this peer's fuse sends nothing, and the
    // joiner's explosion arrives.
    o::obj_control[v::race] = 1;
    Report("race");
    ASSERT_TRUE(FramesUntil([&] { return !Sent(si::scr_landmine_start).empty(); })) << "not set off here";
    EXPECT_EQ(Numbers(Sent(si::scr_landmine_start)[0])[4], 1);
    // This peer's fuse is held until the joiner's explosion comes: run out here, it would set the
    // mine off anew for the joiner's car beside it (which the joiner's own updates keep there), and
    // each start call puts the fuse on every peer back to three seconds, the joiner's as well. The
    // two processes do not step in time, so on a busy machine the joiner's fuse never ran out.
    EXPECT_TRUE(FramesUntil([&] {
        if (Exists(mine)) at(mine)[v::alarm][0] = 100000;
        return !Exists(mine);
    })) << "the joiner's explosion never came";
    EXPECT_TRUE(Sent(si::scr_landmine_implode).empty()) << "this peer's fuse sent it";
    EXPECT_EQ(Count(o::obj_explosion), 1);
    // This peer's car meets the fish: the slap goes out, the fish is loose here at once.
    // This peer's fish held at the top of a leap, so that the car let down on it meets it there:
    // held at a leap's end, the fish is still sent back to the pool for its next leap a third of a
    // second later, and the car put where it was lands in the water. When the joiner's explosion
    // came decides where in its leaps the fish is now.
    ASSERT_TRUE(Exists(fish));
    ASSERT_TRUE(FramesUntil([&] {
        const double along = Real(fish, v::path_position);
        return along > 0.4 && along < 0.6;
    }, 600)) << "the fish never leapt";
    TSL_WITH(fish) { b::path_end(); }
    MoveCar(hostCar, Real(fish, v::x), Real(fish, v::y) - 50);
    ASSERT_TRUE(FramesUntil([&] { return !Sent(si::__lf_obj_fish_collision_obj_player_).empty(); }, 60))
        << "the car never met the fish: the car at " << Real(hostCar, v::x) << "," << Real(hostCar, v::y) << " state "
        << Real(hostCar, v::playerstate) << ", the fish at " << Real(fish, v::x) << "," << Real(fish, v::y)
        << " along its leap " << Real(fish, v::path_position) << " pathkill " << Real(fish, v::pathkill);
    Watch();
    EXPECT_TRUE(knocked);
    ASSERT_TRUE(FramesUntil([&] { return !Sent(si::__lf_obj_pool_alarm0_).empty(); }, 200)) << "no order for a fish";
    EXPECT_EQ(Numbers(Sent(si::__lf_obj_pool_alarm0_)[0]), (std::vector<double>{kPoolX, kPoolY, 1}));
    const std::string here = PoolState();
    EXPECT_EQ(here.substr(0, 3), "1 1");
    Report("done");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        ADD_FAILURE() << "the joiner never reported";
        joiner.Kill();
        return;
    }
    // The joiner: its mine exploded from its own implode, its fish knocked out by the slap it
    // heard, and the next fish of the same number.
    std::istringstream joined(harness::PeerReportText(1));
    double implodes = -1, blasts = -1, index = -1, fishIndex = -1, out = -2;
    joined >> implodes >> blasts >> index >> fishIndex >> out;
    EXPECT_EQ(implodes, 1);
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(fishIndex, 1);
    EXPECT_EQ(out, 1) << "the slap reached the joiner";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, started by the host test: its fuse sends the explosion; it hears the slap
// and the next fish, sends neither, and reports what it holds.
TEST_F(TrapPeers, DISABLED_Joiner) {
    const char* transport = getenv("TRAPS_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("TRAPS_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "level"; }));
    Level(1, global[g::g_rpc_net_local_uid].Peek().Real(), false);
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "race"; }));
    o::obj_control[v::race] = 1;
    ASSERT_TRUE(FramesUntil([&] { return !Exists(mine); }, 600)) << "the mine never went off";
    const size_t implodes = Sent(si::scr_landmine_implode).size();
    const int blasts = Count(o::obj_explosion);
    ASSERT_TRUE(FramesUntil([&] {
        Watch();
        return harness::PeerReportText(2) == "done";
    }));
    ASSERT_TRUE(FramesUntil([&] {
        Watch();
        return Real(pool, v::index) == 1;
    }, 300)) << "the order never came";
    EXPECT_TRUE(Sent(si::__lf_obj_fish_collision_obj_player_).empty()) << "a slap sent from here";
    EXPECT_TRUE(Sent(si::__lf_obj_pool_alarm0_).empty()) << "an order sent from here";
    Report(std::to_string(implodes) + " " + std::to_string(blasts) + " " + PoolState());
    game.Step(5);
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace traps_test
