// Two game processes on loopback, the host the server, each on the first course with the host's
// player 0 and the joiner's player 1, both lost in the gulf past the first checkpoint: the race
// after the build round starts both cars over the checkpoint, spread by the order their players
// reached it. Each peer counts that order off its own copies of the cars, the other peer's car a
// frame or two behind where its own peer has it, so that two cars that came within a frame of each
// other come in one order on one peer and in the other on the other (3 of 144 first races of two
// cars dropped through the funnel, their drive keys down at different frames). Each peer then put
// its own car first: both cars stood on the first place, one on the other, and neither crossed.
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "course_drives.h"
#include "harness/peer_level.h"

namespace course_test {
namespace {

class FirstCoursePeers : public FirstCourseDrives {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        FirstCourseDrives::SetUp();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // Both peers: the course in a race after the first, both players lost past the first
    // checkpoint, where the lost race left them to start, the host's player having come first
    // there as the host saw it and second as the joiner saw it; the race end's places along the
    // start made from those.
    void Level(double hostUid, double joinerUid) {
        EnterCourse();
        const bool host = static_cast<bool>(Value(global[g::g_rpc_net_is_server]));
        Value checkpoint = b::instance_find(o::obj_checkpoint_1, 0);
        global[g::gamemode] = "alltogether";
        global[g::current_gameround] = 1;
        global[g::startinitialized] = 1;
        global[g::playercount] = 2;
        const double uids[2] = {hostUid, joinerUid};
        for (int i = 0; i < 2; ++i) {
            global[g::playeruid][i] = uids[i];
            global[g::playerpad][i] = players_test::kKeyboard;
            global[g::playercartype][i] = 0;
            global[g::player][i] = -4;
            global[g::mycheckpoint][i] = 1;
            global[g::finished][i] = 0;
            global[g::death][i] = 0;
            global[g::cp_position][i] = host ? i : 1 - i;
            global[g::startx][i] = Var(checkpoint, v::x);
            global[g::starty][i] = Var(checkpoint, v::y).Real() - kCheckpointRise;
        }
        TSL_WITH(Control()) { s::scr_check_startpos(); }
    }
    // "GO!!": both cars made and let go.
    static bool Go() {
        return Exists(global[g::player][0]) && Exists(global[g::player][1]) && global[g::pause] == Value(0) &&
               global[g::racestart][0] == Value(0) && global[g::racestart][1] == Value(0);
    }
    // Where each car stands, as text.
    static std::string Places() {
        std::ostringstream out;
        for (int i = 0; i < 2; ++i) {
            Value car = global[g::player][i];
            out << Var(car, v::x).Real() << " " << Var(car, v::y).Real() << " ";
        }
        return out.str();
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "FIRST_COURSE_PEER"};
};

// The host starts the race: at "GO!!" each peer's cars stand where the host's order puts them,
// the host's player's on the first place and the joiner's on the second, 120 px further back.
TEST_F(FirstCoursePeers, TheRaceAfterABuildRoundStartsTheCarsByTheHostsPlacesOfArrival) {
    if (!peers.Host("first_course_peer", "FirstCoursePeers.DISABLED_Joiner")) return;
    TSL_WITH(Control()) { s::scr_togethermode_start_raceround(); }
    ASSERT_TRUE(FramesUntil(Go)) << "no \"GO!!\"";
    const std::string mine = Places();
    ASSERT_TRUE(FramesUntil([] { return !harness::PeerReportText(1).empty(); })) << "the joiner never reported";
    Value checkpoint = b::instance_find(o::obj_checkpoint_1, 0);
    const double x = Var(checkpoint, v::x).Real(), y = Var(checkpoint, v::y).Real() - kCheckpointRise;
    // Cars made over the floor settle a few pixels onto their wheels before the count-down holds
    // them.
    constexpr double kSettled = 4;
    for (const std::string& view : {mine, harness::PeerReportText(1)}) {
        SCOPED_TRACE(view == mine ? "the host" : "the joiner");
        std::istringstream in(view);
        double places[4] = {};
        ASSERT_TRUE(in >> places[0] >> places[1] >> places[2] >> places[3]) << view;
        EXPECT_NEAR(places[0], x + kArrivalPlace[0], kSettled) << "the host's player first";
        EXPECT_NEAR(places[1], y, kSettled);
        EXPECT_NEAR(places[2], x + kArrivalPlace[1], kSettled) << "the joiner's player second";
        EXPECT_NEAR(places[3], y, kSettled);
    }
    peers.End();
}

// The second process, which the host starts: it reports where the cars stand at its "GO!!".
TEST_F(FirstCoursePeers, DISABLED_Joiner) {
    if (!peers.Join()) return;
    Report("ready");
    ASSERT_TRUE(FramesUntil(Go)) << "no \"GO!!\"";
    Report(Places());
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace course_test
