// What the player tests share: the packed game in the empty room (7) with a seed, floored with
// 6x1 platforms at y 1200, players joined as the join point joins them (device, the local uid,
// an obj_player at the spot set up with scr_init_player), and the calls the game sends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run.h"
#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/builtin_spy.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "harness/send_spy.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace players_test {

using namespace tsl;

constexpr double kFloorY = 1200;
constexpr int kKeyboard = 69;

using harness::Numbers;
using harness::SendSpy;
using harness::SentCall;

class PlayerRoom : public ::testing::Test {
protected:
    // The empty room, floored, with the seed; a test that sets another seed calls Begin itself.
    void SetUp() override { Begin(57); }
    void TearDown() override {
        delete sends;
        sends = nullptr;
        delete frame;
        frame = nullptr;
    }

    void Begin(uint32_t seed) {
        game.Seed(seed);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::room] = 7;
        }
        ASSERT_TRUE(game.StepToRoom(7, 5));
        game.Step(1);
        frame = new Frame("test", nullptr, nullptr);
        for (double x = 144; x < 3840; x += 288)
            b::instance_create_layer(x, kFloorY, "instances", o::obj_platform_6x1);
        sends = new SendSpy();
    }

    // The empty room counts as the race modes' party set-up room.
    static void MakePartyRoom() { global[g::partysetup_room][0] = 7; }

    // A player joins slot `slot` with `device` as the join point's broadcast does, and is set up
    // in `state`.
    static Value Join(int slot, double x, double y, int state = 1, int device = kKeyboard) {
        global[g::playerpad][slot] = device;
        global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
        Value id = b::instance_create_layer(x, y, "instances", o::obj_player);
        global[g::player][slot] = id;
        TSL_WITH(id) { s::scr_init_player(global[g::playerpad][slot], state, slot); }
        global[g::playercount] += 1;
        return id;
    }

    // Moves a car to (x, y) through its body, its wheels by the same amount, so that the wheel
    // joints do not pull it back.
    static void MoveCar(const Value& id, double x, double y) {
        auto car = at(id);
        Value dx = Value(x) - car[v::phy_position_x], dy = Value(y) - car[v::phy_position_y];
        for (VarId wheel : {v::wheel, v::wheel2}) {
            Value w = car[wheel];
            if (!b::instance_exists(w)) continue;
            at(w)[v::phy_position_x] += dx;
            at(w)[v::phy_position_y] += dy;
        }
        car[v::phy_position_x] = x;
        car[v::phy_position_y] = y;
    }

    // Runs one of the instance's own events at once, as the runtime would.
    static void Perform(const Value& id, double type, double number) {
        TSL_WITH(id) { CallBuiltin("event_perform", type, number); }
    }

    // A runtime builtin the game's lists do not name, with the running instance as self.
    template <class... A>
    static Value CallBuiltin(const char* name, A&&... args) {
        return harness::CallBuiltin(name, std::forward<A>(args)...);
    }

    static bool Exists(const Value& id) { return Instance_FindById(IndexOf(id)) != nullptr && b::instance_exists(id); }

    GameHarness game;
    Frame* frame = nullptr;
    SendSpy* sends = nullptr;
};

}  // namespace players_test
