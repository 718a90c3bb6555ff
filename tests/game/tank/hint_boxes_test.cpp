// The hint boxes over two tanks as drawn, read as boxes: side by side, on one place, near each side
// of the view and under its top, each box stays inside the view, holds its words and stands clear
// of the other's. A car's missed-checkpoint box is placed by the same code. In every arena's battle,
// from both starts and with the tanks driven up to each other, the box over each tank stays clear
// of both tanks and their barrels while the players aim the barrels round, fire and drive, and
// between, when it comes back over the idle tank.
#include <SDL2/SDL_gamecontroller.h>

#include <cmath>
#include <string>

#include "game/gui/drawn_boxes.h"
#include "tank_match_start.h"
#include "tank_room.h"

namespace tank_test {
namespace hint_boxes {

class TankHints : public TankRoom {};

TEST_F(TankHints, EachBoxStaysInTheViewAndClearOfTheOther) {
    global[g::gameroom] = global[g::room];
    Value keys = Tank(0, 2400), pads = Tank(1, 2600);
    Frames(2);
    const double gw = Value(b::display_get_gui_width()).Real(), gh = Value(b::display_get_gui_height()).Real();
    struct Case {
        const char* name;
        double x0, x1, y;   // the tanks' places in the GUI
        double info;        // 0: the raise-barrel hint; 1: the missed checkpoint
    };
    const Case cases[] = {
        {"side by side", 600, 660, 500, 0},
        {"one on the other", 640, 640, 500, 0},
        {"at the left and right sides", 10, gw - 10, 500, 0},
        {"both at the left side", 4, 60, 500, 0},
        {"both at the right side", gw - 60, gw - 4, 500, 0},
        {"under the view's top", 600, 640, 30, 0},
        {"missed checkpoints side by side at the right side", gw - 40, gw - 10, 400, 1},
    };
    const std::set<double> kTextBoxes = {452, 453, 454};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value camera = global[g::view_camera][0];
        const double vx = Value(b::camera_get_view_x(camera)).Real(), vy = Value(b::camera_get_view_y(camera)).Real();
        const double ratio = Value(global[g::ratio]).Real();
        int n = 0;
        for (const Value& tank : {keys, pads}) {
            at(tank)[v::x] = vx + (n++ == 0 ? c.x0 : c.x1) * ratio;
            at(tank)[v::y] = vy + c.y * ratio;
            at(tank)[v::showinfo] = 1;
            at(tank)[v::info] = c.info;
        }
        std::vector<gui_test::DrawnBox> boxes, texts;
        {
            gui_test::DrawnBoxes drawn;
            for (const Value& tank : {keys, pads}) Event(tank, k::ev_draw, 64);
            boxes = drawn.SpritesOf(kTextBoxes);
            texts = drawn.TextsWith(c.info == 0 ? "RAISE BARREL" : "MISSED");
            for (const std::string& across : drawn.AcrossEdges(boxes)) ADD_FAILURE() << across;
        }
        ASSERT_EQ(boxes.size(), 2u);
        ASSERT_EQ(texts.size(), 2u);
        const gui_test::DrawnBox view{0, 0, gw, gh};
        for (const gui_test::DrawnBox& b : boxes) EXPECT_TRUE(view.Holds(b)) << b.Name() << " out of the view";
        for (const gui_test::DrawnBox& t : texts) EXPECT_TRUE(view.Holds(t)) << t.Name() << " out of the view";
        EXPECT_FALSE(boxes[0].Meets(boxes[1])) << boxes[0].Name() << " over " << boxes[1].Name();
        EXPECT_FALSE(texts[0].Meets(texts[1])) << texts[0].Name() << " over " << texts[1].Name();
    }
}


// ---- Over its own tank in a battle ----

constexpr int kLeftArrow = 37, kRightArrow = 39, kEnter = 13, kRightKey = 68, kLeftKey = 65;
constexpr int kFull = 32767;

// The keyboard's player and the pad's, each with his tank: what each holds.
struct Hands {
    GameHarness& game;
    int device;
    void Aim(int p, int dir) {
        if (p == 0) {
            game.KeyUp(kLeftArrow);
            game.KeyUp(kRightArrow);
            if (dir) game.KeyDown(dir > 0 ? kRightArrow : kLeftArrow);
        } else {
            game.PadAxis(device, SDL_CONTROLLER_AXIS_RIGHTX, dir * kFull);
        }
    }
    void Fire(int p, bool down) {
        if (p == 0) {
            if (down) game.KeyDown(kEnter);
            else game.KeyUp(kEnter);
        } else {
            // A trigger at rest lies at the bottom of the axis.
            game.PadAxis(device, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? kFull : -kFull - 1);
        }
    }
    void Drive(int p, bool on) {
        if (p == 0) {
            game.KeyUp(kLeftKey);
            if (on) game.KeyDown(kRightKey);
            else game.KeyUp(kRightKey);
        } else {
            game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, on ? -kFull : 0);
        }
    }
    static int Side(const Value& from, const Value& to) {
        Frame frame("test", nullptr, nullptr);
        return Value(at(to)[v::x]).Real() > Value(at(from)[v::x]).Real() ? 1 : -1;
    }
    // Drives `mine` the way `other` lies.
    void Towards(int p, const Value& mine, const Value& other) {
        if (!Exists(mine) || !Exists(other)) return;
        const int dir = Side(mine, other);
        if (p == 0) {
            game.KeyUp(kRightKey);
            game.KeyUp(kLeftKey);
            game.KeyDown(dir > 0 ? kRightKey : kLeftKey);
        } else {
            game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, dir * kFull);
        }
    }
    // Turns the barrel of `mine` down towards `other`: the aim controls turn it clockwise to the
    // right whichever way the tank faces.
    void AimOver(int p, const Value& mine, const Value& other) {
        if (!Exists(mine) || !Exists(other)) return;
        Aim(p, Side(mine, other));
    }
    static bool Exists(const Value& id) {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(id) > 0.5;
    }
};

// A box of the room in the GUI's pixels.
gui_test::DrawnBox OnScreen(const Value& id) {
    const Value camera = global[g::view_camera][0];
    const double vx = Value(b::camera_get_view_x(camera)).Real(), vy = Value(b::camera_get_view_y(camera)).Real();
    const double ratio = Value(global[g::ratio]).Real();
    auto r = [&](VarId var) { return Value(at(id)[var]).Real(); };
    return {(r(v::bbox_left) - vx) / ratio, (r(v::bbox_top) - vy) / ratio, (r(v::bbox_right) - vx) / ratio,
            (r(v::bbox_bottom) - vy) / ratio};
}

class TankHintInBattle : public ::testing::TestWithParam<int> {};

// A box nearer than this to a tank or a barrel sits on it.
constexpr double kClearOfATank = 8;

// Both players together: the round-start hint; the barrel turned one way to its end and held there
// for five seconds (an idle hint came back four seconds after the last drive, and aiming was none);
// left alone for five seconds, when the hint comes back over the turned barrel; turned back up and
// left alone again; a charged shot fired, then alone; driven for a second, then alone; driven up to
// each other, then alone, then each barrel lowered towards the other tank and left there. Every
// frame a tank's hint is drawn, its box (the text box and its words) stands clear of both tanks'
// boxes and both barrels'; and while its player aims it is not drawn at all.
TEST_P(TankHintInBattle, NeverOverATankOrBarrel) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, GetParam()));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    Hands hands{game, device};
    hands.Fire(1, false);
    const int speed = game.Global(g::room_speed).Int();
    const Value tanks[2] = {game.Global(g::player)[0], game.Global(g::player)[1]};
    const std::set<double> kTextBoxes = {452, 453, 454};
    int shown[2] = {}, over[2] = {}, whileAiming[2] = {};
    bool aiming = false;
    std::string first;
    auto run = [&](const char* what, int frames) {
        for (int k = 0; k < frames; ++k) {
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            global[g::gameroom] = global[g::room];
            o::obj_control[v::turntime] = 100;
            for (int p = 0; p < 2; ++p) {
                const Value tank = tanks[p];
                if (!b::instance_exists(tank) || !b::instance_exists(at(tank)[v::tankcanon])) continue;
                at(tank)[v::criticalhp] = 100;
                std::vector<gui_test::DrawnBox> boxes, texts;
                {
                    gui_test::DrawnBoxes drawn;
                    TSL_WITH(tank) { b::event_perform(k::ev_draw, 64); }
                    boxes = drawn.SpritesOf(kTextBoxes);
                    texts = drawn.TextsWith("RAISE BARREL");
                }
                if (texts.empty()) continue;
                shown[p] += 1;
                // A key or stick held from the step before shows nothing any more.
                if (aiming && k > 1) whileAiming[p] += 1;
                for (const gui_test::DrawnBox& b : boxes) texts.push_back(b);
                // Its own tank, which it speaks of, and the other, which it would hide.
                for (int q = 0; q < 2; ++q) {
                    const Value t = tanks[q];
                    if (!b::instance_exists(t) || !b::instance_exists(at(t)[v::tankcanon])) continue;
                    const gui_test::DrawnBox body = OnScreen(t), barrel = OnScreen(at(t)[v::tankcanon]);
                    bool met = false;
                    for (const gui_test::DrawnBox& b : texts) {
                        if (!b.Meets(body, -kClearOfATank) && !b.Meets(barrel, -kClearOfATank)) continue;
                        over[p] += 1;
                        met = true;
                        if (first.empty())
                            first = std::string(what) + ", player " + std::to_string(p) + ": " + b.Name() + " over " +
                                    (q == p ? "its own" : "the other") + " tank " + body.Name() + " or its barrel " +
                                    barrel.Name();
                        break;
                    }
                    if (met) break;
                }
            }
        }
    };
    run("the round's start", 3 * speed);
    aiming = true;
    for (int p = 0; p < 2; ++p) hands.Aim(p, -1);
    run("aiming", 5 * speed);
    aiming = false;
    for (int p = 0; p < 2; ++p) hands.Aim(p, 0);
    run("alone, the barrel turned", 5 * speed);
    aiming = true;
    for (int p = 0; p < 2; ++p) hands.Aim(p, 1);
    run("aiming back", speed);
    aiming = false;
    for (int p = 0; p < 2; ++p) hands.Aim(p, 0);
    run("alone, the barrel up", 5 * speed);
    for (int p = 0; p < 2; ++p) hands.Fire(p, true);
    run("charging", speed);
    for (int p = 0; p < 2; ++p) hands.Fire(p, false);
    run("alone after the shot", 5 * speed);
    for (int p = 0; p < 2; ++p) hands.Drive(p, true);
    run("driving", speed);
    for (int p = 0; p < 2; ++p) hands.Drive(p, false);
    run("alone after driving", 5 * speed);
    // Driven up to each other, then left alone, each barrel lowered over the other tank and left.
    auto gap = [&] {
        Frame frame("test", nullptr, nullptr);
        if (!b::instance_exists(tanks[0]) || !b::instance_exists(tanks[1])) return 0.0;
        return std::abs(Value(at(tanks[0])[v::x]).Real() - Value(at(tanks[1])[v::x]).Real());
    };
    for (int k = 0; k < 10 && gap() > 200; ++k) {
        for (int p = 0; p < 2; ++p) hands.Towards(p, tanks[p], tanks[1 - p]);
        run("driving together", speed);
    }
    for (int p = 0; p < 2; ++p) hands.Drive(p, false);
    run("together, alone", 5 * speed);
    for (int p = 0; p < 2; ++p) hands.AimOver(p, tanks[p], tanks[1 - p]);
    run("together, aiming over the other", 2 * speed);
    for (int p = 0; p < 2; ++p) hands.Aim(p, 0);
    run("together, the barrels over each other", 5 * speed);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        EXPECT_GT(shown[p], 3 * speed) << "the hint was shown at the start and in the three idle spells";
        EXPECT_EQ(over[p], 0) << first;
        EXPECT_EQ(whileAiming[p], 0) << "frames the hint stood while its player aimed";
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, TankHintInBattle, ::testing::Range(23, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });

}  // namespace hint_boxes
}  // namespace tank_test
