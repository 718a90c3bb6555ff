// A helicopter flown by the keyboard into a gold monkey lying on the floor takes the concrete
// monkey.
#include "game/crates/pickup_room.h"

namespace crates_test {
namespace {

class MonkeyFlight : public PickupRoom {};

TEST_F(MonkeyFlight, TheHelicopterFlownIntoItTakesTheConcreteMonkey) {
    game.WaitForAudioGroups();
    Value copter = Copter(1000, 1090);
    Value gold = Make(o::obj_gold_monkey, 1500, kFloorY - 24 - 48);
    game.Step(20);   // the monkey settles on the floor
    ASSERT_TRUE(Exists(gold));
    Give(0, o::obj_ramp_3x1.index, 1, 0);
    CallRecorder rec({"audio_play_sound"});
    game.KeyDown(copter_test::kKeyRight);
    for (int k = 0; k < 120 && Exists(gold); ++k) game.Step(1);
    game.KeyUp(copter_test::kKeyRight);
    EXPECT_FALSE(Exists(gold)) << "the helicopter at " << Value(at(copter)[v::x]).Real() << ", "
                               << Value(at(copter)[v::y]).Real() << ", the monkey at "
                               << Value(at(gold)[v::y]).Real();
    const std::vector<double> inventory = {o::obj_ramp_3x1.index, o::obj_concrete_monkey.index};
    EXPECT_EQ(Inventory(0), inventory);
    EXPECT_EQ(global[g::cratescollected][0], Value(1));
    EXPECT_EQ(sends->Of(si::__lf_scr_get_monkey_).size(), 1u);
    int taken = 0;
    for (const RecordedCall& c : rec.Of("audio_play_sound")) taken += c.Arg(0) == 193;
    EXPECT_EQ(taken, 1);
}

}  // namespace
}  // namespace crates_test
