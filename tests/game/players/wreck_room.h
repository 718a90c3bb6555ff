// What the mirroring, destruction and explosion tests share: the packed game, seeded, in the empty
// room floored with a row of platforms at y 1200, cars with a physics body of their own, a session
// in which another machine owns a player, and spies on the builtins the wreck sounds and emits by.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/run.h"
#include "graphics/image_bitmap.h"
#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace players_test {

using namespace tsl;

class WreckRoom : public ::testing::Test {
public:
    // A builtin the game code does not call, with `self` as self and other.
    static Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args);

protected:
    // Starts the game with `seed` and enters the empty room, floored at y 1200.
    void Begin(uint32_t seed, std::vector<std::string> spied = {}, std::map<std::string, CallRecorder::StandIn> standIns = {});
    void TearDown() override;

    // A car of player `number` on `pad`, set up as a car is: a 48-px box body, full health, its
    // sounds, sensors and wheels named by nothing, and in `player`[number].
    Value Car(double x, double y, int number, double pad = 69);
    // A free wheel: a dynamic 16-px circle.
    Value Wheel(double x, double y);
    // A session in which this machine is uid 10 and player 2 belongs to uid 20, the call's sender.
    static void Online();
    static void Offline();
    // A one-frame opaque sprite of w x h pixels with a precise mask, origin top left.
    static int SolidSprite(int w, int h);
    static bool Exists(const Value& id) { return Instance_FindById(IndexOf(id)) != nullptr && b::instance_exists(id); }
    // What the debug console says while `run` runs, and how often it says `what`.
    template <class F>
    static std::string Console(F&& run) {
        ::testing::internal::CaptureStdout();
        run();
        return ::testing::internal::GetCapturedStdout();
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    GameHarness game;
    Frame* frame = nullptr;
    CallRecorder* spy = nullptr;
};

}  // namespace players_test
