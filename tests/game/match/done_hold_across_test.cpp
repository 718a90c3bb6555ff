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
    // Each player's first fault only: the keyboard's and the pad's are told apart.
    bool seen[2] = {false, false};
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        for (int slot = 0; slot < 2; ++slot) {
            if (seen[slot] || (!RaceOver(slot) && Gauge(slot) == 0)) continue;
            seen[slot] = true;
            ADD_FAILURE() << (slot ? "the pad's Y" : "the keyboard's Shift") << " held on from the build round "
                          << (RaceOver(slot) ? "ended" : "filled the done gauge of") << " player " << slot + 1 << "'s race " << k
                          << " steps after \"GO!!\"";
        }
    }
    if (HasFailure()) return;
    Done(0, false);
    Done(1, false);
    game.Step(2);
    for (int slot = 0; slot < 2; ++slot) {
        Done(slot, true);
        const bool over = StepUntil([&] { return RaceOver(slot); }, kFreshHold);
        Done(slot, false);
        EXPECT_TRUE(over) << "a hold begun in the race ends player " << slot + 1 << "'s turn";
        if (slot == 0) {
            EXPECT_FALSE(RaceOver(1)) << "player 2 races on";
        }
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
    bool seen[2] = {false, false};
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        for (int slot = 0; slot < 2; ++slot) {
            if (seen[slot] || (!CopterReady(slot) && Gauge(slot) <= 0)) continue;
            seen[slot] = true;
            ADD_FAILURE() << (slot ? "the pad's Y" : "the keyboard's Shift") << " held on from the race "
                          << (CopterReady(slot) ? "made player " : "filled the done gauge of player ") << slot + 1
                          << (CopterReady(slot) ? " done building " : " ") << k << " steps into the build round";
        }
    }
    if (HasFailure()) return;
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

// Hot seat on the "quick" rules, two players on one device (the keyboard, or a pad as the master
// pad), as they play it: each race turn of round 0 started by the start control and run out, each
// build turn started at its prompt and ended by the done binding held. The last builder keeps the
// hold on into the next race turn, whose driver starts it by the start control: for five seconds of
// the turn the hold ends nothing; let go and held again, it ends the turn.
struct Seat {
    const char* name;
    bool pad;
};
void PrintTo(const Seat& s, std::ostream* os) { *os << s.name; }

class DoneHoldAcrossTurns : public DoneHoldAcross, public ::testing::WithParamInterface<Seat> {
protected:
    void HotSeat(uint32_t seed, bool onPad) {
        game.Seed(seed);
        ChooseQuickRules();
        if (HasFatalFailure()) return;
        if (onPad) {
            pad = game.AttachController();
            ASSERT_GE(pad, 0);
            game.Step(2);
        }
        {
            Frame frame("test", nullptr, nullptr);
            global[g::playercount] = 2;
            global[g::gamemode] = "hotseat";
            if (onPad) global[g::masterpad] = pad;
            s::scr_start_game_mp();
        }
        StepToRoom(kFirstCourse);
        ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
        game.Step(2);
        game.KeyTap(kSpace);
        usePad = onPad;
    }
    // The start control pressed for a frame: Enter, or the pad's A.
    void StartTap() {
        if (usePad) game.PadButton(pad, kPadA, true);
        else game.KeyDown(kEnter);
        game.Step(1);
        if (usePad) game.PadButton(pad, kPadA, false);
        else game.KeyUp(kEnter);
    }
    void Hold(bool down) { usePad ? game.PadButton(pad, kPadY, down) : (down ? game.KeyDown(kShift) : game.KeyUp(kShift)); }
    bool TurnOver(int driver) {
        Frame frame("test", nullptr, nullptr);
        Value car = Player(driver);
        return !(o::obj_control[v::turntime] > 0) || !b::instance_exists(car) || at(car)[v::turnend] == 1;
    }
    bool usePad = false;
};

TEST_P(DoneHoldAcrossTurns, AHoldThatEndsTheLastBuildTurnEndsNoRaceTurnUntilPressedAgain) {
    HotSeat(11, GetParam().pad);
    if (HasFatalFailure()) return;
    auto waiting = [&](int pl) { return Value(game.Global(g::racestart)[pl]) == Value(1); };
    bool holding = false, built = false;
    int pl = -1;
    for (int frame = 0; frame < 20000; ++frame) {
        pl = Value(game.Get(o::obj_control, v::ffa_pl)).Int();
        const bool build = Control(v::build), race = Control(v::race);
        if (race && waiting(pl) && holding) break;
        if (build) {
            built = true;
            if (game.Global(g::pause) == Value(1)) {
                // The next builder's prompt: the hold of the turn before let go, the start pressed.
                if (holding) Hold(false);
                holding = false;
                StartTap();
                continue;
            }
            if (!holding) Hold(true);
            holding = true;
        } else if (race && waiting(pl) && !built) {
            StartTap();
        }
        game.Step(1);
    }
    ASSERT_TRUE(built && holding) << "a race turn after the build turns, the done binding held on";
    ASSERT_TRUE(waiting(pl)) << "player " << pl + 1 << " ready?";
    game.Step(10);
    StartTap();
    ASSERT_TRUE(StepUntil([&] { return !waiting(pl); }, 10)) << "the start control starts the race turn";
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        ASSERT_FALSE(TurnOver(pl)) << "the done binding held on from the build turn ended player " << pl + 1 << "'s race turn "
                                   << k << " steps after its start";
        ASSERT_EQ(Gauge(pl), 0) << "the done gauge, " << k << " steps after the start";
    }
    Hold(false);
    game.Step(2);
    Hold(true);
    EXPECT_TRUE(StepUntil([&] { return TurnOver(pl); }, kFreshHold)) << "a hold begun in the race turn ends it";
    Hold(false);
}

// The same seats the other way: round 0's race turns started by the start control, the last one
// ended by the done binding held, which is kept on into the first build turn, started at its
// prompt: that turn's helicopter is not done building for five seconds of it; let go and held
// again, the hold ends the turn.
TEST_P(DoneHoldAcrossTurns, AHoldThatEndsARaceTurnEndsNoBuildTurnUntilPressedAgain) {
    HotSeat(11, GetParam().pad);
    if (HasFatalFailure()) return;
    auto waiting = [&](int pl) { return Value(game.Global(g::racestart)[pl]) == Value(1); };
    bool holding = false;
    int turns = 0, lastDriver = -1;
    for (int frame = 0; frame < 20000 && !(Control(v::build) && game.Global(g::pause) == Value(1)); ++frame) {
        const int pl = Value(game.Get(o::obj_control, v::ffa_pl)).Int();
        if (Control(v::race) && !Control(v::build) && waiting(pl)) {
            StartTap();
            if (pl != lastDriver) ++turns;
            lastDriver = pl;
            continue;
        }
        // Round 0's race turns go by number: player 2's is the last.
        if (Control(v::race) && !holding && turns == 2 && pl == 1) {
            Hold(true);
            holding = true;
        }
        game.Step(1);
    }
    ASSERT_TRUE(holding && Control(v::build)) << "a build turn after the race turns, the done binding held on";
    const int builder = Value(game.Get(o::obj_control, v::ffa_pl)).Int();
    // The first round's information screens, then the builder's prompt, each taken by the start.
    for (int k = 0; k < 60 && game.Global(g::pause) == Value(1); ++k) {
        StartTap();
        game.Step(8);
    }
    ASSERT_EQ(game.Global(g::pause), Value(0)) << "the start control starts the build turn";
    for (int k = 0; k < kHeldPastGo; ++k) {
        game.Step(1);
        ASSERT_FALSE(CopterReady(builder)) << "the done binding held on from the race turn made player " << builder + 1
                                           << " done building " << k << " steps into the build turn";
        ASSERT_LE(Gauge(builder), 0) << "the done gauge, " << k << " steps into the build turn";
    }
    Hold(false);
    game.Step(2);
    Hold(true);
    EXPECT_TRUE(StepUntil([&] { return CopterReady(builder) || Value(game.Get(o::obj_control, v::ffa_pl)).Int() != builder; },
                          kFreshHold))
        << "a hold begun in the build turn ends it";
    Hold(false);
}

const Seat kSeats[] = {{"keyboard", false}, {"pad", true}};
INSTANTIATE_TEST_SUITE_P(Devices, DoneHoldAcrossTurns, ::testing::ValuesIn(kSeats),
                         [](const auto& info) { return std::string(info.param.pad ? "Pad" : "Keyboard"); });

}  // namespace
}  // namespace title_menu_test
