// The Steam transport of the remote-call layer: every session packet is a Steam peer-to-peer
// packet, a peer's remote is its 64-bit Steam id, and a Steam lobby publishes the hosted game.
// Hosting completes with the extension's "lobby_created" event; a join is reported on the next
// session update.
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

// Whether an event's field reads as true: the extension's fields are numbers, and anything else
// counts as false rather than stopping the event.
bool Truth(const Value& v) {
    if (is_real(v) || is_bool(v) || is_int32(v) || is_int64(v)) return static_cast<bool>(v);
    return false;
}

bool IsNumber(const Value& v) { return is_real(v) || is_int32(v) || is_int64(v); }

}  // namespace

// Runs at every game start: a restart keeps the receive buffer of the first start, which making
// anew would leave behind.
TSL_SCRIPT(rpc_adapter_steam_init) {
    Value held = global[g::g_rpc_adapter_steam_buf].Peek();
    if (!is_real(held) || !rpc::BufferAt(held)) global[g::g_rpc_adapter_steam_buf] = b::buffer_create(1024, 1, 1);
    global[g::g_rpc_adapter_lobby_type] = 2;
    global[g::f_rpc_adapter_steam_join_1] = b::asset_get_index("rpc_adapter_steam_join_1");
    return 0;
}

TSL_SCRIPT(rpc_adapter_steam_create) {
    Value adapter = s::rpc_adapter_create();
    Shared(adapter)[0] = "steam";
    Shared(adapter)[5] = b::asset_get_index("rpc_adapter_steam_host");
    Shared(adapter)[6] = b::asset_get_index("rpc_adapter_steam_join");
    Shared(adapter)[3] = b::asset_get_index("rpc_adapter_steam_send");
    Shared(adapter)[1] = b::asset_get_index("rpc_adapter_steam_reset");
    Shared(adapter)[2] = b::asset_get_index("rpc_adapter_steam_update");
    Shared(adapter)[7] = b::asset_get_index("rpc_adapter_steam_set_allow_join");
    return adapter;
}

TSL_SCRIPT(rpc_adapter_steam_reset) {
    b::steam_lobby_leave();
    return 0;
}

// Every waiting packet, in the order the extension hands them out, each copied to the start of
// the one receive buffer (the receive is done with it before the next is copied in).
TSL_SCRIPT(rpc_adapter_steam_update) {
    Value buffer = global[g::g_rpc_adapter_steam_buf];
    while (b::steam_net_packet_receive()) {
        s::steam_net_packet_get_data(buffer);
        b::buffer_seek(buffer, 0, 0);
        Value sender = s::steam_net_packet_get_sender_id();
        s::rpc_adapter_receive(sender, buffer, b::steam_net_packet_get_size());
    }
    return 0;
}

// Reliable peer-to-peer (type 2). What the send reports is not used: a peer that stops answering
// is found by the session's time-outs.
TSL_SCRIPT(rpc_adapter_steam_send) {
    s::steam_net_packet_send(args[0], args[1], args[2], 2);
    return 0;
}

// A game without the Steam extension never sees "lobby_created": hosting reports no network on
// the next update instead of waiting for ever.
TSL_SCRIPT(rpc_adapter_steam_host) {
    global[g::g_rpc_adapter_lobby_type] = args[0] > Value(0) ? 2 : 1;
    if (!s::steam_net_is_available()) {
        s::rpc_net_call_soon(si::rpc_adapter_steam_host_failed);
        return 0;
    }
    b::steam_lobby_create(global[g::g_rpc_adapter_lobby_type], global[g::g_rpc_net_max_clients]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_steam_host_failed) {
    s::rpc_adapter_server_created(2);
    return 0;
}

TSL_SCRIPT(rpc_adapter_steam_join) {
    s::rpc_net_call_soon(global[g::f_rpc_adapter_steam_join_1], args[0]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_steam_join_1) {
    s::rpc_adapter_connected_to_server(0, args[0]);
    return 0;
}

// Closing makes the lobby private; opening restores the type chosen at hosting.
TSL_SCRIPT(rpc_adapter_steam_set_allow_join) {
    Value type = args[0] ? Value(global[g::g_rpc_adapter_lobby_type]) : Value(0);
    b::steam_lobby_set_type(type);
    return 0;
}

// The extension's lobby events, while Steam is the installed transport.
TSL_SCRIPT(rpc_adapter_steam_async) {
    Value adapter = global[g::g_rpc_net_adapter];
    if (!is_array(adapter)) return 0;
    Value name = adapter[0];
    if (!is_string(name) || name != Value("steam")) return 0;
    Value event = self[v::async_load];
    Value type = b::ds_map_find_value(event, "event_type");
    if (!is_string(type)) return 0;
    if (type == Value("lobby_joined")) {
        if (Truth(b::ds_map_find_value(event, "success"))) s::rpc_net_join(s::steam_lobby_get_owner_id(), 0);
    } else if (type == Value("lobby_created")) {
        s::rpc_adapter_server_created(Truth(b::ds_map_find_value(event, "success")) ? 0 : 2);
    } else if (type == Value("lobby_join_requested")) {
        Value high = b::ds_map_find_value(event, "lobby_id_high");
        Value low = b::ds_map_find_value(event, "lobby_id_low");
        if (!IsNumber(high) || !IsNumber(low)) {
            rpc::Log(2, "A lobby join request without its lobby id");
            return 0;
        }
        s::steam_lobby_join_id(s::steam_id_create(high, low));
    }
    return 0;
}
