// The volume keys, the volume overlay and the mute key on the packed game, in the match room: a
// held modifier picks the volume, the keypad's plus and minus change it by 0.02 within 0 to 1, the
// overlay is held two seconds after the last press, fades over 50 frames and writes the volume
// file; M mutes and unmutes in the match room alone.
#include "sound_game.h"

#include <memory>

#include "game/gui/draw_spy.h"

namespace settings_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

constexpr int kCtrl = 17, kShift = 16, kAlt = 18, kPlus = 107, kMinus = 109;

class VolumeKeys : public SoundGame {
protected:
    void SetUp() override {
        Start();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(EnterMatchRoom());
        game.Step(1);
        spy = std::make_unique<DrawSpy>();
    }
    void TearDown() override {
        spy.reset();
        SoundGame::TearDown();
    }
    // The keys tapped with the modifiers held, seen in the next step.
    void Press(std::initializer_list<int> modifiers, std::initializer_list<int> keys) {
        for (int m : modifiers) game.KeyDown(m);
        for (int k : keys) game.KeyTap(k);
        game.Step(1);
        for (int m : modifiers) game.KeyUp(m);
    }
    // The overlay's draws in one step: its label, fill, icon and frame (null when not drawn).
    struct Overlay {
        const DrawCall *label = nullptr, *fill = nullptr, *icon = nullptr, *frame = nullptr;
    };
    Overlay Drawn() {
        Overlay o;
        seen = spy->calls;
        for (const DrawCall& c : seen) {
            if (c.name == "draw_text" && c.Arg(1) == 20 && c.Text(2).find("volume") != std::string::npos) o.label = &c;
            if (c.name == "draw_rectangle" && c.Arg(1) == 50) o.fill = &c;
            if (c.name == "draw_sprite_ext" && c.Arg(0) == 462) o.icon = &c;
            if (c.name == "draw_sprite_ext" && c.Arg(0) == 459 && c.Arg(3) == 50) o.frame = &c;
        }
        return o;
    }
    Overlay StepDrawn() {
        spy->Clear();
        game.Step(1);
        return Drawn();
    }
    std::unique_ptr<DrawSpy> spy;
    std::vector<DrawCall> seen;
};

// Ctrl with plus at 0.5: 0.52 and the master overlay, which after a start fades at once, over 50
// frames, and writes the file as it ends.
TEST_F(VolumeKeys, MasterUpShowsTheOverlayThatFadesAndSaves) {
    global[g::mastervol] = 0.5;
    spy->Clear();
    Press({kCtrl}, {kPlus});
    EXPECT_EQ(global[g::mastervol], Value(0.52));
    EXPECT_EQ(Control(v::voltype), Value(0));
    Overlay o = Drawn();
    ASSERT_TRUE(o.label && o.fill && o.icon && o.frame);
    EXPECT_EQ(o.label->Text(2), "Master volume 0.52") << "a space between the label and the level";
    EXPECT_EQ(o.label->Arg(0), 960);
    EXPECT_EQ(o.label->colour, 16777215u);
    EXPECT_EQ((std::vector<double>{o.fill->Arg(0), o.fill->Arg(1), o.fill->Arg(2), o.fill->Arg(3)}),
              (std::vector<double>{805, 50, 961, 70}))
        << "156 px wide";
    EXPECT_EQ(o.fill->colour, 16777215u);
    EXPECT_EQ((std::vector<double>{o.icon->Arg(2), o.icon->Arg(3), o.icon->Arg(7)}), (std::vector<double>{733, 60, 16777215}));
    EXPECT_EQ((std::vector<double>{o.frame->Arg(2), o.frame->Arg(3), o.frame->Arg(7)}), (std::vector<double>{805, 50, 0}));
    EXPECT_FLOAT_EQ(o.fill->alpha, 0.98f) << "the first overlay fades from its first frame";
    int frames = 1;
    while (StepDrawn().fill && frames < 80) ++frames;
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(Control(v::controlling), Value(0));
    EXPECT_EQ(VolumeLines(File(kVolumeFile)), VolumeLines(0.52, 0.6, 1));
}

// A press 55 steps after the first comes after that overlay has faded: the next is held for two
// seconds from the press, then fades.
TEST_F(VolumeKeys, ALaterOverlayIsHeldTwoSeconds) {
    global[g::mastervol] = 0.5;
    Press({kCtrl}, {kPlus});
    game.Step(54);
    ASSERT_EQ(Control(v::controlling), Value(0));
    spy->Clear();
    Press({kCtrl}, {kMinus});
    EXPECT_EQ(global[g::mastervol], Value(0.5));
    int held = 0;
    for (Overlay o = Drawn(); o.fill && o.fill->alpha == 1.0f && held < 100; o = StepDrawn()) ++held;
    EXPECT_EQ(held, 60);
    EXPECT_FLOAT_EQ(Drawn().fill->alpha, 0.98f);
}

// Each volume by its modifier, clamped to 0 to 1 whatever the step; two modifiers change both
// volumes and the overlay shows the last; plus and minus in one step cancel out.
TEST_F(VolumeKeys, ModifiersStepsAndLimits) {
    struct Case {
        const char* what;
        std::initializer_list<int> modifiers, keys;
        double master, sfx, music;   // before
        double master2, sfx2, music2;
        int voltype;
    };
    const Case cases[] = {
        {"shift plus at 0.99", {kShift}, {kPlus}, 0.5, 0.99, 0.5, 0.5, 1, 0.5, 1},
        {"shift plus at 1", {kShift}, {kPlus}, 0.5, 1, 0.5, 0.5, 1, 0.5, 1},
        {"shift plus above 1", {kShift}, {kPlus}, 0.5, 1.5, 0.5, 0.5, 1, 0.5, 1},
        {"alt minus at 0.01", {kAlt}, {kMinus}, 0.5, 0.5, 0.01, 0.5, 0.5, 0, 2},
        {"alt minus at 0", {kAlt}, {kMinus}, 0.5, 0.5, 0, 0.5, 0.5, 0, 2},
        {"ctrl and shift plus", {kCtrl, kShift}, {kPlus}, 0.5, 0.5, 0.5, 0.52, 0.52, 0.5, 1},
        {"ctrl plus and minus", {kCtrl}, {kPlus, kMinus}, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0},
        {"plus without a modifier", {}, {kPlus}, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::mastervol] = c.master;
        global[g::maxsfxvol] = c.sfx;
        global[g::maxmuvol] = c.music;
        o::obj_sound_control[v::controlling] = 0;
        o::obj_sound_control[v::voltype] = -1;
        Press(c.modifiers, c.keys);
        EXPECT_EQ(global[g::mastervol], Value(c.master2));
        EXPECT_EQ(global[g::maxsfxvol], Value(c.sfx2));
        EXPECT_EQ(global[g::maxmuvol], Value(c.music2));
        EXPECT_EQ(Control(v::voltype), Value(c.voltype));
        EXPECT_EQ(Control(v::controlling), Value(c.voltype >= 0 ? 1 : 0));
    }
}

// M in the match room mutes and unmutes: the group stops while muted, the master volume comes
// back as it was at muting, keys or no keys.
TEST_F(VolumeKeys, MuteInTheMatchRoom) {
    global[g::mastervol] = 0.8;
    Value sg = Control(v::sg);
    ASSERT_TRUE(b::audio_sync_group_is_playing(sg));
    Press({}, {kKeyM});
    EXPECT_EQ(global[g::mastervol], Value(0));
    EXPECT_EQ(Control(v::mastervolprev), Value(0.8));
    EXPECT_EQ(Control(v::mutemaster), Value(1));
    EXPECT_EQ(Control(v::controlling), Value(0)) << "no overlay";
    game.Step(1);
    EXPECT_FALSE(b::audio_sync_group_is_playing(sg));
    Press({}, {kKeyM});
    EXPECT_EQ(global[g::mastervol], Value(0.8));
    EXPECT_EQ(Control(v::mutemaster), Value(-1));
    game.Step(1);
    EXPECT_TRUE(b::audio_sync_group_is_playing(sg));

    Press({}, {kKeyM});
    Press({kCtrl}, {kPlus});
    EXPECT_EQ(global[g::mastervol], Value(0.02));
    Press({}, {kKeyM});
    EXPECT_EQ(global[g::mastervol], Value(0.8)) << "the volume at muting";
}

// Elsewhere, or with the sound setup screen present, M does nothing; a mute carried out of the
// match room keeps the menus silent.
TEST_F(VolumeKeys, MuteOnlyInTheMatchRoom) {
    global[g::mastervol] = 0.8;
    Value setup = b::instance_create_layer(0, 0, "instances", o::obj_sound_setup);
    global[g::mastervol] = 0.8;
    Press({}, {kKeyM});
    EXPECT_EQ(Control(v::mutemaster), Value(-1)) << "the setup screen takes M";
    b::instance_destroy(setup);
    global[g::mastervol] = 0.8;
    Press({}, {kKeyM});
    ASSERT_EQ(Control(v::mutemaster), Value(1));
    ASSERT_NO_FATAL_FAILURE(Enter(kTitleRoom));
    Press({}, {kKeyM});
    EXPECT_EQ(Control(v::mutemaster), Value(1));
    EXPECT_EQ(global[g::mastervol], Value(0));
    game.Step(40);
    EXPECT_FALSE(b::audio_is_playing(kMenuTrack)) << "no menu music while muted";
}

}  // namespace
}  // namespace settings_test
