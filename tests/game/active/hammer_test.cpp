// The sledge hammers placed as the placer sends them: their two fixtures, the dormant steps, the
// pivot and joint, the swing through the build phase and the race, the reversal a strike runs,
// their release; and the hit mask that knocks a car away from the head.
#include <cmath>

#include "game/moving/moving_room.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::Body;
using moving_test::MovingRoom;
using moving_test::Voices;

constexpr double kHammerX = 1500, kHammerY = 700;

class Hammer : public MovingRoom {
protected:
    // A hammer of player 0 at (kHammerX, y): the plain one put down through the part-creation
    // body, its `flip` 1; the mirrored one as the placer's mirror makes it.
    static Value PlaceHammer(bool flipped, double y = kHammerY) {
        if (!flipped) return Place(2, 12, kHammerX, y, 0, 1);
        Value h = b::instance_create_layer(kHammerX, y, "instances", o::obj_hammer_flip);
        at(h)[v::builder] = 0;
        return h;
    }
    static double Joint(const Value& hammer, int what) {
        return Value(b::physics_joint_get_value(at(hammer)[v::joint], what)).Real();
    }
    // A car moved through its body, its drawn position with it, so that the mask's test sees it
    // there within the step.
    static void Park(const Value& car, double x, double y) {
        MoveCar(car, x, y);
        at(car)[v::x] = x;
        at(car)[v::y] = y;
    }
    static double Speed(const Value& h) { return Joint(h, k::phy_joint_motor_speed); }
    static double Torque(const Value& h) { return Joint(h, k::phy_joint_max_motor_torque); }
};

struct Box {
    double x1, y1, x2, y2;
};

// The fixtures' corners in pixels, by the body's own scale (the handle is 48 px thick).
std::vector<Box> FixtureBoxes(b2Body* body) {
    std::vector<Box> boxes;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
        Box b{1e9, 1e9, -1e9, -1e9};
        for (int k = 0; k < shape->m_count; ++k) {
            b.x1 = std::min<double>(b.x1, shape->m_vertices[k].x);
            b.x2 = std::max<double>(b.x2, shape->m_vertices[k].x);
            b.y1 = std::min<double>(b.y1, shape->m_vertices[k].y);
            b.y2 = std::max<double>(b.y2, shape->m_vertices[k].y);
        }
        EXPECT_NEAR(f->GetDensity(), 2.5, 1e-6);
        EXPECT_NEAR(f->GetRestitution(), 0.2, 1e-6);
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        EXPECT_FALSE(f->IsSensor());
        boxes.push_back(b);
    }
    double scale = 0;
    for (const Box& b : boxes)
        if (b.x2 - b.x1 > 100 * (b.y2 - b.y1) / 72) scale = (b.y2 - b.y1) / 48;   // the long one
    for (Box& b : boxes) b = {b.x1 / scale, b.y1 / scale, b.x2 / scale, b.y2 / scale};
    return boxes;
}

// The plain hammer's head lies right of its origin and its handle left; the flipped one is its
// mirror in x, in fixtures, pivot and mirrored sprite.
TEST_F(Hammer, TheFlippedHammerMirrorsThePlainOne) {
    struct Case {
        bool flipped;
        ObjectId object;
        double head1, head2, handle1, handle2, pivot, xscale, builder;
    };
    const Case cases[] = {{false, o::obj_hammer, 60, 96, -108, 60, -84, 1, 0},
                          {true, o::obj_hammer_flip, -96, -60, -60, 108, 84, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flipped);
        Value h = PlaceHammer(c.flipped);
        ASSERT_EQ(Var(h, v::object_index), Value(c.object.index));
        EXPECT_EQ(Var(h, v::builder), Value(c.builder));
        EXPECT_EQ(Var(h, v::image_xscale), Value(c.xscale));
        b2Body* body = Body(h);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        std::vector<Box> boxes = FixtureBoxes(body);
        ASSERT_EQ(boxes.size(), 2u);
        bool head = false, handle = false;
        for (const Box& b : boxes) {
            if (std::abs(b.y2 - b.y1 - 72) < 0.01) {
                head = true;
                EXPECT_NEAR(b.x1, c.head1, 0.01);
                EXPECT_NEAR(b.x2, c.head2, 0.01);
            } else {
                handle = true;
                EXPECT_NEAR(b.y2 - b.y1, 48, 0.01);
                EXPECT_NEAR(b.x1, c.handle1, 0.01);
                EXPECT_NEAR(b.x2, c.handle2, 0.01);
            }
        }
        EXPECT_TRUE(head && handle);
        // Dormant and jointless for its first five steps; then pinned 84 px along its axis.
        Value mask = Var(h, v::msk);
        ASSERT_TRUE(Exists(mask));
        EXPECT_EQ(Var(mask, v::creator), h);
        const int anchors = Count(o::obj_rotator_anchor_mask);
        game.Step(4);
        EXPECT_FALSE(static_cast<bool>(Var(h, v::phy_active)));
        EXPECT_EQ(body->GetJointList(), nullptr);
        EXPECT_EQ(Count(o::obj_rotator_anchor_mask), anchors);
        game.Step(1);
        EXPECT_TRUE(static_cast<bool>(Var(h, v::phy_active)));
        ASSERT_NE(body->GetJointList(), nullptr);
        Value anchor = Var(h, v::anchor);
        ASSERT_TRUE(Exists(anchor));
        EXPECT_NEAR(Var(anchor, v::x).Real(), Var(h, v::x).Real() + c.pivot, 0.1);
        EXPECT_NEAR(Var(anchor, v::y).Real(), Var(h, v::y).Real(), 0.1);
        EXPECT_EQ(Var(mask, v::image_xscale), Value(c.xscale));
        b::instance_destroy(h);
        EXPECT_FALSE(Exists(anchor));
        EXPECT_FALSE(Exists(mask));
    }
}

// In a race the first swing comes half a second after the pivot; the motor runs the way `flip`
// says with the full torque.
TEST_F(Hammer, InARaceItSwingsHalfASecondAfterItsPivot) {
    o::obj_control[v::race] = 1;
    Value h = PlaceHammer(false);
    game.Step(5);
    EXPECT_EQ(Value(at(h)[v::alarm][1]), Value(15));
    EXPECT_EQ(Speed(h), 0);
    EXPECT_EQ(Torque(h), 8000);
    game.Step(14);
    EXPECT_EQ(Speed(h), 0);
    game.Step(1);
    EXPECT_EQ(Speed(h), 5);
    EXPECT_EQ(Torque(h), 8000);
}

// Limp through the build phase, every step; swinging one step after it, the way of its `flip`.
TEST_F(Hammer, TheBuildPhaseHoldsItLimp) {
    o::obj_control[v::build] = 1;
    Value h = PlaceHammer(false);
    game.Step(5);
    EXPECT_EQ(Value(at(h)[v::alarm][1]), Value(-1)) << "no swing scheduled in the build phase";
    game.Step(1);
    EXPECT_EQ(Torque(h), 0);
    at(h)[v::flip] = -1;
    game.Step(3);
    EXPECT_EQ(Torque(h), 0);
    o::obj_control[v::build] = 0;
    game.Step(1);
    EXPECT_EQ(Value(at(h)[v::alarm][1]), Value(1));
    EXPECT_EQ(Torque(h), 0);
    game.Step(1);
    EXPECT_EQ(Speed(h), -5);
    EXPECT_EQ(Torque(h), 8000);
}

// A strike's reversal mirrors the sprite across the axis and turns the motor at once; two
// restore both. A `flip` of 0 leaves the motor as it was.
TEST_F(Hammer, AReversalMirrorsAndTurnsTheMotor) {
    Value h = PlaceHammer(false);
    game.Step(5);
    Perform(h, k::ev_alarm, 1);
    ASSERT_EQ(Speed(h), 5);
    at(h)[v::coll] = 1;
    Perform(h, k::ev_alarm, 0);
    EXPECT_EQ(Var(h, v::flip), Value(-1));
    EXPECT_EQ(Var(h, v::coll), Value(0));
    EXPECT_EQ(Var(h, v::image_yscale), Value(-1));
    EXPECT_EQ(Speed(h), -5);
    Perform(h, k::ev_alarm, 0);
    EXPECT_EQ(Var(h, v::flip), Value(1));
    EXPECT_EQ(Var(h, v::image_yscale), Value(1));
    EXPECT_EQ(Speed(h), 5);
    EXPECT_EQ(Var(Var(h, v::msk), v::image_yscale), Value(1)) << "the mask keeps its side";

    Value still = PlaceHammer(false, kHammerY + 300);
    game.Step(5);
    at(still)[v::flip] = 0;
    Perform(still, k::ev_alarm, 1);
    EXPECT_EQ(Speed(still), 0);
    Perform(still, k::ev_alarm, 0);
    EXPECT_EQ(Speed(still), 0);
    EXPECT_EQ(Var(still, v::flip), Value(0));
}

// Destroyed while dormant: its mask goes and its emitter is freed; there is no pivot to touch.
TEST_F(Hammer, DestroyedWhileDormantItFreesWhatItOwns) {
    const int anchors = Count(o::obj_rotator_anchor_mask);
    Value h = PlaceHammer(true);
    game.Step(2);
    Value mask = Var(h, v::msk), emitter = Var(h, v::emitter);
    ASSERT_TRUE(static_cast<bool>(Value(b::audio_emitter_exists(emitter))));
    b::instance_destroy(h);
    EXPECT_FALSE(Exists(mask));
    EXPECT_FALSE(static_cast<bool>(Value(b::audio_emitter_exists(emitter))));
    game.Step(5);
    EXPECT_EQ(Count(o::obj_rotator_anchor_mask), anchors);
}

// The mask pushes a car over the head with 5000 away from the striking point, every step; of two
// cars one; a car at the striking point itself goes along direction 0. An orphaned mask stays.
TEST_F(Hammer, TheHitMaskKnocksACarAwayFromTheHead) {
    struct Case {
        bool flipped;
        double dx, dy;   // the car's origin from the hammer's
    };
    const Case cases[] = {{false, 84, 0}, {false, 70, 30}, {true, -90, -20}};
    Value car = Join(0, 300, 300), second = Join(1, 600, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Value h = PlaceHammer(c.flipped);
        const double side = c.flipped ? -1 : 1;
        Park(second, 600, 300);
        Value mask = Var(h, v::msk);
        game.Step(1);
        for (int step = 0; step < 2; ++step) {
            Park(car, kHammerX + c.dx, kHammerY + c.dy + 6 * step);   // it moved: a new direction
            CallRecorder pushes({"physics_apply_impulse"});
            Perform(mask, k::ev_step, k::ev_step_end);
            auto calls = pushes.Of("physics_apply_impulse");
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].self, car.Real());
            const double fx = calls[0].Arg(2), fy = calls[0].Arg(3);
            EXPECT_NEAR(std::hypot(fx, fy), 5000, 1e-3);
            const double hx = Var(h, v::x).Real() + 84 * side, hy = Var(h, v::y).Real();
            const double cx = calls[0].Arg(0), cy = calls[0].Arg(1);
            if (std::hypot(cx - hx, cy - hy) < 1e-9) {
                EXPECT_NEAR(fx, 5000, 1e-6);
            } else {
                EXPECT_NEAR(std::atan2(fy, fx), std::atan2(cy - hy, cx - hx), 1e-5);
            }
        }
        Park(second, kHammerX + c.dx, kHammerY + c.dy);
        Park(car, kHammerX + c.dx, kHammerY + c.dy);
        {
            CallRecorder pushes({"physics_apply_impulse"});
            Perform(mask, k::ev_step, k::ev_step_end);
            EXPECT_EQ(pushes.Of("physics_apply_impulse").size(), 1u) << "one car of two";
        }
        b::instance_destroy(h);
    }
}

// A car whose origin is the striking point itself is pushed along direction 0.
TEST_F(Hammer, ACarAtTheStrikingPointGoesAlongDirectionZero) {
    Value h = PlaceHammer(false);
    Value mask = Var(h, v::msk);
    Value car = Join(0, kHammerX + 84, kHammerY);
    MoveCar(car, kHammerX + 84, kHammerY);
    ASSERT_EQ(Var(h, v::x), Value(kHammerX));
    ASSERT_EQ(Var(car, v::x), Value(kHammerX + 84));
    ASSERT_EQ(Var(car, v::y), Value(kHammerY));
    Perform(mask, k::ev_step, k::ev_step_end);
    EXPECT_EQ(Var(mask, v::ximpulse), Value(5000));
    EXPECT_NEAR(Var(mask, v::yimpulse).Real(), 0, 1e-9);
}

// Swinging between two boxes close over and under its head, it strikes each in turn; once two
// turns between contacts have both been small it rests on one and crushes it for its builder.
TEST_F(Hammer, RestingOnABoxItCrushesItForItsBuilder) {
    Join(0, 300, 300);
    global[g::partsdestroyed][0] = 0;
    o::obj_control[v::race] = 1;
    Value h = PlaceHammer(false);
    Value over = b::instance_create_layer(kHammerX + 96, kHammerY - 66, "instances", o::obj_platform_1x1);
    Value under = b::instance_create_layer(kHammerX + 96, kHammerY + 66, "instances", o::obj_platform_1x1);
    Voices voices;
    int step = 0;
    for (; step < 300 && Exists(over) && Exists(under); ++step) game.Step(1);
    EXPECT_LT(step, 300) << "nothing crushed";
    EXPECT_NE(Exists(over), Exists(under)) << "one box of the two";
    EXPECT_EQ(Value(global[g::partsdestroyed][0]), Value(1));
    ASSERT_TRUE(Exists(h));
    EXPECT_EQ(Var(h, v::angle_prev), Value(12000)) << "its contacts start afresh";
    std::vector<double> sounds = voices.Sounds(h);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), 12) << "the crunch";
    for (size_t k = 0; k + 1 < sounds.size(); ++k)
        EXPECT_TRUE(sounds[k] == 86 || sounds[k] == 87 || sounds[k] == 88 || sounds[k] == 23) << sounds[k];
}

// A fake platform, a sensor that cars drive through, is passed through as well: it is touched at no
// point, so it is neither struck nor crushed, and the game goes on. (The contact point read for it
// was none, and the game stopped at the hammer's first touch.)
TEST_F(Hammer, ItSwingsThroughAFakePlatform) {
    o::obj_control[v::race] = 1;
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "mirrored" : "plain");
        Value h = PlaceHammer(flipped);
        // Over and under the pivot and across the head's way, all within its reach.
        std::vector<Value> fakes;
        for (double dy : {-144.0, 144.0}) fakes.push_back(Place(0, 8, kHammerX, kHammerY + dy));
        game.Step(5);
        const double flip = Var(h, v::flip).Real();
        int touched = 0;
        for (int step = 0; step < 150; ++step) {
            game.Step(1);
            if (Var(h, v::angle_prev) != Value(12000)) ++touched;
        }
        ASSERT_TRUE(game.Running()) << game.Error();
        EXPECT_EQ(touched, 0) << "a contact it measured";
        EXPECT_EQ(Var(h, v::flip).Real(), flip) << "a strike reversed it";
        for (const Value& f : fakes) {
            EXPECT_TRUE(Exists(f));
            b::instance_destroy(f);
        }
        b::instance_destroy(h);
    }
}

}  // namespace
}  // namespace active_test
