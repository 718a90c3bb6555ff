// A player set up by scr_init_player: its identity, its defaults, the free-ride car draw and the
// mode set-up it runs.
#include "player_room.h"

namespace players_test {
namespace {

class PlayerInit : public PlayerRoom {};

TEST_F(PlayerInit, ACarJoinsWithItsIdentityAndDefaults) {
    global[g::playercartype][2] = 3;
    Value id = Join(2, 700, 1100, 1, 1);
    auto p = at(id);
    EXPECT_EQ(Value(p[v::pad]), Value(1));
    EXPECT_EQ(Value(p[v::playernr]), Value(2));
    EXPECT_EQ(Value(p[v::playerstate]), Value(1));
    EXPECT_EQ(Value(p[v::cartype]), Value(3));
    EXPECT_EQ(Value(p[v::is_remote]), Value(0));
    // The car set-up's picture and mask are the model's.
    EXPECT_EQ(Value(p[v::sprite_index]), Value(26));
    EXPECT_EQ(Value(p[v::mask_index]), Value(25));
    // The player defaults, and over them what the car set-up gives (outside a party room, at
    // room speed 30).
    const std::pair<VarId, double> defaults[] = {
        {v::weapontype, 0}, {v::right, -1},  {v::Y, -1},          {v::maxspd, 20},   {v::flipx, -1},
        {v::hp, 100},       {v::criticalhp, 100}, {v::candamage, 1}, {v::spike, -4},  {v::showinfo, 1},
        {v::draw_giveup, -1}, {v::actiondrawscale, 0.5}, {v::windriver, -4}, {v::dummy, -4}, {v::startselecter, -4},
        {v::myspd, 12},     {v::saw, -1},    {v::tankcanon, -4},  {v::bangsound, 0}, {v::sound_ah, 0},
        {v::holdvisual, 0}, {v::upsidedowntimer, 90},
        {v::info, 0},       {v::flying, 1},  {v::expl, -4},       {v::tempcartype, 0}, {v::endturn, -1},
        {v::reverse, -1},   {v::canstuck, 1}, {v::flipperdeflip, 1}, {v::drawpoints, 1}, {v::c_pointer, -4},
        {v::actiontimer, 90}, {v::station, -4}, {v::drive1, -4},  {v::apsound, -4},  {v::pitch, 1},
        {v::fwd, 1},        {v::bwd, 0},     {v::tank, 0},        {v::canonrot, 90}, {v::freq, 25},
        {v::damp, 0.9},
    };
    for (auto [var, value] : defaults) EXPECT_EQ(Value(p[var]), Value(value)) << "variable " << var.id;
    EXPECT_EQ(Value(p[v::alarm][2]), Value(75)) << "the hint shows for two and a half seconds";
    EXPECT_TRUE(b::audio_emitter_exists(p[v::emitter]));
    EXPECT_EQ(Value(global[g::death][2]), Value(0));

    // The hull is the fixture the mode records; two wheels and two sensors ride on the car.
    EXPECT_EQ(Value(p[v::myfixture]), Value(p[v::myfix]));
    EXPECT_NE(Value(p[v::myfixture]), Value(-1));
    struct Companion {
        VarId var;
        ObjectId object;
    } companions[] = {{v::wheel, o::obj_wheel1}, {v::wheel2, o::obj_wheel1}, {v::roofcol, o::obj_roofcol},
                      {v::frcol, o::obj_frontrearcol}};
    for (const Companion& c : companions) {
        Value inst = p[c.var];
        ASSERT_TRUE(Exists(inst)) << "variable " << c.var.id;
        EXPECT_EQ(Value(at(inst)[v::object_index]), Value(c.object.index)) << "variable " << c.var.id;
        EXPECT_EQ(Value(at(inst)[v::creator]), id) << "variable " << c.var.id;
    }
    EXPECT_EQ(b::instance_number(o::obj_wheel_parent), Value(2));
}

TEST_F(PlayerInit, UpsideDownTimerFollowsTheRoomSpeed) {
    global[g::room_speed] = 60;
    Value id = Join(0, 700, 1100);
    EXPECT_EQ(Value(at(id)[v::upsidedowntimer]), Value(180));
}

// Offline every player is local, whatever uid it holds; online a player of another uid is a copy.
TEST_F(PlayerInit, RemoteOnlyOnlineForAnotherUid) {
    global[g::playeruid][1] = 77;
    Value id = Join(1, 700, 1100);
    TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 1); }
    global[g::playeruid][1] = 77;
    TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 1); }
    EXPECT_EQ(Value(at(id)[v::is_remote]), Value(0));
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 5;
    TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 1); }
    EXPECT_EQ(Value(at(id)[v::is_remote]), Value(1));
    global[g::playeruid][1] = 5;
    TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 1); }
    EXPECT_EQ(Value(at(id)[v::is_remote]), Value(0));
    global[g::g_rpc_net_is_active] = 0;
}

// An unknown state resets everything and runs no set-up: the car's picture is not taken.
TEST_F(PlayerInit, AnUnknownStateRunsNoSetUp) {
    Value id = Join(0, 700, 1100, 3);
    auto p = at(id);
    EXPECT_EQ(Value(p[v::playerstate]), Value(3));
    EXPECT_NE(Value(p[v::sprite_index]), Value(1));
    EXPECT_EQ(Value(p[v::hp]), Value(100));
    EXPECT_EQ(Value(p[v::bangsound]), Value(0));
}

// Set up a second time, the instance gives back its emitter before taking a new one.
TEST_F(PlayerInit, ASecondSetUpFreesTheOldEmitter) {
    Value id = Join(0, 700, 1100);
    Value first = at(id)[v::emitter];
    TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 0); }
    Value second = at(id)[v::emitter];
    EXPECT_TRUE(b::audio_emitter_exists(second));
    if (!Same(first, second)) {
        EXPECT_FALSE(b::audio_emitter_exists(first));
    }
    // Repeated, it holds one emitter, not one more each time.
    for (int k = 0; k < 5; ++k) TSL_WITH(id) { s::scr_init_player(kKeyboard, 1, 0); }
    int live = 0;
    for (int e = 0; e < 200; ++e) live += b::audio_emitter_exists(e) ? 1 : 0;
    Value fresh = b::audio_emitter_create();
    EXPECT_LT(fresh, Value(live + 5));
}

class FreeRide : public PlayerRoom {
protected:
    void Unlock(std::initializer_list<int> models) {
        Value locked = b::array_create(20, 1);
        for (int m : models) locked[m] = 0;
        global[g::car_locked] = locked;
        global[g::freeride] = 1;
    }
    std::pair<Value, Value> Ride(int state, int held = 0) {
        global[g::playercartype][0] = held;
        global[g::playercolour][0] = 12345;
        Value id = Join(0, 700, 1100, state);
        return {at(id)[v::cartype], global[g::playercolour][0]};
    }
};

TEST_F(FreeRide, DrawsAnUnlockedModelAndAFreeRideColour) {
    Unlock({5, 9});
    auto [model, colour] = Ride(1);
    EXPECT_TRUE(model == Value(5) || model == Value(9)) << model.Real();
    EXPECT_EQ(Value(global[g::playercartype][0]), model);
    bool known = false;
    for (int k = 7; k <= 10; ++k) known = known || colour == Value(global[g::colour][k]);
    EXPECT_TRUE(known);
}

TEST_F(FreeRide, NoDrawOutsideTheCarOrForAMagicBody) {
    Unlock({5});
    struct Case {
        int state, held;
    };
    for (Case c : {Case{3, 2}, Case{2, 2}, Case{1, 99}, Case{1, 100}}) {
        SCOPED_TRACE(c.state * 1000 + c.held);
        auto [model, colour] = Ride(c.state, c.held);
        EXPECT_EQ(model, Value(c.held));
        EXPECT_EQ(colour, Value(12345));
    }
}

// Unlock data with nothing unlocked keeps the chosen car rather than drawing for ever.
TEST_F(FreeRide, NothingUnlockedKeepsTheCar) {
    Unlock({});
    auto [model, colour] = Ride(1, 4);
    EXPECT_EQ(model, Value(4));
    EXPECT_EQ(colour, Value(12345));
}

// One seed, one draw.
TEST(FreeRideSeed, OneSeedRepeatsTheDraw) {
    std::vector<std::pair<double, double>> runs;
    for (int run = 0; run < 2; ++run) {
        struct Run : FreeRide {
            void TestBody() override {}
            void Up() { SetUp(); }
            void Down() { TearDown(); }
            std::pair<double, double> Go() {
                Unlock({0, 1, 2, 3, 7, 12});
                auto [m, c] = Ride(1);
                return {m.Real(), c.Real()};
            }
        } r;
        r.Up();
        runs.push_back(r.Go());
        r.Down();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace players_test
