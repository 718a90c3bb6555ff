// The done binding held across a phase change of a party match, as players hold it: Shift on the
// keyboard and Y on the pad are both "done building" (a hold) and "end race turn" (a hold). A hold
// that ends the build round and is kept on into the race that follows ends no race turn, through
// the count-down and well past "GO!!", until it is let go and pressed again; a hold begun in the
// race ends the turn. The same the other way: a hold that ends the race, kept on into the build
// round, makes nobody done building.
#include <string>

#include "match_walk.h"

namespace title_menu_test {
namespace {

constexpr int kShift = 16;
constexpr int kHeldPastGo = 5 * 60;   // five seconds of the race with the hold kept on
constexpr int kFreshHold = 3 * 60;    // long enough for the hold's gauge to fill

class DoneHoldAcross : public MatchWalk {
protected:
    // The keyboard (player 1) and the pad (player 2) in a party match on the "quick" rules, in the
    // first course past its intro.
    void Party(uint32_t seed) {
        game.Seed(seed);
        ChooseQuickRules();
        if (HasFatalFailure()) return;
        WalkIntoTheMatch(&pad);
        if (HasFatalFailure()) return;
        Keys(0);
        Stick(pad, 0);
        StepToRoom(kFirstCourse, 120);
        ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
        game.Step(2);
        game.KeyTap(kSpace);
    }
    bool Control(VarId var) { return game.Get(o::obj_control, var) == Value(1); }
    bool Building() { return Control(v::build) && game.Global(g::pause) == Value(0); }
    bool InRace() { return Control(v::race) && !Control(v::build); }
    // The done binding of player `slot`: Shift for the keyboard's, Y for the pad's.
    void Done(int slot, bool down) {
        if (slot == 0) down ? game.KeyDown(kShift) : game.KeyUp(kShift);
        else game.PadButton(pad, kPadY, down);
    }
    bool RaceOver(int slot) {
        Frame frame("test", nullptr, nullptr);
        return Value(global[g::doneracing][slot]) == Value(1) || !b::instance_exists(Player(slot));
    }
    double Gauge(int slot) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(slot);
        return b::instance_exists(id) ? Value(at(id)[v::readyimg]).Real() : -1;
    }
    bool CopterReady(int slot) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(slot);
        return b::instance_exists(id) && Value(at(id)[v::playerstate]) == Value(2) && Value(at(id)[v::iamready]) == Value(1);
    }
    // Steps until the build round is under way, the votes after a race choosing it.
    bool ToTheBuildRound(int frames) {
        const int vote = Value(game.Global(g::kb_key_votebuild)).Int();
        int waited = 0;
        return StepUntil([&] {
            if (Control(v::drawvote) && ++waited % 10 == 0) game.KeyTap(vote);
            return Building();
        }, frames);
    }
    // The build round under way: both players hold their done binding until the round ends and
    // the next race is under way past its count-down, both holds kept on.
    void HoldDoneIntoTheRace() {
        Done(0, true);
        Done(1, true);
        ASSERT_TRUE(StepUntil([&] { return InRace(); }, 30 * 60)) << "the holds end the build round";
        ASSERT_TRUE(StepUntil([&] { return Racing(2); }, 10 * 60)) << "the race's \"GO!!\"";
    }
    int pad = -1;
};

// Both holds ended the build round and are kept on into the second race: through its count-down
// and five seconds past "GO!!" neither turn ends and neither gauge fills. Let go and held again,
// the keyboard's hold ends player 1's turn (player 2 races on), then the pad's player 2's.
TEST_F(DoneHoldAcross, AHoldThatEndsTheBuildRoundEndsNoRaceTurnUntilPressedAgain) {
    Party(7);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ToTheBuildRound(60 * 60)) << "the first race runs out and its build round follows";
    HoldDoneIntoTheRace();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        for (int slot = 0; slot < 2; ++slot) {
            ASSERT_FALSE(RaceOver(slot)) << (slot ? "the pad's Y" : "the keyboard's Shift") << " held on from the build round ended "
                                         << "player " << slot + 1 << "'s race " << k << " steps after \"GO!!\"";
            ASSERT_EQ(Gauge(slot), 0) << "player " << slot + 1 << "'s done gauge, " << k << " steps after \"GO!!\"";
        }
    }
    Done(0, false);
    Done(1, false);
    game.Step(2);
    for (int slot = 0; slot < 2; ++slot) {
        Done(slot, true);
        const bool over = StepUntil([&] { return RaceOver(slot); }, kFreshHold);
        Done(slot, false);
        EXPECT_TRUE(over) << "a hold begun in the race ends player " << slot + 1 << "'s turn";
        if (slot == 0) EXPECT_FALSE(RaceOver(1)) << "player 2 races on";
        game.Step(2);
    }
}

// The second race ended by both players' holds, kept on through the vote into the build round
// that follows: for five seconds of it neither helicopter is done building; let go and held again,
// each is.
TEST_F(DoneHoldAcross, AHoldThatEndsTheRaceMakesNobodyDoneBuildingUntilPressedAgain) {
    Party(7);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ToTheBuildRound(60 * 60)) << "the first race runs out and its build round follows";
    HoldDoneIntoTheRace();
    if (HasFatalFailure()) return;
    Done(0, false);
    Done(1, false);
    game.Step(2);
    Done(0, true);
    Done(1, true);
    ASSERT_TRUE(StepUntil([&] { return RaceOver(0) && RaceOver(1); }, kFreshHold)) << "the holds end the race";
    ASSERT_TRUE(ToTheBuildRound(30 * 60)) << "the next build round";
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        for (int slot = 0; slot < 2; ++slot) {
            ASSERT_FALSE(CopterReady(slot)) << (slot ? "the pad's Y" : "the keyboard's Shift") << " held on from the race made player "
                                            << slot + 1 << " done building " << k << " steps into the build round";
            ASSERT_LE(Gauge(slot), 0) << "player " << slot + 1 << "'s done gauge, " << k << " steps into the build round";
        }
    }
    Done(0, false);
    Done(1, false);
    game.Step(2);
    for (int slot = 0; slot < 2; ++slot) {
        Done(slot, true);
        EXPECT_TRUE(StepUntil([&] { return CopterReady(slot) || InRace(); }, kFreshHold))
            << "a hold begun in the build round makes player " << slot + 1 << " done building";
        Done(slot, false);
        game.Step(2);
    }
}

}  // namespace
}  // namespace title_menu_test
