// The hand tool: put down, it hangs on the build grid beside its helicopter wherever that flies;
// the rotate and mirror actions turn and mirror the part its player holds, on every peer, the
// mirror only for the parts with a mirrored form; it goes with its helicopter.
#include "tools_room.h"

namespace tools_test {
namespace {

double Grid(double v) { return std::floor(v / 24) * 24; }

class Hand : public ToolsRoom {
protected:
    void SetUp() override {
        ToolsRoom::SetUp();
        game.WaitForAudioGroups();
        heli = Copter(0, 700, 300);
        Copter(1, 2700, 300);
        hand = Put(0, 5, 2, 844, 300);
    }
    Value heli, hand;
};

TEST_F(Hand, HangsOnTheGridBesideItsHelicopter) {
    ASSERT_TRUE(Exists(hand));
    EXPECT_EQ(at(hand)[v::copter], heli);
    EXPECT_EQ(at(hand)[v::builder], Value(0));
    game.KeyDown(kKeyD);
    game.KeyDown(kKeyS);
    Frames(7);
    game.KeyUp(kKeyD);
    game.KeyUp(kKeyS);
    Frames(2);
    const double hx = Real(heli, v::x), hy = Real(heli, v::y);
    EXPECT_NE(hx, 700) << "the helicopter flew";
    // Written back from its body, within a float's rounding.
    EXPECT_NEAR(Real(hand, v::x), Grid(hx + 144), 0.01);
    EXPECT_NEAR(Real(hand, v::y), Grid(hy), 0.01);
    auto fixtures = Fixtures(hand);
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_TRUE(fixtures[0]->IsSensor()) << "nothing bumps into the hand";
}

// The turn goes to every peer through 575 with the new angle, and each turn restarts sound 215; the
// mirror goes through 576 for a ramp and the speed camera only, any other part keeping the hand
// plain.
TEST_F(Hand, TurnsAndMirrorsThePartItsPlayerHolds) {
    CallRecorder sound({"audio_play_sound"});
    Take(0, 1, 1);   // a 3x2 ramp
    Frames(1);
    Tap(kKeyR);
    ASSERT_EQ(Sent(si::__lf_obj_handofgod_step_).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_obj_handofgod_step_)[0].args, (std::vector<Value>{0, 90}));
    EXPECT_EQ(at(hand)[v::rot], Value(90));
    EXPECT_EQ(at(hand)[v::image_angle], Value(90));
    EXPECT_EQ(at(hand)[v::phy_rotation], Value(-90));
    for (int k = 0; k < 3; ++k) Tap(kKeyR);
    EXPECT_EQ(at(hand)[v::rot], Value(0)) << "four turns come round";
    Tap(kKeyF);
    ASSERT_EQ(Sent(si::__lf_obj_handofgod_step_1).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_obj_handofgod_step_1)[0].args, (std::vector<Value>{0, 1}));
    EXPECT_EQ(at(hand)[v::flip], Value(1));
    int turns = 0;
    for (const RecordedCall& c : sound.Of("audio_play_sound")) turns += c.Arg(0) == 215;
    EXPECT_EQ(turns, 6) << "each of the four turns once; the mirror on the sender and in the body";

    // A platform turns but has no mirrored form: the hand is plain again and sends no mirror.
    Take(0, 0, 3);
    Frames(1);
    EXPECT_EQ(at(hand)[v::flip], Value(-1));
    Tap(kKeyF);
    EXPECT_EQ(Sent(si::__lf_obj_handofgod_step_1).size(), 1u);
    Tap(kKeyR);
    EXPECT_EQ(Sent(si::__lf_obj_handofgod_step_).size(), 5u);

    // Nothing in hand: nothing to turn.
    at(global[g::gui][0])[v::cat] = 99;
    at(global[g::gui][0])[v::part] = 99;
    Tap(kKeyR);
    EXPECT_EQ(Sent(si::__lf_obj_handofgod_step_).size(), 5u);
}

TEST_F(Hand, GoesWithItsHelicopter) {
    Value other = Put(1, 5, 2, 2844, 300);
    b::instance_destroy(heli);
    Frames(1);
    EXPECT_FALSE(Exists(hand));
    EXPECT_TRUE(Exists(other)) << "the other player's hand stays";
}

}  // namespace
}  // namespace tools_test
