// Sending remote calls. Until the library's packets and transports exist no session can be
// active, so a call reaches nobody else: rpc_call runs its body here, as the local user, and
// rpc_call_ns has nothing to do.
#include <vector>

#include "game_code.h"
#include "script/code.h"

using namespace tsl;

namespace {

// The arguments before the last are the body's, the last is the body's script index.
void RunBodyHere(const Args& args) {
    const int n = args.Count() - 1;
    Value body = args[n];
    global[g::g_rpc_sender] = global[g::g_rpc_net_local_uid];
    // Each argument is a copy, as a body reading its arguments back from a packet would see.
    std::vector<Value> held;
    held.reserve(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) held.push_back(args[i]);
    std::vector<RValue*> argv(n > 0 ? n : 1, nullptr);
    for (int i = 0; i < n; ++i) argv[i] = &held[i].v;
    Frame* f = Frame::Current();
    Value result;
    Code_CallScript(f ? f->self.p : nullptr, f ? f->other.p : nullptr, result.v, n, IndexOf(body), argv.data());
}

}  // namespace

// Stand-in until the remote-call library is written: offline only.
TSL_SCRIPT(rpc_call) {
    if (args.Count() < 1) return 0;
    Value body = args[args.Count() - 1];
    if (body < 0) {
        // No script has a negative index: reported, and nothing runs.
        b::show_error(Value("Invalid script index ") + b::string(body), false);
        return 0;
    }
    RunBodyHere(args);
    return 0;
}

// Stand-in until the remote-call library is written: with no session the call goes nowhere.
TSL_SCRIPT(rpc_call_ns) { return 0; }
