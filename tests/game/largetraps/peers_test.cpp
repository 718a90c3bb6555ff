// Two game processes on loopback, the host the server, each with the same UFO over the joiner's
// car and a view of its own: each peer's UFO takes the car and sends its own random point, but
// only the call of the car's owner (the joiner) moves it, to the joiner's point on both: where the
// call left the car as it ran on each peer, before any physics step moved it on.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "large_traps_room.h"

namespace largetraps_test {
namespace {

class LargeTrapPeers : public LargeTraps {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        LargeTraps::SetUp();
        // Where each transport call that moved the joiner's car left it, read as the call ran:
        // the frame's physics step, which sets a car down from its point, comes after.
        harness::PeerSpyOnReceivedCalls([this](const harness::ReceivedCall& call) {
            if (call.body != si::__lf_ufo_transport || !b::instance_exists(car)) return;
            const double x = Real(car, v::phy_position_x), y = Real(car, v::phy_position_y);
            if (call.args.size() != 3 || std::abs(x - call.args[1].Real()) > kPlaced) return;
            landed = true;
            landedAt[0] = x;
            landedAt[1] = y;
        });
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([&] { game.Step(1); }, done);
    }
    // What both peers hold: the host's player 0 far from the UFO, the joiner's player 1 right
    // under it, and the UFO, which does not hover and captures once `Enable` lets it. Each peer
    // throws a rival's car into its own view: the host's on the left, the joiner's on the right.
    void Level(double hostUid, double joinerUid, bool host) {
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        Car(0, 300);
        car = Car(1, 1500);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        for (int slot : {0, 1}) at(global[g::player][slot])[v::is_remote] = (slot == 0) != host ? 1 : 0;
        global[g::view_camera][0] =
            host ? b::camera_create_view(0, 0, 900, 1080, 0, -1, -1, -1, 0, 0)
                 : b::camera_create_view(2400, 0, 1400, 1080, 0, -1, -1, -1, 0, 0);
        ufo = Place(o::obj_ufo, 1500, 1080, -4);
        auto u = at(ufo);
        u[v::alarm][0] = -1;
        u[v::transport] = 0;
        sends->calls.clear();
    }
    void Enable() {
        at(ufo)[v::transport] = 1;
        at(ufo)[v::alarm][2] = -1;
    }
    std::vector<double> Point() const {
        auto calls = Sent(si::__lf_ufo_transport);
        return calls.empty() ? std::vector<double>{} : Numbers(calls.back());
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    // A physics body keeps its place in single precision.
    static constexpr double kPlaced = 1e-3;
    Value car = -4, ufo = -4;
    bool landed = false;
    double landedAt[2] = {0, 0};
};

TEST_F(LargeTrapPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("large_traps_peer", "LargeTrapPeers.DISABLED_Joiner",
                                {{"LARGE_TRAPS_PEER_TRANSPORT", "TCP"},
                                 {"LARGE_TRAPS_PEER_PORT", std::to_string(port)}});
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
    // This peer's UFO takes the joiner's car first and sends its own point, which moves nothing.
    Enable();
    ASSERT_TRUE(FramesUntil([&] { return !Point().empty(); })) << "this peer's UFO took nothing";
    const std::vector<double> mine = Point();
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0], 1);
    EXPECT_LT(mine[1], 900) << "a point of this peer's view";
    EXPECT_NEAR(Real(car, v::x), 1500, 20) << "not this peer's car to move";
    Report("go");
    if (!FramesUntil([&] { return !harness::PeerReportText(1).empty(); })) {
        ADD_FAILURE() << "the joiner never reported";
        joiner.Kill();
        return;
    }
    // What the joiner sent, and where its own call put the car there as it ran.
    double jx = 0, jy = 0, setX = 0, setY = 0;
    std::istringstream(harness::PeerReportText(1)) >> jx >> jy >> setX >> setY;
    EXPECT_GT(jx, 2400) << "a point of the joiner's view";
    // The joiner's call came before its report: it ran here with the joiner's point and put the
    // car there, as it did on the joiner.
    const std::vector<harness::ReceivedCall> calls = harness::PeerReceivedOf(si::__lf_ufo_transport);
    ASSERT_EQ(calls.size(), 1u) << "the joiner's call";
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[1].Real(), jx);
    EXPECT_EQ(calls[0].args[2].Real(), jy);
    ASSERT_TRUE(landed) << "the call ran with no car to move";
    EXPECT_NEAR(landedAt[0], jx, kPlaced) << "where the call put the car here";
    EXPECT_NEAR(landedAt[1], jy, kPlaced);
    EXPECT_NEAR(setX, jx, kPlaced) << "where the call put the car on the joiner";
    EXPECT_NEAR(setY, jy, kPlaced);
    Report("done");
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, started by the host test: its UFO takes its own car once the host's call
// has come and gone, and its own call sets the car down at its point.
TEST_F(LargeTrapPeers, DISABLED_Joiner) {
    const char* transport = getenv("LARGE_TRAPS_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("LARGE_TRAPS_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "level"; }));
    Level(1, global[g::g_rpc_net_local_uid].Peek().Real(), false);
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "go"; }));
    EXPECT_NEAR(Real(car, v::x), 1500, 20) << "the host's call moved this peer's car";
    EXPECT_FALSE(landed) << "the host's call put the car somewhere";
    Enable();
    ASSERT_TRUE(FramesUntil([&] { return !Point().empty(); })) << "this peer's UFO took nothing";
    const std::vector<double> mine = Point();
    ASSERT_EQ(mine.size(), 3u);
    ASSERT_TRUE(landed) << "this peer's own call put the car nowhere";
    std::ostringstream report;
    report.precision(17);
    report << mine[1] << " " << mine[2] << " " << landedAt[0] << " " << landedAt[1];
    Report(report.str());
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(2) == "done"; }));
    game.Step(5);
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace largetraps_test
