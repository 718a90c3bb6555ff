// Turning the goo cannon in the build phase: the owner's helicopter within reach turns it on its
// right stick, 0.8 degrees a step within 80 of the mount's turn, through the turn call, with the
// looping turning sound and the "adjust angle" prompt above the helicopter; the level's own cannon
// answers the nearest vehicle; the editor's prompt follows the pointer. The desktop build's
// os_type cannot change here, so the console's buttons and prompt are not seen.
#include <cmath>
#include <memory>

#include "goo_room.h"

namespace largetraps_test {
namespace {

constexpr int kStickRight = 32767;
constexpr int kRightStickX = 2;   // SDL's controller order
constexpr double kRatio = 1.5;    // room pixels to the GUI pixel

class GooTurning : public GooRoom {
protected:
    void SetUp() override {
        GooRoom::SetUp();
        if (HasFatalFailure()) return;
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 1;
        global[g::ratio] = kRatio;
        pad = game.AttachController();
        ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
        game.Step(1);
    }

    // Player `slot`'s build-phase helicopter at (x, y), on the attached pad.
    Value Copter(int slot, double x, double y) {
        global[g::playerpad][slot] = pad;
        global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
        Value heli = b::instance_create_layer(x, y, "instances", o::obj_player);
        global[g::player][slot] = heli;
        TSL_WITH(heli) { s::scr_init_player(pad, 2, slot); }
        return heli;
    }

    // What the barrel's prompt draws now: the text "adjust angle" in the fill colour and the
    // glyphs, as the draw-GUI event draws them.
    struct Prompt {
        bool text = false;
        double tx = 0, ty = 0;
        std::vector<std::pair<double, double>> glyphs;
    };
    static Prompt Drawn(const Value& cannon) {
        CallRecorder draws({"draw_text", "draw_text_transformed_color", "draw_sprite_ext"});
        Event(cannon, k::ev_draw, 64);
        Prompt p;
        for (const RecordedCall& c : draws.calls) {
            if (c.name == "draw_sprite_ext") {
                p.glyphs.push_back({c.Arg(2), c.Arg(3)});
            } else if (c.args.size() > 2 && c.args[2] == Value("adjust angle")) {
                // The text is drawn last, over its outline.
                p.text = true;
                p.tx = c.Arg(0);
                p.ty = c.Arg(1);
            }
        }
        return p;
    }

    int pad = -1;
};

// The owner's helicopter 179 pixels away, the stick held right for 100 steps: 0.8 a step through
// the turn call until 80 past the mount's turn, one looping turning sound at 0.3 of the barrel's
// gain, and the prompt 96 room pixels above the helicopter; the stick let go stops the sound.
TEST_F(GooTurning, TheOwnersStickTurnsItWithinEightyDegrees) {
    Value mount = ReadyMount(1500, 600, 270);
    Value cannon = Cannon(mount);
    Value heli = Copter(kBuilder, 1500 + 179, 600);
    sends->calls.clear();
    auto recorder = std::make_unique<CallRecorder>(std::vector<std::string>{"audio_play_sound_on", "audio_sound_gain"});
    CallRecorder& sounds = *recorder;
    game.PadAxis(pad, kRightStickX, kStickRight);
    for (int k = 1; k <= 100; ++k) {
        game.Step(1);
        ASSERT_NEAR(Real(cannon, v::phy_rotation), std::min(90 + 0.8 * k, 170.0), 1e-3) << "step " << k;
        ASSERT_NEAR(Real(mount, v::rot), Real(cannon, v::phy_rotation), 1e-9) << "step " << k;
    }
    EXPECT_EQ(Value(at(cannon)[v::adjuster]), heli);
    std::vector<SentCall> turns = Sent(si::__lf_obj_goocanon_step_1);
    ASSERT_EQ(turns.size(), 100u) << "one turn call a step";
    EXPECT_EQ(Numbers(turns[0]), (std::vector<double>{1500, 600, 0.8}));
    std::vector<RecordedCall> played;
    for (const RecordedCall& c : sounds.Of("audio_play_sound_on"))
        if (c.Arg(1) == kTurnSound) played.push_back(c);
    ASSERT_EQ(played.size(), 1u) << "one turning sound while it plays";
    EXPECT_EQ((std::vector<double>{played[0].Arg(0), played[0].Arg(1), played[0].Arg(2), played[0].Arg(3)}),
              (std::vector<double>{Real(cannon, v::emitter), kTurnSound, 1, 1}));
    Value voice = at(cannon)[v::snda];
    EXPECT_EQ(Value(at(heli)[v::snda]), voice) << "the helicopter holds the voice, the barrel a copy";
    std::vector<RecordedCall> gains;
    for (const RecordedCall& c : sounds.Of("audio_sound_gain"))
        if (c.Arg(0) == voice.Real()) gains.push_back(c);
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_NEAR(gains[0].Arg(1), 0.3 * Real(cannon, v::g), 1e-9);
    EXPECT_EQ(gains[0].Arg(2), 0);
    EXPECT_EQ(Real(cannon, v::g), 1) << "the helicopter is the listener, within 300 pixels";
    recorder.reset();   // one recorder at a time: the prompt's takes over

    // The prompt: the text centred half the key's width right of the helicopter, the glyph beside it.
    const double ax = (Real(heli, v::x) - kView.x) / kRatio, ay = (Real(heli, v::y) - 96 - kView.y) / kRatio;
    const double kw = s::key_width(global[g::gp_axis_uihor], global[g::kb_key_uiright], kBuilder, 2).Real();
    Prompt p = Drawn(cannon);
    ASSERT_TRUE(p.text);
    EXPECT_NEAR(p.tx, ax + kw / 2, 1e-6);
    EXPECT_NEAR(p.ty, ay, 1e-6);
    ASSERT_EQ(p.glyphs.size(), 1u) << "the stick's glyph";
    EXPECT_LT(p.glyphs[0].first, ax);
    EXPECT_NEAR(p.glyphs[0].second, ay, 8);

    game.PadAxis(pad, kRightStickX, 0);
    game.Step(1);
    EXPECT_FALSE(static_cast<bool>(b::audio_is_playing(voice)));
    EXPECT_EQ(Sent(si::__lf_obj_goocanon_step_1).size(), 100u);
    // Held left, it stops 80 short of the mount's turn.
    game.PadAxis(pad, kRightStickX, -kStickRight);
    game.Step(220);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 10, 1e-3);
    game.PadAxis(pad, kRightStickX, 0);
}

// Who turns it: the owner's helicopter nearer than 180 pixels; for the level's own cannon, the
// nearest vehicle whose mask is nearer than 200; outside the build phase nobody.
TEST_F(GooTurning, TheReachOfTheOwnerAndOfTheLevel) {
    struct Case {
        const char* name;
        int builder;        // -4: the level's own
        double owner, other;   // each helicopter's distance to the right of the cannon (0: none)
        bool building;
        int turner;         // whose helicopter turns it: 0, the owner (kBuilder) or -1 nobody
    };
    const Case cases[] = {
        {"the owner at 179", kBuilder, 179, 0, true, kBuilder},
        {"the owner at 180", kBuilder, 180, 0, true, -1},
        {"another player near, the owner far", kBuilder, 400, 100, true, -1},
        {"outside the build phase", kBuilder, 100, 0, false, -1},
        {"the level's: the nearest vehicle", -4, 300, 150, true, 0},
        {"the level's: its mask 200 away or more", -4, 0, 450, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o::obj_control[v::build] = 1;
        Value mount = c.builder < 0 ? b::instance_create_layer(1500, 600, "instances", o::obj_goocanon_mount)
                                    : Mount(1500, 600, 270, c.builder);
        if (c.builder < 0) at(mount)[v::phy_rotation] = -270;
        game.Step(kFrames / 2);
        Value cannon = Cannon(mount);
        Value heli[2] = {c.owner ? Copter(kBuilder, 1500 + c.owner, 600) : Value(-4),
                         c.other ? Copter(0, 1500 + c.other, 600) : Value(-4)};
        o::obj_control[v::build] = c.building ? 1 : 0;
        sends->calls.clear();
        game.PadAxis(pad, kRightStickX, kStickRight);
        game.Step(1);
        game.PadAxis(pad, kRightStickX, 0);
        const Value expected = c.turner == kBuilder ? heli[0] : c.turner == 0 ? heli[1] : Value(-4);
        EXPECT_EQ(Value(at(cannon)[v::adjuster]), expected);
        EXPECT_NEAR(Real(cannon, v::phy_rotation), c.turner >= 0 ? 90.8 : 90, 1e-3);
        EXPECT_EQ(Sent(si::__lf_obj_goocanon_step_1).size(), c.turner >= 0 ? 1u : 0u);
        EXPECT_EQ(Drawn(cannon).text, c.turner >= 0);
        for (const Value& h : heli)
            if (Exists(h)) b::instance_destroy(h, false);
        b::instance_destroy(mount);
        game.Step(1);
    }
}

// The stick's dead zone: exactly 0.05 either way turns nothing and stops the turning sound.
TEST_F(GooTurning, TheDeadZone) {
    Value cannon = Cannon(ReadyMount(1500, 600, 270));
    Copter(kBuilder, 1600, 600);
    double stick = 0;
    // The right stick alone: the left one would fly the helicopter out of reach.
    CallRecorder pads({"gamepad_axis_value"},
                      {{"gamepad_axis_value", [&](const std::vector<Value>& a) {
                            return a.size() > 1 && a[1] == Value(global[g::gp_axis_uihor]) ? Value(stick) : Value(0);
                        }}});
    const struct {
        double stick, turn;
    } cases[] = {{0.05, 0}, {-0.05, 0}, {0, 0}, {0.0501, 0.8}, {-0.0501, -0.8}, {1, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick);
        at(cannon)[v::phy_rotation] = 90;
        Value voice = b::audio_play_sound_on(Value(at(cannon)[v::emitter]), kTurnSound, true, 1);
        at(global[g::player][kBuilder])[v::snda] = voice;
        stick = c.stick;
        game.Step(1);
        EXPECT_NEAR(Real(cannon, v::phy_rotation), 90 + c.turn, 1e-3);
        EXPECT_EQ(static_cast<bool>(b::audio_is_playing(voice)), c.turn != 0) << "the sound stops in the dead zone";
        b::audio_stop_sound(voice);
    }
}

// In the level editor, outside a test run, the prompt is player 0's, 80 GUI pixels above the
// pointer while it is within 180 pixels of the cannon; paused or under a menu there is none.
TEST_F(GooTurning, TheEditorsPromptFollowsThePointer) {
    Value cannon = Cannon(ReadyMount(1500, 600, 270));
    global[g::leveledit] = 1;
    global[g::mouse_gui_x] = 700;
    global[g::mouse_gui_y] = 500;
    const double kw = s::key_width(global[g::gp_axis_uihor], global[g::kb_key_uiright], 0, 2).Real();
    struct Case {
        const char* name;
        double mouseDx;
        bool paused, menu, shown;
    };
    const Case cases[] = {
        {"the pointer 180 away", 180, false, false, true},
        {"181 away", 181, false, false, false},
        {"paused", 0, true, false, false},
        {"under a menu", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        global[g::mouse_game_x] = 1500 + c.mouseDx;
        global[g::mouse_game_y] = 600;
        global[g::pause] = c.paused ? 1 : 0;
        Value menu = c.menu ? b::instance_create_depth(0, 0, 0, o::obj_menu) : Value(-4);
        Prompt p = Drawn(cannon);
        EXPECT_EQ(p.text, c.shown);
        if (c.shown) {
            EXPECT_NEAR(p.tx, 700 + kw / 2, 1e-6);
            EXPECT_NEAR(p.ty, 500 - 80, 1e-6);
        }
        if (c.menu) b::instance_destroy(menu, false);
    }
    global[g::pause] = 0;
    global[g::leveledit] = 0;
}

// In the level editor the cannon turns on player 0's right stick (the keyboard's menu keys here)
// while the pointer is within 180 pixels, a degree a step, still within 80 of its mount's turn,
// the mount keeping the aim. The barrel's step runs alone: the editor's own objects are not here.
TEST_F(GooTurning, TheEditorTurnsItWithinEightyDegrees) {
    Value mount = ReadyMount(1500, 600, 270);
    Value cannon = Cannon(mount);
    o::obj_control[v::build] = 0;
    global[g::playerpad][0] = cars_test::kKeyboard;
    const int right = Value(global[g::kb_key_uiright]).Int(), left = Value(global[g::kb_key_uileft]).Int();
    auto hold = [&](int key, int steps, double mouseDx, double mouseDy) {
        game.KeyDown(key);
        game.Step(1);   // the key reaches the game; the pointer is placed after the frame
        global[g::mouse_game_x] = 1500 + mouseDx;
        global[g::mouse_game_y] = 600 + mouseDy;
        global[g::leveledit] = 1;
        for (int k = 0; k < steps; ++k) Step(cannon);
        global[g::leveledit] = 0;
        game.KeyUp(key);
    };
    hold(right, 79, 107, 144);   // 179.4 away
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 169, 1e-3);
    hold(right, 20, 107, 144);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 170, 1e-3);
    EXPECT_NEAR(Real(mount, v::rot), 170, 1e-3);
    hold(left, 200, 0, 0);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 10, 1e-3);
    EXPECT_NEAR(Real(mount, v::rot), 10, 1e-3);
    hold(right, 5, 181, 0);
    EXPECT_NEAR(Real(cannon, v::phy_rotation), 10, 1e-3) << "the pointer out of reach";
}

}  // namespace
}  // namespace largetraps_test
