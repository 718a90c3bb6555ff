// What the level-object tests share: the packed game in the empty room (7: 0.0390625 metres to
// the pixel, 30 steps a second) with a seed, floored with 6x1 platforms at y 1200, nobody's build
// phase or race; the calls the game sends; the objects of later work made with the variables their
// scripts read; a collision record for the event a test runs; and the builtin calls it makes.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/room.h"
#include "game/players/player_room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "physics/physics.h"
#include "physics/physics_internal.h"

namespace level_objects_test {

using namespace tsl;
using players_test::kFloorY;
using players_test::SentCall;

constexpr double kScale = 0.0390625;   // metres to the pixel

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline std::vector<b2Fixture*> Fixtures(const Value& id) {
    std::vector<b2Fixture*> out;
    if (b2Body* body = Body(id))
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

// The collision record an instance's collision event would be running: `self` against `other`,
// its contact points in room pixels (two to a manifold, as the library gives them) and one normal.
class Contact {
public:
    struct Point {
        double x, y;
    };
    Contact(const Value& self, const Value& other, std::vector<Point> points, double nx = 0, double ny = -1) {
        world_ = Physics_CurrentWorld();
        record_ = {};
        record_.fixtureA = Body(self)->GetFixtureList();
        record_.fixtureB = Body(other)->GetFixtureList();
        const float s = world_->scale;
        record_.manifoldCount = (int)(points.size() + 1) / 2;
        for (size_t k = 0; k < points.size(); ++k) {
            PhysicsWorldManifold& w = record_.worldManifolds[k / 2];
            w.normalX = (float)nx;
            w.normalY = (float)ny;
            (k % 2 ? w.point1X : w.point0X) = (float)(points[k].x * s);
            (k % 2 ? w.point1Y : w.point0Y) = (float)(points[k].y * s);
            record_.manifolds[k / 2].pointCount = (int)(k % 2) + 1;
        }
        world_->currentContact = &record_;
    }
    ~Contact() { world_->currentContact = nullptr; }
    Contact(const Contact&) = delete;
    Contact& operator=(const Contact&) = delete;

private:
    CPhysicsWorld* world_;
    PhysicsContact record_;
};

class LevelObjects : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        Quiet();
    }

    // Nobody's build phase or race, nothing paused, no editor, no level load, a party match.
    static void Quiet() {
        o::obj_control[v::build] = 0;
        o::obj_control[v::race] = 0;
        global[g::pause] = 0;
        global[g::leveledit] = 0;
        global[g::reloading_level] = 0;
        global[g::gamemode] = "alltogether";
    }

    // The game started again from nothing with `seed`, as another run of the same test.
    void Restart(uint32_t seed) {
        delete sends;
        sends = nullptr;
        delete frame;
        frame = nullptr;
        game.Finish();
        Begin(seed);
        Quiet();
    }

    static Value Make(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "instances", object);
    }

    // An instance of `object` whose bounding box is `w` by `h` pixels. Boxes are whole pixels,
    // each edge rounded from the scaled mask, so the scale is aimed at the middle of the pixel.
    static Value Sized(ObjectId object, double x, double y, double w, double h) {
        Value t = Make(object, x, y);
        auto p = at(t);
        const double bw = (Value(p[v::bbox_right]) - p[v::bbox_left]).Real();
        const double bh = (Value(p[v::bbox_bottom]) - p[v::bbox_top]).Real();
        for (double nudge : {0.0, 0.5, -0.5, 0.9, -0.9}) {
            p[v::image_xscale] = (w + nudge) / bw;
            if ((Value(p[v::bbox_right]) - p[v::bbox_left]).Real() == w) break;
        }
        for (double nudge : {0.0, 0.5, -0.5, 0.9, -0.9}) {
            p[v::image_yscale] = (h + nudge) / bh;
            if ((Value(p[v::bbox_bottom]) - p[v::bbox_top]).Real() == h) break;
        }
        return t;
    }

    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        for (int i = 0; i < Count(object); ++i) out.push_back(b::instance_find(object, i));
        return out;
    }

    // Runs `f` as the collision event of `self` with `other` would.
    static void As(const Value& self, const Value& other, const std::function<void()>& f) {
        TSL_WITH(other) {
            TSL_WITH(self) { f(); }
        }
    }
    static void As(const Value& self, const std::function<void()>& f) {
        TSL_WITH(self) { f(); }
    }

    // A runtime builtin the game's lists do not name, with the running instance as self.
    template <class... A>
    static Value Builtin(const char* name, A&&... args) {
        return harness::CallBuiltin(name, std::forward<A>(args)...);
    }

    // The warnings a piece of code logs.
    template <class F>
    static int Warnings(F&& run, std::string* text = nullptr) {
        return harness::RpcWarnings(std::forward<F>(run), text);
    }

    // The calls sent with body `body` since the last clear.
    std::vector<SentCall> Sent(int body) const { return sends->Of(body); }

    // The room's physics world taken away while `f` runs, as a room without one would have it.
    static void WithoutPhysics(const std::function<void()>& f) {
        CPhysicsWorld* world = Run_Room->physicsWorld;
        Run_Room->physicsWorld = nullptr;
        f();
        Run_Room->physicsWorld = world;
    }

    // The listener where no player is: the camera's centre.
    static void ListenAt(double x, double y) {
        global[g::camx] = x;
        global[g::camy] = y;
    }
};

// The arguments of a recorded call as numbers.
inline std::vector<double> Numbers(const RecordedCall& c) {
    std::vector<double> out;
    for (const Value& a : c.args) out.push_back(a.Real());
    return out;
}

using players_test::Numbers;

}  // namespace level_objects_test
