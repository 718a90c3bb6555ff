// The part crate between its drop and its opening: back from above when it drifts out sideways,
// straightened and floated in the lava with one lava sound, soft bounces on clouds, the icon's
// animation, and gone when the build phase ends.
#include "crate_room.h"

namespace crates_test {
namespace {

class CrateObject : public CrateRoom {
protected:
    // The last side-limit case leaves tankgame at 1, so the flag goes back to 0 before the base
    // teardown; a test that follows could otherwise meet it.
    void TearDown() override {
        global[g::tankgame] = 0;
        CrateRoom::TearDown();
    }
    // Performs the step event of this one crate without advancing the game, so a test can set a
    // position or a speed and see what exactly one step makes of it.
    static void StepOf(const Value& crate) { Perform(crate, k::ev_step, 0); }
    // Counts the recorded plays whose sound lies in low..high, both ends included. Argument 0 of
    // audio_play_sound_on is the emitter, so the sound is argument 1.
    static int Played(const CallRecorder& calls, double low, double high) {
        int n = 0;
        for (const RecordedCall& c : calls.Of("audio_play_sound_on")) n += c.Arg(1) >= low && c.Arg(1) <= high;
        return n;
    }
};

TEST_F(CrateObject, BackFromAboveOnlyPastTheSideLimits) {
    struct Case {
        const char* what;
        bool tank;
        double x;
        bool respawned;
    };
    // The room is 3840 wide. In a party a crate 250 past a side stays, while 281 past it is
    // brought back: 3840 + 281 = 4121. In a tank game one unit past either side is enough, so -1
    // and 3841 both go.
    const Case cases[] = {
        {"party, -250", false, -250, false},        {"party, -281", false, -281, true},
        {"party, width + 250", false, 4090, false}, {"party, width + 281", false, 4121, true},
        {"tank, -1", true, -1, true},               {"tank, width + 1", true, 3841, true},
        {"tank, 10", true, 10, false},
    };
    for (const Case& c : cases) {
        ClearCrates();
        global[g::tankgame] = c.tank;
        Value crate = MakeCrate(1000, 500, 4, 1, {0, 2, 3});
        at(crate)[v::phy_position_x] = c.x;
        // Explosions of earlier cases may still be in the room, so the check compares with the
        // count before the step instead of with 1.
        Value lights = b::instance_number(o::obj_lightexplosion);
        StepOf(crate);
        EXPECT_EQ(Exists(crate), !c.respawned) << c.what;
        if (!c.respawned) continue;
        // The crate comes back as a new instance: the old id is gone, and the one crate found must
        // carry the same index, category and parts, since opening calls name a crate by its index.
        std::vector<CrateSeen> now = Crates();
        ASSERT_EQ(now.size(), 1u) << c.what;
        EXPECT_EQ(now[0].index, 4) << c.what;
        EXPECT_EQ(now[0].cat, 1) << c.what;
        EXPECT_EQ(now[0].parts, (std::vector<double>{0, 2, 3})) << c.what;
        EXPECT_TRUE(now[0].x >= 0 && now[0].x <= 3840) << now[0];
        EXPECT_TRUE(now[0].y >= -1500 && now[0].y <= -200) << now[0];
        EXPECT_EQ(b::instance_number(o::obj_lightexplosion), lights + 1) << c.what;
    }
}

TEST_F(CrateObject, InTheLava) {
    struct Case {
        double rotation;
        std::vector<double> turns;
    };
    // Rotation moves 5 towards zero a step, from either sign, and a small remainder is dropped: 6
    // goes straight to 0 instead of stopping at 1, while 7 gives 2 after its first step.
    const Case cases[] = {{20, {15, 10, 5, 0}}, {-20, {-15, -10, -5, 0}}, {6, {0}}, {-6, {0}}, {7, {2}}};
    double lava = 2160 + 24;
    for (const Case& c : cases) {
        ClearCrates();
        Value crate = MakeCrate(1000, 500, 0, 0, {1});
        auto cr = at(crate);
        cr[v::phy_position_y] = lava + 10;
        cr[v::phy_rotation] = c.rotation;
        CallRecorder calls({"audio_play_sound_on"});
        for (double expected : c.turns) {
            StepOf(crate);
            EXPECT_NEAR(Value(cr[v::phy_rotation]).Real(), expected, 1e-6) << "from " << c.rotation;
        }
        // Two steps past the straightening, the crate has to be floating, and the sound count,
        // taken over the whole case, must still be 1.
        StepOf(crate);
        StepOf(crate);
        EXPECT_EQ(Value(cr[v::hitlava]), Value(1));
        EXPECT_EQ(Played(calls, 325, 328), 1) << "one lava sound, from " << c.rotation;
        EXPECT_EQ(Value(cr[v::floating]), Value(1)) << "inside the band it floats";
        // The path id is read out first, because the crate's variables cannot be asked for once it
        // is destroyed.
        Value path = cr[v::mypath];
        EXPECT_TRUE(b::path_exists(path));
        b::instance_destroy(crate);
        EXPECT_FALSE(b::path_exists(path)) << "the float path goes with the crate";
    }
    // Left of the band it is pushed back 5 a step, at the lava line, until inside.
    ClearCrates();
    Value crate = MakeCrate(1000, 500, 0, 0, {1});
    auto cr = at(crate);
    cr[v::phy_position_x] = -120;
    cr[v::phy_position_y] = lava + 50;
    // The trace is -120, -115, then three steps to -100; the fifth step finds the crate inside the
    // band and starts the float. The first step also lifts it from 50 under the lava line to the
    // line itself.
    StepOf(crate);
    EXPECT_NEAR(Value(cr[v::phy_position_x]).Real(), -115, 1e-3);
    EXPECT_NEAR(Value(cr[v::phy_position_y]).Real(), lava, 1e-3);
    EXPECT_EQ(Value(cr[v::floating]), Value(0));
    for (int k = 0; k < 3; ++k) StepOf(crate);
    EXPECT_NEAR(Value(cr[v::phy_position_x]).Real(), -100, 1e-3);
    StepOf(crate);
    EXPECT_EQ(Value(cr[v::floating]), Value(1));
}

// A room that ends takes its crates without their destroy events: the paths they float and drift
// on go with them all the same, where each room change left them behind.
TEST_F(CrateObject, ARoomThatEndsTakesTheCratesPaths) {
    // Counts the live paths by trying ids 0 to 4095, so paths left behind show as a difference
    // between two counts. A path with a higher id would not be seen.
    auto paths = [] {
        int n = 0;
        for (int id = 0; id < 4096; ++id) n += b::path_exists(id) == Value(1);
        return n;
    };
    ClearCrates();
    const int before = paths();
    Value floating = MakeCrate(1000, 500, 0, 0, {1});
    at(floating)[v::phy_position_y] = 2160 + 24 + 10;
    for (int k = 0; k < 6; ++k) StepOf(floating);
    ASSERT_TRUE(b::path_exists(at(floating)[v::mypath])) << "the crate floats on its path";
    b::instance_create_layer(1400, 500, "foreground", o::obj_crate_destruct);
    b::instance_create_layer(1800, 500, "foreground", o::obj_dropcrate);
    // Makes sure the three objects really hold paths before the restart; without this the last
    // check could pass with nothing to free.
    ASSERT_EQ(paths(), before + 3);
    // room_restart only requests the change, which happens when the running step ends, so the game
    // has to step before the paths are counted again.
    b::room_restart();
    game.Step(2);
    EXPECT_EQ(paths(), before) << "paths left by the room's crates";
}

TEST_F(CrateObject, SoftOnCloudsHardOnTheRest) {
    struct Case {
        const char* what;
        double speed, cat, part;
        int soft, hard;
    };
    // The part decides the kind of sound and the speed decides whether there is one: clouds of
    // category 2 bounce softly at 2.5 and 3 but are silent at 2, and the platform at 3 gives the
    // hard sound.
    const Case cases[] = {
        {"cloud at 3", 3, 2, 5, 1, 0},     {"cloud at 2", 2, 2, 5, 0, 0},  {"thunder cloud at 3", 3, 2, 7, 1, 0},
        {"platform at 3", 3, 0, 3, 0, 1},  {"rain cloud at 2.5", 2.5, 2, 6, 1, 0},
    };
    for (const Case& c : cases) {
        ClearCrates();
        Value crate = MakeCrate(1000, 500, 0, 0, {1});
        // The part hit is an instance of another object, given just cat and part. It is destroyed
        // at the end of the case because ClearCrates reaches only obj_crate_parent.
        Value part = b::instance_create_layer(0, 0, "instances", o::obj_nocpsave);
        at(part)[v::cat] = c.cat;
        at(part)[v::part] = c.part;
        at(crate)[v::phy_speed_x] = c.speed;
        at(crate)[v::phy_speed_y] = 0;
        CallRecorder calls({"audio_play_sound_on"});
        // The nested blocks set up the two sides of a collision: inside the inner one the crate is
        // self and the part is other, as when the engine raises the event.
        TSL_WITH(part) {
            TSL_WITH(crate) { CallBuiltin("event_perform", k::ev_collision, o::obj_trackpart_parent.index); }
        }
        // The sounds are counted after two further steps, so one repeated on each step would give
        // more than 1.
        StepOf(crate);
        StepOf(crate);
        EXPECT_EQ(Played(calls, 332, 334), c.soft) << c.what;
        EXPECT_EQ(Played(calls, 329, 331), c.hard) << c.what;
        b::instance_destroy(part);
    }
}

TEST_F(CrateObject, IconFramesAndTheEndOfTheBuildPhase) {
    Value crate = MakeCrate(1000, 500, 0, 2, {1});
    CallRecorder calls({"draw_sprite_ext"});
    for (int k = 0; k < 16; ++k) Perform(crate, k::ev_draw, 0);
    std::vector<double> icons;
    for (const RecordedCall& c : calls.Of("draw_sprite_ext"))
        if (c.Arg(0) >= 541 && c.Arg(0) <= 543) icons.push_back(c.Arg(0));
    // img runs 0.2, 0.4, ... 2.8 and restarts at the fifteenth draw; its integer part picks the frame.
    ASSERT_EQ(icons.size(), 16u);
    // Draw 8 has img at 1.6, which gives 541 + 1, and draw 14 has 2.8, which gives 541 + 2. At
    // draw 15 the sum would reach 3, so it starts over instead of asking for a fourth frame.
    EXPECT_EQ(icons[0], 541);
    EXPECT_EQ(icons[7], 542);
    EXPECT_EQ(icons[13], 543);
    EXPECT_EQ(icons[14], 541) << "one cycle every 15 draws";
    EXPECT_EQ(icons[15], 541);
    for (const RecordedCall& c : calls.Of("draw_sprite_ext"))
        if (c.Arg(0) >= 541) {
            EXPECT_EQ(c.Arg(1), 2) << "the category's sub-image";
        }

    // Created without MakeCrate, so no category or parts are filled in. The record is cleared
    // before its draw, or the icons of the full crate would fail the check.
    Value empty = b::instance_create_layer(1500, 500, "foreground", o::obj_crate);
    calls.calls.clear();
    Perform(empty, k::ev_draw, 0);
    for (const RecordedCall& c : calls.Of("draw_sprite_ext")) EXPECT_LT(c.Arg(0), 541) << "an empty crate shows no icon";

    o::obj_control[v::build] = 0;
    game.Step(1);
    EXPECT_FALSE(Exists(crate));
    EXPECT_FALSE(Exists(empty));
}

}  // namespace
}  // namespace crates_test
