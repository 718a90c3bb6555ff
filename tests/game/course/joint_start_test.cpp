// The joint start of a party race on each of the twelve party levels: four cars dropped into the
// start funnel together at "GO!!" and what the course's physics make of them. Left alone, every car
// falls through the funnel's 144-pixel opening onto the start within three seconds, the first of
// them stands on its wheels there, and driven the way the race runs a car reaches the first
// checkpoint. Whatever its player holds from before "GO!!" (nothing, the race's direction or the
// other one), every car is out of the funnel and on its wheels within four seconds: a car takes
// its player's drive only once it has dropped out, and the funnel's floor gives its tyres no grip.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "harness/call_builtin.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

constexpr uint32_t kSeed = 7;
constexpr int kSpace = 32;
constexpr int kPlayers = 4;
constexpr int kSecond = 30;

struct Level {
    const char* name;
    int room;
    bool straight;   // the first checkpoint lies the way the race starts, on the course's own floor
};

const Level kLevels[] = {
    {"rm_collosseum", 9, true},  {"rm_breeze1", 8, true},     {"rm_spaceship", 10, true},
    {"rm_strawberry", 12, true}, {"rm_broccoli", 13, true},   {"rm_goinghome", 14, true},
    {"rm_hotday", 15, true},     {"rm_harbour", 16, true},    {"rm_beast", 17, true},
    {"rm_inferno", 18, true},    {"rm_downhill", 19, true},
    // The first checkpoint lies back up the shelf the start overhangs, the other way.
    {"rm_winterwonderland", 20, false},
};

class JointStart : public TitleMenu {
protected:
    int held = 0;   // the key the players hold from before "GO!!"
    static Value Car(int slot) { return Value(global[g::player])[slot]; }
    static double Var(int slot, VarId var) {
        Frame frame("test", nullptr, nullptr);
        Value id = Car(slot);
        return b::instance_exists(id) == Value(1) ? Value(at(id)[var]).Real() : std::nan("");
    }
    bool Racing() {
        Frame frame("test", nullptr, nullptr);
        if (b::instance_exists(o::obj_control) != Value(1) || !(o::obj_control[v::race] == 1) || global[g::pause] != 0)
            return false;
        for (int slot = 0; slot < kPlayers; ++slot)
            if (b::instance_exists(Car(slot)) != Value(1) || global[g::racestart][slot] != 0) return false;
        return true;
    }
    // On both wheels, the track or another car under them, and not standing on its nose or its end:
    // within 60 degrees of level, where a jump press gives the full jump.
    static bool OnItsWheels(int slot) {
        double angle = std::fmod(Var(slot, v::phy_rotation) + 360000, 360);
        return Var(slot, v::wheelcontact1) == 1 && Var(slot, v::wheelcontact2) == 1 && (angle < 60 || angle > 300);
    }
    // Within 60 degrees of level with a wheel on the track or on another car: the drive moves it.
    static bool Drivable(int slot) {
        double angle = std::fmod(Var(slot, v::phy_rotation) + 360000, 360);
        return (Var(slot, v::wheelcontact1) == 1 || Var(slot, v::wheelcontact2) == 1) && (angle < 60 || angle > 300);
    }

    // The level started by the set-up room's start for four players on the keyboard, its intro
    // skipped; returns at "GO!!", the first frame every car may drive. With `hold` the players
    // press and keep holding a direction once the starts are laid out, before the count-down ends:
    // 1 the way the race runs, -1 the other way; `held` is then that key.
    void StartLevel(const Level& level, int hold = 0) {
        held = 0;
        game.Seed(kSeed);
        Start(true);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            int index = -1;
            for (int i = 0; i < 12; ++i)
                if (Value(global[g::mplevel][i]) == Value(level.room)) index = i;
            ASSERT_GE(index, 0) << "a party level";
            global[g::gamemode] = "alltogether";
            global[g::tankgame] = 0;
            global[g::current_gameround] = 0;
            global[g::startinitialized] = 0;
            global[g::checkpointcount] = 0;
            global[g::leveledit] = 0;
            global[g::playercount] = kPlayers;
            for (int i = 0; i < kPlayers; ++i) {
                global[g::playerpad][i] = 69;
                global[g::playeruid][i] = global[g::g_rpc_net_local_uid];
            }
            global[g::levelgroup] = 0;
            global[g::currentlevel] = index;
            s::__lf_obj_platform_start_alarm0_(level.room);
        }
        game.StepToRoom(level.room, 10);
        ASSERT_EQ(game.Global(g::room), Value(level.room));
        game.Step(2);
        game.KeyTap(kSpace);
        for (int k = 0; k < 20 * kSecond && !Racing(); ++k) {
            if (hold != 0 && held == 0 && game.Global(g::startinitialized) == Value(1)) {
                held = DirectionKey(hold);
                game.KeyDown(held);
            }
            game.Step(1);
        }
        ASSERT_TRUE(Racing()) << "the race gets past its count-down";
        ASSERT_EQ(held != 0, hold != 0) << "the key went down before \"GO!!\"";
    }
    // The key of the way the race runs from the start (the cars' facing), or of the other way.
    int DirectionKey(int way) const {
        bool right = Value(game.Global(g::dummydir)[0]).Real() * way > 0;
        return Value(game.Global(right ? g::kb_key_right : g::kb_key_left)).Int();
    }
    int ForwardKey() const { return DirectionKey(1); }
    // The start position platform's funnel: its wall on the race's side, its floor's bottom edge.
    double FunnelBottom() const { return game.Get(o::obj_platform_startpos, v::y).Real() - 480 + 264; }
    double FunnelWall() const {
        return game.Get(o::obj_platform_startpos, v::x).Real() + 264 * Value(game.Global(g::dummydir)[0]).Real();
    }
};

// What each car did in the first seconds after "GO!!": the frame its top left the funnel's bottom
// edge and the frame it stood on its wheels for good (-1: not within the seconds watched).
struct Drop {
    int out[kPlayers];
    int standing[kPlayers];
};

TEST_F(JointStart, LeftAloneTheCarsDropOutOntoTheStartAndACarDrivenOnReachesTheFirstCheckpoint) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        StartLevel(level);
        if (HasFatalFailure()) return;
        const double bottom = FunnelBottom();
        Drop start{{-1, -1, -1, -1}, {-1, -1, -1, -1}};
        for (int f = 0; f < 5 * kSecond; ++f) {
            game.Step(1);
            for (int slot = 0; slot < kPlayers; ++slot) {
                // The hull's top lies 16 pixels above the origin of a level car.
                if (start.out[slot] < 0 && Var(slot, v::y) - 16 > bottom) start.out[slot] = f + 1;
                bool stands = start.out[slot] >= 0 && OnItsWheels(slot);
                if (!stands) start.standing[slot] = -1;
                else if (start.standing[slot] < 0) start.standing[slot] = f + 1;
            }
        }
        int first = -1;
        for (int slot = 0; slot < kPlayers; ++slot) {
            EXPECT_GE(start.out[slot], 0) << "car " << slot << " left the funnel";
            EXPECT_LE(start.out[slot], 3 * kSecond) << "car " << slot;
            if (start.standing[slot] >= 0 && (first < 0 || start.standing[slot] < start.standing[first])) first = slot;
        }
        // The cars leave one opening within half a second of each other and land in one car's
        // length: the later ones come down on the earlier, tilted, and settle slowly.
        ASSERT_GE(first, 0) << "a car stands on its wheels";
        EXPECT_LE(start.standing[first], 3.5 * kSecond) << "car " << first;
        std::printf("[figures] %s: out at frames %d %d %d %d, on the wheels from %d %d %d %d\n", level.name,
                    start.out[0], start.out[1], start.out[2], start.out[3], start.standing[0], start.standing[1],
                    start.standing[2], start.standing[3]);

        if (level.straight) {
            const int key = ForwardKey();
            game.KeyDown(key);
            int reached = -1;
            for (int f = 0; f < 30 * kSecond && reached < 0; ++f) {
                game.Step(1);
                for (int slot = 0; slot < kPlayers; ++slot)
                    if (Value(game.Global(g::mycheckpoint)[slot]).Real() >= 1) reached = f;
            }
            game.KeyUp(key);
            EXPECT_GE(reached, 0) << "a car driven the way the race runs reached the first checkpoint";
        }
        TearDown();
    }
}

// Four cars whose players hold nothing, the race's direction or the other one from before "GO!!":
// each leaves the funnel and is on its wheels (no more than 60 degrees from level with a wheel on
// the ground or on another car, so that its player's drive moves it) within four seconds.
TEST_F(JointStart, WhateverThePlayersHoldEveryCarIsOutOfTheFunnelAndOnItsWheelsWithinFourSeconds) {
    struct Input {
        const char* what;
        int hold;
    };
    const Input inputs[] = {{"no key", 0}, {"the race's direction held", 1}, {"the other direction held", -1}};
    for (const Level& level : kLevels) {
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(level.name) + ", " + input.what);
            StartLevel(level, input.hold);
            if (HasFatalFailure()) return;
            const double bottom = FunnelBottom();
            int out[kPlayers] = {-1, -1, -1, -1}, standing[kPlayers] = {-1, -1, -1, -1};
            for (int f = 1; f <= 4 * kSecond; ++f) {
                game.Step(1);
                for (int slot = 0; slot < kPlayers; ++slot) {
                    if (out[slot] < 0 && Var(slot, v::y) - 16 > bottom) out[slot] = f;
                    if (out[slot] >= 0 && standing[slot] < 0 && Drivable(slot)) standing[slot] = f;
                }
            }
            if (held != 0) game.KeyUp(held);
            int lastOut = 0, lastStanding = 0;
            for (int slot = 0; slot < kPlayers; ++slot) {
                EXPECT_GE(out[slot], 0) << "car " << slot << " is out of the funnel";
                EXPECT_GE(standing[slot], 0) << "car " << slot << " is on its wheels";
                lastOut = std::max(lastOut, out[slot]);
                lastStanding = std::max(lastStanding, standing[slot]);
            }
            std::printf("[figures] %s, %s: out at frames %d %d %d %d, on the wheels from %d %d %d %d; the last out "
                        "at %d, on its wheels at %d\n",
                        level.name, input.what, out[0], out[1], out[2], out[3], standing[0], standing[1],
                        standing[2], standing[3], lastOut, lastStanding);
            TearDown();
        }
    }
}

}  // namespace
}  // namespace title_menu_test
