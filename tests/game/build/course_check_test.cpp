// The course check of a built level: a car parked on a bridge of destructible terrain falls through
// the hole an explosion opens under it and comes to rest on the platform below.
#include <cmath>

#include "assets/sprite.h"
#include "core/object.h"
#include "game/players/player_room.h"
#include "graphics/image_bitmap.h"

namespace {

using namespace tsl;
using players_test::PlayerRoom;

// A fully opaque sprite with a whole-box mask, origin top-left.
int SolidSprite(int w, int h) {
    std::vector<uint32_t> pixels((size_t)w * (size_t)h, 0xff3080c0u);
    int index = Sprite_CreateNew();
    BitmapLoader loader(pixels.data(), w, h);
    IBitmap* image = loader.GetFrame(0);
    Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    b::sprite_collision_mask(index, false, 0, 0, 0, 0, 0, 0, 0);
    return index;
}

class CourseCheck : public PlayerRoom {};

TEST_F(CourseCheck, ACarFallsThroughTheHoleOntoThePlatformBelow) {
    ASSERT_EQ(global[g::room_speed], Value(30));
    o::obj_control[v::race] = 1;
    // The room's floor: 6 x 1 platforms whose tops lie at 1176. The bridge, on the 24-px grid the
    // terrain snaps to, ends 240 px above them.
    const double platformTop = players_test::kFloorY - 24;
    const double left = 1920, thick = 96, top = platformTop - 240 - thick;
    CInstance* inst = Command_CreateInstance((float)left, (float)top, o::obj_destruct_parent.index);
    ASSERT_NE(inst, nullptr);
    Value bridge = inst->id;
    int sprite = SolidSprite(480, (int)thick);
    at(bridge)[v::sprite_index] = sprite;
    TSL_WITH(bridge) {
        s::destruct_init(sprite, 24, sprite);
        s::destruct_set_density_region(bridge, 0, 0, target::self[v::width], target::self[v::height], 1);
    }
    ASSERT_EQ(at(bridge)[v::x], Value(left));
    ASSERT_EQ(at(bridge)[v::y], Value(top));

    const double cx = left + 240;
    Value car = Join(0, cx, top - 60, 1);
    game.Step(30);
    const double parked = Value(at(car)[v::y]).Real();
    ASSERT_LT(parked, top) << "the car stands on the bridge";
    ASSERT_GT(parked, top - 60);

    b::instance_create_depth(cx, top + thick / 2, -1000, o::obj_explosion);
    // How high the car bounces on landing depends on the random draws before it (the blast's
    // debris, the car sound reseeding the generator every step), so it gets five seconds to settle.
    int frames = 0, rested = -1;
    for (; frames < 150; ++frames) {
        game.Step(1);
        const double y = Value(at(car)[v::y]).Real();
        const double vy = Value(at(car)[v::phy_speed_y]).Real();
        // Resting: standing on its wheels on the platform (its origin 25 to 40 px above the
        // top), and no longer falling or bouncing.
        if (y > platformTop - 40 && y < platformTop - 25 && std::abs(vy) < 0.5) {
            rested = frames + 1;
            break;
        }
    }
    EXPECT_GT(rested, 0) << "after 150 frames the car is at y " << Value(at(car)[v::y]).Real();
    EXPECT_EQ(at(car)[v::playerstate], Value(1)) << "still a car";
}

}  // namespace
