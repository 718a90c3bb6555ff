// The tank's shots, made as the shot body makes them (a test cannon as their creator): the bomb's
// probe and the bullet's hit hole the terrain on every peer at the sent point; a bullet bounces
// twice off a platform and blows up at the third hit; a bomb breaks a trap in 36 of 81 draws and
// any other part always; fire turns into a standing fire where it lands; the beam wraps round the
// room's side and ends after two seconds; a bomb wraps too; a bomb on a car takes its damage.
#include "game/parts/level_objects_room.h"
#include "tools_room.h"

namespace tools_test {
namespace {

using level_objects_test::Contact;

constexpr double kBlockX = 0, kBlockY = 0;   // a terrain block in the room's corner
constexpr int kBlockW = 720, kBlockH = 480;

class Shots : public ToolsRoom {
protected:
    void SetUp() override {
        ToolsRoom::SetUp();
        block = Strip(kBlockX, kBlockY, kBlockW, kBlockH);
    }

    // A cannon of player `p` and its shot of `object` from (x, y), as the shot body makes it: the
    // shooter, the shot number, the speed along the barrel and the barrel's turn. The cannon rides
    // no tank, so it goes in its first end step; it stands in the room's corner, where its body
    // meets no shot.
    Value Shoot(ObjectId object, double x, double y, double rotation, double speed, int p = 0, double index = 1) {
        Value cannon = b::instance_create_layer(3780, 60, "foreground", o::obj_tankcanon);
        at(cannon)[v::pl] = p;
        Value shot = b::instance_create_layer(x, y, "foreground", object);
        auto s = at(shot);
        s[v::creator] = cannon;
        s[v::builder] = p;
        s[v::index] = index;
        s[v::phy_speed_x] = b::lengthdir_x(speed, -rotation);
        s[v::phy_speed_y] = b::lengthdir_y(speed, -rotation);
        s[v::phy_rotation] = rotation;
        return shot;
    }
    double BlockDensity(double x, double y) const { return DensityAt(x, y, block); }

    Value block;
};

// The bomb's probe holes the terrain it would overlap at the sent point, whatever this peer's bomb
// does; in the open nothing happens. The bullet holes the piece it names at the sent point; a
// piece this peer does not have is the one at the point; with none there the bullet just goes.
TEST_F(Shots, BombsAndBulletsHoleTheTerrainAtTheSentPoint) {
    CallRecorder rec({"part_particles_create"});
    Value bomb = Shoot(o::obj_tankbomb, 3000, 300, 0, 0, 0, 3);
    s::__lf_obj_tankbomb_step_(0, 3, 3000, 100);
    EXPECT_TRUE(Exists(bomb)) << "a probe in the open";
    EXPECT_TRUE(rec.calls.empty());
    s::__lf_obj_tankbomb_step_(1, 3, 400, 300);
    EXPECT_TRUE(Exists(bomb)) << "another shooter's third shot";
    s::__lf_obj_tankbomb_step_(0, 3, 400, 300);
    EXPECT_FALSE(Exists(bomb));
    EXPECT_EQ(BlockDensity(400, 300), 0);
    EXPECT_LT(BlockDensity(400 + 96, 300), 0.5) << "not solid within 146 of the point";
    EXPECT_GT(BlockDensity(400 + 168, 300), 0.5) << "beyond 146";
    EXPECT_EQ(at(block)[v::sculpted], Value(1));
    auto thrown = rec.Of("part_particles_create");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_LE(std::abs(thrown[0].Arg(1) - 400), 60);
    EXPECT_LE(std::abs(thrown[0].Arg(2) - 300), 60);
    EXPECT_EQ(thrown[0].args[3], global[g::block]);

    struct Case {
        const char* what;
        Value sent;
        double x, y;
        bool holed;
    };
    const Case cases[] = {
        {"the piece it names", block, 250, 120, true},
        {"an id of no terrain here", leftPlatform, 160, 400, true},
        {"an instance gone", 199999, 560, 400, true},
        {"no terrain at the point", 123456, 2000, 200, false},
    };
    double index = 10;
    for (const Case& c : cases) {
        at(block)[v::sculpted] = 0;
        Value bullet = Shoot(o::obj_tankbullet, 3500, 200, 0, 0, 1, ++index);
        s::__lf_obj_tankbullet_collision_obj_destruct_parent_(1, index, c.x, c.y, c.sent);
        EXPECT_FALSE(Exists(bullet)) << c.what;
        if (!c.holed) continue;
        EXPECT_EQ(BlockDensity(c.x, c.y), 0) << c.what;
        EXPECT_LT(BlockDensity(c.x + 48, c.y), 0.5) << c.what << ": within 97";
        EXPECT_EQ(at(block)[v::sculpted], Value(1)) << c.what;
    }
    EXPECT_GT(BlockDensity(250 + 120, 120), 0.5) << "a bullet's hole is 120, not 200";
}

// A bullet dropped on a platform: two bounces with their sound, the explosion at the third hit.
TEST_F(Shots, ABulletBouncesTwiceThenExplodes) {
    CallRecorder rec({"audio_play_sound"});
    Value bullet = Shoot(o::obj_tankbullet, kRightPlatformX, kPlatformY - 200, 90, 20, 0, 7);
    for (int k = 0; k < 600 && Exists(bullet); ++k) Frames(1);
    EXPECT_FALSE(Exists(bullet));
    int bounces = 0;
    for (const RecordedCall& c : rec.Of("audio_play_sound")) bounces += c.Arg(0) == 357;
    EXPECT_EQ(bounces, 2);
    ASSERT_EQ(Sent(si::__lf_scr_tankbomb_ricochet_explode).size(), 1u);
    EXPECT_EQ(Sent(si::__lf_scr_tankbomb_ricochet_explode)[0].args[1], Value(7));
    ASSERT_EQ(Count(o::obj_explosion), 1);
    EXPECT_NEAR(Real(All(o::obj_explosion)[0], v::y), kPlatformY - 24, 24) << "on the platform";
}

// 810 hits of bombs on a trap break it about 36 times in 81; on a plain platform every hit breaks
// it and counts for the shooter; the elevator never breaks.
TEST_F(Shots, ABombBreaksATrapIn36Of81Draws) {
    struct Case {
        const char* what;
        ObjectId object;
        double cat;
        int hits, fewest, most;
        int family;
    };
    const Case cases[] = {
        {"a trap", o::obj_platform_2x1, 3, 810, 336, 384, 265},   // 360, within 3 % of 810
        {"a platform", o::obj_platform_2x1, 0, 81, 81, 81, 265},
        {"the elevator", o::obj_elevator, 2, 81, 0, 0, 266},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < 4; ++p) global[g::partsdestroyed][p] = 0;
        sends->calls.clear();
        int broken = 0;
        for (int k = 0; k < c.hits; ++k) {
            Value part = b::instance_create_layer(3000, 1600, "instances", c.object);
            at(part)[v::cat] = c.cat;
            at(part)[v::part] = 0;
            Value bomb = Shoot(o::obj_tankbomb, 3000, 1560, 0, 0, 0, k);
            // The elevator's own body is later work: a box stands in for it.
            if (Fixtures(part).empty()) TSL_WITH(part) {
                    Value fix = b::physics_fixture_create();
                    b::physics_fixture_set_circle_shape(fix, 24);
                    b::physics_fixture_bind(fix, target::self[v::id]);
                    b::physics_fixture_delete(fix);
                }
            {
                Contact contact(bomb, part, {{3000, 1576}}, 0, -1);
                TSL_WITH(part) { TSL_WITH(bomb) { b::event_perform(k::ev_collision, c.family); } }
            }
            broken += !Exists(part);
            if (Exists(part)) b::instance_destroy(part);
            if (Exists(bomb)) b::instance_destroy(bomb);
            TSL_WITH(o::obj_tankcanon) { b::instance_destroy(); }
        }
        EXPECT_GE(broken, c.fewest) << c.what;
        EXPECT_LE(broken, c.most) << c.what;
        EXPECT_EQ((int)Sent(si::__lf_scr_tankbomb_collide_).size(), broken) << c.what;
        EXPECT_EQ(global[g::partsdestroyed][0], Value(broken)) << c.what;
    }
}

TEST_F(Shots, FireBecomesAStandingFireWhereItLands) {
    Value fire = Shoot(o::obj_tankfire, kLeftPlatformX + 50, kPlatformY - 150, 90, 10, 0, 4);
    double x = 0, y = 0;
    for (int k = 0; k < 90 && Exists(fire); ++k) {
        x = Real(fire, v::x);
        y = Real(fire, v::y);
        Frames(1);
    }
    EXPECT_FALSE(Exists(fire));
    ASSERT_EQ(Count(o::obj_fire), 1);
    Value standing = All(o::obj_fire)[0];
    EXPECT_NEAR(Real(standing, v::x), x, 20);
    EXPECT_NEAR(Real(standing, v::y), y, 40);
    EXPECT_NEAR(y, kPlatformY - 24 - 16, 24) << "on the platform";
}

// The beam comes back in at the other side, and goes two seconds after it was made; the bomb
// wraps too, 48 pixels up, through the goo's wrap body, without an error.
TEST_F(Shots, TheBeamAndTheBombWrapRoundTheRoomsSides) {
    const double w = Value(global[g::room_width]).Real();
    Value beam = Shoot(o::obj_tankbeam, w - 60, 300, 0, 20, 0, 5);
    Value bomb = Shoot(o::obj_tankbomb, 60, 1500, 180, 20, 1, 6);
    bool beamWrapped = false;
    double bombBefore = 0, bombAfter = 0, bombY = 0;
    for (int k = 0; k < 59; ++k) {
        const double y = Real(bomb, v::phy_position_y);
        const bool sent = !Sent(si::__lf_swap_stuff).empty();
        Frames(1);
        beamWrapped = beamWrapped || Real(beam, v::x) < 200;
        if (!sent && !Sent(si::__lf_swap_stuff).empty()) {
            bombBefore = y;
            bombAfter = Real(bomb, v::phy_position_y);
            bombY = Real(bomb, v::phy_position_x);
        }
    }
    EXPECT_TRUE(beamWrapped) << "the beam came back in at the left";
    EXPECT_NEAR(Real(beam, v::y), 300, 1) << "a beam flies straight";
    ASSERT_TRUE(Exists(beam));
    Frames(1);
    EXPECT_FALSE(Exists(beam)) << "60 steps after it was made";
    auto swaps = Sent(si::__lf_swap_stuff);
    ASSERT_EQ(swaps.size(), 1u) << "the bomb, once";
    EXPECT_EQ(swaps[0].args, (std::vector<Value>{6, w - 25}));
    EXPECT_NEAR(bombY, w - 25, 1) << "moved to the right side";
    EXPECT_NEAR(bombAfter, bombBefore - 48, 4) << "and 48 up";
}

// A bomb that meets a car: the car's own check finds it, 100 comes off `criticalhp` and the bomb
// goes.
TEST_F(Shots, ABombOnACarTakesItsDamageAndGoes) {
    Value car = Join(2, 2400, 1100, 1, 2);
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    Frames(10);
    at(car)[v::criticalhp] = 150;
    Value bomb = Shoot(o::obj_tankbomb, Real(car, v::x), Real(car, v::y) - 150, 90, 15, 1, 8);
    for (int k = 0; k < 60 && Exists(bomb); ++k) Frames(1);
    EXPECT_FALSE(Exists(bomb));
    EXPECT_EQ(Real(car, v::criticalhp), 50);
}

}  // namespace
}  // namespace tools_test
