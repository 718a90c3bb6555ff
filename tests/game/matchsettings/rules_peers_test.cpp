// Two game processes on loopback TCP, each with a rules screen the test makes: the host's ">" on
// rounds raises the rounds on both, the joiner's click sends nothing and a call it forges changes
// nothing anywhere, a call from the host naming object 1 is told in one warning line on each side,
// and the host's pick of "Pro" reaches the joiner's screen under the host's shown name with the
// preset's rules.
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/console_capture.h"
#include "rules_fixture.h"
#include "screen_peers.h"

namespace matchsettings_test {
namespace {

class RulesPeers : public ScreenPeers<RulesScreen> {
protected:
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
};

TEST_F(RulesPeers, OverTcp) {
    if (HasFatalFailure()) return;
    if (!Host("rules_peer", "RulesPeers.DISABLED_Joiner", "RULES_PEER_PORT")) return;
    Screen();
    if (NextReport(0).empty()) return Stop("the joiner never got ready");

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
    if (there.empty()) return Stop("the joiner never saw the click");
    EXPECT_EQ(N(there[0]), 13) << "the joiner's rounds";
    EXPECT_EQ(N(there[1]), 13) << "its rounds input";
    EXPECT_EQ(N(there[2]), 1) << "the plus sound on the joiner";

    // The joiner's click and the call it forged came before its report.
    std::vector<Value> client = NextReport(2);
    if (client.empty()) return Stop("the joiner never clicked");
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
    if (warned.empty()) return Stop("the joiner never counted its warnings");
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
    if (picked.empty()) return Stop("the joiner never saw the pick");
    EXPECT_EQ(S(picked[0]), "Pro!") << "the joiner's screen shows the host's name for it";
    EXPECT_EQ(N(picked[1]), 10) << "and plays its rules";
    EXPECT_EQ(N(picked[2]), 0) << "its rounds input follows them again";
    EXPECT_EQ(N(picked[3]), 45) << "the joiner's race time";

    End();
}

// The second process, which the host starts.
TEST_F(RulesPeers, DISABLED_Joiner) {
    if (HasFatalFailure()) return;
    if (!Join("RULES_PEER_PORT")) return;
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
