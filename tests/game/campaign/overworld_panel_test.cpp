// Each level's panel on the overworld map, on the packed game: the marker and the medal its best time
// earned, the gold-medal gate, a locked level, the hover tick, the device player one takes from the
// accepting input, the other hotspots while one choice is open; the build choice's options moved by
// the hotspot and its confirm and cancel, each starting the level in its own mode.
#include <SDL2/SDL_gamecontroller.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness/call_recorder.h"
#include "overworld_map.h"

namespace campaign_test {
namespace {

class OverworldPanel : public OverworldMap {
protected:
    void SetUp() override { Boot(); }
    // The map with `open` + 1 levels open, the given best times set, settled past its first steps.
    void Map(double open, std::vector<std::pair<int, double>> times, double gold = 0) {
        MapWith(open, gold);
        ASSERT_FALSE(HasFatalFailure());
        {
            Frame frame("test", nullptr, nullptr);
            for (const auto& [level, t] : times) global[g::sp_leveltime][level - 1] = t;
        }
        game.Step(2);
    }
    // The mouse moved straight to a GUI point, at the window's scale (measured once, as PointAt
    // measures it, with the pointer on nothing).
    void MoveTo(double gx, double gy) {
        if (scaleX == 0) {
            game.MouseMove(1000, 500);
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            scaleX = Value(b::device_mouse_x_to_gui(0)).Real() / 1000;
            scaleY = Value(b::device_mouse_y_to_gui(0)).Real() / 500;
        }
        game.MouseMove(static_cast<int>(gx / scaleX + 0.5), static_cast<int>(gy / scaleY + 0.5));
    }
    double scaleX = 0, scaleY = 0;
    void PointAtLevel(int level) {
        const auto [x, y] = Gui(level);
        PointAt(x, y);
    }
    // A click on the level's marker, the button let go at once.
    void ClickLevel(int level) {
        const auto [x, y] = Gui(level);
        Click(x, y);
    }
    // The choice of `level`, finished before, opened by a click and armed (its input re-armed after
    // a fifth of a second).
    void OpenChoice(int level) {
        ClickLevel(level);
        ASSERT_EQ(S(level, v::buildchoice), Value(3));
        ASSERT_TRUE(StepUntil([&] { return S(level, v::canclick) == Value(1); }, 10));
        game.Step(1);
    }
    static const gui_test::DrawCall* SpriteAt(const std::vector<gui_test::DrawCall>& calls, int sprite, double x,
                                              double y) {
        for (const gui_test::DrawCall& c : calls)
            if (c.Arg(0) == sprite && c.Arg(2) == x && c.Arg(3) == y) return &c;
        return nullptr;
    }
    static const gui_test::DrawCall* TextDrawn(const std::vector<gui_test::DrawCall>& calls, const std::string& text) {
        for (const gui_test::DrawCall& c : calls)
            if (c.Text(2) == text) return &c;
        return nullptr;
    }
    void Close(int level) {
        Frame frame("test", nullptr, nullptr);
        for (VarId var : {v::buildchoice, v::active}) at(Spot(level))[var] = 0;
        at(Spot(level))[v::canclick] = 1;
    }
};

// Level 1's marker idle, by its best time: never finished the marker in the campaign's red and no
// badge; at the gold, silver and bronze limits their badges; past bronze none. The number stands
// above the marker.
TEST_F(OverworldPanel, TheMarkerAndItsMedal) {
    Map(1, {});
    if (HasFatalFailure()) return;
    const auto [gx, gy] = Gui(1);
    struct Case {
        double t;
        bool badge;
        double colour;
    };
    const Case cases[] = {{0, false, 0}, {7.85, true, kGold}, {8.10, true, kWhite}, {8.50, true, kBronze}, {9.50, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::sp_leveltime][0] = c.t;
            at(Spot(1))[v::medal] = 0;   // as a fresh visit finds it
        }
        game.Step(1);   // the idle frame works the medal out; the next one shows it
        gui_test::DrawSpy spy;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        const std::vector<gui_test::DrawCall> sprites = spy.Of("draw_sprite_ext");
        const gui_test::DrawCall* marker = SpriteAt(sprites, kMarkerSprite, gx, gy);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->Arg(1), Value(global[g::fntid]).Real());
        EXPECT_EQ(marker->Arg(7), kRed);
        EXPECT_EQ(marker->Arg(8), 1);
        const gui_test::DrawCall* badge = SpriteAt(sprites, kBadgeSprite, gx + 16, gy - 56);
        EXPECT_EQ(badge != nullptr, c.badge);
        if (badge && c.badge) {
            EXPECT_EQ(badge->Arg(7), c.colour);
        }
        bool number = false;
        for (const gui_test::DrawCall& t : spy.Of("draw_text"))
            number = number || (t.Text(2) == "1" && t.colour == 0xFFFFFFu && std::abs(t.Arg(1) - (gy - 42)) < 3);
        EXPECT_TRUE(number) << "the level's number in white above the marker";
    }
}

// Level 10 with two gold medals: pointed, it asks for three in the campaign's yellow and takes no
// click; with three its click opens the choice. A locked level draws nothing and takes no click.
TEST_F(OverworldPanel, TheGateAndALockedLevel) {
    Map(12, {{10, 6.0}}, 2);
    if (HasFatalFailure()) return;
    PointAtLevel(10);
    {
        gui_test::DrawSpy spy;
        game.Step(1);
        const gui_test::DrawCall* ask = TextDrawn(spy.Of("draw_text"), "3 GOLD MEDALS REQUIRED");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->colour, static_cast<uint32_t>(kYellow));
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(TextDrawn(spy.Of("draw_text"), Value(b::string_upper(s::string_of_time(6.0))).Text()), nullptr)
            << "no best time";
    }
    ClickLevel(10);
    game.Step(1);
    EXPECT_EQ(S(10, v::buildchoice), Value(0));
    EXPECT_EQ(S(10, v::canclick), Value(1));

    // Level 14 is locked: nothing at its place, nothing from a click.
    const auto [lx, ly] = Gui(14);
    {
        gui_test::DrawSpy spy;
        game.Step(1);
        for (const gui_test::DrawCall& c : spy.calls)
            EXPECT_FALSE(std::abs(c.Arg(0) - lx) < 60 && std::abs(c.Arg(1) - ly) < 60 && c.name == "draw_text") << c.Text(2);
        EXPECT_EQ(SpriteAt(spy.Of("draw_sprite_ext"), kMarkerSprite, lx, ly), nullptr);
    }
    const Value level = Global(g::current_splevel);
    ClickLevel(14);
    game.Step(1);
    EXPECT_EQ(S(14, v::buildchoice), Value(0));
    EXPECT_EQ(Global(g::current_splevel), level);
    EXPECT_EQ(Global(g::room), Value(kOverworld));

    Map(12, {{10, 6.0}}, 3);
    if (HasFatalFailure()) return;
    ClickLevel(10);
    EXPECT_EQ(S(10, v::buildchoice), Value(3));
    EXPECT_EQ(S(10, v::active), Value(1));
    EXPECT_EQ(Global(g::current_splevel), Value(9));
}

// The pointer straight from one marker onto the next: each first pointed frame cuts the tick off
// and plays it again at 0.6; the marker turns white and its best time shows boxed beside it.
TEST_F(OverworldPanel, EachNewMarkerTicks) {
    Map(2, {{1, 7.5}});
    if (HasFatalFailure()) return;
    CallRecorder sounds({"audio_is_playing", "audio_stop_sound", "audio_play_sound", "audio_sound_gain"},
                        {{"audio_is_playing", [](const std::vector<Value>&) { return Value(1); }}});
    std::vector<std::string> heard;
    for (int level : {1, 2}) {
        const auto [x, y] = Gui(level);
        MoveTo(x, y);
        sounds.Clear();
        gui_test::DrawSpy spy;
        game.Step(1);
        for (const RecordedCall& c : sounds.calls)
            if (c.name != "audio_is_playing" && c.Arg(0) == kMarkerTick)
                heard.push_back(c.name + (c.name == "audio_sound_gain" ? " " + std::to_string(c.Arg(1)) : ""));
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(at(Spot(level))[v::fcol], Value(kWhite));
        Value text = b::string_upper(s::string_of_time(global[g::sp_leveltime][level - 1]));
        EXPECT_NE(TextDrawn(spy.Of("draw_text"), text.Text()), nullptr) << level;
    }
    const std::vector<std::string> once = {"audio_stop_sound", "audio_play_sound", "audio_sound_gain 0.600000"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(heard, twice);
    game.Step(1);
    EXPECT_EQ(S(1, v::fcol), Value(kRed)) << "left: idle again";
}

// Player one's device is the one that accepted: Enter or the mouse the first keyboard layout, the
// master pad's accept button the master pad.
TEST_F(OverworldPanel, PlayerOneTakesTheAcceptingDevice) {
    Map(1, {{1, 9.0}});
    if (HasFatalFailure()) return;
    // Enter on level 1, chosen with the keys.
    game.KeyTap(kDownKey);
    game.Step(1);
    ASSERT_EQ(S(1, v::gpselected), Value(1));
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = 3;
    }
    game.KeyTap(kEnter);
    game.Step(1);
    EXPECT_EQ(S(1, v::buildchoice), Value(3));
    EXPECT_EQ(Value(Global(g::playerpad)[0]), Value(kKeyboard));
    Close(1);

    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = 0;
        global[g::mouseactive] = 0;
    }
    game.Step(8);
    ASSERT_EQ(S(1, v::gpselected), Value(1));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(S(1, v::buildchoice), Value(3));
    EXPECT_EQ(Value(Global(g::playerpad)[0]), Value(0)) << "the master pad";
    Close(1);
    game.Step(8);

    {
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = 3;
    }
    ClickLevel(1);
    EXPECT_EQ(S(1, v::buildchoice), Value(3));
    EXPECT_EQ(Value(Global(g::playerpad)[0]), Value(kKeyboard));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], "cartype"), Value(global[g::playercartype][0]));
    EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], "speedrun"), Value(global[g::speedrunmode]));
}

// While level 1's choice is open, level 2 under the pointer keeps its colours and its pointer state,
// ticks not and takes no click.
TEST_F(OverworldPanel, AnOpenChoiceFreezesTheOthers) {
    Map(1, {{1, 9.0}, {2, 8.0}});
    if (HasFatalFailure()) return;
    ClickLevel(1);
    ASSERT_EQ(S(1, v::active), Value(1));
    game.Step(1);
    const Value fcol = S(2, v::fcol), mcol = S(2, v::mcol);
    CallRecorder sounds({"audio_play_sound"});
    ClickLevel(2);
    game.Step(1);
    ASSERT_EQ(S(1, v::canclick), Value(0)) << "still within the first fifth of a second";
    EXPECT_EQ(S(2, v::mselected), Value(0));
    EXPECT_EQ(S(2, v::fcol), fcol);
    EXPECT_EQ(S(2, v::mcol), mcol);
    EXPECT_EQ(S(2, v::buildchoice), Value(0));
    EXPECT_EQ(S(2, v::canclick), Value(1));
    EXPECT_EQ(Global(g::current_splevel), Value(0));
    EXPECT_TRUE(sounds.Of("audio_play_sound").empty());
    EXPECT_EQ(M(v::selected), Value(0)) << "the selection stays on the open level";
}

// The choice's options move with the keys and wrap, each move cutting the tick off and playing it
// again; a held stick moves them every five steps. A click's input comes back six steps after the
// step that follows it.
TEST_F(OverworldPanel, TheChoiceOptionsAndTheClickRearm) {
    Map(1, {{1, 9.0}});
    if (HasFatalFailure()) return;
    ClickLevel(1);
    std::vector<double> armed;
    for (int k = 1; k <= 8; ++k) {
        game.Step(1);
        armed.push_back(Value(S(1, v::canclick)).Real());
    }
    // The click came in the last frame of ClickLevel; the step after it starts the delay.
    EXPECT_EQ(armed, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1}));

    SetS(1, v::selected, 2);
    CallRecorder sounds({"audio_is_playing", "audio_stop_sound", "audio_play_sound"},
                        {{"audio_is_playing", [](const std::vector<Value>&) { return Value(1); }}});
    game.KeyTap(kDownKey);
    game.Step(1);
    EXPECT_EQ(S(1, v::selected), Value(0)) << "down from the last";
    game.Step(6);
    game.KeyTap(kUpKey);
    game.Step(1);
    EXPECT_EQ(S(1, v::selected), Value(2)) << "up from the first";
    std::vector<std::string> heard;
    for (const RecordedCall& c : sounds.calls)
        if (c.name != "audio_is_playing" && c.Arg(0) == kMarkerTick) heard.push_back(c.name);
    EXPECT_EQ(heard, (std::vector<std::string>{"audio_stop_sound", "audio_play_sound", "audio_stop_sound",
                                               "audio_play_sound"}));

    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = 0;
        b::gamepad_set_axis_deadzone(0, 0);
    }
    game.Step(6);
    SetS(1, v::selected, 0);
    std::vector<double> seen;
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    for (int k = 0; k < 11; ++k) {
        game.Step(1);
        seen.push_back(Value(S(1, v::selected)).Real());
    }
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0}));
}

// The left button held from the opening click confirms "Restart track" in the first armed frame:
// a race start on level 1, which has no build phase, a build start on level 5.
TEST_F(OverworldPanel, AButtonHeldFromTheClickRestarts) {
    for (const auto& [level, mode] : {std::pair{1, 0}, std::pair{5, 1}}) {
        SCOPED_TRACE(level);
        Map(5, {{1, 9.0}, {5, 4.0}});
        if (HasFatalFailure()) return;
        PointAtLevel(level);
        ArmStarts();
        game.MouseDown(1);
        game.Step(1);
        ASSERT_EQ(S(level, v::buildchoice), Value(3));
        std::vector<int> modes;
        for (int k = 1; k <= 7; ++k) {
            game.Step(1);
            modes.push_back(StartedMode());
        }
        game.MouseUp(1);
        EXPECT_EQ(modes, (std::vector<int>{-1, -1, -1, -1, -1, -1, mode}));
        EXPECT_EQ(Global(g::current_splevel), Value(level - 1));
        ASSERT_TRUE(game.StepToRoom(LevelRoom(level - 1), 3));
    }
}

// "Improve race time" retries the level; "cancel" closes the choice as Escape does; Escape and a
// confirm of "Restart track" in one frame both start the level and close the choice.
TEST_F(OverworldPanel, TheChoicesConfirmAndCancel) {
    Map(1, {{1, 9.0}});
    if (HasFatalFailure()) return;
    OpenChoice(1);
    if (HasFatalFailure()) return;
    ArmStarts();
    game.KeyTap(kDownKey);
    game.Step(6);
    ASSERT_EQ(S(1, v::selected), Value(1));
    game.KeyTap(kEnter);
    game.Step(1);
    EXPECT_EQ(StartedMode(), 2);
    ASSERT_TRUE(game.StepToRoom(kFirstLevelRoom, 3));

    Map(1, {{1, 9.0}});
    if (HasFatalFailure()) return;
    OpenChoice(1);
    if (HasFatalFailure()) return;
    ArmStarts();
    EXPECT_EQ(M(v::alpha), Value(0.5));
    EXPECT_EQ(Global(g::playerpause), Value(1));
    for (int k = 0; k < 2; ++k) {
        game.KeyTap(kDownKey);
        game.Step(6);
    }
    ASSERT_EQ(S(1, v::selected), Value(2));
    game.KeyTap(kEnter);
    game.Step(1);
    EXPECT_EQ(StartedMode(), -1);
    for (VarId var : {v::buildchoice, v::active, v::selected, v::gpselected, v::mselected})
        EXPECT_EQ(S(1, var), Value(0));
    EXPECT_EQ(M(v::alpha), Value(0.9));
    EXPECT_EQ(M(v::image_speed), Value(1));
    EXPECT_EQ(M(v::blocking), Value(0));
    EXPECT_EQ(S(2, v::show), Value(1));
    EXPECT_EQ(Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Get(First(o::obj_back_input), v::canback), Value(0));

    // Escape and Enter together, "Restart track" highlighted.
    game.Step(10);
    OpenChoice(1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(S(1, v::selected), Value(0));
    // The room changes held back, to see the map as the frame left it.
    {
        CallRecorder rooms({"room_goto"}, {{"room_goto", [](const std::vector<Value>&) { return Value(0); }}});
        game.KeyDown(kEscape);
        game.KeyDown(kEnter);
        game.Step(1);
        game.KeyUp(kEscape);
        game.KeyUp(kEnter);
        ASSERT_EQ(rooms.Of("room_goto").size(), 1u) << "the level's room, not the title";
        EXPECT_EQ(rooms.Of("room_goto")[0].Arg(0), kFirstLevelRoom);
    }
    EXPECT_EQ(StartedMode(), 0);
    EXPECT_EQ(S(1, v::buildchoice), Value(0));
    EXPECT_EQ(S(1, v::active), Value(0));
    EXPECT_EQ(M(v::alpha), Value(0.9));
    EXPECT_EQ(S(1, v::show), Value(1));
    EXPECT_EQ(Count(o::obj_menu_mouse), 1) << "the cancel puts a pointer back where the restart took it";
    const auto [gx, gy] = Gui(1);
    EXPECT_EQ(game.Get(First(o::obj_menu_mouse), v::x), Value(gx));
    EXPECT_EQ(game.Get(First(o::obj_menu_mouse), v::y), Value(gy));
}

}  // namespace
}  // namespace campaign_test

namespace campaign_test {
namespace {

// The Escape that closes the choice never leaves the map, in whichever frame of the open choice it
// comes; the back input comes back half a second after the close.
TEST_F(OverworldPanel, TheEscapeThatCancelsStaysOnTheMap) {
    // The back input's own half second is 15 steps: every frame of a period of it.
    for (int wait = 0; wait <= 16; ++wait) {
        SCOPED_TRACE(wait);
        Map(1, {{1, 9.0}});
        if (HasFatalFailure()) return;
        OpenChoice(1);
        if (HasFatalFailure()) return;
        game.Step(wait);
        game.KeyTap(kEscape);
        game.Step(1);
        ASSERT_EQ(Global(g::room), Value(kOverworld));
        EXPECT_EQ(S(1, v::buildchoice), Value(0));
        std::vector<double> armed;
        for (int k = 0; k < 16; ++k) {
            game.Step(1);
            armed.push_back(Value(game.Get(First(o::obj_back_input), v::canback)).Real());
        }
        EXPECT_EQ(Global(g::room), Value(kOverworld));
        if (wait == 0) {
            std::vector<double> expected(15, 0);
            expected.push_back(1);
            EXPECT_EQ(armed, expected);
        }
    }
}

}  // namespace
}  // namespace campaign_test
