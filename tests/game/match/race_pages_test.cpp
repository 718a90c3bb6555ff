// The texture pages of a party race: every page a frame of the race draws stood ready before that
// frame. A page first set up in the middle of a race is decoded in that frame on a device that
// keeps pictures (some ten million instructions), which the frame benchmarks count as
// `pages_decoded`; what the race draws only after a while (an icicle grown and broken off) must
// have been made ready by the room's start or by the thing that makes it.
#include <algorithm>
#include <string>
#include <vector>

#include "harness/page_readiness.h"
#include "harness/returning_player.h"
#include "party_race.h"

namespace match_test {
namespace {

using namespace tsl;

constexpr int kPartySetupRoom = 3;
constexpr int kKeyD = 68, kKeySpace = 32;
constexpr int kStickRight = 32767;
// The race watched, in frames of 30 a second: long enough for the icicles of the course's ice
// platforms to grow and break off (each a second or more after its platform, then 9 to 31 seconds).
constexpr int kRaceFrames = 40 * 30;

// The first course raced by four players, player 0 on the keys and three on pads, come from the
// party set-up room as a match comes, over a course of the match benchmarks' parts laid down before
// the room's first frame: two rows of platforms, ramps both ways, curved ramps and ice platforms
// high above the cars' floor.
class RacePages : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(1);
        ASSERT_TRUE(game.Start()) << game.Error();
        game.StepToRoom(1, 30);
        for (int& pad : pads) pad = game.AttachController();
        game.Step(2);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::room] = kPartySetupRoom;
        }
        ASSERT_TRUE(game.StepToRoom(kPartySetupRoom, 10)) << "the party set-up room";
        game.Step(5);
        EnterFirstCourse(pads);
        ASSERT_TRUE(game.StepToRoom(kFirstCourseRoom, 10)) << "the first course";
        Frame frame("test", nullptr, nullptr);
        const ObjectId kinds[] = {o::obj_platform_6x1, o::obj_ramp_3x2,      o::obj_ramp_3x2_flip,
                                  o::obj_ramp_6x2,     o::obj_ramp_6x2_flip, o::obj_pieslice,
                                  o::obj_pieslice_flip, o::obj_platform_ice};
        for (int i = 0; i < 40; ++i) {
            Value part = b::instance_create_layer(96 + (i % 20) * 192, 500 + (i / 20) * 240, "instances", kinds[i % 8]);
            at(part)[v::phy_rotation] = (i / 10) % 2 ? 0 : 180;
        }
    }
    void TearDown() override { game.Finish(); }

    bool IntroUp() const {
        Frame frame("test", nullptr, nullptr);
        return o::obj_control[v::levelintro] == 1;
    }
    static bool AnIcicleCameLoose() {
        Frame frame("test", nullptr, nullptr);
        bool loose = false;
        TSL_WITH(o::obj_icicle) { loose = loose || Value(target::self[v::loose]) == 1; }
        return loose;
    }

    // The level's intro sent away with the jump key as a player sends it, and the drive key and the
    // sticks held from then through "GO!!"; false when the race does not get past its count-down.
    bool ToTheRace() {
        bool tapped = false;
        for (int k = 0; k < 900 && !Racing(); ++k) {
            if (!tapped && IntroUp()) {
                game.KeyTap(kKeySpace);
                tapped = true;
                game.KeyDown(kKeyD);
                for (int pad : pads) game.PadAxis(pad, 0, kStickRight);
            }
            game.Step(1);
        }
        return Racing();
    }
    void LetGo() {
        game.KeyUp(kKeyD);
        for (int pad : pads) game.PadAxis(pad, 0, 0);
    }

    ReturningPlayer player;
    GameHarness game;
    int pads[3] = {};
};

// From the race's first frame on, no frame sets up a page: whatever one draws was ready before it.
// The race is driven as players drive it through "GO!!" and for two seconds after; the cars then
// roll to a stop under the ice platforms, whose icicles grow and break off over the glass and snow
// they scatter.
TEST_F(RacePages, NoFrameOfTheRaceSetsUpAPage) {
    ASSERT_TRUE(ToTheRace()) << "the race gets past its count-down";

    harness::PageWatch watch;
    std::string unready;
    uint64_t decoded = 0;
    bool broke = false;
    for (int k = 0; k < kRaceFrames && !HasFatalFailure(); ++k) {
        if (k == 60) LetGo();
        ASSERT_TRUE(watch.Before()) << "the game draws on the recording device";
        game.Step(1);
        for (const harness::UnreadyPage& page : watch.After())
            unready += "race frame " + std::to_string(k) + ": " + page.Text() + "\n";
        decoded += watch.Decoded();
        broke = broke || AnIcicleCameLoose();
    }
    ASSERT_TRUE(Racing()) << "the race still runs";
    EXPECT_TRUE(broke) << "an icicle broke off in the race";
    EXPECT_EQ(unready, "") << "pages set up in the race's frames, not ready before them";
    EXPECT_EQ(decoded, 0u) << "pages decoded in the race's frames";
}

// The watch itself: once every page has left the device, the next frame of the race sets up again
// what it draws, and the watch names each such page with the sprite drawn from it, the cars' own
// among them; the frame after that sets up none.
TEST_F(RacePages, TheWatchNamesEveryPageAFrameSetsUp) {
    ASSERT_TRUE(ToTheRace()) << "the race gets past its count-down";
    game.Step(30);
    LetGo();
    std::string car;
    {
        Frame frame("test", nullptr, nullptr);
        const int sprite = Value(at(global[g::player][0])[v::sprite_index]).Int();
        car = "sprite " + std::to_string(sprite) + " " + Value(b::sprite_get_name(sprite)).Text();
        b::draw_texture_flush();
    }
    harness::PageWatch watch;
    ASSERT_TRUE(watch.Before());
    game.Step(1);
    const std::vector<harness::UnreadyPage> pages = watch.After();
    const std::string text = harness::PageWatch::Text(pages);
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const harness::UnreadyPage& p) {
        return p.drawnFor.count(car) == 1;
    })) << car << " among\n" << text;
    ASSERT_TRUE(watch.Before());
    game.Step(1);
    EXPECT_EQ(harness::PageWatch::Text(watch.After()), "") << "the pages stand ready again";
}

}  // namespace
}  // namespace match_test
