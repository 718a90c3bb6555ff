// Two game processes on loopback TCP, each on its title menu with a crate and a shop customiser
// the test makes: the host's click on a category reaches the joiner's screen with its sound, the
// joiner's click and a call it forges change nothing anywhere, and calls from the host naming
// what no screen holds are each told in one warning line on both sides.
#include <cstdlib>
#include <functional>
#include <string>

#include "customiser_fixture.h"
#include "harness/console_capture.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace matchsettings_test {
namespace {

// The screen is put at x = 641, on pixels the test window reaches; category c's tile is then
// centred near (642, 333 + 72 × c).
constexpr double kScreenX = 641;
double CategoryY(int c) { return 300 + 72 * c + 33; }

class CustomiserPeers : public Customiser {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        StartOnTitle();
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        harness::UsePeerTransport(game, "TCP");
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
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
    void Report(std::initializer_list<Value> values) {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> v(values);
        v.resize(4);
        s::rpc_call_ns(v[0], v[1], v[2], v[3], game.ScriptIndex("peer_report"));
    }
    // The joiner's next report, once it has come.
    std::vector<Value> NextReport(size_t index) {
        if (!FramesUntil([&] { return harness::PeerReports().size() > index; })) return {};
        return harness::PeerReports()[index];
    }
    Value shop = -4;
};

TEST_F(CustomiserPeers, OverTcp) {
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_host(0);
    }
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    int port = -1;
    {
        Frame frame("test", nullptr, nullptr);
        port = harness::SessionPort();
    }
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("customiser_peer", "CustomiserPeers.DISABLED_Joiner",
                                {{"CUSTOMISER_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto stop = [&](const char* why) {
        ADD_FAILURE() << why;
        joiner.Kill();
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_reset();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return stop("the joiner never arrived");
    Screens();
    if (NextReport(0).empty()) return stop("the joiner never got ready");

    // The host's click: weight 1 and the item sound here and there.
    ForgetSounds();
    PointAt(kScreenX + 1, CategoryY(2));
    Click();
    EXPECT_EQ(Weight(2), Value(1));
    EXPECT_EQ(Plays(kItemSound), 1);
    EXPECT_EQ(HostVar(v::confirmedsavename), Value(0));
    std::vector<Value> there = NextReport(1);
    if (there.empty()) return stop("the joiner never saw the click");
    EXPECT_EQ(there[0], Value(1)) << "the joiner's weight of category 2";
    EXPECT_EQ(there[1], Value(1)) << "the item sound on the joiner";

    // The joiner's own click and the call it forged came before its report.
    std::vector<Value> client = NextReport(2);
    if (client.empty()) return stop("the joiner never clicked");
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
    if (warned.empty()) return stop("the joiner never counted its warnings");
    EXPECT_EQ(warned[0], Value(4)) << "warning lines on the joiner";
    EXPECT_EQ(warned[1], Value(1)) << "the item sound on the joiner, once in all";
    EXPECT_EQ(warned[2], Value(0)) << "the joiner's stock of part (0, 3)";

    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    Frame frame("test", nullptr, nullptr);
    s::rpc_net_reset();
}

// The second process, which the host starts.
TEST_F(CustomiserPeers, DISABLED_Joiner) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(getenv("CUSTOMISER_PEER_PORT")) << "started by the host tests";
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_join("127.0.0.1", harness::PeerPort("CUSTOMISER_PEER_PORT"));
    }
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_EQ(game.Global(g::g_rpc_net_is_server), Value(0));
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
