// The screens over a campaign level, held against the GUI routines called alone with the texts,
// places, sizes and colours the campaign gives them: the race clock and countdowns with their tick,
// the build clock's done prompt, the Japanese start prompt, the paused level; the build choice in
// its states with the panel's pointer; the build start banner and its hints; and the exit choice.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "campaign_level.h"
#include "controls/prompts.h"
#include "game/gui/draw_spy.h"
#include "game/hud/tank_language.h"
#include "harness/call_recorder.h"

namespace campaign_test {
namespace {

constexpr int kTick = 139, kHoverTick = 171;

class LevelScreens : public CampaignLevel {
protected:
    void SetUp() override {
        Boot();
        if (!HasFatalFailure()) OnTheMap();
        if (!HasFatalFailure()) EnterLevel(0, kLevel);
        if (HasFatalFailure()) return;
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        control = b::instance_find(o::obj_control, 0);
        // Player one has started: no prompt, the race clock running; the tests set what they show.
        global[g::racestart][0] = 0;
        global[g::pause] = 0;
        global[g::inputdevice] = 1;
        at(control)[v::race] = 0;
        at(control)[v::build] = 0;
        at(control)[v::buildstart] = 0;
        at(control)[v::buildchoice] = 0;
    }
    void TearDown() override {
        if (frame) global[g::gamemode] = "farfaraway";
        frame.reset();
        CampaignLevel::TearDown();
    }
    Value C(VarId var) const { return at(control)[var]; }
    void Set(VarId var, double value) { at(control)[var] = value; }
    std::unique_ptr<Frame> frame;
    Value control;
};

// A draw call of a text, at a place.
bool Drew(const gui_test::DrawSpy& spy, const std::string& text, double x, double y) {
    for (const gui_test::DrawCall& c : spy.Of("draw_text"))
        if (c.Text(2) == text && std::abs(c.Arg(0) - x) < 1e-6 && std::abs(c.Arg(1) - y) < 1e-6) return true;
    return false;
}
bool DrewText(const gui_test::DrawSpy& spy, const std::string& text) {
    for (const gui_test::DrawCall& c : spy.Of("draw_text"))
        if (c.Text(2) == text) return true;
    return false;
}

// The race clock at the top right: minutes always with a leading 0, seconds and hundredths after
// ":0" below 10; the turn countdown below it, large and red with the tick in the last 5 seconds,
// gone at 0.
TEST_F(LevelScreens, TheRaceClockAndCountdown) {
    struct Case {
        double mins, secs, msecs, turntime;
        const char* clock;
        int size;       // of the countdown, 0: none
        double colour;
    };
    const Case cases[] = {
        {0, 5, 7, 80, "00:05:07", 3, kGreen},   {1, 42, 30, 6, "01:42:30", 3, kGreen},
        {12, 0, 0, 5.5, "012:00:00", 3, kGreen}, {0, 0, 100, 5, "00:00:100", 4, kRed},
        {0, 9, 99, 1, "00:09:99", 4, kRed},       {0, 10, 10, 0, "00:10:10", 0, 0},
        {0, 0, 0, -1, "00:00:00", 0, 0},
    };
    Set(v::race, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        Set(v::mins, c.mins);
        Set(v::secs, c.secs);
        Set(v::msecs, c.msecs);
        Set(v::turntime, c.turntime);
        CallRecorder sounds({"audio_play_sound", "audio_is_playing"},
                            {{"audio_is_playing", [](const std::vector<Value>&) { return Value(false); }}});
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            ExpectedLabel(kLevel + 1);
            b::draw_set_alpha(1);
            b::draw_set_font(global[g::fntl][global[g::fntid]]);
            b::draw_set_colour(kGreen);
            s::draw_text_outline_ext(kGuiW - 300, 30, c.clock, 3, kYellow);
            if (c.size)
                s::draw_text_outline_ext_a(kGuiW - 300, 90, b::string(c.turntime), c.size, c.colour, 0);
        });
        EXPECT_TRUE(screen == expected);
        std::vector<RecordedCall> plays = sounds.Of("audio_play_sound");
        ASSERT_EQ(plays.size(), c.size == 4 ? 1u : 0u) << "the tick in the last five seconds";
        if (!plays.empty()) {
            EXPECT_EQ(plays[0].Arg(0), kTick);
            EXPECT_EQ(plays[0].Arg(1), 1);
            EXPECT_EQ(plays[0].Arg(2), 0);
        }
    }
    // A tick still playing is not started again; a paused level shows no clock at all.
    CallRecorder sounds({"audio_play_sound", "audio_is_playing"},
                        {{"audio_is_playing", [](const std::vector<Value>&) { return Value(true); }}});
    Set(v::turntime, 3);
    Screen();
    EXPECT_TRUE(sounds.Of("audio_play_sound").empty());
    global[g::pause] = 1;
    EXPECT_TRUE(Screen() == Alone([] {
        ExpectedLabel(kLevel + 1);
        b::draw_set_alpha(1);
    }));
}

// The build clock: above 5 seconds the countdown and the done prompt centred with the glyphs of
// the devices in use; in the last five the red countdown alone with its tick; none while paused,
// during the banner or before the first build start.
TEST_F(LevelScreens, TheBuildClockAndItsDonePrompt) {
    Set(v::build, 1);
    Set(v::firstbuildstart, 0);
    const Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
    auto prompt = [&](double devices) {
        Value kx = Value(kGuiW / 2) - (12 + s::key_width(pad, key, -1, 2)) / 2;
        // A pad's glyph, 64 high about its centre (at size 3 1.4 times that, at size 2 4 px
        // higher), keeps 8 px under the GUI's top: the line stands low enough for it.
        const double y = devices == 0 ? 32 * 1.4 + 8 : devices == 2 ? 32 + 4 + 8 : 30;
        Value tw = s::draw_text_outline_ext_a(kx, y, "done building? hold ", 2, kShopBlue, 1);
        // Each glyph stands from 12 pixels past the text; with both devices the keyboard's cap 36
        // pixels right of and 20 below the pad glyph's centre.
        if (devices == 0) prompts::DrawFrom(kx + tw / 2 + 12, y, pad, key, -1, 3);
        if (devices == 1) prompts::DrawFrom(kx + tw / 2 + 12, y, pad, key, -2, 3);
        if (devices == 2) {
            prompts::DrawFrom(kx + tw / 2 + 12, y, pad, key, -1, 2);
            prompts::DrawFrom(kx + tw / 2 + 12 + 32 + 36, y + 20, pad, key, -2, 2);
        }
    };
    struct Case {
        double turntime, devices, pause, firstbuildstart;
        int size;
        bool prompt;
    };
    const Case cases[] = {
        {5.5, 0, 0, 0, 3, true}, {200, 1, 0, 0, 3, true}, {6, 2, 0, 0, 3, true}, {6, 7, 0, 0, 3, true},
        {5, 1, 0, 0, 4, false},  {0, 1, 0, 0, 0, false},  {60, 1, 1, 0, 0, false}, {60, 1, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.turntime) + " s, devices " + std::to_string(c.devices));
        Set(v::turntime, c.turntime);
        Set(v::firstbuildstart, c.firstbuildstart);
        global[g::inputdevice] = c.devices;
        global[g::pause] = c.pause;
        CallRecorder sounds({"audio_play_sound", "audio_is_playing"},
                            {{"audio_is_playing", [](const std::vector<Value>&) { return Value(false); }}});
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            ExpectedLabel(kLevel + 1);
            b::draw_set_alpha(1);
            if (c.size == 3) s::draw_text_outline_ext_a(kGuiW - 200, 30, b::string(c.turntime), 3, kGreen, 0);
            if (c.size == 4) s::draw_text_outline_ext_a(kGuiW - 200, 30, b::string(c.turntime), 4, kRed, 0);
            if (c.prompt) prompt(c.devices);
        });
        EXPECT_TRUE(screen == expected);
        EXPECT_EQ(sounds.Of("audio_play_sound").size(), c.size == 4 ? 1u : 0u);
    }
}

// The start prompt: the last-car warning, the try-again line without the look and zoom hints,
// and in Japanese the start key alone, with no press word looked up.
TEST_F(LevelScreens, TheStartPromptsVariants) {
    global[g::racestart][0] = 1;
    global[g::current_gameround] = 1;
    global[g::playercolour][0] = 255;
    struct Case {
        const char* what;
        double lives, tryagain;
        const char* locfile;
        Prompt prompt;
    };
    Prompt lastCar;
    lastCar.lives = 1;
    Prompt again;
    again.tryAgain = true;
    Prompt againLastCar = again;
    againLastCar.lives = 1;
    Prompt japanese;
    japanese.press = "";
    const Case cases[] = {
        {"the last car", 1, 0, "localization/English.ini", lastCar},
        {"a try again", 3, 1, "localization/English.ini", again},
        {"a try again with the last car", 1, 1, "localization/English.ini", againLastCar},
        {"Japanese", 3, 0, "localization/Japanese.ini", japanese},
    };
    const Value saved = global[g::locfile];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::sp_lives] = c.lives;
        Set(v::tryagain, c.tryagain);
        Set(v::alpha, 0.2);
        global[g::locfile] = c.locfile;
        std::vector<uint8_t> screen = Screen();
        global[g::locfile] = saved;
        std::vector<uint8_t> expected = Alone([&] {
            ExpectedLabel(kLevel + 1);
            b::draw_set_alpha(1);
            ExpectedPrompt(c.prompt);
        });
        EXPECT_TRUE(screen == expected);
        EXPECT_EQ(C(v::alpha), Value(1)) << "a waiting player sets the fade back";
    }
    // Nobody waiting, or no player at all: no prompt, and the fade is left alone.
    global[g::racestart][0] = 0;
    Set(v::alpha, 0.2);
    Screen();
    EXPECT_EQ(C(v::alpha), Value(0.2));
    global[g::racestart][0] = 1;
    global[g::playercount] = 0;
    Screen();
    EXPECT_EQ(C(v::alpha), Value(0.2));
    global[g::playercount] = 1;
}

// The build choice: state 1 the rebuild prompt, state 2 restart and leave at either side, state 3
// the overworld panel's entries; any other state only dims the level. A shown state holds the
// player.
TEST_F(LevelScreens, TheBuildChoiceInTheLevel) {
    gui_test::DrawSpy spy;
    struct Case {
        double state;
        std::vector<std::pair<std::string, std::pair<double, double>>> texts;
        double playerpause;
    };
    const Case cases[] = {
        {1, {{"rebuild track", {897, 900.4}}}, 1},
        {2, {{"Restart track", {620, 440}}, {"leave track", {1300, 440}}}, 1},
        {5, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Set(v::buildchoice, c.state);
        global[g::playerpause] = 0;
        spy.Clear();
        Screen();
        EXPECT_EQ(spy.Of("draw_rectangle").size(), 1u) << "the dimming";
        for (const auto& [text, place] : c.texts) EXPECT_TRUE(Drew(spy, text, place.first, place.second)) << text;
        for (const char* other : {"rebuild track", "Restart track", "leave track", "RESTART TRACK"}) {
            bool listed = false;
            for (const auto& t : c.texts) listed = listed || t.first == other;
            if (!listed) {
                EXPECT_FALSE(DrewText(spy, other)) << other;
            }
        }
        EXPECT_EQ(Value(global[g::playerpause]), Value(c.playerpause));
    }
    // State 1's label and prompt are one group centred on the screen, the prompt 12 pixels past
    // the label.
    Set(v::buildchoice, 1);
    std::vector<uint8_t> screen = Screen();
    EXPECT_TRUE(screen == Alone([&] {
        ExpectedLabel(kLevel + 1);
        b::draw_set_colour(0);
        b::draw_set_alpha(0.5);
        b::draw_rectangle(0, 0, kGuiW, kGuiH, false);
        b::draw_set_alpha(1);
        b::draw_set_font(global[g::fntl][0]);
        b::draw_set_valign(1);
        Value k = s::key_width(global[g::gp_key_b], kControl, 0, 2);
        Value lx = Value(kGuiW / 2) - (12 + k) / 2;
        Value w = s::draw_text_outline_ext_a(lx, Value(kGuiH) * 0.63 + 220, "rebuild track", 3, kRed, 1);
        prompts::DrawFrom(lx + w / 2 + 12, Value(kGuiH) * 0.63 + 210, global[g::gp_key_b], kControl, 0, 2);
        b::draw_set_valign(0);
        b::draw_set_alpha(1);
    }));
}

// State 3, the overworld panel, with the hotspot as self: the entries at y 390, 450 and 510; the
// pointer moves the highlight with one tick, inside at x 1120 and not at 800, and marks itself
// over an entry; while the pad drives the pointer the highlight stays.
TEST_F(LevelScreens, TheOverworldPanelFollowsThePointer) {
    Value spot = b::instance_create_layer(b::camera_get_view_x(global[g::view_camera][0]) + 500,
                                          b::camera_get_view_y(global[g::view_camera][0]) + 600, "foreground",
                                          o::obj_overworld_level_hotspot);
    at(spot)[v::level] = 3;
    at(spot)[v::text0] = "3";
    at(spot)[v::mcol] = Value::Array(kWhite, kWhite);
    at(spot)[v::selected] = 1;
    at(spot)[v::switchtap] = 0;
    at(spot)[v::buildchoice] = 3;
    global[g::sp_leveltime][2] = 65.5;
    Value pointer = b::instance_create_layer(0, 0, "foreground", o::obj_menu_mouse);
    struct Case {
        double mx, my, mouseactive;
        double selected, over;
        bool tick;
    };
    const Case cases[] = {
        {1120, 400, 1, 0, 1, true},    // on the right edge of entry 0: inside, the highlight moves
        {1120, 400, 1, 0, 1, false},   // already highlighted: no tick
        {960, 455, 1, 1, 1, true},     // entry 1
        {800, 455, 1, 1, 0, false},    // on the left edge: outside
        {960, 386, 1, 1, 0, false},    // on the top bound: outside
        {960, 498, 1, 1, 0, false},    // on entry 1's bottom bound, above entry 2's
        {960, 520, 0, 1, 1, false},    // the pad drives the pointer: over, the highlight stays
        {960, 520, 1, 2, 1, true},
    };
    // Each entry boxed at its row, y 390, 450 and 510, centred on the middle: the text as the box
    // routine alone places it.
    std::vector<gui_test::DrawCall> rows;
    {
        gui_test::DrawSpy alone;
        const char* entries[] = {"Restart track", "Improve race time", "cancel"};
        for (int i = 0; i < 3; ++i) s::draw_text_boxed(960, 390 + 60 * i, entries[i], 0, kWhite);
        rows = alone.Of("draw_text");
        ASSERT_EQ(rows.size(), 3u);
    }
    gui_test::DrawSpy spy;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + ", " + std::to_string(c.my));
        global[g::mouse_gui_x] = c.mx;
        global[g::mouse_gui_y] = c.my;
        global[g::mouseactive] = c.mouseactive;
        spy.Clear();
        CallRecorder sounds({"audio_play_sound", "audio_stop_sound", "audio_sound_gain"});
        TSL_WITH(spot) { s::scr_draw_build_choice_sp(); }
        EXPECT_EQ(at(spot)[v::selected], Value(c.selected));
        EXPECT_EQ(at(pointer)[v::over], Value(c.over));
        EXPECT_EQ(sounds.Of("audio_play_sound").size(), c.tick ? 1u : 0u);
        if (c.tick) {
            EXPECT_EQ(sounds.Of("audio_play_sound")[0].Arg(0), kHoverTick);
            ASSERT_EQ(sounds.Of("audio_sound_gain").size(), 1u);
            EXPECT_EQ(sounds.Of("audio_sound_gain")[0].Arg(1), 0.6);
        }
        EXPECT_EQ(Value(global[g::playerpause]), Value(1));
    }
    // The texts: the level and its best time above the entries.
    EXPECT_TRUE(Drew(spy, "Level 3", 960, 290));
    EXPECT_TRUE(Drew(spy, Value(Value("Time: ") + s::string_of_time(65.5)).Text(), 960, 330));
    for (const gui_test::DrawCall& row : rows) EXPECT_TRUE(Drew(spy, row.Text(2), row.Arg(0), row.Arg(1))) << row.Text(2);
    EXPECT_EQ(at(spot)[v::switchtap], Value(0)) << "only the console marks a touch";
}

// The build start: the banner boxed under 16 characters and fading, outlined and opaque from 16;
// crates win over the shop; a tutorial sequence showing its step hides the hint, a billboard waiting
// in the level does not; the first frame arms the six seconds unless they run already.
TEST_F(LevelScreens, TheBuildStartBannerAndHints) {
    Set(v::build, 1);
    Set(v::buildstart, 1);
    Set(v::alpha, 0.6);
    at(control)[v::alarm][4] = -1;
    std::vector<uint8_t> screen = Screen();
    EXPECT_EQ(at(control)[v::alarm][4], Value(180));
    EXPECT_TRUE(screen == Alone([] {
        ExpectedLabel(kLevel + 1);
        ExpectedBanner(0.6);
        b::draw_set_alpha(1);
    }));
    // The last second and a half: 1.5 / 30 off every frame, to below 0.
    at(control)[v::alarm][4] = 45;
    Screen();
    EXPECT_NEAR(Value(C(v::alpha)).Real(), 0.55, 1e-9);
    at(control)[v::alarm][4] = 46;
    Screen();
    EXPECT_NEAR(Value(C(v::alpha)).Real(), 0.55, 1e-9) << "more than a second and a half left";
    EXPECT_EQ(at(control)[v::alarm][4], Value(46)) << "a running timer is left alone";

    // A banner of 16 characters: outlined, at full opacity.
    {
        hud_tank_test::Language language("scrdrawbuildstartsp", {{"0", "TRACK BUILDING!!"}});
        Set(v::alpha, 0.3);
        screen = Screen();
        EXPECT_TRUE(screen == Alone([] {
            ExpectedLabel(kLevel + 1);
            b::draw_set_alpha(0.3);
            s::draw_text_outline_ext_a(kGuiW / 2, kGuiH * 0.088, "TRACK BUILDING!!", 3, kWhite, 1);
            b::draw_set_alpha(1);
        }));
    }

    gui_test::DrawSpy spy;
    Value bag = b::instance_create_layer(1000, 1000, "instances", o::obj_shoppingbag);
    Screen();
    EXPECT_TRUE(Drew(spy, "Let's go shopping", 960, kGuiH * 0.2));
    EXPECT_TRUE(Drew(spy, "Follow the little blue arrow to the nearest shop.", 960, kGuiH * 0.165));
    Value toolbox = b::instance_create_layer(1200, 1000, "instances", o::obj_toolbox);
    spy.Clear();
    Screen();
    EXPECT_TRUE(Drew(spy, "Get the crate!", 960, kGuiH * 0.2)) << "crates win over the shop";
    EXPECT_TRUE(Drew(spy, "Follow the little white arrow to the nearest crate.", 960, kGuiH * 0.165));
    EXPECT_FALSE(DrewText(spy, "Let's go shopping"));
    // A tutorial sequence showing a step hides the hints; a billboard waiting in the level (its
    // `active` 1 until it finishes) does not, for it waits for them. The level's own go first.
    TSL_WITH(o::obj_help_parent) { b::instance_destroy(); }
    Value board = b::instance_create_layer(0, 0, "instances", o::obj_jump_help);
    at(board)[v::active] = 1;
    spy.Clear();
    Screen();
    EXPECT_TRUE(DrewText(spy, "Get the crate!")) << "a billboard in play";
    Value help = b::instance_create_layer(0, 0, "instances", o::obj_build_help);
    at(help)[v::active] = 1;
    spy.Clear();
    Screen();
    EXPECT_FALSE(DrewText(spy, "Get the crate!")) << "a sequence showing";
    EXPECT_TRUE(DrewText(spy, "TRACK BUILDING")) << "the banner stays";
    at(help)[v::active] = 0;
    spy.Clear();
    Screen();
    EXPECT_TRUE(DrewText(spy, "Get the crate!"));
    for (const Value& made : {bag, toolbox, help, board}) b::instance_destroy(made);
}

// The exit choice shows restart-or-leave. Its restart starts the level again to be built, or as a
// race where the level has no build phase; its leave ends the level with one summary marked
// "gameover" and closes the choice, while the controller takes clicks.
TEST_F(LevelScreens, TheExitChoice) {
    struct Case {
        const char* what;
        double pad;           // player one's device
        int level;
        const char* key;      // the builtin that answers pressed
        double code;
        double canclick;
        double startbuild;    // -1: no restart
        bool summary;
    };
    const Case cases[] = {
        {"Control", kKeyboard, kLevel, "keyboard_check_pressed", kControl, 1, 1, false},
        {"the pad's third face button", 0, kLevel, "gamepad_button_check_pressed", 32771, 1, 1, false},
        {"Control, a level without a build phase", kKeyboard, 2, "keyboard_check_pressed", kControl, 1, 0, false},
        {"Escape, clicks taken", kKeyboard, kLevel, "keyboard_check_pressed", kEscape, 1, -1, true},
        {"the pad's back button", 0, kLevel, "gamepad_button_check_pressed", 32770, 1, -1, true},
        {"Escape, no clicks taken", kKeyboard, kLevel, "keyboard_check_pressed", kEscape, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
        global[g::playerpad][0] = c.pad;
        global[g::masterpad] = 0;
        global[g::current_splevel] = c.level;
        global[g::startbuild] = -1;
        global[g::playerpause] = 1;
        Set(v::canclick, c.canclick);
        Set(v::buildchoice, 0);
        const double code = c.code;
        const std::string key = c.key;
        CallRecorder input({"keyboard_check_pressed", "gamepad_button_check_pressed", "room_goto"},
                           {{"keyboard_check_pressed",
                             [&](const std::vector<Value>& a) { return Value(key == "keyboard_check_pressed" && a[0] == code); }},
                            {"gamepad_button_check_pressed",
                             [&](const std::vector<Value>& a) {
                                 return Value(key == "gamepad_button_check_pressed" && a.size() > 1 && a[1] == code);
                             }},
                            {"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
        TSL_WITH(control) { s::scr_exit_choice(); }
        EXPECT_EQ(Value(global[g::startbuild]), Value(c.startbuild));
        EXPECT_EQ(input.Of("room_goto").size(), c.level == 2 ? 1u : 0u) << "a race start changes the room";
        EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(c.summary ? 1 : 0));
        if (c.summary) {
            EXPECT_EQ(o::obj_game_summary_sp[v::gameover], Value(1));
            EXPECT_EQ(C(v::buildchoice), Value(0));
            EXPECT_EQ(Value(global[g::playerpause]), Value(0));
        } else if (c.startbuild < 0) {
            EXPECT_EQ(C(v::buildchoice), Value(2)) << "the choice stays open";
        }
    }
    // A summary already up gets no second one.
    TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
    b::instance_create_layer(0, 0, "foreground", o::obj_game_summary_sp);
    global[g::playerpad][0] = kKeyboard;
    Set(v::canclick, 1);
    CallRecorder input({"keyboard_check_pressed"},
                       {{"keyboard_check_pressed", [](const std::vector<Value>& a) { return Value(a[0] == kEscape); }}});
    TSL_WITH(control) { s::scr_exit_choice(); }
    EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(1));
    EXPECT_EQ(C(v::buildchoice), Value(0));
}

}  // namespace
}  // namespace campaign_test
