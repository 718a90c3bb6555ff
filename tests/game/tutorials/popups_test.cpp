// The star's and the key's pop-ups: where each starts on the GUI layer whatever the room position it
// was made at, how it moves step by step, and the step it goes.
#include <cmath>
#include <vector>

#include "collectibles_room.h"
#include "game/hud/tank_draw_records.h"

namespace tutorials_test {
namespace {

class PopUps : public CollectiblesRoom {};

// The star's pop-up starts at x 0 just below the GUI, at speed 10 and pull 3 (a room speed of 30),
// speeds up by a thirtieth a step, and goes on the first step its whole sprite is above the top,
// far past the right edge by then.
TEST_F(PopUps, TheStarJuiceFliesOutThroughTheTop) {
    ASSERT_EQ(global[g::room_speed], Value(30));
    EXPECT_EQ(b::display_get_gui_width(), Value(kGuiWidth));
    EXPECT_EQ(b::display_get_gui_height(), Value(kGuiHeight));
    Value juice = b::instance_create_layer(2500, 300, "foreground", o::obj_starjuice);
    const double h = Value(at(juice)[v::sprite_height]).Real();
    ASSERT_GT(h, 0);
    EXPECT_EQ(at(juice)[v::x], Value(0));
    EXPECT_EQ(at(juice)[v::y], Value(kGuiHeight + h));
    EXPECT_EQ(at(juice)[v::spd], Value(10));
    EXPECT_EQ(at(juice)[v::grav], Value(3));
    double x = 0, y = kGuiHeight + h, spd = 10, grav = 3;
    int steps = 0;
    double lastX = 0;
    while (Exists(juice) && steps < 200) {
        Frames(1);
        ++steps;
        spd += spd / 30;
        grav += 30.0 / 150;
        x += spd;
        y -= spd - grav;
        if (y + h < 0) break;
        ASSERT_TRUE(Exists(juice)) << "step " << steps << " at y " << y;
        EXPECT_NEAR(Value(at(juice)[v::x]).Real(), x, 0.01) << "step " << steps;
        EXPECT_NEAR(Value(at(juice)[v::y]).Real(), y, 0.01) << "step " << steps;
        lastX = x;
    }
    EXPECT_LT(y + h, 0);
    EXPECT_FALSE(Exists(juice)) << "gone on the step its sprite left through the top";
    EXPECT_GT(lastX, kGuiWidth) << "past the right edge, which it never goes for";
}

// A pop-up stands on the layer the pause page's menu host is made on, and would be drawn bright
// over the darkened page: while a menu is up, the star's, the key's and the map's pop-ups draw
// nothing, and they show again once it has gone.
TEST_F(PopUps, UnderAMenuPageThePopUpsDrawNothing) {
    const Value popUps[] = {b::instance_create_layer(0, 0, "foreground", o::obj_starjuice),
                            b::instance_create_layer(0, 0, "foreground", o::obj_keyring),
                            b::instance_create_layer(0, 0, "foreground", o::obj_paperplane)};
    for (const Value& p : popUps) {
        // On the GUI, whatever their steps would have made of it.
        at(p)[v::x] = kGuiWidth / 2;
        at(p)[v::y] = kGuiHeight / 2;
    }
    auto drawn = [](const Value& p) {
        return hud_tank_test::Drawn([&] { TSL_WITH(p) { b::event_perform(k::ev_draw, 64); } });
    };
    for (const Value& p : popUps) EXPECT_FALSE(drawn(p).empty()) << b::object_get_name(at(p)[v::object_index]).Text();
    Value menu = b::instance_create_layer(0, 0, "foreground", o::obj_menu);
    for (const Value& p : popUps) EXPECT_TRUE(drawn(p).empty()) << b::object_get_name(at(p)[v::object_index]).Text();
    b::instance_destroy(menu);
    for (const Value& p : popUps) EXPECT_FALSE(drawn(p).empty()) << b::object_get_name(at(p)[v::object_index]).Text();
}

// The ring drops to 201.6 in 30 steps, hangs until three seconds after it was made, is pulled up
// from there to -206.3 and goes two seconds after the pull began. Two keys taken at the two ends of a level give two
// rings at the one place, one third of the GUI's width across.
TEST_F(PopUps, TheKeyRingsDropHangAndRise) {
    Value near = Place(o::obj_key, 300), far = Place(o::obj_key, 3500);
    for (double x : {300.0, 3500.0}) s::rpc_call(x, kOnTheFloor, 0, si::__lf_obj_key_step_);
    EXPECT_EQ(Count(o::obj_keyring), 0) << "the rings come from the keys' alarms, a step later";
    Frames(1);
    ASSERT_EQ(Count(o::obj_keyring), 2);
    EXPECT_FALSE(Exists(near));
    EXPECT_FALSE(Exists(far));
    Value rings[2] = {b::instance_find(o::obj_keyring, 0), b::instance_find(o::obj_keyring, 1)};
    for (const Value& ring : rings) {
        EXPECT_EQ(at(ring)[v::x], Value(kGuiWidth / 3));
        EXPECT_EQ(at(ring)[v::y], Value(-250)) << "made in the alarm stage, moved by its first step";
    }
    // Steps counted from the frame the rings were made in (step 0, whose step stage moved them
    // first).
    auto curve = [](double t, double start, double change) { return start + change * std::pow(t / 30, 3); };
    const double low = curve(29, -250, 500);
    EXPECT_NEAR(low, 201.6, 0.05);
    // The second alarm, set in the alarm stage of step 90, is counted down in that same stage: it
    // runs 59 steps later.
    for (int step = 1; step <= 149; ++step) {
        Frames(1);
        if (step == 149) {
            EXPECT_EQ(Count(o::obj_keyring), 0) << "gone at step 149";
            break;
        }
        ASSERT_EQ(Count(o::obj_keyring), 2) << "step " << step;
        double expected = step <= 29   ? curve(step, -250, 500)
                          : step < 90  ? low
                          : step < 120 ? curve(step - 90, low, -250 - low)
                                       : curve(29, low, -250 - low);
        for (const Value& ring : rings) {
            EXPECT_NEAR(Value(at(ring)[v::y]).Real(), expected, 0.001) << "step " << step;
            EXPECT_EQ(at(ring)[v::x], Value(kGuiWidth / 3)) << "step " << step;
        }
    }
    EXPECT_NEAR(curve(29, low, -250 - low), -206.3, 0.05);
}

}  // namespace
}  // namespace tutorials_test
