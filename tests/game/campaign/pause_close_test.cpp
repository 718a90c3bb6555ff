// The press that closes the pause page of a campaign level is the page's, by the keys (Escape, or
// Return on "continue") and by the pad (B, A on "continue", X): at the race's "player 1 ready?" its
// release starts no race, held on in the race it wrecks no car (the pad's B is the car's self
// destruct), and in the build round, with a part in the helicopter's hand, it neither puts the
// part down (A), nor turns it (X), nor mirrors it (B). Let go and pressed again, the keys act. A
// Shift held from level 10's first race, as its try-again hold, into the build round the game
// opens ends no build round until it is pressed again.
#include <SDL2/SDL_gamecontroller.h>

#include <string>

#include "campaign_drive.h"
#include "harness/pause_closes.h"

namespace campaign_test {
namespace pause_close {

constexpr uint32_t kSeed = 7;
constexpr int kBuildLevel = 8;
constexpr int kCrateLevel = 5;   // its drop holds a ramp
constexpr int kHeldOn = 45;   // frames the closing press is held past the page: a second and a half

using pause_closes::Close;
using pause_closes::kCloses;

class PauseClose : public CampaignDrive {
protected:
    // The pad attached as slot 0; the campaign's player plays on it when `on`, else on the keys.
    void UsePad(bool on) {
        if (pad < 0) {
            pad = game.AttachController();
            if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
            game.Step(5);
        }
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = on ? 0 : kKeyboard;
        global[g::masterpad] = 0;
    }
    bool PageUp() const { return Count(o::obj_menu) > 0; }
    void Set(const Close& c, bool down) {
        if (c.pad) game.PadButton(pad, c.control, down);
        else if (down) game.KeyDown(c.control);
        else game.KeyUp(c.control);
    }
    // The pause page opened by the device of the close (Escape, the pad's back button), then
    // closed by it and the closing press held on a while before it is let go.
    void PauseAndClose(const Close& c, int heldOn = kHeldOn) {
        if (c.pad) {
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, true);
            game.Step(1);
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, false);
        } else {
            Tap(kEscape);
        }
        game.Step(6);
        ASSERT_TRUE(PageUp()) << "the pause page";
        ASSERT_TRUE(Same(game.Get(o::obj_menu, v::mr_current), game.Get(o::obj_menu, v::mr_quit)));
        if (c.onContinue) {
            ASSERT_EQ(Value(Value(game.Get(o::obj_menu, v::mr_current))[5]), Value(1)) << "\"continue\" selected";
        }
        Set(c, true);
        ASSERT_TRUE(StepUntil([&] { return !PageUp(); }, 3)) << "the page closes";
        game.Step(heldOn);
        Set(c, false);
        game.Step(3);
    }
    Value Placer() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_trackpart_placer) == Value(1) ? b::instance_find(o::obj_trackpart_placer, 0)
                                                                      : Value(-4);
    }
    int pad = -1;
};

// At the start prompt the page closes over the waiting race: the release of Return or of the pad's
// A (the start action on either) starts nothing; pressed again, it starts the race.
TEST_F(PauseClose, AtTheStartPromptTheClosingReleaseStartsNoRace) {
    for (const Close& c : kCloses) {
        SCOPED_TRACE(c.what);
        WalkIn(kBuildLevel, kSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        UsePad(c.pad);
        if (HasFatalFailure()) return;
        ASSERT_EQ(Value(Global(g::racestart)[0]), Value(1)) << "player 1 ready?";
        PauseAndClose(c);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Value(Global(g::racestart)[0]), Value(1)) << "still waiting at the start";
        EXPECT_EQ(Global(g::timing), Value(0)) << "no race clock";
        if (c.control == kEnter || c.control == SDL_CONTROLLER_BUTTON_A) {
            Set(c, true);
            game.Step(2);
            Set(c, false);
            game.Step(2);
            EXPECT_EQ(Global(g::timing), Value(1)) << "pressed again, the race starts";
        }
        TearDown();
        pad = -1;
    }
}

// In the race the page closes over the running car: held on, no press of the page wrecks it or
// gives the race up.
TEST_F(PauseClose, InTheRaceTheClosingPressLeavesTheCar) {
    for (const Close& c : kCloses) {
        SCOPED_TRACE(c.what);
        WalkIn(kBuildLevel, kSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        UsePad(c.pad);
        if (HasFatalFailure()) return;
        if (c.pad) {
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
            game.Step(1);
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
        } else {
            Tap(kEnter);
        }
        ASSERT_TRUE(StepUntil([&] { return Global(g::timing) == Value(1); }, 10)) << "the race runs";
        game.Step(10);
        const Value car = Car();
        PauseAndClose(c);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Control(v::race), Value(1));
        EXPECT_EQ(Control(v::build), Value(0)) << "the race was not given up";
        EXPECT_TRUE(Same(Car(), car)) << "the same car, not wrecked";
        EXPECT_EQ(Value(Global(g::death)[0]), Value(0));
        EXPECT_EQ(CarVar(v::readyimg), 0) << "no give-up gauge";
        TearDown();
        pad = -1;
    }
}

// In the build round, with a part in the helicopter's hand: the part stays in the hand as it was.
TEST_F(PauseClose, InTheBuildRoundTheClosingPressLeavesThePartInHand) {
    WalkIn(kCrateLevel, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    // A ramp, which turns and mirrors, taken up from the inventory with the place key.
    int slot = -1;
    for (int part = 0; part < 9 && slot < 0; ++part) slot = SlotOf(1, part);
    ASSERT_GE(slot, 0) << "a ramp in the inventory";
    for (int k = 0; k < 120 && game.Get(Hud(), v::selected) != Value(slot); ++k) {
        Tap(kUiRight);
        game.Step(1);
    }
    for (int k = 0; k < 30 && game.Get(Hud(), v::partchosen) != Value(1); ++k) {
        Tap(kPlaceKey);
        game.Step(1);
    }
    ASSERT_EQ(game.Get(Hud(), v::partchosen), Value(1)) << "the ramp in hand";
    game.Step(5);
    ASSERT_EQ(Count(o::obj_trackpart_placer), 1) << "the placer shows the ramp";
    const Value placer = Placer();
    for (const Close& c : kCloses) {
        SCOPED_TRACE(c.what);
        UsePad(c.pad);
        if (HasFatalFailure()) return;
        const int size = InventorySize();
        const int parts = Count(o::obj_static_parent);
        const Value rot = game.Get(placer, v::rot), flip = game.Get(placer, v::flip);
        PauseAndClose(c);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Control(v::build), Value(1)) << "still building";
        EXPECT_EQ(InventorySize(), size) << "nothing taken from the inventory";
        EXPECT_EQ(Count(o::obj_static_parent), parts) << "nothing put down";
        ASSERT_TRUE(Same(Placer(), placer)) << "the part still in hand";
        EXPECT_EQ(game.Get(placer, v::rot), rot) << "not turned";
        EXPECT_EQ(game.Get(placer, v::flip), flip) << "not mirrored";
        game.Step(5);
    }
    // Pressed again, the rotate key turns the part.
    UsePad(false);
    const Value rot = game.Get(placer, v::rot);
    Tap(kRotateKey);
    game.Step(2);
    EXPECT_FALSE(game.Get(placer, v::rot) == rot) << "the rotate key, pressed anew";
}

// Escape held on past the page it closes, with the repeats of a held key: the page stays closed and
// the race runs on; let go and pressed again, Escape opens the page.
TEST_F(PauseClose, EscapeHeldWithItsRepeatsLeavesThePageClosed) {
    WalkIn(kBuildLevel, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    Tap(kEnter);
    ASSERT_TRUE(StepUntil([&] { return Global(g::timing) == Value(1); }, 10)) << "the race runs";
    game.Step(10);
    Tap(kEscape);
    game.Step(6);
    ASSERT_TRUE(PageUp()) << "the pause page";
    game.KeyDown(kEscape);
    ASSERT_TRUE(StepUntil([&] { return !PageUp(); }, 3)) << "the page closes";
    for (int frame = 0; frame < kHeldOn; ++frame) {
        // A held key repeats after a delay, about once a frame.
        if (frame > 15) game.KeyDown(kEscape, true);
        game.Step(1);
        ASSERT_FALSE(PageUp()) << "Escape held on, frame " << frame;
        ASSERT_EQ(Global(g::pause), Value(0)) << "the race runs on, frame " << frame;
    }
    game.KeyUp(kEscape);
    game.Step(3);
    EXPECT_FALSE(PageUp()) << "let go";
    EXPECT_EQ(Global(g::pause), Value(0));
    Tap(kEscape);
    game.Step(6);
    EXPECT_TRUE(PageUp()) << "pressed again, Escape opens the page";
}

// Level 10's first race driven and given up with Shift, the race's try-again hold, and Shift held
// on: the build round the game opens runs on under it (Shift is the helicopter's "done building"
// too); let go and held again, it ends the round.
TEST_F(PauseClose, AShiftHeldFromTheRaceIntoTheBuildRoundEndsNoBuildRound) {
    WalkIn(10, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    Tap(kEnter);
    game.Step(1);
    game.KeyDown(kRightKey);
    game.KeyDown(kShiftKey);
    ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 600)) << "the build round opens";
    game.KeyUp(kRightKey);
    game.Step(6 * 30);
    EXPECT_EQ(Control(v::build), Value(1)) << "still building with Shift held on";
    EXPECT_EQ(game.Get(Player0(), v::iamready), Value(0)) << "not done building";
    game.KeyUp(kShiftKey);
    game.Step(3);
    EXPECT_EQ(Control(v::build), Value(1));
    EndTheBuildRound();
}

}  // namespace pause_close
}  // namespace campaign_test
