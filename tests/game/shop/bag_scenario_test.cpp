// A local two-player build phase: the build-start banner arms the shop spawner, a bag appears in
// the middle of the room, player 0 flies the helicopter onto it with the keyboard and enters the
// shop with the shop key.
#include "panel_room.h"

namespace shop_test {
namespace {

class BagScenario : public PanelRoom {};

TEST_F(BagScenario, FlyOntoTheBagAndEnterTheShop) {
    game.WaitForAudioGroups();
    Helicopters(2);
    Value spawner = b::instance_create_layer(64, 64, "instances", o::obj_shop_spawner);
    // As the build-start banner arms it: when the first spawner's alarm is idle, every spawner's
    // alarm goes to four seconds.
    if (b::instance_exists(o::obj_shop_spawner) && Value(at(spawner)[v::alarm][0]) == -1)
        o::obj_shop_spawner[v::alarm][0] = 4 * global[g::room_speed];
    int steps = 0;
    while (b::instance_number(o::obj_shoppingbag) == 0 && steps < 200) {
        game.Step(1);
        ++steps;
    }
    EXPECT_EQ(steps, 120) << "four seconds";
    ASSERT_EQ(b::instance_number(o::obj_shoppingbag), Value(1));
    Value bag = Var(spawner, v::shopbag);
    ASSERT_TRUE(Exists(bag));
    double bx = Var(bag, v::xstart).Real(), by = Var(bag, v::ystart).Real();
    EXPECT_GE(bx, 960);
    EXPECT_LE(bx, 2880);
    EXPECT_GE(by, 540);
    EXPECT_LE(by, 1620);
    EXPECT_EQ(bx, (double)(long long)bx);
    EXPECT_EQ(by, (double)(long long)by);

    // The helicopter starts 400 pixels to the left of the bag, at its height, and flies right.
    Value heli = global[g::player][0];
    auto h = at(heli);
    h[v::phy_position_x] = bx - 400;
    h[v::phy_position_y] = by;
    h[v::phy_speed_x] = 0;
    h[v::phy_speed_y] = 0;
    game.Step(1);
    game.KeyDown(kKeyRight);
    int flown = 0;
    while (Exists(bag) && Var(bag, v::pl) != heli && flown < 300) {
        game.Step(1);
        ++flown;
    }
    game.KeyUp(kKeyRight);
    ASSERT_TRUE(Exists(bag));
    ASSERT_EQ(Var(bag, v::pl), heli) << "the helicopter reached the bag";
    EXPECT_GT(flown, 10);

    CallRecorder sound({"audio_play_sound"});
    sends->calls.clear();
    game.KeyDown(kShopKey);
    ShopSteps(1);
    game.KeyUp(kShopKey);
    ASSERT_EQ(sends->Of(562).size(), 1u);
    const std::vector<Value> sent = sends->Of(562)[0].args;
    EXPECT_EQ(sent[0], Value(0));
    EXPECT_EQ(sent[1], Value(bx));
    EXPECT_EQ(sent[2], Value(by));
    EXPECT_EQ(Var(heli, v::shop), Value(1));
    EXPECT_EQ(Var(Panel(0), v::shop), Value(1));
    EXPECT_EQ(Var(Panel(1), v::shop), Value(0));
    EXPECT_EQ(Var(global[g::player][1], v::shop), Value(0));
    EXPECT_FALSE(Exists(bag));
    EXPECT_EQ(b::instance_number(o::obj_shoppingbag), Value(0));
    ASSERT_EQ(b::instance_number(o::obj_shop_indicator), Value(1));
    Value indicator = b::instance_find(o::obj_shop_indicator, 0);
    EXPECT_EQ(Var(indicator, v::x), sent[3]) << "where the bag was";
    EXPECT_EQ(Var(indicator, v::y), sent[4]);
    EXPECT_EQ(Var(indicator, v::pl), Value(0));
    int entered = 0;
    for (const RecordedCall& c : sound.Of("audio_play_sound")) entered += c.Arg(0) == 222;
    EXPECT_EQ(entered, 1);

    // The spawner makes no new bag for a while: its alarm re-armed for 3 to 6 seconds.
    double alarm = Value(at(spawner)[v::alarm][0]).Real();
    EXPECT_GT(alarm, 0);
    EXPECT_LE(alarm, 180);
}

// A press of the shop key on any frame of the prompt's first second opens the shop and keeps it
// open: the helicopter flies onto a drifting bag, its player lets go of the stick as "enter shop"
// shows and presses the key k frames later, held for four frames as a hand holds it.
TEST_F(BagScenario, APressOnAnyFrameOfThePromptsFirstSecondOpensTheShop) {
    game.WaitForAudioGroups();
    Helicopters(1);
    Value heli = global[g::player][0];
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE("pressed " + std::to_string(k) + " frames after the prompt showed");
        Value bag = b::instance_create_layer(1500, 700, "foreground", o::obj_shoppingbag);
        auto h = at(heli);
        h[v::phy_position_x] = 1100;
        h[v::phy_position_y] = 700;
        h[v::phy_speed_x] = 0;
        h[v::phy_speed_y] = 0;
        game.Step(2);
        game.KeyDown(kKeyRight);
        for (int f = 0; f < 150 && Var(bag, v::pl) != heli; ++f) game.Step(1);
        game.KeyUp(kKeyRight);
        ASSERT_EQ(Var(bag, v::pl), heli) << "the prompt shows";
        game.Step(k);
        ASSERT_EQ(Var(bag, v::pl), heli) << "the prompt still shows";
        game.KeyDown(kShopKey);
        ShopSteps(4);
        game.KeyUp(kShopKey);
        ShopSteps(3);
        EXPECT_EQ(Var(heli, v::shop), Value(1));
        EXPECT_EQ(Var(Panel(0), v::shop), Value(1)) << "the press that opened the shop does not close it";
        EXPECT_FALSE(Exists(bag));
        // Out again for the next try.
        at(heli)[v::shop] = 0;
        at(Panel(0))[v::shop] = 0;
        TSL_WITH(o::obj_shop_indicator) { b::instance_destroy(); }
        if (Exists(bag)) b::instance_destroy(bag);
        game.Step(1);
    }
}

}  // namespace
}  // namespace shop_test
