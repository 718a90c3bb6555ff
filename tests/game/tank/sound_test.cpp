// The tank's running sounds, read back from the audio layer's voices: which sound each handle
// plays, its gain or the gain it fades to and over how long, its pitch, whether it loops or is
// paused. The sound step runs on a tank standing in Cars' room with its state set by the test, so
// that each case sets exactly what the step reads; the player pause keeps the frames from running
// it themselves, and the audio layer takes the game's clock, so that a frame is 33 ms of fading.
// One-shots are 150 ms long, so each is read right after the step that starts it.
#include "audio/mixer.h"
#include "core/timing.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "tank_room.h"

namespace tank_test {
namespace {

// Every voice of `sound` the audio layer holds now.
std::vector<int32_t> VoicesOf(int sound) {
    std::vector<int32_t> out;
    for (AudioVoice* v : g_Audio.voices)
        if (v && v->active && v->stopCountdown == 0 && v->soundId == sound) out.push_back(v->voiceId);
    return out;
}

bool Playing(const Value& handle) { return Value(b::audio_is_playing(handle)).Real() > 0.5; }

class TankSound : public TankRoom {
protected:
    void SetUp() override {
        TankRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        Audio_SetClock(&Timing_GameTime);
        tank = Tank(0, 1000);
        Frames(5);
        global[g::playerpause] = 1;
        Quiet();
        driveLoop = Value(global[g::snd_drive][99]).Int();
        idleLoop = Value(global[g::snd_station][99]).Int();
        divisor = Value(global[g::snd_pitch][99]).Real();
    }
    void TearDown() override {
        Audio_SetClock(nullptr);
        TankRoom::TearDown();
    }

    // A started tank standing on its wheels with nothing to say.
    void Quiet() {
        auto t = at(tank);
        for (VarId var : {v::spd, v::fwd, v::bwd, v::braking, v::motor, v::flat, v::jump, v::reverse, v::bangsound,
                          v::sound_ah, v::info, v::tankmagic, v::swap, v::undergoo})
            t[var] = 0;
        t[v::wheelcontact1] = 1;
        t[v::wheelcontact2] = 1;
        t[v::visible] = 1;
        t[v::started] = 1;
        at(t[v::wheel])[v::gooride] = 0;
        at(t[v::wheel2])[v::gooride] = 0;
    }
    void Sound() {
        TSL_WITH(tank) { s::scr_tank_sound(); }
    }
    Voice Of(VarId handle) { return VoiceOf(at(tank)[handle]); }
    void StopAll(std::initializer_list<VarId> handles) {
        for (VarId h : handles)
            if (Playing(at(tank)[h])) b::audio_stop_sound(at(tank)[h]);
    }

    Value tank;
    int driveLoop = -1, idleLoop = -1;
    double divisor = 1;
};

// The first run plays the start sound at gain 2 and, in the same run, starts the idle loop; a tank
// carried across the edge changes nothing, not even its emitter's place, and its loop goes on.
TEST_F(TankSound, TheStartAndTheEdge) {
    StopAll({v::station, v::drive1});
    b::audio_stop_sound(132);   // the tank's own start in the set-up
    at(tank)[v::started] = 0;
    at(tank)[v::station] = -4;
    at(tank)[v::swap] = 1;
    const Value emitter = at(tank)[v::emitter];
    b::audio_emitter_position(emitter, 0, 0, 0);
    CallRecorder rec({"randomize"});
    Sound();
    EXPECT_EQ(Real(tank, v::started), 0) << "carried across the edge";
    EXPECT_TRUE(VoicesOf(132).empty());
    EXPECT_FALSE(Playing(at(tank)[v::station]));
    EXPECT_EQ(Value(harness::CallBuiltin("audio_emitter_get_x", emitter)), Value(0)) << "the emitter stays";
    EXPECT_TRUE(rec.calls.empty()) << "no fresh seed either";

    at(tank)[v::swap] = 0;
    Sound();
    EXPECT_EQ(rec.calls.size(), 1u) << "every run not skipped seeds afresh";
    EXPECT_EQ(Real(tank, v::started), 1);
    std::vector<int32_t> start = VoicesOf(132);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(VoiceOf(start[0]).gain, 2, 1e-6);
    EXPECT_FALSE(VoiceOf(start[0]).loop);
    EXPECT_NEAR(Value(harness::CallBuiltin("audio_emitter_get_x", emitter)).Real(), Real(tank, v::x), 1e-3) << "the emitter follows";
    Voice idle = Of(v::station);
    ASSERT_TRUE(idle.found);
    EXPECT_EQ(idle.sound, idleLoop);
    EXPECT_TRUE(idle.loop);
    EXPECT_NEAR(idle.target, 0.6, 1e-6);
    EXPECT_EQ(idle.fadeMs, 100);

    at(tank)[v::swap] = 1;
    at(tank)[v::spd] = 20;
    Sound();
    EXPECT_FALSE(Of(v::station).paused) << "a loop playing goes on";
    EXPECT_FALSE(Of(v::drive1).found);
}

// The drive loop fades in from 0 to 0.8 over 200 ms; at rest it fades out over 20 ms, is paused
// (not stopped) once silent while the idle loop fades in over 100 ms; driving again resumes the
// same loop and fades it in again.
TEST_F(TankSound, TheEngineHandsOver) {
    Sound();   // standing: the idle loop
    at(tank)[v::spd] = 30;
    at(tank)[v::fwd] = 1;
    Sound();
    EXPECT_TRUE(Of(v::station).paused);
    const Value drive = at(tank)[v::drive1];
    Voice d = Of(v::drive1);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.sound, driveLoop);
    EXPECT_TRUE(d.loop);
    EXPECT_NEAR(d.gain, 0, 1e-6);
    EXPECT_NEAR(d.target, 0.8, 1e-6);
    EXPECT_EQ(d.fadeMs, 200);
    Frames(7);   // 233 ms: faded in
    EXPECT_NEAR(Of(v::drive1).gain, 0.8, 1e-6);

    at(tank)[v::spd] = 0;
    Sound();
    d = Of(v::drive1);
    EXPECT_NEAR(d.target, 0, 1e-6);
    EXPECT_EQ(d.fadeMs, 20);
    EXPECT_FALSE(d.paused) << "still fading";
    EXPECT_NEAR(Real(tank, v::drivegain), 0.8, 1e-6);
    Voice idle = Of(v::station);
    EXPECT_FALSE(idle.paused);
    EXPECT_NEAR(idle.target, 0.6, 1e-6);
    EXPECT_EQ(idle.fadeMs, 100);
    Frames(1);   // 33 ms: silent
    Sound();
    EXPECT_EQ(Real(tank, v::drivegain), 0);
    EXPECT_TRUE(Of(v::drive1).paused);

    at(tank)[v::spd] = 30;
    Sound();
    EXPECT_EQ(at(tank)[v::drive1], drive) << "the same loop, resumed";
    d = Of(v::drive1);
    EXPECT_FALSE(d.paused);
    EXPECT_NEAR(d.gain, 0, 1e-6);
    EXPECT_NEAR(d.target, 0.8, 1e-6);
    EXPECT_EQ(d.fadeMs, 200);
}

// The drive loop's pitch: 1 + s forwards and 1.2 + s backwards on the ground, 1.1 + s and 1.3 + s
// in the air, s the speed over the model's divisor; both flags take the backward base; neither
// keeps the last pitch. Without a wheel the tank counts as in the air.
TEST_F(TankSound, DrivePitch) {
    struct Case {
        const char* what;
        double spd;
        bool fwd, bwd, ground, wheel;
        double base;   // -1: the pitch before
    };
    const Case cases[] = {
        {"forwards on the ground", 30, true, false, true, true, 1},
        {"backwards on the ground", -30, false, true, true, true, 1.2},
        {"forwards in the air", 45, true, false, false, true, 1.1},
        {"backwards in the air", -45, false, true, false, true, 1.3},
        {"both on the ground", 12, true, true, true, true, 1.2},
        {"both in the air", 12, true, true, false, true, 1.3},
        {"neither", 60, false, false, true, true, -1},
        {"forwards, no wheel", 30, true, false, true, false, 1.1},
    };
    const Value wheel = at(tank)[v::wheel];
    for (const Case& c : cases) {
        auto t = at(tank);
        const double before = Real(tank, v::pitch);
        t[v::spd] = c.spd;
        t[v::fwd] = c.fwd ? 1 : 0;
        t[v::bwd] = c.bwd ? 1 : 0;
        t[v::wheelcontact1] = c.ground ? 1 : 0;
        t[v::wheelcontact2] = 0;
        t[v::wheel] = c.wheel ? wheel : Value(-4);
        Sound();
        const double expected = c.base < 0 ? before : c.base + std::abs(c.spd) / divisor;
        EXPECT_NEAR(Real(tank, v::pitch), expected, 1e-6) << c.what;
        EXPECT_NEAR(Of(v::drive1).pitch, expected, 1e-5) << c.what;
    }
    at(tank)[v::wheel] = wheel;
}

// The brakes on the ground: braking starts one of 111 to 121; sliding undriven at speed 1 or more
// starts one of 108, 109, 111 to 121, not while the braking sound plays; in the air both stop
// whatever `braking` says. A fading braking sound that reads silent stops.
TEST_F(TankSound, Brakes) {
    auto t = at(tank);
    // At rest and silent, whatever its landing left it.
    t[v::phy_speed_x] = 0;
    t[v::phy_speed_y] = 0;
    StopAll({v::brake, v::brake1});
    t[v::braking] = 1;
    Sound();
    Voice brake1 = Of(v::brake1);
    ASSERT_TRUE(brake1.found);
    EXPECT_TRUE(brake1.sound >= 111 && brake1.sound <= 121) << brake1.sound;
    EXPECT_FALSE(brake1.loop);

    // Sliding while the braking sound plays starts no skid.
    t[v::braking] = 0;
    t[v::motor] = 0;
    t[v::phy_speed_x] = 5;
    Sound();
    EXPECT_FALSE(Of(v::brake).found);
    EXPECT_NEAR(Of(v::brake1).target, 0, 1e-6) << "let go: the braking sound fades";
    EXPECT_EQ(Of(v::brake1).fadeMs, 100);

    StopAll({v::brake1});
    t[v::phy_speed_x] = 5;
    Sound();
    Voice skid = Of(v::brake);
    ASSERT_TRUE(skid.found);
    EXPECT_TRUE(skid.sound == 108 || skid.sound == 109 || (skid.sound >= 111 && skid.sound <= 121)) << skid.sound;
    // The braking sound may start over a skid.
    t[v::braking] = 1;
    Sound();
    EXPECT_TRUE(Of(v::brake1).found);
    EXPECT_TRUE(Of(v::brake).found);

    // In the air both stop at once.
    t[v::wheelcontact1] = 0;
    t[v::wheelcontact2] = 0;
    Sound();
    EXPECT_FALSE(Playing(t[v::brake1]));
    EXPECT_FALSE(Playing(t[v::brake]));
}

// The one-shots: a hit (one of 340, 341, 343, 342 at priority 0.7 and gain 0.6) and a crash (one
// of 25, 27, 26 at gain 1), each request cleared; the race cues; the landing on a wheel; the
// turn-around by facing. Loops: the flat tyre while moving, the goo under a wheel or the tank.
TEST_F(TankSound, OneShotsAndLoops) {
    auto t = at(tank);
    t[v::bangsound] = 1;
    t[v::sound_ah] = 1;
    Sound();
    Voice bang = Of(v::bang), bang2 = Of(v::bang2);
    ASSERT_TRUE(bang.found && bang2.found);
    EXPECT_TRUE(bang.sound >= 340 && bang.sound <= 343) << bang.sound;
    EXPECT_NEAR(bang.priority, 0.7, 1e-6);
    EXPECT_NEAR(bang.gain, 0.6, 1e-6);
    EXPECT_TRUE(bang2.sound >= 25 && bang2.sound <= 27) << bang2.sound;
    EXPECT_NEAR(bang2.gain, 1, 1e-6);
    EXPECT_EQ(Real(tank, v::bangsound), 0);
    EXPECT_EQ(Real(tank, v::sound_ah), 0);

    struct Cue {
        const char* what;
        std::function<void()> set;
        std::vector<int> sounds;
    };
    const Cue cues[] = {
        {"a checkpoint", [&] { t[v::info] = 3; }, {50}},
        {"the finish", [&] { t[v::info] = 4; }, {52, 51}},
        {"a landing", [&] { t[v::jump] = 1; }, {351, 352, 353}},
        {"turned round facing right", [&] { t[v::reverse] = 1, t[v::flipx] = 1; }, {102}},
        {"turned round facing left", [&] { t[v::reverse] = 1, t[v::flipx] = -1; }, {103}},
    };
    for (const Cue& c : cues) {
        Quiet();
        StopAll({v::cpsound, v::apsound, v::jumpsound});
        for (int s : {50, 51, 52, 102, 103, 351, 352, 353}) b::audio_stop_sound(s);
        c.set();
        Sound();
        size_t heard = 0;
        for (int s : c.sounds) heard += VoicesOf(s).size();
        // The landing is one of three; the finish both of two.
        EXPECT_EQ(heard, c.sounds.size() == 3 ? 1u : c.sounds.size()) << c.what;
    }

    Quiet();
    t[v::spd] = 20;
    t[v::flat] = 1;
    Sound();
    Voice flat = Of(v::flatsnd);
    ASSERT_TRUE(flat.found);
    EXPECT_EQ(flat.sound, 104);
    EXPECT_TRUE(flat.loop);
    t[v::flat] = 0;
    Sound();
    EXPECT_FALSE(Of(v::flatsnd).paused) << "goes on while moving after the tyre is mended";
    t[v::spd] = 0;
    Sound();
    EXPECT_TRUE(Of(v::flatsnd).paused) << "paused at rest";

    at(t[v::wheel2])[v::gooride] = 1;
    Sound();
    Voice goo = Of(v::goosnd);
    ASSERT_TRUE(goo.found);
    EXPECT_EQ(goo.sound, 274);
    EXPECT_TRUE(goo.loop);
    at(t[v::wheel2])[v::gooride] = 0;
    t[v::undergoo] = 1;
    Sound();
    EXPECT_TRUE(Playing(t[v::goosnd])) << "goo over the tank";
    t[v::undergoo] = 0;
    Sound();
    EXPECT_FALSE(Playing(t[v::goosnd]));
}

// Without its wheel the tank hears neither a landing nor goo, and a goo loop playing goes on;
// hidden, paused or about to be replaced, no loop plays after the run.
TEST_F(TankSound, NoWheelAndSilence) {
    auto t = at(tank);
    t[v::undergoo] = 1;
    Sound();
    ASSERT_TRUE(Playing(t[v::goosnd]));
    const Value wheel = t[v::wheel];
    t[v::wheel] = -4;
    t[v::undergoo] = 0;
    t[v::jump] = 1;
    for (int s : {351, 352, 353}) b::audio_stop_sound(s);
    Sound();
    EXPECT_TRUE(Playing(t[v::goosnd])) << "the goo loop goes on";
    EXPECT_TRUE(VoicesOf(351).empty() && VoicesOf(352).empty() && VoicesOf(353).empty()) << "no landing";
    t[v::wheel] = wheel;
    t[v::jump] = 0;

    struct Case {
        const char* what;
        VarId flag;
        bool global;
    };
    const Case cases[] = {{"hidden", v::visible, false}, {"paused", v::visible, true}, {"replaced", v::tankmagic, false}};
    for (const Case& c : cases) {
        Quiet();
        t[v::spd] = 20;
        t[v::flat] = 1;
        t[v::braking] = 1;
        if (c.global) global[g::pause] = 1;
        else if (c.flag.id == v::visible.id) t[v::visible] = 0;
        else t[c.flag] = 1;
        Sound();
        for (VarId loop : {v::station, v::drive1, v::brake, v::brake1, v::flatsnd})
            EXPECT_FALSE(Playing(t[loop])) << c.what;
        global[g::pause] = 0;
    }
}

}  // namespace
}  // namespace tank_test
