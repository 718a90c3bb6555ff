// The part parents on the packed game: the sketch-animation switch, the start values, the tinted
// drawing of debris and paintable parts, a parked car body's prompt and a checkpoint's companions.
#include "call_spy.h"
#include "terrain_fixture.h"

namespace terrain_test {
namespace {

using Parents = TerrainTest;

Value Make(ObjectId object, double x = 0, double y = 0) {
    return Command_CreateInstance((float)x, (float)y, object.index)->id;
}

TEST_F(Parents, SketchAnimationSwitch) {
    struct Case { double setting; bool still; };
    const Case settings[] = {{0, true}, {0.000009, true}, {-0.000009, true}, {0.0001, false}, {1, false}};
    const ObjectId parents[] = {o::obj_static_parent, o::obj_dynamic_parent, o::obj_dynamic_debris_parent,
                                o::obj_special_parent, o::obj_dummy_parent, o::obj_checkpoint_parent};
    for (const Case& c : settings) {
        global[g::scrivlet_ani] = c.setting;
        for (ObjectId object : parents)
            EXPECT_EQ(Var(Make(object), v::image_speed), Value(c.still ? 0 : 1)) << object.index << " at " << c.setting;
        // The special parent's create run by the glitch, the pigeon and the starface leaves them animating.
        for (ObjectId object : {o::obj_glitch, o::obj_pigeon, o::obj_starface, o::obj_crate}) {
            Value id = Make(object);
            TSL_WITH(id) { CallBuiltin("event_perform_object", id, {o::obj_special_parent.index, k::ev_create, 0}); }
            bool excepted = object.index != o::obj_crate.index;
            EXPECT_EQ(Var(id, v::image_speed), Value(c.still && !excepted ? 0 : 1)) << object.index;
            EXPECT_EQ(Var(id, v::rot), Value(0));
        }
    }
}

TEST_F(Parents, StartValues) {
    Value wheel = Make(o::obj_wheel_parent);
    const std::pair<VarId, double> wheelValues[] = {{v::flat, 0},     {v::spd, 0},      {v::contact, 0}, {v::gooride, 0},
                                                    {v::angle, -1},   {v::contactx, 0}, {v::contacty, 0}, {v::dummy, 1},
                                                    {v::timer, 0},    {v::flipx, -1}};
    for (auto [var, value] : wheelValues) EXPECT_EQ(Var(wheel, var), Value(value));
    for (ObjectId object : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent, o::obj_checkpoint_parent})
        EXPECT_EQ(Var(Make(object), v::flip), Value(0)) << object.index;
    EXPECT_EQ(Var(Make(o::obj_dynamic_debris_parent), v::coll), Value(16777215));
    Value car = Make(o::obj_dummy_parent, 300, 200);
    EXPECT_EQ((std::vector<Value>{Var(car, v::xp), Var(car, v::yp), Var(car, v::draw), Var(car, v::p)}),
              (std::vector<Value>{300, 200, -1, -4}));
}

TEST_F(Parents, DebrisAndPaintedPartsDrawTinted) {
    Value debris = Make(o::obj_dynamic_debris_parent, 100, 100);
    Value painted = Make(o::obj_paintable_parent, 300, 100);
    for (const Value& id : {debris, painted}) {
        at(id)[v::sprite_index] = 409;
        at(id)[v::image_xscale] = 2;
        at(id)[v::image_angle] = 30;
    }
    at(debris)[v::coll] = 255;
    at(painted)[v::col] = 65280;
    CallSpy spy;
    game.Step(1);
    int seen = 0;
    for (const Call& c : spy.Of("draw_sprite_ext")) {
        if (c.Arg(0) != 409) continue;
        ++seen;
        bool isDebris = c.Arg(2) == 100;
        EXPECT_EQ(c.Arg(4), isDebris ? 1 : 2) << "x scale";
        EXPECT_EQ(c.Arg(6), 30);
        EXPECT_EQ(c.Arg(7), isDebris ? 255 : 65280);
        EXPECT_EQ(c.Arg(8), 1);
    }
    EXPECT_EQ(seen, 2);
}

// A player on foot on a parked car body is handed the car and shown the prompt over them; a player
// in a car is not, and names no one the body offers itself to.
TEST_F(Parents, CarBodyPrompt) {
    global[g::ratio] = 2;
    Value car = Make(o::obj_dummy_parent, 600, 400);
    at(car)[v::sprite_index] = 409;   // a 480 x 360 hill to stand on
    at(car)[v::cartype] = 7;
    Value player = Make(o::obj_player, 700, 600);
    TSL_WITH(player) { s::scr_init_player(70, 1, 2); }
    at(player)[v::sprite_index] = 409;
    at(player)[v::mask_index] = -1;
    CallSpy spy;
    game.Step(1);
    EXPECT_EQ(Var(car, v::draw), Value(-1)) << "in a car: no prompt";
    EXPECT_EQ(Var(car, v::p), Value(-4));
    for (const Call& c : spy.Of("draw_text")) EXPECT_NE(c.args[2].Text() ? std::string(c.args[2].Text()) : "", "TO ENTER");

    TSL_WITH(player) { s::scr_init_player(70, 0, 2); }
    spy.calls.clear();
    game.Step(1);
    EXPECT_EQ(Var(car, v::draw), Value(1));
    EXPECT_EQ(Var(player, v::cartype), Value(7));
    EXPECT_EQ(Var(player, v::dummy), car);
    EXPECT_EQ(Var(car, v::xp), Value(700));
    Value camera = global[g::view_camera][0];
    const double gx = (700 - b::camera_get_view_x(camera).Real()) / 2, gy = (600 - b::camera_get_view_y(camera).Real()) / 2;
    int prompts = 0;
    for (const Call& c : spy.Of("draw_text")) {
        if (!c.args[2].Text() || std::string(c.args[2].Text()) != "TO ENTER") continue;
        ++prompts;
        EXPECT_EQ(c.Arg(0), gx);
        EXPECT_NEAR(c.Arg(1), gy - 72, 30) << "the boxed text stands 72 GUI px above the player";
    }
    EXPECT_EQ(prompts, 1);
    // The glyph of the car in/out action, 120 GUI px above.
    bool glyph = false;
    for (const Call& c : spy.Of("draw_sprite_ext"))
        if (std::abs(c.Arg(2) - gx) <= 32 && std::abs(c.Arg(3) - (gy - 120)) <= 8) glyph = true;
    EXPECT_TRUE(glyph);

    // Back in a car while still on the body: the prompt goes, as it does off the body.
    TSL_WITH(player) { s::scr_init_player(70, 1, 2); }
    at(player)[v::sprite_index] = 409;
    at(player)[v::mask_index] = -1;
    game.Step(1);
    EXPECT_EQ(Var(car, v::draw), Value(-1));
    TSL_WITH(player) { s::scr_init_player(70, 0, 2); }
    at(player)[v::sprite_index] = 409;
    at(player)[v::mask_index] = -1;
    game.Step(1);
    EXPECT_EQ(Var(car, v::draw), Value(1));
    at(player)[v::phy_position_x] = 5000;
    game.Step(1);
    EXPECT_EQ(Var(car, v::draw), Value(-1)) << "off the body";

    // The body takes its wheels with it; a wheel that is gone is no fault.
    Value wheel = Make(o::obj_wheel_parent), gone = Make(o::obj_wheel_parent);
    at(car)[v::wheel] = wheel;
    at(car)[v::wheel2] = gone;
    b::instance_destroy(gone);
    b::instance_destroy(car);
    EXPECT_FALSE(b::instance_exists(wheel));
}

// Another player overlapping the body too, a car or a driver, made before the driver or after
// him: the driver on foot is offered the body all the same, a second driver on foot as well, and
// each is shown one prompt.
TEST_F(Parents, EveryDriverOnTheBodyIsOfferedItWhoeverStandsBeside) {
    global[g::ratio] = 2;
    struct Case {
        const char* what;
        int otherState;
        bool otherFirst;
    };
    const Case cases[] = {
        {"a car made first", 1, true},
        {"a car made after", 1, false},
        {"a driver made first", 0, true},
        {"a driver made after", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = Make(o::obj_dummy_parent, 600, 400);
        at(car)[v::sprite_index] = 409;
        at(car)[v::cartype] = 7;
        at(car)[v::wheel] = -4;
        at(car)[v::wheel2] = -4;
        auto join = [](double x, int state, int nr) {
            Value p = Make(o::obj_player, x, 600);
            TSL_WITH(p) { s::scr_init_player(70, state, nr); }
            at(p)[v::sprite_index] = 409;
            at(p)[v::mask_index] = -1;
            return p;
        };
        Value other = -4, driver = -4;
        if (c.otherFirst) other = join(640, c.otherState, 3);
        driver = join(700, 0, 2);
        if (!c.otherFirst) other = join(640, c.otherState, 3);
        CallSpy spy;
        game.Step(1);
        EXPECT_EQ(Var(car, v::draw), Value(1));
        EXPECT_EQ(Var(driver, v::dummy), car);
        EXPECT_EQ(Var(driver, v::cartype), Value(7));
        if (c.otherState == 0) {
            EXPECT_EQ(Var(other, v::dummy), car) << "the second driver too";
        }
        int prompts = 0;
        for (const Call& call : spy.Of("draw_text"))
            if (call.args[2].Text() && std::string(call.args[2].Text()) == "TO ENTER") ++prompts;
        EXPECT_EQ(prompts, c.otherState == 0 ? 2 : 1);
        for (const Value& id : {car, driver, other}) b::instance_destroy(id);
        game.Step(1);
    }
}

// A driver on foot over two parked bodies takes one of them: he is shown one prompt, and the car
// he is offered is the body he would enter.
TEST_F(Parents, ADriverOverTwoBodiesIsShownOnePrompt) {
    global[g::ratio] = 2;
    Value bodies[2];
    for (int k = 0; k < 2; ++k) {
        bodies[k] = Make(o::obj_dummy_parent, 600 + 80 * k, 400);
        at(bodies[k])[v::sprite_index] = 409;
        at(bodies[k])[v::cartype] = 7 + k;
        at(bodies[k])[v::wheel] = -4;
        at(bodies[k])[v::wheel2] = -4;
    }
    Value driver = Make(o::obj_player, 700, 600);
    TSL_WITH(driver) { s::scr_init_player(70, 0, 2); }
    at(driver)[v::sprite_index] = 409;
    at(driver)[v::mask_index] = -1;
    CallSpy spy;
    game.Step(1);
    for (const Value& body : bodies) EXPECT_EQ(Var(body, v::draw), Value(1)) << "he stands on both";
    const Value his = Var(driver, v::dummy);
    ASSERT_TRUE(his == bodies[0] || his == bodies[1]);
    EXPECT_EQ(Var(driver, v::cartype), Var(his, v::cartype)) << "the car offered is the body he takes";
    int prompts = 0;
    for (const Call& call : spy.Of("draw_text"))
        if (call.args[2].Text() && std::string(call.args[2].Text()) == "TO ENTER") ++prompts;
    EXPECT_EQ(prompts, 1);
    for (const Value& id : {bodies[0], bodies[1], driver}) b::instance_destroy(id);
}

TEST_F(Parents, CheckpointFreesItsCompanionsThroughItsBackground) {
    struct Case { const char* name; bool withBg, bgGone, maskGone, freed; };
    const Case cases[] = {
        {"all present", true, false, false, true},
        {"no background", false, false, false, false},
        {"background gone", true, true, false, false},
        {"mask gone", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value cp = Make(o::obj_checkpoint_parent);
        Value bg = Make(o::obj_stut_1), mask = Make(o::obj_stut_1);
        Value lights = s::qs_list_create(), positions = s::qs_list_create();
        at(cp)[v::bg] = c.withBg ? bg : Value(-4);
        at(cp)[v::mymask] = mask;
        at(cp)[v::lightlist] = lights;
        at(cp)[v::positionlist] = positions;
        if (c.bgGone) b::instance_destroy(bg);
        if (c.maskGone) b::instance_destroy(mask);
        b::instance_destroy(cp);
        EXPECT_EQ(s::qs_exists(lights, 2), Value(!c.freed));
        EXPECT_EQ(s::qs_exists(positions, 2), Value(!c.freed));
        if (!c.bgGone) {
            EXPECT_EQ(b::instance_exists(bg), Value(!c.freed));
        }
        if (!c.maskGone) {
            EXPECT_EQ(b::instance_exists(mask), Value(!c.freed));
        }
        if (!c.freed) {
            s::qs_list_destroy(lights);
            s::qs_list_destroy(positions);
        }
    }
}

}  // namespace
}  // namespace terrain_test
