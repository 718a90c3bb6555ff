// The tank projectiles' bodies: a bomb breaking the part it hit, and the explosions and fires that
// end projectiles, each projectile found by its shot number.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class TankBodies : public LevelObjects {
protected:
    void SetUp() override {
        LevelObjects::SetUp();
        for (int p = 0; p < 4; ++p) global[g::partsdestroyed][p] = 0;
    }
    static Value Projectile(ObjectId object, double x, double y, double index, double builder = 1) {
        Value id = Make(object, x, y);
        at(id)[v::index] = index;
        at(id)[v::builder] = builder;
        return id;
    }
    static std::vector<std::pair<double, double>> Blasts() {
        std::vector<std::pair<double, double>> out;
        for (const Value& e : All(o::obj_explosion)) out.push_back({Real(e, v::x), Real(e, v::y)});
        std::sort(out.begin(), out.end());
        return out;
    }
};

using Places = std::vector<std::pair<double, double>>;

// The struck part bursts on the block grid of its box and goes with the bomb, counted for the
// shooter when the call says so; a peer without the part keeps its bomb.
TEST_F(TankBodies, ABombBreaksThePartItHit) {
    Value part = Sized(o::obj_platform_2x1, 140, 220, 63, 39);
    const double left = Real(part, v::bbox_left), top = Real(part, v::bbox_top);
    ASSERT_EQ(Real(part, v::bbox_right) - left, 63);
    ASSERT_EQ(Real(part, v::bbox_bottom) - top, 39);
    Value bomb = Projectile(o::obj_tankbomb, 900, 300, 5, 1);
    Value other = Projectile(o::obj_tankbomb, 900, 400, 5, 2);   // another shooter's fifth shot
    CallRecorder rec({"part_particles_create"});
    s::__lf_scr_tankbomb_collide_(5, 1, 1, 140, 220, o::obj_platform_2x1.index);
    EXPECT_FALSE(Exists(part));
    EXPECT_FALSE(Exists(bomb));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(global[g::partsdestroyed][1], Value(1));
    Places made;
    for (const RecordedCall& c : rec.Of("part_particles_create")) made.push_back({c.Arg(1) - left, c.Arg(2) - top});
    Places grid;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) grid.push_back({12 + 12 * i, 12 * j});
    EXPECT_EQ(made, grid) << "15 particles, x 12 to 60 and y 0 to 24 from the box's corner";

    Value uncounted = Make(o::obj_platform_2x1, 600, 800);
    Value third = Projectile(o::obj_tankbomb, 900, 500, 6, 1);
    s::__lf_scr_tankbomb_collide_(6, 1, 0, 600, 800, o::obj_platform_2x1.index);
    EXPECT_FALSE(Exists(uncounted));
    EXPECT_FALSE(Exists(third));
    EXPECT_EQ(global[g::partsdestroyed][1], Value(1)) << "count 0: not counted";

    Value fourth = Projectile(o::obj_tankbomb, 900, 600, 7, 1);
    s::__lf_scr_tankbomb_collide_(7, 1, 1, 600, 800, o::obj_platform_2x1.index);
    EXPECT_TRUE(Exists(fourth)) << "no such part here: the bomb flies on";
    EXPECT_EQ(global[g::partsdestroyed][1], Value(1));
}

// Bomb meets bomb and bullet meets bomb: an explosion at the sent point on every run, and the
// first projectile of each number gone; the third bounce ends the projectile where the sender saw
// it, once, with its shooter's explosion in front; tank fire becomes standing fire at the sent
// point, every fire of its number.
TEST_F(TankBodies, ProjectilesEndInExplosionsAndFire) {
    Value a = Projectile(o::obj_tankbomb, 500, 300, 1, 0), b2 = Projectile(o::obj_tankbomb, 520, 300, 2, 1);
    s::__lf_obj_tankbomb_collision_obj_tankbomb_explode(1, 500, 300);
    s::__lf_obj_tankbomb_collision_obj_tankbomb_explode(2, 520, 300);
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b2));
    EXPECT_EQ(Blasts(), (Places{{500, 300}, {520, 300}}));
    TSL_WITH(o::obj_explosion) { b::instance_destroy(); }

    Value first = Projectile(o::obj_tankbomb, 700, 300, 4, 0), second = Projectile(o::obj_tankbomb, 740, 300, 4, 1);
    s::__lf_obj_tankbomb_collision_obj_tankbomb_explode(4, 700, 300);
    EXPECT_EQ(Exists(first) + Exists(second), 1) << "only the first of two fourth shots";
    EXPECT_EQ(Blasts(), (Places{{700, 300}}));
    TSL_WITH(o::obj_explosion) { b::instance_destroy(); }

    Value bullet = Projectile(o::obj_tankbullet, 900, 300, 3, 2), bomb = Projectile(o::obj_tankbomb, 930, 300, 8, 1);
    s::__lf_obj_tankbullet_collision_obj_tankbomb_explode(3, 8, 900, 300);
    EXPECT_FALSE(Exists(bullet));
    EXPECT_FALSE(Exists(bomb));
    s::__lf_obj_tankbullet_collision_obj_tankbomb_explode(3, 8, 900, 300);
    EXPECT_EQ(Blasts(), (Places{{900, 300}, {900, 300}})) << "made on every run";
    TSL_WITH(o::obj_explosion) { b::instance_destroy(); }

    Value bouncer = Projectile(o::obj_tankbullet, 1200, 300, 9, 3);
    s::__lf_scr_tankbomb_ricochet_explode(o::obj_tankbullet.index, 9, 1250, 320);
    EXPECT_FALSE(Exists(bouncer));
    ASSERT_EQ(Blasts(), (Places{{1250, 320}}));
    Value blast = All(o::obj_explosion)[0];
    EXPECT_EQ((std::vector<double>{Real(blast, v::depth), Real(blast, v::builder)}), (std::vector<double>{-1000, 3}));
    s::__lf_scr_tankbomb_ricochet_explode(o::obj_tankbullet.index, 9, 1250, 320);
    EXPECT_EQ(Count(o::obj_explosion), 1) << "a late copy makes nothing";
    Value bombNine = Projectile(o::obj_tankbomb, 1300, 300, 9, 3);
    s::__lf_scr_tankbomb_ricochet_explode(o::obj_tankbullet.index, 9, 1250, 320);
    EXPECT_TRUE(Exists(bombNine)) << "the object is part of the name";
    TSL_WITH(o::obj_explosion) { b::instance_destroy(); }

    const int fires = Count(o::obj_fire);
    Value f1 = Projectile(o::obj_tankfire, 1500, 300, 11), f2 = Projectile(o::obj_tankfire, 1600, 300, 11);
    Value f3 = Projectile(o::obj_tankfire, 1700, 300, 12);
    s::__lf_obj_tankfire_set_on_fire(11, 1550, 350);
    EXPECT_FALSE(Exists(f1));
    EXPECT_FALSE(Exists(f2));
    EXPECT_TRUE(Exists(f3));
    auto made = All(o::obj_fire);
    ASSERT_EQ((int)made.size(), fires + 2);
    for (int k = fires; k < fires + 2; ++k)
        EXPECT_EQ((std::vector<double>{Real(made[k], v::x), Real(made[k], v::y)}), (std::vector<double>{1550, 350}));
    s::__lf_obj_tankfire_set_on_fire(11, 1550, 350);
    EXPECT_EQ(Count(o::obj_fire), fires + 2);
}

}  // namespace
}  // namespace level_objects_test
