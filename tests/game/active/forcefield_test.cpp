// The force field as a level or a player puts it down: its push in a race, row by row of what it
// pushes, its turn by the stick in the build phase, and its turning body.
#include <cmath>

#include "game/moving/moving_room.h"
#include "harness/console_capture.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::MovingRoom;

constexpr double kFieldX = 1500, kFieldY = 700;

class ForceField : public MovingRoom {
protected:
    static Value Field(double rot, double builder = -4) {
        Value f = b::instance_create_layer(kFieldX, kFieldY, "instances", o::obj_forcefield);
        at(f)[v::rot] = rot;
        at(f)[v::builder] = builder;
        return f;
    }
    // The impulses of one step as (self, ix, iy), with their points checked to be the origins.
    std::vector<std::vector<double>> ImpulsesOfAStep() {
        CallRecorder impulses({"physics_apply_impulse"});
        game.Step(1);
        std::vector<std::vector<double>> out;
        for (const RecordedCall& c : impulses.Of("physics_apply_impulse"))
            out.push_back({c.self, std::round(c.Arg(2) * 1e6) / 1e6 + 0.0, std::round(c.Arg(3) * 1e6) / 1e6 + 0.0});
        return out;
    }
    // The right stick of player `slot` held at `rx` (a pad of its own) while `f` runs.
    template <class F>
    static void WithStick(int slot, double rx, F&& f) {
        CallRecorder stick({"gamepad_axis_value"}, {{"gamepad_axis_value", [rx](const std::vector<Value>& a) {
                                                         return a.size() > 1 && a[1] == Value(global[g::gp_axis_uihor])
                                                                    ? Value(rx)
                                                                    : Value(0);
                                                     }}});
        Value was = global[g::playerpad][slot];
        global[g::playerpad][slot] = 0;
        f();
        global[g::playerpad][slot] = was;
    }
};

// At 0 a car gets (60, 0) at its origin, at 90 (0, -60); a football under a field at 180 (-80, 0);
// the push sound starts once.
TEST_F(ForceField, PushesAlongItsAngle) {
    moving_test::Voices voices;
    struct Case {
        double rot;
        bool car;
        std::vector<double> impulse;
    };
    const Case cases[] = {{0, true, {60, 0}}, {90, true, {0, -60}}, {180, false, {-80, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        Value field = Field(c.rot);
        Value pushed = c.car ? Join(0, kFieldX, kFieldY) : Place(4, 4, kFieldX, kFieldY);
        auto impulses = ImpulsesOfAStep();
        std::vector<std::vector<double>> mine;
        for (const auto& i : impulses)
            if (i[0] == pushed.Real()) mine.push_back({i[1], i[2]});
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0], c.impulse);
        EXPECT_EQ(Value(at(field)[v::image_angle]), Value(c.rot));
        EXPECT_EQ(voices.Sounds(field), std::vector<double>{265});
        b::instance_destroy(field);
        b::instance_destroy(pushed);
        if (c.car) global[g::playercount] = 0;
        game.Step(1);
    }
}

// Of two cars the one found first; a driver on foot found first: no player at all. An instance
// of two rows (the fish head is movable debris too) is pushed twice.
TEST_F(ForceField, OneOfEachRow) {
    Field(0);
    Value car = Join(1, kFieldX + 10, kFieldY);
    Value driver = Join(0, kFieldX, kFieldY, 0);
    // The field's pushes only (a car's own landing gives impulses of its own).
    auto onPlayers = [&](const std::vector<std::vector<double>>& impulses, const std::vector<Value>& players) {
        int n = 0;
        for (const auto& i : impulses)
            for (const Value& p : players) n += i[0] == p.Real() && (i[1] == 60 || i[1] == 80) && i[2] == 0;
        return n;
    };
    EXPECT_EQ(onPlayers(ImpulsesOfAStep(), {driver, car}), 0) << "the driver found first";
    b::instance_destroy(driver);
    Value second = Join(2, kFieldX - 10, kFieldY);
    game.Step(1);
    EXPECT_EQ(onPlayers(ImpulsesOfAStep(), {car, second}), 1) << "of two cars one";

    b::instance_create_layer(kFieldX + 1000, kFieldY, "instances", o::obj_forcefield);
    Value head = b::instance_create_layer(kFieldX + 1000, kFieldY, "instances", o::obj_fishhead);
    at(head)[v::phy_active] = 0;
    EXPECT_EQ(onPlayers(ImpulsesOfAStep(), {head}), 2);
}

// In the build phase its builder's stick turns it a degree a step, each a call: from 355 ten steps
// right end at 5. A stick at exactly 0.05 either way turns nothing and stops the turning sound;
// a placed field is its builder's only within 180 px, a level's the nearest player's within 200.
TEST_F(ForceField, TurnedByTheStickInTheBuildPhase) {
    moving_test::Voices voices;
    o::obj_control[v::build] = 1;
    Value field = Field(355, 0);
    at(field)[v::image_angle] = 355;
    Value heli = Join(0, kFieldX + 100, kFieldY, 2);
    sends->calls.clear();
    WithStick(0, 1, [&] { game.Step(10); });
    EXPECT_EQ(Value(at(field)[v::rot]), Value(5));
    EXPECT_EQ(Value(at(field)[v::image_angle]), Value(5));
    EXPECT_EQ(Sent(si::__lf_obj_forcefield_step_).size(), 10u);
    ASSERT_EQ(voices.Sounds(field).size(), 0u) << "the loop plays on the field's emitter for the player";
    ASSERT_FALSE(voices.plays.empty());
    EXPECT_EQ(voices.plays.back().sound, 166);
    const double loop = voices.plays.back().voice;
    for (double rx : {0.05, -0.05}) {
        sends->calls.clear();
        WithStick(0, rx, [&] { game.Step(1); });
        EXPECT_TRUE(Sent(si::__lf_obj_forcefield_step_).empty()) << rx;
        EXPECT_FALSE(voices.Playing(loop)) << rx;
    }
    struct Reach {
        double builder, dx;
        bool turns;
    };
    for (const Reach& r : {Reach{0, 179, true}, Reach{0, 180, false}, Reach{-4, 230, true}, Reach{-4, 450, false}}) {
        SCOPED_TRACE(testing::Message() << r.builder << " " << r.dx);
        at(field)[v::builder] = r.builder;
        at(heli)[v::x] = kFieldX + r.dx;
        at(heli)[v::y] = kFieldY;
        sends->calls.clear();
        WithStick(0, 1, [&] { game.Step(1); });
        EXPECT_EQ(Sent(si::__lf_obj_forcefield_step_).size(), r.turns ? 1u : 0u);
    }
}

// The prompt: nothing paused or under a menu; in the editor nothing with the pointer 181 px away,
// at 180 the prompt 80 above it; in the build phase over the adjuster, anchored where the view
// and its ratio put it (os_type is fixed here: the console's layout is not seen).
TEST_F(ForceField, ThePromptOverWhoeverMayTurnIt) {
    Value field = Field(0, 0);
    auto texts = [&] {
        CallRecorder draws({"draw_text", "draw_text_transformed_color"});
        Perform(field, k::ev_draw, 64);
        std::vector<std::vector<double>> out;
        for (const RecordedCall& c : draws.calls)
            if (c.args.size() > 2 && c.args[2] == Value("adjust angle")) out.push_back({c.Arg(0), c.Arg(1)});
        return out;
    };
    global[g::leveledit] = 1;
    global[g::mouse_game_x] = kFieldX + 181;
    global[g::mouse_game_y] = kFieldY;
    global[g::mouse_gui_x] = 700;
    global[g::mouse_gui_y] = 500;
    EXPECT_TRUE(texts().empty()) << "181 from the pointer";
    global[g::mouse_game_x] = kFieldX + 180;
    auto drawn = texts();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back()[1], 420);
    global[g::pause] = 1;
    EXPECT_TRUE(texts().empty()) << "paused";
    global[g::pause] = 0;
    global[g::leveledit] = 0;

    Value heli = Join(0, 1400, 900, 2);
    at(field)[v::adjuster] = heli;
    at(heli)[v::x] = 1400;
    at(heli)[v::y] = 900;
    global[g::view_camera][0] = b::camera_create_view(1000, 500, 1920, 1080, 0, -1, -1, -1, 0, 0);
    global[g::ratio] = 2;
    // The keyboard's player turns it by Left and Right alone: their two caps (108 and 128 pixels
    // wide, 6 between), not the four arrows, before the text.
    const double kw = 114 + 134;
    drawn = texts();
    ASSERT_FALSE(drawn.empty());
    EXPECT_NEAR(drawn.back()[0], 200 + kw / 2, 1e-6);
    EXPECT_NEAR(drawn.back()[1], 152, 1e-6);
    {
        CallRecorder draws({"draw_sprite_ext", "draw_text", "draw_text_transformed_color"});
        Perform(field, k::ev_draw, 64);
        std::vector<std::string> caps;
        for (const RecordedCall& c : draws.Of("draw_sprite_ext")) {
            EXPECT_NE(c.Arg(0), 495) << "the four arrows";
            if (c.Arg(0) == 494) caps.push_back(std::to_string((int)c.Arg(1)));
        }
        EXPECT_EQ(caps, (std::vector<std::string>{"3", "4"})) << "the caps of four and five letters";
        std::vector<std::string> labels;
        for (const RecordedCall& c : draws.calls)
            if (c.name != "draw_sprite_ext" && c.args.size() > 2 && c.args[2].IsString() &&
                (c.args[2] == Value("Left") || c.args[2] == Value("Right")) &&
                (labels.empty() || labels.back() != c.args[2].Text()))
                labels.push_back(c.args[2].Text());
        EXPECT_EQ(labels, (std::vector<std::string>{"Left", "Right"}));
    }

}

// The body turns the field that started there; a misfit changes nothing, with one warning each.
TEST_F(ForceField, TheTurningBody) {
    Value field = Field(0);
    at(field)[v::image_angle] = 359;
    s::__lf_obj_forcefield_step_(kFieldX, kFieldY, 1);
    EXPECT_EQ(Value(at(field)[v::image_angle]), Value(0));
    EXPECT_EQ(Value(at(field)[v::rot]), Value(0));
    s::__lf_obj_forcefield_step_(kFieldX, kFieldY, -1);
    EXPECT_EQ(Value(at(field)[v::rot]), Value(359));
    s::__lf_obj_forcefield_step_(kFieldX + 1, kFieldY, 1);
    EXPECT_EQ(Value(at(field)[v::rot]), Value(359)) << "another start";
    std::string warned = harness::CaptureConsole([&] {
        s::__lf_obj_forcefield_step_(kFieldX, kFieldY, 0);
        s::__lf_obj_forcefield_step_(kFieldX, kFieldY, 2);
        s::__lf_obj_forcefield_step_(kFieldX, kFieldY, 0.5);
        s::__lf_obj_forcefield_step_(std::nan(""), kFieldY, 1);
        s::__lf_obj_forcefield_step_(kFieldX, "700", 1);
        s::__lf_obj_forcefield_step_(kFieldX, kFieldY);
    });
    EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 6) << warned;
    EXPECT_EQ(Value(at(field)[v::rot]), Value(359));
}

}  // namespace
}  // namespace active_test
