// What the mirroring, destruction and explosion tests add to the player room: cars joined as the
// join point joins them, free wheels, a session in which another machine owns a player, and spies
// on the builtins the wreck sounds and emits by.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "harness/console_capture.h"
#include "assets/sprite.h"
#include "graphics/image_bitmap.h"
#include "player_room.h"

namespace players_test {

class WreckRoom : public PlayerRoom {
protected:
    // Each test begins with its own seed and spies.
    void SetUp() override {}
    void Begin(uint32_t seed, std::vector<std::string> spied = {}, std::map<std::string, CallRecorder::StandIn> standIns = {});
    void TearDown() override;

    // A car of player `number` on `pad`, joined and set up as a car: its hull, wheels and sensors.
    Value Car(double x, double y, int number, double pad = kKeyboard);
    // A free wheel: a dynamic 16-px circle.
    Value Wheel(double x, double y);
    // A session in which this machine is uid 10 and player 2 belongs to uid 20, the call's sender.
    static void Online();
    static void Offline();
    // A one-frame opaque sprite of w x h pixels with a precise mask, origin top left.
    static int SolidSprite(int w, int h);
    // What the debug console says while `run` runs, and how often it says `what`.
    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }

    CallRecorder* spy = nullptr;
};

}  // namespace players_test
