// The car drawn in the room: body sprite by model and damage, mirroring, colour, alpha, and the
// tank game's shield and start-together extra.
#include "car_overlay_room.h"

namespace cars_overlay_test {
namespace {

// One draw_sprite_ext call as numbers. The fields stand in the call's argument order because Of
// fills them by position, so moving a field would silently swap values in every test here.
struct Drawn {
    double sprite, frame, x, y, xscale, yscale, angle, colour, alpha;
};

Drawn Of(const RecordedCall& c) {
    return {c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(5), c.Arg(6), c.Arg(7), c.Arg(8)};
}

class CarDrawing : public CarOverlayRoom {
protected:
    // Runs the draw routine directly with the car as self. The recorder is made just before the
    // call, so the result holds this call's sprites alone, in the order they were drawn.
    std::vector<Drawn> Draw(const Value& car) {
        CallRecorder spy({"draw_sprite_ext"});
        TSL_WITH(car) { s::scr_draw_car(); }
        std::vector<Drawn> out;
        for (const RecordedCall& c : spy.Of("draw_sprite_ext")) out.push_back(Of(c));
        return out;
    }
    // Seven different sprites in the model's row, so that the column drawn shows.
    static void DistinctColumns(int model) {
        // Column n becomes sprite n + 1, so a drawn sprite number tells its column: sprite 4 means
        // column 3.
        for (int column = 0; column < 7; ++column) global[g::carsprite][model][column] = 1 + column;
    }
    // Sets every input the draw should pass through unchanged. The fractions are exact in binary,
    // which lets the tests compare with EXPECT_EQ instead of a tolerance.
    void Pose(const Value& car) {
        auto p = at(car);
        p[v::x] = 812.5;
        p[v::y] = 1050;
        p[v::image_index] = 2;
        p[v::image_angle] = 37.5;
        p[v::image_alpha] = 0.625;   // exact in the instance's single-precision alpha
        global[g::playercolour][0] = 0x3366cc;
    }
};

TEST_F(CarDrawing, DamageChoosesTheColumn) {
    Value car = Car(0);
    DistinctColumns(0);
    // With the tank game off nothing joins the body, so exactly one sprite is expected per draw.
    global[g::tankgame] = 0;
    struct Case {
        double hp;
        int column;
    };
    // Each threshold belongs to the healthier column: 75 still gives column 1 and 74.9 gives
    // column 2. Below 15 the last column holds, even for negative hp, so the index never leaves
    // the row.
    const Case cases[] = {
        {100, 0}, {90, 0},   {89.999995, 0},   // within the runtime's tolerance of the threshold
        {89.9, 1}, {75, 1},  {74.9, 2},      {60, 2}, {59, 3}, {45, 3}, {44, 4}, {30, 4},
        {29.5, 5}, {15, 5},  {14.9, 6},      {0, 6},  {-40, 6},
    };
    for (const Case& c : cases) {
        at(car)[v::criticalhp] = c.hp;
        auto drawn = Draw(car);
        ASSERT_EQ(drawn.size(), 1u) << c.hp;
        EXPECT_EQ(drawn[0].sprite, 1 + c.column) << c.hp;
    }
}

TEST_F(CarDrawing, TheBodyTakesTheCarsPlaceTurnColourAndAlpha) {
    Value car = Car(1);
    DistinctColumns(1);
    global[g::tankgame] = 0;
    at(car)[v::criticalhp] = 50;
    Pose(car);
    struct Case {
        double flipx, xscale;
    };
    // Only a flipx of exactly 1 mirrors the sprite; 0, 2 and 0.5 are drawn like -1.
    const Case cases[] = {{1, -1}, {-1, 1}, {0, 1}, {2, 1}, {0.5, 1}};
    for (const Case& c : cases) {
        at(car)[v::flipx] = c.flipx;
        auto drawn = Draw(car);
        ASSERT_EQ(drawn.size(), 1u) << c.flipx;
        const Drawn& d = drawn[0];
        // An hp of 50 lies between 45 and 60, which is column 3, hence sprite 1 + 3 = 4.
        EXPECT_EQ(d.sprite, 4) << c.flipx;
        EXPECT_EQ(d.frame, 2);
        EXPECT_EQ(d.x, 812.5);
        EXPECT_EQ(d.y, 1050);
        EXPECT_EQ(d.xscale, c.xscale) << c.flipx;
        EXPECT_EQ(d.yscale, 1);
        EXPECT_EQ(d.angle, 37.5);
        EXPECT_EQ(d.colour, 0x3366cc);
        EXPECT_EQ(d.alpha, 0.625);
    }
}

TEST_F(CarDrawing, TheTankGameAddsItsExtraAndShield) {
    Value car = Car(0);
    DistinctColumns(0);
    at(car)[v::criticalhp] = 100;
    at(car)[v::flipx] = 1;
    Pose(car);
    struct Case {
        const char* what;
        bool tankgame, together, shield;
        std::vector<double> sprites;   // bottom to top
    };
    // The first row switches both additions on without the tank game, which shows that the mode
    // gates them.
    const Case cases[] = {
        {"no tank game", false, true, true, {1}},
        {"tank game", true, false, false, {1}},
        {"tank game, shield", true, false, true, {1, 107}},
        {"tank game, together", true, true, false, {85, 1}},
        {"tank game, together, shield", true, true, true, {85, 1, 107}},
    };
    for (const Case& c : cases) {
        global[g::tankgame] = c.tankgame ? 1 : 0;
        global[g::starttogether] = c.together ? 1 : 0;
        global[g::shield][0] = c.shield ? 1 : 0;
        auto drawn = Draw(car);
        std::vector<double> sprites;
        for (const Drawn& d : drawn) sprites.push_back(d.sprite);
        // Comparing whole lists checks the count and the layering together: the extra lies under
        // the body, the shield over it.
        EXPECT_EQ(sprites, c.sprites) << c.what;
        for (const Drawn& d : drawn) {
            EXPECT_EQ(d.xscale, -1) << c.what << ": every sprite follows the facing";
            EXPECT_EQ(d.colour, 0x3366cc) << c.what;
            EXPECT_EQ(d.alpha, 0.625) << c.what;
            EXPECT_EQ(d.frame, 2) << c.what;
            // The extra keeps its own tilt, 28 above the car; the shield lies on the body.
            EXPECT_EQ(d.angle, d.sprite == 85 ? 30 : 37.5) << c.what << " " << d.sprite;
            EXPECT_EQ(d.y, d.sprite == 85 ? 1022 : 1050) << c.what << " " << d.sprite;
            // The same x for all shows that the extra's 28 pixel offset is not turned with the
            // car's 37.5 degrees.
            EXPECT_EQ(d.x, 812.5) << c.what;
        }
    }
    global[g::tankgame] = 0;
}

// The draw event draws the car once a frame, as the player's own instance.
TEST_F(CarDrawing, TheFrameDrawsTheCar) {
    Value car = Car(0);
    global[g::tankgame] = 0;
    global[g::starttogether] = 0;
    // An hp of 70 falls between 60 and 75, so column 2 of the model's own row is expected;
    // DistinctColumns is not used here.
    at(car)[v::criticalhp] = 70;
    CallRecorder spy({"draw_sprite_ext"});
    game.Step(1);
    auto drawn = From(spy.Of("draw_sprite_ext"), car);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(Value(drawn[0].args[0]), Value(global[g::carsprite][0][2]));
    // Position and angle are read after the step, so they match only if nothing moves the car
    // between its draw and the end of the frame.
    EXPECT_EQ(drawn[0].Arg(2), Value(at(car)[v::x]).Real());
    EXPECT_EQ(drawn[0].Arg(6), Value(at(car)[v::image_angle]).Real());
}

}  // namespace
}  // namespace cars_overlay_test
