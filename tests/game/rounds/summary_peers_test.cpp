// The game summary over a real session: two game processes on loopback TCP. The joiner's summary
// waits hidden for the server's call; the server works out a match that nobody won an award in
// (no jumps, no speed tickets) and sends -1 for both awards, and the joiner's summary shows the
// server's values, the player its praise names among them. Each peer ends its last race off its
// own clock, so the server's call may also come first: the joiner makes its summary only once the
// call has run there, and that summary shows the server's values from the start.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "round_room.h"

namespace rounds_test {
namespace {

class SummaryPeers : public RoundRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        RoundRoom::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // Both peers' match: two players, player 1 first over the line, no jump and no speed ticket.
    static void Match() {
        global[g::playercount] = 2;
        for (int p = 0; p < 2; ++p) {
            global[g::finishtime][p] = p == 1 ? 31.5 : 0;
            global[g::stars][p] = 0;
            global[g::jumps][p] = 0;
            global[g::speedtickets][p] = 0;
            global[g::trickpts][p] = 0;
        }
    }
    static std::vector<Value> Shown() {
        auto s = at(b::instance_find(o::obj_game_summary, 0));
        return {s[v::visible], s[v::jumper], s[v::flasher], s[v::win], s[v::rtx], s[v::randomp]};
    }
};

TEST_F(SummaryPeers, TheClientsSummaryShowsWithNobodyAwarded) {
    game.WaitForAudioGroups();
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("summary_peer", "SummaryPeers.DISABLED_Joiner", {{"SUMMARY_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    auto stop = [&](const char* why) {
        ADD_FAILURE() << why;
        joiner.Kill();
        s::rpc_net_reset();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return stop("the joiner never arrived");
    if (!FramesUntil([] { return !harness::PeerReports().empty(); })) return stop("the joiner's summary never waited");
    Match();
    b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    std::vector<Value> here = Shown();
    EXPECT_EQ(std::vector<Value>(here.begin(), here.begin() + 4), (std::vector<Value>{1, -1, -1, 1}))
        << "the server's own summary: nobody awarded, player 1 won";
    if (!FramesUntil([] { return harness::PeerReports().size() >= 2; })) return stop("the joiner never reported");
    EXPECT_EQ(harness::PeerReports()[1], here) << "the joiner's summary shows the server's values";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

TEST_F(SummaryPeers, TheClientsSummaryMadeAfterTheServersCallShowsIt) {
    game.WaitForAudioGroups();
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("summary_peer", "SummaryPeers.DISABLED_Joiner",
                                {{"SUMMARY_PEER_PORT", std::to_string(port)}, {"SUMMARY_PEER_LATE", "1"}});
    ASSERT_TRUE(joiner.Started());
    auto stop = [&](const char* why) {
        ADD_FAILURE() << why;
        joiner.Kill();
        s::rpc_net_reset();
    };
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return stop("the joiner never arrived");
    // The joiner's last race is still on: it has no summary yet.
    if (!FramesUntil([] { return !harness::PeerReports().empty(); })) return stop("the joiner never said it raced on");
    EXPECT_EQ(harness::PeerReportText(0), "racing");
    Match();
    b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    std::vector<Value> here = Shown();
    if (!FramesUntil([] { return harness::PeerReports().size() >= 2; })) return stop("the joiner never reported");
    EXPECT_EQ(harness::PeerReports()[1], here) << "the joiner's summary, made after the call, shows the server's values";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, which the host starts: its summary made before the server's call, or, with
// SUMMARY_PEER_LATE, once the call has run here.
TEST_F(SummaryPeers, DISABLED_Joiner) {
    ASSERT_TRUE(getenv("SUMMARY_PEER_PORT")) << "started by the host test";
    const bool late = getenv("SUMMARY_PEER_LATE") != nullptr;
    game.WaitForAudioGroups();
    harness::UsePeerTransport(game, "TCP");
    harness::PeerSpyOnReceivedCalls(nullptr, {si::__lf_obj_game_summary_create_});
    s::rpc_net_join("127.0.0.1", harness::PeerPort("SUMMARY_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    Match();
    if (late) {
        s::rpc_call_ns("racing", game.ScriptIndex("peer_report"));
        ASSERT_TRUE(FramesUntil([] { return !harness::PeerReceivedOf(si::__lf_obj_game_summary_create_).empty(); }))
            << "the server's call never came";
        ASSERT_FALSE(b::instance_exists(o::obj_game_summary)) << "the call came before this peer's summary";
        b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
        std::vector<Value> shown = Shown();
        s::rpc_call_ns(shown[0], shown[1], shown[2], shown[3], shown[4], shown[5], game.ScriptIndex("peer_report"));
        EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
        game.Finish();
        return;
    }
    Value summary = b::instance_create_layer(0, 0, "instances", o::obj_game_summary);
    EXPECT_EQ(Shown()[0], Value(0)) << "a client's summary waits hidden";
    // Whatever player this peer's own draw would praise, it shows the server's.
    at(summary)[v::randomp] = 3;
    s::rpc_call_ns("waiting", game.ScriptIndex("peer_report"));
    EXPECT_TRUE(FramesUntil([] { return Shown()[0] == Value(1); })) << "the server's call showed it";
    std::vector<Value> shown = Shown();
    s::rpc_call_ns(shown[0], shown[1], shown[2], shown[3], shown[4], shown[5], game.ScriptIndex("peer_report"));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace rounds_test
