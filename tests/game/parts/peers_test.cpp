// Two game processes on loopback, the host the server, each in the empty room with the same level
// objects: the sharks of both report the same platform (the host's only while it still has it),
// and it goes once on each peer with one bite sound; a wrecking-ball smash and a hammer's crush
// that the joiner sends for the host's player change nothing on either.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

constexpr double kPlatformX = 1500, kPlatformY = 600, kPartX = 2200, kPartY = 600;

class LevelObjectPeers : public LevelObjects {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        LevelObjects::SetUp();
    }
    void TearDown() override {
        sounds.reset();
        LevelObjects::TearDown();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { game.Step(1); }, done);
    }
    // What both peers hold: the host's player 0 and the joiner's player 1, a shark that stays down,
    // the platform it bites, player 0's wrecking ball and hammer and the part they could break.
    void Level(double hostUid, double joinerUid) {
        Join(0, 600, 1000);
        Join(1, 3200, 1000);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        shark = Make(o::obj_destruct_shark, 120, 1500);
        at(shark)[v::alarm][0] = -1;
        platform = Make(o::obj_platform_6x1, kPlatformX, kPlatformY);
        part = Make(o::obj_platform_2x1, kPartX, kPartY);
        ball = Make(o::obj_kogel, 2500, 300);
        at(ball)[v::builder] = 0;
        at(ball)[v::creator] = Make(o::obj_anchor, 2500, 100);
        at(ball)[v::active] = 1;
        // Held where it hangs, as its anchor's rope would hold it: a falling ball would smash the
        // floor.
        at(ball)[v::phy_active] = 0;
        // As its own events leave it at rest beside the part.
        hammer = Make(o::obj_hammer, kPartX - 150, kPartY);
        at(hammer)[v::builder] = 0;
        at(hammer)[v::angle_prev] = 55;
        at(hammer)[v::emitter] = b::audio_emitter_create();
        sounds = std::make_unique<CallRecorder>(std::vector<std::string>{"audio_play_sound"});
    }
    void Bite() {
        Value p = platform;
        As(shark, [&] { s::scr_shark_collide(p); });
    }
    // This peer's view, as one text: the platform, the bite sounds heard, the part, the ball, the
    // bites this peer reported and the hammer's angle (12000 once it crushed).
    std::string State() const {
        int bites = 0;
        for (const RecordedCall& c : sounds->Of("audio_play_sound")) bites += c.Arg(0) == 2;
        return std::to_string(Exists(platform)) + " " + std::to_string(bites) + " " + std::to_string(Exists(part)) +
               " " + std::to_string(Exists(ball)) + " " + std::to_string(Sent(si::__lf_scr_shark_collide_).size()) +
               " " + std::to_string((int)Real(hammer, v::angle_prev));
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    Value shark, platform, part, ball, hammer;
    std::unique_ptr<CallRecorder> sounds;
};

TEST_F(LevelObjectPeers, OverTcp) {
    harness::UsePeerTransport(game, "TCP");
    s::rpc_net_host(0);
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
    const int port = harness::SessionPort();
    ASSERT_GT(port, 0);
    harness::PeerProcess joiner("level_objects_peer", "LevelObjectPeers.DISABLED_Joiner",
                                {{"LEVEL_OBJECTS_PEER_TRANSPORT", "TCP"},
                                 {"LEVEL_OBJECTS_PEER_PORT", std::to_string(port)}});
    ASSERT_TRUE(joiner.Started());
    if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) {
        ADD_FAILURE() << "the joiner never arrived";
        joiner.Kill();
        return;
    }
    Level(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
    Report("level");
    // Once the joiner is ready this peer's shark bites, unless the joiner's report has already
    // taken the platform, as the shark's step would; the joiner bites its own copy a second later.
    if (!FramesUntil([] { return harness::PeerReportText(0) == "ready"; })) {
        ADD_FAILURE() << "the joiner never got ready";
        joiner.Kill();
        return;
    }
    if (Exists(platform)) Bite();
    Report("done");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        ADD_FAILURE() << "the joiner never reported";
        joiner.Kill();
        return;
    }
    EXPECT_EQ(State(), "0 1 1 1 1 55") << "both reported; the platform gone with one bite, the part, the ball and the "
                                          "hammer as they were";
    EXPECT_EQ(harness::PeerReportText(1), State()) << "the joiner saw the same";
    EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
    EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
    s::rpc_net_reset();
}

// The second process, which the host starts. Its shark bites first; then it sends a
// smash with the host's player's ball, which it does not own.
TEST_F(LevelObjectPeers, DISABLED_Joiner) {
    const char* transport = getenv("LEVEL_OBJECTS_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host test";
    harness::UsePeerTransport(game, transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("LEVEL_OBJECTS_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    // The host's level first, so that what this peer sends finds it there.
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(0) == "level"; }));
    Level(1, global[g::g_rpc_net_local_uid].Peek().Real());
    Report("ready");
    // A second without a frame, so without the host's calls: its shark bites meanwhile, and this
    // peer's bites its own copy of the platform before it hears of that.
    usleep(1000000);
    Bite();
    EXPECT_FALSE(Exists(platform));
    s::rpc_call(0, kPartX, kPartY, o::obj_platform_2x1.index, 1, si::__lf_scr_kogel_collide_2);
    EXPECT_TRUE(Exists(part)) << "not this peer's player";
    s::rpc_call(0, kPartX, kPartY, o::obj_platform_2x1.index, si::__lf_scr_hammer_impact);
    EXPECT_TRUE(Exists(part)) << "not this peer's player's hammer";
    ASSERT_TRUE(FramesUntil([] { return harness::PeerReportText(1) == "done"; }));
    Report(State());
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    s::rpc_net_reset();
    game.Finish();
}

}  // namespace
}  // namespace level_objects_test
