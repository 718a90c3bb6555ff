// Two game processes on loopback, the host the server, each in the empty room with the same level
// objects: the sharks of both report the same platform (the host's only while it still has it),
// and it goes once on each peer with one bite sound; a wrecking-ball smash and a hammer's crush
// that the joiner sends for the host's player change nothing on either.
#include <cstdlib>
#include <fstream>
#include <string>

#include "harness/peer_level.h"
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

constexpr double kPlatformX = 1500, kPlatformY = 600, kPartX = 2200, kPartY = 600;
constexpr const char* kBittenEnv = "LEVEL_OBJECTS_PEER_BITTEN";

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
    harness::PeerLevel peers{game, [this](const std::function<bool()>& done) { return FramesUntil(done); },
                             [this](double host, double joiner) { Level(host, joiner); }, "LEVEL_OBJECTS_PEER"};
};

TEST_F(LevelObjectPeers, OverTcp) {
    // The joiner, started with this process's environment, learns of this peer's bite from a file
    // beside the link.
    TempDir signals;
    const std::string bitten = signals.File("bitten");
    setenv(kBittenEnv, bitten.c_str(), 1);
    const bool hosted = peers.Host("level_objects_peer", "LevelObjectPeers.DISABLED_Joiner");
    unsetenv(kBittenEnv);
    if (!hosted) return;
    // Once the joiner is ready this peer's shark bites, as the shark's step would; the joiner,
    // waiting without a frame, bites its own copy once it is told.
    if (Exists(platform)) Bite();
    std::ofstream(bitten) << "bitten\n";
    Report("done");
    if (!FramesUntil([] { return !harness::PeerReportText(1).empty(); })) {
        return peers.Stop("the joiner never reported");
    }
    EXPECT_EQ(State(), "0 1 1 1 1 55") << "both reported; the platform gone with one bite, the part, the ball and the "
                                          "hammer as they were";
    EXPECT_EQ(harness::PeerReportText(1), State()) << "the joiner saw the same";
    peers.End();
}

// The second process, which the host starts. Its shark bites first; then it sends a
// smash with the host's player's ball, which it does not own.
TEST_F(LevelObjectPeers, DISABLED_Joiner) {
    // The host's level first, so that what this peer sends finds it there.
    if (!peers.Join()) return;
    Report("ready");
    // Without a frame, so without the host's calls: its shark bites meanwhile, and this peer's
    // bites its own copy of the platform before it hears of that. The wait ends when the host says
    // it bit, or has ended or stopped making progress, not after a time a busy machine may leave
    // too short.
    const char* bitten = getenv(kBittenEnv);
    ASSERT_NE(bitten, nullptr) << "started by the host test";
    harness::PeerSleepUntil([&] { return std::ifstream(bitten).good(); }, harness::kPeerStillSeconds);
    ASSERT_TRUE(std::ifstream(bitten).good()) << "the host never bit";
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
