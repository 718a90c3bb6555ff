// A tank's fragments: each member's throw and the launch sound; the knocks on what a fragment lies
// on, up a pitch step each, counted to four, after which it goes; the quiet resting fragment; a
// player heard only as a fresh touch. A fragment's step runs here on its own, the fragment placed
// where the case needs it, its last knock ended by the test before the next where the case wants.
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

constexpr double kOnTheFloor = kFloorTop - 12;   // a fragment's centre 4 px into the floor's top

class Debris : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
    }
    // A fragment of `object` at (x, y), still, level.
    static Value Piece(ObjectId object, double x, double y) {
        Value id = b::instance_create_layer(x, y, "foreground", object);
        Place(id, x, y, 0);
        return id;
    }
    static void Place(const Value& id, double x, double y, double speed) {
        auto p = at(id);
        p[v::phy_position_x] = x;
        p[v::phy_position_y] = y;
        p[v::phy_rotation] = 0;
        p[v::phy_speed_x] = speed;
        p[v::phy_speed_y] = 0;
        p[v::phy_angular_velocity] = 0;
        // The position read by the step's overlap tests follows the body at once.
        p[v::x] = x;
        p[v::y] = y;
    }
    static void Step(const Value& id) { Event(id, k::ev_step, k::ev_step_normal); }
    static void EndKnock(const Value& id) {
        if (Value(b::audio_is_playing(at(id)[v::impact])).Real() > 0.5) b::audio_stop_sound(at(id)[v::impact]);
    }
};

// Each member's throw at its own place, the only push its code gives, and the launch sound 215 on
// its emitter at 0.3 of the gain its two hearing radii give (the listener: the camera, with no
// player about).
TEST_F(Debris, EachMembersThrow) {
    struct Case {
        ObjectId object;
        double ix, iy, full, falloff;
    };
    const Case cases[] = {
        {o::obj_tankdebris1, 0, -20, 100, 600},  {o::obj_tankdebris2, 20, 0, 300, 1000},
        {o::obj_tankdebris3, -20, 0, 300, 1000}, {o::obj_tankdebris11, 0, -6, 300, 1000},
        {o::obj_tankdebris21, 6, -2, 100, 600},  {o::obj_tankdebris31, -4, 0, 100, 600},
    };
    global[g::camx] = 1000;
    global[g::camy] = 500;
    for (const Case& c : cases) {
        CallRecorder rec({"physics_apply_impulse", "audio_play_sound_on", "audio_sound_gain"});
        Value piece = b::instance_create_layer(1400, 500, "foreground", c.object);
        auto push = rec.Of("physics_apply_impulse");
        ASSERT_EQ(push.size(), 1u) << c.object.index;
        EXPECT_EQ(push[0].self, piece.Real());
        EXPECT_EQ((std::vector<double>{push[0].Arg(0), push[0].Arg(1), push[0].Arg(2), push[0].Arg(3)}),
                  (std::vector<double>{1400, 500, c.ix, c.iy}))
            << c.object.index;
        auto launch = rec.Of("audio_play_sound_on");
        ASSERT_EQ(launch.size(), 1u);
        EXPECT_EQ(launch[0].args[0], Value(at(piece)[v::emitter]));
        EXPECT_EQ(launch[0].Arg(1), 215);
        EXPECT_EQ(launch[0].Arg(2), 0);
        const double d = 400, g = d <= c.full ? 1 : (c.falloff - (d - c.full)) / c.falloff;
        ASSERT_EQ(rec.Of("audio_sound_gain").size(), 1u);
        EXPECT_NEAR(rec.Of("audio_sound_gain")[0].Arg(1), 0.3 * g, 1e-6) << c.object.index;
        auto p = at(piece);
        for (VarId var : {v::cat, v::part}) EXPECT_EQ(Value(p[var]), Value(-1));
        EXPECT_EQ(Value(p[v::pitch]), Value(1));
        EXPECT_EQ(Value(p[v::impact]), Value(-4));
        EXPECT_EQ(Value(p[v::col]), Value(0));
        EXPECT_EQ(Value(p[v::soundcount]), Value(0));
        EXPECT_EQ(Value(p[v::coll]), Value(16777215)) << "white until its maker tints it";
        b::instance_destroy(piece);
    }
}

// Sliding on the floor, a fragment knocks each time its last knock has ended, up a step of pitch
// each (1, 1.2, 1.4, 1.6) at 0.8 of its gain; not while a knock still plays. The step after the
// fourth it goes, and its emitter with it.
TEST_F(Debris, FourKnocksAndGone) {
    global[g::camx] = 1000;
    global[g::camy] = kOnTheFloor;
    Value piece = Piece(o::obj_tankdebris21, 1000, kOnTheFloor);
    const Value emitter = at(piece)[v::emitter];
    std::vector<double> pitches, gains;
    for (int knock = 0; knock < 4; ++knock) {
        Place(piece, 1000, kOnTheFloor, 5);
        CallRecorder rec({"audio_sound_gain"});
        Step(piece);
        ASSERT_EQ(Real(piece, v::soundcount), knock + 1);
        EXPECT_EQ(Real(piece, v::col), 1);
        Voice knockVoice = VoiceOf(at(piece)[v::impact]);
        EXPECT_TRUE(knockVoice.sound == 60 || knockVoice.sound == 61) << knockVoice.sound;
        pitches.push_back(knockVoice.pitch);
        ASSERT_EQ(rec.calls.size(), 1u);
        gains.push_back(rec.calls[0].Arg(1));
        if (knock == 3) break;
        // A knock still playing: no other.
        Place(piece, 1000, kOnTheFloor, 5);
        Step(piece);
        EXPECT_EQ(Real(piece, v::soundcount), knock + 1);
        EndKnock(piece);
    }
    for (size_t k = 0; k < pitches.size(); ++k) EXPECT_NEAR(pitches[k], 1 + 0.2 * k, 1e-5) << k;
    EXPECT_EQ(gains, (std::vector<double>(4, 0.8)));
    EXPECT_EQ(Real(piece, v::pitch), 1) << "back to 1 after 1.6";
    EXPECT_TRUE(Exists(piece));
    Step(piece);
    EXPECT_FALSE(Exists(piece));
    EXPECT_FALSE(Value(b::audio_emitter_exists(emitter)).Real() > 0.5);
}

// Lying still (speed 1 or less) a fragment counts the touch every step and sounds nothing; it stays.
TEST_F(Debris, RestingQuietly) {
    Value piece = Piece(o::obj_tankdebris1, 1400, kOnTheFloor);
    CallRecorder rec({"audio_play_sound_on"});
    for (int k = 0; k < 10; ++k) {
        Place(piece, 1400, kOnTheFloor, 0.9);
        Step(piece);
        EXPECT_EQ(Real(piece, v::col), 1);
    }
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(Real(piece, v::soundcount), 0);
    Frames(60);
    EXPECT_TRUE(Exists(piece)) << "no timer ends it";
}

// A player counts only as a fresh touch: once the fragment is free of everything for a step; a
// player and the ground at once count through the ground, every step.
TEST_F(Debris, APlayerOnlyAsAFreshTouch) {
    Value tank = Tank(0, 2000);
    Frames(3);
    const double tx = Real(tank, v::x), ty = Real(tank, v::y);
    Value piece = Piece(o::obj_tankdebris3, tx, ty);
    struct Move {
        const char* what;
        double x, y;
        double col, knocks;
    };
    const Move moves[] = {
        {"onto the player", tx, ty, 1, 1},
        {"still on it", tx, ty, 1, 1},
        {"free of everything", tx, ty - 300, 0, 1},
        {"on it again", tx, ty, 1, 2},
        {"on it and the floor", tx + 60, kOnTheFloor, 1, 3},
        {"still on both", tx + 60, kOnTheFloor, 1, 4},
    };
    for (const Move& m : moves) {
        Place(piece, m.x, m.y, 5);
        Step(piece);
        EXPECT_EQ(Real(piece, v::col), m.col) << m.what;
        EXPECT_EQ(Real(piece, v::soundcount), m.knocks) << m.what;
        EndKnock(piece);
    }
}

}  // namespace
}  // namespace tank_test
