// What the effects tests share: the packed game, seeded, in the empty play room (a physics world,
// the standard layers, nothing placed), the race on so that this machine is the current player's,
// and spies on the builtins through which the effects sound and emit.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/run.h"
#include "game_code.h"
#include "graphics/image_bitmap.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace effects_test {

using namespace tsl;

// A builtin the game code does not list, by name, with `self` as self and other (noone: none).
inline Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    return harness::CallBuiltinOn(name, self, std::move(args));
}

// A one-frame opaque sprite of w x h pixels with a precise mask, origin top left.
inline int SolidSprite(int w, int h) {
    std::vector<uint32_t> pixels((size_t)w * (size_t)h, 0xff3080c0u);
    int index = Sprite_CreateNew();
    BitmapLoader loader(pixels.data(), w, h);
    IBitmap* image = loader.GetFrame(0);
    Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    b::sprite_collision_mask(index, false, 0, 0, 0, 0, 0, 0, 0);
    return index;
}

// The builtins through which the effects emit and sound, recorded while they go on to the real ones.
using Call = RecordedCall;
inline std::vector<std::string> EffectCalls() { return {"part_particles_create", "audio_sound_pitch", "part_type_direction"}; }

class EffectsTest : public ::testing::Test {
protected:
    // Starts the game with `seed`, enters the empty room and sets the race on.
    void Begin(uint32_t seed);
    void SetUp() override {}
    void TearDown() override;

    // An instance of `object` made as game code makes one, on "instances".
    Value Make(double x, double y, ObjectId object);
    // A bare instance of a parent that shows (and collides as) the sprite.
    Value Thing(double x, double y, ObjectId object, int sprite);
    // A player of the race on foot in its car: a dynamic box body, `playerstate` 1, full health.
    Value Player(double x, double y, int number);
    // The particles part_particles_create was asked for of `type` since the spy last cleared.
    int ParticlesOf(const Value& type) const;
    static bool Exists(const Value& id) { return Instance_FindById(IndexOf(id)) != nullptr && b::instance_exists(id); }

    GameHarness game;
    Frame* frame = nullptr;
    CallRecorder* spy = nullptr;
};

}  // namespace effects_test
