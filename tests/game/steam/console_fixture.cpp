/*
 * Brings the game to its title with the console's state in place, then lets a case build event
 * maps, run the handler as the network controller and read recorded calls back as text. Handle and
 * MenuVar look up instances of the running game, so SetUp has to succeed first.
 */
#include "console_fixture.h"

#include "core/run.h"

namespace console_test {

std::vector<std::string> DebugLines(const CallRecorder& calls) {
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls.Of("show_debug_message")) lines.push_back(Value(b::string(c.args[0])).Text());
    return lines;
}

std::vector<std::string> ArgsOf(const CallRecorder& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls.Of(name)) {
        std::string line;
        for (size_t i = 0; i < c.args.size(); ++i) line.append(i ? " " : "").append(Value(b::string(c.args[i])).Text());
        out.push_back(line);
    }
    return out;
}

void ConsoleGame::SetUp() {
    SessionRpc::SetUp();
    // A fatal assertion leaves only the function it is in, so SetUp has to check for itself and
    // stop before using a game that did not start.
    if (HasFatalFailure()) return;
    session_test::StepToTitle(game);
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    // The console's start-up makes the state and its user-account object names the account.
    s::scr_init_switch_globals();
    global[g::switch_my_account_id] = 0;
    global[g::switch_my_nickname] = "Ann";
    rpc_test::Events().clear();
}

Value ConsoleGame::Map(std::initializer_list<Entry> entries) {
    Value map = b::ds_map_create();
    for (const Entry& e : entries) b::ds_map_add(map, e.first, e.second);
    return map;
}

Value ConsoleGame::Handle(const Value& map) {
    // Looked up on each call, because a restart replaces the network controller.
    Value net = session_test::Net();
    Frame frame("test", nullptr, nullptr);
    Value result;
    TSL_WITH(net) { result = s::scr_switch_handle_async(map); }
    return result;
}

Value ConsoleGame::MenuVar(VarId var) {
    Value menu = session_test::MenuHost();
    Frame frame("test", nullptr, nullptr);
    return Value(at(menu)[var]);
}

int ConsoleGame::Count(ObjectId object) { return Command_InstanceNumber(object.index); }

}  // namespace console_test
