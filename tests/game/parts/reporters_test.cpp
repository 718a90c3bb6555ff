// The collision reporters: who sends what, what each does by itself on every peer (the monkey's
// splinters and push, a projectile's bounces), the barrel's threshold and the snowman's damage;
// with the barrel's body and the snowman's hit body.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class Reporters : public LevelObjects {
protected:
    // A session in which player 0 belongs to another machine.
    static void PlayerZeroRemote(bool remote) {
        global[g::g_rpc_net_is_active] = remote ? 1 : 0;
        global[g::playeruid][0] = remote ? Value(Value(global[g::g_rpc_net_local_uid]).Real() + 100)
                                         : Value(global[g::g_rpc_net_local_uid]);
    }
    void TearDown() override {
        PlayerZeroRemote(false);
        LevelObjects::TearDown();
    }
};

// Three contact points: five splinters at each and one push from point 0 towards the monkey, on
// every peer; the smash only from the builder's machine; a contact without a point pushes nothing.
TEST_F(Reporters, TheMonkeySplintersPushesAndReportsFromItsBuilder) {
    struct Case {
        const char* name;
        bool remote;
        std::vector<Contact::Point> points;
    };
    const Case cases[] = {
        {"builder here", false, {{1480, 590}, {1490, 610}, {1470, 620}}},
        {"builder elsewhere", true, {{1480, 590}, {1490, 610}, {1470, 620}}},
        {"no point", false, {}},
    };
    for (const Case& c : cases) {
        sends->calls.clear();
        Value monkey = Make(o::obj_concrete_monkey, 1500, 600);
        at(monkey)[v::builder] = 0;
        Value part = Make(o::obj_platform_2x1, 1400, 600);
        PlayerZeroRemote(c.remote);
        CallRecorder rec({"part_particles_create", "physics_apply_impulse"});
        {
            Contact contact(monkey, part, c.points);
            As(monkey, part, [] { s::scr_monkey_collide(); });
        }
        PlayerZeroRemote(false);
        std::vector<RecordedCall> splinters;
        for (const RecordedCall& r : rec.Of("part_particles_create"))
            if (r.args[3] == global[g::bblock].Peek()) splinters.push_back(r);
        ASSERT_EQ(splinters.size(), c.points.size()) << c.name;
        for (size_t k = 0; k < splinters.size(); ++k) {
            EXPECT_NEAR(splinters[k].Arg(1), c.points[k].x, 0.01) << c.name;
            EXPECT_NEAR(splinters[k].Arg(2), c.points[k].y, 0.01) << c.name;
            EXPECT_EQ(splinters[k].args[3], global[g::bblock].Peek());
            EXPECT_EQ(splinters[k].Arg(4), 5);
        }
        auto pushes = rec.Of("physics_apply_impulse");
        ASSERT_EQ(pushes.size(), c.points.empty() ? 0u : 1u) << c.name;
        if (!pushes.empty()) {
            EXPECT_EQ(pushes[0].Arg(0), 1500);
            EXPECT_EQ(pushes[0].Arg(1), 600);
            EXPECT_NEAR(pushes[0].Arg(2), 20, 0.01) << "from contact point 0";
            EXPECT_NEAR(pushes[0].Arg(3), 10, 0.01);
        }
        auto smash = Sent(si::__lf_scr_monkey_collide_);
        ASSERT_EQ(smash.size(), c.remote ? 0u : 1u) << c.name;
        if (!c.remote) {
            EXPECT_EQ(Numbers(smash[0]), (std::vector<double>{0, 1400, 600, (double)o::obj_platform_2x1.index}));
        }
        if (Exists(part)) b::instance_destroy(part);
        b::instance_destroy(monkey);
    }
}

// The wrecking ball and the bomb report only armed and from the builder's machine, with the count
// their caller passes.
TEST_F(Reporters, BallAndBombReportArmedFromTheirBuilder) {
    struct Case {
        const char* name;
        double creator, active;
        bool remote;
        bool sends;
    };
    const Case cases[] = {
        {"armed", 1, 1, false, true},
        {"not active", 1, 0, false, false},
        {"no creator", 0, 1, false, false},
        {"builder elsewhere", 1, 1, true, false},
    };
    Value part = Make(o::obj_platform_2x1, 1400, 600);
    for (const Case& c : cases) {
        for (ObjectId object : {o::obj_kogel, o::obj_tankbomb}) {
            sends->calls.clear();
            Value p = Make(object, 1500, 600);
            auto q = at(p);
            q[v::builder] = 0;
            q[v::creator] = c.creator;
            q[v::active] = c.active;
            q[v::index] = 9;
            PlayerZeroRemote(c.remote);
            const bool ball = object.index == o::obj_kogel.index;
            As(p, part, [&] {
                if (ball) s::scr_kogel_collide(0);
                else s::scr_tankbomb_collide(1);
            });
            PlayerZeroRemote(false);
            const int body = ball ? si::__lf_scr_kogel_collide_2 : si::__lf_scr_tankbomb_collide_;
            // A bomb does not ask whether it is active.
            const bool sent = c.sends || (!ball && c.active == 0);
            ASSERT_EQ(Sent(body).size(), sent ? 1u : 0u) << c.name << (ball ? ", ball" : ", bomb");
            if (sent) {
                EXPECT_EQ(Numbers(Sent(body)[0]),
                          ball ? (std::vector<double>{0, 1400, 600, (double)o::obj_platform_2x1.index, 0})
                               : (std::vector<double>{9, 0, 1, 1400, 600, (double)o::obj_platform_2x1.index}))
                    << c.name;
            }
            if (Exists(p)) b::instance_destroy(p);
            if (!Exists(part)) part = Make(o::obj_platform_2x1, 1400, 600);
        }
    }
    Value bomb = Make(o::obj_tankbomb, 1500, 600);
    at(bomb)[v::creator] = 0;
    game.ExpectError("referencing argument index out of range 0");
    As(bomb, part, [] { CallScriptIndex(si::scr_tankbomb_collide); });
}

// Two bounces off the contact normal with their sound, then the explosion call from the third on,
// from any peer; its body ends the projectile where it was, with the shooter's explosion.
TEST_F(Reporters, AProjectileBouncesTwiceThenExplodes) {
    Value bomb = Make(o::obj_tankbomb, 1500, 600);
    at(bomb)[v::index] = 4;
    at(bomb)[v::builder] = 2;
    at(bomb)[v::ricochets] = 0;
    // The ricochet pushes a body; the bomb's own is later work.
    As(bomb, [] {
        Value fix = b::physics_fixture_create();
        b::physics_fixture_set_circle_shape(fix, 6);
        b::physics_fixture_set_density(fix, 1);
        b::physics_fixture_bind(fix, target::self[v::id]);
        b::physics_fixture_delete(fix);
    });
    Value wall = Make(o::obj_platform_2x1, 1500, 640);
    CallRecorder rec({"physics_apply_impulse", "audio_play_sound"});
    for (int hit = 1; hit <= 2; ++hit) {
        Contact contact(bomb, wall, {{1500, 612}}, 0.6, -0.8);
        As(bomb, wall, [] { s::scr_tankbomb_ricochet(); });
    }
    auto pushes = rec.Of("physics_apply_impulse");
    ASSERT_EQ(pushes.size(), 2u);
    for (const RecordedCall& p : pushes) {
        EXPECT_NEAR(p.Arg(2), 3.6, 1e-5);
        EXPECT_NEAR(p.Arg(3), -4.8, 1e-5);
    }
    auto sounds = rec.Of("audio_play_sound");
    ASSERT_EQ(sounds.size(), 2u);
    for (const RecordedCall& s : sounds) EXPECT_EQ(Numbers(s), (std::vector<double>{357, 1, 0}));
    EXPECT_TRUE(Sent(si::__lf_scr_tankbomb_ricochet_explode).empty());
    const double x = Real(bomb, v::x), y = Real(bomb, v::y);
    const int blasts = Count(o::obj_explosion);
    {
        Contact contact(bomb, wall, {{1500, 612}}, 0.6, -0.8);
        As(bomb, wall, [] { s::scr_tankbomb_ricochet(); });
    }
    ASSERT_EQ(Sent(si::__lf_scr_tankbomb_ricochet_explode).size(), 1u);
    EXPECT_EQ(Numbers(Sent(si::__lf_scr_tankbomb_ricochet_explode)[0]),
              (std::vector<double>{(double)o::obj_tankbomb.index, 4, x, y}));
    EXPECT_EQ(rec.Of("physics_apply_impulse").size(), 2u) << "no third bounce";
    EXPECT_FALSE(Exists(bomb));
    ASSERT_EQ(Count(o::obj_explosion), blasts + 1);
    Value blast = All(o::obj_explosion).back();
    EXPECT_EQ(Real(blast, v::builder), 2);
    EXPECT_EQ(Real(blast, v::depth), -1000);
}

// The barrel explodes from a knock above `boomspeed` on the machine whose turn it is; the body
// then removes it on every peer.
TEST_F(Reporters, TheBarrelBlowsUpAboveItsBoomSpeed) {
    struct Case {
        const char* name;
        double canboom, spdprev;
        bool current, goes;
    };
    const Case cases[] = {
        {"at boomspeed", 1, 10, true, false},
        {"above it", 1, 10.001, true, true},
        {"not armed yet", 0, 30, true, false},
        {"not this machine's turn", 1, 30, false, false},
    };
    for (const Case& c : cases) {
        sends->calls.clear();
        Value barrel = Make(o::obj_oilbarrel, 2000, 900);
        auto b = at(barrel);
        b[v::canboom] = c.canboom;
        b[v::boomspeed] = 10;
        b[v::spdprev] = c.spdprev;
        b[v::damage] = -1;
        o::obj_control[v::build] = c.current ? 1 : 0;
        As(barrel, [] { s::scr_oilbarrel_collide(); });
        o::obj_control[v::build] = 0;
        EXPECT_EQ(Exists(barrel), !c.goes) << c.name;
        ASSERT_EQ(Sent(si::__lf_scr_oilbarrel_collide_).size(), c.goes ? 1u : 0u) << c.name;
        if (c.goes) EXPECT_EQ(Numbers(Sent(si::__lf_scr_oilbarrel_collide_)[0]), (std::vector<double>{2000, 900}));
        else EXPECT_EQ(Real(barrel, v::damage), c.canboom && c.current ? c.spdprev : -1) << c.name;
        if (Exists(barrel)) b::instance_destroy(barrel);
    }
}

// The snowman sends its change of speed from every peer, and its body counts only what is above
// a small knock, makes snow and cries unless the last cry still plays, and ends it at no hit
// points whatever the knock. Head and body are hit apart.
TEST_F(Reporters, TheSnowmanSendsEveryKnockAndCountsTheHardOnes) {
    auto snowman = [](ObjectId object, double x) {
        Value id = Make(object, x, 900);
        auto s = at(id);
        s[v::hp] = 30;
        s[v::snd] = -4;
        s[v::emitter] = b::audio_emitter_create();
        s[v::em] = b::part_emitter_create(global[g::ps]);
        s[v::spd_prev] = 0;
        return id;
    };
    // A head at rest struck up to 10 pixels a step.
    Value head = snowman(o::obj_snowman_head, 2000);
    As(head, [] {
        Value fix = b::physics_fixture_create();
        b::physics_fixture_set_circle_shape(fix, 24);
        b::physics_fixture_set_density(fix, 1);
        b::physics_fixture_bind(fix, target::self[v::id]);
        b::physics_fixture_delete(fix);
    });
    at(head)[v::phy_speed_x] = 10;
    Value body = snowman(o::obj_snowman, 2400);
    As(head, [] { s::scr_snowman_collide(); });
    ASSERT_EQ(Sent(si::__lf_scr_snowman_collide_).size(), 1u);
    EXPECT_NEAR(Real(head, v::damage), 10, 1e-4);
    auto sent = Numbers(Sent(si::__lf_scr_snowman_collide_)[0]);
    EXPECT_NEAR(sent[2], 10, 1e-4);
    EXPECT_EQ((std::vector<double>{sent[0], sent[1], sent[3]}),
              (std::vector<double>{2000, 900, (double)o::obj_snowman_head.index}));
    EXPECT_NEAR(Real(head, v::hp), 20, 1e-4);
    EXPECT_EQ(Real(body, v::hp), 30) << "the head's hit spares the body";

    struct Case {
        const char* name;
        double hp, damage;
        bool playing;
        double hpAfter;
        bool effects, cries, gone;
    };
    const Case cases[] = {
        {"a knock of 4", 30, 4, false, 30, false, false, false},
        {"4.5", 30, 4.5, false, 25.5, true, true, false},
        {"while the cry plays", 30, 12, true, 18, true, false, false},
        {"lethal", 10, 12, false, -2, true, true, true},
        {"a touch at no hit points", 0, 1, false, 0, false, false, true},
    };
    for (const Case& c : cases) {
        Value id = snowman(o::obj_snowman, 2800);
        at(id)[v::hp] = c.hp;
        CallRecorder rec({"audio_play_sound_on", "audio_is_playing", "audio_sound_gain", "part_emitter_burst",
                          "part_emitter_region", "physics_particle_create"},
                         {{"audio_is_playing", [&](auto&) { return Value(c.playing ? 1 : 0); }},
                          {"audio_play_sound_on", [](auto& a) { return Value(a[1].Real() + 1000); }}});
        // A level being loaded keeps the destroy event's own snow and chunks out of the count.
        global[g::loading_custom_level] = 1;
        s::__lf_scr_snowman_collide_(2800, 900, c.damage, o::obj_snowman.index);
        global[g::loading_custom_level] = 0;
        EXPECT_EQ(Exists(id), !c.gone) << c.name;
        if (!c.gone) {
            EXPECT_NEAR(Real(id, v::hp), c.hpAfter, 1e-9) << c.name;
        }
        EXPECT_EQ(rec.Of("part_emitter_burst").size(), c.effects ? 1u : 0u) << c.name;
        if (c.effects) {
            auto region = rec.Of("part_emitter_region");
            ASSERT_EQ(region.size(), 1u);
            EXPECT_EQ((std::vector<double>{region[0].Arg(2), region[0].Arg(3), region[0].Arg(4), region[0].Arg(5),
                                           region[0].Arg(6), region[0].Arg(7)}),
                      (std::vector<double>{2790, 2810, 890, 910, 1, 2}));
            const double burst = rec.Of("part_emitter_burst")[0].Arg(3);
            EXPECT_TRUE(burst >= 0 && burst <= 4) << burst;
            EXPECT_LE(rec.Of("physics_particle_create").size(), 3u);
            for (const RecordedCall& p : rec.Of("physics_particle_create")) {
                EXPECT_LE(std::abs(p.Arg(1) - 2800), 12);
                EXPECT_LE(std::abs(p.Arg(2) - 900), 12);
            }
        }
        auto cries = rec.Of("audio_play_sound_on");
        ASSERT_EQ(cries.size(), c.cries ? 2u : 0u) << c.name;
        if (c.cries) {
            EXPECT_TRUE(cries[0].Arg(1) >= 317 && cries[0].Arg(1) <= 319) << cries[0].Arg(1);
            EXPECT_TRUE(cries[1].Arg(1) >= 86 && cries[1].Arg(1) <= 89) << cries[1].Arg(1);
            EXPECT_EQ(rec.Of("audio_sound_gain").size(), 2u);
            if (!c.gone) {
                EXPECT_EQ(Real(id, v::snd), cries[0].Arg(1) + 1000);
            }
        }
        if (Exists(id)) b::instance_destroy(id);
    }
}

}  // namespace
}  // namespace level_objects_test
