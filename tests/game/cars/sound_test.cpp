// The car's voice, read back from the audio layer's voices: which sound each handle plays, the
// gain it is set to (or fading to), its pitch and whether it is paused. The sound step runs on a
// car standing in Cars' room with its state set by the test, so each case sets exactly what the
// step reads; one-shots are 150 ms long, so each is read right after the step that starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "car_room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"

namespace cars_test {
namespace {

struct VoiceState {
    bool found = false;
    int sound = -1;
    double gain = 0;   // the gain it has, or the one it is fading to
    double pitch = 0;
    bool loop = false;
    bool onEmitter = false;
    bool playing = false;
    bool paused = false;
};

VoiceState Voice(const Value& handle) {
    VoiceState out;
    if (!is_real(handle) && !is_int32(handle) && !is_int64(handle)) return out;
    const int32_t id = handle.Int();
    AudioVoice* v = Audio_FindVoice(id);
    if (!v || !v->active) return out;
    out.found = true;
    out.sound = v->soundId;
    out.gain = v->fadeEndTime != 0 ? v->fadeTargetGain : v->gain;
    out.pitch = v->pitch;
    out.loop = v->loop;
    out.onEmitter = v->emitter != nullptr;
    out.playing = Audio_IsPlaying(id);
    out.paused = Audio_IsPaused(id);
    return out;
}

class CarSound : public CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        ASSERT_TRUE(game.WaitForAudioGroups());
        car = MakeCar(6, 600, kFloorTop - 40);
        game.Step(5);   // on its wheels, horn played
        Quiet();
    }

    // Every state the sound step reads, set as a car standing on the ground with nothing to say.
    void Quiet() {
        auto c = at(car);
        for (VarId var : {v::spd, v::fwd, v::bwd, v::braking, v::motor, v::flat, v::jump, v::reverse, v::land, v::glassland,
                          v::bangsound, v::sound_ah, v::info, v::tankmagic, v::lovemagic})
            c[var] = 0;
        c[v::wheelcontact1] = 1;
        c[v::wheelcontact2] = 1;
        c[v::visible] = 1;
        c[v::started] = 1;
        at(c[v::wheel])[v::gooride] = 0;
        at(c[v::wheel2])[v::gooride] = 0;
    }

    void Sound() {
        TSL_WITH(car) { s::scr_car_sound(); }
    }

    VoiceState Of(VarId handle) { return Voice(Var(car, handle)); }

    Value car;
};

// Offline every car hears itself: volume 1, or 0.8 for each of several players at one screen.
// The idle loop runs at 1.4 times that, the engine at 1.5 times, the skid at the volume.
TEST_F(CarSound, LoopGainsFollowTheVolume) {
    struct Case {
        const char* mode;
        bool second;
        double volume;
    } cases[] = {
        {"party", false, 1},
        {"alltogether", false, 1},   // one player: the screen is its own
        {"alltogether", true, 0.8},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        if (c.second && global[g::playercount] < 2) {
            MakeCar(6, 1400, kFloorTop - 40, 0, 1);
            game.Step(2);
            Quiet();
        }
        at(car)[v::spd] = 0;
        Sound();
        VoiceState idle = Of(v::station);
        ASSERT_TRUE(idle.found) << c.mode;
        EXPECT_EQ(idle.sound, 98) << c.mode;   // model 6's idle loop
        EXPECT_TRUE(idle.loop && idle.onEmitter) << c.mode;
        EXPECT_NEAR(idle.gain, 1.4 * c.volume, 1e-6) << c.mode;

        at(car)[v::spd] = 30;
        at(car)[v::fwd] = 1;
        at(car)[v::braking] = 1;
        Sound();
        EXPECT_TRUE(Of(v::station).paused) << c.mode;
        VoiceState engine = Of(v::drive1);
        ASSERT_TRUE(engine.found) << c.mode;
        EXPECT_EQ(engine.sound, 91) << c.mode;
        EXPECT_TRUE(engine.loop && engine.onEmitter) << c.mode;
        EXPECT_NEAR(engine.gain, 1.5 * c.volume, 1e-6) << c.mode;
        VoiceState skid = Of(v::brake1);
        ASSERT_TRUE(skid.found) << c.mode;
        EXPECT_GE(skid.sound, 111) << c.mode;
        EXPECT_LE(skid.sound, 121) << c.mode;
        EXPECT_NEAR(skid.gain, c.volume, 1e-6) << c.mode;

        // Standing again: the idle loop resumes, the engine fades out paused.
        at(car)[v::spd] = 0;
        at(car)[v::braking] = 0;
        Sound();
        EXPECT_FALSE(Of(v::station).paused) << c.mode;
        EXPECT_NEAR(Of(v::station).gain, 1.4 * c.volume, 1e-6) << c.mode;
        EXPECT_TRUE(Of(v::drive1).paused) << c.mode;
        EXPECT_NEAR(Of(v::drive1).gain, 0, 1e-6) << c.mode;
    }
}

// Model 6 takes 120 speed units to a whole step of pitch; the base is higher in the air and in
// reverse, reverse winning when both flags are up, and with neither the pitch stays.
TEST_F(CarSound, EnginePitch) {
    struct Case {
        const char* what;
        double spd;
        int fwd, bwd, contact;
        double pitch;
    } cases[] = {
        {"forwards in the air", 60, 1, 0, 0, 1.6},
        {"forwards on the ground", 60, 1, 0, 1, 1.5},
        {"reversing in the air", -60, 0, 1, 0, 1.8},
        {"reversing on the ground", -60, 0, 1, 1, 1.7},
        {"both flags: reverse wins", 60, 1, 1, 1, 1.7},
        {"neither flag: kept", 90, 0, 0, 1, 1.7},
    };
    for (const Case& c : cases) {
        auto a = at(car);
        a[v::spd] = c.spd;
        a[v::fwd] = c.fwd;
        a[v::bwd] = c.bwd;
        a[v::wheelcontact1] = c.contact;
        a[v::wheelcontact2] = 0;
        Sound();
        EXPECT_NEAR(Value(Var(car, v::pitch)).Real(), c.pitch, 1e-9) << c.what;
        EXPECT_NEAR(Of(v::drive1).pitch, c.pitch, 1e-6) << c.what;
    }
}

// The horn sounds once after each set-up of the car, plain, at gain 3.
TEST_F(CarSound, HornOncePerSetUp) {
    const int horn = 129;   // model 6's horn
    auto hornsIn = [&](int steps) {
        CallRecorder rec({"audio_play_sound", "audio_sound_gain"});
        game.Step(steps);
        int horns = 0;
        for (size_t i = 0; i < rec.calls.size(); ++i) {
            const RecordedCall& call = rec.calls[i];
            if (call.name != "audio_play_sound" || call.Arg(0) != horn) continue;
            ++horns;
            EXPECT_EQ(call.self, Value(car).Real());
            if (i + 1 >= rec.calls.size()) {
                ADD_FAILURE() << "no gain after the horn";
                break;
            }
            EXPECT_EQ(rec.calls[i + 1].name, "audio_sound_gain");
            EXPECT_EQ(rec.calls[i + 1].Arg(1), 3);
            EXPECT_EQ(rec.calls[i + 1].Arg(2), 0);
        }
        return horns;
    };
    EXPECT_EQ(hornsIn(10), 0) << "the horn of this set-up has sounded";
    TSL_WITH(car) { s::scr_init_car(); }
    EXPECT_EQ(Var(car, v::started), Value(0));
    EXPECT_EQ(hornsIn(10), 1);
    EXPECT_EQ(Var(car, v::started), Value(1));

    // Read back from its voice as well.
    at(car)[v::started] = 0;
    Sound();
    bool heard = false;
    for (AudioVoice* v : g_Audio.voices)
        if (v && v->active && v->soundId == horn && v->emitter == nullptr) {
            heard = true;
            EXPECT_NEAR(v->gain, 3, 1e-6);
        }
    EXPECT_TRUE(heard);
}

// A hidden car, or one about to turn into the tank or the love car, keeps no loop playing: what
// the step starts it stops again.
TEST_F(CarSound, HiddenOrSwitchingCarKeepsNoLoop) {
    struct Case {
        const char* what;
        VarId flag;
        double value;
    } cases[] = {{"hidden", v::visible, 0}, {"becoming the tank", v::tankmagic, 1}, {"becoming the love car", v::lovemagic, 1}};
    for (const Case& c : cases) {
        for (double spd : {0.0, 40.0}) {
            Quiet();
            at(car)[c.flag] = c.value;
            at(car)[v::spd] = spd;
            at(car)[v::flat] = 1;
            at(car)[v::braking] = 1;
            Sound();
            for (VarId loop : {v::station, v::drive1, v::brake, v::brake1, v::flatsnd})
                EXPECT_FALSE(static_cast<bool>(Value(b::audio_is_playing(Var(car, loop))))) << c.what << " at " << spd;
        }
    }
}

// While the hint says "checkpoint", the cue plays again each time the last one has ended; at the
// finish both finish cues play, plain.
TEST_F(CarSound, HintCues) {
    at(car)[v::info] = 3;
    Sound();
    VoiceState first = Of(v::cpsound);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.sound, 50);
    EXPECT_FALSE(first.onEmitter);
    Value firstHandle = Var(car, v::cpsound);
    Sound();
    EXPECT_EQ(Var(car, v::cpsound), firstHandle) << "not restarted while it plays";
    b::audio_stop_sound(firstHandle);   // as when it ends
    Sound();
    EXPECT_NE(Var(car, v::cpsound), firstHandle);
    EXPECT_EQ(Of(v::cpsound).sound, 50);

    b::audio_stop_sound(Var(car, v::cpsound));
    at(car)[v::info] = 4;
    Sound();
    EXPECT_EQ(Of(v::cpsound).sound, 52);
    EXPECT_EQ(Of(v::apsound).sound, 51);
    EXPECT_FALSE(Of(v::apsound).onEmitter);
}

// The braking skid fades out when the braking ends and is stopped once its gain is down to 0; the
// voice is held paused so that it cannot end on its own meanwhile.
TEST_F(CarSound, BrakingSkidStopsOnceFaded) {
    at(car)[v::braking] = 1;
    Sound();
    Value skid = Var(car, v::brake1);
    ASSERT_TRUE(Voice(skid).found);
    b::audio_pause_sound(skid);

    at(car)[v::braking] = 0;
    Sound();
    EXPECT_TRUE(Voice(skid).playing) << "still fading";
    EXPECT_NEAR(Voice(skid).gain, 0, 1e-6) << "fading to 0";

    b::audio_sound_gain(skid, 0, 0);   // the fade has run its course
    Sound();
    EXPECT_FALSE(static_cast<bool>(Value(b::audio_is_playing(skid))));
}

// One-shots at the step's volume: the impact at 0.6 of it, a landing, the turn round by facing;
// each request flag is cleared once its sound starts.
TEST_F(CarSound, OneShotsAndTheirFlags) {
    CallRecorder rec({"audio_play_sound_on", "audio_sound_gain"});
    struct Case {
        const char* what;
        VarId flag;
        double flipx;
        std::vector<int> sounds;
        double gain;
        bool cleared;
    } cases[] = {
        {"impact", v::bangsound, 1, {57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72}, 0.6, true},
        {"damage", v::sound_ah, 1, {25, 26, 27}, 1, true},
        {"landing", v::land, 1, {73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85}, 1, true},
        {"landing on glass", v::glassland, 1, {253}, 1, true},
        {"turning round to the right", v::reverse, 1, {102}, 1, false},
        {"turning round to the left", v::reverse, -1, {103}, 1, false},
        {"jump", v::jump, 1, {123, 124, 125, 126, 127, 128}, 1, false},
    };
    for (const Case& c : cases) {
        Quiet();
        at(car)[v::flipx] = c.flipx;
        at(car)[c.flag] = 1;
        rec.Clear();
        Sound();
        int played = -1;
        size_t at_ = 0;
        for (size_t i = 0; i < rec.calls.size(); ++i)
            if (rec.calls[i].name == "audio_play_sound_on" && !rec.calls[i].args[2]) {
                played = (int)rec.calls[i].Arg(1);
                at_ = i;
            }
        EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), played), c.sounds.end()) << c.what << ": " << played;
        ASSERT_LT(at_ + 1, rec.calls.size()) << c.what;
        EXPECT_EQ(rec.calls[at_ + 1].name, "audio_sound_gain") << c.what;
        EXPECT_NEAR(rec.calls[at_ + 1].Arg(1), c.gain, 1e-9) << c.what;
        if (c.cleared) {
            EXPECT_EQ(Var(car, c.flag), Value(0)) << c.what;
        }
    }
}

// Goo on either wheel keeps the goo loop going at the volume; off the goo it stops.
TEST_F(CarSound, GooLoop) {
    at(at(car)[v::wheel2])[v::gooride] = 1;
    Sound();
    VoiceState goo = Of(v::goosnd);
    ASSERT_TRUE(goo.found);
    EXPECT_EQ(goo.sound, 274);
    EXPECT_TRUE(goo.loop);
    EXPECT_NEAR(goo.gain, 1, 1e-6);
    Value handle = Var(car, v::goosnd);
    Sound();
    EXPECT_EQ(Var(car, v::goosnd), handle);
    at(at(car)[v::wheel2])[v::gooride] = 0;
    Sound();
    EXPECT_FALSE(static_cast<bool>(Value(b::audio_is_playing(handle))));
}

// A flat tyre is heard while the moving car has a wheel down; in the air and standing it pauses.
TEST_F(CarSound, FlatTyreLoop) {
    at(car)[v::flat] = 1;
    at(car)[v::spd] = 20;
    at(car)[v::fwd] = 1;
    Sound();
    VoiceState flat = Of(v::flatsnd);
    ASSERT_TRUE(flat.found);
    EXPECT_EQ(flat.sound, 104);
    EXPECT_FALSE(flat.paused);
    at(car)[v::wheelcontact1] = 0;
    at(car)[v::wheelcontact2] = 0;
    Sound();
    EXPECT_TRUE(Of(v::flatsnd).paused) << "in the air";
    at(car)[v::wheelcontact1] = 1;
    Sound();
    EXPECT_FALSE(Of(v::flatsnd).paused) << "down again";
    EXPECT_NEAR(Of(v::flatsnd).gain, 1, 1e-6);
    at(car)[v::spd] = 0;
    Sound();
    EXPECT_TRUE(Of(v::flatsnd).paused) << "standing";
}

// The mirror gives every peer the owner's start flag and drive speed; anything else a peer sends
// changes nothing and says so once.
TEST_F(CarSound, MirrorBody) {
    CallScriptIndex(si::__lf_scr_car_sound_, 0, 0, 42.5);
    EXPECT_EQ(Var(car, v::started), Value(0));
    EXPECT_EQ(Var(car, v::spd), Value(42.5));
    CallScriptIndex(si::__lf_scr_car_sound_, 0, true, -3);
    EXPECT_EQ(Var(car, v::spd), Value(-3));

    struct Case {
        const char* what;
        std::vector<Value> args;
    } cases[] = {
        {"no speed", {0, 1}},
        {"text for the speed", {0, 1, "60"}},
        {"an endless speed", {0, 1, HUGE_VAL}},
        {"no number for a speed", {0, 1, NAN}},
        {"an array for the flag", {0, Value::Array(1), 60}},
        {"text for the player", {"0", 1, 60}},
        {"four arguments", {0, 1, 60, 1}},
    };
    for (const Case& c : cases) {
        at(car)[v::started] = 1;
        at(car)[v::spd] = 7;
        std::string console = harness::CaptureConsole([&] {
            switch (c.args.size()) {
                case 2: CallScriptIndex(si::__lf_scr_car_sound_, c.args[0], c.args[1]); break;
                case 3: CallScriptIndex(si::__lf_scr_car_sound_, c.args[0], c.args[1], c.args[2]); break;
                case 4: CallScriptIndex(si::__lf_scr_car_sound_, c.args[0], c.args[1], c.args[2], c.args[3]); break;
            }
        });
        EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(Var(car, v::started), Value(1)) << c.what;
        EXPECT_EQ(Var(car, v::spd), Value(7)) << c.what;
    }
    // A player nobody plays is no fault.
    CallScriptIndex(si::__lf_scr_car_sound_, 3, 1, 60);
    EXPECT_EQ(Var(car, v::spd), Value(7));
}

// An emitter that has gone is made anew, and the car's voices go on from it.
TEST_F(CarSound, EmitterMadeAnew) {
    Value before = Var(car, v::emitter);
    Audio_EmitterFree(Value(before).Int());
    ASSERT_FALSE(static_cast<bool>(Value(b::audio_emitter_exists(before))));
    at(car)[v::spd] = 25;
    at(car)[v::fwd] = 1;
    Sound();
    EXPECT_TRUE(static_cast<bool>(Value(b::audio_emitter_exists(Var(car, v::emitter)))));
    Sound();
    EXPECT_TRUE(Of(v::drive1).found && Of(v::drive1).onEmitter);
}

}  // namespace
}  // namespace cars_test
