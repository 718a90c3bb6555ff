// Water and temporary water on the packed game in the empty room: the pour, winter's snow, what a
// group centre puts out and splashes, the end below the room, the Destroy, temporary water's
// eight seconds, and the particle cap of a match room.
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "liquid_fixture.h"

namespace effects_test {
namespace {

class Water : public LiquidTest {
protected:
    void SetUp() override {
        LiquidTest::SetUp();
        if (HasFatalFailure()) return;
        game.WaitForAudioGroups();
    }
    static Value Group(const Value& water, int i) { return at(water)[v::wgrp][i]; }
};

// Eight clusters of ten loose particles and a circle group, every particle and centre on the
// pour point's vertical line within 6 px of it, all of the one category the water drew; with the
// radius of 6 each group holds one particle.
TEST_F(Water, PoursEightClustersOnItsLine) {
    Value water = Make(1000, 900, o::obj_particle_water);
    std::vector<Particle> made = Particles();
    ASSERT_EQ(made.size(), 88u);
    const int c = Value(at(water)[v::c]).Int();
    EXPECT_TRUE(c >= 10 && c <= 12) << c;
    for (const Particle& p : made) {
        EXPECT_NEAR(p.x, 1000, 1e-3);
        EXPECT_LE(std::fabs(p.y - 900), 6 + 1e-3) << p.y;
        EXPECT_EQ(p.category, c);
        EXPECT_EQ(p.flags, 0u);
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Value(b::physics_particle_group_count(Group(water, i))), Value(1));
        EXPECT_NEAR(Value(at(water)[v::xx][i]).Real(), 1000, 1e-3);
        EXPECT_LE(std::fabs(Value(at(water)[v::yy][i]).Real() - 900), 6 + 1e-3);
    }
    auto w = at(water);
    EXPECT_EQ(w[v::partscreated], Value(1));
    EXPECT_EQ(w[v::recreate], Value(1));
    EXPECT_EQ(w[v::cat], Value(8));
    EXPECT_EQ(w[v::part], Value(1));
    EXPECT_TRUE(Value(b::audio_emitter_exists(w[v::emitter])));
    EXPECT_EQ(w[v::alarm][0], Value(5));
    // The drops are drawn on the centres.
    CallRecorder draws({"draw_sprite"});
    game.Step(1);
    EXPECT_EQ(DrawsOf(draws, 591).size(), 8u);
}

// In winter water is snow, of one of the snow categories, and draws no drops; in the one room whose
// water stays water it keeps the water flags and categories, and still draws no drops.
TEST_F(Water, WinterPoursSnow) {
    global[g::winter] = 1;
    Value snow = Make(1000, 900, o::obj_particle_water);
    std::set<int> categories;
    for (const Particle& p : Particles()) {
        EXPECT_EQ(p.flags, 64u);
        categories.insert(p.category);
    }
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_TRUE(*categories.begin() >= 4 && *categories.begin() <= 6) << *categories.begin();
    {
        CallRecorder draws({"draw_sprite"});
        game.Step(1);
        EXPECT_TRUE(DrawsOf(draws, 591).empty());
    }
    b::instance_destroy(snow);
    global[g::room] = 78;
    ASSERT_TRUE(game.StepToRoom(78, 10));
    b::physics_particle_delete_region_box(0, 0, 100000, 100000);
    game.Step(1);
    const int before = Count();
    Value water = Make(1000, 900, o::obj_particle_water);
    ASSERT_EQ(Count() - before, 8 * 10 + 8 * 5) << "the winter radius of 3 fits five particles in a group";
    const int c = Value(at(water)[v::c]).Int();
    EXPECT_TRUE(c >= 10 && c <= 12) << c;
    EXPECT_EQ(at(water)[v::fl], Value(0));
    CallRecorder draws({"draw_sprite"});
    game.Step(1);
    EXPECT_TRUE(DrawsOf(draws, 591).empty());
}

// The water stays while seven of its centres are below the room and goes at the tick that finds
// all eight there, after that tick's tests; groups the sweep emptied between ticks end it too.
TEST_F(Water, EndsWhenEveryCentreHasLeftTheRoom) {
    Weightless();
    const double bottom = Value(global[g::room_height]).Real();
    Value water = Make(1000, 900, o::obj_particle_water);
    ASSERT_TRUE(StepToEve(water));
    for (int i = 0; i < 7; ++i) MoveGroup(Group(water, i), 0, bottom + 100 - CentreY(Group(water, i)));
    game.Step(1);
    ASSERT_TRUE(Exists(water)) << "one centre is still in the room";
    ASSERT_TRUE(StepToEve(water));
    for (int i = 0; i < 8; ++i) MoveGroup(Group(water, i), 0, bottom + 100 - CentreY(Group(water, i)));
    Value fire = Make(CentreX(Group(water, 7)), CentreY(Group(water, 7)) + 24, o::obj_fire);
    game.Step(1);
    EXPECT_FALSE(Exists(water));
    // Put out at the tick, then a step of falling through nothing since.
    EXPECT_NEAR(Value(at(fire)[v::timer]).Real(), -1.0 / 30, 1e-9) << "the last tick's tests ran";

    // The sweep's own region, between two ticks.
    Value swept = Make(2000, 900, o::obj_particle_water);
    ASSERT_TRUE(StepToEve(swept));
    game.Step(1);
    for (int i = 0; i < 8; ++i) MoveGroup(Group(swept, i), 0, bottom + 100 - CentreY(Group(swept, i)));
    b::physics_particle_delete_region_box(1920, bottom + 1000, 1920, 1000);
    game.Step(1);
    ASSERT_EQ(Value(b::physics_particle_group_count(Group(swept, 0))), Value(0));
    ASSERT_TRUE(StepToEve(swept));
    game.Step(1);
    EXPECT_FALSE(Exists(swept));
}

// Destroy frees the emitter and the groups; the loose particles stay as free liquid, except while a
// custom level loads.
TEST_F(Water, DestroyKeepsTheLooseParticles) {
    for (double loading : {0.0, 1.0}) {
        b::physics_particle_delete_region_box(0, 0, 100000, 100000);
        game.Step(1);
        global[g::loading_custom_level] = loading;
        Value water = Make(1000, 900, o::obj_particle_water);
        Value emitter = at(water)[v::emitter];
        b::instance_destroy(water);
        game.Step(1);
        EXPECT_FALSE(Value(b::audio_emitter_exists(emitter))) << loading;
        EXPECT_EQ(Count(), loading == 1 ? 0 : 80) << loading;
    }
    global[g::loading_custom_level] = 0;
}

// Temporary water: each particle and group of 3, 4 or 5, water flags in any weather; its splash
// plays at full gain wherever it is; after eight seconds its groups and itself are gone, its loose
// particles stay.
TEST_F(Water, TemporaryWaterLastsEightSeconds) {
    global[g::winter] = 1;
    Value water = Make(1000, 900, o::obj_particle_temp_water);
    EXPECT_EQ(at(water)[v::alarm][1], Value(240));
    std::set<int> categories;
    for (const Particle& p : Particles()) {
        EXPECT_EQ(p.flags, 0u);
        categories.insert(p.category);
    }
    EXPECT_EQ(categories, (std::set<int>{3, 4, 5}));
    global[g::winter] = 0;
    game.Step(90);
    Value car = Car(300, 300);
    at(car)[v::phy_speed_x] = 3;
    BodyAt(car, CentreX(Group(water, 0)), CentreY(Group(water, 0)));
    {
        CallRecorder sounds({"audio_play_sound", "audio_play_sound_on", "audio_sound_gain"});
        Perform(water);
        std::vector<RecordedCall> plays = sounds.Of("audio_play_sound");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].args, (std::vector<Value>{29, 1, 0}));
        EXPECT_TRUE(sounds.Of("audio_sound_gain").empty());
    }
    b::instance_destroy(car);
    ASSERT_TRUE(StepToEve(water, 1));
    EXPECT_EQ(Value(b::physics_particle_group_count(Group(water, 0))), Value(1));
    game.Step(1);
    EXPECT_FALSE(Exists(water));
    EXPECT_EQ(Count(), 80);
}

// The particle controller came from the title room: match rooms hold at most 500 particles too.
TEST_F(Water, AMatchRoomHoldsAtMost500Particles) {
    for (int k = 0; k < 7; ++k) Make(300 + 400 * k, 900, o::obj_particle_water);
    EXPECT_EQ(Count(), 500);
}

}  // namespace
}  // namespace effects_test
