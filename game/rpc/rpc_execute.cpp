// The execution lists: member n calls a script by its index with the first n entries of a list as
// its arguments. One routine serves all 33 members; each keeps its own script frame, so an error
// in the called script shows the member beneath it.
#include <vector>

#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

Value ExecuteList(int n, Inst& self, Inst& other, const Args& args) {
    // Every argument is copied out of the list before the call: the called script may refill it.
    std::vector<Value> held;
    if (n > 0) {
        Value list = args[1];
        held.reserve((size_t)n);
        for (int k = 0; k < n; ++k) held.push_back(b::ds_list_find_value(list, (double)k));
    }
    Value script = args[0];
    const int32_t index = Real_ToInt32(script.Real());
    std::vector<RValue*> argv(n > 0 ? (size_t)n : 1, nullptr);
    for (int k = 0; k < n; ++k) argv[(size_t)k] = &held[(size_t)k].v;
    Value result;
    Code_CallScript(self.p, other.p, result.v, n, index, n > 0 ? argv.data() : nullptr);
    return result;
}

}  // namespace

#define RPC_EXECUTE_LIST(n) \
    TSL_SCRIPT(rpc_script_execute_list_##n) { return ExecuteList(n, self, other, args); }
RPC_EXECUTE_LIST(0)
RPC_EXECUTE_LIST(1)
RPC_EXECUTE_LIST(2)
RPC_EXECUTE_LIST(3)
RPC_EXECUTE_LIST(4)
RPC_EXECUTE_LIST(5)
RPC_EXECUTE_LIST(6)
RPC_EXECUTE_LIST(7)
RPC_EXECUTE_LIST(8)
RPC_EXECUTE_LIST(9)
RPC_EXECUTE_LIST(10)
RPC_EXECUTE_LIST(11)
RPC_EXECUTE_LIST(12)
RPC_EXECUTE_LIST(13)
RPC_EXECUTE_LIST(14)
RPC_EXECUTE_LIST(15)
RPC_EXECUTE_LIST(16)
RPC_EXECUTE_LIST(17)
RPC_EXECUTE_LIST(18)
RPC_EXECUTE_LIST(19)
RPC_EXECUTE_LIST(20)
RPC_EXECUTE_LIST(21)
RPC_EXECUTE_LIST(22)
RPC_EXECUTE_LIST(23)
RPC_EXECUTE_LIST(24)
RPC_EXECUTE_LIST(25)
RPC_EXECUTE_LIST(26)
RPC_EXECUTE_LIST(27)
RPC_EXECUTE_LIST(28)
RPC_EXECUTE_LIST(29)
RPC_EXECUTE_LIST(30)
RPC_EXECUTE_LIST(31)
RPC_EXECUTE_LIST(32)
#undef RPC_EXECUTE_LIST
