// The start of the remote-call library, run before the first room by its extension record. Until
// the library's sessions, links and transports exist it sets only the session state the rest of
// the game reads: no session, this machine the authority, local user 1.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(rpc_init) {
    global[g::g_rpc_log_level] = 1;
    global[g::g_rpc_sender] = 0;
    global[g::g_rpc_context] = -4;
    global[g::g_rpc_filter_write] = -1;
    global[g::g_rpc_filter_read] = -1;
    global[g::g_rpc_script_buffer_type] = 3;
    global[g::g_rpc_net_version] = "1.0";
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
    global[g::g_rpc_net_is_connecting] = 0;
    global[g::g_rpc_net_is_creating] = 0;
    global[g::g_rpc_net_server_link] = Value();
    global[g::g_rpc_net_server_remote] = Value();
    global[g::g_rpc_net_next_user_id] = 0;
    global[g::g_rpc_net_local_uid] = 1;
    global[g::g_rpc_net_local_name] = "Someone";
    global[g::g_rpc_net_max_clients] = 3;
    global[g::g_rpc_net_allow_join] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_net_hello_next] = 0;
    global[g::g_rpc_net_hello_count] = 0;
    global[g::g_rpc_net_max_reroute_delay] = 0;
    global[g::g_rpc_impl_packet_read_call_script] = -1;
    global[g::g_rpc_impl_packet_read_call_valid] = 1;
    return 0;
}
