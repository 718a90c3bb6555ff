// The session's receiving side over outside bytes: the packed game is started once; each input is
// handed to a hosted session as a packet from its one linked client, then from a remote without a
// link, then to a joined client as a packet from its server. No input may crash the game or read
// past the packet, and afterwards the session must be whole: still up with its tables agreeing, or
// the link dropped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/buffer.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

// Every dropped packet logs a line; thousands a second would drown the fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Fail(const char* what) {
    fprintf(stderr, "%s\n", what);
    abort();
}

void Hand(const Value& remote, const uint8_t* data, size_t size) {
    // The packet sits in a buffer of exactly its size, as the TCP transport delivers it.
    Value buffer = b::buffer_create((double)(size ? size : 1), 0, 1);
    if (size) memcpy(rpc::BufferAt(buffer)->m_pData, data, size);
    s::rpc_adapter_receive(remote, buffer, (double)size);
    b::buffer_delete(buffer);
}

void HandBytes(const Value& remote, const std::string& bytes) {
    Hand(remote, (const uint8_t*)bytes.data(), bytes.size());
}

std::string Hello(const char* name) {
    std::string hello = "@";
    hello += Value(global[g::g_rpc_net_version]).Text();
    hello.push_back('\0');
    hello += name;
    hello.push_back('\0');
    return hello;
}

// The server's tables agree with each other: every link is in the remote map and the uid map.
void CheckServer() {
    if (!Value(global[g::g_rpc_net_is_active])) return;
    Value links = global[g::g_rpc_link_list];
    const int64_t n = Value(b::ds_list_size(links)).Int64();
    if (Value(b::ds_map_size(global[g::g_rpc_link_map])).Int64() != n) Fail("link list and remote map disagree");
    if (Value(b::ds_map_size(global[g::g_rpc_user_link_map])).Int64() != n) Fail("link list and uid map disagree");
    if (Value(b::ds_list_size(global[g::g_rpc_user_list])).Int64() != n + 1) Fail("users and links disagree");
}

void Session(const uint8_t* data, size_t size) {
    // A transport whose every slot does nothing: what goes out is not the question here.
    global[g::g_rpc_net_adapter] = s::rpc_adapter_create();
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    HandBytes("L", Hello("L"));
    if (b::ds_list_size(global[g::g_rpc_link_list]) != 1) Fail("the hello made no link");
    Hand("L", data, size);
    CheckServer();
    Hand("U", data, size);
    CheckServer();
    s::rpc_net_join("h", 1);
    s::rpc_adapter_connected_to_server(0, "S");
    const char welcome[] = "A\x02\0\0\0\x01\0\0\0A\0\x02\0\0\0B\0\x02\0\0\0";
    Hand("S", (const uint8_t*)welcome, sizeof welcome - 1);
    Hand("S", data, size);
    s::rpc_net_reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    // Received calls run in the network controller's scope, as its networking event runs them.
    if (b::instance_exists(o::obj_net_control.index)) {
        TSL_WITH(o::obj_net_control) {
            Session(data, size);
            break;
        }
    } else {
        Session(data, size);
    }
    return 0;
}
