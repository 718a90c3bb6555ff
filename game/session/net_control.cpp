// The network controller.
#include "game_code.h"

using namespace tsl;

namespace {

// The session version text: the build version and a fingerprint of the call bodies' names and
// numbers, so that two builds whose bodies differ refuse each other at the handshake.
Value VersionText() {
    Value text = b::string_format(global[g::buildversion], 0, 3);
    Value buffer = b::buffer_create(1024, 1, 1);
    for (Value i = 0; b::script_exists(i); ++i) {
        Value name = b::script_get_name(i);
        if (b::string_byte_at(name, 1) == 95 && b::string_byte_at(name, 2) == 95) {
            b::buffer_write(buffer, 5, i);
            b::buffer_write(buffer, 11, name);
        }
    }
    Value digest = b::buffer_sha1(buffer, 0, b::buffer_tell(buffer));
    b::buffer_delete(buffer);
    if (b::string_pos("tmp_test", b::script_get_name(557)) == 0)
        b::show_error("Assertion failure, scripts mismatched", true);
    return text + Value("@") + digest;
}

}  // namespace

// Stand-in until the network controller is written: it installs the transport (UDP on the
// console, Steam elsewhere), the call scope, the version text and the capacity, and drives the
// session; the session callbacks, the notices and the lobby menu are not made yet. It already
// keeps the menu input state, which every menu reads, and the leaderboard state.
TSL_EVENT(obj_net_control, Create, 0) {
    if (global[g::os_type] == 21) global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    else global[g::g_rpc_net_adapter] = s::rpc_adapter_steam_create();
    global[g::g_rpc_context] = o::obj_net_control.index;
    global[g::g_rpc_net_version] = VersionText();
    global[g::g_rpc_net_max_clients] = 4;
    s::mc_vars_init();
    s::scr_highscores_init();
}

TSL_EVENT(obj_net_control, Step, 0) {
    s::rpc_net_update();
    s::mc_vars_update();
}

// Game end: the session is left in an orderly way.
TSL_EVENT(obj_net_control, Other, 3) { s::rpc_net_reset(); }

// Networking: each transport acts only while it is the installed one.
TSL_EVENT(obj_net_control, Other, 68) {
    s::rpc_adapter_tcp_async();
    s::rpc_adapter_udp_async();
}

// Steam: a join asked for through the Steam client switches to the Steam transport first, so that
// the transport takes the event. Matchmaking and the leaderboards come with the full controller.
TSL_EVENT(obj_net_control, Other, 69) {
    if (global[g::os_type] == 21) return;
    Value type = b::ds_map_find_value(self[v::async_load], "event_type");
    if (is_string(type) && type == Value("lobby_join_requested")) s::rpc_net_set_kind(2);
    s::rpc_adapter_steam_async();
}

TSL_SCRIPT(__lf_obj_net_control_create_tmp_test) {
    b::show_debug_message("OK!");
    return 0;
}

// Replaces the transport by one of the given kind (1 TCP, 2 Steam) unless it is of that kind.
TSL_SCRIPT(rpc_net_set_kind) {
    Value kind = args[0];
    Value adapter = global[g::g_rpc_net_adapter];
    Value name = adapter[0];
    Value current = !is_string(name) ? 0 : name == Value("TCP") ? 1 : name == Value("steam") ? 2 : 0;
    if (current == kind) return 0;
    CallScriptIndex(adapter[1]);
    if (kind == 1) {
        global[g::g_rpc_net_adapter] = s::rpc_adapter_tcp_create();
    } else if (kind == 2) {
        global[g::g_rpc_net_adapter] = s::rpc_adapter_steam_create();
    }
    return 0;
}
