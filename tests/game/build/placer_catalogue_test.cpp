// Every part of the catalogue put down through the creation body in the players' physics room: the
// body makes the catalogue's object (or the HUD's mirrored one), turns the new part by its body
// where the physics form asks for it, and nothing stops the game; a car dropped on a part with a
// flat top comes to rest on it.
#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "build/placer_flip.h"
#include "physics/physics.h"
#include "placer_room.h"

namespace build_test {
namespace {

constexpr double kScale = 0.0390625;   // metres to the pixel in the players' room

// How the creation body sets the part up, and the body the part has afterwards.
enum class Form {
    kOwn,       // physics form; the body its own description gives it
    kDynamic,   // physics form; its own body, a moving one held by a joint
    kSlider,    // physics form; its own body, a moving one on a slider that keeps the turn it was placed with
    kLoose,     // physics form; its own body, a moving one that keeps the turn it was placed with
    kStandIn,   // physics form; the inert box of object data, the size of its mask
    kSensor,    // physics form; the same box as a sensor, which cars and liquid pass through
    kHung,      // physics form; a movable box of its mask, hung on a joint that holds it upright
    kJointed,   // physics form; a movable body of its own on a joint to a companion of its own
    kNoBody,    // physics form, but a part that must stay without a body
    kTarget,    // target form: no body rotation
};

constexpr ObjectId kNone{-1};

struct Row {
    int cat, part;
    double rot;        // what the placer sends: 90 for the parts it turns, else 0
    ObjectId plain;    // the object made when the part is placed plain
    ObjectId mirrored; // the object made when placed mirrored, for parts with a mirrored object
    Form form;
};

// The catalogue, row by row, with the objects the creation body makes.
const Row kRows[] = {
    {0, 0, 90, o::obj_platform_1x1, kNone, Form::kOwn},
    {0, 1, 90, o::obj_platform_2x1, kNone, Form::kOwn},
    {0, 2, 90, o::obj_platform_3x1, kNone, Form::kOwn},
    {0, 3, 90, o::obj_platform_6x1, kNone, Form::kOwn},
    {0, 4, 90, o::obj_platform_6x6, kNone, Form::kOwn},
    {0, 5, 90, o::obj_glassblock, kNone, Form::kOwn},
    {0, 6, 90, o::obj_hedge_down_place, o::obj_hedge_up_place, Form::kOwn},
    {0, 7, 90, o::obj_platform_ice, kNone, Form::kOwn},
    {0, 8, 90, o::obj_platform_3x1_fake, kNone, Form::kTarget},
    {0, 9, 90, o::obj_platform_6x6_fake, kNone, Form::kTarget},
    {0, 10, 90, o::obj_platform_6x1_R, kNone, Form::kOwn},
    {1, 0, 90, o::obj_ramp_3x1, o::obj_ramp_3x1_flip, Form::kOwn},
    {1, 1, 90, o::obj_ramp_3x2, o::obj_ramp_3x2_flip, Form::kOwn},
    {1, 2, 90, o::obj_ramp_3x3, o::obj_ramp_3x3_flip, Form::kOwn},
    {1, 3, 90, o::obj_ramp_6x2, o::obj_ramp_6x2_flip, Form::kOwn},
    {1, 4, 90, o::obj_ramp_6x4, o::obj_ramp_6x4_flip, Form::kOwn},
    {1, 5, 90, o::obj_ramp_6x6, o::obj_ramp_6x6_flip, Form::kOwn},
    {1, 6, 90, o::obj_bowl_7x7, o::obj_bowl_7x7_flip, Form::kOwn},
    {1, 7, 90, o::obj_apple, o::obj_apple, Form::kOwn},
    {1, 8, 90, o::obj_pieslice, o::obj_pieslice_flip, Form::kOwn},
    {2, 0, 0, o::obj_plane, kNone, Form::kHung},
    {2, 0, 90, o::obj_rocket, kNone, Form::kHung},   // the aeroplane on end
    {2, 1, 0, o::obj_spring_platform, kNone, Form::kJointed},
    {2, 2, 0, o::obj_platform_6x1_suck, kNone, Form::kOwn},
    {2, 3, 0, o::obj_flip, kNone, Form::kTarget},
    {2, 4, 90, o::obj_tree, kNone, Form::kLoose},
    {2, 5, 0, o::obj_cloud, kNone, Form::kHung},
    {2, 6, 0, o::obj_raincloud, kNone, Form::kHung},
    {2, 7, 0, o::obj_thundercloud, kNone, Form::kHung},
    {2, 8, 0, o::obj_rotator, kNone, Form::kJointed},
    {2, 9, 0, o::obj_forcefield, kNone, Form::kTarget},
    {2, 10, 0, o::obj_cross, kNone, Form::kJointed},
    {2, 11, 90, o::obj_fan, kNone, Form::kOwn},
    {2, 12, 90, o::obj_hammer, o::obj_hammer_flip, Form::kLoose},
    {3, 0, 90, o::obj_platform_spike_3x1, kNone, Form::kOwn},
    {3, 1, 90, o::obj_crow_foot, kNone, Form::kLoose},
    {3, 2, 90, o::obj_ape, kNone, Form::kOwn},
    {3, 3, 90, o::obj_electric_fence, kNone, Form::kOwn},
    {3, 4, 90, o::obj_grinder, kNone, Form::kDynamic},
    {3, 5, 90, o::obj_glitch, kNone, Form::kTarget},
    {3, 6, 0, o::obj_pool, kNone, Form::kOwn},
    {3, 7, 90, o::obj_speedcam, o::obj_speedcam_flip, Form::kOwn},
    {3, 8, 90, o::obj_ufo, kNone, Form::kSlider},
    {3, 9, 90, o::obj_goocanon_mount, kNone, Form::kOwn},
    {3, 10, 90, o::obj_boxglove, kNone, Form::kOwn},
    {3, 11, 90, o::obj_landmine, kNone, Form::kLoose},
    {4, 0, 90, o::obj_bbq, kNone, Form::kLoose},
    {4, 1, 90, o::obj_oilbarrel, kNone, Form::kLoose},
    {4, 2, 90, o::obj_fishtank, kNone, Form::kLoose},
    {4, 3, 90, o::obj_log, kNone, Form::kLoose},
    {4, 4, 90, o::obj_football, kNone, Form::kLoose},
    {4, 5, 90, o::obj_starface, kNone, Form::kTarget},
    {4, 6, 90, o::obj_snowman, kNone, Form::kLoose},
    {4, 7, 90, o::obj_diamond, kNone, Form::kLoose},
    {5, 0, 0, o::obj_sloopkogel, kNone, Form::kOwn},
    {5, 1, 0, o::obj_magicexplosion, kNone, Form::kTarget},
    {5, 2, 0, o::obj_handofgod, kNone, Form::kOwn},
    {5, 3, 0, o::obj_saw, kNone, Form::kTarget},
    {6, 0, 0, o::obj_elevator_shaft, kNone, Form::kSensor},   // its car is a box of its own
    {7, 0, 0, o::obj_platform_startpos, kNone, Form::kOwn},
    {7, 1, 0, o::obj_platform_finish, kNone, Form::kOwn},
    {7, 2, 0, o::obj_checkpoint_1, kNone, Form::kOwn},
    {7, 3, 0, o::obj_checkpoint_2, kNone, Form::kOwn},
    {7, 4, 0, o::obj_checkpoint_3, kNone, Form::kOwn},
    {7, 5, 0, o::obj_checkpoint_4, kNone, Form::kOwn},
    {7, 6, 0, o::obj_startfunnel, kNone, Form::kOwn},
    {8, 0, 0, o::obj_stay_fire, kNone, Form::kNoBody},   // sinks by its y; cars overlap it
    {8, 1, 0, o::obj_particle_water, kNone, Form::kSensor},
    {9, 0, 0, o::obj_concrete_monkey, kNone, Form::kLoose},
};

// The jointed parts' bodies: the castle's platform slides on its spring, the two rotators turn on
// their pivots; the cross's four pieces make its plus.
struct Jointed {
    ObjectId object;
    float density;
    int fixtures;
};
const Jointed kJointed[] = {
    {o::obj_spring_platform, 0.3f, 1},
    {o::obj_rotator, 1, 1},
    {o::obj_cross, 1, 4},
};

// The catalogue row of (cat, part), plain and unturned.
Row Find(int cat, int part) {
    for (const Row& r : kRows)
        if (r.cat == cat && r.part == part) return r;
    ADD_FAILURE() << "no row " << cat << "," << part;
    return kRows[0];
}

b2Body* BodyOf(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

// The box around every fixture of the body as it lies, in room pixels.
b2AABB PixelBox(b2Body* body) {
    b2AABB box;
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB one;
        f->GetShape()->ComputeAABB(&one, body->GetTransform(), 0);
        box.Combine(one);
    }
    box.lowerBound *= (float)(1 / kScale);
    box.upperBound *= (float)(1 / kScale);
    return box;
}

class PlacerCatalogue : public PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        // The joint start: the one mode that keeps a placed start funnel.
        global[g::gamemode] = "alltogether";
        heli = Ready(0, 480, 240, 0, 0);
        hud = global[g::gui][0];
        placer = PlacerOf(hud);
        Frames(1);
    }

    // Player 0 takes the part from a crate, chooses it, mirrors the placer as the flip action
    // does, and the creation body runs with the placer's values.
    Value Place(const Row& r, double x, double y, double flip) {
        Give(0, r.cat, r.part);
        Choose(hud, Value(s::qs_list_size(global[g::partslist][0])).Int() - 1);
        TSL_WITH(placer) {
            target::self[v::flip] = flip;
            s::scr_trackpart_placer_set_flip(flip, 0);
        }
        auto h = at(hud);
        h[v::rot] = r.rot;
        s::__lf_scr_place_trackpart_(r.cat, r.part, 0, h[v::selected], x, y, r.rot, -4, -10000, -10000, flip);
        return h[v::placepart];
    }

    Value heli, hud, placer;
};

TEST_F(PlacerCatalogue, EveryPartIsPlacedWithItsObjectAndItsTurn) {
    for (const Row& r : kRows) {
        for (double flip : {-1.0, 1.0}) {
            if (flip == 1 && r.mirrored.index < 0) continue;
            const std::string what = std::to_string(r.cat) + "," + std::to_string(r.part) + " rot " +
                                     std::to_string((int)r.rot) + (flip == 1 ? " mirrored" : "");
            Value before = s::qs_list_size(global[g::partslist][0]);
            Value made = Place(r, 1920, 480, flip);
            ASSERT_TRUE(Exists(made)) << what;
            const ObjectId expected = flip == 1 ? r.mirrored : r.plain;
            EXPECT_EQ(Value(at(made)[v::object_index]), Value(expected.index)) << what;
            EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), before) << what << ": the given part went";
            // A frame with the part in the room: its own events run on what the body set up.
            const Value placedTurn = at(made)[v::phy_rotation];
            Frames(1);
            ASSERT_TRUE(Exists(made)) << what;
            b2Body* body = BodyOf(made);
            Value turn = at(made)[v::phy_rotation];
            switch (r.form) {
            case Form::kOwn:
            case Form::kStandIn:
            case Form::kSensor:
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_staticBody) << what;
                EXPECT_EQ(turn, Value(-r.rot)) << what;
                break;
            case Form::kDynamic:
                // The grinder's slider to its anchor, made upright, turns it back upright.
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_dynamicBody) << what;
                EXPECT_NEAR(Value(turn).Real(), 0, 1) << what;
                break;
            case Form::kSlider:
                // The UFO: turned as placed, and held so on its slider from the world's first step.
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_dynamicBody) << what;
                EXPECT_NEAR(Value(turn).Real(), -r.rot, 1e-3) << what;
                ASSERT_NE(body->GetJointList(), nullptr) << what << " hangs on nothing";
                EXPECT_EQ(body->GetJointList()->joint->GetType(), e_prismaticJoint) << what;
                break;
            case Form::kLoose:
                // Dropped as placed, turned as placed, free to fall and tumble from then on.
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_dynamicBody) << what;
                EXPECT_EQ(placedTurn, Value(-r.rot)) << what;
                EXPECT_EQ(body->GetJointList(), nullptr) << what << " hangs on nothing";
                break;
            case Form::kHung:
                // Turned as placed; from then on its joint brings it back upright.
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_dynamicBody) << what;
                EXPECT_EQ(placedTurn, Value(-r.rot)) << what;
                EXPECT_LE(std::abs(turn.Real()), r.rot + 1e-3) << what;
                ASSERT_NE(body->GetJointList(), nullptr) << what << " hangs on nothing";
                ASSERT_NE(body->GetFixtureList(), nullptr) << what;
                EXPECT_EQ(body->GetFixtureList()->GetNext(), nullptr) << what << ": one box";
                EXPECT_NEAR(body->GetFixtureList()->GetDensity(), 0.5, 1e-6) << what;
                break;
            case Form::kJointed: {
                ASSERT_NE(body, nullptr) << what << " has no body";
                EXPECT_EQ(body->GetType(), b2_dynamicBody) << what;
                EXPECT_NEAR(Value(turn).Real(), 0, 1) << what;
                ASSERT_NE(body->GetJointList(), nullptr) << what << " is joined to nothing";
                const Jointed* j = nullptr;
                for (const Jointed& k : kJointed)
                    if (k.object.index == r.plain.index) j = &k;
                ASSERT_NE(j, nullptr) << what;
                int fixtures = 0;
                for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                    ++fixtures;
                    EXPECT_NEAR(f->GetDensity(), j->density, 1e-6) << what;
                    EXPECT_EQ(f->GetFilterData().groupIndex, 1) << what;
                }
                EXPECT_EQ(fixtures, j->fixtures) << what;
                break;
            }
            case Form::kNoBody:
                EXPECT_EQ(body, nullptr) << what;
                EXPECT_TRUE(is_undefined(turn)) << what;
                break;
            case Form::kTarget:
                // The fake platforms keep their sensor box, unturned; the others have none.
                if (body) {
                    EXPECT_EQ(turn, Value(0)) << what;
                } else {
                    EXPECT_TRUE(is_undefined(turn)) << what;
                }
                break;
            }
            if ((r.form == Form::kStandIn || r.form == Form::kSensor) && body) {
                b2Fixture* f = body->GetFixtureList();
                ASSERT_NE(f, nullptr) << what;
                EXPECT_EQ(f->GetNext(), nullptr) << what << ": one box";
                EXPECT_EQ(f->IsSensor(), r.form == Form::kSensor) << what;
                EXPECT_EQ(f->GetFilterData().groupIndex, 1) << what;
                EXPECT_NEAR(f->GetDensity(), 0, 1e-6) << what;
                EXPECT_NEAR(f->GetFriction(), 0.2, 1e-6) << what;
                EXPECT_NEAR(f->GetRestitution(), 0.1, 1e-6) << what;
                // The box covers the part's collision mask, turned with it.
                b2AABB box = PixelBox(body);
                auto m = at(made);
                EXPECT_NEAR(box.lowerBound.x, Value(m[v::bbox_left]).Real(), 2) << what;
                EXPECT_NEAR(box.upperBound.x, Value(m[v::bbox_right]).Real() + 1, 2) << what;
                EXPECT_NEAR(box.lowerBound.y, Value(m[v::bbox_top]).Real(), 2) << what;
                EXPECT_NEAR(box.upperBound.y, Value(m[v::bbox_bottom]).Real() + 1, 2) << what;
            }
            // The HUD and the placer hold nothing, plain and unturned, for the next part.
            EXPECT_EQ(Value(at(hud)[v::cat]), Value(99)) << what;
            EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1)) << what;
            b::instance_destroy(made, false);
        }
    }
}

// What the editor's pick-up reads a placed part's mirror from: each part with a mirrored object
// tells its form by the object it was made as, and the hatch by its door as well, which is what
// the pointer finds over the door. A door that told nothing would put a mirrored hatch back plain.
// The apple, one object in both forms, tells nothing.
TEST_F(PlacerCatalogue, APlacedPartTellsItsMirrorByItsObjectsTheHatchByItsDoorToo) {
    for (const Row& r : kRows) {
        if (r.mirrored.index < 0) continue;
        for (double flip : {-1.0, 1.0}) {
            const std::string what = std::to_string(r.cat) + "," + std::to_string(r.part) + (flip == 1 ? " mirrored" : " plain");
            Value made = Place(r, 1920, 480, flip);
            ASSERT_TRUE(Exists(made)) << what;
            const double form = r.mirrored.index == r.plain.index ? 0 : flip;
            EXPECT_EQ(build::ObjectMirror(at(made)[v::object_index]), form) << what;
            if (r.plain.index == o::obj_hedge_down_place.index) {
                for (int k = 0; k < 60 && !Exists(at(made)[v::door]); ++k) Frames(1);
                Value door = at(made)[v::door];
                ASSERT_TRUE(Exists(door)) << what << ": the hatch hung its door";
                EXPECT_EQ(Value(at(door)[v::object_index]), Value((flip == 1 ? o::obj_hedge_up : o::obj_hedge_down).index)) << what;
                EXPECT_EQ(build::ObjectMirror(at(door)[v::object_index]), form) << what << ": its door";
            }
            b::instance_destroy(made);
            Frames(1);
        }
    }
}

// A car let down 60 px above a placed part with a flat top stands on it: on its wheels, its
// origin 25 to 40 px above the top, no longer falling.
TEST_F(PlacerCatalogue, ACarDroppedOnAFlatPartRestsOnIt) {
    // Driving, under no game mode's round rules.
    global[g::gamemode] = "party";
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    struct Pos {
        int cat, part;
    };
    const Pos flats[] = {
        {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 7}, {0, 10},           // platforms
        // Not the cloud, which vanishes under a car, the elevator, whose car never stands, the
        // cross, which never stops turning, nor the props, which fall where they are put.
        {2, 0}, {2, 1}, {2, 2}, {2, 6}, {2, 7}, {2, 8},                    // moving parts
        // Not the spike platform, whose spikes wreck the car, nor the grinder, which gives way
        // under it, nor the pool, which it drops into.
        {3, 2}, {3, 8},                                                    // traps
        {7, 0}, {7, 1},                                                    // course
    };
    Value car = -4;
    double x = 1100;
    for (Pos pos : flats) {
        Row flat = Find(pos.cat, pos.part);
        flat.rot = 0;
        const std::string what = std::to_string(flat.cat) + "," + std::to_string(flat.part);
        Value part = Place(flat, x, 840, -1);
        ASSERT_TRUE(Exists(part)) << what;
        // The UFO stays where it was placed until its first alarm starts its hover.
        if (flat.plain.index == o::obj_ufo.index) at(part)[v::alarm][0] = -1;
        const double top = Value(at(part)[v::bbox_top]).Real();
        if (car == Value(-4)) {
            car = Join(1, x, top - 60, 1);
        } else {
            MoveCar(car, x, top - 60);
            for (Value id : {car, Value(at(car)[v::wheel]), Value(at(car)[v::wheel2])}) {
                b2Body* body = BodyOf(id);
                ASSERT_NE(body, nullptr) << what;
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
        }
        int rested = -1;
        for (int frames = 0; frames < 90 && rested < 0; ++frames) {
            game.Step(1);
            const double y = Value(at(car)[v::y]).Real();
            const double vy = Value(at(car)[v::phy_speed_y]).Real();
            if (y > top - 40 && y < top - 25 && std::abs(vy) < 0.5) rested = frames + 1;
        }
        EXPECT_GT(rested, 0) << what << ": after 90 frames the car is at y " << Value(at(car)[v::y]).Real()
                             << ", the top at " << top;
        EXPECT_EQ(at(car)[v::playerstate], Value(1)) << what << ": still a car";
        b::instance_destroy(part, false);
        x += 600;
        if (x > 3400) x = 1100;
    }
}

}  // namespace
}  // namespace build_test
