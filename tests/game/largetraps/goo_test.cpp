// The goo blobs' own life: their first timers, the small blob's growth, the large blob's end by
// the nearest car, their flickering look, the end step's checks (speed, the room's bottom, the
// no-building zone, vanished partners, the side edges) and the burst each size leaves.
#include <functional>
#include <set>

#include "goo_room.h"

namespace largetraps_test {
namespace {

class Goo : public GooRoom {
protected:
    static void EndStep(const Value& blob) { Event(blob, k::ev_step, k::ev_step_end); }
    // The burst of `blob`, destroyed now, with every `irandom` drawing 0 (the liquid's chance
    // taken, each droplet sent along 0 degrees).
    struct Burst {
        std::vector<double> sounds;
        int drops = 0, flakes = 0;
        std::vector<double> liquids;   // the objects it made
    };
    static Burst BurstOf(const Value& blob, const std::function<void()>& end) {
        CallRecorder calls({"irandom", "audio_play_sound_on", "part_particles_create", "instance_create_layer"},
                           {{"irandom", [](const std::vector<Value>&) { return Value(0); }}});
        end();
        Burst out;
        // What the blob's own events did, not the liquid object's.
        const double self = blob.Real();
        for (const RecordedCall& c : calls.Of("audio_play_sound_on"))
            if (c.self == self) out.sounds.push_back(c.Arg(1));
        for (const RecordedCall& c : calls.Of("part_particles_create")) {
            if (c.self != self) continue;
            out.drops += c.args[3] == Value(global[g::goodrop]) ? 1 : 0;
            out.flakes += c.args[3] == Value(global[g::snowflake]) ? 1 : 0;
        }
        for (const RecordedCall& c : calls.Of("instance_create_layer"))
            if (c.self == self) out.liquids.push_back(c.Arg(3));
        return out;
    }
};

// The first timers: a small blob grows after 2 to 4 seconds; a large one ends after 0 to 2, or 4
// to 8 in the tank game.
TEST_F(Goo, FirstTimers) {
    struct Case {
        ObjectId kind;
        bool tank;
        double low, high;
    };
    const Case cases[] = {{o::obj_goo, false, 60, 120}, {o::obj_goo, true, 60, 120},
                          {o::obj_goo_l, false, 0, 60},  {o::obj_goo_l, true, 120, 240}};
    for (const Case& c : cases) {
        global[g::tankgame] = c.tank ? 1 : 0;
        std::set<double> seen;
        for (int k = 0; k < 40; ++k) {
            Value blob = b::instance_create_layer(2000, 300, "instances", c.kind);
            const double t = Value(at(blob)[v::alarm][0]).Real();
            EXPECT_GE(t, c.low);
            EXPECT_LE(t, c.high);
            seen.insert(t);
            b::instance_destroy(blob, false);
        }
        EXPECT_GT(seen.size(), 10u) << "drawn, not fixed";
    }
    global[g::tankgame] = 0;
}

// A small blob's state when it is made, and what growth hands the large blob.
TEST_F(Goo, GrowthKeepsPlaceVelocityLauncherAndId) {
    Value launcher = CannonOf(Tank(kBuilder, 300));
    Value small = b::instance_create_layer(2000, 600, "instances", o::obj_goo);
    EXPECT_EQ(Real(small, v::stick), -1);
    EXPECT_EQ(Value(at(small)[v::partner][1]), Value(-4));
    EXPECT_EQ(Value(at(small)[v::joint][0]), Value(-4));
    EXPECT_EQ(Value(at(small)[v::playerpartner][3]), Value(-4));
    EXPECT_EQ(Real(small, v::playerconnected), -1);
    EXPECT_TRUE(static_cast<bool>(Value(at(small)[v::phy_bullet])));
    EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(at(small)[v::emitter])));
    auto s = at(small);
    s[v::creator] = launcher;
    s[v::index] = 17;
    s[v::phy_speed_x] = 7;
    s[v::phy_speed_y] = -3;
    s[v::playerjoint] = 1;
    s[v::stick] = 0;
    const double x = Real(small, v::x), y = Real(small, v::y);
    Event(small, k::ev_alarm, 0);
    EXPECT_FALSE(Exists(small));
    ASSERT_EQ(Count(o::obj_goo_l), 1);
    Value large = All(o::obj_goo_l)[0];
    EXPECT_EQ(Value(at(large)[v::creator]), launcher);
    EXPECT_EQ(Real(large, v::index), 17);
    EXPECT_NEAR(Real(large, v::phy_speed_x), 7, 1e-4);
    EXPECT_NEAR(Real(large, v::phy_speed_y), -3, 1e-4);
    EXPECT_EQ(Real(large, v::x), x);
    EXPECT_EQ(Real(large, v::y), y);
    EXPECT_EQ(Real(large, v::stick), -1) << "a fresh record";
    EXPECT_EQ(Real(large, v::playerjoint), 0);
    EXPECT_FALSE(static_cast<bool>(Value(at(large)[v::phy_bullet])));
}

// The large blob's first timer: a car within 180 pixels makes it linger 3 to 6 seconds, else it
// goes at once; the nearest car decides; with no car at all it stays with no timer.
TEST_F(Goo, TheNearestCarDecidesHowLongALargeBlobLingers) {
    Value lone = Blob(o::obj_goo_l, 2000, 600);
    Event(lone, k::ev_alarm, 0);
    EXPECT_TRUE(Exists(lone)) << "no car: it stays";
    EXPECT_EQ(Value(at(lone)[v::alarm][1]), Value(-1));
    b::instance_destroy(lone);

    // Cars standing at whole pixels, so that "exactly 180" is exact: players without a body. A
    // blob that goes burst as it should; one that stays is taken away without its burst.
    Value near = b::instance_create_layer(1000, 600, "instances", o::obj_player);
    Value far = b::instance_create_layer(2400, 600, "instances", o::obj_player);
    struct Case {
        const Value* car;
        double dx, dy;
        bool lingers;
    };
    const Case cases[] = {
        {&near, 180, 0, true}, {&near, 108, -144, true}, {&near, 180.5, 0, false},
        {&far, -180, 0, true}, {&far, 0, -181, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Value blob = Blob(o::obj_goo_l, Real(*c.car, v::x) + c.dx, Real(*c.car, v::y) + c.dy);
        Event(blob, k::ev_alarm, 0);
        ASSERT_EQ(Exists(blob), c.lingers);
        if (c.lingers) {
            const double t = Value(at(blob)[v::alarm][1]).Real();
            EXPECT_GE(t, 90);
            EXPECT_LE(t, 180);
            b::instance_destroy(blob, false);
        }
    }
    // Their burst asks the players for the listener, which these bare ones cannot answer.
    b::instance_destroy(near, false);
    b::instance_destroy(far, false);
    // Alarm 1 ends it.
    Value blob = Blob(o::obj_goo_l, 2000, 600);
    Event(blob, k::ev_alarm, 1);
    EXPECT_FALSE(Exists(blob));
}

// A large blob whose first timer draws 0 never runs it: it stays, with no timer running.
TEST_F(Goo, AFirstTimerOfNoneNeverRuns) {
    Car(0, 900);
    Value blob = Blob(o::obj_goo_l, 3000, 1150);
    at(blob)[v::alarm][0] = 0;
    game.Step(3 * kFrames);
    EXPECT_TRUE(Exists(blob));
    EXPECT_EQ(Value(at(blob)[v::alarm][0]), Value(-1));
    EXPECT_EQ(Value(at(blob)[v::alarm][1]), Value(-1));
}

// Drawn unscaled and unturned: green with a red part of 40 to 100 anew each frame, white in
// winter, at an alpha of 0.7 to 1.
TEST_F(Goo, TheLookFlickers) {
    for (bool winter : {false, true}) {
        SCOPED_TRACE(winter ? "winter" : "summer");
        global[g::winter] = winter ? 1 : 0;
        Value blob = Blob(o::obj_goo, 2000, 600);
        std::set<double> reds, alphas;
        CallRecorder draws({"draw_sprite_ext"});
        for (int k = 0; k < 60; ++k) Event(blob, k::ev_draw, 0);
        for (const RecordedCall& c : draws.Of("draw_sprite_ext")) {
            EXPECT_EQ((std::vector<double>{c.Arg(0), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(5), c.Arg(6)}),
                      (std::vector<double>{Real(blob, v::sprite_index), 2000, 600, 1, 1, 0}));
            const double colour = c.Arg(7);
            if (winter) {
                EXPECT_EQ(colour, 16777215);
            } else {
                const double red = colour - 187 * 256 - 40 * 65536;
                EXPECT_GE(red, 40);
                EXPECT_LE(red, 100);
                reds.insert(red);
            }
            alphas.insert(c.Arg(8));
        }
        EXPECT_EQ(alphas, (std::set<double>{0.7, 0.8, 0.9, 1.0}));
        if (!winter) {
            EXPECT_GT(reds.size(), 20u);
        }
    }
    global[g::winter] = 0;
}

// One end step of a blob set up as each case says: whether it is destroyed, and quietly or not.
TEST_F(Goo, TheEndStepsChecks) {
    Value cannon = CannonOf(Tank(kBuilder, 300));
    Value zone = b::instance_create_layer(3000, 600, "instances", o::obj_nobuilding);
    const double room = Value(global[g::room_height]).Real();
    enum Where { kOpen, kBelow, kZone };
    struct Case {
        const char* name;
        ObjectId kind;
        double speed;
        Where where;
        bool tank, fromCannon, cannonGone;
        bool destroyed;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"small at 59", o::obj_goo, 59, kOpen, false, false, false, false, {}},
        {"small faster than 60", o::obj_goo, 61, kOpen, false, false, false, true, {kSplat}},
        {"small faster than 60, tank game", o::obj_goo, 61, kOpen, true, false, false, false, {}},
        {"large faster than 60, tank game", o::obj_goo_l, 61, kOpen, true, false, false, true, {kSplatBig}},
        {"small below the room: quietly", o::obj_goo, 0, kBelow, false, false, false, true, {}},
        {"large below the room: loudly", o::obj_goo_l, 0, kBelow, false, false, false, true, {kSplatBig}},
        {"small in a no-building zone", o::obj_goo, 0, kZone, false, false, false, true, {kSplat}},
        {"large in a no-building zone", o::obj_goo_l, 0, kZone, false, false, false, true, {kSplatBig}},
        {"a living tank cannon's, tank game", o::obj_goo, 0, kZone, true, true, false, false, {}},
        {"a large one of a living tank cannon", o::obj_goo_l, 0, kZone, true, true, false, false, {}},
        {"a tank cannon's that has gone", o::obj_goo, 0, kZone, true, true, true, true, {kSplat}},
        {"a living tank cannon's outside the tank game", o::obj_goo, 0, kZone, false, true, false, true, {kSplat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        global[g::tankgame] = c.tank ? 1 : 0;
        Value blob = Blob(c.kind, c.where == kZone ? 3000 : 2000, c.where == kBelow ? room + 30 : 600);
        Value launcher = -4;
        if (c.fromCannon) {
            launcher = c.cannonGone ? b::instance_create_layer(100, 100, "instances", o::obj_tankcanon) : cannon;
            if (c.cannonGone) b::instance_destroy(launcher);
        }
        at(blob)[v::creator] = launcher;
        at(blob)[v::phy_speed_x] = c.speed;
        Burst burst = BurstOf(blob, [&] { EndStep(blob); });
        EXPECT_EQ(Exists(blob), !c.destroyed);
        EXPECT_EQ(burst.sounds, c.sounds);
        if (c.destroyed) {
            EXPECT_GT(burst.drops, 0) << "the droplets come whatever the sound";
        }
        if (c.destroyed && c.sounds.empty()) {
            EXPECT_TRUE(burst.liquids.empty()) << "no liquid from a quiet end";
        }
        if (Exists(blob)) b::instance_destroy(blob, false);
    }
    global[g::tankgame] = 0;
}

// A partner gone frees its slot and lowers the count; the other slot keeps its partner.
TEST_F(Goo, AVanishedPartnerFreesItsSlot) {
    Value a = Place(o::obj_platform_1x1, 2000, 300), b = Place(o::obj_platform_1x1, 2200, 300);
    Value blob = Blob(o::obj_goo, 2100, 600);
    auto g = at(blob);
    g[v::stick] = 1;
    g[v::partner][0] = a;
    g[v::partner][1] = b;
    g[v::playerjoint] = 1;   // no wrap-around
    b::instance_destroy(a);
    EndStep(blob);
    EXPECT_EQ(Real(blob, v::stick), 0);
    EXPECT_EQ(Value(at(blob)[v::partner][0]), Value(-4));
    EXPECT_EQ(Value(at(blob)[v::partner][1]), b);
    EndStep(blob);
    EXPECT_EQ(Real(blob, v::stick), 0) << "counted once";
}

// At a side edge a free large blob wraps around; a small one only while it has ridden no car.
TEST_F(Goo, WhichBlobsWrapAround) {
    const double width = Value(global[g::room_width]).Real();
    struct Case {
        const char* name;
        ObjectId kind;
        double stick, joined;
        bool wraps;
    };
    const Case cases[] = {
        {"a free small blob", o::obj_goo, -1, 0, true},
        {"a small blob that has ridden a car", o::obj_goo, -1, 1, false},
        {"a welded small blob", o::obj_goo, 0, 0, false},
        {"a large blob that has ridden a car", o::obj_goo_l, -1, 1, true},
        {"a welded large blob", o::obj_goo_l, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value blob = Blob(c.kind, width - 10, 600);
        auto g = at(blob);
        g[v::index] = 9;
        g[v::stick] = c.stick;
        g[v::playerjoint] = c.joined;
        g[v::phy_speed_x] = 5;
        sends->calls.clear();
        EndStep(blob);
        EXPECT_EQ(Sent(si::__lf_swap_stuff).size(), c.wraps ? 1u : 0u);
        EXPECT_NEAR(Real(blob, v::phy_position_x), c.wraps ? 25 : width - 10, 1e-3);
        b::instance_destroy(blob, false);
    }
}

// The burst: the liquid object (goo, or rain in winter), 4 to 8 droplets of a small blob or 6 to
// 12 of a large one (snow flakes in winter), the splat, and the emitter to the sound controller.
TEST_F(Goo, TheBurstOfEachSize) {
    struct Case {
        const char* name;
        ObjectId kind;
        bool winter, swapping;
        double liquid;   // -1: none
        int low, high;
        bool flakes;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"small", o::obj_goo, false, false, o::obj_particle_goo.index, 4, 8, false, {kSplat}},
        {"large", o::obj_goo_l, false, false, o::obj_particle_goo.index, 6, 12, false, {kSplatBig}},
        {"small in winter", o::obj_goo, true, false, o::obj_particle_rain.index, 4, 8, true, {kSplat}},
        {"large in winter", o::obj_goo_l, true, false, o::obj_particle_rain.index, 4, 12, true, {kSplatBig}},
        {"small, its wrap-around under way", o::obj_goo, false, true, -1, 4, 8, false, {}},
        {"large, its wrap-around under way", o::obj_goo_l, false, true, o::obj_particle_goo.index, 6, 12, false,
         {kSplatBig}},
    };
    Value control = b::instance_find(o::obj_sound_control, 0);
    ASSERT_TRUE(Exists(control));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        global[g::winter] = c.winter ? 1 : 0;
        std::set<int> counts;
        for (int k = 0; k < 30; ++k) {
            Value blob = Blob(c.kind, 2000, 600);
            at(blob)[v::swap] = c.swapping ? 1 : 0;
            Value emitter = at(blob)[v::emitter];
            Burst burst = BurstOf(blob, [&] { b::instance_destroy(blob); });
            EXPECT_EQ(burst.sounds, c.sounds);
            const int n = c.flakes ? burst.flakes : burst.drops;
            EXPECT_EQ(c.flakes ? burst.drops : burst.flakes, 0);
            EXPECT_GE(n, c.low);
            EXPECT_LE(n, c.high);
            counts.insert(n);
            EXPECT_EQ(burst.liquids, c.liquid < 0 ? std::vector<double>{} : std::vector<double>{c.liquid});
            Value list = at(control)[v::destroy_emitterlist];
            EXPECT_EQ(s::qs_list_find_value(list, s::qs_list_size(list) - 1), emitter) << "handed over";
        }
        EXPECT_GT(counts.size(), 2u);
        TSL_WITH(o::obj_particle_goo) { b::instance_destroy(); }
        TSL_WITH(o::obj_particle_rain) { b::instance_destroy(); }
    }
    global[g::winter] = 0;
}

// A blob's burst splat plays on after the blob is gone: its emitter, handed to the sound
// controller, is no longer the blob's, and the blob's Clean Up leaves it and the splat alone.
TEST_F(Goo, TheSplatOutlastsItsBlob) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    for (ObjectId kind : {o::obj_goo, o::obj_goo_l}) {
        SCOPED_TRACE(kind.index == o::obj_goo.index ? "a small blob" : "a large blob");
        Value blob = Blob(kind, 2000, 600);
        const Value emitter = at(blob)[v::emitter];
        b::instance_destroy(blob);
        const int splat = kind.index == o::obj_goo.index ? kSplat : kSplatBig;
        EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(splat))) << "the splat, as the blob went";
        EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(emitter))) << "its emitter, the sound controller's now";
        b::audio_stop_sound(splat);
        TSL_WITH(o::obj_particle_goo) { b::instance_destroy(); }
    }
}

}  // namespace
}  // namespace largetraps_test
