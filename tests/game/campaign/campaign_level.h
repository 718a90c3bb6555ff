// What the campaign level tests share: the packed game on a returning player's save area, walked
// into the campaign from the title menu or with the campaign loaded as its menus load it; a level
// entered through its level start as the overworld enters it; the pointer, the controller's
// interface drawing on the recording device, and the screens drawn alone with the texts, places,
// sizes and colours the campaign gives them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/prompts.h"
#include "game/hud/tank_draw_records.h"
#include "harness/save_area_files.h"
#include "title_menu_fixture.h"

namespace campaign_test {

using namespace tsl;

constexpr int kTitleRoom = 1;
constexpr int kOverworld = 41;
constexpr int kFirstLevelRoom = 42;
constexpr int kLevel = 4;   // a level with a build phase and no shop
constexpr double kGuiW = 1920, kGuiH = 1080;
constexpr double kWhite = 16777215;
constexpr double kYellow = 249 + 195 * 256 + 30 * 65536;   // colour[1]
constexpr double kRed = 230 + 97 * 256 + 68 * 65536;       // colour[2]
constexpr double kGreen = 141 + 198 * 256 + 63 * 65536;    // colour[3]
constexpr double kShopBlue = 174 * 256 + 240 * 65536;
constexpr int kKeyboard = 69;
constexpr int kEnter = 13, kEscape = 27, kShift = 16, kControl = 17, kKeyD = 68;

// The room of a campaign level index, as the level table holds it.
inline int LevelRoom(int level) {
    Frame frame("test", nullptr, nullptr);
    return Value(global[g::splevel][level]).Int();
}

class CampaignLevel : public title_menu_test::TitleMenu {
protected:
    // The title menu of a returning player, with the seed.
    // With `window` the game draws on the real OpenGL device (skipped where none can be made).
    void Boot(uint32_t seed = 101, bool window = false) {
        game.Seed(seed);
        Start(true, window);
    }
    // The title menu's "singleplayer", then "new game": the campaign map.
    void NewGame() {
        Choose(2);
        ASSERT_TRUE(Shows(v::mr_singleplayer));
        ASSERT_EQ(Items()[1].Text(), "new game");
        Choose(1);
        ASSERT_TRUE(game.StepToRoom(kOverworld, 10)) << "the campaign map";
        game.Step(2);
    }
    // The campaign loaded and the map entered as "new game" does it, without the menu's walk.
    void OnTheMap() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "sp_campaign";
            global[g::playercount] = 1;
            global[g::playerpad][0] = kKeyboard;
            TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
            b::room_goto(kOverworld);
        }
        ASSERT_TRUE(game.StepToRoom(kOverworld, 10));
        game.Step(2);
    }
    // From the map, the level started as the overworld starts it; then the frames until its first
    // round runs (the controller's alarm 1, a sixth of a second after the room's start).
    void EnterLevel(int mode, int level) {
        const int room = LevelRoom(level);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::current_splevel] = level;
            s::scr_start_level_sp(mode, level);
        }
        ASSERT_TRUE(game.StepToRoom(room, 5)) << "the level's room";
        ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1) || Control(v::build) == Value(1); }, 20))
            << "the level's first round";
    }

    Value Control(VarId var) const { return game.Get(o::obj_control, var); }
    Value Global(GlobalId var) const { return game.Global(var); }
    Value Alarm(int n) const {
        Frame frame("test", nullptr, nullptr);
        return Value(at(b::instance_find(o::obj_control, 0))[v::alarm][n]);
    }
    Value Player0() const {
        Frame frame("test", nullptr, nullptr);
        return Value(global[g::player][0]);
    }
    int Count(ObjectId object) const { return Command_InstanceNumber(object.index); }

    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }

    // The pointer on a GUI point, as the window maps the mouse to the GUI.
    void PointAt(double gx, double gy) {
        game.MouseMove(1000, 500);
        game.Step(1);
        double sx, sy;
        {
            Frame frame("test", nullptr, nullptr);
            sx = Value(b::device_mouse_x_to_gui(0)).Real() / 1000;
            sy = Value(b::device_mouse_y_to_gui(0)).Real() / 500;
        }
        game.MouseMove(static_cast<int>(gx / sx + 0.5), static_cast<int>(gy / sy + 0.5));
        game.Step(1);
    }
    void Click(double gx, double gy) {
        PointAt(gx, gy);
        game.MouseDown(1);
        game.Step(1);
        game.MouseUp(1);
    }
    // A key held for one frame.
    void Tap(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }

    // Every frame's drawing starts from what the drawing before it left; a comparison starts both
    // sides from the same state.
    static void Fresh() {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_colour(kWhite);
        b::draw_set_alpha(1);
    }
    // The controller's interface drawing, as the frame's draw-GUI stage runs it.
    static std::vector<uint8_t> Screen() {
        Value control = b::instance_find(o::obj_control, 0);
        std::vector<uint8_t> drawn = hud_tank_test::Drawn([&] {
            Fresh();
            TSL_WITH(control) { b::event_perform(k::ev_draw, 64); }
        });
        EXPECT_FALSE(drawn.empty()) << "a campaign level always shows its label";
        return drawn;
    }
    template <class F>
    static std::vector<uint8_t> Alone(F&& draw) {
        return hud_tank_test::Drawn([&] {
            Fresh();
            draw();
        });
    }

    SaveAreaFiles files;
};

// ---- The screens drawn alone, with the campaign's texts and places ----

// The level label at the top left.
inline void ExpectedLabel(int shownLevel) {
    b::draw_set_colour(kWhite);
    b::draw_set_font(global[g::fnts][global[g::fntid]]);
    s::draw_text_outline_ext_a(50, 50, (std::string("level: ") + std::to_string(shownLevel)).c_str(), 1, kYellow, 0);
}

struct Prompt {
    std::string name = "player 1";
    int who = 0;                        // whose glyph the start key shows
    bool firstLook = false;
    bool tryAgain = false;
    double lives = 3;
    std::string press = "press ";
};

// A player waiting at the start: the rows at 13 %, 18.5 %, 28 % and 58 % of the height, each text
// and its key centred together on the middle.
inline void ExpectedPrompt(const Prompt& p) {
    const Value h = kGuiH, xc = kGuiW / 2, yr = h * 0.58, ky = yr - 30;
    if (p.firstLook) s::draw_text_boxed_large_ext(xc, h * 0.13, 0, "first look", kGreen, 0, 0);
    if (p.lives == 1) s::draw_text_outline_ext_a(xc, h * 0.28, "warning! this is your last car", 3, kRed, 1);
    if (p.tryAgain) {
        Value own = global[g::playercolour][0];
        s::draw_text_outline_ext_a(xc, h * 0.185, "Let's try again.", 3, own, 1);
        if (p.lives > 1) s::draw_text_outline_ext_a(xc, h * 0.28, "Follow the little blue arrow above you.", 2, own, 1);
    }
    s::draw_text_boxed_large_ext(xc, yr - 48, 0, (p.name + " ready?").c_str(), kWhite, 0, 0);
    Value gp = global[g::gp_key_start1], kb = global[g::kb_key_start1];
    Value k1 = xc - (12 + s::key_width(gp, kb, 0, 3)) / 2;
    Value t1 = s::draw_text_outline_ext_a(k1, ky + 50, p.press.c_str(), 3, kWhite, 1);
    prompts::DrawFrom(k1 + t1 / 2 + 12, ky + 84, gp, kb, p.who, 2);
    if (p.tryAgain) return;
    Value lgp = global[g::gp_axis_uihor], lkb = global[g::kb_key_uiright];
    Value k2 = xc - (12 + s::key_width(lgp, lkb, 0, 2)) / 2;
    Value t2 = s::draw_text_outline_ext_a(k2, ky + 150, "look around with", 2, kWhite, 1);
    prompts::DrawFrom(k2 + t2 / 2 + 12, ky + 150, lgp, lkb, p.who, 2);
    Value zgp = global[g::gp_key_zoom], zkb = global[g::kb_key_zoom];
    Value k3 = xc - (12 + s::key_width(zgp, zkb, 0, 2)) / 2;
    Value t3 = s::draw_text_outline_ext_a(k3, ky + 220, "zoom camera", 2, kWhite, 1);
    prompts::DrawFrom(k3 + t3 / 2 + 12, ky + 220, zgp, zkb, p.who, 2);
}

// The build start banner, boxed at 8.8 % of the height, at an opacity.
inline void ExpectedBanner(double alpha) {
    b::draw_set_alpha(alpha);
    s::draw_text_boxed_large_ext_alpha(kGuiW / 2, kGuiH * 0.088, 0, "TRACK BUILDING", kWhite, 0, 0, alpha);
}

}  // namespace campaign_test
