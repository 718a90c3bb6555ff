// The waits of a match start from the set-up room's platform, over the recording transport, by the
// game's own clock (a frame a thirtieth of a second): a client whose view had every car on the
// platform asks the server once and waits for its start under the loading screen; the server
// starts from that word; each client says it follows the start as it comes, and one that does not
// (silent, or answering but never following) is taken out of the session as a leave is, within
// five seconds; a client whose server falls silent while it waits is told within five seconds, and
// one whose server answers but never starts gathers on the platform again.
#include <functional>

#include "harness/call_recorder.h"
#include "rpc/rpc_values.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kPlayRoom = 7;
constexpr int kLevel = 9;
constexpr double kFrameMs = 1000.0 / 30;
constexpr const char* kPing = "30 00 00 00 00";

class StartWatch : public SessionRpc {
protected:
    // The empty room stands in for the set-up room: a platform in it, the room counted as a party
    // room, and the room changes the start asks for kept from happening.
    void ToTheSetUpRoom() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::room] = kPlayRoom;
        }
        ASSERT_TRUE(game.StepToRoom(kPlayRoom, 5));
        Frame frame("test", nullptr, nullptr);
        global[g::partysetup_room][0] = kPlayRoom;
        platform = b::instance_create_layer(1000, 1000, "instances", o::obj_platform_start);
        rooms = std::make_unique<CallRecorder>(
            std::vector<std::string>{"room_goto"},
            std::map<std::string, CallRecorder::StandIn>{
                {"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
    }
    void TearDown() override {
        rooms.reset();
        SessionRpc::TearDown();
    }
    // Out of the session and back to the title room, for the next case.
    void Restart() {
        rooms.reset();
        s::rpc_net_reset();
        s::scr_restart_game();
        ASSERT_TRUE(game.StepToRoom(1, 5));
        UseRecordingAdapter();
    }
    static double Now() { return Value(global[g::current_time]).Real(); }
    static bool Active() { return static_cast<bool>(Value(global[g::g_rpc_net_is_active])); }
    // The calls (body numbers) of the packets sent to one remote: a call to everybody (80) or to
    // one user (82).
    static std::vector<int> BodiesSentTo(const char* remote) {
        std::vector<int> out;
        for (const rpc_test::Packet& p : rpc_test::Sent()) {
            if (p.remote != Value(remote)) continue;
            if (p.bytes.size() >= 7 && p.bytes[0] == 0x50) out.push_back(p.bytes[5] | p.bytes[6] << 8);
            if (p.bytes.size() >= 11 && p.bytes[0] == 0x52) out.push_back(p.bytes[9] | p.bytes[10] << 8);
        }
        return out;
    }
    static bool SentTo(const char* remote, const std::string& hex) {
        for (const rpc_test::Packet& p : rpc_test::Sent())
            if (p.remote == Value(remote) && HexOf(p.bytes) == hex) return true;
        return false;
    }
    // Frames until `done`, at most `limit` of them, with `each` before every frame; the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit, const std::function<void()>& each = [] {}) {
        int n = 0;
        while (n < limit && !done()) {
            each();
            Tick(1);
            ++n;
        }
        return n;
    }
    static int Warnings() {
        return (int)std::count_if(rpc_test::Lines().begin(), rpc_test::Lines().end(),
                                  [](const std::string& line) { return line.rfind("[RPC:Warn] ", 0) == 0; });
    }
    std::string Popup() const { return Value(NetVar(v::popup_message)).Text() ? Value(NetVar(v::popup_message)).Text() : ""; }

    Value platform = -4;
    std::unique_ptr<CallRecorder> rooms;
};

// The server's start awaits every client's word that it follows: a client that says so stays; one
// that falls silent, or answers and never follows, is taken out within five seconds of the game's
// clock, told by the kick and counted as gone by the others' "left the game".
TEST_F(StartWatch, AClientThatDoesNotFollowTheServersStartIsTakenOut) {
    struct Case {
        const char* what;
        bool pings, follows;
        double earliestMs, latestMs;   // when it is taken out, from its last word or from the start
    };
    const Case cases[] = {
        {"silent from the start on", false, false, 4000, 4000 + 2 * kFrameMs},
        {"answering, never following", true, false, 5000, 5000 + 2 * kFrameMs},
        {"following", true, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host({{"A", "Bo"}});
        ToTheSetUpRoom();
        ASSERT_FALSE(HasFatalFailure());
        Receive("A", kPing);
        const double start = Now();
        global[g::g_rpc_sender] = 1;   // the server's own run of its start
        s::__lf_obj_platform_start_alarm0_(kLevel);
        ASSERT_EQ(rooms->Of("room_goto").size(), 1u) << "the server goes";
        if (c.follows) Receive("A", "52 01 00 00 00 " + Payload(si::__lf_obj_platform_start_alarm0_following, 0));
        double lastWord = start;
        const int frames = FramesUntil([] { return s::rpc_user_get_count() < Value(2); }, 8 * 30, [&] {
            if (!c.pings) return;
            Receive("A", kPing);
            lastWord = Now();
        });
        if (c.earliestMs < 0) {
            EXPECT_EQ(frames, 8 * 30) << "taken out";
            EXPECT_EQ(s::rpc_user_get_count(), Value(2));
        } else {
            const double after = Now() - (c.pings ? start : lastWord);
            EXPECT_GE(after, c.earliestMs);
            EXPECT_LE(after, c.latestMs);
            EXPECT_EQ(s::rpc_user_get_count(), Value(1));
            EXPECT_TRUE(SentTo("A", "43 07")) << "the client is told it was dropped";
            EXPECT_EQ(Popup(), "Bo left the game. ");
            EXPECT_TRUE(Active()) << "the match goes on";
        }
        Restart();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A client's view of every car on its platform asks the server once; the server's platform takes
// the word as its own view and starts the match a tenth of a second later, once; a word from the
// server itself or with arguments changes nothing.
TEST_F(StartWatch, TheServerStartsFromAClientsWord) {
    Host({{"A", "Bo"}});
    ToTheSetUpRoom();
    ASSERT_FALSE(HasFatalFailure());
    const int word = si::__lf_obj_platform_start_step_all_on;
    // The server's player and the client's, in cars far from the platform.
    for (int slot = 0; slot < 2; ++slot) {
        Frame frame("test", nullptr, nullptr);
        global[g::playeruid][slot] = slot + 1;
        Value car = b::instance_create_layer(300 + 400 * slot, 900, "instances", o::obj_player);
        global[g::player][slot] = car;
        TSL_WITH(car) { s::scr_init_player(69, 1, slot); }
        global[g::playercount] = slot + 1;
    }
    Receive("A", "50 " + Payload(word, 1, "03 07"));
    EXPECT_EQ(Warnings(), 1);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::g_rpc_sender] = 1;
        s::__lf_obj_platform_start_step_all_on();
    }
    Tick(5);
    EXPECT_EQ(Value(at(platform)[v::starting]), Value(0)) << "not on the server's own word, nor on a misfit";
    EXPECT_TRUE(rooms->Of("room_goto").empty());

    global[g::gameroom] = kLevel;
    Receive("A", "52 01 00 00 00 " + Payload(word, 0));
    EXPECT_EQ(Value(at(platform)[v::starting]), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(1));
    Receive("A", "52 01 00 00 00 " + Payload(word, 0));
    Tick(2);
    EXPECT_TRUE(rooms->Of("room_goto").empty());
    Tick(1);
    ASSERT_EQ(rooms->Of("room_goto").size(), 1u) << "a tenth of a second on";
    EXPECT_EQ(rooms->Of("room_goto")[0].Arg(0), kLevel);
    const std::vector<int> sent = BodiesSentTo("A");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), si::__lf_obj_platform_start_alarm0_), 1) << "the start, once";
}

// A client waiting under its loading screen: the server's start ends the wait and the client says
// it follows; a server silent for four seconds tells the player he was disconnected; a server that
// answers and never starts leaves the client's platform gathering again after five.
TEST_F(StartWatch, AClientsWaitForTheStartEnds) {
    struct Case {
        const char* what;
        bool pings, starts;
        double earliestMs, latestMs;
    };
    const Case cases[] = {
        {"the start comes", true, true, -1, -1},
        {"the server falls silent", false, false, 4000, 4000 + 2 * kFrameMs},
        {"the server answers, never starting", true, false, 5000, 5000 + 2 * kFrameMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Join();
        ToTheSetUpRoom();
        ASSERT_FALSE(HasFatalFailure());
        Receive("S", kPing);
        const double asked = Now();
        {
            // As the platform's step does when every car stands on it here.
            Frame frame("test", nullptr, nullptr);
            at(platform)[v::starting] = 1;
            s::scr_platform_start_ask();
        }
        Tick(1);
        EXPECT_EQ(BodiesSentTo("S"), (std::vector<int>{si::__lf_obj_platform_start_step_all_on})) << "asked";
        EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(1)) << "the loading screen";
        if (c.starts) {
            Tick(10);
            Receive("S", kPing);
            Receive("S", "50 " + Payload(si::__lf_obj_platform_start_alarm0_, 1, "03 09"));
            EXPECT_EQ(rooms->Of("room_goto").size(), 1u) << "into the level";
            const std::vector<int> sent = BodiesSentTo("S");
            EXPECT_EQ(sent.back(), si::__lf_obj_platform_start_alarm0_following);
            FramesUntil([] { return false; }, 8 * 30, [&] { Receive("S", kPing); });
            EXPECT_TRUE(Active());
            EXPECT_FALSE(MenuShows(v::mr_status_fail));
        } else {
            double lastWord = asked;
            FramesUntil([&] { return !Active() || Value(at(platform)[v::starting]) == Value(0); }, 8 * 30, [&] {
                if (!c.pings) return;
                Receive("S", kPing);
                lastWord = Now();
            });
            const double after = Now() - (c.pings ? asked : lastWord);
            EXPECT_GE(after, c.earliestMs);
            EXPECT_LE(after, c.latestMs);
            if (c.pings) {
                EXPECT_TRUE(Active()) << "still in the session";
                EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0)) << "the loading screen goes";
            } else {
                EXPECT_FALSE(Active());
                EXPECT_EQ(Popup(), "Disconnected! ");
                EXPECT_TRUE(MenuShows(v::mr_status_fail));
            }
        }
        Restart();
        ASSERT_FALSE(HasFatalFailure());
    }
}

}  // namespace
}  // namespace session_test
