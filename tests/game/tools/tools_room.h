// What the demolition-tool tests share: the players' empty room (7, 30 steps a second, floored at
// y 1200) with its seed, in a two-player party build phase; a 96-pixel strip of destructible
// terrain across the middle and two platforms beside it; helicopters flown by the keyboard; the
// tools put down through the part-creation body from a player's HUD; and the calls the game sent.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/object.h"
#include "graphics/image_bitmap.h"
#include "harness/console_capture.h"
#include "harness/gl_probe.h"
#include "physics/physics.h"
#include "placer_room.h"

namespace tools_test {

using namespace tsl;
using players_test::SentCall;

constexpr double kStripX = 960, kStripY = 600;   // the strip's top-left corner
constexpr int kStripW = 1920, kStripH = 96;
constexpr double kPlatformY = 1000;
constexpr double kLeftPlatformX = 600, kRightPlatformX = 3300;
constexpr int kKeyD = 68, kKeyA = 65, kKeyW = 87, kKeyS = 83, kKeyE = 69, kKeyR = 82, kKeyF = 70;

class ToolsRoom : public build_test::PlacerRoom {
protected:
    // Cutting terrain has the terrain make its collision mask from its carved picture, and then
    // rebuild itself from it, which only the real device's pictures carry: a test of cutting runs
    // on it (`window`).
    void SetUp() override {
        if (window) {
            if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
            game.UseWindow(true);
        }
        PlacerRoom::SetUp();
        Quiet();
        strip = Strip();
        leftPlatform = b::instance_create_layer(kLeftPlatformX, kPlatformY, "instances", o::obj_platform_6x1);
        rightPlatform = b::instance_create_layer(kRightPlatformX, kPlatformY, "instances", o::obj_platform_6x1);
    }
    void TearDown() override {
        for (int key : {kKeyD, kKeyA, kKeyW, kKeyS, kKeyE, kKeyR, kKeyF}) game.KeyUp(key);
        PlacerRoom::TearDown();
    }

    // The game started again from nothing with `seed` and the room laid out as before, as another
    // run of the same test.
    void Restart(uint32_t seed) {
        delete sends;
        sends = nullptr;
        delete frame;
        frame = nullptr;
        game.Finish();
        Begin(seed);
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        global[g::gameroom] = 7;
        o::obj_control[v::visible] = 0;
        Quiet();
        strip = Strip();
        leftPlatform = b::instance_create_layer(kLeftPlatformX, kPlatformY, "instances", o::obj_platform_6x1);
        rightPlatform = b::instance_create_layer(kRightPlatformX, kPlatformY, "instances", o::obj_platform_6x1);
    }

    // A party build phase, nothing paused, no level being loaded.
    static void Quiet() {
        global[g::gamemode] = "alltogether";
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        global[g::leveledit] = 0;
        global[g::reloading_level] = 0;
        global[g::shoppointer] = 0;
        global[g::buildtime] = 900;
        o::obj_control[v::race] = 0;
        o::obj_control[v::turntime] = 900;
        for (int p = 0; p < 4; ++p) {
            global[g::roundmagic][p] = 0;
            global[g::partsdestroyed][p] = 0;
            global[g::monkeymagic][p] = 0;
        }
    }

    // The strip: a scenery terrain (the mountain, which draws its carved picture) laid out again
    // on a solid sprite of the strip's size, as a rebuild lays a terrain out from its sprite.
    static Value Strip(double x = kStripX, double y = kStripY, int w = kStripW, int h = kStripH) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)h, 0xff3080c0u);
        int sprite = Sprite_CreateNew();
        BitmapLoader loader(pixels.data(), w, h);
        IBitmap* image = loader.GetFrame(0);
        Sprite_Get(sprite)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
        delete image;
        b::sprite_collision_mask(sprite, false, 0, 0, 0, 0, 0, 0, 0);
        Value id = b::instance_create_layer(x, y, "instances", o::obj_destruct_mountain);
        TSL_WITH(id) {
            using target::self;
            s::destruct_clear_region(id, 0, 0, self[v::sprite_width], self[v::sprite_height]);
            self[v::sprite_index] = sprite;
            s::destruct_init(sprite, 24, sprite);
            s::destruct_set_density_region(id, 0, 0, self[v::width], self[v::height], 1);
        }
        return id;
    }

    // The density at the strip's grid point nearest to the room point (x, y).
    double DensityAt(double x, double y, const Value& terrain = Value()) const {
        Value t = is_undefined(terrain) ? strip : terrain;
        int i = (int)std::lround((x - Value(at(t)[v::x]).Real()) / 24);
        int j = (int)std::lround((y - Value(at(t)[v::y]).Real()) / 24);
        Value g = at(t)[v::grid_index][i][j];
        return Value(at(t)[v::density][g]).Real();
    }
    bool Solid(double x, double y) const { return DensityAt(x, y) > 0.5; }

    // Player `slot` a helicopter at (x, y) with its HUD, holding nothing yet: player 0 on the
    // keyboard, the others on pads nobody presses.
    Value Copter(int slot, double x, double y) {
        Value heli = Join(slot, x, y, 2, slot == 0 ? players_test::kKeyboard : slot - 1);
        MakeHud(slot);
        HudStep();
        return heli;
    }

    // Player `slot`'s HUD takes [cat, part] from a crate and chooses it.
    void Take(int slot, int cat, int part) {
        Value hud = global[g::gui][slot];
        Give(slot, cat, part);
        Choose(hud, Value(s::qs_list_size(global[g::partslist][slot])).Int() - 1);
    }

    // The part-creation body for player `slot`'s chosen part at (x, y), as its place action sends
    // it, aimed at `target` (or nothing); the new instance.
    Value PlaceChosen(int slot, double x, double y, const Value& target = -4) {
        Value hud = global[g::gui][slot];
        auto h = at(hud);
        Value object = -4, tx = -10000, ty = -10000;
        if (target != -4) {
            object = at(target)[v::object_index];
            tx = at(target)[v::xstart];
            ty = at(target)[v::ystart];
        }
        s::rpc_call(h[v::cat], h[v::part], slot, h[v::selected], x, y, h[v::rot], object, tx, ty, h[v::flip],
                    si::__lf_scr_place_trackpart_);
        return h[v::placepart];
    }

    // Takes [cat, part] and puts it down at (x, y).
    Value Put(int slot, int cat, int part, double x, double y, const Value& target = -4) {
        Take(slot, cat, part);
        return PlaceChosen(slot, x, y, target);
    }

    void Hold(int key, int frames) {
        game.KeyDown(key);
        Frames(frames);
        game.KeyUp(key);
    }
    void Tap(int key) {
        Hold(key, 1);
        Frames(1);
    }

    static std::vector<b2Fixture*> Fixtures(const Value& id) {
        std::vector<b2Fixture*> out;
        CInstance* inst = Instance_FindById(IndexOf(id));
        if (inst && inst->physicsObject && inst->physicsObject->body)
            for (b2Fixture* f = inst->physicsObject->body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
        return out;
    }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        for (int i = 0; i < Count(object); ++i) out.push_back(b::instance_find(object, i));
        return out;
    }
    std::vector<SentCall> Sent(int body) const { return sends->Of(body); }

    // The warnings a piece of code logs.
    template <class F>
    static int Warnings(F&& run, std::string* text = nullptr) {
        return harness::RpcWarnings(std::forward<F>(run), text);
    }

    bool window = false;
    Value strip, leftPlatform, rightPlatform;
};

}  // namespace tools_test
