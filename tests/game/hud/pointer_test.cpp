// The direction arrows: what the shop arrow over the helicopter and the checkpoint arrow over the
// car point at, when they hide and when they go, and how they are drawn on the GUI layer.
#include "game/cars/race_room.h"
#include "pop_room.h"

namespace hud_test {
namespace {

constexpr double kArrowSprite = 550;

// The angle is taken from where `from` stands now, so call this after the step that moves the
// arrow. It starts at the arrow's own position, not the vehicle's.
Value Direction(const Value& from, const Value& to) {
    return b::point_direction(at(from)[v::x], at(from)[v::y], at(to)[v::x], at(to)[v::y]);
}

class ShopArrow : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the rest would run on a half-made room.
        if (HasFatalFailure()) return;
        global[g::tankgame] = 0;
        // Both switches are set before the helicopter is made, because its arrow is read straight
        // after Helicopters returns, with no step in between.
        global[g::shoppointer] = 1;
        Helicopters(1);
        heli = global[g::player][0];
        arrow = Var(heli, v::s_pointer);
        ASSERT_TRUE(Exists(arrow));
    }
    static Value Crate(double x, double y) { return b::instance_create_layer(x, y, "instances", o::obj_crate_parent); }
    // A bag made as the spawner's body makes it, held where it is.
    static Value Bag(double x, double y) {
        Value bag = b::instance_create_layer(x, y, "foreground", o::obj_shoppingbag);
        // The expected angle is computed from the bag's position after the step, and the distances
        // chosen in the tests count on the bag staying put.
        at(bag)[v::path_speed] = 0;
        return bag;
    }
    Value heli, arrow;
};

TEST_F(ShopArrow, PointsAtTheNearestCrateBeforeAnyBag) {
    EXPECT_EQ(Var(arrow, v::creator), heli);
    EXPECT_EQ(Var(arrow, v::col), Value(kWhite));
    const double hx = Var(heli, v::x).Real(), hy = Var(heli, v::y).Real();
    // Nearest from the arrow, 128 above the helicopter: the upper crate, though the lower one is
    // nearer the helicopter; the bag nearer still does not count while a crate is left.
    Value upper = Crate(hx, hy - 300), lower = Crate(hx, hy + 200);
    // Measured from the arrow, the bag is 150 away, the upper crate 172 and the lower one 328;
    // from the helicopter the crates are 300 and 200 away. The three lie up, down and to the side,
    // so a wrong choice shows in the angle.
    Value bag = Bag(hx + 150, hy - 128);
    game.Step(1);
    EXPECT_EQ(Var(arrow, v::x), Var(heli, v::x));
    EXPECT_EQ(Var(arrow, v::y), Var(heli, v::y) - 128);
    EXPECT_EQ(Var(arrow, v::visible), Value(1));
    EXPECT_EQ(Var(arrow, v::col), Value(kWhite));
    EXPECT_EQ(Var(arrow, v::image_angle), Direction(arrow, upper));

    // The bag is still there and much nearer than the lower crate, so this also shows that a
    // single crate left is enough to outrank it.
    b::instance_destroy(upper);
    game.Step(1);
    EXPECT_EQ(Var(arrow, v::image_angle), Direction(arrow, lower));

    // Once no crate is left at all, the nearest bag in the shop colour.
    b::instance_destroy(lower);
    Value far = Bag(hx - 900, hy);
    game.Step(1);
    EXPECT_EQ(Var(arrow, v::visible), Value(1));
    EXPECT_EQ(Var(arrow, v::col), Value(kShopBlue));
    EXPECT_EQ(Var(arrow, v::image_angle), Direction(arrow, bag));
    // The two bags lie on opposite sides of the arrow. Were their angles equal, the check above
    // could not tell the nearest from the other.
    ASSERT_NE(Direction(arrow, bag), Direction(arrow, far));

    // Nothing to point at: hidden, with its last angle.
    const Value last = Var(arrow, v::image_angle);
    b::instance_destroy(bag);
    b::instance_destroy(far);
    game.Step(1);
    EXPECT_EQ(Var(arrow, v::visible), Value(0));
    EXPECT_EQ(Var(arrow, v::image_angle), last);
}

TEST_F(ShopArrow, ACrateStillHighUpHidesIt) {
    const double hx = Var(heli, v::x).Real();
    // The bag is something to point at in every case: a hidden arrow that stays white shows that
    // the high crate still outranks it, instead of the arrow turning to the bag.
    Bag(hx + 100, 500);
    struct Case {
        double crateY;
        double visible;
    };
    // The limit lies between -200, hidden, and -199, shown. The last case follows a visible one,
    // so the arrow has to be hidden again and not merely left hidden.
    for (Case c : {Case{-200, 0}, Case{-199, 1}, Case{-1000, 0}}) {
        Value crate = Crate(hx, c.crateY);
        game.Step(1);
        EXPECT_EQ(Var(arrow, v::visible), Value(c.visible)) << c.crateY;
        EXPECT_EQ(Var(arrow, v::col), Value(kWhite)) << c.crateY;
        b::instance_destroy(crate);
    }
}

// Each end is checked by the arrow's own end step (the tank game's victory check of the
// controller is not this test's business).
TEST_F(ShopArrow, GoesWithTheBuildPhase) {
    // The id of an instance that did exist and was destroyed, to stand in as the arrow's creator.
    Value gone = b::instance_create_layer(0, 0, "instances", o::obj_crate_parent);
    b::instance_destroy(gone);
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"the player is ready", [this] { at(heli)[v::iamready] = 1; }},
        {"the tank game", [] { global[g::tankgame] = 1; }},
        {"the race runs", [] { o::obj_control[v::race] = 1; }},
        {"the helicopter is gone", [&] { at(arrow)[v::creator] = gone; }},
    };
    for (const Case& c : cases) {
        // Each case ends with its arrow destroyed, so each needs a new one. It is stored in the
        // member because the last case's lambda reads `arrow` only when it is called.
        arrow = b::instance_create_layer(600, 600, "foreground", o::obj_pointer_shop);
        at(arrow)[v::creator] = heli;
        // This first end step must leave the arrow alive, which ties its end in the second one to
        // the condition set in between.
        Perform(arrow, k::ev_step, 2);
        ASSERT_TRUE(Exists(arrow)) << c.what;
        c.set();
        Perform(arrow, k::ev_step, 2);
        EXPECT_FALSE(Exists(arrow)) << c.what;
        // All three flags are put back whichever case ran, or the next arrow would already go in
        // its first end step.
        at(heli)[v::iamready] = 0;
        global[g::tankgame] = 0;
        o::obj_control[v::race] = 0;
    }
}

TEST_F(ShopArrow, DrawsOnTheGuiLayerOnly) {
    const double hx = Var(heli, v::x).Real(), hy = Var(heli, v::y).Real();
    // From the arrow the bag is 300 to the right and 272 up, a slanted angle of about 42 degrees,
    // so a sprite drawn without its rotation would not match.
    Bag(hx + 300, hy - 400);
    game.Step(1);
    ASSERT_EQ(Var(arrow, v::col), Value(kShopBlue));
    Value camera = global[g::view_camera][0];
    // Room position to GUI position: take off the view's corner, then divide by the ratio. With a
    // view starting at 400 and a ratio of 2, an arrow at 1000 is drawn at 300.
    Value gx = (Var(arrow, v::x) - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (Var(arrow, v::y) - b::camera_get_view_y(camera)) / global[g::ratio];
    Value angle = Var(arrow, v::image_angle), frame = Var(arrow, v::image_index);
    EXPECT_EQ(Var(arrow, v::sprite_index), Value(kArrowSprite));
    std::vector<uint8_t> drawn = DrawnGui(arrow);
    EXPECT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn == Drawn([&] { b::draw_sprite_ext(kArrowSprite, frame, gx, gy, 1, 1, angle, kShopBlue, 1); }));
    // The same sprite in white must give other bytes, which proves that the comparison above does
    // check the colour.
    EXPECT_FALSE(drawn == Drawn([&] { b::draw_sprite_ext(kArrowSprite, frame, gx, gy, 1, 1, angle, kWhite, 1); }));
    EXPECT_TRUE(Drawn([&] { Perform(arrow, k::ev_draw, 0); }).empty()) << "nothing in the room";
}

class CheckpointArrow : public cars_test::RaceRoom {
protected:
    void SetUp() override {
        RaceRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::checkpointer] = 1;
        global[g::gameroom] = 7;
        first = Make(o::obj_checkpoint_1, 1000, cars_test::kPlatformY);
        second = Make(o::obj_checkpoint_2, 1700, cars_test::kPlatformY);
        // Making a checkpoint has to enter it in the table by itself, at the index the cases below
        // rely on; only the count is set by hand.
        ASSERT_EQ(global[g::checkpoint][1], first);
        ASSERT_EQ(global[g::checkpoint][2], second);
        global[g::checkpointcount] = 2;
        car = Join(3, 600, cars_test::kFloorTop - 28);
        arrow = Var(car, v::c_pointer);
        ASSERT_TRUE(Exists(arrow));
    }
    // event_perform acts on the current instance, so the call is made from inside a with block on
    // `id`.
    static void Perform(const Value& id, double type, double number) {
        TSL_WITH(id) { harness::CallBuiltin("event_perform", type, number); }
    }
    Value first = -4, second = -4, car = -4, arrow = -4;
};

TEST_F(CheckpointArrow, PointsAtTheNextCheckpointThenTheFinish) {
    EXPECT_EQ(Var(arrow, v::creator), car);
    struct Case {
        double passed;
        const Value* target;
    };
    // With n checkpoints passed the target is entry n + 1: 0 gives the first, 1 the second. From
    // 2, the checkpoint count, it is the finish, and 3 shows that going past the count changes
    // nothing.
    for (Case c : {Case{0, &first}, Case{1, &second}, Case{2, &finish}, Case{3, &finish}}) {
        global[g::mycheckpoint][0] = c.passed;
        game.Step(1);
        ASSERT_TRUE(Exists(arrow)) << c.passed;
        EXPECT_EQ(Var(arrow, v::x), Var(car, v::x)) << c.passed;
        EXPECT_EQ(Var(arrow, v::y), Var(car, v::y) - 128) << c.passed;
        // For the finish the arrow holds the object's index, not an instance id as for a
        // checkpoint, while the angle is still checked against the platform instance.
        EXPECT_EQ(Var(arrow, v::cp), c.target == &finish ? Value(o::obj_platform_finish.index) : *c.target);
        EXPECT_EQ(Var(arrow, v::image_angle), Direction(arrow, *c.target)) << c.passed;
    }
}

// A target that is gone leaves the arrow at its last angle, with no error.
TEST_F(CheckpointArrow, KeepsItsLastAngleWhenItsTargetIsGone) {
    global[g::mycheckpoint][0] = 0;
    game.Step(1);
    const Value towardsFirst = Var(arrow, v::image_angle);
    ASSERT_EQ(towardsFirst, Direction(arrow, first));
    b::instance_destroy(first);
    game.Step(3);
    ASSERT_TRUE(Exists(arrow));
    EXPECT_EQ(Var(arrow, v::image_angle), towardsFirst) << "the checkpoint removed";

    // Passing both checkpoints turns the arrow to the finish, which gives a new angle to keep
    // before the platform is removed.
    global[g::mycheckpoint][0] = 2;
    game.Step(1);
    const Value towardsFinish = Var(arrow, v::image_angle);
    ASSERT_EQ(towardsFinish, Direction(arrow, finish));
    b::instance_destroy(finish);
    game.Step(3);
    EXPECT_EQ(Var(arrow, v::image_angle), towardsFinish) << "no finish platform";

    // A count of checkpoints beyond the entries the checkpoints made.
    global[g::checkpointcount] = 99;
    // 60 is below the raised count of 99, so the arrow looks for entry 61 instead of turning to
    // the finish.
    global[g::mycheckpoint][0] = 60;
    game.Step(1);
    EXPECT_TRUE(Exists(arrow));
    EXPECT_EQ(Var(arrow, v::image_angle), towardsFinish) << "no such checkpoint";
}

TEST_F(CheckpointArrow, GoesWhenThePlayerFinishesOrTheBuildPhaseComes) {
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"the player finished", [] { global[g::finished][0] = 1; }},
        {"the build phase", [] { o::obj_control[v::build] = 1; }},
        {"the tank game", [] { global[g::tankgame] = 1; }},
        {"the car is gone", [this] { at(arrow)[v::creator] = -4; }},
    };
    for (const Case& c : cases) {
        // Clears the arrow that came with the car before the first case, so that the one made next
        // is the only one in the room.
        TSL_WITH(o::obj_pointer_cp) { b::instance_destroy(); }
        arrow = b::instance_create_layer(600, 600, "foreground", o::obj_pointer_cp);
        at(arrow)[v::creator] = car;
        Perform(arrow, k::ev_step, 2);
        ASSERT_TRUE(Exists(arrow)) << c.what;
        c.set();
        Perform(arrow, k::ev_step, 2);
        EXPECT_FALSE(Exists(arrow)) << c.what;
        global[g::finished][0] = 0;
        global[g::tankgame] = 0;
        o::obj_control[v::build] = 0;
    }
}

TEST_F(CheckpointArrow, DrawsInTheShopColour) {
    game.Step(1);
    Value camera = global[g::view_camera][0];
    Value gx = (Var(arrow, v::x) - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (Var(arrow, v::y) - b::camera_get_view_y(camera)) / global[g::ratio];
    Value angle = Var(arrow, v::image_angle), frame = Var(arrow, v::image_index);
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    // The first flush keeps vertices still waiting from earlier drawing out of the records; the
    // second sends what `draw` batched to the device before the bytes are read. Without it the
    // result could be empty or incomplete.
    auto drawn = [&](const std::function<void()>& draw) {
        GR_Batch_Flush();
        b::draw_set_alpha(1);
        device->SetRecording(true);
        device->ClearRecords();
        draw();
        GR_Batch_Flush();
        std::vector<uint8_t> bytes = device->VertexBytes();
        device->SetRecording(false);
        return bytes;
    };
    std::vector<uint8_t> gui = drawn([&] { Perform(arrow, k::ev_draw, 64); });
    EXPECT_FALSE(gui.empty());
    EXPECT_TRUE(gui == drawn([&] { b::draw_sprite_ext(kArrowSprite, frame, gx, gy, 1, 1, angle, kShopBlue, 1); }));
    // The room's draw event must add nothing, or the arrow would show twice, once in the room and
    // once on the GUI layer.
    EXPECT_TRUE(drawn([&] { Perform(arrow, k::ev_draw, 0); }).empty());
}

}  // namespace
}  // namespace hud_test
