// The checked containers on the packed game: the game is started (its extension record has run
// qs_init) and the test calls the scripts from a frame of its own, named "test", so a recorded call
// stack ends in "test:1".
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/builtins.h"

namespace containers_test {

using namespace tsl;

// What show_debug_message printed (see ObserveReports).
inline std::vector<std::string>& DebugMessages() {
    static std::vector<std::string> messages;
    return messages;
}

inline void F_ShowError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    Value text = argc > 0 ? b::string(Value(args[0])) : Value("");
    bool abort = argc > 1 && RValue_ToBool(&args[1]);
    if (abort) Runtime_RaiseError("%s", text.Text() ? text.Text() : "");
    else RuntimeError_Report(text.Text() ? text.Text() : "", false);
}

inline void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    Value text = argc > 0 ? b::string(Value(args[0])) : Value("");
    DebugMessages().push_back(text.Text() ? text.Text() : "");
}

// The scripts report misuse through show_error and warn through show_debug_message, whose own
// areas test them. Here every report the scripts make is seen as they made it: show_error with
// abort set raises a runtime error the harness sees (and the test announces), without it a
// non-fatal report, and each debug message is recorded.
inline void ObserveReports() {
    Function_TakeOver("show_error", F_ShowError);
    Function_TakeOver("show_debug_message", F_ShowDebugMessage);
    DebugMessages().clear();
}

class Containers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game_.Start()) << game_.Error();
        ObserveReports();
    }

    // The frames a trace recorded by the script `name`, called from the test, shows.
    static std::string Trace(const std::string& script) { return "\r\n  tsl_Script_" + script + ":1\r\n  test:1"; }
    static Value Global(GlobalId id) { return global[id]; }

    GameHarness game_;
};

// Runs the test body's calls from the frame "test".
#define CONTAINERS_FRAME() Frame frame_("test", nullptr, nullptr)

}  // namespace containers_test
