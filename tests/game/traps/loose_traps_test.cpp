// The two loose traps a player drops: the caltrop, which flattens the first tyre to meet it and
// rattles at rising pitches, and the landmine, which a car or a tank bomb sets off in a race,
// beeps and explodes three seconds later, goes off at once on a checkpoint or below the room, and
// is handed back in a crate near the start in the build phase.
#include "traps_room.h"

namespace traps_test {
namespace {

class LooseTraps : public Traps {
protected:
    // Drives player 0's car right (D held) until `done` holds or `frames` pass; the frames taken.
    int DriveUntil(const std::function<bool()>& done, int frames) {
        game.KeyDown(kKeyD);
        const int took = StepUntil(done, frames);
        game.KeyUp(kKeyD);
        return took;
    }
    // A loose trap dropped onto the floor at x, settled.
    Value OnFloor(ObjectId object, double x, double builder = kBuilder) {
        Value id = Place(object, x, kFloorTop - 20, builder);
        game.Step(20);
        return id;
    }
};

// Player 0's car driven (D held) onto player 1's caltrop: the first wheel to meet it, the front one
// (the car's second wheel, so `flat2`), goes flat through the flat-tyre body, which credits player
// 1 and builds the car's wheels again.
TEST_F(LooseTraps, TheFirstWheelToMeetACaltropGoesFlat) {
    Car(1, 3400);
    struct Case {
        int key;
        double carX, caltropX;
        bool first;   // the car's `wheel` (its left one) meets it
    };
    for (Case c : {Case{kKeyD, 1200, 1500, false}}) {
        SCOPED_TRACE(c.first ? "driven left" : "driven right");
        Value car = Car(0, c.carX);
        Value caltrop = OnFloor(o::obj_crow_foot, c.caltropX);
        ASSERT_TRUE(Exists(caltrop));
        const Value left = at(car)[v::wheel], right = at(car)[v::wheel2];
        ASSERT_LT(Real(left, v::x), Real(right, v::x)) << "the first wheel is the left one";
        game.KeyDown(c.key);
        const int took = StepUntil([&] { return !Sent(si::__lf_obj_wheel1_collision_obj_crow_foot_).empty(); }, 200);
        game.KeyUp(c.key);
        ASSERT_GT(took, 0) << "no tyre met the caltrop; the car at " << Real(car, v::x) << ", the caltrop at "
                           << Real(caltrop, v::x) << " " << Real(caltrop, v::y);
        std::vector<double> call = Numbers(Sent(si::__lf_obj_wheel1_collision_obj_crow_foot_)[0]);
        EXPECT_EQ(call, (std::vector<double>{1, 0, c.first ? 1.0 : 0.0}));
        EXPECT_EQ(Real(car, v::flat1), c.first ? 1 : 0);
        EXPECT_EQ(Real(car, v::flat2), c.first ? 0 : 1);
        EXPECT_EQ(Real(car, v::trapbuilder), 1);
        EXPECT_FALSE(Exists(c.first ? left : right)) << "the flat wheel was made again";
        EXPECT_TRUE(Exists(at(car)[c.first ? v::wheel : v::wheel2]));
        EXPECT_TRUE(Exists(caltrop)) << "the caltrop itself stays, armed";
        EXPECT_EQ(Real(caltrop, v::idle), 0);
        b::instance_destroy(caltrop);
        b::instance_destroy(car);
        global[g::player][0] = -4;
        game.Step(2);
        sends->calls.clear();
    }
}

// A tank drives over a caltrop unharmed.
TEST_F(LooseTraps, ATankPassesACaltrop) {
    Value car = Car(0, 1200);
    at(car)[v::tank] = 1;
    OnFloor(o::obj_crow_foot, 1500);
    DriveUntil([&] { return Real(car, v::x) > 1800; }, 200);
    EXPECT_GT(Real(car, v::x), 1600) << "the tank passed the caltrop";
    EXPECT_TRUE(Sent(si::__lf_obj_wheel1_collision_obj_crow_foot_).empty());
    EXPECT_EQ(Real(car, v::flat1) + Real(car, v::flat2), 0);
}

// A caltrop in contact and moving faster than 1 rattles whenever its last impact has ended, at
// pitches 1, 1.2, 1.4, 1.6 and 1 again; lying still it stays silent, its contact flag set.
TEST_F(LooseTraps, CaltropImpactsRiseInPitchAndStartOver) {
    for (ObjectId object : {o::obj_crow_foot, o::obj_landmine}) {
        SCOPED_TRACE(Value(b::object_get_name(object.index)).Text());
        Race("alltogether");
        o::obj_control[v::race] = 0;   // a mine in a race would look for cars
        Value trap = OnFloor(object, 1500);
        CallRecorder pitches({"audio_sound_pitch", "audio_play_sound_on"});
        auto stepOnce = [&] { Event(trap, k::ev_step, k::ev_step_normal); };
        at(trap)[v::pitch] = 1;   // as made: its landing rattled already
        stepOnce();
        EXPECT_EQ(Real(trap, v::col), 1);
        EXPECT_TRUE(pitches.Of("audio_play_sound_on").empty()) << "still: no impact";
        for (int k = 0; k < 5; ++k) {
            b::audio_stop_sound(at(trap)[v::impact]);
            at(trap)[v::phy_speed_x] = 5;
            stepOnce();
        }
        std::vector<double> got;
        for (const auto& c : pitches.Of("audio_sound_pitch")) got.push_back(c.Arg(1));
        ASSERT_EQ(got.size(), 5u);
        const double expected[] = {1, 1.2, 1.4, 1.6, 1};
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], expected[k], 1e-9) << k;
        for (const auto& c : pitches.Of("audio_play_sound_on")) {
            if (object.index == o::obj_landmine.index)
                EXPECT_EQ(c.Arg(1), 245);
            else
                EXPECT_TRUE(c.Arg(1) >= 301 && c.Arg(1) <= 303) << c.Arg(1);
        }
        b::instance_destroy(trap);
    }
}

// A loose trap that comes down on a checkpoint part goes at once: the caltrop quietly, the mine
// in one explosion; below the room the same.
TEST_F(LooseTraps, OnACheckpointOrBelowTheRoom) {
    Place(o::obj_checkpoint_1, 2000, kFloorTop - 48, -4);
    struct Case {
        ObjectId object;
        double x, y;
        int blasts;
    };
    const Case cases[] = {
        {o::obj_crow_foot, 2000, 800, 0},
        {o::obj_landmine, 2000, 800, 1},
        {o::obj_crow_foot, 1000, 2160 + 60, 0},
        {o::obj_landmine, 1000, 2160 + 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Value(b::object_get_name(c.object.index)).Text()) + " at " + std::to_string(c.y));
        TSL_WITH(o::obj_explosion) { b::instance_destroy(Value(target::self[v::id]), false); }
        sends->calls.clear();
        Value trap = Place(c.object, c.x, c.y);
        const int gone = StepUntil([&] { return !Exists(trap); }, 60);
        EXPECT_GT(gone, 0);
        EXPECT_EQ(Count(o::obj_explosion), c.blasts);
        EXPECT_EQ(Sent(si::scr_landmine_implode).size(), (size_t)c.blasts);
        if (c.blasts) {
            EXPECT_EQ(Real(b::instance_find(o::obj_explosion, 0), v::builder), kBuilder);
        }
    }
}

// Player 0's car driven towards player 1's mine: within 200 pixels it sets the mine off for
// player 0, the mine beeps, and 90 steps later player 0's machine blows it up: an explosion of
// player 1's where the mine lay.
TEST_F(LooseTraps, ACarWithin200PixelsSetsOffTheMine) {
    Car(1, 3400);
    Value car = Car(0, 1000);
    Value mine = OnFloor(o::obj_landmine, 1700);
    const double mx = Real(mine, v::x);
    SoundLog sounds;
    const int took = DriveUntil([&] { return !Sent(si::scr_landmine_start).empty(); }, 200);
    ASSERT_GT(took, 0) << "the car never set the mine off";
    // Boxes meet the circle: the car's reaches 48 pixels ahead of its middle.
    EXPECT_LE(std::abs(Real(car, v::x) - mx), 200 + 48 + 2);
    std::vector<double> start = Numbers(Sent(si::scr_landmine_start)[0]);
    ASSERT_EQ(start.size(), 5u);
    EXPECT_EQ(start[4], 0);
    EXPECT_EQ(Real(mine, v::sync_player), 0);
    EXPECT_EQ(Real(mine, v::on), 1);
    EXPECT_EQ(Alarm(mine, 0), 90);
    for (int f = 1; f < 90; ++f) {
        game.Step(1);
        ASSERT_TRUE(Exists(mine)) << "frame " << f;
    }
    int beeps = 0;
    for (int s : sounds.Played()) beeps += s == 244;
    EXPECT_GE(beeps, 1);
    const double lastX = Real(mine, v::x), lastY = Real(mine, v::y);
    game.Step(1);
    EXPECT_FALSE(Exists(mine));
    ASSERT_EQ(Sent(si::scr_landmine_implode).size(), 1u);
    ASSERT_EQ(Count(o::obj_explosion), 1);
    Value blast = b::instance_find(o::obj_explosion, 0);
    EXPECT_NEAR(Real(blast, v::x), lastX, 1);
    EXPECT_NEAR(Real(blast, v::y), lastY, 1);
    EXPECT_EQ(Real(blast, v::builder), 1);
    EXPECT_EQ(Sent(si::scr_landmine_start).size(), 1u) << "set off once";
}

// What sets a mine off: a car before a tank bomb, a bomb for the player who fired it; nothing
// outside a race or beyond 200 pixels.
TEST_F(LooseTraps, WhatSetsAMineOff) {
    Value car = Car(0, 400);
    struct Case {
        const char* name;
        double carDx;    // 0: the car stays away
        double bombDx;   // 0: no bomb
        bool race;
        double player;   // -1: not set off
    };
    const Case cases[] = {
        {"car and bomb", 150, 100, true, 0},  {"bomb alone", 0, 100, true, 2},
        {"car at 199", 199, 0, true, 0},       {"car at 260", 260, 0, true, -1},
        {"the build phase", 150, 100, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Race("alltogether");
        if (!c.race) BuildPhase();
        MoveCar(car, c.carDx ? 2000 - c.carDx : 400, kCarY);
        game.Step(1);   // the world puts the car where its body is
        Value mine = Place(o::obj_landmine, 2000, kCarY);
        at(mine)[v::phy_speed_y] = 0;
        Value bomb = -4;
        if (c.bombDx) {
            bomb = b::instance_create_layer(2000 + c.bombDx, kCarY, "instances", o::obj_tankbomb);
            at(bomb)[v::builder] = 2;
        }
        sends->calls.clear();
        Event(mine, k::ev_step, k::ev_step_normal);
        auto calls = Sent(si::scr_landmine_start);
        if (c.player < 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(Numbers(calls[0])[4], c.player);
            EXPECT_EQ(Real(mine, v::sync_player), c.player);
        }
        if (bomb != -4 && Exists(bomb)) b::instance_destroy(bomb, false);
        b::instance_destroy(mine);
    }
}

// While one triggered mine beeps, no other starts a beep; the first step in which none plays
// starts the next.
TEST_F(LooseTraps, OneBeepAtATime) {
    for (double x : {1000.0, 2600.0}) {
        Value mine = Place(o::obj_landmine, x, 600, -4);
        at(mine)[v::on] = 1;
        at(mine)[v::alarm][0] = 1000;
    }
    CallRecorder beeps({"audio_play_sound_on"});
    auto started = [&] {
        int n = 0;
        for (const auto& c : beeps.calls) n += c.Arg(1) == 244;
        return n;
    };
    game.Step(5);
    EXPECT_EQ(started(), 1) << "one beep, though two mines are on";
    b::audio_stop_sound(244);
    game.Step(1);
    EXPECT_EQ(started(), 2) << "the next beep once none plays";
}

// In the build phase a mine at most 250 pixels from the nearest start, or in a no-building zone,
// is handed back: a crate numbered 20 holding a landmine takes its place. A room without any start
// position refunds nothing for the distance.
TEST_F(LooseTraps, RefundedNearTheStartInTheBuildPhase) {
    BuildPhase();
    const int starts = Count(o::obj_startposparent);
    Value mine = Place(o::obj_landmine, 1000, 800);
    at(mine)[v::phy_speed_y] = 0;
    Event(mine, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(starts, 0) << "the cars' room has no start position";
    EXPECT_TRUE(Exists(mine)) << "no start, no distance";

    Value start = b::instance_create_layer(1000, 550, "instances", o::obj_start1);
    ASSERT_TRUE(Exists(start));
    for (double dy : {250.0, 251.0}) {
        SCOPED_TRACE(dy);
        Value m = Place(o::obj_landmine, 1000, 550 + dy);
        at(m)[v::phy_speed_y] = 0;
        sends->calls.clear();
        Event(m, k::ev_step, k::ev_step_normal);
        EXPECT_EQ(Exists(m), dy > 250);
        if (dy <= 250) {
            ASSERT_EQ(Sent(si::scr_landmine_refund).size(), 1u);
            Value crate = All(o::obj_crate).back();
            EXPECT_EQ(Real(crate, v::index), 20);
            EXPECT_EQ(Value(at(crate)[v::partincrate][0]), Value(o::obj_landmine.index));
        } else {
            b::instance_destroy(m);
        }
    }
    b::instance_destroy(start);
    b::instance_destroy(mine);
}

}  // namespace
}  // namespace traps_test
