// What the camera tests share: the packed game, seeded, in the empty play room (3840 x 2160) or a
// copy of it at another size, with a view controller and a game camera made there and their room
// start run, no menu open, and players made by the player set-up.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "core/run.h"

namespace camera_test {

using namespace tsl;

// A builtin the game code does not call, by name, with `self` as self and other (noone: none).
inline Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    return harness::CallBuiltinOn(name, self, std::move(args));
}

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Ends the game, so that the test may begin another.
    void Finish();

    // Starts the game with `seed` and enters room 7, or a copy of it of width x height.
    void Begin(uint32_t seed, int width = 0, int height = 0);
    // Enters a room by index and opens the test's frame there.
    void Enter(int room);
    // The view controller and the game camera, made and given their room start.
    void MakeCamera();
    // A player of this machine set up in its car (scr_init_player), on no device.
    Value Player(int number, double x, double y);
    // Runs a script or event body with `id` as self.
    template <class F>
    void As(const Value& id, F&& body) {
        TSL_WITH(id) { body(); }
    }
    void RoomStart(const Value& id);

    Value Camera() const { return global[g::view_camera][0]; }
    double ViewX() const { return b::camera_get_view_x(Camera()).Real(); }
    double ViewY() const { return b::camera_get_view_y(Camera()).Real(); }
    double ViewW() const { return b::camera_get_view_width(Camera()).Real(); }
    double ViewH() const { return b::camera_get_view_height(Camera()).Real(); }
    void SetView(double x, double y, double w, double h) {
        b::camera_set_view_size(Camera(), w, h);
        b::camera_set_view_pos(Camera(), x, y);
    }
    // The console's text while `run` runs.
    template <class F>
    static std::string Console(F&& run) {
        ::testing::internal::CaptureStdout();
        run();
        return ::testing::internal::GetCapturedStdout();
    }
    static int Count(const std::string& text, const std::string& what);

    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>();
    Frame* frame = nullptr;
    Value camera = -4;
    Value viewControl = -4;
};

}  // namespace camera_test
