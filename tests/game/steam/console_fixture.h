// What the console service tests share: the packed game at its title menu on the recording
// transport, the console online state made as the console's start-up makes it, platform events
// built as maps and handed to the handler as the network controller's social event does, and the
// builtins a case records while the runtime's console stubs answer.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/session/session_fixture.h"
#include "harness/call_recorder.h"

namespace console_test {

using namespace tsl;

// A key of an event map and its value.
using Entry = std::pair<const char*, Value>;

// The debug lines a recorder took, in order.
std::vector<std::string> DebugLines(const CallRecorder& calls);
// The arguments of every recorded call of one builtin, one line each ("0 12").
std::vector<std::string> ArgsOf(const CallRecorder& calls, const std::string& name);

class ConsoleGame : public session_test::SessionRpc {
protected:
    void SetUp() override;
    // A new event map holding these entries.
    static Value Map(std::initializer_list<Entry> entries);
    // Runs `scr_switch_handle_async` on the map as the network controller, and gives its result.
    Value Handle(const Value& map);
    // The menu host's variable.
    static Value MenuVar(VarId var);
    // The instances of an object.
    static int Count(ObjectId object);
};

}  // namespace console_test
