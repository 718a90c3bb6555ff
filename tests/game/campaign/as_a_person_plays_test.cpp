// The campaign as a person at the keyboard plays it, where the recorded runs do not reach: level 4
// driven with the drive key held from whenever the player takes it after the prompt (the car still
// settling on the start or at rest), each key change late (the whole table of starts, jumps and cars
// is level4_held_key_test.cpp; a car under a magnetic ceiling at any count of turns,
// magnet_turn_test.cpp); the start key pressed on the prompt's first frame; the map's keys and the
// car chosen on the map; two ramps laid edge to edge on level 5; level 13 driven with the drive key
// held into the lift and the reverse key pressed when the player sees fit; level 3's wall climbed
// with the jump key pressed in a person's rhythm; the jump key tapped on over the finish.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

constexpr uint32_t kPersonSeed = 7;
constexpr int kPersonLate = 9;          // frames a player's key change comes after its place
constexpr int kHeldAtMost = 60;   // frames a magnet may hold a car that drives on: two seconds

class AsAPersonPlays : public CampaignDrive {
protected:
    Value Magnet() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_find(o::obj_sucker, 0);
    }
    drive::LegDriver Driver(const std::vector<Leg>& legs, int late) {
        return drive::LegDriver(game, legs,
                                {kRightKey, kLeftKey, Value(game.Global(g::kb_key_jump)).Int(),
                                 Value(game.Global(g::kb_key_carreverse)).Int()},
                                late);
    }
    bool Finished() const { return Value(game.Global(g::finished)[0]) == Value(1); }

    // The level entered from its marker as WalkIn does, with `car` taken on the map's car choice
    // first (the choice's own steps: the model and its driverless body).
    void WalkInWith(int level, int car) { WalkInTaking(level, kPersonSeed, false, car); }
};

// Level 4 with the drive key taken `wait` frames after the prompt shows, the key itself starting
// the race, and every key change after that kPersonLate frames late, in each car a new player can
// take on the map. Over its first second on the start the car still rocks on its springs from
// coming down there, so each of these starts comes under the magnet and into the looping a little
// differently: no magnet holds it for more than two seconds on any of them. A player who takes the
// key once the car stands still (a second after the prompt, as one who reads it does) finishes
// within bronze.
TEST_F(AsAPersonPlays, Level4HeldKeyGetsByTheMagnetAndFinishesWithinBronze) {
    constexpr int kAtRest = 30;
    const int waits[] = {0, 2, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 30, 40, 60, 90};
    for (int car : {0, 1}) {
        for (int wait : waits) {
            SCOPED_TRACE("car " + std::to_string(car) + ", the key taken " + std::to_string(wait) +
                         " frames after the prompt");
            WalkInWith(4, car);
            if (IsSkipped() || HasFatalFailure()) return;
            std::vector<Leg> legs = {{.dir = 1}};
            if (wait > 0) legs.insert(legs.begin(), Leg{.dir = 0, .frames = wait});
            drive::LegDriver driver = Driver(legs, kPersonLate);
            int held = 0, longest = 0, frames = 0;
            std::string trail;
            for (; frames < 40 * 30 && !Finished(); ++frames) {
                driver.BeforeStep(CarVar(v::x), CarVar(v::y));
                game.Step(1);
                held = HeldByAMagnet() ? held + 1 : 0;
                longest = std::max(longest, held);
                if (frames % 30 == 0)
                    trail.append(" ").append(std::to_string(frames) + ":(" + std::to_string((int)CarVar(v::x)) + "," +
                                             std::to_string((int)CarVar(v::y)) + ")");
            }
            driver.Release();
            game.Step(2);
            EXPECT_LE(longest, kHeldAtMost) << "frames under the magnet at a stretch:" << trail;
            if (wait >= kAtRest) {
                EXPECT_TRUE(Finished()) << "the car is at " << CarVar(v::x) << ", " << CarVar(v::y) << trail;
                if (Finished()) {
                    const double time = Value(game.Global(g::finishtime)[0]).Real();
                    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "the result";
                    const double bronze = Value(game.Get(o::obj_game_summary_sp, v::bronzetime)[3]).Real();
                    EXPECT_LE(time, bronze) << "a medal for the plain drive";
                }
            }
            TearDown();
        }
    }
}

// The start key pressed in the first frame that "player 1 ready?" shows, held as a person holds
// a key (a tenth of a second), on the levels entered from the map as a first visit enters them:
// the race runs once it is let go. Also pressed at each later frame of the loading screen's fade.
TEST_F(AsAPersonPlays, TheStartKeyOnThePromptsFirstFrameStartsTheRace) {
    for (int level : {1, 4, 5, 8}) {
        for (int after : {0, 1, 2, 5, 30, 60, 99, 120}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(after) + " frames into the prompt");
            Boot(kPersonSeed);
            if (IsSkipped() || HasFatalFailure()) return;
            MapWith(level - 1, 3);
            if (HasFatalFailure()) return;
            game.Step(3);
            const auto [hx, hy] = Gui(level);
            Click(hx, hy);
            ASSERT_TRUE(game.StepToRoom(LevelRoom(level - 1), 10));
            ASSERT_TRUE(StepUntil([&] { return Value(Global(g::racestart)[0]) == Value(1); }, 60)) << "the prompt";
            game.Step(after);
            game.KeyDown(kEnter);
            game.Step(3);
            game.KeyUp(kEnter);
            game.Step(1);
            EXPECT_EQ(Value(Global(g::timing)), Value(1)) << "the race clock runs";
            EXPECT_EQ(Value(Global(g::racestart)[0]), Value(0)) << "the prompt has gone";
            TearDown();
        }
    }
}

// The race's clocks wait with the player at "player 1 ready?", however long he reads it, and on
// however the level was come to: entered afresh, or after the level before was left for the map in
// the first seconds of its build round, while the "TRACK BUILDING" banner still showed (its end,
// six seconds on, had been carried into the next level and let the turn clock run under the
// prompt). Both clocks start from the start key.
TEST_F(AsAPersonPlays, TheRaceClocksWaitAtThePromptAndStartWithTheRace) {
    for (int left : {-1, 5, 60, 150}) {
        SCOPED_TRACE(left < 0 ? std::string("entered afresh")
                              : "the level before left " + std::to_string(left) + " frames into its build round");
        WalkIn(8, kPersonSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        if (left >= 0) {
            ToTheBuildRound();
            if (HasFatalFailure()) return;
            game.Step(left);
            LeaveForTheMap();
            if (HasFatalFailure()) return;
            game.Step(3);
            const auto [hx, hy] = Gui(8);
            Click(hx, hy);
            ASSERT_TRUE(game.StepToRoom(LevelRoom(7), 10));
            ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
        }
        ASSERT_TRUE(StepUntil([&] { return Value(Global(g::racestart)[0]) == Value(1); }, 60)) << "the prompt";
        const Value full = Global(g::racetime);
        for (int second = 0; second < 20; ++second) {
            game.Step(30);
            ASSERT_EQ(Control(v::turntime), full) << "the turn clock after " << second + 1 << " s at the prompt";
            ASSERT_EQ(Value(Global(g::racestart)[0]), Value(1)) << "still at the prompt";
            ASSERT_EQ(Global(g::timing), Value(0)) << "the race clock";
        }
        game.KeyDown(kEnter);
        game.Step(3);
        game.KeyUp(kEnter);
        game.Step(1);
        EXPECT_EQ(Value(Global(g::racestart)[0]), Value(0)) << "the race runs";
        EXPECT_EQ(Control(v::turntime), full) << "the turn clock's first second";
        game.Step(2 * 30);
        EXPECT_EQ(Control(v::turntime), full - 2) << "two seconds of race";
        TearDown();
    }
}

// The done key held on from ending the first look, as a person holds it a second too long, leaves
// the build round it opens running; let go and held again in the helicopter, it ends the round.
TEST_F(AsAPersonPlays, TheDoneKeyHeldOnFromTheRaceLeavesTheBuildRound) {
    WalkIn(8, kPersonSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    Tap(kEnter);
    game.Step(1);
    game.KeyDown(kShiftKey);
    ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 300)) << "the race ended by the done key";
    game.Step(5 * 30);
    EXPECT_EQ(Control(v::build), Value(1)) << "still building with the key held on";
    game.KeyUp(kShiftKey);
    game.Step(3);
    EXPECT_EQ(Control(v::build), Value(1));
    EndTheBuildRound();
}

// Level 5's climb built the other way round: the 3 x 1 ramp on the floor and the 3 x 3 on a unit
// above it, edge to edge on the grid with the 3 x 3's foot at the 3 x 1's top, against the ice wall
// or a grid step short of it; the 3 x 3 first tried with its foot in over the 3 x 1's top, where it
// would hang a step over the slope; and the climb the recorded run builds. The
// car driven up them, in each of the first two cars with the key held kPersonLate frames late,
// finishes and is nowhere on the climb held for 0.3 s (its x within a unit for nine frames).
TEST_F(AsAPersonPlays, Level5RampsEdgeToEdgeHoldTheCarLessThanAThirdOfASecond) {
    struct Climb {
        std::vector<Placement> plan;
    };
    const Climb climbs[] = {
        {{{0, 1320, 1752, 0, true}, {1, 1464, 1656, 0, true}}},
        {{{2, 1320, 1704, 0, true}, {0, 1464, 1608, 0, true}}},
        {{{0, 1296, 1752, 0, true}, {1, 1440, 1656, 0, true}}},
        // The 3 x 3 laid a grid step into the 3 x 1's top, and two steps: refused there, it goes
        // down edge to edge a step or two to the right.
        {{{0, 1320, 1752, 0, true},
          {1, 1440, 1656, 0, true, {}, 0, -1, -1, true},
          {1, 1416, 1656, 0, false, {}, 0, -1, -1, true},
          {1, 1464, 1656, 0, false}}},
    };
    for (int car : {0, 1}) {
        for (const Climb& c : climbs) {
            SCOPED_TRACE("car " + std::to_string(car) + ", the lower ramp at " + std::to_string(c.plan[0].x) + ", " +
                         std::to_string(c.plan[0].y) + ", the upper at " + std::to_string(c.plan[1].x));
            WalkInWith(5, car);
            if (IsSkipped() || HasFatalFailure()) return;
            ToTheBuildRound();
            if (HasFatalFailure()) return;
            Build(c.plan, true);
            if (HasFatalFailure()) return;
            drive::LegDriver driver = Driver({{.dir = 1}}, kPersonLate);
            int still = 0, longest = 0;
            double from = CarVar(v::x);
            std::string trail;
            for (int f = 0; f < 20 * 30 && !Finished(); ++f) {
                driver.BeforeStep(CarVar(v::x), CarVar(v::y));
                game.Step(1);
                const double x = CarVar(v::x);
                if (std::abs(x - from) > 48 || x < 1200 || x > 1600) {
                    from = x;
                    still = 0;
                } else {
                    longest = std::max(longest, ++still);
                }
                if (f % 6 == 0) trail.append(" ").append(std::to_string((int)x) + "," + std::to_string((int)CarVar(v::y)));
            }
            driver.Release();
            EXPECT_LT(longest, 9) << "frames held on the climb:" << trail;
            EXPECT_TRUE(Finished()) << trail;
            TearDown();
        }
    }
}

// On the map the car is chosen with the car choice's own keys: the selection moved onto it with
// the up key, the start key opening its row, the right key moving along the row and the start key
// taking the car. The map's other keys (the arrows, the drive keys, the tab and the jump key), each
// pressed as a person presses them, move the map's selection and leave the car as it was, taken
// or not: the no-car picture blinks on its own while none is taken.
TEST_F(AsAPersonPlays, TheMapsKeysLeaveTheChosenCarAsItWas) {
    Boot(kPersonSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    MapWith(0, 0);
    if (HasFatalFailure()) return;
    game.Step(3);
    const Value carSelect = First(o::obj_car_select);
    ASSERT_NE(carSelect, Value(-4));
    struct Car {
        Value selected, type, chosen;
        bool operator==(const Car& o) const { return selected == o.selected && type == o.type && chosen == o.chosen; }
    };
    auto car = [&] {
        Frame frame("test", nullptr, nullptr);
        return Car{Value(global[g::carselected])[0], Value(global[g::playercartype])[0], b::array_length_1d(global[g::carchosen]) > 1 ? Value(global[g::carchosen])[1] : Value(0)};
    };
    auto press = [&](int key) {
        game.KeyDown(key);
        game.Step(3);
        game.KeyUp(key);
        game.Step(8);
    };
    const int mapKeys[] = {37, 39, kLeftKey, kRightKey, 9, 38, 40, kUpKey, kDownKeyWasd, 32, 39, 37, 38, 38, 40};
    auto pressTheMapsKeys = [&](const char* what) {
        SCOPED_TRACE(what);
        const Car before = car();
        bool opened = false;
        for (int key : mapKeys) {
            press(key);
            opened = opened || game.Get(carSelect, v::active) == Value(1);
            EXPECT_TRUE(car() == before) << "after key " << key;
        }
        EXPECT_FALSE(opened) << "the car choice's row stayed shut";
    };
    pressTheMapsKeys("no car taken");
    EXPECT_EQ(Value(car().selected), Value(0));

    // The selection onto the car choice, the row opened, the second car taken.
    for (int k = 0; k < 8 && M(v::selected) != Value(game.Get(carSelect, v::menuindex)); ++k) press(38);
    ASSERT_EQ(M(v::selected), game.Get(carSelect, v::menuindex)) << "the up key reaches the car choice";
    press(kEnter);
    ASSERT_EQ(game.Get(carSelect, v::active), Value(1)) << "the start key opens the row";
    press(39);
    ASSERT_EQ(Value(game.Get(carSelect, v::dropdownselected)[0]), Value(1)) << "the right key moves along the row";
    press(kEnter);
    EXPECT_EQ(game.Get(carSelect, v::active), Value(0)) << "the start key takes the car and shuts the row";
    EXPECT_EQ(Value(car().selected), Value(1));
    EXPECT_EQ(Value(car().type), Value(1));
    // The selection off the car choice again, then the map's keys.
    press(40);
    pressTheMapsKeys("the second car taken");
    EXPECT_EQ(Value(car().type), Value(1));
}

// Level 13 as a person drives it: the drive key (D) taken at the prompt or after a look of a second
// and a half, held to checkpoint 1 and into the lift; the reverse key (S) half a second, a second
// and a half or two and a half seconds after the car has started up the wall, and the other drive
// key (A) held from 0.3 s after it. The ramp turned over the lift throws the car down onto the
// landing step at the shelf's end, where it may come down on its nose and drop back onto its
// wheels; along the shelf from there it drives on its wheels, never on its nose or its tail, and
// each drive earns a medal.
TEST_F(AsAPersonPlays, Level13DrivenThroughTheLiftLandsOnItsWheelsAndEarnsAMedal) {
    constexpr double kLaneTop = 1656;       // the car above it has left the lower lane
    constexpr double kShelfTop = 1296;
    constexpr double kShelfRun = 7488;      // the shelf left of the ramp down from the landing step
    for (int look : {0, 45}) {
        for (int reverseAfter : {15, 45, 75}) {
            SCOPED_TRACE("D taken " + std::to_string(look) + " frames into the prompt, S " +
                         std::to_string(reverseAfter) + " frames after the car starts up");
            WalkIn(13, kPersonSeed);
            if (IsSkipped() || HasFatalFailure()) return;
            const int reverse = Value(game.Global(g::kb_key_carreverse)).Int();
            game.Step(look);
            game.KeyDown(kRightKey);
            int up = -1, turned = -1, frames = 0;
            double steepest = 0;
            std::string trail;
            for (; frames < 40 * 30 && !Finished(); ++frames) {
                const bool passed = Value(game.Global(g::mycheckpoint)[0]) >= Value(1);
                if (up < 0 && passed && CarVar(v::y) < kLaneTop) up = frames;
                if (up >= 0 && frames == up + reverseAfter) {
                    game.KeyUp(kRightKey);
                    game.KeyDown(reverse);
                    turned = frames;
                }
                if (turned >= 0 && frames == turned + 1) game.KeyUp(reverse);
                if (turned >= 0 && frames == turned + kPersonLate) game.KeyDown(kLeftKey);
                game.Step(1);
                // Along the shelf, past the ramp down from the landing step: how far the car leans.
                if (turned >= 0 && CarVar(v::y) < kShelfTop && CarVar(v::y) > kShelfTop - 200 && CarVar(v::x) < kShelfRun) {
                    const double r = std::fmod(std::fmod(CarVar(v::phy_rotation), 360) + 540, 360) - 180;
                    steepest = std::max(steepest, std::abs(r));
                }
                if (frames % 30 == 0)
                    trail.append(" ").append(std::to_string(frames) + ":(" + std::to_string((int)CarVar(v::x)) + "," +
                                             std::to_string((int)CarVar(v::y)) + ")");
            }
            game.KeyUp(kLeftKey);
            game.KeyUp(kRightKey);
            game.Step(2);
            ASSERT_GE(up, 0) << "the lift" << trail;
            EXPECT_LT(steepest, 60) << "on its wheels on the shelf, never on its nose or tail:" << trail;
            ASSERT_TRUE(Finished()) << "the car is at " << CarVar(v::x) << ", " << CarVar(v::y) << trail;
            ASSERT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "the result";
            const double time = Value(game.Get(o::obj_game_summary_sp, v::fintime)).Real();
            const double bronze = Value(game.Get(o::obj_game_summary_sp, v::bronzetime)[12]).Real();
            EXPECT_LE(time, bronze) << "a medal";
            TearDown();
        }
    }
}

// Level 3 as a person climbs its wall: the drive key held from the prompt, and once the car has
// come to the wall's foot the jump key pressed in a steady rhythm (every 0.17, 0.2 or 0.3 s, each
// press held a tenth of a second, begun at any frame of the rhythm), let be once the car is over
// the wall. The first jump at the foot floats the car up the wall until it falls, when the next
// press kicks it off the wall; the roof over the wall takes that kick's height, so that the car
// comes down on the upper floor beside the wall rather than far past checkpoint 1. Every such
// climb finishes within bronze.
TEST_F(AsAPersonPlays, Level3WallJumpInAPersonsRhythmFinishesWithinBronze) {
    constexpr double kWallFoot = 2230;          // the car against the wall
    constexpr double kWallFace = 2304, kWallTop = 1488;
    constexpr int kHeld = 3;                    // a tenth of a second
    for (int every : {5, 6, 9}) {
        for (int phase = 0; phase < every; ++phase) {
            SCOPED_TRACE("a press every " + std::to_string(every) + " frames, the first " + std::to_string(phase) +
                         " frames after the car meets the wall");
            WalkInWith(3, -1);
            if (IsSkipped() || HasFatalFailure()) return;
            const int jump = Value(game.Global(g::kb_key_jump)).Int();
            game.KeyDown(kRightKey);
            int atWall = -1, over = -1, frames = 0;
            bool down = false;
            std::string trail;
            for (; frames < 20 * 30 && !Finished(); ++frames) {
                const double x = CarVar(v::x), y = CarVar(v::y);
                if (atWall < 0 && x > kWallFoot) atWall = frames;
                if (over < 0 && x > kWallFace + 24 && y < kWallTop) over = frames;
                const int t = atWall < 0 ? -1 : frames - atWall - phase;
                const bool press = t >= 0 && t % every < kHeld && !(over >= 0 && frames >= over + kPersonLate);
                if (press != down) {
                    if (press) game.KeyDown(jump);
                    else game.KeyUp(jump);
                    down = press;
                }
                game.Step(1);
                if (frames % 15 == 0)
                    trail.append(" ").append(std::to_string(frames) + ":(" + std::to_string((int)x) + "," +
                                             std::to_string((int)y) + ")");
            }
            if (down) game.KeyUp(jump);
            game.KeyUp(kRightKey);
            game.Step(2);
            ASSERT_TRUE(Finished()) << "the car is at " << CarVar(v::x) << ", " << CarVar(v::y) << trail;
            const double time = Value(game.Global(g::finishtime)[0]).Real();
            ASSERT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "the result";
            const double bronze = Value(game.Get(o::obj_game_summary_sp, v::bronzetime)[2]).Real();
            EXPECT_LE(time, bronze) << "over the wall at frame " << over << trail;
            TearDown();
        }
    }
}

// The jump key tapped on over the finish, every 0.27 s and held a tenth of a second each time, as
// a player still jumping when the car comes home taps it: the result page stands under the medal
// as it pops in, its CONTINUE up two seconds before the time and the medal, and no tap takes it
// away before they are drawn; the first tap after that does (to the map).
TEST_F(AsAPersonPlays, TheJumpKeyTappedOverTheFinishLeavesTheResultUpUntilItIsShown) {
    WalkInWith(4, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    const int jump = Value(game.Global(g::kb_key_jump)).Int();
    drive::LegDriver driver = Driver({{.dir = 0, .frames = 30}, {.dir = 1}}, kPersonLate);
    int frames = 0;
    for (; frames < 40 * 30 && !Finished(); ++frames) {
        driver.BeforeStep(CarVar(v::x), CarVar(v::y));
        game.Step(1);
    }
    ASSERT_TRUE(Finished()) << "the car is at " << CarVar(v::x) << ", " << CarVar(v::y);
    auto summary = [&] { return Count(o::obj_game_summary_sp) == 1; };
    auto shown = [&] { return summary() && game.Get(o::obj_game_summary_sp, v::showsum) == Value(1); };
    bool pageSeen = false, medal = false;
    int shownAt = -1, goneAt = -1;
    bool down = false;
    for (int k = 0; k < 10 * 30 && goneAt < 0; ++k) {
        const bool press = k % 8 < 3;
        if (press != down) {
            if (press) game.KeyDown(jump);
            else game.KeyUp(jump);
            down = press;
        }
        if (k == 12) driver.Release();
        game.Step(1);
        if (summary() && !shown()) {
            medal = true;
            pageSeen = pageSeen || (Count(o::obj_menu) == 1 && Shows(v::mr_gamesum_sp));
        }
        if (shownAt < 0 && shown()) shownAt = k;
        if (goneAt < 0 && k > 12 && !summary()) goneAt = k;
    }
    if (down) game.KeyUp(jump);
    ASSERT_TRUE(medal) << "the drive has a medal, which pops in before the panel";
    EXPECT_TRUE(pageSeen) << "the result page stands while the medal pops in";
    ASSERT_GE(shownAt, 0) << "the time and the medal are drawn";
    ASSERT_GE(goneAt, 0) << "a tap once they are drawn takes the page away";
    EXPECT_GT(goneAt, shownAt + 1) << "the panel drawn in a frame of its own before a tap takes it";
    EXPECT_LE(goneAt, shownAt + 9) << "the first tap after it";
    EXPECT_TRUE(game.StepToRoom(41, 10)) << "to the map";
}

}  // namespace
}  // namespace campaign_test
