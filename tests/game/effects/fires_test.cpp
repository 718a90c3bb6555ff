// The fires on the packed game: their bursts and lives, where they come to rest, their origin
// guards, and the zone that puts out burning cars.
#include <string>

#include "fire_fixture.h"

namespace effects_test {
namespace {

using Fires = FireTest;

// The flames and smoke each part_particles_create of one burst asks for, as (type, count) pairs.
struct Burst {
    int flames = 0, smoke = 0;
};
Burst Count(const CallRecorder& calls, int element) {
    Burst b;
    for (const RecordedCall& c : calls.Of("part_particles_create")) {
        if (c.args[3] == Value(global[g::flamered][element]) || c.args[3] == Value(global[g::flameyel][element]))
            b.flames += (int)c.Arg(4);
        else if (c.args[3] == Value(global[g::slowsmoke])) b.smoke += (int)c.Arg(4);
    }
    return b;
}

// A fire spot resting on a slab burns `timer` bursts, the first a sixth of a second after it is
// made and then every half second, and goes at the burst that spends its last; water's timer of 0
// leaves one burst.
TEST_F(Fires, FireSpotBurnsItsBurstsAndGoes) {
    struct Case {
        double timer;
        int bursts;
    };
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{3, 3}}) {
        Value slab = Slab(o::obj_static_parent, 400, 350);
        Value fire = Make(o::obj_fire, 400, 300);
        EXPECT_EQ(at(fire)[v::timer], Value(10));
        EXPECT_EQ(at(fire)[v::oilx], Value(-4));
        at(fire)[v::timer] = c.timer;
        CallRecorder calls({"part_particles_create"});
        const int first = RoomSpeed() / 6, later = RoomSpeed() / 2;
        game.Step(first - 1);
        EXPECT_EQ(Count(calls, 1).flames, 0);
        for (int burst = 1; burst <= c.bursts; ++burst) {
            game.Step(1);
            Burst seen = Count(calls, 1);
            EXPECT_EQ(seen.flames, 22 * burst) << "timer " << c.timer << " burst " << burst;
            EXPECT_EQ(seen.smoke, 4 * burst);
            EXPECT_EQ(Exists(fire), burst < c.bursts) << "timer " << c.timer << " burst " << burst;
            if (burst < c.bursts) {
                EXPECT_EQ(Value(at(fire)[v::y]), Value(300)) << "resting on the slab";
                game.Step(later - 1);
            }
        }
        TSL_WITH(slab) { b::instance_destroy(); }
    }
}

// In mid air a fire spot falls 4 pixels a step and loses a burst for each second of falling.
TEST_F(Fires, FireSpotSinksAndRidesOnOil) {
    Value falling = Make(o::obj_fire, 200, -3000);
    Value riding = Make(o::obj_fire, 600, -3000);
    at(riding)[v::oilx] = 650;
    at(riding)[v::oily] = -2000;
    const int second = RoomSpeed();
    game.Step(second);
    EXPECT_EQ(at(falling)[v::y], Value(-3000 + 4 * second));
    // The ticks spent one burst each, the fall one more.
    const int ticks = 1 + (second - second / 6) / (second / 2);
    EXPECT_EQ(at(falling)[v::timer], Value(10 - ticks - 1));
    EXPECT_EQ(at(riding)[v::x], Value(650));
    EXPECT_EQ(at(riding)[v::y], Value(-2000));
    EXPECT_EQ(at(riding)[v::timer], Value(10 - ticks));
}

// A fire found exactly at the room's origin is ended in its first step, with its own line; a
// supporting slab keeps it from sinking off the point first.
TEST_F(Fires, OriginGuards) {
    struct Case {
        ObjectId object;
        const char* line;
    };
    Slab(o::obj_static_parent, 0, 50);
    for (const Case& c : {Case{o::obj_fire, "fire"}, Case{o::obj_stay_fire, "stayfire"}, Case{o::obj_burn, "burn"}}) {
        CallRecorder calls({"show_debug_message"});
        Value atOrigin = Make(c.object, 0, 0);
        Value below = Make(c.object, 0, 4);
        game.Step(1);
        EXPECT_FALSE(Exists(atOrigin)) << c.line;
        EXPECT_TRUE(Exists(below)) << c.line;
        ASSERT_EQ(calls.Of("show_debug_message").size(), 1u) << c.line;
        EXPECT_EQ(std::string(calls.Of("show_debug_message")[0].args[0].Text()), c.line);
        TSL_WITH(below) { b::instance_destroy(); }
    }
}

// The standing fire rests on what it stands on; the burning object rests only on static parts and
// start platforms, and sinks through a checkpoint.
TEST_F(Fires, StandingFireAndBurningObjectRestOnTheirOwnSupports) {
    Slab(o::obj_checkpoint_parent, 1000, 550);
    Value stay = Make(o::obj_stay_fire, 1000, 500);
    Value burn = Make(o::obj_burn, 1100, 500);
    EXPECT_EQ((std::vector<Value>{at(stay)[v::cat], at(stay)[v::part], at(stay)[v::rot], at(stay)[v::flip],
                                  at(stay)[v::recreate]}),
              (std::vector<Value>{8, 0, 0, 0, 1}));
    game.Step(5);
    EXPECT_EQ(at(stay)[v::y], Value(500));
    EXPECT_EQ(at(burn)[v::y], Value(520));
    // Over a pit the standing fire sinks on and keeps burning: its bursts come every half second.
    Value falling = Make(o::obj_stay_fire, 1500, -4000);
    CallRecorder calls({"part_particles_create"});
    const int third = RoomSpeed() / 3, half = RoomSpeed() / 2;
    game.Step(third + 2 * half);
    EXPECT_EQ(Count(calls, 2).flames, 2 * 3 * 22) << "the two standing fires' element 2";
    EXPECT_EQ(Count(calls, 3).flames, 3 * 22) << "the burning object's element 3";
    EXPECT_EQ(at(falling)[v::y], Value(-4000 + 4 * (third + 2 * half)));
    EXPECT_TRUE(Exists(falling));
}

// The standing fire shows its sprite only while a level is being edited; the burning object never.
TEST_F(Fires, StandingFireShowsOnlyInTheEditor) {
    struct Case {
        double leveledit;
        int editor;   // -1: no editor instance; else its `testing`
        bool drawn;
    };
    Value burn = Make(o::obj_burn, 700, 400);
    Value stay = Make(o::obj_stay_fire, 800, 400);
    for (const Case c : {Case{0, -1, false}, Case{1, -1, true}, Case{1, 0, true}, Case{1, 1, false}}) {
        TSL_WITH(o::obj_level_editor) { b::instance_destroy(); }
        // The editor stays only in level-edit mode; a pending upload picture holds its step, which
        // would otherwise run the test drive.
        global[g::leveledit] = c.leveledit;
        if (c.editor >= 0) {
            Value editor = Make(o::obj_level_editor, -500, -500);
            at(editor)[v::testing] = c.editor;
            at(editor)[v::taking_screenshot] = 1000;
        }
        CallRecorder calls({"draw_self"});
        game.Step(1);
        int drawn = 0;
        for (const RecordedCall& call : calls.Of("draw_self")) {
            drawn += Value(call.self) == stay;
            EXPECT_NE(Value(call.self), burn);
        }
        EXPECT_EQ(drawn, c.drawn ? 1 : 0) << c.leveledit << " " << c.editor;
    }
}

// The zone puts out the car it finds only when the car burns, and repairs only that car.
TEST_F(Fires, ZonePutsOutOnlyBurningCars) {
    struct Case {
        double playerstate, fire;
        bool putOut;
    };
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {2, 1, false}};
    Make(o::obj_put_out_fire, 1200, 300);
    for (const Case& c : cases) {
        Value player = Make(o::obj_player, 1200, 300);
        TSL_WITH(player) { s::scr_init_player(70, c.playerstate, 0); }
        at(player)[v::sprite_index] = kSlab;
        at(player)[v::mask_index] = -1;
        at(player)[v::fire] = c.fire;
        at(player)[v::hp] = 40;
        at(player)[v::putout] = 0;
        game.Step(1);
        const std::vector<Value> want = c.putOut ? std::vector<Value>{0, 100, 1} : std::vector<Value>{c.fire, 40, 0};
        EXPECT_EQ((std::vector<Value>{at(player)[v::fire], at(player)[v::hp], at(player)[v::putout]}), want)
            << c.playerstate << " " << c.fire;
        b::instance_destroy(player, false);  // a bare stand-in for a car, never set up as a player
    }
}

// The engine flame sinks with its rising rocket; without one, or once the rocket stops rising, it
// goes in its first step with a puff of smoke.
TEST_F(Fires, EngineFlameFollowsItsRocket) {
    Value rocket = Make(o::obj_particle_parent, 300, -3000);
    at(rocket)[v::up] = 1;
    Value flame = Make(o::obj_enginefire, 300, -2900);
    at(flame)[v::creator] = rocket;
    Value orphan = Make(o::obj_enginefire, 500, -2900);
    const Value orphansEmitter = at(orphan)[v::emitter];
    CallRecorder calls({"part_particles_create", "audio_play_sound_on"});
    game.Step(1);
    EXPECT_FALSE(Exists(orphan));
    EXPECT_EQ(calls.Of("part_particles_create").size(), 4u) << "the orphan's smoke puff";
    // The flame that went freed its emitter as it went: it starts no loop on it.
    for (const RecordedCall& c : calls.Of("audio_play_sound_on")) EXPECT_NE(c.args[0], orphansEmitter);
    EXPECT_FALSE(calls.Of("audio_play_sound_on").empty()) << "the flame that stays sounds";
    EXPECT_EQ(at(flame)[v::y], Value(-2898));
    // Its first tick throws three passes of 3 red and 3 yellow flames.
    calls.Clear();
    game.Step(1);
    int red = 0, yellow = 0;
    for (const RecordedCall& c : calls.Of("part_particles_create")) {
        if (c.args[3] == Value(global[g::engineflamered])) red += (int)c.Arg(4);
        if (c.args[3] == Value(global[g::engineflameyel])) yellow += (int)c.Arg(4);
    }
    EXPECT_EQ(red, 9);
    EXPECT_EQ(yellow, 9);
    at(rocket)[v::up] = 0;
    game.Step(1);
    EXPECT_FALSE(Exists(flame));
}

}  // namespace
}  // namespace effects_test
