// Turning the cannon: the angle call's steps of `adjust`, its joint window and motor and its three
// sounds, called as a peer would; the flags the cannon's end step reads from the player's stick,
// keyboard and mouse wheel and sends; and the calls that change nothing.
#include <limits>

#include "harness/call_recorder.h"
#include "physics/physics.h"
#include "tank_room.h"

namespace tank_test {
namespace {

constexpr int kRightKey = 39;   // the keyboard layout's right-stick keys: right arrow
constexpr int kTurn = 347, kStop = 348, kEnd = 349;

class Aiming : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        tank = Tank(0, 1000);
        Frames(2);
        cannon = Cannon(tank);
        ASSERT_NE(Real(cannon, v::tankjoint), -1);
        sends->calls.clear();
    }
    void TearDown() override {
        game.KeyUp(kRightKey);
        TankRoom::TearDown();
    }
    // The angle call for player 0 as a peer sends it; the sounds it starts.
    std::vector<double> Turn(double lower, double raise, double release = 0, double release2 = 0) {
        CallRecorder rec({"audio_play_sound"});
        s::__lf_obj_tankcanon_step_end_(0, lower, raise, release, release2);
        std::vector<double> out;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) out.push_back(c.Arg(0));
        return out;
    }
    // The world's step between two calls, as a peer takes one call of a cannon a step: the window
    // never leaves the barrel behind, so the barrel must have turned for the next call to turn on.
    static void PeerStep() { Physics_CurrentWorld()->Step(Value(global[g::room_speed]).Int(), false); }
    bool Turning() { return Value(b::audio_is_playing(at(cannon)[v::snd_adjust])).Real() > 0.5; }
    // The first angle call player 0's cannon sent.
    std::vector<double> SentFlags() {
        for (const SentCall& c : Sent(si::__lf_obj_tankcanon_step_end_))
            if (c.args.size() == 5 && c.args[0] == Value(0)) return Numbers(c);
        return {};
    }

    Value tank, cannon;
};

// Lowering from 0: six fine calls of half a degree, then -6, -9 ... -87, -90, -90; the turning
// sound from the first call on, the
// end-of-range sound once, in the call that starts at -87, which stops the turning sound. Back
// from -90 with the raise flag: no turning sound in the calls that start at -90 and -87; the one
// that starts at -84 starts it again.
TEST_F(Aiming, DownToTheEndAndBack) {
    std::vector<double> adjusts;
    std::vector<double> endAt, turnStarts;
    for (int k = 0; k < 37; ++k) {
        const double from = Real(cannon, v::adjust);
        for (double s : Turn(1, 0)) {
            if (s == kEnd) endAt.push_back(from);
            if (s == kTurn) turnStarts.push_back(from);
        }
        PeerStep();
        adjusts.push_back(Real(cannon, v::adjust));
        EXPECT_EQ(Turning(), from > -87) << "after the call from " << from;
    }
    std::vector<double> expected;
    for (int k = 1; k <= 6; ++k) expected.push_back(-0.5 * k);
    for (int k = 2; k <= 30; ++k) expected.push_back(-3 * k);
    expected.push_back(-90);
    expected.push_back(-90);
    EXPECT_EQ(adjusts, expected);
    EXPECT_EQ(endAt, (std::vector<double>{-87}));
    EXPECT_EQ(turnStarts, (std::vector<double>{0})) << "one turning sound, kept playing";
    EXPECT_EQ(Real(cannon, v::angleend), 1);

    std::vector<std::pair<double, bool>> back;
    for (int k = 0; k < 3; ++k) {
        const double from = Real(cannon, v::adjust);
        std::vector<double> started = Turn(0, 1);
        PeerStep();
        back.push_back({from, std::find(started.begin(), started.end(), kTurn) != started.end()});
    }
    EXPECT_EQ(back, (std::vector<std::pair<double, bool>>{{-90, false}, {-87, false}, {-84, true}}));
    EXPECT_EQ(Real(cannon, v::angleend), 0);
    EXPECT_EQ(Real(cannon, v::adjust), -81);
}

// The joint's window and motor: +-8 around `adjust` and, in a turn's first fine calls, 0.4 a
// flag's way while turning, +-4 and 0 at rest; both flags raise. A release flag (either of the two) plays the stop sound at 0.6 and
// leaves the barrel where it is.
TEST_F(Aiming, WindowMotorAndRelease) {
    struct Case {
        const char* what;
        double lower, raise, release, release2;
        double adjust, window, motor;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"lower", 1, 0, 0, 0, -0.5, 8, -0.4, {kTurn}},
        {"lower by wheel and stick", 2, 0, 0, 0, -1, 8, -0.4, {}},
        {"both", 1, 1, 0, 0, -0.5, 8, 0.4, {}},
        {"raise", 0, 1, 0, 0, 0, 8, 0.4, {}},
        {"let go", 0, 0, 1, 0, 0, 4, 0, {kStop}},
        {"let go, the second flag", 0, 0, 0, 1, 0, 4, 0, {kStop}},
        {"at rest", 0, 0, 0, 0, NAN, 4, 0, {}},
    };
    for (const Case& c : cases) {
        b2RevoluteJoint* j = Joint(cannon);
        ASSERT_NE(j, nullptr);
        // Let go, `adjust` takes the barrel's angle in whole degrees: the barrel stays put.
        double adjust = c.release || c.release2 ? std::round(Degrees(j->GetJointAngle())) : c.adjust;
        if (std::isnan(adjust)) adjust = Real(cannon, v::adjust);   // as it was
        std::vector<double> sounds = Turn(c.lower, c.raise, c.release, c.release2);
        EXPECT_EQ(sounds, c.sounds) << c.what;
        EXPECT_EQ(Real(cannon, v::adjust), adjust) << c.what;
        EXPECT_NEAR(Degrees(j->GetLowerLimit()), adjust - c.window, 1e-3) << c.what;
        EXPECT_NEAR(Degrees(j->GetUpperLimit()), adjust + c.window, 1e-3) << c.what;
        EXPECT_NEAR(j->GetMotorSpeed(), c.motor, 1e-5) << c.what;
        if (c.lower || c.raise) {
            EXPECT_EQ(Real(cannon, v::pressing), 1) << c.what;
        }
    }
    // The stop sound's gain.
    CallRecorder rec({"audio_sound_gain"});
    s::__lf_obj_tankcanon_step_end_(0, 0, 0, 1, 0);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0].Arg(1), 0.6);
    EXPECT_EQ(rec.calls[0].Arg(2), 0);
}

// What the cannon's end step reads and sends: the keyboard's right-stick key, the mouse wheel on
// the first keyboard layout (together 2, turning as 1 does), a pad's stick past 0.05 and not at
// it; letting go after turning sends one release call, which plays the stop sound.
TEST_F(Aiming, TheControlsAndTheirFlags) {
    game.KeyDown(kRightKey);
    Frames(1);
    EXPECT_EQ(SentFlags(), (std::vector<double>{0, 1, 0, 0, 0}));
    EXPECT_EQ(Real(cannon, v::adjust), -0.5) << "a turn's first call is a fine step";
    sends->calls.clear();
    game.Wheel(1);
    Frames(1);
    EXPECT_EQ(SentFlags(), (std::vector<double>{0, 2, 0, 0, 0})) << "wheel and stick in one step";
    EXPECT_EQ(Real(cannon, v::adjust), -1);
    game.KeyUp(kRightKey);
    sends->calls.clear();
    {
        CallRecorder rec({"audio_play_sound"});
        Frames(1);
        EXPECT_EQ(SentFlags(), (std::vector<double>{0, 0, 0, 1, 0}));
        int stops = 0;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) stops += c.Arg(0) == kStop;
        EXPECT_EQ(stops, 1);
    }
    sends->calls.clear();
    Frames(3);
    int releases = 0;
    for (const SentCall& c : Sent(si::__lf_obj_tankcanon_step_end_)) releases += c.args[0] == Value(0) && c.args[3] == Value(1);
    EXPECT_EQ(releases, 0) << "one release call";
    game.Wheel(-1);
    sends->calls.clear();
    const double held = Real(cannon, v::adjust);   // where the barrel stood when let go
    Frames(1);
    EXPECT_EQ(SentFlags(), (std::vector<double>{0, 0, 1, 0, 0})) << "the wheel down raises";
    EXPECT_EQ(Real(cannon, v::adjust), held + 0.5);

    // A pad's stick: the value the pad reads, past the dead zone of 0.05 either way.
    global[g::playerpad][0] = 0;
    struct Case {
        double stick;
        std::vector<double> flags;
    };
    const Case cases[] = {{0.05, {0, 0, 0, 1, 0}}, {0.06, {0, 1, 0, 0, 0}}, {-0.05, {0, 0, 0, 1, 0}},
                          {-0.06, {0, 0, 1, 0, 0}}, {1, {0, 1, 0, 0, 0}}};
    for (const Case& c : cases) {
        CallRecorder stick({"gamepad_axis_value"},
                           {{"gamepad_axis_value", [&](const std::vector<Value>& a) {
                                 return a.size() > 1 && a[1] == Value(global[g::gp_axis_uihor]) ? Value(c.stick)
                                                                                              : Value(0);
                             }}});
        sends->calls.clear();
        Frames(1);
        // At or within the dead zone after a turn: the release.
        EXPECT_EQ(SentFlags(), c.flags) << "stick " << c.stick;
    }
    global[g::playerpad][0] = kKeyboard;
}

// Calls that turn nothing: for a player without a cannon (none, or one whose cannon is gone), and
// for a cannon torn off its tank, which still plays the end sound but keeps its angle; a call
// that is not a player 0 to 3 and four flags 0 to 2 is ignored with one warning.
TEST_F(Aiming, CallsThatTurnNothing) {
    Value other = Tank(1, 2200);
    Frames(2);
    at(other)[v::loosecanon] = 1;
    b::instance_destroy(Cannon(other));
    const double before = Real(cannon, v::adjust);
    for (double p : {1.0, 2.0}) {
        CallRecorder rec({"audio_play_sound"});
        s::__lf_obj_tankcanon_step_end_(p, 1, 0, 1, 0);
        EXPECT_TRUE(rec.calls.empty()) << "player " << p;
    }
    EXPECT_EQ(Real(cannon, v::adjust), before);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"player 4", [] { s::__lf_obj_tankcanon_step_end_(4, 1, 0, 0, 0); }},
        {"player -1", [] { s::__lf_obj_tankcanon_step_end_(-1, 1, 0, 0, 0); }},
        {"player 0.5", [] { s::__lf_obj_tankcanon_step_end_(0.5, 1, 0, 0, 0); }},
        {"a named player", [] { s::__lf_obj_tankcanon_step_end_("0", 1, 0, 0, 0); }},
        {"a flag of 3", [] { s::__lf_obj_tankcanon_step_end_(0, 3, 0, 0, 0); }},
        {"a flag below 0", [] { s::__lf_obj_tankcanon_step_end_(0, 0, -1, 0, 0); }},
        {"half a flag", [] { s::__lf_obj_tankcanon_step_end_(0, 0.6, 0, 0, 0); }},
        {"no number", [=] { s::__lf_obj_tankcanon_step_end_(0, nan, 0, 0, 0); }},
        {"four arguments", [] { s::__lf_obj_tankcanon_step_end_(0, 1, 0, 0); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Warnings(c.call), 1) << c.what;
        EXPECT_EQ(Real(cannon, v::adjust), before) << c.what;
    }

    at(tank)[v::criticalhp] = 0;
    EndStep(cannon);
    ASSERT_EQ(Real(cannon, v::tankjoint), -1);
    at(cannon)[v::adjust] = -88;
    at(cannon)[v::angleend] = 0;
    EXPECT_EQ(Turn(1, 0), (std::vector<double>{kEnd})) << "a torn-off cannon's call: the sounds only";
    EXPECT_EQ(Real(cannon, v::adjust), -88);
    EXPECT_EQ(Real(cannon, v::angleend), 1);
}

// Calls that come faster than the barrel turns (several in one step of the world, or a barrel
// held by the ground): `adjust` steps on as the calls say, and the window about it widens to take
// the barrel in, so its limits never force the barrel on; the motor alone turns it, with its
// small torque, and at rest brings it back to `adjust`.
TEST_F(Aiming, TheWindowAlwaysTakesTheBarrelIn) {
    b2RevoluteJoint* j = Joint(cannon);
    ASSERT_NE(j, nullptr);
    for (int k = 0; k < 12; ++k) Turn(1, 0);
    const double angle = Degrees(j->GetJointAngle());
    EXPECT_EQ(Real(cannon, v::adjust), -21) << "twelve calls in one step: six fine, six whole";
    EXPECT_NEAR(Degrees(j->GetLowerLimit()), -29, 1e-3);
    EXPECT_NEAR(Degrees(j->GetUpperLimit()), angle, 1e-3) << "the barrel, 21 behind";
    EXPECT_NEAR(j->GetMotorSpeed(), -2.4, 1e-5);
    Turn(0, 0);
    EXPECT_NEAR(Degrees(j->GetLowerLimit()), -25, 1e-3);
    EXPECT_NEAR(Degrees(j->GetUpperLimit()), angle, 1e-3);
    EXPECT_NEAR(j->GetMotorSpeed(), -2.4, 1e-5) << "at rest, on towards adjust";
    for (int k = 0; k < 10; ++k) {
        PeerStep();
        Turn(0, 0);
    }
    EXPECT_NEAR(Degrees(j->GetJointAngle()), -21, 4) << "the barrel came on";
    EXPECT_NEAR(Degrees(j->GetLowerLimit()), -25, 1e-3);
    EXPECT_NEAR(Degrees(j->GetUpperLimit()), -17, 1e-3);
    EXPECT_EQ(j->GetMotorSpeed(), 0);
}

}  // namespace
}  // namespace tank_test
