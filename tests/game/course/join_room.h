// The join tests' room: the player tests' floored empty room with the four start markers, the
// four VIP starts and a join point, and the console and the calls the game makes watched.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness/console_capture.h"
#include "game/players/player_room.h"

namespace course_test {

using namespace tsl;

constexpr double kStartX[4] = {600, 900, 1200, 1500};
constexpr double kVipX[4] = {2000, 2300, 2600, 2900};
constexpr double kMarkerY = 1000;

class JoinRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
        const ObjectId vips[4] = {o::obj_vipstart1, o::obj_vipstart2, o::obj_vipstart3, o::obj_vipstart4};
        for (int k = 0; k < 4; ++k) {
            b::instance_create_layer(kStartX[k], kMarkerY, "control", starts[k]);
            vipStart[k] = b::instance_create_layer(kVipX[k], kMarkerY, "instances", vips[k]);
        }
        spawn = b::instance_create_layer(0, 0, "instances", o::obj_players_spawn);
    }
    void TearDown() override {
        delete calls;
        calls = nullptr;
        PlayerRoom::TearDown();
    }

    // Watches the named builtins from here on.
    void Watch(std::vector<std::string> names, std::map<std::string, CallRecorder::StandIn> standIns = {}) {
        delete calls;
        calls = new CallRecorder(std::move(names), std::move(standIns));
    }
    std::vector<double> Sounds() const {
        std::vector<double> out;
        for (const RecordedCall& c : calls->Of("audio_play_sound")) out.push_back(c.Arg(0));
        return out;
    }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }

    Value S(VarId var) const { return at(spawn)[var]; }
    Value S(VarId var, int k) const { return at(spawn)[var][k]; }
    static Value Player(int slot) { return global[g::player][slot]; }
    static int Players() { return Value(b::instance_number(o::obj_player)).Int(); }

    Value spawn;
    Value vipStart[4];
    CallRecorder* calls = nullptr;
};

}  // namespace course_test
