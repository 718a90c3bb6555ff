// The player object's events: what each mode's step sends, the step's own bookkeeping, the end
// step, room start and end, and the timers.
#include "player_room.h"

namespace players_test {
namespace {

class PlayerObject : public PlayerRoom {
protected:
    // A local car on the floor, on the two wheels its set-up built.
    Value Car(double x = 700) { return Join(0, x, 1100); }
    std::vector<int> SentInOneStep() {
        sends->calls.clear();
        game.Step(1);
        return sends->Bodies();
    }
};

using Bodies = std::vector<int>;

TEST_F(PlayerObject, ACarSendsByItsState) {
    struct Case {
        const char* name;
        bool paused, remote, tankmagic, wheelGone;
        Bodies sent;
    };
    // The car sound mirrors its start flag and speed first, from every peer, owner or not.
    const int sound = si::__lf_scr_car_sound_;
    const Case cases[] = {
        {"running", false, false, false, false, {sound, 510, 531, 568}},
        {"paused", true, false, false, false, {531, 568}},
        {"copy", false, true, false, false, {sound}},
        {"paused copy", true, true, false, false, {}},
        // The race rules replace the car by a tank (847) before the old car's last sends.
        {"tank magic", false, false, true, false, {sound, 847, 510, 531}},
        {"one wheel gone", false, false, false, true, {sound, 510, 531}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value id = Car();
        auto p = at(id);
        p[v::is_remote] = c.remote ? 1 : 0;
        p[v::tankmagic] = c.tankmagic ? 1 : 0;
        if (c.wheelGone) b::instance_destroy(p[v::wheel2]);
        global[g::pause] = c.paused ? 1 : 0;
        EXPECT_EQ(SentInOneStep(), c.sent);
        global[g::pause] = 0;
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
    }
}

TEST_F(PlayerObject, TheCarsCallsCarryItsState) {
    Value id = Car();
    auto p = at(id);
    p[v::started] = 1;
    p[v::hp] = 42;
    p[v::fire] = 1;
    game.Step(1);
    // The step sends where the body and its wheels stood before this frame's physics step.
    Value x = p[v::phy_position_x], y = p[v::phy_position_y];
    Value wheelAt[2][2];
    for (int i = 0; i < 2; ++i) {
        auto wheel = at(p[i == 0 ? v::wheel : v::wheel2]);
        wheelAt[i][0] = wheel[v::phy_position_x];
        wheelAt[i][1] = wheel[v::phy_position_y];
    }
    sends->calls.clear();
    global[g::starttogether] = 0;
    // The car control takes the jump from the button the race rules polled in the step before.
    p[v::A] = 0.7;
    game.Step(1);

    auto flags = sends->Of(510);
    ASSERT_EQ(flags.size(), 1u);
    ASSERT_EQ(flags[0].args.size(), 5u);
    EXPECT_EQ(flags[0].args[0], Value(0));
    EXPECT_EQ(flags[0].args[1], Value(true));
    EXPECT_EQ(flags[0].args[2], Value(false));
    EXPECT_EQ(flags[0].args[3], Value(true));

    auto place = sends->Of(531);
    ASSERT_EQ(place.size(), 1u);
    ASSERT_EQ(place[0].args.size(), 10u);
    EXPECT_EQ(place[0].args[1], x);
    EXPECT_EQ(place[0].args[2], y);
    EXPECT_EQ(place[0].args[6], Value(1));
    EXPECT_EQ(place[0].args[7], Value(42));
    EXPECT_EQ(place[0].args[8], Value(100));
    EXPECT_EQ(place[0].args[9], Value(0.7));

    auto wheels = sends->Of(568);
    ASSERT_EQ(wheels.size(), 1u);
    ASSERT_EQ(wheels[0].args.size(), 2u);
    Value records = wheels[0].args[1];
    ASSERT_EQ(records.Length(), 2);
    for (int i = 0; i < 2; ++i) {
        Value r = records[i];
        ASSERT_EQ(r.Length(), 6);
        EXPECT_EQ(Value(r[0]), wheelAt[i][0] - x);
        EXPECT_EQ(Value(r[1]), wheelAt[i][1] - y);
    }
    // The car stands on its wheels: the first is behind it, the second ahead, both below.
    Value first = records[0], second = records[1];
    EXPECT_LT(Value(first[0]), Value(0));
    EXPECT_GT(Value(second[0]), Value(0));
    EXPECT_GT(Value(first[1]), Value(0));
}

// At the start of an all-together race the copies take the car's place whole until its first
// checkpoint.
TEST_F(PlayerObject, BlendFactor) {
    Value id = Car();
    struct Case {
        int together, reached;
        double factor;
    };
    for (Case c : {Case{1, 0, 1}, Case{1, 1, 0.7}, Case{0, 0, 0.7}}) {
        global[g::starttogether] = c.together;
        global[g::mycheckpoint][0] = c.reached;
        sends->calls.clear();
        game.Step(1);
        auto place = sends->Of(531);
        ASSERT_EQ(place.size(), 1u);
        EXPECT_EQ(place[0].args[9], Value(c.factor)) << c.together << " " << c.reached;
    }
    (void)id;
}

TEST_F(PlayerObject, AHelicopterSendsItsStateEvenPaused) {
    Value id = Join(1, 700, 1100, 2);
    auto p = at(id);
    p[v::saw] = 3;
    game.KeyDown(65);   // left on the keyboard
    EXPECT_EQ(SentInOneStep(), Bodies{569});
    auto copter = sends->Of(569);
    ASSERT_EQ(copter[0].args.size(), 13u);
    EXPECT_EQ(copter[0].args[0], Value(1));
    EXPECT_EQ(copter[0].args[7], Value(3));
    EXPECT_EQ(copter[0].args[9], Value(true));
    EXPECT_EQ(copter[0].args[10], Value(false));
    global[g::pause] = 1;
    EXPECT_EQ(SentInOneStep(), Bodies{569});
    global[g::pause] = 0;
    p[v::is_remote] = 1;
    EXPECT_EQ(SentInOneStep(), Bodies{});
    game.KeyUp(65);
}

// Paused, a driver runs none of its scripts but still sends itself, and its jump is cleared after.
TEST_F(PlayerObject, APausedDriverSendsAndClearsItsJump) {
    Value id = Join(0, 700, 1100);
    auto p = at(id);
    p[v::playerstate] = 0;
    p[v::walk] = 1;
    p[v::just_jumped] = 1;
    p[v::outline_sprite] = 5;
    global[g::pause] = 1;
    EXPECT_EQ(SentInOneStep(), Bodies{509});
    auto step = sends->Of(509);
    ASSERT_EQ(step[0].args.size(), 13u);
    EXPECT_EQ(step[0].args[11], Value(true));
    EXPECT_EQ(step[0].args[12], Value(true));
    EXPECT_EQ(Value(p[v::just_jumped]), Value(0));
    p[v::is_remote] = 1;
    p[v::just_jumped] = 1;
    EXPECT_EQ(SentInOneStep(), Bodies{});
    EXPECT_EQ(Value(p[v::just_jumped]), Value(0)) << "a copy clears it too";
    global[g::pause] = 0;
}

TEST_F(PlayerObject, HoldVisualCountsDownAndAnUnknownStateSendsNothing) {
    Value id = Car();
    auto p = at(id);
    p[v::holdvisual] = 3;
    game.Step(1);
    EXPECT_EQ(Value(p[v::holdvisual]), Value(2));
    p[v::holdvisual] = 0;
    game.Step(1);
    EXPECT_EQ(Value(p[v::holdvisual]), Value(0));
    p[v::playerstate] = 5;
    p[v::holdvisual] = 2;
    EXPECT_EQ(SentInOneStep(), Bodies{});
    EXPECT_EQ(Value(p[v::holdvisual]), Value(1));
    game.Step(1);   // nothing to draw for it either
}

TEST_F(PlayerObject, TheCreateEventTakesThePause) {
    global[g::pause] = 1;
    Value id = b::instance_create_layer(500, 500, "instances", o::obj_player);
    EXPECT_EQ(Value(at(id)[v::was_paused]), Value(1));
    EXPECT_EQ(Value(at(id)[v::holdvisual]), Value(0));
    EXPECT_EQ(Value(at(id)[v::is_remote]), Value(0));
    global[g::pause] = 0;
    b::instance_destroy(id, false);  // never set up as a player, so without the clean-up
}

TEST_F(PlayerObject, TheEndStepKeepsACarsLastValues) {
    Value id = Car();
    auto p = at(id);
    // The trick detector writes the car's folded rotation into `angle` in the step; the end step
    // keeps it.
    p[v::angle] = 33;
    p[v::phy_rotation] = 12;
    game.Step(1);
    EXPECT_EQ(Value(p[v::angle]), Value(12));
    EXPECT_EQ(Value(p[v::angle_prev]), Value(12));
    EXPECT_NEAR(Value(p[v::phyrotprev]).Real(), Value(p[v::phy_rotation]).Real(), 1e-4);
    EXPECT_NEAR(Value(p[v::speed_previous]).Real(), Value(p[v::phy_speed]).Real(), 1e-4);
    TSL_WITH(id) { s::scr_init_copter(); }
    p[v::angle] = 50;
    game.Step(1);
    EXPECT_EQ(Value(p[v::angle_prev]), Value(12)) << "only a car keeps them";
}

TEST_F(PlayerObject, RoomStartEmptiesTheInventoryOnlyWhenKept) {
    Value id = Car();
    at(id)[v::iamready] = 1;
    for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_add(global[list][0], 7);
    global[g::keepinvitems] = 0;
    Perform(id, 7, 4);
    EXPECT_EQ(Value(at(id)[v::iamready]), Value(0));
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(1));
    global[g::keepinvitems] = 1;
    // An entry that is no longer a list is left alone.
    global[g::cat_info][0] = 12345;
    Perform(id, 7, 4);
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0));
    EXPECT_EQ(s::qs_list_size(global[g::part_info][0]), Value(0));
    EXPECT_EQ(Value(global[g::cat_info][0]), Value(12345));
}

TEST_F(PlayerObject, RoomEndStopsOnlyTheLoopsThatPlay) {
    game.WaitForAudioGroups();
    Value id = Car();
    auto p = at(id);
    Value playing = b::audio_play_sound(91, 1, true);
    p[v::drive1] = playing;
    CallRecorder audio({"audio_stop_sound"});
    Perform(id, 7, 5);
    ASSERT_EQ(audio.Of("audio_stop_sound").size(), 1u);
    EXPECT_EQ(audio.Of("audio_stop_sound")[0].args[0], playing);
    audio.Clear();
    p[v::playerstate] = 0;   // a driver stops nothing
    Perform(id, 7, 5);
    EXPECT_TRUE(audio.calls.empty());
    p[v::playerstate] = 2;
    p[v::coptersound] = b::audio_play_sound(91, 1, true);
    p[v::coptersound_m] = b::audio_play_sound(98, 1, true);
    Perform(id, 7, 5);
    EXPECT_EQ(audio.Of("audio_stop_sound").size(), 2u);
}

TEST_F(PlayerObject, TheSmallTimers) {
    Value id = Car();
    auto p = at(id);
    p[v::candamage] = 0;
    Perform(id, 2, 1);
    EXPECT_EQ(Value(p[v::candamage]), Value(1));

    struct Case {
        double takecar, giveup, takecarAfter, giveupAfter;
    };
    for (Case c : {Case{1, 1, 0, 0}, Case{2, -1, 2, -1}, Case{0, 1, 0, 0}}) {
        p[v::takecar] = c.takecar;
        p[v::draw_giveup] = c.giveup;
        p[v::showinfo] = 1;
        p[v::info] = 3;
        Perform(id, 2, 2);
        EXPECT_EQ(Value(p[v::takecar]), Value(c.takecarAfter));
        EXPECT_EQ(Value(p[v::draw_giveup]), Value(c.giveupAfter));
        EXPECT_EQ(Value(p[v::showinfo]), Value(-1));
        EXPECT_EQ(Value(p[v::info]), Value(-4));
    }

    p[v::phy_col_normal_x_prev] = 0.5;
    p[v::phy_col_normal_y_prev] = -1;
    Perform(id, 2, 4);
    EXPECT_EQ(Value(p[v::phy_col_normal_x_prev]), Value(0));
    EXPECT_EQ(Value(p[v::phy_col_normal_y_prev]), Value(0));

    p[v::walljumpr] = 1;
    p[v::walljumpl] = 1;
    Perform(id, 2, 5);
    EXPECT_EQ(Value(p[v::walljumpr]), Value(1)) << "a car leaves them";
    p[v::playerstate] = 0;
    Perform(id, 2, 5);
    EXPECT_EQ(Value(p[v::walljumpr]), Value(0));
    EXPECT_EQ(Value(p[v::walljumpl]), Value(0));

    global[g::stopcamfollow][0] = 0;
    Perform(id, 2, 7);
    EXPECT_EQ(Value(global[g::stopcamfollow][0]), Value(1));
}

}  // namespace
}  // namespace players_test
