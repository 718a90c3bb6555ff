// The sledge hammer: its contacts strike while it swings and crush once it rests, and the crush's
// body on every peer.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class Hammer : public LevelObjects {
protected:
    void SetUp() override {
        LevelObjects::SetUp();
        global[g::partsdestroyed][0] = 0;
        global[g::partsdestroyed][1] = 0;
    }
    // A hammer as its create and alarm-2 events leave it (the hammer's own events are later work):
    // no contact yet, turned by a motor on a hinge at its origin.
    static Value MakeHammer(ObjectId object, double x, double y, double builder = 0) {
        Value id = Make(object, x, y);
        auto h = at(id);
        h[v::builder] = builder;
        h[v::coll] = 0;
        h[v::current_angle] = 0;
        h[v::angle_prev] = 12000;
        h[v::anglediv] = 360;
        h[v::anglediv_prev] = 360;
        h[v::snd] = -4;
        h[v::emitter] = b::audio_emitter_create();
        Value anchor = Make(o::obj_anchor, x, y);
        h[v::joint] = b::physics_joint_revolute_create(id, anchor, x, y, 0, 0, false, 8000, 5, true, false);
        return id;
    }
    // One contact report of `hammer` turned to `rotation`, against `part` at (px, py).
    static void Report(const Value& hammer, const Value& part, double rotation, double px, double py) {
        at(hammer)[v::phy_rotation] = rotation;
        Contact contact(hammer, part, {{px, py}});
        As(hammer, part, [] { s::scr_hammer_collide(); });
    }
};

// A fresh hammer's first two contacts strike: kicked back 80 from its head, away from the contact
// point, the motor stopped, a knock at six tenths of its gain and its alarm-0 event run at once.
// A turn of exactly 30 degrees still swings; two slow reports in a row crush, sent from the
// builder's machine only.
TEST_F(Hammer, StrikesWhileSwingingAndCrushesAtRest) {
    Value hammer = MakeHammer(o::obj_hammer, 1500, 800);
    Value part = Make(o::obj_platform_2x1, 1650, 860);
    ListenAt(1500, 800);
    struct Case {
        const char* name;
        double rotation;
        bool strikes, crushes;
    };
    const Case cases[] = {
        {"first contact", 10, true, false},   // no earlier report: the turn stays 360
        {"second contact", 20, true, false},  // the report before still counts 360
        {"a turn of 30", 50, true, false},
        {"slow after fast", 60, true, false},
        {"slow again", 65, false, true},
        {"still at rest", 66, false, true},
    };
    for (const Case& c : cases) {
        sends->calls.clear();
        CallRecorder rec({"physics_apply_impulse", "physics_joint_set_value", "audio_play_sound_on", "audio_sound_gain",
                          "event_perform"},
                         {{"audio_play_sound_on", [](auto&) { return Value(66); }}});
        Report(hammer, part, c.rotation, 1580, 830);
        auto impulses = rec.Of("physics_apply_impulse");
        ASSERT_EQ(impulses.size(), c.strikes ? 1u : 0u) << c.name;
        EXPECT_EQ(Real(hammer, v::angle_prev), c.rotation) << c.name;
        EXPECT_EQ(Real(hammer, v::coll), c.strikes ? 1 : 0) << c.name;
        if (c.strikes) {
            // The head 84 pixels along the hammer's angle; the kick from the contact to the head.
            const double a = Real(hammer, v::image_angle) * M_PI / 180;
            const double hx = 1500 + 84 * std::cos(a), hy = 800 - 84 * std::sin(a);
            const double d = std::hypot(1580 - hx, 830 - hy);
            EXPECT_NEAR(impulses[0].Arg(0), hx, 1e-3) << c.name;
            EXPECT_NEAR(impulses[0].Arg(1), hy, 1e-3) << c.name;
            EXPECT_NEAR(impulses[0].Arg(2), -80 * (1580 - hx) / d, 1e-3) << c.name;
            EXPECT_NEAR(impulses[0].Arg(3), -80 * (830 - hy) / d, 1e-3) << c.name;
            auto motor = rec.Of("physics_joint_set_value");
            ASSERT_EQ(motor.size(), 2u);
            EXPECT_EQ((std::vector<double>{motor[0].Arg(1), motor[0].Arg(2), motor[1].Arg(1), motor[1].Arg(2)}),
                      (std::vector<double>{7, 0, 10, 0}));
            auto knock = rec.Of("audio_play_sound_on");
            ASSERT_EQ(knock.size(), 1u);
            EXPECT_EQ(std::set<double>({86, 87, 88, 23}).count(knock[0].Arg(1)), 1u) << knock[0].Arg(1);
            EXPECT_EQ(rec.Of("audio_sound_gain")[0].Arg(1), 0.6);
            auto alarm = rec.Of("event_perform");
            ASSERT_EQ(alarm.size(), 1u);
            EXPECT_EQ((std::vector<double>{alarm[0].Arg(0), alarm[0].Arg(1)}), (std::vector<double>{2, 0}));
        } else {
            EXPECT_TRUE(rec.Of("audio_play_sound_on").empty());
            EXPECT_TRUE(rec.Of("physics_joint_set_value").empty());
        }
        auto crush = Sent(si::__lf_scr_hammer_impact);
        ASSERT_EQ(crush.size(), c.crushes ? 1u : 0u) << c.name;
        if (c.crushes) {
            EXPECT_EQ(Numbers(crush[0]), (std::vector<double>{0, 1650, 860, (double)o::obj_platform_2x1.index}));
        }
        // The hammer's alarm-0 event, later work, would let go of the latch at once.
        at(hammer)[v::coll] = 0;
        if (!Exists(part)) part = Make(o::obj_platform_2x1, 1650, 860);
    }

    // On a machine that does not own the builder a crush does nothing at all.
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = Value(global[g::g_rpc_net_local_uid]).Real() + 100;
    sends->calls.clear();
    {
        CallRecorder rec({"physics_apply_impulse", "audio_play_sound_on"});
        Report(hammer, part, 67, 1580, 830);
        EXPECT_TRUE(rec.calls.empty());
    }
    EXPECT_TRUE(sends->calls.empty());
    global[g::g_rpc_net_is_active] = 0;
    global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
}

// Latched, or in the build phase, a contact changes nothing, not even the angle kept.
TEST_F(Hammer, LatchedOrBuildingNothingHappens) {
    Value hammer = MakeHammer(o::obj_hammer, 1500, 800);
    Value part = Make(o::obj_platform_2x1, 1650, 860);
    for (int k = 0; k < 2; ++k) {
        at(hammer)[v::coll] = k == 0 ? 1 : 0;
        o::obj_control[v::build] = k == 1 ? 1 : 0;
        CallRecorder rec({"physics_apply_impulse", "audio_play_sound_on", "event_perform"});
        Report(hammer, part, 40, 1580, 830);
        EXPECT_TRUE(rec.calls.empty()) << k;
        EXPECT_EQ(Real(hammer, v::angle_prev), 12000) << k;
        EXPECT_EQ(Real(hammer, v::anglediv), 360) << k;
    }
    EXPECT_TRUE(sends->calls.empty());
}

// The mirrored hammer's head lies 84 pixels the other way.
TEST_F(Hammer, TheFlippedHammerKicksAtItsOtherEnd) {
    Value hammer = MakeHammer(o::obj_hammer_flip, 1500, 800);
    Value part = Make(o::obj_platform_2x1, 1300, 860);
    CallRecorder rec({"physics_apply_impulse"});
    Report(hammer, part, 0, 1400, 800);
    ASSERT_EQ(rec.Of("physics_apply_impulse").size(), 1u);
    const RecordedCall kick = rec.Of("physics_apply_impulse")[0];
    EXPECT_EQ((std::vector<double>{kick.Arg(0), kick.Arg(1)}), (std::vector<double>{1416, 800}));
    EXPECT_NEAR(kick.Arg(2), 80, 1e-6) << "from the contact at the left back to the head";
    EXPECT_NEAR(kick.Arg(3), 0, 1e-6);
}

class HammerImpact : public Hammer {
protected:
    void SetUp() override {
        Hammer::SetUp();
        Join(0, 600, 1000);
        ListenAt(1500, 800);
    }
    static void Crush(double builder, const Value& part) {
        s::__lf_scr_hammer_impact(builder, at(part)[v::xstart], at(part)[v::ystart], at(part)[v::object_index]);
    }
};

// The crushed part bursts into blocks over its box and goes, counted for the builder, its hammer's
// angle forgotten and the crunch played there; a football is never crushed; a checkpoint or an
// indestructible piece of the course breaks the hammer instead, counted as well.
TEST_F(HammerImpact, WhatTheCrushBreaks) {
    struct Case {
        const char* name;
        ObjectId part;
        bool partGoes, hammerGoes, counted;
    };
    const Case cases[] = {
        {"a platform", o::obj_platform_2x1, true, false, true},
        {"a football", o::obj_football, false, false, false},
        {"a checkpoint", o::obj_checkpoint_1, false, true, true},
        {"the finish", o::obj_platform_finish, false, true, true},
    };
    for (const Case& c : cases) {
        global[g::partsdestroyed][0] = 0;
        Value hammer = MakeHammer(o::obj_hammer, 1500, 800);
        at(hammer)[v::angle_prev] = 55;
        Value part = Make(c.part, 2000, 800);
        Value box = c.hammerGoes ? hammer : part;
        const double left = Real(box, v::bbox_left), top = Real(box, v::bbox_top);
        const int blocks = (int)(Real(box, v::bbox_right) - left) / 12 * ((int)(Real(box, v::bbox_bottom) - top) / 12);
        CallRecorder rec({"part_particles_create", "audio_play_sound_on"},
                         {{"audio_play_sound_on", [](auto&) { return Value(67); }}});
        Crush(0, part);
        EXPECT_EQ(Exists(part), !c.partGoes) << c.name;
        EXPECT_EQ(Exists(hammer), !c.hammerGoes) << c.name;
        EXPECT_EQ(global[g::partsdestroyed][0], Value(c.counted ? 1 : 0)) << c.name;
        auto made = rec.Of("part_particles_create");
        ASSERT_EQ((int)made.size(), c.counted ? blocks : 0) << c.name;
        if (!made.empty()) {
            EXPECT_EQ((std::vector<double>{made[0].Arg(1), made[0].Arg(2)}), (std::vector<double>{left + 12, top}));
            EXPECT_EQ(made[0].args[3], global[g::block].Peek());
        }
        auto crunch = rec.Of("audio_play_sound_on");
        ASSERT_EQ(crunch.size(), c.counted ? 1u : 0u) << c.name;
        if (c.counted) {
            EXPECT_EQ(crunch[0].Arg(1), 12);
        }
        if (c.partGoes) {
            EXPECT_EQ(Real(hammer, v::angle_prev), 12000);
        }
        for (const Value& id : {hammer, part})
            if (Exists(id)) b::instance_destroy(id);
    }
}

// Two hammers of one builder: a crushed part goes once, counted once, the crunch at one hammer;
// an indestructible part breaks both. A level hammer counts nobody outside the campaign, and
// player 0 in it.
TEST_F(HammerImpact, HammersOfOneBuilderAndOfTheLevel) {
    Value a = MakeHammer(o::obj_hammer, 1000, 800), b2 = MakeHammer(o::obj_hammer_flip, 1400, 800);
    Value part = Make(o::obj_platform_2x1, 2000, 800);
    at(a)[v::angle_prev] = 55;
    at(b2)[v::angle_prev] = 55;
    {
        CallRecorder rec({"audio_play_sound_on"});
        Crush(0, part);
        EXPECT_EQ(rec.Of("audio_play_sound_on").size(), 1u);
    }
    EXPECT_FALSE(Exists(part));
    EXPECT_EQ(global[g::partsdestroyed][0], Value(1));
    EXPECT_EQ(Real(a, v::angle_prev) == 12000, Real(b2, v::angle_prev) != 12000) << "one hammer's reset";
    Crush(0, Make(o::obj_platform_finish, 2400, 800));
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b2));

    struct Case {
        const char* mode;
        double own, first;   // the count of player 0 after, and of player 1
    };
    for (Case c : {Case{"alltogether", 0, 0}, Case{"sp_campaign", 1, 0}}) {
        global[g::gamemode] = c.mode;
        global[g::partsdestroyed][0] = 0;
        Value level = MakeHammer(o::obj_hammer, 1000, 500, -4);
        Value p = Make(o::obj_platform_2x1, 2000, 500);
        Crush(-4, p);
        EXPECT_FALSE(Exists(p)) << c.mode;
        EXPECT_EQ(global[g::partsdestroyed][0], Value(c.own)) << c.mode;
        EXPECT_EQ(global[g::partsdestroyed][1], Value(c.first)) << c.mode;
        b::instance_destroy(level);
    }
    // A second copy of a crush finds nothing; a player's crush from a peer that does not own him
    // does nothing.
    global[g::gamemode] = "alltogether";
    Value h = MakeHammer(o::obj_hammer, 1000, 300);
    Value p = Make(o::obj_platform_2x1, 2000, 300);
    const double xs = Real(p, v::xstart), ys = Real(p, v::ystart);
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = Value(global[g::playeruid][0]).Real() + 5;
    s::__lf_scr_hammer_impact(0, xs, ys, o::obj_platform_2x1.index);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_TRUE(Exists(p));
    s::__lf_scr_hammer_impact(0, xs, ys, o::obj_platform_2x1.index);
    EXPECT_FALSE(Exists(p));
    global[g::partsdestroyed][0] = 0;
    s::__lf_scr_hammer_impact(0, xs, ys, o::obj_platform_2x1.index);
    EXPECT_EQ(global[g::partsdestroyed][0], Value(0));
    EXPECT_TRUE(Exists(h));
}

}  // namespace
}  // namespace level_objects_test
