// The level editor's aiming control, run as the force field's step runs it, with the right stick
// and the sound calls answered by the test. The goo cannon's use of it is tested with the cannon
// (tests/game/largetraps/goocanon_turn_test.cpp).
#include <set>

#include "parts_fixture.h"

namespace parts_test {
namespace {

class AngleAdjust : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        global[g::playerpad][0] = 0;   // player 0 on pad 0
        global[g::mouse_game_x] = 500;
        global[g::mouse_game_y] = 500;
        spy = std::make_unique<Spy>(
            std::vector<std::string>{"gamepad_axis_value", "audio_is_playing", "audio_play_sound_on", "audio_stop_sound",
                                     "audio_sound_gain"},
            std::map<std::string, Spy::StandIn>{
                {"gamepad_axis_value", [this](const std::vector<Value>&) { return Value(stick); }},
                {"audio_is_playing",
                 [this](const std::vector<Value>& a) {
                     double s = a[0].Real();
                     return Value(playing.count(s) || (s == 166 && (!playing.empty() || otherTurning)));
                 }},
                {"audio_play_sound_on",
                 [this](const std::vector<Value>&) {
                     playing.insert(++lastSound);
                     return Value(lastSound);
                 }},
                {"audio_stop_sound",
                 [this](const std::vector<Value>& a) {
                     playing.erase(a[0].Real());
                     return Value(0);
                 }},
                {"audio_sound_gain", [](const std::vector<Value>&) { return Value(0); }},
            });
    }
    void TearDown() override {
        spy.reset();
        PartsTest::TearDown();
    }
    static void Adjust(const Value& id, int times = 1) {
        for (int i = 0; i < times; ++i) TSL_WITH(id) { s::scr_adjust_angle_leveledit(); }
    }
    Value ForceField(double angle) {
        Value id = Make(o::obj_forcefield, 500, 500);
        at(id)[v::image_angle] = angle;
        at(id)[v::rot] = angle;
        at(id)[v::emitter] = 7;
        at(id)[v::g] = 0.5;
        at(id)[v::snda] = -1;
        return id;
    }

    double stick = 0;
    std::set<double> playing;
    bool otherTurning = false;
    double lastSound = 1000;
    std::unique_ptr<Spy> spy;
};

TEST_F(AngleAdjust, AHeldStickTurnsAForceFieldSixtyDegreesASecond) {
    Value field = ForceField(0);
    stick = 1;
    for (int step = 0; step < 60; ++step) Adjust(field);   // one call a step, one second at 60
    EXPECT_EQ(Var(field, v::image_angle), Value(60));
    EXPECT_EQ(Var(field, v::rot), Value(60));
    EXPECT_EQ(Var(field, v::d), Value(1));
    // One looping turning sound on the part's emitter, at 0.3 of its gain.
    std::vector<Spy::Call> plays = spy->Of("audio_play_sound_on");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ((std::vector<double>{plays[0].Arg(0), plays[0].Arg(1), plays[0].Arg(2), plays[0].Arg(3)}),
              (std::vector<double>{7, 166, 1, 1}));
    std::vector<Spy::Call> gains = spy->Of("audio_sound_gain");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0].Arg(0), Var(field, v::snda).Real());
    EXPECT_NEAR(gains[0].Arg(1), 0.15, 1e-9);

    // Inside the dead zone the part stops and so does its sound.
    for (double rest : {0.05, -0.05, 0.0}) {
        stick = rest;
        playing.insert(Var(field, v::snda).Real());
        Adjust(field);
        EXPECT_EQ(Var(field, v::image_angle), Value(60)) << rest;
        EXPECT_TRUE(playing.empty()) << rest;
    }
    stick = -0.0501;
    Adjust(field, 2);
    EXPECT_EQ(Var(field, v::image_angle), Value(58));
    EXPECT_EQ(Var(field, v::d), Value(-1));
}

TEST_F(AngleAdjust, ThePointerMustBeWithinReach) {
    Value field = ForceField(10);
    stick = 1;
    global[g::mouse_game_x] = 500 + 108;
    global[g::mouse_game_y] = 500 + 144;   // 180 px away
    Adjust(field);
    EXPECT_EQ(Var(field, v::image_angle), Value(11));
    global[g::mouse_game_x] = 681;
    global[g::mouse_game_y] = 500;
    Adjust(field);
    EXPECT_EQ(Var(field, v::image_angle), Value(11));
    // Out of reach the turning sound goes on, even with the stick released.
    stick = 0;
    Adjust(field);
    EXPECT_EQ(playing.size(), 1u);
    EXPECT_TRUE(spy->Of("audio_stop_sound").empty());
}

TEST_F(AngleAdjust, ForceFieldAnglesWrapAround) {
    Value field = ForceField(359);
    stick = 1;
    Adjust(field);
    EXPECT_EQ(Var(field, v::image_angle), Value(0));
    EXPECT_EQ(Var(field, v::rot), Value(0));
    stick = -1;
    Adjust(field);
    EXPECT_EQ(Var(field, v::image_angle), Value(359));
    EXPECT_EQ(Var(field, v::rot), Value(359));
}

TEST_F(AngleAdjust, AnotherTurningSoundStartsNoSecond) {
    Value field = ForceField(0);
    otherTurning = true;
    stick = 1;
    Adjust(field, 5);
    EXPECT_EQ(Var(field, v::image_angle), Value(5)) << "the part still turns";
    EXPECT_TRUE(spy->Of("audio_play_sound_on").empty());
}

}  // namespace
}  // namespace parts_test
