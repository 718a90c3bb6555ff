// The explosions on the packed game, in the empty room: particles, car damage, broken parts
// through body 729 and the hole in destructible terrain.
#include <cmath>

#include "effects_fixture.h"

namespace effects_test {
namespace {

class Explosion : public EffectsTest {
protected:
    void SetUp() override { Begin(5); }
    // An explosion as a landmine makes one: at the mine, in front, for the mine's builder.
    Value Blast(double x, double y, const Value& builder = -4) {
        Value e = b::instance_create_depth(x, y, -1000, o::obj_explosion);
        at(e)[v::builder] = builder;
        return e;
    }
    int Sum(std::initializer_list<GlobalId> types) const {
        int n = 0;
        for (GlobalId t : types) n += ParticlesOf(global[t]);
        return n;
    }
    // A session in which this machine is uid 10 and player 2 belongs to uid 20.
    void Online() {
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_local_uid] = 10;
        for (int p = 0; p < 4; ++p) global[g::playeruid][p] = p == 2 ? 20 : 10;
        global[g::g_rpc_sender] = 10;
    }
};

TEST_F(Explosion, BurstsEightyParticlesAndTheSmallOneTwenty) {
    const std::initializer_list<GlobalId> types = {g::smokeexpl, g::line, g::star, g::flameredexpl, g::flameyelexpl};
    Blast(1000, 500);
    game.Step(1);
    EXPECT_EQ(Sum(types), 80);
    for (GlobalId t : types) EXPECT_EQ(ParticlesOf(global[t]), 16);
    spy->calls.clear();
    b::instance_create_layer(2000, 500, "foreground", o::obj_small_explosion);
    game.Step(1);
    EXPECT_EQ(Sum(types), 20);
}

// A car inside loses 5 criticalhp a step, every step the explosion lives; a second car inside is
// spared while the first is found. The explosion goes with its animation.
TEST_F(Explosion, ACarInsideLosesFiveEachStep) {
    CallBuiltin("physics_world_gravity", -4, {0, 0});
    Value first = Player(1000, 1000, 0);
    Value e = Blast(1000, 1000);
    int steps = 0;
    while (Exists(e) && steps < 100) {
        Value before = at(first)[v::criticalhp];
        game.Step(1);
        ++steps;
        if (Exists(e)) {
            EXPECT_EQ(Value(at(first)[v::criticalhp]), before - 5) << "step " << steps;
        }
    }
    EXPECT_GT(steps, 3);
    EXPECT_LT(steps, 100);
    double lost = 100 - Value(at(first)[v::criticalhp]).Real();
    EXPECT_EQ(std::fmod(lost, 5), 0);
    EXPECT_GE(lost, 5 * (steps - 1));

    Value a = Player(2000, 1000, 0), c = Player(2000, 1000, 1);
    Blast(2000, 1000);
    game.Step(3);
    EXPECT_EQ(Value(at(a)[v::criticalhp]) + Value(at(c)[v::criticalhp]), Value(200 - 15));
}

// Of a static and a dynamic part both touching, the static one breaks at the first step and the
// dynamic one at the next, each into a grid of blocks with a crunch.
TEST_F(Explosion, TheStaticPartBreaksBeforeTheDynamicOne) {
    Value still = Thing(1000, 1000, o::obj_static_parent, SolidSprite(30, 20));
    Value loose = Thing(1010, 1010, o::obj_dynamic_parent, SolidSprite(48, 48));
    Blast(1000, 1000);
    game.Step(1);
    EXPECT_FALSE(Exists(still));
    EXPECT_TRUE(Exists(loose));
    EXPECT_EQ(ParticlesOf(global[g::block]), 2) << "the 30 x 20 part's two blocks (no terrain: no hole)";
    game.Step(1);
    EXPECT_FALSE(Exists(loose));
}

// Body 729 breaks what any explosion of the named builder reports; a call naming a player counts
// only from the machine that owns him, and a misfit call is dropped with one warning.
TEST_F(Explosion, TheBreakingBodyObeysOnlyTheBuildersMachine) {
    Player(3000, 300, 2);
    Value part = Thing(1000, 1000, o::obj_static_parent, SolidSprite(48, 48));
    Value other = Thing(1500, 1000, o::obj_static_parent, SolidSprite(48, 48));
    Value e = Blast(400, 400, 2);
    o::obj_control[v::ffa_pl] = 2;
    Online();
    game.Step(1);
    at(e)[v::x] = 1000;
    at(e)[v::y] = 1000;
    game.Step(1);
    EXPECT_TRUE(Exists(part)) << "the explosion of a builder on another machine sends nothing here";
    global[g::g_rpc_sender] = 10;
    s::__lf_scr_explosion_collide(2, 1000, 1000, o::obj_static_parent.index);
    EXPECT_TRUE(Exists(part)) << "a peer that does not own player 2 breaks nothing";
    global[g::g_rpc_sender] = 20;
    s::__lf_scr_explosion_collide(2, 1500, 1000, -3);
    s::__lf_scr_explosion_collide(2, "x", 1000, o::obj_static_parent.index);
    EXPECT_TRUE(Exists(other));
    s::__lf_scr_explosion_collide(2, 1000, 1000, o::obj_static_parent.index);
    EXPECT_FALSE(Exists(part)) << "the owner's call breaks it";
    s::__lf_scr_explosion_collide(-4, 1500, 1000, o::obj_static_parent.index);
    EXPECT_TRUE(Exists(other)) << "no explosion of nobody's";
    global[g::g_rpc_net_is_active] = 0;
}

// An explosion on a 96-px terrain strip opens the hole in its first step: no corner within
// 145.8 px of it stays solid; the terrain then converts and rebuilds, and a box on it falls through.
TEST_F(Explosion, OpensAHoleInATerrainStrip) {
    const double left = 984, top = 1200;  // on the 24-px grid the terrain snaps to
    CInstance* inst = Command_CreateInstance((float)left, (float)top, o::obj_destruct_parent.index);
    Value strip = inst->id;
    int sprite = SolidSprite(480, 96);
    at(strip)[v::sprite_index] = sprite;
    TSL_WITH(strip) {
        s::destruct_init(sprite, 24, sprite);
        s::destruct_set_density_region(strip, 0, 0, target::self[v::width], target::self[v::height], 1);
    }
    Value box = Make(left + 240, top - 30, o::obj_debris);
    at(box)[v::phy_speed_x] = 0;
    at(box)[v::phy_speed_y] = 0;
    game.Step(20);
    ASSERT_LT(Value(at(box)[v::y]).Real(), top) << "the box rests on the strip";
    const double cx = left + 240, cy = top + 48;
    Blast(cx, cy);
    game.Step(1);
    int w = Value(at(strip)[v::width]).Int(), h = Value(at(strip)[v::height]).Int();
    for (int i = 0; i <= w; ++i)
        for (int j = 0; j <= h; ++j) {
            double d = std::hypot(left + 24 * i - cx, top + 24 * j - cy);
            Value g = at(strip)[v::grid_index][i][j];
            if (d < 145.8) {
                EXPECT_LT(Value(at(strip)[v::density][g]).Real(), 0.5) << i << "," << j;
            }
        }
    EXPECT_EQ(at(strip)[v::sculpted], Value(0)) << "converted at the end of the step, in a race";
    game.Step(40);
    EXPECT_EQ(at(strip)[v::sprite_index], at(strip)[v::mask_index]) << "rebuilt from its picture";
    EXPECT_GT(Value(at(box)[v::y]).Real(), top + 96);
}

// The hole call is found by its explosion's start where ids differ from peer to peer; misfits
// are dropped with one warning.
TEST_F(Explosion, TheHoleCallFindsTheExplosionByItsStart) {
    Value e = Blast(300, 300);
    CInstance* inst = Command_CreateInstance(100, 200, o::obj_destruct_parent.index);
    Value strip = inst->id;
    int sprite = SolidSprite(480, 96);
    at(strip)[v::sprite_index] = sprite;
    TSL_WITH(strip) {
        s::destruct_init(sprite, 24, sprite);
        s::destruct_set_density_region(strip, 0, 0, target::self[v::width], target::self[v::height], 1);
    }
    o::obj_control[v::race] = 0;  // no calls of its own
    CallScriptIndex(si::__lf_obj_explosion_step_, Value(at(e)[v::id]) + 7, 300, 300);
    EXPECT_EQ(at(strip)[v::sculpted], Value(1));
    at(strip)[v::sculpted] = 0;
    CallScriptIndex(si::__lf_obj_explosion_step_, 99, 310, 300);
    CallScriptIndex(si::__lf_obj_explosion_step_, "id", 300, 300);
    EXPECT_EQ(at(strip)[v::sculpted], Value(0));
}

}  // namespace
}  // namespace effects_test
