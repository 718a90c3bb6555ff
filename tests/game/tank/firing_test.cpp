// Firing through the shoot key as a player holds it: the charge of the bomb and the goo, the gun,
// the fire and the laser fired while held at their reloads, the fire's sound, the empty click, the
// shot numbers and the arguments of the shot call.
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

class Firing : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        tank = Tank(0, 1000);
        Frames(2);
        cannon = Cannon(tank);
        key = Value(global[g::kb_key_tankshoot]).Int();
        Arm(0, 20);
    }
    void TearDown() override {
        game.KeyUp(key);
        TankRoom::TearDown();
    }
    // Weapon `w` with `shots`, ready, uncharged.
    void Arm(int w, double shots) {
        at(tank)[v::weapontype] = w;
        global[g::ammo][w][0] = shots;
        auto c = at(cannon);
        c[v::weapontype] = w;
        c[v::canshoot] = 1;
        c[v::force] = 0;
        c[v::shooting] = 0;
        c[v::alarm][0] = -1;
        c[v::alarm][1] = -1;
        sends->calls.clear();
    }
    // The key held for `held` steps and let go; the launch speeds of the shots sent meanwhile and
    // in the step of the release.
    std::vector<double> Hold(int held) {
        game.KeyDown(key);
        Frames(held);
        game.KeyUp(key);
        Frames(1);
        std::vector<double> out;
        for (const SentCall& c : Sent(si::__lf_obj_tankcanon_step_end_1)) out.push_back(c.args[5].Real());
        sends->calls.clear();
        return out;
    }
    // The steps of the shots sent while the key is held for `held` steps, counted from the first.
    std::vector<int> ShotSteps(int held) {
        std::vector<int> out;
        game.KeyDown(key);
        for (int k = 0; k < held; ++k) {
            sends->calls.clear();
            Frames(1);
            if (!Sent(si::__lf_obj_tankcanon_step_end_1).empty()) out.push_back(k);
        }
        game.KeyUp(key);
        Frames(1);
        return out;
    }

    Value tank, cannon;
    int key = 0;
};

// A charged weapon fires on release at 30 + 5 a tick, a tick every 12 steps (0.4 s at 30) from the
// first held step: a tap under 0.4 s at 30, held through six ticks back at 30, a seventh at 35.
TEST_F(Firing, TheCharge) {
    struct Case {
        int weapon, held;
        double speed;
    };
    const Case cases[] = {{0, 5, 30}, {0, 11, 30}, {0, 12, 35}, {0, 25, 40}, {3, 25, 40}, {0, 61, 55}, {0, 72, 30},
                          {0, 84, 35}};
    for (const Case& c : cases) {
        Arm(c.weapon, 5);
        EXPECT_EQ(Hold(c.held), (std::vector<double>{c.speed})) << "weapon " << c.weapon << " held " << c.held;
        EXPECT_EQ(Real(cannon, v::force), 0) << "a shot leaves no charge";
        EXPECT_EQ(Real(cannon, v::shooting), 0);
        EXPECT_EQ(Value(global[g::ammo][c.weapon][0]), Value(4));
    }
}

// A tick still counting at the release runs once after it: the next charge starts at 1, so a tap
// then fires at 35. While reloading the key charges nothing and clicks nothing.
TEST_F(Firing, APendingTickAndTheReload) {
    EXPECT_EQ(Hold(5), (std::vector<double>{30}));
    EXPECT_EQ(Real(cannon, v::canshoot), 0);
    CallRecorder rec({"audio_play_sound"});
    EXPECT_TRUE(Hold(3).empty()) << "reloading";
    for (const RecordedCall& c : rec.Of("audio_play_sound")) EXPECT_TRUE(c.Arg(0) != 339 && c.Arg(0) != 345) << c.Arg(0);
    EXPECT_EQ(Real(cannon, v::shooting), 0);
    Frames(11);   // the tick armed at the first held step has run, and the 15 steps of the reload
    EXPECT_EQ(Real(cannon, v::force), 1);
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
    EXPECT_EQ(Hold(2), (std::vector<double>{35}));
}

// Held down, the gun fires every 3 steps, the fire every 2, the laser every 30.
TEST_F(Firing, AutomaticWeaponsFireAtTheirReload) {
    struct Case {
        int weapon, held;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {1, 10, {0, 3, 6, 9}},
        {2, 7, {0, 2, 4, 6}},
        {4, 61, {0, 30, 60}},
    };
    for (const Case& c : cases) {
        Arm(c.weapon, 30);
        EXPECT_EQ(ShotSteps(c.held), c.steps) << "weapon " << c.weapon;
    }
}

// The fire's sound plays while the key is held with fire left, reloading or not, and stops in the
// first step it is not held.
TEST_F(Firing, TheFiresSound) {
    Arm(2, 30);
    game.KeyDown(key);
    for (int k = 0; k < 5; ++k) {
        Frames(1);
        EXPECT_TRUE(Value(b::audio_is_playing(360)).Real() > 0.5) << "step " << k << ", ready "
                                                                   << Real(cannon, v::canshoot);
    }
    game.KeyUp(key);
    Frames(1);
    EXPECT_FALSE(Value(b::audio_is_playing(360)).Real() > 0.5);
    Arm(2, 0);
    game.KeyDown(key);
    Frames(2);
    EXPECT_FALSE(Value(b::audio_is_playing(360)).Real() > 0.5) << "no fire left";
    game.KeyUp(key);
}

// Empty, a held gun, fire or laser clicks whenever its last click has ended; a charged weapon
// clicks once, on the release. No shot is sent.
TEST_F(Firing, TheEmptyClick) {
    for (int w : {1, 2, 4}) {
        Arm(w, 0);
        b::audio_stop_sound(345);
        CallRecorder rec({"audio_play_sound"});
        game.KeyDown(key);
        auto clicks = [&] {
            int n = 0;
            for (const RecordedCall& c : rec.Of("audio_play_sound")) n += c.Arg(0) == 345;
            return n;
        };
        Frames(3);
        EXPECT_EQ(clicks(), 1) << "weapon " << w << ": none over the last";
        b::audio_stop_sound(345);
        Frames(1);
        EXPECT_EQ(clicks(), 2) << "weapon " << w << ": again once it ended";
        EXPECT_EQ(VoiceOf(at(cannon)[v::snd_shoot]).sound, 345);
        game.KeyUp(key);
        Frames(1);
    }
    for (int w : {0, 3}) {
        Arm(w, 0);
        b::audio_stop_sound(345);
        CallRecorder rec({"audio_play_sound"});
        game.KeyDown(key);
        Frames(4);
        int held = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) held += c.Arg(0) == 345 || c.Arg(0) == 339;
        EXPECT_EQ(held, 0) << "weapon " << w << ": neither charge nor click while held";
        EXPECT_EQ(Real(cannon, v::shooting), 0);
        game.KeyUp(key);
        Frames(1);
        int clicks = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) clicks += c.Arg(0) == 345;
        EXPECT_EQ(clicks, 1) << "weapon " << w;
    }
    EXPECT_TRUE(Sent(si::__lf_obj_tankcanon_step_end_1).empty());
}

// The shot call of each weapon, sent from the cannon's place and turn: the muzzle along the
// barrel, the player, the turn, the shot number from the machine's counter (n, then n + 1), the
// launch speed (55 for a bomb at a full charge) and the reload it carries (1.5 for the fire, whose
// own is 2).
TEST_F(Firing, TheShotCall) {
    struct Case {
        int weapon;
        double force;
        double muzzle, speed, reload;
    };
    const Case cases[] = {{0, 5, 112, 55, 15}, {1, 0, 96, 150, 3.75}, {2, 0, 96, 30, 1.5}, {3, 2, 112, 40, 15},
                          {4, 0, 120, 150, 30}};
    global[g::g_tankbomb_id] = 7;
    double number = 7;
    for (const Case& c : cases) {
        Arm(c.weapon, 3);
        at(cannon)[v::force] = c.force;
        const bool charged = c.weapon == 0 || c.weapon == 3;
        TSL_WITH(cannon) { s::scr_tank_shoot(!charged, charged); }
        auto sent = Sent(si::__lf_obj_tankcanon_step_end_1);
        ASSERT_EQ(sent.size(), 1u) << "weapon " << c.weapon;
        std::vector<double> a = Numbers(sent[0]);
        const double r = Real(cannon, v::phy_rotation) * M_PI / 180;
        EXPECT_NEAR(a[0], Real(cannon, v::x) + c.muzzle * std::cos(r), 1e-3) << c.weapon;
        EXPECT_NEAR(a[1], Real(cannon, v::y) + c.muzzle * std::sin(r), 1e-3) << c.weapon;
        EXPECT_EQ(a[2], 0);
        EXPECT_EQ(a[3], Real(cannon, v::phy_rotation));
        EXPECT_EQ(a[4], number) << "weapon " << c.weapon;
        EXPECT_EQ(a[5], c.speed) << "weapon " << c.weapon;
        EXPECT_EQ(a[6], c.weapon);
        EXPECT_EQ(a[7], c.reload) << "weapon " << c.weapon;
        EXPECT_EQ(Value(global[g::g_tankbomb_id]), Value(++number));
        EXPECT_EQ(Real(cannon, v::canshoot), 0) << "the call ran here before the script went on";
    }
}

}  // namespace
}  // namespace tank_test
