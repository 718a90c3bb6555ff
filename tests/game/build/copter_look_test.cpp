// How the helicopter looks and sounds: its wheels, overlay, body and turning rotor, the hint and
// hold-to-confirm gauge in the GUI layer, and the rotor loops.
#include <cmath>
#include <functional>

#include <algorithm>
#include <cctype>

#include "copter_room.h"
#include "game/gui/draw_spy.h"
#include "game/gui/drawn_boxes.h"
#include "harness/call_recorder.h"

namespace copter_test {
namespace {

struct Sprite {
    double sprite, frame, x, y, xscale, colour;
};

class CopterLook : public CopterRoom {
protected:
    void SetUp() override {
        CopterRoom::SetUp();
        global[g::ratio] = 1;
    }
    static std::vector<Sprite> Draw(const Value& id) {
        CallRecorder spy({"draw_sprite_ext"});
        TSL_WITH(id) { s::scr_draw_copter(); }
        std::vector<Sprite> out;
        for (const RecordedCall& c : spy.Of("draw_sprite_ext"))
            out.push_back({c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(7)});
        return out;
    }
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kX = 812.5, kY = 1050;
constexpr int kWhite = 16777215, kColour = 0x3366cc;

// Where an arm of `length` at `angle` degrees (anticlockwise on screen) ends.
std::pair<double, double> Arm(double length, double angle) {
    return {kX + length * std::cos(angle * kPi / 180), kY - length * std::sin(angle * kPi / 180)};
}

TEST_F(CopterLook, WheelsByCarTypeAndFacing) {
    Value id = Copter(kX, kY);
    struct Wheel {
        int sprite;
        double length, angle;
    };
    struct Case {
        double cartype, xscale;
        std::vector<Wheel> wheels;   // in the order drawn
    };
    const Case cases[] = {
        {0, 1, {{115, 30, 212}, {114, 30, 328}}},
        {0, -1, {{115, 30, 328}, {114, 30, 212}}},
        {3, 1, {{115, 32, 210}, {114, 32, 330}}},
        {77, -1, {{115, 32, 330}, {114, 32, 210}}},
        {8, 1, {{114, 28, 200}, {114, 32, 330}}},
        {8, -1, {{114, 32, 210}, {114, 28, 340}}},
        {8, 0.5, {}},    // no rule: no wheels
        {8.5, 1, {}},
        {-1, 1, {}},
    };
    global[g::playercolour][0] = kColour;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car type " << c.cartype << " scale " << c.xscale);
        auto p = at(id);
        p[v::x] = kX;
        p[v::y] = kY;
        p[v::image_angle] = 0;
        p[v::cartype] = c.cartype;
        p[v::image_xscale] = c.xscale;
        std::vector<Sprite> drawn = Draw(id);
        // The wheels, then the body and the rotor (none for a car type 99).
        ASSERT_EQ(drawn.size(), c.wheels.size() + 2);
        for (size_t k = 0; k < c.wheels.size(); ++k) {
            auto [wx, wy] = Arm(c.wheels[k].length, c.wheels[k].angle);
            EXPECT_EQ(drawn[k].sprite, c.wheels[k].sprite) << k;
            // The instance keeps its place in single precision.
            EXPECT_NEAR(drawn[k].x, wx, 1e-4) << k;
            EXPECT_NEAR(drawn[k].y, wy, 1e-4) << k;
            EXPECT_EQ(drawn[k].colour, kWhite) << "wheels are white outside the tank game";
        }
        EXPECT_EQ(drawn[c.wheels.size()].colour, kColour) << "the body in the player's colour";
    }
}

TEST_F(CopterLook, OverlayBodyAndRotorByCarType) {
    global[g::playercartype][0] = 3;
    Value id = Copter(kX, kY);
    global[g::playercolour][0] = kColour;
    global[g::oversprite][0] = 114;
    const double body = Value(global[g::carsprite][3][0]).Real();
    struct Case {
        double cartype;
        bool overlay;
        double rotor, rise;   // rotor -1: none
    };
    const Case cases[] = {
        {11, false, 149, 6}, {12, true, 148, 9}, {1, false, 149, 6}, {8, false, 151, 20},
        {10, false, 150, 0}, {99, true, -1, 0},  {0, false, 148, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cartype);
        at(id)[v::cartype] = c.cartype;
        at(id)[v::image_xscale] = 1;
        std::vector<Sprite> drawn = Draw(id);
        ASSERT_GE(drawn.size(), 3u);
        size_t k = 0;
        if (c.overlay) {
            EXPECT_EQ(drawn[k++].sprite, 114);
        }
        k += 2;   // the wheels
        ASSERT_GT(drawn.size(), k);
        EXPECT_EQ(drawn[k].sprite, body) << "the body is the chosen car's, whatever the instance's type";
        ++k;
        if (c.rotor < 0) {
            EXPECT_EQ(drawn.size(), k);
            continue;
        }
        ASSERT_EQ(drawn.size(), k + 1);
        EXPECT_EQ(drawn[k].sprite, c.rotor);
        EXPECT_EQ(drawn[k].x, kX);
        EXPECT_EQ(drawn[k].y, kY - c.rise);
        EXPECT_EQ(drawn[k].colour, kColour);
    }
    // No overlay sprite: none drawn for any car type.
    global[g::oversprite][0] = -4;
    at(id)[v::cartype] = 12;
    EXPECT_EQ(Draw(id).size(), 4u);
}

// At 60 steps a second the rotor shows frame 0 four times, 1 four times and 2 once.
TEST_F(CopterLook, RotorFramesAtRoomSpeedSixty) {
    Value id = Copter(kX, kY);
    at(id)[v::cartype] = 0;
    at(id)[v::img] = 2;
    global[g::room_speed] = 60;
    std::vector<int> frames;
    for (int k = 0; k < 18; ++k) frames.push_back((int)Draw(id).back().frame);
    global[g::room_speed] = 30;
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 0, 0, 0, 0, 1, 1, 1, 1, 2}));
}

// In the tank game the wheels are drawn (type 8's in the player's colour) and the rest is the tank
// delivery's: in flight the wings, then the cannon and the tank body; no car sprite of its own.
TEST_F(CopterLook, TheTankGameHandsOverAfterTheWheels) {
    Value id = Copter(kX, kY);
    global[g::playercolour][0] = kColour;
    global[g::playercartype][0] = 99;
    global[g::startx][0] = kX;
    global[g::starty][0] = kY;
    at(id)[v::cartype] = 8;
    at(id)[v::image_xscale] = 1;
    at(id)[v::img] = 1;
    at(id)[v::heli_start] = 0;
    at(id)[v::heli_end] = 0;
    at(id)[v::iamready] = 0;
    at(id)[v::canon_angle] = 90;
    at(id)[v::wingsopen] = -4;
    global[g::tankgame] = 1;
    std::vector<Sprite> drawn = Draw(id);
    global[g::tankgame] = 0;
    ASSERT_EQ(drawn.size(), 5u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(drawn[k].sprite, 114);
        EXPECT_EQ(drawn[k].colour, kColour);
    }
    EXPECT_EQ(drawn[2].sprite, 148) << "the wings in flight";
    EXPECT_EQ(drawn[3].sprite, 85) << "the cannon";
    EXPECT_EQ(drawn[4].sprite, Value(global[g::carsprite][99][0]).Real()) << "the tank body";
}

// A car of a together race is drawn as a helicopter before its first checkpoint; one that never
// was a helicopter starts its rotor rather than failing on a counter it never had.
TEST_F(CopterLook, ACarThatNeverFlewStartsItsRotor) {
    Value car = Join(0, kX, kY, 1);
    ASSERT_FALSE(static_cast<bool>(b::variable_instance_exists(car, "img")));
    at(car)[v::cartype] = 3;
    std::vector<Sprite> drawn = Draw(car);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.back().sprite, 148);
    EXPECT_EQ(drawn.back().frame, 0.5);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    return text;
}

// The texts the hint drew, upper-cased.
std::vector<std::string> Texts(const gui_test::DrawSpy& spy) {
    std::vector<std::string> out;
    for (const gui_test::DrawCall& c : spy.calls) {
        if (c.name == "draw_text" || c.name == "draw_text_ext") out.push_back(Upper(c.Text(2)));
        if (c.name == "draw_text_transformed_color") out.push_back(Upper(c.Text(2)));
    }
    return out;
}

bool Shows(const std::vector<std::string>& texts, const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

TEST_F(CopterLook, TheHintUnderTheHelicopter) {
    Value id = Copter(1000, 600);
    struct Case {
        double info;
        const char* text;   // "" for none
    };
    const Case cases[] = {{0, "COLLECT A CRATE"}, {1, "GO SHOPPING?"}, {2, "DONE BUILDING? HOLD"}, {-1, ""}, {3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        at(id)[v::info] = c.info;
        gui_test::DrawSpy spy;
        TSL_WITH(id) { s::scr_copter_draw_info(); }
        std::vector<std::string> texts = Texts(spy);
        if (*c.text) EXPECT_TRUE(Shows(texts, c.text));
        else EXPECT_TRUE(texts.empty());
        for (const char* other : {"COLLECT A CRATE", "GO SHOPPING?", "DONE BUILDING? HOLD"})
            if (std::string(other) != c.text) {
                EXPECT_FALSE(Shows(texts, other)) << other;
            }
    }
    // The finish text with its blank has 20 characters in English: outlined in the shop colour.
    at(id)[v::info] = 2;
    global[g::shopcol] = 0x2288ee;
    gui_test::DrawSpy spy;
    TSL_WITH(id) { s::scr_copter_draw_info(); }
    bool outlined = false;
    for (const gui_test::DrawCall& c : spy.Of("draw_text_transformed_color"))
        if (Upper(c.Text(2)).find("DONE BUILDING") != std::string::npos && c.Arg(6) == 0x2288ee) outlined = true;
    EXPECT_TRUE(outlined);
}

// The finish hint's key sign stands clear of its text for a pad player, whose glyph is drawn about
// its centre (a keyboard player's cap is drawn from its left edge, where the text leaves room).
// Outlined text is drawn through the builtins only the first time: one case is looked at.
TEST_F(CopterLook, TheFinishHintsKeySignStandsClearOfItsText) {
    Value id = Copter(1000, 600);
    at(id)[v::info] = 2;
    const struct {
        const char* what;
        double device;
        int sprite;
    } cases[] = {{"a pad", 0, 471}};
    for (const auto& c : cases) {
        global[g::playerpad][at(id)[v::playernr]] = c.device;
        gui_test::DrawSpy spy;
        TSL_WITH(id) { s::scr_copter_draw_info(); }
        double textEnd = -1, left = -1;
        for (const gui_test::DrawCall& call : spy.calls) {
            bool text = call.name == "draw_text_transformed_color" || call.name == "draw_text";
            if (text && Upper(call.Text(2)).find("DONE BUILDING") != std::string::npos) {
                Value width;
                {
                    b::draw_set_font(call.font);
                    width = b::string_width(call.Text(2).c_str());
                }
                textEnd = call.Arg(0) + width.Real() / 2;
            }
            if (call.name == "draw_sprite_ext" && call.Arg(0) == c.sprite)
                left = call.Arg(2) - (c.sprite == 471 ? 32 * call.Arg(4) : 0);
        }
        ASSERT_GE(textEnd, 0) << c.what;
        ASSERT_GE(left, 0) << c.what << ": no key sign";
        EXPECT_GE(left, textEnd + 8) << c.what;
    }
}

// A helicopter at either edge of the view keeps its hint whole inside it, text, box and key sign,
// by the keys and by a pad ("done building? hold" was cut to "one building? hold" on the left); one
// in the middle keeps it centred under itself.
TEST_F(CopterLook, TheHintStandsInsideTheViewAtItsEdges) {
    // The language's own fonts, whose outlined texts are drawn afresh every frame.
    s::loc_check_font();
    const double guiW = Value(b::display_get_gui_width()).Real();
    const Value camera = global[g::view_camera][0];
    const double left = Value(b::camera_get_view_x(camera)).Real();
    const std::set<double> glyphs = {471, 472, 473, 474, 494};
    for (double device : {69.0, 0.0}) {
        for (double info : {0.0, 1.0, 2.0}) {
            for (double at_ : {left + 4, left + guiW / 2, left + guiW - 4}) {
                SCOPED_TRACE(std::string(device == 69 ? "keys" : "pad") + ", hint " + std::to_string((int)info) + " at " +
                             std::to_string((int)at_));
                Value id = Copter(at_, 600);
                global[g::playerpad][at(id)[v::playernr]] = device;
                at(id)[v::info] = info;
                gui_test::DrawnBoxes boxes;
                TSL_WITH(id) { s::scr_copter_draw_info(); }
                std::vector<gui_test::DrawnBox> shown = boxes.Texts();
                for (const gui_test::DrawnBox& g : boxes.SpritesOf(glyphs)) shown.push_back(g);
                ASSERT_FALSE(boxes.Texts().empty());
                double lo = 1e9, hi = -1e9;
                for (const gui_test::DrawnBox& b : shown) {
                    EXPECT_GE(b.left, 0) << b.Name();
                    EXPECT_LE(b.right, guiW) << b.Name();
                    lo = std::min(lo, b.left);
                    hi = std::max(hi, b.right);
                }
                if (at_ == left + guiW / 2) {
                    EXPECT_NEAR((lo + hi) / 2, guiW / 2, 40) << "centred under the helicopter";
                }
                global[g::playerpad][at(id)[v::playernr]] = 69;
                b::instance_destroy(id);
            }
        }
    }
}

// The done prompt is drawn once a frame: while the build clock at the top shows it the helicopter's
// finish hint leaves it to the clock, and in the clock's last five seconds, where the clock shows
// only its red seconds, the hint shows it. In the campaign the hint gives way alike.
TEST_F(CopterLook, TheDonePromptIsDrawnOnce) {
    s::loc_check_font();
    global[g::gameroom] = global[g::room];
    global[g::pause] = 0;
    Value control = b::instance_find(o::obj_control, 0);
    at(control)[v::build] = 1;
    at(control)[v::buildstart] = 0;
    at(control)[v::firstbuildstart] = 0;
    at(control)[v::quiting] = 0;
    Value id = Copter(1000, 600);
    struct Case {
        const char* mode;
        double left;
        bool hint;   // the helicopter's hint shows the prompt
    } cases[] = {{"alltogether", 30, false}, {"alltogether", 3, true}, {"sp_campaign", 30, false}, {"sp_campaign", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", " + std::to_string((int)c.left) + " s left");
        global[g::gamemode] = c.mode;
        at(control)[v::turntime] = c.left;
        at(id)[v::info] = 2;
        // The campaign's clock is part of its level HUD, which the whole level runs: there the
        // helicopter's hint alone is read; the match's clock is drawn beside it.
        const bool campaign = std::string(c.mode) == "sp_campaign";
        gui_test::DrawnBoxes boxes;
        if (!campaign) TSL_WITH(control) { s::scr_gui_build_time(); }
        const size_t byClock = boxes.Texts().size();
        TSL_WITH(id) { s::scr_copter_draw_info(); }
        int prompts = 0;
        for (const gui_test::DrawnBox& t : boxes.Texts()) prompts += Upper(t.text).find("DONE BUILDING") != std::string::npos;
        if (!campaign) {
            EXPECT_EQ(prompts, 1);
        }
        EXPECT_EQ(boxes.Texts().size() > byClock, c.hint) << "the helicopter's hint";
    }
    global[g::gamemode] = "alltogether";
}

// A paused game, a player in the shop or ready, or a menu over the game: no hint, no gauge, no call,
// also while the done control is held.
TEST_F(CopterLook, NothingWhilePausedShoppingReadyOrUnderAMenu) {
    Value id = Copter(1000, 600);
    at(id)[v::info] = 0;
    at(id)[v::readyimg] = 2;
    game.KeyDown(kKeyShift);
    game.Step(1);
    at(id)[v::readyimg] = 2;
    struct Case {
        const char* what;
        std::function<void()> on, off;
    };
    Value menu = -4;
    const Case cases[] = {
        {"paused", [] { global[g::pause] = 1; }, [] { global[g::pause] = 0; }},
        {"in the shop", [&] { at(id)[v::shop] = 1; }, [&] { at(id)[v::shop] = 0; }},
        {"ready", [&] { at(id)[v::iamready] = 1; }, [&] { at(id)[v::iamready] = 0; }},
        {"under the menu", [&] { menu = b::instance_create_depth(0, 0, 0, o::obj_menu); },
         [&] { b::instance_destroy(menu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.on();
        sends->calls.clear();
        gui_test::DrawSpy spy;
        CallRecorder gauge({"draw_sprite_ext"});
        TSL_WITH(id) { s::scr_copter_draw_info(); }
        c.off();
        EXPECT_TRUE(Texts(spy).empty());
        EXPECT_TRUE(gauge.Of("draw_sprite_ext").empty());
        EXPECT_TRUE(sends->calls.empty());
        EXPECT_EQ(Var(id, v::readyimg), Value(2));
    }
}

class CopterReady : public CopterLook {
protected:
    void SetUp() override {
        CopterLook::SetUp();
        ASSERT_TRUE(game.WaitForAudioGroups());
    }
};

// Holding the done control fills the gauge a fifth of a frame a draw; let go early, it empties
// everywhere and the charging sound stops.
TEST_F(CopterReady, LettingGoBeforeFullEmptiesTheGauge) {
    Value id = Copter(1000, 600);
    game.Step(1);
    CallRecorder spy({"draw_sprite_ext"});
    game.KeyDown(kKeyShift);
    game.Step(24);
    EXPECT_NEAR(Real(id, v::readyimg), 4.8, 1e-9);
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(142)));
    std::vector<RecordedCall> gauge;
    for (const RecordedCall& c : spy.Of("draw_sprite_ext"))
        if (c.Arg(0) == 448) gauge.push_back(c);
    ASSERT_EQ(gauge.size(), 24u);
    EXPECT_EQ((int)gauge.back().Arg(1), 4);
    const double cy = Value(b::camera_get_view_y(global[g::view_camera][0])).Real();
    EXPECT_NEAR(gauge.back().Arg(3), Real(id, v::y) - 120 - cy, 1e-6);
    EXPECT_EQ(sends->Of(696).size(), 1u);
    EXPECT_EQ(sends->Of(697).size(), 24u);
    game.KeyUp(kKeyShift);
    game.Step(1);
    EXPECT_EQ(Var(id, v::readyimg), Value(0));
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(142)));
    EXPECT_EQ(sends->Of(699).size(), 1u);
    EXPECT_TRUE(sends->Of(698).empty());
    EXPECT_EQ(Var(id, v::iamready), Value(0));
}

TEST_F(CopterReady, HoldingTwentySixFramesDeclaresThePlayerReadyOnce) {
    Value id = Copter(1000, 600);
    global[g::ready] = 0;
    game.Step(1);
    game.KeyDown(kKeyShift);
    game.Step(25);
    EXPECT_TRUE(sends->Of(698).empty());
    EXPECT_EQ(Var(id, v::iamready), Value(0));
    game.Step(1);
    EXPECT_EQ(sends->Of(698).size(), 1u);
    EXPECT_EQ(sends->Of(700).size(), 1u);
    EXPECT_EQ(Var(id, v::iamready), Value(1));
    EXPECT_EQ(Var(id, v::readyimg), Value(5));
    EXPECT_EQ(global[g::ready], Value(1));
    // A ready player's overlay is gone: nothing more is sent, also on letting go.
    game.Step(4);
    game.KeyUp(kKeyShift);
    game.Step(2);
    EXPECT_EQ(sends->Of(698).size(), 1u);
    EXPECT_EQ(sends->Of(700).size(), 1u);
    EXPECT_TRUE(sends->Of(699).empty());
}

class CopterSound : public CopterReady {
protected:
    struct Heard {
        std::vector<double> played, gains, stopped;
    };
    // What the helicopter `id` did to its sounds in one step.
    Heard Step(const Value& id, int key = 0) {
        CallRecorder spy({"audio_play_sound_on", "audio_sound_gain", "audio_stop_sound"});
        if (key) game.KeyDown(key);
        game.Step(1);
        Heard h;
        const double self = id.Real();
        for (const RecordedCall& c : spy.calls) {
            if (c.self != self) continue;
            if (c.name == "audio_play_sound_on") h.played.push_back(c.Arg(1));
            if (c.name == "audio_sound_gain") h.gains.push_back(c.Arg(1));
            if (c.name == "audio_stop_sound") h.stopped.push_back(c.Arg(0));
        }
        return h;
    }
};

TEST_F(CopterSound, IdleGivesWayToFlyingInOneStep) {
    Value id = Copter(1000, 600);
    Heard first = Step(id);
    EXPECT_EQ(first.played, std::vector<double>{36});
    EXPECT_EQ(first.gains, std::vector<double>{2});
    const double idle = Real(id, v::coptersound);
    EXPECT_TRUE(Step(id).played.empty()) << "a playing loop is left alone";
    Heard moving = Step(id, kKeyRight);
    EXPECT_EQ(moving.stopped, std::vector<double>{idle});
    EXPECT_EQ(moving.played, std::vector<double>{37});
    EXPECT_EQ(moving.gains, std::vector<double>{2});
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(at(id)[v::coptersound_m])));
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(idle)));
    // The emitter follows the helicopter.
    Value emitter = Var(id, v::emitter);
    EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(emitter)));
}

// Tool mode: idle 44, working on terrain with the use control 46, moving otherwise 45; the
// terrain is tested only while moving, and the tool loops keep their gain.
TEST_F(CopterSound, ToolModeLoops) {
    Value id = Copter(1000, 600);
    at(id)[v::saw] = 1;
    // The mountain's foot lies under (1000, 600).
    Value terrain = b::instance_create_layer(520, 300, "instances", o::obj_destruct_mountain);
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(terrain)));
    TSL_WITH(id) { ASSERT_TRUE(static_cast<bool>(b::place_meeting(1000, 600, o::obj_destruct_parent))); }
    const int kPlace = 69;
    struct Case {
        const char* what;
        std::vector<int> down, up;
        double played;   // -1: none
    };
    const Case cases[] = {
        {"idle over terrain", {kPlace}, {}, 44},
        {"moving over terrain with the tool used", {kKeyRight}, {}, 46},
        {"the use control let go", {}, {kPlace}, 45},
        {"stopped", {}, {kKeyRight}, 44},
        {"still stopped", {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k : c.down) game.KeyDown(k);
        for (int k : c.up) game.KeyUp(k);
        // The helicopter is held over the terrain.
        at(id)[v::phy_position_x] = 1000;
        at(id)[v::phy_position_y] = 600;
        Heard h = Step(id);
        if (c.played < 0) EXPECT_TRUE(h.played.empty());
        else EXPECT_EQ(h.played, std::vector<double>{c.played});
        EXPECT_TRUE(h.gains.empty());
    }
    game.KeyUp(kPlace);
    // A mode that is neither leaves the loop playing.
    at(id)[v::saw] = 0;
    Heard none = Step(id, kKeyRight);
    EXPECT_TRUE(none.played.empty());
    EXPECT_TRUE(none.stopped.empty());
}

}  // namespace
}  // namespace copter_test
