// Two game processes on loopback over TCP, the host the server: the host's warm-up end, next
// round and draw take both peers to the same arenas, and its "One more time" moves both peers'
// bags alike; the joiner's battle start, victor and "One more time" change nothing on the host.
// The host's match end makes the joiner's result page, which shows the host's winner whether the
// winner's call comes after the call that makes the page, as the host sends them, or before it.
#include <cstdlib>
#include <sstream>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "tank_room.h"

namespace tank_test {
namespace {

class TankMatchPeers : public TankRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::tanklevel_list] = s::qs_list_create();
        global[g::tanklevel_listpos] = 0;
        for (int n = 0; n < 4; ++n) global[g::victories][n] = 0;
        // Two players in the match, none wrecked: the host's own referee decides nothing while the
        // test sends the outcomes.
        global[g::playercount] = 2;
    }
    // Frames until `done` holds: within `frames` frames for what this peer does itself; what the
    // other peer does is waited for while it makes progress, however many frames this one runs.
    bool FramesUntil(const std::function<bool()>& done, int frames = 0) {
        return harness::PeerFramesWithin([&] { game.Step(1); }, done, frames);
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }
    // The arena this peer is in or going to, and its bag's place.
    static std::string Where() {
        std::ostringstream out;
        out << Value(global[g::currentlevel]).Real() << " " << Value(global[g::gameroom]).Real() << " "
            << Value(global[g::tanklevel_listpos]).Real();
        return out.str();
    }
};

TEST_F(TankMatchPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("tank_match_peer", "TankMatchPeers.DISABLED_Joiner",
                                {{"TANK_MATCH_PEER_TRANSPORT", "TCP"}, {"TANK_MATCH_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto fail = [&](const char* what) {
        ADD_FAILURE() << what;
        joiner.Kill();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return fail("the joiner never arrived");
    Report("go");
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) return fail("the joiner never got ready");

    // The host's outcomes, one at a time, each answered by where the joiner went.
    const int bodies[3] = {si::__lf_scr_check_victory_1, si::__lf_scr_check_victory_3, si::__lf_scr_check_victory_4};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        global[g::gameend] = 0;
        s::rpc_call(100 + k, bodies[k]);
        const std::string here = Where();
        if (!FramesUntil([&] { return !harness::PeerReportText(1 + k).empty(); })) return fail("the joiner never answered");
        EXPECT_EQ(harness::PeerReportText(1 + k), here) << "the same arena on both";
        EXPECT_EQ(Value(global[g::room]), Value(global[g::gameroom])) << "the host went there";
    }
    // "One more time" from the host: both bags move alike (neither shows the result page).
    s::rpc_call(200, si::__lf_mdef_tankgame_endgame_letsgo);
    const std::string afterOneMore = Where();
    if (!FramesUntil([] { return !harness::PeerReportText(4).empty(); })) return fail("the joiner never answered");
    EXPECT_EQ(harness::PeerReportText(4), afterOneMore);

    // The joiner's own calls.
    const std::string before = Where();
    global[g::pause] = 0;
    Report("your turn");
    if (!FramesUntil([] { return harness::PeerReportText(5) == "sent"; })) return fail("the joiner never sent its calls");
    game.Step(10);
    EXPECT_EQ(Where(), before) << "a client's \"One more time\" moves nothing here";
    EXPECT_EQ(Value(global[g::victories][1]), Value(0)) << "a client's victor counts nothing";
    EXPECT_EQ(Value(o::obj_control[v::current_victor]), Value(-1));
    EXPECT_EQ(Value(global[g::pause]), Value(0)) << "a client's battle start holds nothing";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

TEST_F(TankMatchPeers, TheJoinersResultPageShowsTheHostsWinner) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("tank_match_peer", "TankMatchPeers.DISABLED_ResultJoiner",
                                {{"TANK_MATCH_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto fail = [&](const char* what) {
        ADD_FAILURE() << what;
        joiner.Kill();
        s::rpc_net_reset();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return fail("the joiner never arrived");
    // Here player 0 has won the match; the joiner, which counted no victories, would name player 1.
    global[g::victories][0] = 5;
    struct Round {
        const char* how;
        bool winnerFirst;
        std::string joiner;  // the joiner's page after each of the host's calls there, in order
    };
    const Round rounds[] = {
        {"as the host sends them", false, "made 1 0|winner 0 1"},
        {"the winner first", true, "winner none|made 0 1|winner 0 1"},
    };
    for (size_t k = 0; k < std::size(rounds); ++k) {
        SCOPED_TRACE(rounds[k].how);
        TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        if (rounds[k].winnerFirst) s::rpc_call_ns(0, si::__lf_obj_game_summary_tankgame_create_);
        s::rpc_call(si::__lf_scr_race_end_tankgame_);
        ASSERT_TRUE(b::instance_exists(o::obj_game_summary_tankgame));
        EXPECT_EQ(Value(o::obj_game_summary_tankgame[v::win]), Value(0)) << "the winner the host sent";
        if (!FramesUntil([&] { return !harness::PeerReportText(k).empty(); })) return fail("the joiner never reported");
        EXPECT_EQ(harness::PeerReportText(k), rounds[k].joiner);
    }
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process of the result's test: after each of the host's calls that make or name its
// result page, what the page shows (its winner and whether it is shown), or "none"; once both have
// come, told to the host and the page gone for the next round.
TEST_F(TankMatchPeers, DISABLED_ResultJoiner) {
    ASSERT_TRUE(getenv("TANK_MATCH_PEER_PORT")) << "started by the host test";
    harness::UsePeerTransport(game, "TCP");
    std::vector<std::string> seen;
    bool made = false, named = false;
    harness::PeerSpyOnReceivedCalls(
        [&](const harness::ReceivedCall& call) {
            const bool make = call.body == si::__lf_scr_race_end_tankgame_;
            if (!call.remote || (!make && call.body != si::__lf_obj_game_summary_tankgame_create_)) return;
            std::ostringstream out;
            out << (make ? "made" : "winner");
            if (b::instance_exists(o::obj_game_summary_tankgame))
                out << " " << Value(o::obj_game_summary_tankgame[v::win]).Real() << " "
                    << Value(o::obj_game_summary_tankgame[v::visible]).Real();
            else
                out << " none";
            seen.push_back(out.str());
            (make ? made : named) = true;
            // The winner the host's page sends comes after the call that makes it.
            if (make) named = false;
        },
        {si::__lf_scr_race_end_tankgame_, si::__lf_obj_game_summary_tankgame_create_});
    s::rpc_net_join("127.0.0.1", harness::PeerPort("TANK_MATCH_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(FramesUntil([&] { return made && named; })) << "round " << k << " never ended";
        std::string text;
        for (const std::string& one : seen) text += (text.empty() ? "" : "|") + one;
        seen.clear();
        made = named = false;
        TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        Report(text);
    }
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

// The second process, started by the host test.
TEST_F(TankMatchPeers, DISABLED_Joiner) {
    const char* transport = getenv("TANK_MATCH_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("TANK_MATCH_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "go"; }));
    Report("ready");
    for (int k = 0; k < 4; ++k) {
        const double pos = Value(global[g::tanklevel_listpos]).Real();
        const bool empty = static_cast<bool>(s::qs_list_empty(global[g::tanklevel_list]));
        ASSERT_TRUE(FramesUntil([&] {
            return static_cast<bool>(s::qs_list_empty(global[g::tanklevel_list])) != empty ||
                   Value(global[g::tanklevel_listpos]).Real() != pos;
        })) << "outcome " << k << " never came";
        Report(Where());
    }
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "your turn"; }));
    s::rpc_call(si::__lf_scr_tankgame_start_battle_start);
    s::rpc_call(1, 3, si::__lf_scr_check_victory_2);
    s::rpc_call(300, si::__lf_mdef_tankgame_endgame_letsgo);
    Report("sent");
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 6; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace tank_test
