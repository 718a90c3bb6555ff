// The pool and its water: what the pool makes (its mask, its water, the poured water, its first
// fish, its two walls), a car dropped into the basin drowned 1.2 seconds later with the death
// counted and the builder marked, the next fish two seconds after one is knocked out, the rest
// for the builder, a foreign fish splashing and going, and a second car caught once the first has
// drowned.
#include "script/builtins.h"
#include "traps_room.h"

namespace traps_test {
namespace {

// What the drowned car carried as it went: its marks, read in its destroy.
struct DestroySpy {
    static DestroySpy*& Self() {
        static DestroySpy* spy = nullptr;
        return spy;
    }
    DestroySpy() {
        Self() = this;
        original = TakeOverBuiltin("instance_destroy", &Spy);
    }
    ~DestroySpy() {
        Function_TakeOver("instance_destroy", original);
        Self() = nullptr;
    }
    static void Spy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        DestroySpy* spy = Self();
        if (spy && argc == 0 && self && self->object_index == o::obj_player.index) {
            Value id = self->id;
            spy->blub = Value(at(id)[v::blub]).Real();
            spy->trapbuilder = Value(at(id)[v::trapbuilder]).Real();
            spy->player = id.Real();
        }
        spy->original(result, self, other, argc, args);
    }
    BuiltinFunction original = nullptr;
    double blub = -1, trapbuilder = -1, player = -4;
};

class Pool : public Traps {
protected:
    static constexpr double kX = 1800, kY = kFloorTop - 72;   // the walls stand on the floor
    static Value Water(const Value& pool) { return at(pool)[v::mywater]; }
    // The pool's fish taken away, so that a car falls into the basin without meeting it.
    static void NoFish(const Value& pool) {
        Value fish = at(pool)[v::fish];
        if (Exists(fish)) b::instance_destroy(fish);
    }
};

// The pool's pieces: its mask on "instances", its water on "foreground" made by it, seven pours of
// temporary water that a saved level leaves out (two in winter), and its first fish 20 further
// right than later ones, at depth 400; its body is the two walls, with nothing between them.
TEST_F(Pool, WhatItMakes) {
    for (bool winter : {false, true}) {
        SCOPED_TRACE(winter ? "winter" : "summer");
        global[g::winter] = winter;
        const int pours = Count(o::obj_particle_temp_water);
        Value pool = Place(o::obj_pool, kX, kY);
        EXPECT_EQ(Count(o::obj_particle_temp_water) - pours, winter ? 2 : 7);
        for (const Value& w : All(o::obj_particle_temp_water)) EXPECT_EQ(Real(w, v::recreate), 0);
        Value mask = at(pool)[v::mymask], water = Water(pool), fish = at(pool)[v::fish];
        ASSERT_TRUE(Exists(mask) && Exists(water) && Exists(fish));
        EXPECT_EQ(Value(at(water)[v::creator]), pool);
        EXPECT_EQ(Value(at(fish)[v::creator]), pool);
        const double sx = Real(pool, v::surfxstart), sy = Real(pool, v::surfystart);
        EXPECT_EQ(sx, b::path_get_x(5, 0).Real());
        EXPECT_EQ(sy, b::path_get_y(5, 0).Real());
        EXPECT_EQ(Real(fish, v::xstart), kX - 180 + sx);
        EXPECT_EQ(Real(fish, v::ystart), kY - 800 + sy);
        EXPECT_EQ(Real(fish, v::depth), 400);
        EXPECT_EQ(Real(water, v::layer), b::layer_get_id("foreground").Real());
        const std::vector<b2Fixture*> walls = Fixtures(pool);
        ASSERT_EQ(walls.size(), 2u);
        for (b2Fixture* f : walls) {
            EXPECT_NEAR(f->GetFriction(), 0.1, 1e-6);
            EXPECT_NEAR(f->GetRestitution(), 0.1, 1e-6);
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, Body(pool)->GetTransform(), 0);
            const double left = box.lowerBound.x / Scale() - kX, right = box.upperBound.x / Scale() - kX;
            // The walls in the sprite's pixels (origin 192, 120): 51 to 96 and 288 to 336.
            EXPECT_TRUE((std::abs(left + 141) < 1 && std::abs(right + 96) < 1) ||
                        (std::abs(left - 96) < 1 && std::abs(right - 144) < 1))
                << left << " " << right;
        }
        b::instance_destroy(pool);
        EXPECT_FALSE(Exists(mask));
        EXPECT_FALSE(Exists(water));
        ASSERT_TRUE(Exists(fish)) << "the fish is left, its path ended";
        EXPECT_EQ(Real(fish, v::pathkill), 1);
        game.Step(3);
        EXPECT_EQ(Real(fish, v::out), 1) << "loose a step after it found its pool gone";
        EXPECT_EQ(Alarm(fish, 1), 15 * 30 - 1);
        b::instance_destroy(fish);
        TSL_WITH(o::obj_particle_temp_water) { b::instance_destroy(); }
    }
    global[g::winter] = 0;
}

// Player 0's car let down into player 1's pool: the splash (sound 19, a wave at the car's x and
// 48 above the water), the car hidden and stopped; 36 steps later the death is counted, the car
// goes, marked as drowned for player 1. The level's own pool marks nothing.
TEST_F(Pool, ACarDroppedInDrowns) {
    Car(1, 3400);
    for (double builder : {1.0, -4.0}) {
        SCOPED_TRACE("builder " + std::to_string((int)builder));
        global[g::death][0] = 0;
        global[g::deathcount] = 0;
        Value pool = Place(o::obj_pool, kX, kY, builder);
        NoFish(pool);
        Value water = Water(pool);
        SoundLog sounds;
        const int waves = Count(o::obj_wave);
        Value car = Car(0, kX, kY - 300, 0);
        const int caught = StepUntil([&] { return Real(water, v::collision) == 1; }, 60);
        ASSERT_GT(caught, 0) << "the water never caught the car";
        bool splash = false;
        for (int s : sounds.Played()) splash = splash || s == 19;
        EXPECT_TRUE(splash);
        ASSERT_EQ(Count(o::obj_wave), waves + 1);
        Value wave = All(o::obj_wave).back();
        EXPECT_NEAR(Real(wave, v::y), kY - 48, 1e-6);
        EXPECT_NEAR(Real(wave, v::x), Real(car, v::x), 20);
        EXPECT_EQ(Real(car, v::visible), 0);
        EXPECT_EQ(Real(car, v::phy_speed_x), 0);
        EXPECT_EQ(Real(car, v::phy_speed_y), 0);
        EXPECT_EQ(Real(at(car)[v::wheel], v::visible), 0);
        EXPECT_EQ(Real(at(car)[v::wheel2], v::visible), 0);
        EXPECT_EQ(Real(water, v::plno), 0);
        DestroySpy spy;
        for (int f = 1; f < 36; ++f) {
            game.Step(1);
            ASSERT_TRUE(Exists(car)) << "frame " << f;
        }
        game.Step(1);
        EXPECT_FALSE(Exists(car)) << "drowned 36 steps after the catch";
        EXPECT_EQ(spy.player, car.Real());
        EXPECT_EQ(spy.blub, builder >= 0 ? 1 : 0);
        EXPECT_EQ(spy.trapbuilder, builder >= 0 ? 1 : -4);
        EXPECT_EQ(Value(global[g::death][0]).Real(), 1);
        EXPECT_EQ(Value(global[g::deathcount]).Real(), 1);
        EXPECT_EQ(Real(water, v::collision), 0);
        b::instance_destroy(pool);
        game.Step(1);
    }
}

// A tank of the tank game dropped into the water: drowned, it is a tank lost for its player, as a
// tank wrecked is, and nobody's kill; in a race a drowning counts no tank lost.
TEST_F(Pool, ADrownedTankIsLostForItsPlayer) {
    Car(1, 3400);
    for (bool tankGame : {true, false}) {
        SCOPED_TRACE(tankGame ? "the tank game" : "a race");
        global[g::tankgame] = tankGame ? 1 : 0;
        for (int n = 0; n < 4; ++n) global[g::deaths][n] = global[g::kills][n] = 0;
        Value pool = Place(o::obj_pool, kX, kY);
        NoFish(pool);
        Value water = Water(pool);
        Value tank = MakeCar(99, kX, kY - 300, 0, 0);
        ASSERT_GT(StepUntil([&] { return Real(water, v::collision) == 1; }, 60), 0) << "the water never caught the tank";
        ASSERT_GT(StepUntil([&] { return !Exists(tank); }, 60), 0) << "the tank never drowned";
        EXPECT_EQ(Value(global[g::death][0]).Real(), 1);
        auto tally = [](GlobalId row) {
            std::vector<double> out;
            for (int n = 0; n < 4; ++n) out.push_back(Value(global[row][n]).Real());
            return out;
        };
        EXPECT_EQ(tally(g::deaths), std::vector<double>({tankGame ? 1.0 : 0.0, 0, 0, 0})) << "tanks lost";
        EXPECT_EQ(tally(g::kills), std::vector<double>({0, 0, 0, 0})) << "kills";
        global[g::tankgame] = 0;
        global[g::death][0] = 0;
        global[g::deathcount] = 0;
        b::instance_destroy(pool);
        game.Step(1);
    }
}

// Two cars in the water: the second is not noticed while the first drowns, and is caught at the
// first end step after it.
TEST_F(Pool, ASecondCarIsCaughtAfterTheFirst) {
    Value pool = Place(o::obj_pool, kX, kY, -4);
    NoFish(pool);
    Value water = Water(pool);
    Value first = Car(0, kX - 30, kY - 300, 0);
    ASSERT_GT(StepUntil([&] { return Real(water, v::collision) == 1; }, 60), 0);
    EXPECT_EQ(Value(at(water)[v::car]), first);
    Value second = Car(1, kX + 30, kY - 150, 0);
    bool inWater = false;
    for (int f = 0; f < 40 && Exists(first); ++f) {
        game.Step(1);
        if (!Exists(first)) break;
        ASSERT_EQ(Real(second, v::visible), 1) << "frame " << f << ": not noticed while the first drowns";
        inWater = inWater || b::place_meeting(Real(water, v::x), Real(water, v::y), o::obj_player).Real() > 0.5;
    }
    ASSERT_FALSE(Exists(first));
    // The first's drowning ends in the alarm stage; the end step of the same frame takes the second.
    EXPECT_EQ(Real(water, v::collision), 1);
    EXPECT_EQ(Value(at(water)[v::car]), second);
    EXPECT_EQ(Real(water, v::plno), 1);
    EXPECT_EQ(Real(second, v::visible), 0);
    (void)inWater;
}

// A car whose player's entry names no instance any more still splashes and is caught, nothing is
// hidden, and its drowning ends all the same 36 steps later, the death counted and the water
// watching again (left to itself it would wait for good, deaf to every later car).
TEST_F(Pool, ADrowningWhosePlayerIsGoneEndsAllTheSame) {
    Value pool = Place(o::obj_pool, kX, kY, 1);
    NoFish(pool);
    Value water = Water(pool);
    Value car = Car(0, kX, kY - 300, 0);
    global[g::player][0] = -4;
    const int caught = StepUntil([&] { return Real(water, v::collision) == 1; }, 60);
    ASSERT_GT(caught, 0);
    EXPECT_EQ(Real(car, v::visible), 1) << "nothing hidden";
    for (int f = 1; f < 36; ++f) game.Step(1);
    EXPECT_TRUE(Exists(car));
    game.Step(1);
    EXPECT_FALSE(Exists(car));
    EXPECT_EQ(Real(water, v::collision), 0);
    EXPECT_EQ(Value(global[g::death][0]).Real(), 1);
    EXPECT_EQ(Value(global[g::deathcount]).Real(), 1);
}

// The fish comes back two seconds after it was knocked out, one number on, 20 further left than
// the first; a fish knocked out while paused starts no respawn until the game goes on.
TEST_F(Pool, TheNextFishComesTwoSecondsAfterAKnockOut) {
    Value pool = Place(o::obj_pool, kX, kY);
    Value fish = at(pool)[v::fish];
    game.Step(2);
    sends->calls.clear();
    s::__lf_obj_fish_collision_obj_player_(Real(fish, v::xstart), Real(fish, v::ystart), Real(fish, v::x),
                                           Real(fish, v::y), 10, -10);
    ASSERT_EQ(Real(fish, v::pathkill), 1);
    const int back = StepUntil([&] { return Value(at(pool)[v::fish]) != fish; }, 100);
    ASSERT_GT(back, 0) << "no fish came";
    EXPECT_EQ(back, 61) << "told to the pool a step after the knock-out, then two seconds";
    auto orders = Sent(si::__lf_obj_pool_alarm0_);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Numbers(orders[0]), (std::vector<double>{kX, kY, 1}));
    Value next = at(pool)[v::fish];
    EXPECT_EQ(Real(next, v::index), 1);
    EXPECT_EQ(Real(pool, v::index), 1);
    EXPECT_EQ(Real(pool, v::pathkill), 0);
    EXPECT_EQ(Real(next, v::xstart), kX - 200 + Real(pool, v::surfxstart));
    EXPECT_EQ(Real(next, v::ystart), kY - 800 + Real(pool, v::surfystart));

    global[g::pause] = 1;
    s::__lf_obj_fish_collision_obj_player_(Real(next, v::xstart), Real(next, v::ystart), Real(next, v::x),
                                           Real(next, v::y), 10, -10);
    game.Step(80);
    EXPECT_EQ(Value(at(pool)[v::fish]), next) << "no respawn while paused";
    EXPECT_EQ(Alarm(pool, 0), -1);
    global[g::pause] = 0;
}

// Where players take turns, a player's pool in a race with him there loses its fish at once,
// shows its idle look and orders none; it keeps that look for good. The build phase orders none
// either but leaves a fish alone.
TEST_F(Pool, RestsForItsBuilderAndKeepsItsIdleLook) {
    Car(1, 3400);
    Race("farfaraway");
    Value pool = Place(o::obj_pool, kX, kY);
    Value fish = at(pool)[v::fish];
    EXPECT_EQ(Real(pool, v::sprite_index), 334);
    game.Step(1);
    EXPECT_FALSE(Exists(fish));
    EXPECT_EQ(Real(pool, v::sprite_index), 333);
    game.Step(90);
    EXPECT_FALSE(Exists(at(pool)[v::fish]));
    EXPECT_TRUE(Sent(si::__lf_obj_pool_alarm0_).empty());
    Race("alltogether");
    ASSERT_GT(StepUntil([&] { return Exists(at(pool)[v::fish]); }, 90), 0) << "the fish comes back in the joint race";
    EXPECT_EQ(Real(pool, v::sprite_index), 333) << "the idle look stays";

    BuildPhase();
    Value kept = at(pool)[v::fish];
    b::instance_destroy(kept);
    game.Step(90);
    EXPECT_FALSE(Exists(at(pool)[v::fish])) << "the build phase orders no fish";
    Value other = Place(o::obj_pool, 600, kY, -4);
    game.Step(5);
    EXPECT_TRUE(Exists(at(other)[v::fish])) << "and leaves one alone";
    at(pool)[v::cat] = 0;
    at(pool)[v::part] = 0;
    game.Step(1);
    EXPECT_EQ(Real(pool, v::cat), 3);
    EXPECT_EQ(Real(pool, v::part), 6);
}

// A fish that is not the pool's current one splashes once on entering the water (the splash 48
// above the water, its sound unless one plays) and goes; the current fish splashes and stays.
TEST_F(Pool, AForeignFishSplashesAndGoes) {
    Value pool = Place(o::obj_pool, kX, kY, -4);
    Value water = Water(pool);
    Value own = at(pool)[v::fish];
    game.Step(1);
    // The pool's own fish out of the way, above the water.
    at(own)[v::x] = kX;
    at(own)[v::y] = kY - 400;
    Value foreign = b::instance_create_depth(kX, kY + 20, 400, o::obj_fish);
    at(foreign)[v::creator] = pool;
    b::audio_stop_sound(224);   // the pool's own fish splashed as it was made
    SoundLog sounds;
    Event(water, k::ev_step, k::ev_step_end);
    EXPECT_FALSE(Exists(foreign));
    EXPECT_EQ(sounds.Plunches(), 1u);
    for (auto [x, y] : sounds.PlunchOrigins()) {
        EXPECT_NEAR(x, kX, 1e-6);
        EXPECT_NEAR(y, kY - 48, 1e-6);
    }
    EXPECT_EQ(sounds.Played(), (std::vector<int>{224}));
    EXPECT_TRUE(Exists(own));
    // The current fish in the water: marked and splashing once, and it stays; while the first
    // splash still sounds, the second is silent.
    at(own)[v::touchwater] = 0;
    at(own)[v::y] = kY + 20;
    for (int k = 0; k < 3; ++k) Event(water, k::ev_step, k::ev_step_end);
    EXPECT_TRUE(Exists(own));
    EXPECT_EQ(Real(own, v::touchwater), 1);
    EXPECT_EQ(sounds.Plunches(), 2u);
    EXPECT_EQ(sounds.Played().size(), 1u);
}

}  // namespace
}  // namespace traps_test
