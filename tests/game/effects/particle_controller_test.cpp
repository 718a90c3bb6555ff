// The particle controller on the packed game: its clocks, its types, the sweep of fallen liquid,
// the liquid drawing, the flame types at a room start, and the fire sound it is heard through.
#include <set>
#include <string>

#include "assets/particles.h"
#include "fire_fixture.h"

namespace effects_test {
namespace {

using Controller = FireTest;

// Alarm 1 advances the effects and alarm 0 sweeps the liquid, both counted from the room speed.
TEST_F(Controller, ClocksFollowTheRoomSpeed) {
    struct Case {
        double speed, alarm0, alarm1;
    };
    for (const Case c : {Case{60, 20, 2}, Case{30, 10, 1}}) {
        global[g::room_speed] = c.speed;
        Value ps = Make(o::obj_ps, 0, 0);
        EXPECT_EQ(at(ps)[v::alarm][0], Value(c.alarm0)) << c.speed;
        EXPECT_EQ(at(ps)[v::alarm][1], Value(c.alarm1)) << c.speed;
        TSL_WITH(ps) { b::instance_destroy(); }
    }
    // At 60 the system is advanced every third step.
    global[g::room_speed] = 60;
    CallRecorder calls({"part_system_update"});
    game.Step(12);
    EXPECT_EQ(calls.Of("part_system_update").size(), 4u);
}

// The liquid settings by `winter`: a winter room's liquid is smaller, lighter, stiffer and falls
// slower; otherwise the gravity scale is left as it is. A room start sets them again, and the
// particle cap on the new room's world.
TEST_F(Controller, LiquidSettingsByWinter) {
    const std::vector<std::string> setters = {"physics_particle_set_radius", "physics_particle_set_density",
                                              "physics_particle_set_damping", "physics_particle_set_gravity_scale",
                                              "physics_particle_set_max_count"};
    auto Settings = [&](const CallRecorder& calls) {
        std::vector<double> out;
        for (const std::string& name : setters) {
            std::vector<RecordedCall> made = calls.Of(name);
            out.push_back(made.empty() ? -1 : made.back().Arg(0));
        }
        return out;
    };
    struct Case {
        double winter;
        std::vector<double> create, roomStart;
    };
    const Case cases[] = {{0, {6, 0.6, 0.2, -1, 500}, {6, 0.6, 0.2, -1, 500}},
                          {1, {3, 0.3, 0.6, 0.3, 500}, {3, 0.3, 0.6, 0.3, 500}}};
    for (const Case& c : cases) {
        global[g::winter] = c.winter;
        Value ps;
        {
            CallRecorder calls(setters);
            ps = Make(o::obj_ps, 0, 0);
            EXPECT_EQ(Settings(calls), c.create) << "winter " << c.winter;
        }
        CallRecorder calls(setters);
        TSL_WITH(ps) { CallBuiltin("event_perform", k::ev_other, k::ev_room_start); }
        EXPECT_EQ(Settings(calls), c.roomStart) << "winter " << c.winter;
        TSL_WITH(ps) { b::instance_destroy(); }
    }
}

TEST_F(Controller, TypesAndFlags) {
    Value red = global[g::flamered], yellow = global[g::flameyel];
    EXPECT_EQ(red.Length(), 5);
    EXPECT_EQ(yellow.Length(), 5);
    std::set<double> types;
    for (int i = 0; i < 5; ++i) {
        types.insert(red.Peek(i).Real());
        types.insert(yellow.Peek(i).Real());
    }
    EXPECT_EQ(types.size(), 10u);
    EXPECT_EQ((std::vector<Value>{global[g::flags], global[g::gflags], global[g::wflags], global[g::sflags]}),
              (std::vector<Value>{128, 128, 0, 64}));
    for (GlobalId type : {g::pt_fire, g::pt_snow, g::wavepart5, g::block, g::bblock, g::engineflameyel, g::star1})
        EXPECT_TRUE(CallBuiltin("part_type_exists", Value(global[type])) == Value(1)) << type.id;
}

// Liquid that fell below the room is gone within a third of a second; liquid above it stays.
TEST_F(Controller, FallenLiquidIsSwept) {
    Value w = global[g::room_width], h = global[g::room_height];
    CallBuiltin("physics_particle_create", 0, Value(w / 2), Value(h + 300), 0, 0, 16777215, 1, 10);
    CallBuiltin("physics_particle_create", 0, Value(w / 2), Value(-3000), 0, 0, 16777215, 1, 10);
    EXPECT_EQ(CallBuiltin("physics_particle_count"), Value(2));
    game.Step(RoomSpeed() / 3);
    EXPECT_EQ(CallBuiltin("physics_particle_count"), Value(1));
}

// Snow, goo and water by their three categories each, then oil over them in one frame chosen each
// frame for all of it.
TEST_F(Controller, LiquidsAreDrawnByCategory) {
    std::set<double> oilFrames;
    for (int frame = 0; frame < 12; ++frame) {
        CallRecorder calls({"physics_particle_draw"});
        game.Step(1);
        std::vector<RecordedCall> draws = calls.Of("physics_particle_draw");
        ASSERT_EQ(draws.size(), 10u);
        for (int k = 0; k < 9; ++k) {
            const double masks[] = {64, 128, 0}, sprites[] = {570, 571, 569};
            EXPECT_EQ(draws[k].Arg(0), masks[k / 3]);
            EXPECT_EQ(draws[k].Arg(1), 4 + k);
            EXPECT_EQ(draws[k].Arg(2), sprites[k / 3]);
            EXPECT_EQ(draws[k].Arg(3), k % 3);
        }
        EXPECT_EQ(draws[9].Arg(0), 128);
        EXPECT_EQ(draws[9].Arg(1), 1);
        EXPECT_EQ(draws[9].Arg(2), 567);
        oilFrames.insert(draws[9].Arg(3));
    }
    EXPECT_EQ(oilFrames, (std::set<double>{0, 1, 2}));
}

// The lobby keeps the flame types its burning car tuned; every other room gets fresh ones in their
// places, and the types they replace go: room after room, the game holds as many types.
TEST_F(Controller, FlameTypesAtARoomStart) {
    auto Types = [] {
        std::vector<Value> out;
        for (int i = 0; i < 5; ++i) out.push_back(Value(global[g::flamered][i]));
        for (int i = 0; i < 5; ++i) out.push_back(Value(global[g::flameyel][i]));
        return out;
    };
    // A life of one step stands for a tuning: no flame recipe makes it.
    auto Tuned = [](const Value& type) {
        const ParticleType* t = ParticleType_Get(type.Int());
        return t && t->lifeMin == 1 && t->lifeMax == 1;
    };
    std::vector<Value> before = Types();
    for (const Value& type : before) b::part_type_life(type, 1, 1);
    const int held = ParticleType_CountInUse();
    b::room_goto(6);
    game.Step(2);
    ASSERT_EQ(Value(global[g::room]), Value(6));
    EXPECT_EQ(Types(), before);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Tuned(before[i])) << i;
    for (int trip = 1; trip <= 2; ++trip) {
        b::room_goto(1);
        game.Step(2);
        ASSERT_EQ(Value(global[g::room]), Value(1));
        const std::vector<Value> after = Types();
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(ParticleType_Exists(after[i].Int())) << i;
            EXPECT_FALSE(Tuned(after[i])) << i << " was not made again (trip " << trip << ")";
        }
        EXPECT_EQ(ParticleType_CountInUse(), held) << "trip " << trip;
        for (const Value& type : after) b::part_type_life(type, 1, 1);
    }
}

// The fire sound starts the loop of the fire's size class, at 0.6 of the distance gain. Sizes
// compare with the runtime's tolerance: 0.75001 is 0.75 to it (the nearest double lies within
// 0.00001 of 0.75), so a class changes only beyond that.
TEST_F(Controller, FireSoundBySize) {
    Value listener = Make(o::obj_player, 1500, -1000);
    TSL_WITH(listener) { s::scr_init_player(70, 1, 0); }
    struct Case {
        double size, sound;
    };
    for (const Case c : {Case{0.3, 259}, Case{0.65, 259}, Case{0.65001, 259}, Case{0.65002, 258}, Case{0.75, 258},
                         Case{0.75001, 258}, Case{0.75002, 257}, Case{2, 257}}) {
        Value fire = Make(o::obj_particle_parent, 1000, -1000);
        at(fire)[v::emitter] = b::audio_emitter_create();
        for (VarId var : {v::snds, v::sndm, v::sndl}) at(fire)[var] = -4;
        CallRecorder calls({"audio_play_sound_on", "audio_sound_gain"});
        TSL_WITH(fire) { s::scr_sound_fire(0, 0, c.size); }
        std::vector<RecordedCall> plays = calls.Of("audio_play_sound_on");
        ASSERT_EQ(plays.size(), 1u) << c.size;
        EXPECT_EQ(plays[0].Arg(1), c.sound) << c.size;
        const VarId kept = c.sound == 259 ? v::snds : c.sound == 258 ? v::sndm : v::sndl;
        std::vector<RecordedCall> gains = calls.Of("audio_sound_gain");
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(gains[0].args[0], Value(at(fire)[kept]));
        EXPECT_NEAR(gains[0].Arg(1), 0.3, 1e-6) << "500 px: (600 - 300) / 600 x 0.6";
        // The emitter followed the fire itself, not the point named.
        EXPECT_EQ(CallBuiltin("audio_emitter_get_x", Value(at(fire)[v::emitter])), Value(1000));
        TSL_WITH(fire) { b::instance_destroy(); }
    }
}

}  // namespace
}  // namespace effects_test
