// What the terrain tests share: the packed game in room 1 (a room with a physics world), sprites of a test's own shape, terrain instances on them and their fixtures.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "core/room.h"
#include "core/run.h"
#include "graphics/image_bitmap.h"
#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "physics/physics.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace terrain_test {

using namespace tsl;

constexpr uint32_t kOpaque = 0xff000000u;

// Steps until the game is in room 1 and has run a step there.
inline bool ReachRoom1(GameHarness& game) {
    for (int frame = 0; frame < 30; ++frame) {
        if (game.Global(g::room) == Value(1)) {
            game.Step(1);
            return true;
        }
        game.Step(1);
    }
    return false;
}

// A one-frame sprite of w x h pixels (0xAABBGGRR), made as a surface capture makes one, with a
// precise mask where alpha is above 0.
inline int MakeSprite(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint32_t> pixels((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[(size_t)y * (size_t)w + (size_t)x] = pixel(x, y);
    int index = Sprite_CreateNew();
    BitmapLoader loader(pixels.data(), w, h);
    IBitmap* image = loader.GetFrame(0);
    Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    b::sprite_collision_mask(index, false, 0, 0, 0, 0, 0, 0, 0);
    return index;
}
inline int SolidSprite(int w, int h) {
    return MakeSprite(w, h, [](int, int) { return kOpaque | 0x3080c0u; });
}

// A builtin the game code does not list, by name, with `self` as self and other (noone: none).
inline Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    return harness::CallBuiltinOn(name, self, std::move(args));
}

// The bound fixtures of an instance's body (none without a body).
inline std::vector<b2Fixture*> Fixtures(const Value& id) {
    std::vector<b2Fixture*> out;
    CInstance* inst = Instance_FindById(IndexOf(id));
    if (!inst || !inst->physicsObject || !inst->physicsObject->body) return out;
    for (b2Fixture* f = inst->physicsObject->body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

// A bound fixture's outline in instance pixels, sorted (the physics layer keeps its own order).
inline std::vector<std::pair<int, int>> Outline(const Value& id, const Value& fixture) {
    std::vector<std::pair<int, int>> out;
    CInstance* inst = Instance_FindById(IndexOf(id));
    if (!inst || !inst->physicsObject) return out;
    b2Fixture* f = inst->physicsObject->Fixture(fixture.Int());
    if (!f || f->GetShape()->GetType() != b2Shape::e_polygon) return out;
    const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
    const float scale = Run_Room->physicsWorld->scale;
    for (int k = 0; k < shape->m_count; ++k)
        out.push_back({(int)std::lround(shape->m_vertices[k].x / scale), (int)std::lround(shape->m_vertices[k].y / scale)});
    std::sort(out.begin(), out.end());
    return out;
}

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (window) {
            if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
            game.UseWindow(true);
        }
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(ReachRoom1(game));
        frame = new Frame("test", nullptr, nullptr);
        // Room 1 has no layer behind the instances; a car set up here puts its sensors there.
        b::layer_create(100, "bg_instances");
    }
    void TearDown() override { delete frame; }

    // A terrain on `sprite` at (x, y) as the scenery sets one up: the grid, then the points on the
    // mask filled. The bare parent has no events of its own that would set it up again.
    Value Terrain(double x, double y, int sprite, bool fill = true) {
        CInstance* inst = Command_CreateInstance((float)x, (float)y, o::obj_destruct_parent.index);
        Value id = inst->id;
        at(id)[v::sprite_index] = sprite;
        TSL_WITH(id) {
            s::destruct_init(sprite, 24, sprite);
            if (fill) s::destruct_set_density_region(id, 0, 0, target::self[v::width], target::self[v::height], 1);
        }
        return id;
    }
    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    static Value Point(const Value& id, VarId var, int i, int j) {
        Value g = at(id)[v::grid_index][i][j];
        return at(id)[var][g];
    }
    static Value Density(const Value& id, int i, int j) { return Point(id, v::density, i, j); }
    static void SetDensity(const Value& id, int i, int j, double d) {
        Value g = at(id)[v::grid_index][i][j];
        at(id)[v::density][g] = d;
    }
    // The fixtures the cells call for: one per stored triangle, a square for a whole cell without.
    static int ExpectedFixtures(const Value& id) {
        int w = Var(id, v::width).Int(), h = Var(id, v::height).Int(), n = 0;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) {
                int t = Point(id, v::polygons, i, j).Int();
                bool whole = Density(id, i, j) >= 0.5 && Density(id, i + 1, j) >= 0.5 && Density(id, i, j + 1) >= 0.5 &&
                             Density(id, i + 1, j + 1) >= 0.5;
                n += t > 0 ? t : (whole ? 1 : 0);
            }
        return n;
    }
    static std::vector<double> Triangle(const Value& id, int i, int j, int k) {
        Value g = at(id)[v::grid_index][i][j];
        std::vector<double> out;
        for (VarId var : {v::px1, v::py1, v::px2, v::py2, v::px3, v::py3}) out.push_back(Value(at(id)[var][g][k]).Real());
        return out;
    }

    bool window = false;
    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace terrain_test
