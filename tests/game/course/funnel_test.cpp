// The start funnel on the packed game: where it stays, that a ball dropped in leaves through the
// opening in its floor wherever its sprite's origin lies, and what it takes with it in the editor.
#include <cmath>

#include "game/players/player_room.h"

namespace course_test {
namespace {

using namespace tsl;

constexpr int kFunnelSprite = 230;

class Funnel : public players_test::PlayerRoom {
protected:
    void TearDown() override {
        global[g::leveledit] = 0;
        PlayerRoom::TearDown();
    }
    static Value Make(double x, double y) { return b::instance_create_layer(x, y, "instances", o::obj_startfunnel); }
    // A ball of radius 24 in the cars' collision group, on an object without events.
    static Value Ball(double x, double y) {
        Value id = Command_CreateInstance((float)x, (float)y, o::obj_startposparent.index)->id;
        Value fixture = CallBuiltin("physics_fixture_create");
        CallBuiltin("physics_fixture_set_circle_shape", fixture, 24);
        CallBuiltin("physics_fixture_set_density", fixture, 1);
        CallBuiltin("physics_fixture_set_collision_group", fixture, 1);
        TSL_WITH(id) { CallBuiltin("physics_fixture_bind", fixture, id); }
        CallBuiltin("physics_fixture_delete", fixture);
        return id;
    }
};

TEST_F(Funnel, StaysOnlyForAJointStartAndInTheEditor) {
    struct Case {
        const char* mode;
        int leveledit;
        bool stays;
    };
    const Case cases[] = {
        {"farfaraway", 0, false}, {"hotseat", 0, false},   {"sp_campaign", 0, false},
        {"alltogether", 0, true}, {"hotseat", 1, true},    {"alltogether", 1, true},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::leveledit] = c.leveledit;
        Value funnel = Make(1500, 600);
        EXPECT_EQ(Exists(funnel), c.stays) << c.mode << " editor " << c.leveledit;
        if (c.stays) {
            EXPECT_EQ(at(funnel)[v::mystart], Value(-4));
            EXPECT_EQ(at(funnel)[v::cat], Value(7));
            EXPECT_EQ(at(funnel)[v::part], Value(6));
            EXPECT_EQ(at(funnel)[v::rot], Value(0));
            EXPECT_EQ(at(funnel)[v::flip], Value(0));
            b::instance_destroy(funnel);
        }
    }
}

// The funnel's centre stands at (1500, 600): its opening spans x 1428 to 1572 at y 864. A ball
// dropped over the left slope rolls to the opening and falls through it to the floor below.
TEST_F(Funnel, ABallLeavesThroughTheOpening) {
    global[g::gamemode] = "alltogether";
    struct Case {
        const char* what;
        double originX, originY;
    };
    const Case cases[] = {{"centred origin", 312, 264}, {"top-left origin", 0, 0}, {"bottom-right origin", 624, 528}};
    for (const Case& c : cases) {
        CallBuiltin("sprite_set_offset", kFunnelSprite, c.originX, c.originY);
        Value funnel = Make(1500 - 312 + c.originX, 600 - 264 + c.originY);
        ASSERT_TRUE(Exists(funnel)) << c.what;
        Value ball = Ball(1400, 450);
        double crossedAt = -1;
        double lastY = 450;
        for (int step = 0; step < 150 && crossedAt < 0; ++step) {
            game.Step(1);
            double x = Value(at(ball)[v::x]).Real(), y = Value(at(ball)[v::y]).Real();
            if (lastY <= 864 && y > 864) crossedAt = x;
            lastY = y;
        }
        EXPECT_GT(crossedAt, 1428 + 23) << c.what;
        EXPECT_LT(crossedAt, 1572 - 23) << c.what;
        b::instance_destroy(ball);
        b::instance_destroy(funnel);
        game.Step(1);
    }
}

// In the editor a funnel goes with the platform it was made for; elsewhere, or without a living
// platform, it takes nothing with it.
TEST_F(Funnel, InTheEditorItTakesItsPlatform) {
    global[g::gamemode] = "alltogether";
    struct Case {
        const char* what;
        int leveledit;
        bool withPlatform;
        bool platformGoes;
    };
    const Case cases[] = {
        {"editor", 1, true, true},
        {"play", 0, true, false},
        {"editor, no platform named", 1, false, false},
    };
    for (const Case& c : cases) {
        global[g::leveledit] = c.leveledit;
        Value platform = b::instance_create_layer(600, 900, "instances", o::obj_start2);
        Value funnel = Make(600, 420);
        if (c.withPlatform) at(funnel)[v::mystart] = platform;
        b::instance_destroy(funnel);
        EXPECT_EQ(Exists(platform), !c.platformGoes) << c.what;
        if (Exists(platform)) b::instance_destroy(platform);
    }
    // A platform already gone is no error.
    global[g::leveledit] = 1;
    Value platform = b::instance_create_layer(600, 900, "instances", o::obj_start2);
    Value funnel = Make(600, 420);
    at(funnel)[v::mystart] = platform;
    b::instance_destroy(platform);
    b::instance_destroy(funnel);
    EXPECT_FALSE(Exists(funnel));
}

// With the sketch-style animation off the sprite keeps its frame.
TEST_F(Funnel, NoAnimationWithoutTheSketchStyle) {
    global[g::gamemode] = "alltogether";
    global[g::scrivlet_ani] = 0;
    EXPECT_EQ(at(Make(1500, 600))[v::image_speed], Value(0));
    global[g::scrivlet_ani] = 1;
    EXPECT_NE(at(Make(2500, 600))[v::image_speed], Value(0));
}

}  // namespace
}  // namespace course_test
