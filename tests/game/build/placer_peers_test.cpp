// Two game processes on loopback, the host the server and the machine of player 0, who holds the
// 6 x 2 ramp in the build round: he flips it to climb and puts it down by his keys, and the joiner
// shows the same mirrored ghost and makes the same part, the ramp turned to climb, at the same
// place and turn as the host.
#include <functional>
#include <sstream>
#include <string>

#include "harness/peer_level.h"
#include "placer_room.h"

namespace build_test {
namespace {

class PlacerPeers : public PlacerRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        PlacerRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
    }
    // Both peers: player 0, the host's, in his helicopter with the ramp chosen in his HUD, and the
    // joiner's player 1.
    void Level(double hostUid, double joinerUid) {
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        global[g::playerpad][0] = players_test::kKeyboard;
        Value heli = b::instance_create_layer(1000, 500, "instances", o::obj_player);
        global[g::player][0] = heli;
        TSL_WITH(heli) { s::scr_init_player(players_test::kKeyboard, 2, 0); }
        Value hud = MakeHud(0);
        Give(0, 1, 3);
        Choose(hud, 0);
        HudStep();
    }
    // The placer's mirror and the ramp made, its object, place and turn, as text ("" while none).
    static std::string View() {
        std::ostringstream out;
        const Value placer = PlacerOf(global[g::gui][0]);
        if (b::instance_exists(placer)) out << Value(at(placer)[v::flip]).Real();
        else out << "no placer";
        for (ObjectId ramp : {o::obj_ramp_6x2, o::obj_ramp_6x2_flip}) {
            Value part = b::instance_find(ramp, 0);
            if (part == Value(-4)) continue;
            out << " " << ramp.index << " " << Value(at(part)[v::x]).Real() << " " << Value(at(part)[v::y]).Real() << " "
                << Value(at(part)[v::phy_rotation]).Real();
        }
        return out.str();
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    static bool Placed() {
        return b::instance_exists(o::obj_ramp_6x2) || b::instance_exists(o::obj_ramp_6x2_flip);
    }
    void Tap(GlobalId binding) {
        const int key = Value(global[binding]).Int();
        game.KeyDown(key);
        Frames(2);
        game.KeyUp(key);
        Frames(1);
    }

    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "PLACER_PEER"};
};

TEST_F(PlacerPeers, AFlippedRampPutDownByTheHostsPlayerIsTheSameOnTheJoiner) {
    if (!peers.Host("placer_peer", "PlacerPeers.DISABLED_Joiner")) return;
    Tap(g::kb_key_flip);
    ASSERT_EQ(Value(at(PlacerOf(global[g::gui][0]))[v::flip]), Value(1)) << "flipped to climb";
    // Put down once the joiner's placer shows the ramp flipped too.
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "flipped"; })) << "the joiner never flipped";
    Tap(g::kb_key_place);
    ASSERT_TRUE(b::instance_exists(o::obj_ramp_6x2_flip)) << "the ramp turned to climb, put down here";
    const std::string mine = View();
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReports().size() >= 3; })) << "the joiner never reported";
    EXPECT_EQ(harness::PeerReportText(2), mine) << "the joiner's ghost and part against the host's";
    peers.End();
}

// The second process, which the host starts: it says when its placer of player 0 shows the ramp
// flipped, and then what it made of the host's place call.
TEST_F(PlacerPeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return Value(at(PlacerOf(global[g::gui][0]))[v::flip]) == Value(1); }));
    Report("flipped");
    ASSERT_TRUE(FramesUntil(Placed)) << "no ramp made here";
    // The placer's mirror as the place call left it, the part's place and turn.
    Report(View());
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 3; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace build_test
