// Two game processes on loopback, the host the server, each with the same goo cannon of the
// joiner's player 1: in the race of the host's player 0 both barrels take their shot, but only
// the host's (the current player's peer) sends the fire, and the one blob it makes has one network
// id on both; in the build phase the joiner's stick turns the barrel, and its turn calls leave one
// angle on both.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "goo_room.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace largetraps_test {
namespace {

class GooPeers : public GooRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        GooRoom::SetUp();
        // The barrel's angle as each turn call from the other peer left it, as the call ran.
        harness::PeerSpyOnReceivedCalls([this](const harness::ReceivedCall& call) {
            if (call.remote && call.body == si::__lf_obj_goocanon_step_1 && b::instance_exists(cannon))
                turnedTo = Real(cannon, v::phy_rotation);
        });
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([&] { game.Step(1); }, done);
    }
    // What both peers hold: the joiner's mount, turned by the placer's 270 and aimed, whose barrel
    // reloads by itself no more (each shot below is armed by hand). The race is the host's player's.
    void Level(double hostUid, double joinerUid) {
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        o::obj_control[v::ffa_pl] = 0;
        Value mount = b::instance_create_layer(1500, 600, "instances", o::obj_goocanon_mount);
        at(mount)[v::phy_rotation] = -270;
        at(mount)[v::builder] = kBuilder;
        game.Step(kFrames / 2);
        cannon = Cannon(mount);
        at(cannon)[v::go] = 0;
        at(cannon)[v::alarm][1] = -1;
        sends->calls.clear();
    }
    void Arm() { at(cannon)[v::canshoot] = 1; }
    // The build phase with both players' helicopters, player 1's within reach of the barrel.
    void BuildPhase(bool host) {
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 1;
        for (int slot : {0, 1}) {
            global[g::playerpad][slot] = cars_test::kKeyboard + slot;
            Value heli = b::instance_create_layer(slot == 1 ? 1600 : 400, 600, "instances", o::obj_player);
            global[g::player][slot] = heli;
            TSL_WITH(heli) { s::scr_init_player(global[g::playerpad][slot], 2, slot); }
            at(heli)[v::is_remote] = (slot == 0) != host ? 1 : 0;
        }
    }
    static std::vector<Value> WithIndex(double index) {
        std::vector<Value> out;
        for (const Value& blob : Blobs())
            if (Real(blob, v::index) == index) out.push_back(blob);
        return out;
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    Value cannon = -4;
    double turnedTo = -1;
};

TEST_F(GooPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("large_traps_peer", "GooPeers.DISABLED_Joiner",
                                {{"LARGE_TRAPS_PEER_TRANSPORT", "TCP"}, {"LARGE_TRAPS_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto fail = [&](const char* what) {
        ADD_FAILURE() << what;
        joiner.Kill();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return fail("the joiner never arrived");
    Level(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
    Report("level");
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) return fail("the joiner never got ready");

    // The shot: this peer's player races, so this peer sends the fire.
    Arm();
    game.Step(1);
    EXPECT_EQ(Sent(si::__lf_obj_goocanon_step_2).size(), 1u);
    ASSERT_EQ(Blobs().size(), 1u);
    EXPECT_EQ(WithIndex(1).size(), 1u);
    Report("fired");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) return fail("the joiner never reported its blobs");
    EXPECT_EQ(harness::PeerReportText(1), "blobs 1 with index 1 1 sent 0") << "the joiner's shot sent nothing; the host's made one blob there";
    game.Step(2);
    EXPECT_EQ(Blobs().size(), 1u) << "the joiner's shot made none here";

    // The turn: the joiner's stick, on the joiner's peer alone.
    BuildPhase(true);
    Report("build");
    if (!FramesUntil([] { return !harness::PeerReportText(2).empty(); })) return fail("the joiner never turned");
    double angle = 0;
    std::istringstream(harness::PeerReportText(2).substr(5)) >> angle;
    EXPECT_NEAR(angle, 90 + 0.8 * 20, 1e-3);
    // The joiner's turn calls came before its report: all of them ran here, and the last left the
    // barrel at the joiner's angle.
    EXPECT_EQ(harness::PeerReceivedOf(si::__lf_obj_goocanon_step_1).size(), 20u) << "the joiner's turns";
    EXPECT_NEAR(turnedTo, angle, 1e-3) << "the barrel as the joiner's last turn left it here";
    EXPECT_TRUE(Sent(si::__lf_obj_goocanon_step_1).empty()) << "this peer reads no stick of player 1";
    Report("done");
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, started by the host test.
TEST_F(GooPeers, DISABLED_Joiner) {
    const char* transport = getenv("LARGE_TRAPS_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("LARGE_TRAPS_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "level"; }));
    Level(1, global[g::g_rpc_net_local_uid].Peek().Real());
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "fired"; }));
    // This peer's barrel takes the shot too: its sound, and no call.
    Arm();
    game.Step(1);
    EXPECT_EQ(Real(cannon, v::canshoot), 0);
    ASSERT_TRUE(FramesUntil([] { return !Blobs().empty(); })) << "the host's fire never came";
    game.Step(2);
    std::ostringstream blobs;
    blobs << "blobs " << Blobs().size() << " with index 1 " << WithIndex(1).size() << " sent "
          << Sent(si::__lf_obj_goocanon_step_2).size();
    Report(blobs.str());

    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(2) == "build"; }));
    BuildPhase(false);
    game.Step(1);
    {
        // Player 1's right stick held right for 20 steps.
        bool held = true;
        CallRecorder stick({"gamepad_axis_value"},
                           {{"gamepad_axis_value", [&](const std::vector<Value>& a) {
                                 return held && a.size() > 1 && a[1] == Value(global[g::gp_axis_uihor]) ? Value(1)
                                                                                                       : Value(0);
                             }}});
        global[g::playerpad][1] = 0;
        game.Step(20);
        held = false;
        global[g::playerpad][1] = cars_test::kKeyboard + 1;
        game.Step(1);
    }
    EXPECT_EQ(Sent(si::__lf_obj_goocanon_step_1).size(), 20u);
    std::ostringstream turned;
    turned << "turn " << Real(cannon, v::phy_rotation);
    Report(turned.str());
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(3) == "done"; }));
    game.Step(5);
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace largetraps_test
