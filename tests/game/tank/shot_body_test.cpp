// The shot call on a peer: the projectile of each weapon made where the sender saw the muzzle, at
// its speed along the turn it sent, named by its shooter and number; its sound; the reload and the
// shot spent, but not in a party room; no shot without ammunition on this peer; and the calls that
// make nothing.
#include <limits>
#include <set>

#include "core/room.h"
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

class ShotBody : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        tank = Tank(0, 1000);
        other = Tank(1, 2400);
        Frames(2);
        cannon = Cannon(tank);
        for (int w = 0; w < 5; ++w)
            for (int p = 0; p < 2; ++p) global[g::ammo][w][p] = 3;
    }
    static Value Shot(double x, double y, double p, double r, double number, double speed, double w) {
        return s::__lf_obj_tankcanon_step_end_1(x, y, p, r, number, speed, w, 15);
    }
    // The instances of `object` made since `before` was counted.
    static std::vector<Value> Made(ObjectId object, const std::vector<Value>& before) {
        std::vector<Value> out;
        for (const Value& id : All(object))
            if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
        return out;
    }

    Value tank, other, cannon;
};

// Each weapon's projectile at (500, 300), 30 degrees and 40: a velocity of (34.64, 20) along the
// turn, the turn itself, the shooter, the shot number and the cannon; its shot sound (none for the
// fire, which keeps the last); one shot less and the reload begun.
TEST_F(ShotBody, EachWeaponsProjectile) {
    struct Case {
        int weapon;
        ObjectId object;
        int sound;
    };
    const Case cases[] = {{0, o::obj_tankbomb, 344}, {1, o::obj_tankbullet, 362}, {2, o::obj_tankfire, -1},
                          {3, o::obj_goo, 272},      {4, o::obj_tankbeam, 361}};
    for (const Case& c : cases) {
        at(cannon)[v::canshoot] = 1;
        at(cannon)[v::snd_shoot] = -4;
        const std::vector<Value> before = All(c.object);
        Shot(500, 300, 0, 30, 7 + c.weapon, 40, c.weapon);
        std::vector<Value> made = Made(c.object, before);
        ASSERT_EQ(made.size(), 1u) << "weapon " << c.weapon;
        auto p = at(made[0]);
        EXPECT_NEAR(Real(made[0], v::xstart), 500, 1e-3);
        EXPECT_NEAR(Real(made[0], v::ystart), 300, 1e-3);
        EXPECT_EQ(b::layer_get_name(p[v::layer]), Value("foreground"));
        EXPECT_NEAR(Real(made[0], v::phy_speed_x), 34.641, 1e-3) << "weapon " << c.weapon;
        EXPECT_NEAR(Real(made[0], v::phy_speed_y), 20, 1e-3) << "weapon " << c.weapon;
        EXPECT_NEAR(Real(made[0], v::phy_rotation), 30, 1e-3);
        EXPECT_EQ(Value(p[v::builder]), Value(0));
        EXPECT_EQ(Value(p[v::index]), Value(7 + c.weapon));
        EXPECT_EQ(Value(p[v::creator]), cannon);
        if (c.sound < 0) EXPECT_EQ(Real(cannon, v::snd_shoot), -4) << "the fire plays nothing";
        else EXPECT_EQ(VoiceOf(at(cannon)[v::snd_shoot]).sound, c.sound) << "weapon " << c.weapon;
        EXPECT_EQ(Value(global[g::ammo][c.weapon][0]), Value(2));
        EXPECT_EQ(Real(cannon, v::canshoot), 0);
        b::instance_destroy(made[0], false);
    }
}

// Two machines' first shots of a room carry shot number 0 each: their projectiles share `index`,
// not `builder`. A party room spends nothing. A peer whose count is out (0 left) makes no shot and
// plays nothing, but starts the reload.
TEST_F(ShotBody, NumbersPartyRoomsAndEmptyPeers) {
    Shot(500, 300, 0, 0, 0, 40, 0);
    Shot(600, 300, 1, 0, 0, 40, 0);
    std::vector<Value> bombs = All(o::obj_tankbomb);
    ASSERT_EQ(bombs.size(), 2u);
    std::set<double> builders;
    for (const Value& b : bombs) {
        EXPECT_EQ(Real(b, v::index), 0);
        builders.insert(Real(b, v::builder));
    }
    EXPECT_EQ(builders, (std::set<double>{0, 1}));

    global[g::partysetup_room][0] = 7;
    ASSERT_TRUE(static_cast<bool>(s::check_partyroom()));
    at(cannon)[v::canshoot] = 1;
    Shot(500, 300, 0, 0, 1, 40, 0);
    EXPECT_EQ(Value(global[g::ammo][0][0]), Value(2)) << "a party room keeps its shots";
    global[g::partysetup_room][0] = -1;

    global[g::ammo][4][0] = 0;
    at(cannon)[v::canshoot] = 1;
    at(cannon)[v::snd_shoot] = -4;
    CallRecorder rec({"audio_play_sound"});
    Shot(500, 300, 0, 0, 2, 150, 4);
    EXPECT_EQ(Count(o::obj_tankbeam), 0);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(Value(global[g::ammo][4][0]), Value(0));
    EXPECT_EQ(Real(cannon, v::canshoot), 0) << "the reload starts all the same";
}

// A shot for a player this sender does not own, or one without a cannon, makes nothing; a call
// with fewer than eight arguments, a player outside 0 to 3, a weapon outside 0 to 4 or a place,
// turn or speed no body can hold is ignored with one warning, as is any in a room without a
// physics world.
TEST_F(ShotBody, ShotsThatMakeNothing) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    Shot(500, 300, 0, 0, 0, 40, 0);
    EXPECT_EQ(Count(o::obj_tankbomb), 0) << "not the owner's call";
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
    global[g::g_rpc_net_is_active] = 0;
    at(other)[v::loosecanon] = 1;
    b::instance_destroy(Cannon(other));
    Shot(500, 300, 1, 0, 0, 40, 0);
    Shot(500, 300, 2, 0, 0, 40, 0);
    EXPECT_EQ(Count(o::obj_tankbomb), 0) << "no cannon";

    const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e300;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"seven arguments", [] { s::__lf_obj_tankcanon_step_end_1(500, 300, 0, 0, 0, 40, 0); }},
        {"player 4", [] { Shot(500, 300, 4, 0, 0, 40, 0); }},
        {"player 1.5", [] { Shot(500, 300, 1.5, 0, 0, 40, 0); }},
        {"weapon 5", [] { Shot(500, 300, 0, 0, 0, 40, 5); }},
        {"weapon -1", [] { Shot(500, 300, 0, 0, 0, 40, -1); }},
        {"weapon 2.5", [] { Shot(500, 300, 0, 0, 0, 40, 2.5); }},
        {"a named weapon", [] { s::__lf_obj_tankcanon_step_end_1(500, 300, 0, 0, 0, 40, "0", 15); }},
        {"no place", [=] { Shot(nan, 300, 0, 0, 0, 40, 0); }},
        {"a turn no body holds", [=] { Shot(500, 300, 0, huge, 0, 40, 0); }},
        {"an endless speed", [=] { Shot(500, 300, 0, 0, 0, std::numeric_limits<double>::infinity(), 0); }},
        {"no shot number", [=] { Shot(500, 300, 0, 0, nan, 40, 0); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Warnings(c.call), 1) << c.what;
        EXPECT_EQ(Count(o::obj_tankbomb), 0) << c.what;
    }
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
    EXPECT_EQ(Value(global[g::ammo][0][0]), Value(3));

    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    EXPECT_EQ(Warnings([] { Shot(500, 300, 0, 0, 0, 40, 0); }), 1) << "no physics world";
    Run_Room->physicsWorld = world;
    EXPECT_EQ(Count(o::obj_tankbomb), 0);
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
}

}  // namespace
}  // namespace tank_test
