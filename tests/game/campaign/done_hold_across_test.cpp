// The done binding held across a campaign level's phase change, as a player holds it: Shift on the
// keyboard and Y on the pad are the helicopter's "done building" and the race's try-again hold.
// Held on from ending the build round, through the start prompt and a start by the start control,
// it gives nothing up for five seconds of the race; held on from giving the race up, it ends no
// build round. Let go and held again, it does.
#include <string>

#include "campaign_courses.h"

namespace campaign_test {
namespace {

constexpr int kPadA = 0, kPadY = 3;
constexpr int kHeldInRace = 5 * 60;
constexpr int kFreshHold = 3 * 60;

struct Device {
    const char* name;
    bool pad;
};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class DoneHoldIntoTheRace : public CampaignDrive, public ::testing::WithParamInterface<Device> {
protected:
    void Use(bool onPad) {
        if (!onPad) return;
        pad = game.AttachController();
        ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
        game.Step(5);
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = pad;
        global[g::masterpad] = pad;
    }
    void Done(bool down) {
        if (pad >= 0) game.PadButton(pad, kPadY, down);
        else down ? game.KeyDown(kShiftKey) : game.KeyUp(kShiftKey);
    }
    // The start control for a frame: Enter, or the pad's A.
    void StartTap() {
        if (pad >= 0) game.PadButton(pad, kPadA, true);
        else game.KeyDown(kEnter);
        game.Step(1);
        if (pad >= 0) game.PadButton(pad, kPadA, false);
        else game.KeyUp(kEnter);
        game.Step(1);
    }
    bool Waiting() const { return Value(game.Global(g::racestart)[0]) == Value(1); }
    // The race is given up: its clock stopped by the hold, or the car gone.
    bool GivenUp() const {
        Frame frame("test", nullptr, nullptr);
        Value car = global[g::player][0];
        return !b::instance_exists(car) || at(car)[v::turnend] == 1 || !(o::obj_control[v::turntime] > 0) ||
               Value(global[g::retries]).Int() != tries;
    }
    int pad = -1;
    int tries = 0;
};

// Level 10: its first race started and given up by the hold, the build round ended by the hold, and
// the hold kept on into the race.
TEST_P(DoneHoldIntoTheRace, AHoldThatEndsTheBuildRoundGivesNoRaceUpUntilPressedAgain) {
    WalkIn(10, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    Use(GetParam().pad);
    if (HasFatalFailure()) return;
    StartTap();
    Done(true);
    bool built = StepUntil([&] { return Control(v::build) == Value(1); }, 600);
    Done(false);
    ASSERT_TRUE(built) << "the hold ends the first race and the build round follows";
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::pause) == Value(0); }, 600)) << "the build round under way";
    game.Step(30);
    Done(true);
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1) && Racing() && Waiting(); }, 600))
        << "the hold ends the build round and the race waits at its start";
    tries = Value(game.Global(g::retries)).Int();
    game.Step(30);
    StartTap();
    ASSERT_TRUE(StepUntil([&] { return !Waiting(); }, 10)) << "the start control starts the race";
    for (int k = 0; k < kHeldInRace; ++k) {
        game.Step(1);
        ASSERT_FALSE(GivenUp()) << GetParam().name << "'s done binding held on from the build round gave the race up " << k
                                << " steps after its start";
        ASSERT_EQ(CarVar(v::readyimg), 0) << "the try-again gauge, " << k << " steps after the start";
    }
    Done(false);
    game.Step(2);
    Done(true);
    EXPECT_TRUE(StepUntil([&] { return GivenUp(); }, kFreshHold)) << "a hold begun in the race gives it up";
    Done(false);
}

// Level 10: its first race started and given up by the hold, and the hold kept on into the build
// round that follows: for five seconds of the round under way the helicopter is not done building
// and its gauge stays empty; let go and held again, the hold ends the round.
TEST_P(DoneHoldIntoTheRace, AHoldThatGivesTheRaceUpEndsNoBuildRoundUntilPressedAgain) {
    WalkIn(10, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    Use(GetParam().pad);
    if (HasFatalFailure()) return;
    StartTap();
    Done(true);
    ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 600)) << "the hold gives the first race up";
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::pause) == Value(0); }, 600)) << "the build round under way";
    for (int k = 0; k < kHeldInRace; ++k) {
        game.Step(1);
        ASSERT_EQ(Control(v::build), Value(1)) << GetParam().name << "'s done binding held on from the race ended the build round "
                                               << k << " steps into it";
        ASSERT_EQ(game.Get(Player0(), v::iamready), Value(0)) << "done building, " << k << " steps into the round";
        ASSERT_LE(CarVar(v::readyimg), 0) << "the done gauge, " << k << " steps into the round";
    }
    Done(false);
    game.Step(2);
    Done(true);
    EXPECT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, kFreshHold)) << "a hold begun in the round ends it";
    Done(false);
}

const Device kDevices[] = {{"the keyboard", false}, {"the pad", true}};
INSTANTIATE_TEST_SUITE_P(Devices, DoneHoldIntoTheRace, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.pad ? "Pad" : "Keyboard"); });

}  // namespace
}  // namespace campaign_test
