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

// What show_debug_message printed while a stand-in held its place (see UseStandIns).
inline std::vector<std::string>& DebugMessages() {
    static std::vector<std::string> messages;
    return messages;
}

inline void F_ShowError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = argc > 0 ? RValue_GetText(&args[0]) : nullptr;
    bool abort = argc > 1 && RValue_ToBool(&args[1]);
    if (abort) Runtime_RaiseError("%s", text ? text : "");
    else RuntimeError_Report(text ? text : "", false);
}

inline void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    Value text = argc > 0 ? b::string(Value(args[0])) : Value("");
    DebugMessages().push_back(text.Text() ? text.Text() : "");
}

// show_error and show_debug_message belong to areas of their own; while the runtime still binds a
// stand-in to either name, the test gives it the behaviour the scripts rely on: a fatal report
// for show_error with abort set, a non-fatal one otherwise, and a recorded line for the message.
inline void UseStandIns() {
    struct Name {
        const char* name;
        BuiltinFunction fn;
    };
    for (const Name& n : {Name{"show_error", F_ShowError}, Name{"show_debug_message", F_ShowDebugMessage}}) {
        const RFunction* f = Function_Get(Code_FindFunctionId(n.name));
        if (f && f->standIn) Function_TakeOver(n.name, n.fn);
    }
    DebugMessages().clear();
}

class Containers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game_.Start()) << game_.Error();
        UseStandIns();
    }

    // The frames a trace recorded by the script `name`, called from the test, shows.
    static std::string Trace(const std::string& script) { return "\r\n  tsl_Script_" + script + ":1\r\n  test:1"; }
    static Value Global(GlobalId id) { return global[id]; }

    GameHarness game_;
};

// Runs the test body's calls from the frame "test".
#define CONTAINERS_FRAME() Frame frame_("test", nullptr, nullptr)

}  // namespace containers_test
