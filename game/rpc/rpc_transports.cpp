// The socket transports of the remote-call layer. TCP sends each packet as one of the runtime's
// framed packets and learns of peers from its connect events; UDP sends each packet as one raw
// datagram and learns of a client from its first datagram. Both report hosting (and UDP joining)
// on the next session update, never from inside the call that started it.
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

bool Installed(const char* name) {
    Value adapter = global[g::g_rpc_net_adapter];
    if (!is_array(adapter)) return false;
    Value installed = adapter[0];
    return is_string(installed) && installed == Value(name);
}

Value EndpointKey(const Value& ip, const Value& port) {
    return ip + Value("\x1b") + b::string(port);
}

}  // namespace

// ---- TCP ----

TSL_SCRIPT(rpc_adapter_tcp_create) {
    Value adapter = b::array_create(8);
    s::rpc_adapter_new(adapter);
    adapter[0] = "TCP";
    adapter[1] = global[g::f_rpc_adapter_tcp_new_reset];
    adapter[6] = global[g::f_rpc_adapter_tcp_new_join];
    adapter[5] = global[g::f_rpc_adapter_tcp_new_host];
    adapter[3] = global[g::f_rpc_adapter_tcp_new_send];
    adapter[4] = global[g::f_rpc_adapter_tcp_new_disconnect];
    return adapter;
}

TSL_SCRIPT(rpc_adapter_tcp_new_lf) {
    s::rpc_adapter_server_created(3);
    return 0;
}

TSL_SCRIPT(rpc_adapter_tcp_new_lf1) {
    s::rpc_adapter_server_created(0);
    return 0;
}

// A join that cannot even start (no socket to connect with) brings no connect result: it is
// reported as a time-out on the next update instead of leaving the join pending for ever.
TSL_SCRIPT(rpc_adapter_tcp_new_lf2) {
    s::rpc_adapter_connected_to_server(4, global[g::g_rpc_adapter_tcp_host_skt]);
    return 0;
}

// A host name that names no address: said on the next update, as the other failures are.
TSL_SCRIPT(rpc_adapter_tcp_new_unresolved) {
    s::rpc_adapter_connected_to_server(11, global[g::g_rpc_adapter_tcp_host_skt]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_tcp_new_host) {
    Value port = args[0];
    global[g::g_rpc_adapter_tcp_acceptor] = b::network_create_server(0, port, global[g::g_rpc_net_max_clients]);
    if (global[g::g_rpc_adapter_tcp_acceptor] != -1) s::rpc_net_call_soon(global[g::f_rpc_adapter_tcp_new_lf1]);
    else s::rpc_net_call_soon(global[g::f_rpc_adapter_tcp_new_lf]);
    return 0;
}

// The name is looked up first, so that one naming no address is told apart from a host that
// does not answer; the connect then goes to the address found.
TSL_SCRIPT(rpc_adapter_tcp_new_join) {
    Value address = args[0];
    Value port = args[1];
    b::network_set_config(1, 1);
    global[g::g_rpc_adapter_tcp_host_skt] = b::network_create_socket(0);
    Value ip = b::network_resolve(address);
    if (!is_string(ip) || ip == "") {
        s::rpc_net_call_soon(si::rpc_adapter_tcp_new_unresolved);
        return 0;
    }
    Value result = b::network_connect(global[g::g_rpc_adapter_tcp_host_skt], ip, port);
    if (result < 0) s::rpc_net_call_soon(si::rpc_adapter_tcp_new_lf2);
    return 0;
}

TSL_SCRIPT(rpc_adapter_tcp_new_send) {
    Value result = b::network_send_packet(args[0], args[1], args[2]);
    return result >= 0 ? 1 : 0;
}

TSL_SCRIPT(rpc_adapter_tcp_new_disconnect) {
    b::network_destroy(args[0]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_tcp_new_reset) {
    if (global[g::g_rpc_adapter_tcp_host_skt] != -1) {
        b::network_destroy(global[g::g_rpc_adapter_tcp_host_skt]);
        global[g::g_rpc_adapter_tcp_host_skt] = -1;
    }
    if (global[g::g_rpc_adapter_tcp_acceptor] != -1) {
        b::network_destroy(global[g::g_rpc_adapter_tcp_acceptor]);
        global[g::g_rpc_adapter_tcp_acceptor] = -1;
    }
    b::ds_map_clear(global[g::g_rpc_adapter_tcp_clients]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_tcp_async) {
    if (!Installed("TCP")) return 0;
    Value event = self[v::async_load];
    Value id = b::ds_map_find_value(event, "id");
    Value type = b::ds_map_find_value(event, "type");
    if (type == 1 || type == 2) {
        if (id != global[g::g_rpc_adapter_tcp_acceptor]) return 0;
        Value socket = b::ds_map_find_value(event, "socket");
        if (type == 1) {
            b::ds_map_set(global[g::g_rpc_adapter_tcp_clients], socket, 1);
            s::rpc_adapter_client_connected(socket);
        } else {
            b::ds_map_delete(global[g::g_rpc_adapter_tcp_clients], socket);
            s::rpc_adapter_client_disconnected(socket);
        }
    } else if (type == 3) {
        if (id != global[g::g_rpc_adapter_tcp_host_skt] && !b::ds_map_exists(global[g::g_rpc_adapter_tcp_clients], id))
            return 0;
        s::rpc_adapter_receive(id, b::ds_map_find_value(event, "buffer"), b::ds_map_find_value(event, "size"));
    } else if (type == 4) {
        if (id != global[g::g_rpc_adapter_tcp_host_skt]) return 0;
        // A failed connect says why: the host's system refused it, no way led there, or it
        // timed out (as does a host that never completes the handshake).
        Value status = 0;
        if (!b::ds_map_find_value(event, "succeeded")) {
            Value why = b::ds_map_find_value(event, "error");
            status = why == Value("refused") ? 9 : why == Value("unreachable") ? 10 : 4;
        }
        s::rpc_adapter_connected_to_server(status, b::ds_map_find_value(event, "socket"));
    }
    return 0;
}

// ---- UDP ----

TSL_SCRIPT(rpc_adapter_udp_create) {
    Value adapter = b::array_create(8);
    s::rpc_adapter_new(adapter);
    adapter[0] = "UDP";
    global[g::g_rpc_adapter_udp_is_switch] = global[g::os_type] == 21 ? 1 : 0;
    adapter[1] = global[g::f_rpc_adapter_udp_new_reset];
    adapter[6] = global[g::f_rpc_adapter_udp_new_join];
    adapter[5] = global[g::f_rpc_adapter_udp_new_host];
    adapter[3] = global[g::f_rpc_adapter_udp_new_send];
    adapter[2] = global[g::f_rpc_adapter_udp_new_update];
    return adapter;
}

TSL_SCRIPT(rpc_adapter_udp_ep_create) {
    Value endpoint = b::array_create(2);
    endpoint[0] = args[0];
    endpoint[1] = args[1];
    return endpoint;
}

TSL_SCRIPT(rpc_adapter_udp_new_lf) {
    s::rpc_adapter_connected_to_server(0, global[g::g_rpc_adapter_udp_host_ep]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_udp_new_lf1) {
    s::rpc_adapter_server_created(3);
    return 0;
}

TSL_SCRIPT(rpc_adapter_udp_new_lf2) {
    s::rpc_adapter_server_created(0);
    return 0;
}

namespace {
void SwitchSocket() {
    if (global[g::g_rpc_adapter_udp_socket] != -1) return;
    global[g::g_rpc_adapter_udp_socket] = b::network_create_socket_ext(5, 5);
    rpc::Log(1, "Created the switch socket");
}
}  // namespace

TSL_SCRIPT(rpc_adapter_udp_new_host) {
    Value port = args[0];
    if (global[g::g_rpc_adapter_udp_is_switch]) SwitchSocket();
    else global[g::g_rpc_adapter_udp_socket] = b::network_create_server_raw(1, port, global[g::g_rpc_net_max_clients]);
    if (global[g::g_rpc_adapter_udp_socket] != -1) s::rpc_net_call_soon(global[g::f_rpc_adapter_udp_new_lf2]);
    else s::rpc_net_call_soon(global[g::f_rpc_adapter_udp_new_lf1]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_udp_new_join) {
    Value address = args[0];
    Value port = args[1];
    if (global[g::g_rpc_adapter_udp_is_switch]) SwitchSocket();
    else global[g::g_rpc_adapter_udp_socket] = b::network_create_socket(1);
    global[g::g_rpc_adapter_udp_host_ep] = s::rpc_adapter_udp_ep_create(address, port);
    s::rpc_net_call_soon(global[g::f_rpc_adapter_udp_new_lf]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_udp_new_send) {
    Value endpoint = args[0];
    Value result = b::network_send_udp_raw(global[g::g_rpc_adapter_udp_socket], endpoint[0], endpoint[1], args[1], args[2]);
    return result >= 0 ? 1 : 0;
}

TSL_SCRIPT(rpc_adapter_udp_new_update) { return 0; }

TSL_SCRIPT(rpc_adapter_udp_new_reset) {
    if (global[g::g_rpc_adapter_udp_socket] != -1) {
        b::network_destroy(global[g::g_rpc_adapter_udp_socket]);
        global[g::g_rpc_adapter_udp_socket] = -1;
        rpc::Log(1, "Destroyed the switch socket");
    }
    global[g::g_rpc_adapter_udp_host_ep] = Value();
    b::ds_map_clear(global[g::g_rpc_adapter_udp_clients]);
    return 0;
}

TSL_SCRIPT(rpc_adapter_udp_async) {
    if (!Installed("UDP")) return 0;
    Value event = self[v::async_load];
    if (b::ds_map_find_value(event, "type") != 3) return 0;
    Value ip = b::ds_map_find_value(event, "ip");
    Value port = b::ds_map_find_value(event, "port");
    Value remote;
    if (!Value(global[g::g_rpc_net_is_server])) {
        Value host = global[g::g_rpc_adapter_udp_host_ep];
        if (is_undefined(host) || Value(host[0]) != ip || Value(host[1]) != port) {
            rpc::Log(1, Value("Unknown origin `") + rpc::Text(ip) + Value("`:") + b::string(port));
            return 0;
        }
        remote = host;
    } else {
        Value key = EndpointKey(ip, port);
        remote = b::ds_map_find_value(global[g::g_rpc_adapter_udp_clients], key);
        if (is_undefined(remote)) {
            remote = s::rpc_adapter_udp_ep_create(ip, port);
            b::ds_map_set(global[g::g_rpc_adapter_udp_clients], key, remote);
            s::rpc_adapter_client_connected(remote);
            rpc::Log(1, Value("Registered a client for `") + rpc::Text(ip) + Value("`:") + b::string(port));
        }
    }
    s::rpc_adapter_receive(remote, b::ds_map_find_value(event, "buffer"), b::ds_map_find_value(event, "size"));
    return 0;
}
