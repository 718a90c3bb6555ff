// The cannon object: its state when made, the barrel and the goo weapon's mount it draws by
// weapon and damage, the charge marker, the reload its end step arms, the tear-off when its tank
// is destroyed, and its ends: below the room, without its tank, with its tank.
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

double Colour(double r, double g, double b) { return r + 256 * g + 65536 * b; }

class Cannon : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        tank = Tank(0, 1000);
        Frames(2);
        cannon = TankRoom::Cannon(tank);
        ASSERT_TRUE(Exists(cannon));
        ASSERT_NE(Real(cannon, v::tankjoint), -1) << "mounted";
        sends->calls.clear();
    }
    // The cannon's draw, its calls of draw_sprite_ext in order.
    std::vector<RecordedCall> Draw() {
        CallRecorder rec({"draw_sprite_ext"});
        Event(cannon, k::ev_draw, 0);
        return rec.Of("draw_sprite_ext");
    }

    Value tank, cannon;
};

TEST_F(Cannon, ItsStateWhenMade) {
    Value made = b::instance_create_layer(2000, 600, "foreground", o::obj_tankcanon);
    auto c = at(made);
    struct Row {
        VarId var;
        double value;
    };
    const Row rows[] = {
        {v::creator, -4},   {v::pl, -4},         {v::weapontype, 0},   {v::canshoot, 1},   {v::force, 0},
        {v::shooting, 0},   {v::charge, -4},     {v::snd_shoot, -4},   {v::snd_adjust, -4}, {v::tankjoint, -1},
        {v::adjust, 90},    {v::pressing, 0},    {v::angleend, 0},     {v::death, 0},       {v::col, 16777215},
        {v::col_g, 250},    {v::col_force, Colour(255, 250, 7)},       {v::phy_rotation, 90},
    };
    for (const Row& r : rows) EXPECT_EQ(Value(c[r.var]).Real(), r.value) << r.var.id;
    EXPECT_TRUE(static_cast<bool>(Value(c[v::phy_bullet])));
    EXPECT_NEAR(Real(made, v::phy_mass), 0.07, 1e-6);
    const int barrels[5][3] = {{85, 86, 87}, {88, 89, 90}, {94, 95, 96}, {97, 98, 99}, {91, 92, 93}};
    for (int w = 0; w < 5; ++w)
        for (int stage = 0; stage < 3; ++stage)
            EXPECT_EQ(Value(c[v::canonsprite][w][stage]), Value(barrels[w][stage])) << w << ", " << stage;
    for (int stage = 0; stage < 3; ++stage) EXPECT_EQ(Value(c[v::canonspritemount][stage]), Value(100 + stage));
    // Its body from the data: a 96 x 24 box from 12 behind the origin, collision group 1.
    b2Body* body = Body(made);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(cars_test::Fixtures(made).size(), 1u);
    b2Fixture* f = body->GetFixtureList();
    EXPECT_EQ(f->GetFilterData().groupIndex, 1);
    const b2AABB box = f->GetAABB(0);
    EXPECT_NEAR((box.upperBound.x - box.lowerBound.x) / cars_test::kScale, 24, 1) << "turned up";
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) / cars_test::kScale, 96, 1);
    b::instance_destroy(made);
}

// The barrel by weapon and damage stage (60 and up, 30 and up, below), drawn at the cannon's
// angle in its player's colour; the goo weapon's mount over it at the tank's angle.
TEST_F(Cannon, BarrelAndMountByDamage) {
    struct Case {
        double weapon, criticalhp;
        double barrel;
        double mount;   // -1: none drawn
    };
    const Case cases[] = {
        {0, 60, 85, -1}, {0, 59, 86, -1}, {0, 30, 86, -1}, {0, 29, 87, -1}, {1, 100, 88, -1},
        {2, 45, 95, -1}, {4, 10, 93, -1}, {3, 60, 97, 100}, {3, 30, 98, 101}, {3, -5, 99, 102},
    };
    at(tank)[v::image_angle] = 12;
    at(cannon)[v::col] = 255;
    for (const Case& c : cases) {
        at(cannon)[v::weapontype] = c.weapon;
        at(tank)[v::criticalhp] = c.criticalhp;
        std::vector<RecordedCall> drawn = Draw();
        ASSERT_EQ(drawn.size(), c.mount < 0 ? 1u : 2u) << c.weapon << " at " << c.criticalhp;
        EXPECT_EQ(Real(cannon, v::sprite_index), c.barrel);
        std::vector<double> barrel;
        for (size_t k = 0; k < 9; ++k) barrel.push_back(drawn[0].Arg(k));
        EXPECT_EQ(barrel, (std::vector<double>{c.barrel, Real(cannon, v::image_index), Real(cannon, v::x),
                                               Real(cannon, v::y), 1, 1, Real(cannon, v::image_angle), 255, 1}));
        if (c.mount < 0) continue;
        EXPECT_EQ(drawn[1].Arg(0), c.mount);
        EXPECT_EQ(drawn[1].Arg(6), 12) << "the mount turns with the tank";
        EXPECT_EQ(drawn[1].Arg(7), 255);
    }
    // Without its tank the last barrel is drawn, and no mount.
    at(cannon)[v::creator] = -4;
    std::vector<RecordedCall> drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Arg(0), 99);
}

// While a charged weapon charges, the marker at the muzzle's end, 84 px along the barrel: frame
// and colour by the charge, from yellow (255, 250, 7) to red (255, 45, 7).
TEST_F(Cannon, ChargeMarker) {
    at(cannon)[v::shooting] = 1;
    for (int force = 0; force <= 5; ++force) {
        at(cannon)[v::force] = force;
        std::vector<RecordedCall> drawn = Draw();
        ASSERT_EQ(drawn.size(), 2u) << force;
        const RecordedCall& m = drawn[1];
        const double r = Real(cannon, v::phy_rotation) * M_PI / 180;
        EXPECT_EQ(m.Arg(0), 460);
        EXPECT_EQ(m.Arg(1), force);
        EXPECT_NEAR(m.Arg(2), Real(cannon, v::x) + 84 * std::cos(r), 1e-3);
        EXPECT_NEAR(m.Arg(3), Real(cannon, v::y) + 84 * std::sin(r), 1e-3);
        EXPECT_EQ(m.Arg(7), Colour(255, 250 - 41 * force, 7)) << force;
        EXPECT_EQ(Real(cannon, v::col_g), 250 - 41 * force);
    }
    EXPECT_EQ(Colour(255, Real(cannon, v::col_g), 7), Colour(255, 45, 7));
    at(cannon)[v::shooting] = 0;
    EXPECT_EQ(Draw().size(), 1u);
}

// After a shot the end step arms the reload by weapon, floored at speed 30: 15, 3, 2, 15, 30
// steps; not again while it runs, even when the weapon changes. The alarms end the reload and
// tick the charge round from 5 to 0.
TEST_F(Cannon, ReloadsAndTicks) {
    const double steps[5] = {15, 3, 2, 15, 30};
    for (int w = 0; w < 5; ++w) {
        at(tank)[v::weapontype] = w;
        at(cannon)[v::canshoot] = 0;
        at(cannon)[v::alarm][0] = -1;
        EndStep(cannon);
        EXPECT_EQ(Value(at(cannon)[v::alarm][0]), Value(steps[w])) << "weapon " << w;
    }
    at(tank)[v::weapontype] = 0;
    EndStep(cannon);
    EXPECT_EQ(Value(at(cannon)[v::alarm][0]), Value(30)) << "running: not armed again";
    at(cannon)[v::canshoot] = 1;
    at(cannon)[v::alarm][0] = -1;
    EndStep(cannon);
    EXPECT_EQ(Value(at(cannon)[v::alarm][0]), Value(-1)) << "ready: nothing to arm";

    at(cannon)[v::canshoot] = 0;
    Event(cannon, k::ev_alarm, 0);
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
    std::vector<double> forces;
    for (int k = 0; k < 7; ++k) {
        Event(cannon, k::ev_alarm, 1);
        forces.push_back(Real(cannon, v::force));
    }
    EXPECT_EQ(forces, (std::vector<double>{1, 2, 3, 4, 5, 0, 1}));
}

// The tank destroyed (its health gone, or its player's death counted): the joint goes and the
// cannon gets one small push, once; aiming and firing stop, and it goes on copying its tank's
// weapon and player. A tank destroyed before the cannon was mounted tears nothing off.
TEST_F(Cannon, TornOffOnce) {
    struct Case {
        const char* what;
        double criticalhp, death;
    };
    const Case cases[] = {{"no health", 0, 0}, {"below none", -20, 0}, {"counted dead", 50, 1}};
    for (const Case& c : cases) {
        Value t = Tank(1, 2200);
        Frames(2);
        Value loose = TankRoom::Cannon(t);
        ASSERT_NE(Real(loose, v::tankjoint), -1) << c.what;
        at(t)[v::criticalhp] = c.criticalhp;
        global[g::death][1] = c.death;
        at(t)[v::weapontype] = 4;
        sends->calls.clear();
        {
            CallRecorder rec({"physics_joint_delete", "physics_apply_impulse"});
            EndStep(loose);
            EndStep(loose);
            ASSERT_EQ(rec.Of("physics_joint_delete").size(), 1u) << c.what;
            auto push = rec.Of("physics_apply_impulse");
            ASSERT_EQ(push.size(), 1u) << c.what;
            EXPECT_EQ(push[0].Arg(0), Real(loose, v::x));
            EXPECT_TRUE(std::abs(push[0].Arg(2)) <= 2 && std::abs(push[0].Arg(3)) <= 3) << c.what;
        }
        EXPECT_EQ(Joint(loose), nullptr) << c.what;
        EXPECT_EQ(Real(loose, v::tankjoint), -1);
        EXPECT_EQ(Real(loose, v::death), 1);
        EXPECT_EQ(Real(loose, v::weapontype), 4) << "still copied";
        EXPECT_TRUE(Sent(si::__lf_obj_tankcanon_step_end_).empty()) << c.what << ": no more aiming";
        global[g::death][1] = 0;
        b::instance_destroy(t);
        EXPECT_FALSE(Exists(loose)) << "goes with its tank";
    }
    // Destroyed before its cannon's first end step.
    Value t = Tank(1, 2200);
    Frames(1);
    Value unmounted = TankRoom::Cannon(t);
    at(unmounted)[v::tankjoint] = -1;
    at(t)[v::criticalhp] = 0;
    CallRecorder rec({"physics_joint_delete", "physics_apply_impulse"});
    EndStep(unmounted);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(Real(unmounted, v::death), 0);
}

// A loose cannon that fell below the room goes at the end step after the fall; one whose tank is
// gone at its next end step.
// Its sounds stop with it.
TEST_F(Cannon, ItsEnds) {
    at(tank)[v::criticalhp] = 0;
    EndStep(cannon);
    at(cannon)[v::phy_position_y] = Value(global[g::room_height]).Real() + 10;
    at(cannon)[v::snd_adjust] = b::audio_play_sound(347, 1, true);
    at(cannon)[v::snd_shoot] = b::audio_play_sound(344, 1, true);
    const Value turning = at(cannon)[v::snd_adjust], shot = at(cannon)[v::snd_shoot];
    Frames(1);
    EXPECT_FALSE(Exists(cannon)) << "below the room";
    EXPECT_FALSE(Value(b::audio_is_playing(turning)).Real() > 0.5);
    EXPECT_FALSE(Value(b::audio_is_playing(shot)).Real() > 0.5);

    Value t = Tank(1, 2200);
    Frames(2);
    Value orphan = TankRoom::Cannon(t);
    Value gone = b::instance_create_layer(0, 0, "instances", o::obj_player);
    b::instance_destroy(gone, false);
    at(orphan)[v::creator] = gone;
    EXPECT_TRUE(Exists(orphan));
    EndStep(orphan);
    EXPECT_FALSE(Exists(orphan)) << "its tank is gone";
}

}  // namespace
}  // namespace tank_test
