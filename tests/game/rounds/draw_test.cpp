// The controller's drawing on the recording device: the HUD scripts of each mode in their order,
// the tank game's view of the whole arena, and the loading screen with the fade after it.
#include <functional>

#include "game/hud/tank_draw_records.h"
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
    // Every frame's drawing starts from whatever the drawing before it left; the comparisons
    // start both sides from the same state.
    static void Fresh() {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_colour(16777215);
        b::draw_set_alpha(1);
    }
    // What the controller's interface drawing leaves on the recording device, and what the HUD
    // scripts called alone in `order`, with the controller as self, leave.
    static std::vector<uint8_t> Frame() {
        return hud_tank_test::Drawn([] {
            Fresh();
            Interface();
        });
    }
    static std::vector<uint8_t> Alone(const std::vector<std::function<void()>>& order) {
        return hud_tank_test::Drawn([&] {
            Fresh();
            AsControl([&] {
                for (const auto& script : order) script();
            });
        });
    }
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

// Each mode's HUD scripts in the controller's order, held against its frame: the level title,
// the build clock, the hot seat's HUD, the build-start banner, the race start and race clock (not
// in a tank game) and the vote panel; the campaign's HUD and nothing else. The round stands where
// the title, the build clock, the hot seat's reorder message and the vote panel all draw, so that
// a script left out, added or moved shows.
TEST_F(Draw, TheHudOrderByMode) {
    // Outside the match room, and while the match is left, nothing but the debug overlay.
    EXPECT_TRUE(Frame().empty()) << "outside the match room";
    MatchHere();
    at(Control())[v::quiting] = 1;
    EXPECT_TRUE(Frame().empty()) << "while the match is left";
    at(Control())[v::quiting] = 0;

    auto c = at(Control());
    c[v::levelintro] = 1;
    c[v::curlevelname] = "Ten Letter";
    c[v::build] = 1;
    c[v::race] = 0;
    c[v::turntime] = 30;
    c[v::ordering] = 1;
    c[v::drawvote] = 1;
    global[g::inputdevice] = 1;
    const Value cx = b::display_get_gui_width() / 2, cy = b::display_get_gui_height() * 0.58;
    using Script = std::function<void()>;
    const Script title = [&] { s::scr_draw_level_title(cx, 300); }, clock = [] { s::scr_gui_build_time(); },
                 hotseat = [&] { s::scr_gui_hs(cx, cy); }, buildstart = [&] { s::scr_gui_buildstart(cx, cy); },
                 racestart = [&] { s::scr_gui_racestart(cx, cy); }, raceclock = [] { s::scr_gui_race_time(); },
                 vote = [&] { s::scr_draw_vote(cx, cy); };
    struct Case {
        const char* mode;
        double tank;
        std::vector<Script> order;
    };
    const Case cases[] = {
        {"farfaraway", 0, {title, clock, buildstart, racestart, raceclock, vote}},
        {"hotseat", 0, {title, clock, hotseat, buildstart, racestart, raceclock, vote}},
        {"alltogether", 1, {title, clock, buildstart, vote}},
    };
    for (const Case& k : cases) {
        global[g::gamemode] = k.mode;
        global[g::tankgame] = k.tank;
        const std::vector<uint8_t> frame = Frame();
        EXPECT_FALSE(frame.empty()) << k.mode;
        EXPECT_TRUE(frame == Alone(k.order)) << k.mode << ": " << frame.size() << " and " << Alone(k.order).size() << " bytes";
        EXPECT_FALSE(frame == Alone(std::vector<Script>(k.order.rbegin(), k.order.rend()))) << k.mode << ": the order shows";
    }
    EXPECT_FALSE(Alone({hotseat}).empty()) << "the hot seat's message draws";
    global[g::tankgame] = 0;
    global[g::gamemode] = "sp_campaign";
    const std::vector<uint8_t> campaign = Alone({[] { s::scr_gui_sp_campaign(); }});
    EXPECT_FALSE(campaign.empty()) << "the campaign's HUD draws";
    EXPECT_TRUE(Frame() == campaign) << "the campaign's HUD alone";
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
