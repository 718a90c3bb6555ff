// Two game processes on loopback TCP, each with a rules screen the test makes: the host's ">" on
// rounds raises the rounds on both, the joiner's click sends nothing and a call it forges changes
// nothing anywhere, a call from the host naming object 1 is told in one warning line on each side,
// and the host's pick of "Pro" reaches the joiner's screen under the host's shown name with the
// preset's rules.
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/console_capture.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

class RulesPeers : public RulesScreen {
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
    // The screen with its buttons made, the pointer away.
    void Screen() {
        CloseMenu();
        MakeScreen();
        game.Step(21);
        Point(100, 1000);
    }
    Value RoundsPlus() const { return game.Get(First(o::obj_rounds_input), v::plus); }
    void PointAtRoundsPlus() {
        Value plus = RoundsPlus();
        Point(N(game.Get(plus, v::x)) + 10, N(game.Get(plus, v::y)) + 20);
    }
    double Rounds() const { return N(game.Global(g::gamerounds)); }
    void Report(std::initializer_list<Value> values) {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> v(values);
        v.resize(4);
        s::rpc_call_ns(v[0], v[1], v[2], v[3], game.ScriptIndex("peer_report"));
    }
    std::vector<Value> NextReport(size_t index) {
        if (!FramesUntil([&] { return harness::PeerReports().size() > index; })) return {};
        return harness::PeerReports()[index];
    }
};

TEST_F(RulesPeers, OverTcp) {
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
    harness::PeerProcess joiner("rules_peer", "RulesPeers.DISABLED_Joiner", {{"RULES_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto stop = [&](const char* why) {
        ADD_FAILURE() << why;
        joiner.Kill();
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_reset();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return stop("the joiner never arrived");
    Screen();
    if (NextReport(0).empty()) return stop("the joiner never got ready");

    // The host's ">" on rounds: 13 here and there.
    ForgetSounds();
    PointAtRoundsPlus();
    EXPECT_EQ(N(game.Get(RoundsPlus(), v::mouse)), 1);
    Click();
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 13);
    EXPECT_EQ(Rounds(), 13);
    EXPECT_EQ(Plays(kPlusSound), 1);
    Point(100, 1000);
    std::vector<Value> there = NextReport(1);
    if (there.empty()) return stop("the joiner never saw the click");
    EXPECT_EQ(N(there[0]), 13) << "the joiner's rounds";
    EXPECT_EQ(N(there[1]), 13) << "its rounds input";
    EXPECT_EQ(N(there[2]), 1) << "the plus sound on the joiner";

    // The joiner's click and the call it forged came before its report.
    std::vector<Value> client = NextReport(2);
    if (client.empty()) return stop("the joiner never clicked");
    EXPECT_EQ(N(client[0]), 13) << "the joiner's rounds after its click and its forged call";
    EXPECT_EQ(N(client[1]), 0) << "its button under its pointer, never lit";
    EXPECT_EQ(N(client[2]), kWhite);
    EXPECT_EQ(Rounds(), 13) << "the forged call";
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 13);
    EXPECT_EQ(Plays(kPlusSound), 1);

    // A call from the host naming object 1.
    std::string console = harness::CaptureConsole([&] {
        Frame frame("test", nullptr, nullptr);
        s::rpc_call(1, si::__lf_obj_plus_btn_step_);
        s::rpc_call_ns("sent", game.ScriptIndex("peer_report"));
    });
    EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << console;
    std::vector<Value> warned = NextReport(3);
    if (warned.empty()) return stop("the joiner never counted its warnings");
    EXPECT_EQ(N(warned[0]), 1) << "warning lines on the joiner";
    EXPECT_EQ(N(warned[1]), 13) << "the joiner's rounds";

    // The host picks "Pro", shown under a name of its own.
    AsScreen([](Inst& self) { self[v::setname][1] = "Pro!"; });
    ClickAt(kButtonX + 140, kButtonY + 30);
    game.Step(16);
    Point(kButtonX + 140, 396);
    game.Step(1);
    Point(100, 1000);
    ASSERT_EQ(N(Var(v::dropdownselected)), 0);
    int pro = RowOf("Pro");
    ASSERT_GE(pro, 0);
    for (int k = 0; k < pro; ++k) {
        game.KeyTap(game.Global(g::kb_key_uidown).Int());
        game.Step(6);
    }
    game.KeyTap(13);
    game.Step(2);
    EXPECT_EQ(N(Var(v::selected)), pro);
    EXPECT_EQ(Rounds(), 10);
    std::vector<Value> picked = NextReport(4);
    if (picked.empty()) return stop("the joiner never saw the pick");
    EXPECT_EQ(S(picked[0]), "Pro!") << "the joiner's screen shows the host's name for it";
    EXPECT_EQ(N(picked[1]), 10) << "and plays its rules";
    EXPECT_EQ(N(picked[2]), 0) << "its rounds input follows them again";
    EXPECT_EQ(N(picked[3]), 45) << "the joiner's race time";

    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    Frame frame("test", nullptr, nullptr);
    s::rpc_net_reset();
}

// The second process, which the host starts.
TEST_F(RulesPeers, DISABLED_Joiner) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(getenv("RULES_PEER_PORT")) << "started by the host tests";
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_net_join("127.0.0.1", harness::PeerPort("RULES_PEER_PORT"));
    }
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_EQ(N(game.Global(g::g_rpc_net_is_server)), 0);
    Screen();
    ForgetSounds();
    Report({"ready"});
    ASSERT_TRUE(FramesUntil([&] { return Rounds() == 13; }));
    Report({Rounds(), Of(o::obj_rounds_input, v::count), Plays(kPlusSound)});

    // A client's click sends nothing; a call it forges is refused by the server's guard.
    PointAtRoundsPlus();
    game.Step(1);
    Value mouse = game.Get(RoundsPlus(), v::mouse), col = game.Get(RoundsPlus(), v::col);
    Click();
    {
        Frame frame("test", nullptr, nullptr);
        s::rpc_call(o::obj_rounds_input.index, si::__lf_obj_plus_btn_step_);
    }
    game.Step(2);
    Point(100, 1000);
    std::string console = harness::CaptureConsole([&] {
        Report({Rounds(), mouse, col});
        FramesUntil([] { return harness::PeerReports().size() >= 1 && harness::PeerReports().back().size() >= 1 &&
                                harness::PeerReports().back()[0] == Value("sent"); });
    });
    Report({harness::CountOf(console, "[RPC:Warn] "), Rounds()});

    ASSERT_TRUE(FramesUntil([&] { return S(Var(v::customname)) == "Pro!" && Rounds() == 10; }));
    game.Step(2);
    Report({Var(v::customname), Rounds(), Of(o::obj_rounds_input, v::custom), game.Global(g::racetime)});
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 5; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace matchsettings_test
