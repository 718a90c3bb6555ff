// The goo cannon: its mount hands the barrel its aim half a second after it is put down, the
// barrel fires a blob a second along itself in a race while the goo limit and the pause let it,
// and the blob it fires at a car welds to it, grows, lingers near the car and bursts. The pair
// goes as one.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/room.h"

#include "goo_room.h"

namespace largetraps_test {
namespace {

class GooCannon : public GooRoom {
protected:
    // The blob with network id `index`, of either size, or noone.
    static Value WithIndex(ObjectId kind, double index) {
        for (const Value& blob : All(kind))
            if (Real(blob, v::index) == index) return blob;
        return -4;
    }
    // The calls of `name` that ran as `self`.
    static std::vector<RecordedCall> Of(const CallRecorder& r, const std::string& name, const Value& self) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : r.Of(name))
            if (c.self == self.Real()) out.push_back(c);
        return out;
    }
    static int Droplets(const CallRecorder& r, const Value& blob) {
        int n = 0;
        for (const RecordedCall& c : Of(r, "part_particles_create", blob))
            n += c.args.size() > 3 && c.args[3] == Value(global[g::goodrop]) ? 1 : 0;
        return n;
    }
    static std::vector<double> Sounds(const CallRecorder& r, const Value& self) {
        std::vector<double> out;
        for (const RecordedCall& c : Of(r, "audio_play_sound_on", self)) out.push_back(c.Arg(1));
        return out;
    }
};

// Player 1's mount turned 270 by the placer, firing right at player 0's car, which is held against
// a wall by D: the hand-over at 15 steps, the first shot 30 steps into the race and one a second
// after it, the blob welded to the car, grown and lingering by it, and each size's burst.
TEST_F(GooCannon, FiresAtTheCarAndTheGooGrowsLingersAndBursts) {
    Value car = Car(0, 900);
    Place(o::obj_platform_6x6, 1188, 1056);   // the wall the car drives against
    o::obj_control[v::race] = 0;
    CallRecorder calls({"audio_play_sound_on", "physics_joint_weld_create", "part_particles_create"});
    Value mount = Mount(600, 1160, 270);
    Value cannon = Cannon(mount);
    EXPECT_NEAR(Real(mount, v::phy_rotation), -270, 1e-4);
    EXPECT_EQ(Real(cannon, v::creator), mount.Real());
    game.Step(kFrames / 2 - 1);
    EXPECT_EQ(Real(cannon, v::go), 0) << "before the hand-over";
    EXPECT_EQ(Real(cannon, v::base_angle), 0);
    EXPECT_EQ(Real(cannon, v::builder), -4);
    game.Step(1);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 90, 1e-4);
    EXPECT_EQ(Real(cannon, v::base_angle), 90);
    EXPECT_EQ(Real(cannon, v::go), 1);
    EXPECT_EQ(Real(cannon, v::builder), kBuilder);
    game.Step(20);
    EXPECT_TRUE(Blobs().empty()) << "no shot outside a race";

    o::obj_control[v::race] = 1;
    game.KeyDown(kKeyD);
    game.Step(1);
    EXPECT_EQ(Value(at(cannon)[v::alarm][1]), Value(kFrames)) << "the first step of the race arms the reload";
    const double muzzleX = Real(cannon, v::x) + 92, muzzleY = Real(cannon, v::y);
    std::vector<int> fired;
    Value first = -4;
    int welded = -1, grown = -1, lingering = -1, gone = -1;
    Value large = -4;
    for (int f = 1; f <= 400 && gone < 0; ++f) {
        game.Step(1);
        for (const Value& blob : All(o::obj_goo)) {
            if (Real(blob, v::index) != (double)fired.size() + 1) continue;
            fired.push_back(f);
            SCOPED_TRACE(testing::Message() << "blob " << fired.size());
            EXPECT_EQ(Real(blob, v::xstart), muzzleX);
            EXPECT_EQ(Real(blob, v::ystart), muzzleY);
            EXPECT_EQ(Real(blob, v::impulsex), 25);
            EXPECT_EQ(Real(blob, v::impulsey), 0);
            // Its body set off at that speed; later shots may meet the goo heaped on the car at once.
            if (fired.size() == 1) {
                EXPECT_NEAR(Real(blob, v::phy_speed_x), 25, 0.5);
            }
            EXPECT_EQ(Real(blob, v::canon), cannon.Real());
            EXPECT_EQ(Real(blob, v::creator), -4);
            if (fired.size() == 1) first = blob;
        }
        if (welded < 0 && Exists(first) && Real(first, v::stick) == 0) {
            welded = f;
            EXPECT_EQ(Value(at(first)[v::partner][0]), car);
            EXPECT_EQ(Real(first, v::playerjoint), 1);
            EXPECT_EQ(Value(at(first)[v::playerpartner][0]), car);
            EXPECT_EQ(Real(first, v::playerconnected), 0);
            std::vector<RecordedCall> weld = Of(calls, "physics_joint_weld_create", first);
            ASSERT_EQ(weld.size(), 1u);
            const double anchorX = Value(at(first)[v::colx][0]).Real(), anchorY = Value(at(first)[v::coly][0]).Real();
            EXPECT_EQ((std::vector<double>{weld[0].Arg(0), weld[0].Arg(1), weld[0].Arg(2), weld[0].Arg(3), weld[0].Arg(5),
                                           weld[0].Arg(6), weld[0].Arg(7)}),
                      (std::vector<double>{first.Real(), car.Real(), anchorX, anchorY, 5, 1, 1}));
            // The anchor is the contact's point at the car's back, not the blob's centre.
            EXPECT_NEAR(anchorX, Real(car, v::x) - 48, 12);
            EXPECT_EQ(Welds(first).size(), 1u);
            EXPECT_EQ(Sounds(calls, first), std::vector<double>{kStickSound});
        }
        // The growth, run where its alarm runs, so that what it hands on is seen before a step.
        if (grown < 0 && welded > 0 && Exists(first) && Value(at(first)[v::alarm][0]) == Value(1)) {
            grown = f + 1;
            const double vx = Real(first, v::phy_speed_x), vy = Real(first, v::phy_speed_y);
            const double x = Real(first, v::x), y = Real(first, v::y);
            Event(first, k::ev_alarm, 0);
            EXPECT_FALSE(Exists(first));
            large = WithIndex(o::obj_goo_l, 1);
            ASSERT_TRUE(Exists(large));
            EXPECT_NEAR(Real(large, v::phy_speed_x), vx, 1e-4);
            EXPECT_NEAR(Real(large, v::phy_speed_y), vy, 1e-4);
            EXPECT_NEAR(Real(large, v::x), x, 1e-3);
            EXPECT_NEAR(Real(large, v::y), y, 1e-3);
            EXPECT_EQ(Real(large, v::stick), -1);
            EXPECT_EQ(Real(large, v::playerjoint), 0);
            EXPECT_EQ(Real(large, v::creator), -4);
            EXPECT_TRUE(Welds(large).empty());
            const int drops = Droplets(calls, first);
            EXPECT_GE(drops, 4);
            EXPECT_LE(drops, 8);
            const std::vector<double> sounds = Sounds(calls, first);
            EXPECT_EQ(sounds.front(), kStickSound);
            EXPECT_EQ(sounds.back(), kSplat);
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSplat), 1);
            EXPECT_GT(Real(large, v::alarm), 0) << "this seed's first timer is not the one that never runs";
        }
        if (grown > 0 && lingering < 0 && Exists(large) && Value(at(large)[v::alarm][1]).Real() > 0) {
            lingering = f;
            const double linger = Value(at(large)[v::alarm][1]).Real();
            EXPECT_GE(linger, 3 * kFrames - 1);
            EXPECT_LE(linger, 6 * kFrames - 1);
            EXPECT_LE(lingering - grown, 2 * kFrames);
        }
        if (lingering > 0 && !Exists(large)) {
            gone = f;
            const int drops = Droplets(calls, large);
            EXPECT_GE(drops, 6);
            EXPECT_LE(drops, 12);
            EXPECT_EQ(Sounds(calls, large), std::vector<double>{kSplatBig}) << "it welded without a sound";
            EXPECT_GE(gone - lingering, 3 * kFrames);
            EXPECT_LE(gone - lingering, 6 * kFrames);
        }
    }
    game.KeyUp(kKeyD);
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired[0], kFrames) << "30 steps after the race's first";
    for (size_t k = 1; k < fired.size(); ++k) EXPECT_EQ(fired[k] - fired[k - 1], kFrames) << "shot " << k + 1;
    EXPECT_GT(welded, 0) << "the first blob met the car";
    ASSERT_GT(grown, 0) << "it grew";
    EXPECT_GE(grown - fired[0], 2 * kFrames);
    EXPECT_LE(grown - fired[0], 4 * kFrames);
    EXPECT_GT(gone, 0) << "the large blob lingered and went";
    // Every shot played the shot sound on the barrel's emitter.
    EXPECT_EQ(Sounds(calls, cannon), std::vector<double>(fired.size(), kShotSound));
    for (const RecordedCall& c : Of(calls, "audio_play_sound_on", cannon))
        EXPECT_EQ(c.Arg(0), Real(cannon, v::emitter));
}

// The hand-over: a new mount gives its barrel its own turn; a restored one its saved aim, both
// brought into 0 to 360, the turning range centred on the mount's turn.
TEST_F(GooCannon, TheHandOverAimsTheBarrel) {
    struct Case {
        const char* name;
        bool loaded;
        double rot, mountTurn;
        double aim, base, kept;   // the barrel's angle and centre; the mount's rot after
    };
    const Case cases[] = {
        {"a mount turned 90", false, 0, 90, 90, 90, 90},
        {"the placer's 270", false, 0, -270, 90, 90, -270},
        {"a restored mount keeps its saved aim", true, 120, 90, 120, 90, 120},
        {"a saved aim below 0 comes round", true, -30, 0, 330, 0, -30},
        {"a saved aim past a turn comes round", true, 370, 0, 10, 0, 370},
        {"a mount turned -30", false, 0, -30, 330, 330, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value mount = Mount(1500, 600, 0, 2);
        // As a level loader restores it, in the step it is made.
        auto m = at(mount);
        m[v::phy_rotation] = c.mountTurn;
        if (c.loaded) {
            m[v::rot] = c.rot;
            m[v::loaded] = 1;
        }
        Value cannon = Cannon(mount);
        game.Step(kFrames / 2);
        EXPECT_NEAR(Real(cannon, v::phy_rotation), c.aim, 1e-3);
        EXPECT_NEAR(Real(cannon, v::base_angle), c.base, 1e-3);
        EXPECT_NEAR(Real(mount, v::rot), c.kept, 1e-3);
        EXPECT_EQ(Real(cannon, v::builder), 2);
        EXPECT_EQ(Real(cannon, v::go), 1);
        b::instance_destroy(mount);
    }
}

// Either half takes the other with it, and nothing of the barrel's sound is left.
TEST_F(GooCannon, DestroyingEitherHalfRemovesBoth) {
    for (bool mountFirst : {true, false}) {
        SCOPED_TRACE(mountFirst ? "the mount" : "the barrel");
        Value mount = ReadyMount(1500, 600, 0);
        Value cannon = Cannon(mount);
        Value emitter = at(cannon)[v::emitter];
        Value turning = b::audio_play_sound_on(emitter, kTurnSound, true, 1);
        at(cannon)[v::snda] = turning;
        ASSERT_TRUE(static_cast<bool>(b::audio_is_playing(turning)));
        b::instance_destroy(mountFirst ? mount : cannon);
        EXPECT_FALSE(Exists(mount));
        EXPECT_FALSE(Exists(cannon));
        EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(turning)));
        EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(emitter)));
        game.Step(1);
    }
}

// Fewer than 11 blobs of either size: the armed barrel fires and its mount is white; 11 hold the
// shot and turn the mount red, until a blob goes: then the held shot goes at once.
TEST_F(GooCannon, TheGooLimitHoldsTheShot) {
    Value mount = ReadyMount(300, 600, 0);
    Value cannon = Cannon(mount);
    const Value red = global[g::colour][2];
    auto drawn = [&] {
        CallRecorder draws({"draw_sprite_ext"});
        Event(mount, k::ev_draw, 0);
        std::vector<RecordedCall> d = draws.Of("draw_sprite_ext");
        return d.empty() ? Value(-1) : d[0].args[7];
    };
    struct Case {
        int small, large;
        bool fires;
    };
    const Case cases[] = {{0, 0, true}, {10, 0, true}, {5, 5, true}, {0, 10, true}, {11, 0, false}, {6, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.small << " small, " << c.large << " large");
        for (int k = 0; k < c.small + c.large; ++k)
            Blob(k < c.small ? o::obj_goo : o::obj_goo_l, 2000 + 60 * k, 1100);
        at(cannon)[v::canshoot] = 1;
        at(cannon)[v::alarm][1] = -1;
        game.Step(1);
        EXPECT_EQ(Count(o::obj_goo) + Count(o::obj_goo_l), c.small + c.large + (c.fires ? 1 : 0));
        EXPECT_EQ(Real(cannon, v::canshoot), c.fires ? 0 : 1);
        EXPECT_EQ(Real(mount, v::gammo), c.fires || c.small + c.large < 11 ? 1 : 0);
        EXPECT_EQ(drawn(), c.fires ? Value(16777215) : red);
        if (!c.fires) {
            game.Step(3);
            EXPECT_EQ(Real(cannon, v::canshoot), 1) << "held";
            EXPECT_EQ(Value(at(cannon)[v::alarm][1]), Value(-1)) << "no reload while held";
            b::instance_destroy(All(o::obj_goo_l).empty() ? All(o::obj_goo).back() : All(o::obj_goo_l).back());
            game.Step(1);
            EXPECT_EQ(Real(cannon, v::canshoot), 0) << "the held shot went in the first step below the limit";
            EXPECT_EQ(Count(o::obj_goo) + Count(o::obj_goo_l), 11);
        }
        ClearBlobs();
        game.Step(1);
    }
}

// Paused, the armed barrel holds its shot; it goes in the first step the game runs again.
TEST_F(GooCannon, ThePauseHoldsTheShot) {
    Value cannon = Cannon(ReadyMount(300, 600, 0));
    at(cannon)[v::canshoot] = 1;
    at(cannon)[v::alarm][1] = -1;
    global[g::pause] = 1;
    game.Step(5);
    EXPECT_EQ(Count(o::obj_goo), 0);
    EXPECT_EQ(Real(cannon, v::canshoot), 1);
    EXPECT_EQ(Value(at(cannon)[v::alarm][1]), Value(-1));
    global[g::pause] = 0;
    game.Step(1);
    EXPECT_EQ(Count(o::obj_goo), 1);
    EXPECT_EQ(Value(at(cannon)[v::alarm][1]), Value(kFrames)) << "the reload starts from that shot";
}

// A barrel not yet handed its aim never starts its reload, race or not.
TEST_F(GooCannon, NoReloadBeforeTheHandOver) {
    Value mount = Mount(300, 600, 0);
    at(mount)[v::alarm][0] = -1;
    Value cannon = Cannon(mount);
    game.Step(2 * kFrames);
    EXPECT_EQ(Real(cannon, v::go), 0);
    EXPECT_EQ(Value(at(cannon)[v::alarm][1]), Value(-1));
    EXPECT_EQ(Count(o::obj_goo), 0);
}

// The shot leaves the muzzle, 92 pixels out along the barrel, at 25 a step; the fire call turns
// the barrel to the sender's angle first, and every shot takes the next network id.
TEST_F(GooCannon, TheShotLeavesAlongTheBarrel) {
    Value mount = ReadyMount(1500, 600, 0);
    Value cannon = Cannon(mount);
    const double cx = Real(cannon, v::x), cy = Real(cannon, v::y);
    at(cannon)[v::canshoot] = 1;
    game.Step(1);
    ASSERT_EQ(Count(o::obj_goo), 1) << "a barrel at 0 fires straight up";
    Value up = All(o::obj_goo)[0];
    EXPECT_EQ(Real(up, v::xstart), cx);
    EXPECT_EQ(Real(up, v::ystart), cy - 92);
    EXPECT_EQ(Real(up, v::impulsex), 0);
    EXPECT_EQ(Real(up, v::impulsey), -25);
    const double firstIndex = Real(up, v::index);
    ClearBlobs();
    struct Case {
        double angle, dx, dy;
    };
    const Case cases[] = {{90, 92, 0}, {-90, -92, 0}, {180, 0, 92}, {45, 65.0538, -65.0538}, {30, 46, -79.6743}};
    double index = firstIndex;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        s::__lf_obj_goocanon_step_2(Real(cannon, v::xstart), Real(cannon, v::ystart), c.angle);
        EXPECT_NEAR(Real(cannon, v::phy_rotation), c.angle, 1e-4);
        ASSERT_EQ(Count(o::obj_goo), 1);
        Value blob = All(o::obj_goo)[0];
        EXPECT_NEAR(Real(blob, v::x), cx + c.dx, 1e-3);
        EXPECT_NEAR(Real(blob, v::y), cy + c.dy, 1e-3);
        EXPECT_NEAR(Real(blob, v::phy_speed_x), c.dx * 25 / 92, 1e-3);
        EXPECT_NEAR(Real(blob, v::phy_speed_y), c.dy * 25 / 92, 1e-3);
        EXPECT_EQ(Real(blob, v::index), ++index);
        EXPECT_EQ(Value(global[g::g_goo_id]), Value(index));
        EXPECT_EQ(Real(blob, v::canon), cannon.Real());
        ClearBlobs();
    }
    // A call naming no cannon's start makes nothing.
    s::__lf_obj_goocanon_step_2(cx + 1, cy, 0);
    EXPECT_EQ(Count(o::obj_goo), 0);
    EXPECT_EQ(Value(global[g::g_goo_id]), Value(index));
}

// The shot's sound plays on every peer; only the current player's peer sends the fire call.
TEST_F(GooCannon, OnlyTheCurrentPlayersPeerFires) {
    Value cannon = Cannon(ReadyMount(1500, 600, 0));
    for (bool current : {false, true}) {
        SCOPED_TRACE(current ? "current" : "not current");
        // In a network race, player 1 plays the turn; here the machine plays player 1 or not.
        global[g::g_rpc_net_is_active] = 1;
        o::obj_control[v::ffa_pl] = 1;
        global[g::playeruid][1] = current ? Value(global[g::g_rpc_net_local_uid]) : Value(424242);
        at(cannon)[v::canshoot] = 1;
        sends->calls.clear();
        CallRecorder sounds({"audio_play_sound_on"});
        Step(cannon);
        global[g::g_rpc_net_is_active] = 0;
        std::vector<RecordedCall> played = sounds.Of("audio_play_sound_on");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].Arg(1), kShotSound);
        EXPECT_EQ(Real(cannon, v::canshoot), 0);
        std::vector<SentCall> fired = Sent(si::__lf_obj_goocanon_step_2);
        ASSERT_EQ(fired.size(), current ? 1u : 0u);
        if (current) {
            EXPECT_EQ(Numbers(fired[0]), (std::vector<double>{Real(cannon, v::xstart), Real(cannon, v::ystart), 0}));
        }
        ClearBlobs();
    }
}

// The turn call keeps the barrel within 80 degrees of its mount's turn and the mount's copy
// with it; a call naming no cannon's start turns nothing.
TEST_F(GooCannon, TheTurnCallClamps) {
    Value mount = ReadyMount(1500, 600, 270);
    Value cannon = Cannon(mount);
    struct Case {
        double step, after;
    } cases[] = {{0.8, 90.8}, {-0.8, 90}, {100, 170}, {0.8, 170}, {-1000, 10}, {-0.8, 10}, {45.5, 55.5}};
    for (const Case& c : cases) {
        s::__lf_obj_goocanon_step_1(1500, 600, c.step);
        EXPECT_NEAR(Real(cannon, v::phy_rotation), c.after, 1e-3) << "step " << c.step;
        EXPECT_NEAR(Real(mount, v::rot), c.after, 1e-3) << "step " << c.step;
    }
    s::__lf_obj_goocanon_step_1(1501, 600, 10);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 55.5, 1e-3);
}

// Any peer may send the turn and the fire: a misfit, or a call that comes while the room has no
// physics world, is ignored with one warning and changes nothing.
TEST_F(GooCannon, AMisfitCallIsIgnoredWithOneWarning) {
    Value cannon = Cannon(ReadyMount(1500, 600, 270));
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"turn: no step", [] { s::__lf_obj_goocanon_step_1(1500, 600); }},
        {"turn: step NaN", [&] { s::__lf_obj_goocanon_step_1(1500, 600, nan); }},
        {"turn: step infinite", [&] { s::__lf_obj_goocanon_step_1(1500, 600, inf); }},
        {"turn: x a text", [] { s::__lf_obj_goocanon_step_1("1500", 600, 0.8); }},
        {"turn: y an array", [] { s::__lf_obj_goocanon_step_1(1500, Value::Array(600), 0.8); }},
        {"fire: nothing", [] { s::__lf_obj_goocanon_step_2(); }},
        {"fire: angle NaN", [&] { s::__lf_obj_goocanon_step_2(1500, 600, nan); }},
        {"fire: x infinite", [&] { s::__lf_obj_goocanon_step_2(-inf, 600, 90); }},
        {"fire: angle a text", [] { s::__lf_obj_goocanon_step_2(1500, 600, "90"); }},
        {"fire: an angle no body can hold", [] { s::__lf_obj_goocanon_step_2(1500, 600, 1e39); }},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(Warnings(c.call, &text), 1) << c.name << ": " << text;
        EXPECT_NEAR(Real(cannon, v::phy_rotation), 90, 1e-4) << c.name;
        EXPECT_EQ(Count(o::obj_goo), 0) << c.name;
    }
    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    const int warned = Warnings([] {
        s::__lf_obj_goocanon_step_1(1500, 600, 0.8);
        s::__lf_obj_goocanon_step_2(1500, 600, 0);
    });
    Run_Room->physicsWorld = world;
    EXPECT_EQ(warned, 2) << "one a call";
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 90, 1e-4);
    EXPECT_EQ(Count(o::obj_goo), 0);
}

}  // namespace
}  // namespace largetraps_test
