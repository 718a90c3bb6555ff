// The sound controller on the packed game: its set-up from the volume file, the match music's
// sync group, the volumes written when it goes, and the emitters handed over for freeing.
#include "sound_game.h"

#include "audio/audio.h"
#include "harness/call_builtin.h"

namespace settings_test {
namespace {

class SoundControl : public SoundGame {};

// A fresh save area: the defaults, the mixer set up, the four layers in the sync group, silent
// and not started; the menu track comes in at the music gain 0.6 × 0.7.
TEST_F(SoundControl, FreshSaveArea) {
    Start();
    EXPECT_EQ(global[g::mastervol], Value(1));
    EXPECT_EQ(global[g::maxmuvol], Value(0.6));
    EXPECT_EQ(global[g::maxsfxvol], Value(1));
    EXPECT_EQ(global[g::muvol], Value(0.6));
    EXPECT_EQ(global[g::sfxvol], Value(1));
    EXPECT_EQ(Audio_FalloffModel(), 3);
    EXPECT_EQ(Audio_ChannelCount(), 256);
    Value sg = Control(v::sg);
    EXPECT_FALSE(b::audio_sync_group_is_playing(sg));
    for (int track : {364, 365, 366, 367}) {
        EXPECT_TRUE(OggPlayer_HoldsSound(Audio_GetSound(track))) << track << " is in the group";
        EXPECT_EQ(GainOf(track).now, 0) << track;
    }
    struct Pair {
        VarId var;
        int a, b;
    };
    for (Pair p : {Pair{v::rm, 364, 365}, Pair{v::bm, 366, 367}, Pair{v::endtune, 368, 369}}) {
        Value chosen = Control(p.var);
        EXPECT_TRUE(chosen == p.a || chosen == p.b) << p.a;
    }
    EXPECT_EQ(Control(v::muvol_fac), Value(1));
    EXPECT_EQ(Control(v::mutemaster), Value(-1));
    EXPECT_EQ(Control(v::mastervolprev), Value(1));
    EXPECT_EQ(Control(v::controlling), Value(0));
    EXPECT_EQ(Control(v::fadeimg), Value(1));
    EXPECT_EQ(Control(v::voltype), Value(0));
    EXPECT_EQ(s::qs_list_size(Control(v::destroy_emitterlist)), Value(0));

    game.Step(45);
    EXPECT_TRUE(b::audio_is_playing(kMenuTrack));
    EXPECT_NEAR(GainOf(kMenuTrack).now, 0.42, 1e-6);
    EXPECT_EQ(GainOf(kMenuTrack).ms, 0) << "the fade is over and the track follows the volume";
}

// A file with the master volume alone: the other two from the defaults. A value that is no finite
// number reads as its key's default, while one outside 0 to 1 stays.
TEST_F(SoundControl, VolumeFileRead) {
    struct Case {
        const char* text;
        double master, music, sfx, muvol, sfxvol;
    };
    const Case cases[] = {
        {"[volume]\r\nmaster=\"0.500000\"\r\n", 0.5, 0.6, 1, 0.3, 0.5},
        {"[volume]\r\nmaster=\"nan\"\r\nmusic=\"inf\"\r\nsfx=\"-1e999\"\r\n", 1, 0.6, 1, 0.6, 1},
        {"[volume]\r\nmaster=\"1.500000\"\r\nmusic=\"-0.500000\"\r\nsfx=\"2\"\r\n", 1.5, -0.5, 2, -0.75, 3},
        {"[other]\r\nmaster=\"0.2\"\r\n", 1, 0.6, 1, 0.6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReturningPlayer player;
        GameHarness game;
        std::filesystem::path path = player.File(std::string("scrivlet/") + kVolumeFile);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << c.text;
        game.Seed(88);
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(3);
        EXPECT_EQ(game.Global(g::mastervol), Value(c.master));
        EXPECT_EQ(game.Global(g::maxmuvol), Value(c.music));
        EXPECT_EQ(game.Global(g::maxsfxvol), Value(c.sfx));
        EXPECT_EQ(game.Global(g::muvol), Value(c.muvol));
        EXPECT_EQ(game.Global(g::sfxvol), Value(c.sfxvol));
    }
}

// The game end and the destroy event write the three settings as "%f" text.
TEST_F(SoundControl, VolumesWrittenWhenItGoes) {
    Start();
    global[g::mastervol] = 0.25;
    global[g::maxmuvol] = 0.5;
    global[g::maxsfxvol] = 0.75;
    ASSERT_FALSE(files.Exists(kVolumeFile));
    harness::CallBuiltinOn("event_perform", b::instance_find(o::obj_sound_control, 0), {7, 3});
    EXPECT_EQ(VolumeLines(File(kVolumeFile)), VolumeLines(0.25, 0.5, 0.75));
    ASSERT_TRUE(std::filesystem::remove(files.Path(kVolumeFile)));
    global[g::maxsfxvol] = 0.125;
    TSL_WITH(o::obj_sound_control) { b::instance_destroy(); }
    EXPECT_EQ(VolumeLines(File(kVolumeFile)), VolumeLines(0.25, 0.5, 0.125));
}

// Handed-over emitters are freed in tens at the 15-second tick, first 450 steps after the
// controller's first step; fewer than ten wait, and one freed meanwhile by its owner is skipped.
TEST_F(SoundControl, EmittersFreedInTens) {
    Start();
    Value list = Control(v::destroy_emitterlist);
    Value emitters = b::array_create(10, -1);
    for (int i = 0; i < 9; ++i) {
        emitters[i] = b::audio_emitter_create();
        TSL_WITH(o::obj_sound_control) { s::qs_list_add(list, emitters[i]); }
    }
    // The controller came with the title room's controller in this step; its first step arms the
    // clean-up.
    EXPECT_EQ(o::obj_sound_control[v::alarm][2], Value(-1));
    game.Step(1);
    EXPECT_EQ(o::obj_sound_control[v::alarm][2], Value(450));
    game.Step(450);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(b::audio_emitter_exists(emitters[i])) << i;
    EXPECT_EQ(s::qs_list_size(list), Value(9));
    EXPECT_EQ(o::obj_sound_control[v::alarm][2], Value(450)) << "armed again for 15 seconds";

    b::audio_emitter_free(emitters[4]);
    emitters[9] = b::audio_emitter_create();
    TSL_WITH(o::obj_sound_control) { s::qs_list_add(list, emitters[9]); }
    game.Step(449);
    EXPECT_EQ(s::qs_list_size(list), Value(10));
    EXPECT_TRUE(b::audio_emitter_exists(emitters[0]));
    game.Step(1);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(b::audio_emitter_exists(emitters[i])) << i;
    EXPECT_EQ(s::qs_list_size(list), Value(0));
}

}  // namespace
}  // namespace settings_test
