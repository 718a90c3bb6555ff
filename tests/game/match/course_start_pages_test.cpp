// The texture pages of a party course's start: entered as players enter it, a course's first frame,
// its intro, its count-down and its race draw only pages made ready before them, by the room's
// start (its layers' pictures and its instances' sprites, and the match's cars, which the intro
// makes) or by an earlier room. A page first set up in one of those frames is decoded there on a
// device that keeps pictures (some ten million instructions).
#include <string>

#include "harness/page_readiness.h"
#include "match_walk.h"

namespace title_menu_test {
namespace {

constexpr int kPartyLevels = 12;
// The race watched after its count-down: twenty seconds, in frames of 30 a second, the drive key
// and the stick held all along, as far as the cars get on any course in that time.
constexpr int kRaceFrames = 20 * 30;

class CourseStartPages : public MatchWalk, public ::testing::WithParamInterface<int> {};

// Party level n (of `mplevel`) chosen on the level page, "start game", and in the set-up room the
// keyboard and a pad join, get into cars and drive onto the start platform. From the course room's
// first frame on, no frame sets up a page, nor decodes one: the jump key sends the intro away, the
// drive key and the stick are held through "GO!!" and on for twenty seconds of the race.
TEST_P(CourseStartPages, NoFrameFromTheCoursesFirstSetsUpAPage) {
    game.Seed(21);
    Start(true);
    EnterParty();
    ChooseLevel(GetParam());
    if (HasFatalFailure()) return;
    const int course = Value(game.Global(g::mplevel)[GetParam()]).Int();
    int pad = -1;
    WalkIntoTheMatch(&pad);
    if (HasFatalFailure()) return;
    StepToRoom(course, 120);
    ASSERT_EQ(game.Global(g::room), Value(course)) << "the match starts on the level chosen";

    harness::PageWatch watch;
    std::string unready;
    uint64_t decoded = 0;
    bool tapped = false, racing = false;
    int raced = 0;
    for (int k = 0; k < 900 && raced < kRaceFrames && !HasFatalFailure(); ++k) {
        // From "GO!!" on every frame is the race's, whatever befalls the cars in it.
        racing = racing || Racing(2);
        if (!tapped && game.Get(o::obj_control, v::levelintro) == Value(1)) {
            game.KeyTap(kSpace);
            tapped = true;
            Keys(1);
            Stick(pad, 1);
        }
        ASSERT_TRUE(watch.Before()) << "the game draws on the recording device";
        game.Step(1);
        for (const harness::UnreadyPage& page : watch.After())
            unready += "frame " + std::to_string(k) + (racing ? " of the race: " : " of the intro and count-down: ") +
                       page.Text() + "\n";
        decoded += watch.Decoded();
        raced += racing;
    }
    Keys(0);
    Stick(pad, 0);
    EXPECT_TRUE(tapped) << "the course showed its intro";
    EXPECT_EQ(raced, kRaceFrames) << "the race got past its count-down";
    EXPECT_EQ(unready, "") << "pages set up in the frames of room " << course << ", not ready before them";
    EXPECT_EQ(decoded, 0u) << "pages decoded in the frames of room " << course;
}

INSTANTIATE_TEST_SUITE_P(PartyLevels, CourseStartPages, ::testing::Range(0, kPartyLevels));

}  // namespace
}  // namespace title_menu_test
