// A control held on from one run into what follows it is the old run's: a drive key held while a
// campaign run restarts (its wreck by self destruct, the give-up hold, the race clock run out)
// starts no next run until it is let go and pressed again, and a pad's stick or an arrow key held as
// the result page opens moves nothing on it until let go.
#include <SDL2/SDL_gamecontroller.h>

#include <string>

#include "campaign_courses.h"

namespace campaign_test {
namespace {

constexpr int kDKey = 68, kAKey = 65;  // the drive keys
constexpr int kSelfDestructKey = 17;   // Control: the self destruct, held
constexpr int kGiveUpKey = 16;         // Shift: the campaign's "boring? hold"

class HeldAcross : public CampaignDrive {
protected:
    bool Waiting() const { return Value(game.Global(g::racestart)[0]) == Value(1); }
    int Tries() const { return Value(game.Global(g::retries)).Int(); }
    Value Selected() { return Value(Value(game.Get(o::obj_menu, v::mr_current))[5]); }

    // Drives the run held on to its finish and steps into the result page with the control still
    // held, on for 60 frames past the first in which the page takes input (it takes none while its
    // time and medal are presented): the selection must not move, and the page must stand. Gives
    // the selection the page opened with.
    Value HeldIntoTheResultPage(const char* held) {
        EXPECT_TRUE(StepUntil([&] { return Value(game.Global(g::finished)[0]) == Value(1); }, 40 * 30)) << "the finish";
        EXPECT_TRUE(StepUntil([&] { return Count(o::obj_menu) == 1; }, 90)) << "the result page's buttons";
        const Value first = Selected();
        int taking = -1;
        for (int k = 0; k < 600 && !HasFailure() && (taking < 0 || k < taking + 60); ++k) {
            game.Step(1);
            EXPECT_EQ(Selected(), first) << "the held " << held << " moved the selection " << k << " steps into the page";
            if (taking < 0 && game.Get(o::obj_menu, v::modal_open) == Value(0)) taking = k;
        }
        EXPECT_GE(taking, 0) << "the page never took input";
        EXPECT_EQ(Count(o::obj_game_summary_sp), 1) << "the page stands";
        return first;
    }
};

struct RestartCase {
    const char* what;
    int driveKey;   // held from the start of the run on
    int holdKey;    // held for the restart: 0 for none, the clock runs out
};

void PrintTo(const RestartCase& r, std::ostream* os) { *os << r.what; }

const RestartCase kRestarts[] = {
    {"the self destruct held", kDKey, kSelfDestructKey},
    {"the give-up held", kDKey, kGiveUpKey},
    // Backed against the wall behind the start until the race's 90 seconds are up.
    {"the race clock run out", kAKey, 0},
};

class HeldAcrossARestart : public HeldAcross, public ::testing::WithParamInterface<RestartCase> {};

// Level 1: the run started with the drive key, then restarted with that key still held. The next
// run waits at its start while the key stays down; let go and pressed again, it starts.
TEST_P(HeldAcrossARestart, TheDriveKeyStartsNoNextRunUntilPressedAgain) {
    const RestartCase& r = GetParam();
    WalkIn(1, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    game.KeyDown(r.driveKey);
    ASSERT_TRUE(StepUntil([&] { return !Waiting(); }, 30)) << "the drive key starts the run";
    const int tries = Tries();
    game.Step(30);
    if (r.holdKey) game.KeyDown(r.holdKey);
    const bool restarted = StepUntil([&] { return Tries() > tries; }, 95 * 30);
    if (r.holdKey) game.KeyUp(r.holdKey);
    ASSERT_TRUE(restarted) << "the run restarts";
    ASSERT_TRUE(StepUntil([&] { return Waiting(); }, 60)) << "the next run at its start";
    const double x = CarVar(v::x);
    for (int k = 0; k < 90; ++k) {
        game.Step(1);
        ASSERT_TRUE(Waiting()) << "the held key started the run " << k << " steps after the restart";
    }
    EXPECT_NEAR(CarVar(v::x), x, 2) << "the car stands at the start";
    game.KeyUp(r.driveKey);
    game.Step(2);
    EXPECT_TRUE(Waiting());
    game.KeyDown(r.driveKey);
    EXPECT_TRUE(StepUntil([&] { return !Waiting(); }, 5)) << "pressed again, the key starts the run";
    game.KeyUp(r.driveKey);
}

INSTANTIATE_TEST_SUITE_P(Restarts, HeldAcrossARestart, ::testing::ValuesIn(kRestarts),
                         [](const auto& info) { return std::string(info.param.holdKey == kSelfDestructKey ? "SelfDestruct"
                                                                   : info.param.holdKey == kGiveUpKey     ? "GiveUp"
                                                                                                          : "Clock"); });

// Level 4 on a pad, driven with the stick pushed right and a little down, held on through the finish
// and as its result page opens: the page keeps "continue" selected while the stick stays pushed,
// however long; let go and pushed down again, the stick moves the selection to "improve race time".
TEST_F(HeldAcross, AStickHeldIntoTheResultPageMovesNothingOnIt) {
    WalkIn(4, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(5);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = 0;
        global[g::masterpad] = 0;
    }
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    const Value first = HeldIntoTheResultPage("stick");
    if (HasFailure()) return;
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.Step(3);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    game.Step(2);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.Step(2);
    EXPECT_NE(Selected(), first) << "pushed again, the stick moves the selection";
}

// Level 4 on the keyboard, driven with the drive key and with the Down arrow held as well, both
// held on through the finish and as its result page opens: the arrow is the page's own key for
// "down", and held on from the race it moves nothing there, however long; let go and pressed
// again, it moves the selection.
TEST_F(HeldAcross, AnArrowKeyHeldIntoTheResultPageMovesNothingOnIt) {
    WalkIn(4, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    game.KeyDown(kDKey);
    game.KeyDown(kDownArrow);
    const Value first = HeldIntoTheResultPage("arrow");
    if (HasFailure()) return;
    game.KeyUp(kDownArrow);
    game.Step(3);
    game.KeyDown(kDownArrow);
    game.Step(2);
    game.KeyUp(kDownArrow);
    game.KeyUp(kDKey);
    game.Step(2);
    EXPECT_NE(Selected(), first) << "pressed again, the arrow moves the selection";
}

}  // namespace
}  // namespace campaign_test
