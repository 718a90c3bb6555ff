// The fake platforms drawn as a race sees them, and the prop that is never drawn.
#include "game/moving/moving_room.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::MovingRoom;

class FakePlatforms : public MovingRoom {
protected:
    // What the instance's draw event draws: each draw_sprite_ext as (sprite, x scale, y scale,
    // angle, alpha).
    static std::vector<std::vector<double>> Drawn(const Value& id) {
        CallRecorder draws({"draw_sprite_ext", "draw_self", "draw_sprite"});
        Perform(id, k::ev_draw, 0);
        std::vector<std::vector<double>> out;
        for (const RecordedCall& c : draws.calls)
            out.push_back(c.name == "draw_sprite_ext"
                              ? std::vector<double>{c.Arg(0), c.Arg(4), c.Arg(5), c.Arg(6), c.Arg(8)}
                              : std::vector<double>{-1});
        return out;
    }
    static double AlphaOf(const Value& id) {
        auto d = Drawn(id);
        return d.size() == 1 && d[0].size() == 5 ? d[0][4] : -1;
    }
};

// Opaque in a build round with a car inside; in a race 0.2 while any player overlaps it and 1 in
// the frame after the last has left.
TEST_F(FakePlatforms, SeenThroughInARaceWhileAPlayerIsInside) {
    for (ObjectId object : {o::obj_fake_platform_3x3, o::obj_fake_platform_6x6}) {
        SCOPED_TRACE(object.index);
        Value platform = b::instance_create_layer(1500, 800, "instances", object);
        Value car = Join(1, 1500, 800);
        o::obj_control[v::race] = 0;
        EXPECT_EQ(AlphaOf(platform), 1) << "a build round";
        o::obj_control[v::race] = 1;
        EXPECT_EQ(AlphaOf(platform), 0.2) << "the second player's car inside";
        MoveCar(car, 2500, 800);
        game.Step(1);
        EXPECT_EQ(AlphaOf(platform), 1) << "the frame after it left";
        b::instance_destroy(platform);
        b::instance_destroy(car);
        o::obj_control[v::race] = 0;
        game.Step(1);
    }
}

// Drawn at scale 1 turned by `rot`, whatever its own scale and angle; obj_stut_1 draws nothing.
TEST_F(FakePlatforms, DrawnTurnedByRotAtScaleOne) {
    Value platform = b::instance_create_layer(1500, 800, "instances", o::obj_fake_platform_3x3);
    EXPECT_EQ(Value(at(platform)[v::rot]), Value(0));
    at(platform)[v::rot] = 90;
    at(platform)[v::image_xscale] = 2;
    at(platform)[v::image_angle] = 30;
    auto drawn = Drawn(platform);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (std::vector<double>{Value(at(platform)[v::sprite_index]).Real(), 1, 1, 90, 1}));

    Value prop = b::instance_create_layer(1500, 800, "instances", o::obj_stut_1);
    at(prop)[v::visible] = 1;
    EXPECT_TRUE(Drawn(prop).empty());
}

}  // namespace
}  // namespace active_test
