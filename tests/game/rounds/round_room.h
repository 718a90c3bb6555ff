// What the round tests share: the player tests' empty room (7) with the seed, the controller's
// events run at once as the runtime would run them, and the calls of the builtins a test watches.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/players/player_room.h"
#include "harness/console_capture.h"
#include "harness/pending_script.h"

namespace rounds_test {

using namespace tsl;

constexpr int kRoom = 7;   // the empty play room

class RoundRoom : public players_test::PlayerRoom {
protected:
    void TearDown() override {
        calls.reset();
        // The game's end saves the campaign's progress in campaign mode, which these tests do not
        // set up.
        if (frame) global[g::gamemode] = "farfaraway";
        PlayerRoom::TearDown();
    }

    void SetUp() override {
        PlayerRoom::SetUp();
        global[g::current_splevel] = 3;
    }

    static Value Control() { return b::instance_find(o::obj_control, 0); }
    static Value C(VarId var) { return at(Control())[var]; }
    static Value Alarm(int n) { return at(Control())[v::alarm][n]; }
    static void SetAlarm(int n, double count) { at(Control())[v::alarm][n] = count; }
    // One of the controller's events, at once.
    static void Run(double type, double number) { Perform(Control(), type, number); }
    // Code run with the controller as self, as its events run scripts.
    template <class F>
    static void AsControl(F&& run) {
        TSL_WITH(Control()) { run(); }
    }

    // A call body run as a call runs it, with up to five arguments.
    static void Send(int body, const std::vector<Value>& a) {
        switch (a.size()) {
            case 0: CallScriptIndex(body); break;
            case 1: CallScriptIndex(body, a[0]); break;
            case 2: CallScriptIndex(body, a[0], a[1]); break;
            case 3: CallScriptIndex(body, a[0], a[1], a[2]); break;
            case 4: CallScriptIndex(body, a[0], a[1], a[2], a[3]); break;
            case 5: CallScriptIndex(body, a[0], a[1], a[2], a[3], a[4]); break;
            case 6: CallScriptIndex(body, a[0], a[1], a[2], a[3], a[4], a[5]); break;
            default: FAIL() << "no call with " << a.size() << " arguments";
        }
    }
    // The warnings a call leaves on the console.
    static int Warnings(int body, const std::vector<Value>& a) {
        return Count(Console([&] { Send(body, a); }), "[RPC:Warn] ");
    }

    // The current room counts as the match room.
    static void MatchHere() { global[g::gameroom] = kRoom; }

    // A script the code under test reaches: while it is not written yet, its report is expected.
    void Unwritten(const std::string& name) {
        if (harness::Pending(name.c_str())) game.ExpectError("not implemented: " + name);
    }

    // A new watch replaces the last one, which must hand its builtins back first.
    void Watch(std::vector<std::string> names) {
        calls.reset();
        calls = std::make_unique<CallRecorder>(std::move(names));
    }
    std::vector<RecordedCall> Calls(const std::string& name) const { return calls->Of(name); }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }

    std::unique_ptr<CallRecorder> calls;
};

}  // namespace rounds_test
