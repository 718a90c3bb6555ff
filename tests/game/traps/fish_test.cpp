// The pool's jumping fish: a car the leaping fish meets is slapped (40 off the damage reserve for a
// player's pool, counted, marked) and the fish knocked loose through body 714; five seconds later
// it dies through body 711 into a dead fish, which three hits (body 712) break into bones and a
// head. A knocked-out fish slaps nobody, a driver on foot is never slapped, and a fish that leaves
// the water it was marked in splashes.
#include "traps_room.h"

namespace traps_test {
namespace {

class Fish : public Traps {
protected:
    static constexpr double kX = 1800, kY = kFloorTop - 72;
};

// Player 0's car standing on a platform over player 1's pool, in the way of the fish's leap.
TEST_F(Fish, ASlapKnocksTheFishLooseAndItDiesAndBreaksUp) {
    Car(1, 3400);
    Place(o::obj_platform_6x1, kX, kY - 124, -4);
    Value car = Car(0, kX - 24, kY - 148 - 28 - 10, 20);
    Value pool = Place(o::obj_pool, kX, kY);
    Value fish = at(pool)[v::fish];
    const int slapped = StepUntil([&] { return !Sent(si::__lf_obj_fish_collision_obj_player_).empty(); }, 120);
    ASSERT_GT(slapped, 0) << "the fish never met the car";
    EXPECT_EQ(Real(car, v::criticalhp), 60);
    EXPECT_EQ(Real(car, v::fishhits), 1);
    EXPECT_EQ(Real(car, v::trapbuilder), 1);
    std::vector<double> slap = Numbers(Sent(si::__lf_obj_fish_collision_obj_player_)[0]);
    ASSERT_EQ(slap.size(), 6u);
    EXPECT_EQ(slap[0], Real(fish, v::xstart));
    EXPECT_EQ(slap[1], Real(fish, v::ystart));
    // Loose on this peer at once: its path ended, a falling body, dead in five seconds.
    EXPECT_EQ(Real(fish, v::pathkill), 1);
    EXPECT_EQ(Real(fish, v::out), 1);
    ASSERT_NE(Body(fish), nullptr);
    EXPECT_EQ(Body(fish)->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Fixtures(fish)[0]->GetDensity(), 0.6, 1e-6);
    // The car's damage check reports the slap for player 1.
    game.Step(1);
    auto paid = Sent(si::__lf_scr_car_damage_4);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(Numbers(paid[0]), (std::vector<double>{0, 1}));
    EXPECT_EQ(Real(car, v::fishslap), 0) << "taken by the damage check";

    // Knocked down into the water, a fish that is no longer the pool's is taken there: this one is
    // put on the floor beside the pool to lie there.
    at(fish)[v::phy_position_x] = 2600;
    at(fish)[v::phy_position_y] = kFloorTop - 40;
    const double index = Real(fish, v::index);
    const int died = StepUntil([&] { return !Exists(fish); }, 200);
    ASSERT_GT(died, 0);
    EXPECT_EQ(died, 150 - 1) << "five seconds after the slap";
    auto death = Sent(si::__lf_obj_fish_alarm1_);
    ASSERT_EQ(death.size(), 1u);
    std::vector<double> d = Numbers(death[0]);
    EXPECT_EQ(d[4], index);
    ASSERT_EQ(Count(o::obj_deathfish), 1);
    Value dead = All(o::obj_deathfish)[0];
    EXPECT_NEAR(Real(dead, v::xstart), d[2], 1e-6);
    EXPECT_EQ(Real(dead, v::hp), 3);

    const int bones = Count(o::obj_fishbone);
    for (int hit = 1; hit <= 3; ++hit) {
        Event(dead, k::ev_collision, o::obj_player.index, car);
        EXPECT_EQ(Sent(si::__lf_obj_deathfish_collision_obj_player_).size(), (size_t)hit);
        if (hit < 3) {
            EXPECT_EQ(Real(dead, v::hp), 3 - hit);
            EXPECT_EQ(Count(o::obj_fishbone), bones + hit);
        }
    }
    EXPECT_FALSE(Exists(dead));
    EXPECT_EQ(Count(o::obj_fishbone), bones + 4);
    EXPECT_EQ(Count(o::obj_fishhead), 1);
}

// Who a fish slaps, each meeting a still fish: only a car, only while the fish leaps, and only a
// player's pool's fish takes 40 and marks; the level's still counts the slap and goes loose.
TEST_F(Fish, WhoItSlaps) {
    Value car = Car(0, 600);
    // A fish without its pool goes loose at once: these have a pool of the level's far off.
    Value pool = Place(o::obj_pool, 3400, kY, -4);
    Value driver = b::instance_create_layer(300, kCarY, "instances", o::obj_player);
    global[g::playerpad][1] = kAbsentPad;
    TSL_WITH(driver) { s::scr_init_player(kAbsentPad, 0, 1); }
    struct Case {
        const char* name;
        double builder, pathkill;
        bool onFoot, slaps, hurts;
    };
    const Case cases[] = {
        {"a car", 1, 0, false, true, true},
        {"the level's fish", -4, 0, false, true, false},
        {"a knocked-out fish", 1, 1, false, false, false},
        {"a driver on foot", 1, 0, true, false, false},
    };
    double x = 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 500;
        Value fish = b::instance_create_depth(x, 500, 400, o::obj_fish);
        TSL_WITH(fish) { b::path_end(); }
        at(fish)[v::creator] = pool;
        at(fish)[v::builder] = c.builder;
        at(fish)[v::pathkill] = c.pathkill;
        Value who = c.onFoot ? driver : car;
        Fresh(who);
        at(who)[v::fishhits] = 0;
        at(who)[v::fishslap] = 0;
        if (c.onFoot) {
            at(who)[v::phy_position_x] = x;
            at(who)[v::phy_position_y] = 500 - 30;
        } else {
            MoveCar(who, x, 500 - 40);
        }
        sends->calls.clear();
        game.Step(2);
        EXPECT_EQ(Sent(si::__lf_obj_fish_collision_obj_player_).size(), c.slaps ? 1u : 0u);
        EXPECT_EQ(Real(who, v::fishhits), c.slaps ? 1 : 0);
        EXPECT_EQ(Real(who, v::criticalhp), c.hurts ? 60 : 100);
        EXPECT_EQ(Sent(si::__lf_scr_car_damage_4).size(), c.hurts ? 1u : 0u);
        if (c.slaps) {
            EXPECT_EQ(Real(fish, v::out), 1);
        }
        b::instance_destroy(fish);
        MoveCar(car, 600, kCarY);
    }
}

// A fish leaving water that marked it splashes once, 48 below it; one the water never marked
// makes none. At 60 steps a second the leap goes 7 pixels a step and waits 20 steps at its end.
TEST_F(Fish, LeavingTheWaterAndItsPace) {
    Value fish = b::instance_create_depth(2400, 400, 400, o::obj_fish);
    SoundLog sounds;
    at(fish)[v::touchwater] = 0;
    Event(fish, k::ev_step, k::ev_step_end);
    EXPECT_EQ(sounds.Plunches(), 0u);
    at(fish)[v::touchwater] = 1;
    Event(fish, k::ev_step, k::ev_step_end);
    EXPECT_EQ(sounds.Plunches(), 1u);
    for (auto [x, y] : sounds.PlunchOrigins()) EXPECT_NEAR(y, Real(fish, v::y) + 48, 1e-6) << x;
    EXPECT_EQ(Real(fish, v::touchwater), 0);
    b::instance_destroy(fish);

    global[g::room_speed] = 60;
    Value pool = Place(o::obj_pool, kX, kY, -4);
    Value leaper = at(pool)[v::fish];
    EXPECT_NEAR(Real(leaper, v::path_speed), 7, 1e-9);
    ASSERT_GT(StepUntil([&] { return Real(leaper, v::path_position) == 1; }, 400), 0);
    const int waited = StepUntil([&] { return Real(leaper, v::path_position) < 1; }, 60);
    EXPECT_NEAR(waited, 20, 1);
    global[g::room_speed] = 30;
}

}  // namespace
}  // namespace traps_test
