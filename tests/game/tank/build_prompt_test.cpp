// The build round's "adjust angle" prompt over a tank game's helicopter by one of the arena's force
// fields: the helicopter carries its tank with the barrel swung up through where the prompt stands
// over other helicopters, so the prompt stands over the barrel's tip (under the tank where the view's
// top leaves no room); and the keyboard's prompt shows the two keys that turn the field, Left and
// Right, not the four arrows.
#include <cmath>
#include <string>

#include "game/gui/drawn_boxes.h"
#include "harness/gl_probe.h"
#include "tank_match_start.h"

namespace tank_test {
namespace build_prompt {

using namespace tsl;

constexpr int kArena = 27;   // two force fields of the arena's own
constexpr double kCannonSprite = 85, kKeyCap = 494, kArrowKeys = 495;

// The room box of a sprite drawn turned about its origin, in the GUI's pixels.
gui_test::DrawnBox Turned(const gui_test::DrawnBox& drawn) {
    const double x = drawn.args[2], y = drawn.args[3], angle = drawn.args[6] * M_PI / 180;
    Frame frame("test", nullptr, nullptr);
    const double w = Value(b::sprite_get_width(drawn.sprite)).Real(), h = Value(b::sprite_get_height(drawn.sprite)).Real();
    const double ox = Value(b::sprite_get_xoffset(drawn.sprite)).Real(), oy = Value(b::sprite_get_yoffset(drawn.sprite)).Real();
    const Value camera = global[g::view_camera][0];
    const double vx = Value(b::camera_get_view_x(camera)).Real(), vy = Value(b::camera_get_view_y(camera)).Real();
    const double ratio = Value(global[g::ratio]).Real();
    gui_test::DrawnBox box{1e9, 1e9, -1e9, -1e9};
    for (double cx : {-ox, w - ox})
        for (double cy : {-oy, h - oy}) {
            // Turned anticlockwise on the screen, y growing downwards.
            const double rx = x + cx * std::cos(angle) + cy * std::sin(angle);
            const double ry = y - cx * std::sin(angle) + cy * std::cos(angle);
            box.left = std::min(box.left, (rx - vx) / ratio), box.right = std::max(box.right, (rx - vx) / ratio);
            box.top = std::min(box.top, (ry - vy) / ratio), box.bottom = std::max(box.bottom, (ry - vy) / ratio);
        }
    return box;
}

// In a window: the helicopter's cannon swings up in its draw event, which a game without a
// drawing device never runs.
TEST(TankBuildPrompt, StandsClearOfTheRaisedBarrelAndTheKeysNameLeftAndRight) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    GameHarness game;
    game.UseWindow(true);
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, kArena));
    auto copters = [&] {
        Frame frame("test", nullptr, nullptr);
        for (int p = 0; p < 2; ++p) {
            Value h = global[g::player][p];
            if (!b::instance_exists(h) || !(at(h)[v::playerstate] == 2)) return false;
        }
        return true;
    };
    for (int k = 0; k < 300 && !copters(); ++k) game.Step(1);
    ASSERT_TRUE(copters()) << "the helicopters";
    game.Step(150);   // the cannons swung up, the round's banner gone
    std::vector<Value> fields;
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < b::instance_number(o::obj_forcefield).Int(); ++i)
            fields.push_back(b::instance_find(o::obj_forcefield, i));
    }
    ASSERT_GE(fields.size(), 2u);
    // Each player's helicopter over a field of its own, high over it and low.
    for (double over : {170.0, 110.0}) {
        SCOPED_TRACE("the helicopter " + std::to_string((int)over) + " over the field");
        for (int p = 0; p < 2; ++p) {
            Frame frame("test", nullptr, nullptr);
            auto h = at(global[g::player][p]);
            h[v::phy_position_x] = at(fields[p])[v::x];
            h[v::phy_position_y] = Value(at(fields[p])[v::y]) - over;
            h[v::phy_speed_x] = 0;
            h[v::phy_speed_y] = 0;
        }
        game.Step(2);
        gui_test::DrawnBoxes drawn;
        game.Step(1);
        const std::vector<gui_test::DrawnBox> texts = drawn.TextsWith("adjust angle");
        ASSERT_EQ(texts.size(), 2u) << "a prompt over each helicopter";
        std::vector<gui_test::DrawnBox> cannons = drawn.SpritesOf({kCannonSprite});
        ASSERT_EQ(cannons.size(), 2u);
        // What stands by a prompt's words (the panels' own prompts stand at the GUI's foot).
        auto byAPrompt = [&](const gui_test::DrawnBox& b) {
            for (const gui_test::DrawnBox& t : texts)
                if (std::abs(b.top - t.top) < 40 && std::abs(b.left - t.left) < 400) return true;
            return false;
        };
        for (const gui_test::DrawnBox& a : drawn.SpritesOf({kArrowKeys}))
            EXPECT_FALSE(byAPrompt(a)) << "the keyboard's four arrows " << a.Name();
        // The pad's glyphs, which hang over their place.
        std::vector<gui_test::DrawnBox> glyphs;
        {
            Frame frame("test", nullptr, nullptr);
            glyphs = drawn.SpritesOf({Value(global[g::gpbtn][global[g::fntid]]).Real()});
        }
        std::vector<gui_test::DrawnBox> prompt = texts;
        prompt.insert(prompt.end(), glyphs.begin(), glyphs.end());
        for (const gui_test::DrawnBox& c : drawn.SpritesOf({kKeyCap}))
            if (byAPrompt(c)) prompt.push_back(c);
        for (const gui_test::DrawnBox& cannon : cannons) {
            const gui_test::DrawnBox barrel = Turned(cannon);
            EXPECT_GT(barrel.Height(), barrel.Width()) << "swung up";
            for (const gui_test::DrawnBox& b : prompt)
                EXPECT_FALSE(b.Meets(barrel)) << b.Name() << " over the barrel " << barrel.Name();
        }
        // The keyboard's prompt: its two caps, Left then Right.
        std::vector<std::string> labels;
        for (const gui_test::DrawnBox& t : drawn.Texts())
            if ((t.text == "Left" || t.text == "Right") && byAPrompt(t)) labels.push_back(t.text);
        EXPECT_EQ(labels, (std::vector<std::string>{"Left", "Right"}));
    }
}

}  // namespace build_prompt
}  // namespace tank_test
