// The controller's drawing on the recording device: the HUD scripts of each mode in their order,
// the tank game's view of the whole arena, and the loading screen with the fade after it.
#include "harness/pending_script.h"
#include "round_room.h"

namespace rounds_test {
namespace {

constexpr double kGuiW = 1920, kGuiH = 1080;

class Draw : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        auto c = at(Control());
        c[v::quiting] = 0;
        c[v::drawvote] = 0;
        c[v::celebrating_victory] = 0;
        c[v::loading] = 0;
        c[v::reveal] = 100;
        c[v::tempsfxvol] = 0;
        global[g::maxsfxvol] = 0.8;
        global[g::sfxvol] = 0.7;
        Watch({"draw_sprite_stretched", "draw_sprite", "draw_sprite_stretched_ext", "draw_text", "audio_group_set_gain"});
    }
    static void Interface() { Run(k::ev_draw, 64); }
    static void Overlay() { Run(k::ev_draw, 75); }
    static void Menu(bool present) {
        if (!present) b::instance_destroy(o::obj_menu);
        else if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "instances", o::obj_menu);
    }
    std::vector<double> Groups() const {
        std::vector<double> out;
        for (const RecordedCall& c : Calls("audio_group_set_gain")) {
            EXPECT_EQ(c.Arg(1), 0.7);
            EXPECT_EQ(c.Arg(2), 0);
            out.push_back(c.Arg(0));
        }
        return out;
    }
};

// The HUD scripts not written yet are reached in the drawing order of each mode.
TEST_F(Draw, TheHudOrderByMode) {
    // Outside the match room, and while the match is left, nothing but the debug overlay.
    Interface();
    MatchHere();
    at(Control())[v::quiting] = 1;
    Interface();
    at(Control())[v::quiting] = 0;

    struct Case {
        const char* mode;
        double vote;
        std::vector<const char*> scripts;
    };
    const Case cases[] = {
        {"farfaraway", 1, {"scr_draw_vote"}},
        {"hotseat", 1, {"scr_gui_hs", "scr_draw_vote"}},
        {"sp_campaign", 1, {"scr_gui_sp_campaign"}},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        at(Control())[v::drawvote] = c.vote;
        for (const char* script : c.scripts)
            if (harness::Pending(script)) Unwritten(script);
        Interface();
    }
}

// The tank battle is watched over the whole room; a won round shows its victory first.
TEST_F(Draw, TheTankGameSeesTheWholeRoom) {
    MatchHere();
    global[g::gamemode] = "tank";
    global[g::tankgame] = 1;
    // The room has no view: the first frame makes the camera, on the whole room.
    ASSERT_EQ(global[g::view_camera][0], Value(-1));
    Interface();
    Value camera = global[g::view_camera][0];
    ASSERT_NE(camera, Value(-1));
    auto view = [&] {
        return std::vector<Value>{CallBuiltin("camera_get_view_width", camera), CallBuiltin("camera_get_view_height", camera),
                                  CallBuiltin("camera_get_view_x", camera), CallBuiltin("camera_get_view_y", camera)};
    };
    EXPECT_EQ(view(), (std::vector<Value>{3840, 2160, 0, 0}));
    // A camera of another size is brought back to the room's, on the same camera.
    b::camera_set_view_size(camera, 1000, 500);
    b::camera_set_view_pos(camera, 300, 200);
    Interface();
    EXPECT_EQ(global[g::view_camera][0], camera);
    EXPECT_EQ(view(), (std::vector<Value>{3840, 2160, 0, 0}));
    // A won battle zooms from the whole room towards the winner instead.
    at(Control())[v::celebrating_victory] = 1;
    Interface();
    EXPECT_EQ(view(), (std::vector<Value>{3776, 2124, 32, 18})) << "one step of the zoom onto the room's centre";
    at(Control())[v::celebrating_victory] = 0;
}

TEST_F(Draw, TheLoadingScreen) {
    Menu(true);
    global[g::lang_id] = 3;
    at(Control())[v::loading] = 1;
    Overlay();
    ASSERT_EQ(Calls("draw_sprite_stretched").size(), 1u);
    const RecordedCall picture = Calls("draw_sprite_stretched")[0];
    EXPECT_EQ((std::vector<double>{picture.Arg(0), picture.Arg(1), picture.Arg(2), picture.Arg(3), picture.Arg(4),
                                   picture.Arg(5)}),
              (std::vector<double>{493, 0, 0, 0, kGuiW, kGuiH}));
    // Under a menu the caption is the picture of the language.
    ASSERT_EQ(Calls("draw_sprite").size(), 1u);
    const RecordedCall caption = Calls("draw_sprite")[0];
    EXPECT_EQ((std::vector<double>{caption.Arg(0), caption.Arg(1), caption.Arg(2), caption.Arg(3)}),
              (std::vector<double>{497, 3, 100, kGuiH - 70}));
    EXPECT_TRUE(Calls("draw_text").empty());
    // The effect limit is kept and every effect group but the music's silenced, once.
    EXPECT_EQ(C(v::tempsfxvol), Value(0.8));
    EXPECT_EQ(global[g::maxsfxvol], Value(0));
    EXPECT_EQ(Groups(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
    EXPECT_EQ(C(v::reveal), Value(0));

    // Without a menu, the text; the limit is not saved again.
    calls->Clear();
    Menu(false);
    Overlay();
    ASSERT_EQ(Calls("draw_text").size(), 1u);
    const RecordedCall text = Calls("draw_text")[0];
    EXPECT_EQ(text.Arg(0), 100);
    EXPECT_EQ(text.Arg(1), kGuiH - 70);
    EXPECT_EQ(text.args[2], Value("loading..."));
    EXPECT_TRUE(Calls("draw_sprite").empty());
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(C(v::tempsfxvol), Value(0.8));
}

// Cleared, the screen fades over 100 frames while the effect limit climbs back.
TEST_F(Draw, TheFadeAfterLoading) {
    at(Control())[v::loading] = 1;
    Overlay();
    at(Control())[v::loading] = 0;
    calls->Clear();
    for (int frame = 1; frame <= 100; ++frame) {
        Overlay();
        EXPECT_EQ(C(v::reveal), Value(frame));
    }
    std::vector<RecordedCall> fades = Calls("draw_sprite_stretched_ext");
    ASSERT_EQ(fades.size(), 100u);
    for (int frame = 1; frame <= 100; frame += 33) {
        const RecordedCall& f = fades[frame - 1];
        EXPECT_EQ((std::vector<double>{f.Arg(0), f.Arg(4), f.Arg(5), f.Arg(6)}), (std::vector<double>{493, kGuiW, kGuiH, 0}));
        EXPECT_NEAR(f.Arg(7), (100 - frame) / 100.0, 1e-9) << frame;
    }
    EXPECT_NEAR(Value(global[g::maxsfxvol]).Real(), 0.8, 1e-9);
    EXPECT_TRUE(Groups().empty()) << "the group gains are left to the sound control";
    // Then nothing more is drawn.
    calls->Clear();
    Overlay();
    EXPECT_TRUE(calls->calls.empty());
    EXPECT_NEAR(Value(global[g::maxsfxvol]).Real(), 0.8, 1e-9);
}

// Loading again in the middle of a fade keeps the limit reached so far.
TEST_F(Draw, LoadingAgainDuringTheFade) {
    at(Control())[v::loading] = 1;
    Overlay();
    at(Control())[v::loading] = 0;
    for (int frame = 0; frame < 50; ++frame) Overlay();
    at(Control())[v::loading] = 1;
    Overlay();
    EXPECT_NEAR(Value(C(v::tempsfxvol)).Real(), 0.4, 1e-9);
    EXPECT_EQ(C(v::reveal), Value(0));
}

}  // namespace
}  // namespace rounds_test
