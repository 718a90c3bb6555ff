// Two game processes on loopback TCP, each on its title menu with a crate and a shop customiser
// the test makes: the host's click on a category reaches the joiner's screen with its sound, the
// joiner's click and a call it forges change nothing anywhere, and calls from the host naming
// what no screen holds are each told in one warning line on both sides.
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/console_capture.h"
#include "screen_peers.h"

namespace matchsettings_test {
namespace {

// The screen is put at x = 641, on pixels the test window reaches; category c's tile is then
// centred near (642, 333 + 72 × c).
constexpr double kScreenX = 641;
double CategoryY(int c) { return 300 + 72 * c + 33; }

class CustomiserPeers : public ScreenPeers<Customiser> {
protected:
    // Both customisers, settled at x = 641.
    void Screens() {
        {
            Frame frame("test", nullptr, nullptr);
            screen = b::instance_create_layer(0, 0, "instances", o::obj_crate_customiser);
            shop = b::instance_create_layer(0, 0, "instances", o::obj_shop_customiser);
        }
        game.Step(21);
        AsScreen([](Inst& self) { self[v::x] = kScreenX; });
        Frame frame("test", nullptr, nullptr);
        o::obj_menu[v::confirmedsavename] = 1;
    }
    Value Weight(int c) const { return Var(v::cat_chance)[c]; }
    Value shop = -4;
};

TEST_F(CustomiserPeers, OverTcp) {
    if (HasFatalFailure()) return;
    if (!Host("customiser_peer", "CustomiserPeers.DISABLED_Joiner", "CUSTOMISER_PEER_PORT")) return;
    Screens();
    if (NextReport(0).empty()) return Stop("the joiner never got ready");

    // The host's click: weight 1 and the item sound here and there.
    ForgetSounds();
    PointAt(kScreenX + 1, CategoryY(2));
    Click();
    EXPECT_EQ(Weight(2), Value(1));
    EXPECT_EQ(Plays(kItemSound), 1);
    EXPECT_EQ(HostVar(v::confirmedsavename), Value(0));
    std::vector<Value> there = NextReport(1);
    if (there.empty()) return Stop("the joiner never saw the click");
    EXPECT_EQ(there[0], Value(1)) << "the joiner's weight of category 2";
    EXPECT_EQ(there[1], Value(1)) << "the item sound on the joiner";

    // The joiner's own click and the call it forged came before its report.
    std::vector<Value> client = NextReport(2);
    if (client.empty()) return Stop("the joiner never clicked");
    EXPECT_EQ(client[0], Value(0)) << "category 3 on the joiner after its click";
    EXPECT_EQ(client[1], Value(0)) << "category 4 on the joiner after its forged call";
    EXPECT_EQ(client[2], Value(1)) << "its tile still showed the pointer";
    EXPECT_EQ(client[3], Value(1)) << "and its confirmed name stayed";
    EXPECT_EQ(Weight(3), Value(0));
    EXPECT_EQ(Weight(4), Value(0)) << "the forged call";
    EXPECT_EQ(Plays(kItemSound), 1);

    // Calls naming what no screen holds.
    std::string console = harness::CaptureConsole([&] {
        Frame frame("test", nullptr, nullptr);
        s::rpc_call(7, si::__lf_obj_crate_customiser_step_);
        s::rpc_call(0, 40, si::__lf_obj_crate_customiser_step_1);
        s::rpc_call(0, 3, 11, si::__lf_obj_shop_customiser_step_);
        s::rpc_call(3, 9, si::__lf_obj_shop_customiser_step_1);
        s::rpc_call_ns("sent", game.ScriptIndex("peer_report"));
    });
    EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 4) << console;
    EXPECT_EQ(Plays(kItemSound), 1);
    EXPECT_EQ(Value(game.Get(shop, v::stock)[0][3]), Value(0));
    std::vector<Value> warned = NextReport(3);
    if (warned.empty()) return Stop("the joiner never counted its warnings");
    EXPECT_EQ(warned[0], Value(4)) << "warning lines on the joiner";
    EXPECT_EQ(warned[1], Value(1)) << "the item sound on the joiner, once in all";
    EXPECT_EQ(warned[2], Value(0)) << "the joiner's stock of part (0, 3)";

    End();
}

// The second process, which the host starts.
TEST_F(CustomiserPeers, DISABLED_Joiner) {
    if (HasFatalFailure()) return;
    if (!Join("CUSTOMISER_PEER_PORT")) return;
    Screens();
    ForgetSounds();
    Report({"ready"});
    ASSERT_TRUE(FramesUntil([&] { return Weight(2) == Value(1); }));
    Report({Weight(2), Plays(kItemSound)});

    // A client's click sends nothing; a call it forges is refused by the server's guard.
    PointAt(kScreenX + 1, CategoryY(3));
    Value shown = Var(v::over)[3];
    Click();
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_call(4, si::__lf_obj_crate_customiser_step_);
    }
    game.Step(1);
    // The pointer goes before the host's calls, so that a click there could not be mistaken.
    PointAway();
    std::string console = harness::CaptureConsole([&] {
        Report({Weight(3), Weight(4), shown, HostVar(v::confirmedsavename)});
        FramesUntil([] { return harness::PeerReports().size() >= 1 && harness::PeerReports().back().size() >= 1 &&
                                harness::PeerReports().back()[0] == Value("sent"); });
    });
    Report({harness::CountOf(console, "[RPC:Warn] "), Plays(kItemSound), Value(game.Get(shop, v::stock)[0][3])});
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 4; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace matchsettings_test
