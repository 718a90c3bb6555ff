// Sessions of the remote-call library: the transport adapter record and the transport's reports,
// the server's links to its clients, the users of a session, and hosting, joining and ending.
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

Value Adapter() { return global[g::g_rpc_net_adapter]; }

// Counts the resets: a deferred call that resets the session ends the stage it ran in.
uint64_t g_resets = 0;

// Calls slot k of the current adapter.
template <class... A>
Value AdapterCall(int slot, A&&... a) {
    Value adapter = Adapter();
    return CallScriptIndex(adapter[slot], std::forward<A>(a)...);
}

// Sends the packet in the buffer (up to its position) on every link, last first, except one.
void SendToLinks(const Value& buffer, const Value* except) {
    Value list = global[g::g_rpc_link_list];
    Value n = b::ds_list_size(list);
    Value size = b::buffer_tell(buffer);
    for (Value i = n - Value(1); i >= 0; --i) {
        Value link = b::ds_list_find_value(list, i);
        if (except && Same(link, *except)) continue;
        AdapterCall(3, link[0], buffer, size);
    }
}

// Takes a user out of the user list and map.
void RemoveUser(const Value& uid) {
    Value user = b::ds_map_find_value(global[g::g_rpc_user_map], uid);
    if (is_undefined(user)) return;
    Value users = global[g::g_rpc_user_list];
    Value at = b::ds_list_find_index(users, user);
    if (at >= 0) b::ds_list_delete(users, at);
    b::ds_map_delete(global[g::g_rpc_user_map], uid);
}

// A name of at most 32 characters whose control characters are blanks; anything but a text is
// kept as given.
Value UserName(const Value& given) {
    constexpr int kLongest = 32;
    if (!is_string(given)) return given;
    Value cut = b::string_copy(given, 1, kLongest);
    Value name = "";
    Value n = b::string_length(cut);
    for (Value i = 1; i <= n; ++i) {
        Value c = b::string_char_at(cut, i);
        Value code = b::ord(c);
        const bool control = code < 32 || code == 127 || (code >= 128 && code < 160);
        name = name + (control ? Value(" ") : c);
    }
    return name;
}

// A server that has gone leaves its clients' TCP streams silent only: a plain client is never told
// that the stream closed, and the silence limit is long. The server and its client ping each other
// every frame, so a link quiet for half a second is probed four times a second with a packet the
// server passes over (a user's arrival, which only a client takes); a probe the stream refuses
// means the server is no longer there. Other transports wait for the silence limit.
bool ServerGone(const Value& link, const Value& now) {
    constexpr double kQuietMs = 500, kProbeEveryMs = 250;
    if (Value(Adapter()[0]) != Value("TCP")) return false;
    if (!(Value(link[1]) < now - Value(kQuietMs))) return false;
    Value next = global[g::g_rpc_net_probe_next].Peek();
    if (is_real(next) && now < next) return false;
    global[g::g_rpc_net_probe_next] = now + Value(kProbeEveryMs);
    Value buffer = global[g::g_rpc_net_send_buffer];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 68);
    return !static_cast<bool>(AdapterCall(3, global[g::g_rpc_net_server_remote], buffer, b::buffer_tell(buffer)));
}

}  // namespace

void rpc::EndLink(const Value& link, int status) {
    Value uid = link[5];
    CallScriptIndex(global[g::g_rpc_net_on_departure], uid, status);
    Value links = global[g::g_rpc_link_list];
    Value at = b::ds_list_find_index(links, link);
    if (at >= 0) b::ds_list_delete(links, at);
    b::ds_map_delete(global[g::g_rpc_link_map], link[0]);
    RemoveUser(uid);
    b::ds_map_delete(global[g::g_rpc_user_link_map], uid);
    Value buffer = global[g::g_rpc_net_send_buffer];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 69);
    b::buffer_write(buffer, 6, uid);
    b::buffer_write(buffer, 1, status);
    SendToLinks(buffer, nullptr);
}

// A user who gave no name is known by the place he takes in the session, as the players' slots
// are named where nobody named them: "player 2" for the second, and the place a departure freed
// for a later one, so that no two users share the name.
Value rpc::NameInSession(const Value& given) {
    if (!is_string(given) || Value(given) != "") return given;
    Value users = global[g::g_rpc_user_list];
    auto nameOf = [](int place) {
        Value number = b::string(place);
        return s::loc("inputs", Value("pnames") + number, Value("player ") + number);
    };
    auto taken = [&](const Value& name) {
        for (Value i = 0; i < b::ds_list_size(users); ++i) {
            Value user = b::ds_list_find_value(users, i);
            if (is_array(user) && b::string_lower(b::string(user[1])) == b::string_lower(name)) return true;
        }
        return false;
    };
    const int next = Value(b::ds_list_size(users)).Int() + 1;
    if (!taken(nameOf(next))) return nameOf(next);
    for (int place = 1;; ++place)
        if (!taken(nameOf(place))) return nameOf(place);
}

// ---- The adapter ----

TSL_SCRIPT(rpc_adapter_new) {
    Value record = args[0];
    Value none = global[g::g_rpc_dummies_fn_void];
    for (int slot : {7, 6, 5, 4}) Shared(record)[slot] = none;
    Shared(record)[3] = global[g::g_rpc_dummies_fn_false];
    Shared(record)[2] = none;
    Shared(record)[1] = none;
    return 0;
}

TSL_SCRIPT(rpc_adapter_create) {
    Value record = b::array_create(8);
    s::rpc_adapter_new(record);
    return record;
}

TSL_SCRIPT(rpc_adapter_send_auto) {
    Value adapter = args[0];
    Value remote = args[1];
    Value buffer = args[2];
    return CallScriptIndex(adapter[3], remote, buffer, b::buffer_tell(buffer));
}

TSL_SCRIPT(rpc_adapter_client_connected) { return 0; }

// A client whose connection ended is gone at once, as if it had fallen silent: waiting for the
// silence limit would keep a user that can no longer be reached.
TSL_SCRIPT(rpc_adapter_client_disconnected) {
    Value remote = args[0];
    if (!Value(global[g::g_rpc_net_is_active]) || !Value(global[g::g_rpc_net_is_server])) return 0;
    Value link = b::ds_map_find_value(global[g::g_rpc_link_map], remote);
    if (is_undefined(link)) return 0;
    rpc::EndLink(link, 4);
    return 0;
}

TSL_SCRIPT(rpc_adapter_server_created) {
    Value status = args[0];
    global[g::g_rpc_net_is_creating] = 0;
    CallScriptIndex(global[g::g_rpc_net_on_host], status);
    if (status != 0) s::rpc_net_reset();
    return 0;
}

TSL_SCRIPT(rpc_adapter_connected_to_server) {
    Value status = args[0];
    Value remote = args[1];
    if (status != 0) {
        CallScriptIndex(global[g::g_rpc_net_on_join], status);
        s::rpc_net_reset();
        return 0;
    }
    global[g::g_rpc_net_server_remote] = remote;
    Value link = s::rpc_link_create(remote);
    Shared(link)[5] = 1;
    global[g::g_rpc_net_server_link] = link;
    global[g::g_rpc_net_hello_next] = global[g::current_time];
    global[g::g_rpc_net_hello_count] = 60;
    return 0;
}

// ---- Links ----

TSL_SCRIPT(rpc_link_create) {
    Value remote = args[0];
    Value link = b::array_create(6);
    link[5] = -1;
    link[4] = -1;
    link[3] = b::array_create(7, 0);
    link[0] = remote;
    Value now = global[g::current_time];
    link[1] = now;
    link[2] = now;
    return link;
}

TSL_SCRIPT(rpc_link_send_to_all) {
    Value buffer = args[0];
    SendToLinks(buffer, nullptr);
    return 0;
}

TSL_SCRIPT(rpc_link_send_to_all_but) {
    Value buffer = args[0];
    Value except = args[1];
    SendToLinks(buffer, &except);
    return 0;
}

// ---- Users ----

// Every user's name passes here, the local one and those peers announce: it is cut once, so that
// the session's list, the lobby, the notices and the players' names all show the same text.
TSL_SCRIPT(rpc_user_create) {
    Value uid = args[0];
    Value name = UserName(args[1]);
    Value user = b::array_create(3);
    user[2] = Value();
    user[0] = uid;
    user[1] = name;
    return user;
}

TSL_SCRIPT(rpc_user_get_count) { return b::ds_list_size(global[g::g_rpc_user_list]); }

TSL_SCRIPT(rpc_user_get_uid_at) {
    Value user = b::ds_list_find_value(global[g::g_rpc_user_list], args[0]);
    return is_undefined(user) ? Value(-1) : Value(user[0]);
}

TSL_SCRIPT(rpc_user_get_name) {
    Value user = b::ds_map_find_value(global[g::g_rpc_user_map], args[0]);
    return is_undefined(user) ? Value("") : Value(user[1]);
}

TSL_SCRIPT(rpc_user_get_remote) {
    Value user = b::ds_map_find_value(global[g::g_rpc_user_map], args[0]);
    return is_undefined(user) ? Value() : Value(user[2]);
}

TSL_SCRIPT(rpc_user_drop) {
    Value uid = args[0];
    if (!Value(global[g::g_rpc_net_is_server]) || uid == global[g::g_rpc_net_local_uid]) return 0;
    Value dropped = b::ds_map_find_value(global[g::g_rpc_user_link_map], uid);
    if (is_undefined(dropped)) return 0;
    Value buffer = global[g::g_rpc_net_send_buffer];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 67);
    b::buffer_write(buffer, 1, 7);
    AdapterCall(3, dropped[0], buffer, b::buffer_tell(buffer));
    AdapterCall(4, dropped[0]);
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 69);
    b::buffer_write(buffer, 6, uid);
    Value links = global[g::g_rpc_link_list];
    for (Value i = b::ds_list_size(links) - Value(1); i >= 0; --i) {
        Value link = b::ds_list_find_value(links, i);
        if (Same(link, dropped)) b::ds_list_delete(links, i);
        else AdapterCall(3, link[0], buffer, b::buffer_tell(buffer));
    }
    b::ds_map_delete(global[g::g_rpc_link_map], dropped[0]);
    RemoveUser(uid);
    // The dropped uid leaves no link behind: a later call for it would reach a closed link.
    b::ds_map_delete(global[g::g_rpc_user_link_map], uid);
    return 1;
}

// How long ago, in milliseconds, anything came from user `uid`: on the server over that user's
// link, on a client over the server's link when `uid` is the server's. -1 when there is no such
// link (the user is gone, or a client asks of another client, whose words come relayed).
TSL_SCRIPT(rpc_user_heard_ago) {
    Value uid = args[0];
    if (!Value(global[g::g_rpc_net_is_active])) return -1;
    Value link;
    if (global[g::g_rpc_net_is_server]) link = b::ds_map_find_value(global[g::g_rpc_user_link_map], uid);
    else if (uid == global[g::g_rpc_net_server_uid]) link = global[g::g_rpc_net_server_link];
    if (!is_array(link)) return -1;
    return global[g::current_time] - Value(link[1]);
}

// ---- Session control ----

TSL_SCRIPT(rpc_net_reset) {
    ++g_resets;
    Value buffer = global[g::g_rpc_net_send_buffer];
    if (global[g::g_rpc_net_is_active]) {
        b::buffer_seek(buffer, 0, 0);
        b::buffer_write(buffer, 1, 67);
        b::buffer_write(buffer, 1, 6);
        if (global[g::g_rpc_net_is_server]) {
            Value links = global[g::g_rpc_link_list];
            for (Value i = 0; i < b::ds_list_size(links); ++i) {
                Value link = b::ds_list_find_value(links, i);
                AdapterCall(3, link[0], buffer, b::buffer_tell(buffer));
            }
        } else {
            Value remote = global[g::g_rpc_net_server_remote];
            if (!is_undefined(remote)) AdapterCall(3, remote, buffer, b::buffer_tell(buffer));
        }
    }
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_is_server] = 1;
    global[g::g_rpc_net_is_connecting] = 0;
    global[g::g_rpc_net_is_creating] = 0;
    global[g::g_rpc_net_local_uid] = 1;
    global[g::g_rpc_net_allow_join] = 1;
    AdapterCall(1);
    b::ds_list_clear(global[g::g_rpc_link_list]);
    b::ds_map_clear(global[g::g_rpc_link_map]);
    b::ds_list_clear(global[g::g_rpc_user_list]);
    b::ds_map_clear(global[g::g_rpc_user_map]);
    b::ds_map_clear(global[g::g_rpc_user_link_map]);
    global[g::g_rpc_net_server_link] = Value();
    global[g::g_rpc_net_server_remote] = Value();
    global[g::g_rpc_net_hello_next] = 0;
    global[g::g_rpc_net_next_user_id] = 2;
    global[g::g_rpc_net_max_reroute_delay] = 0;
    b::ds_list_clear(global[g::g_rpc_net_call_soon_list]);
    return 0;
}

TSL_SCRIPT(rpc_net_host) {
    Value port = args[0];
    s::rpc_net_reset();
    Value user = s::rpc_user_create(1, rpc::NameInSession(global[g::g_rpc_net_local_name]));
    b::ds_list_add(global[g::g_rpc_user_list], user);
    b::ds_map_set(global[g::g_rpc_user_map], 1, user);
    global[g::g_rpc_net_next_user_id] = 2;
    global[g::g_rpc_net_local_uid] = 1;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_creating] = 1;
    global[g::g_rpc_net_is_server] = 1;
    // Kept for the notice of a host that cannot start: it names the port that was taken.
    global[g::g_rpc_net_host_port] = port;
    AdapterCall(5, port);
    return 0;
}

TSL_SCRIPT(rpc_net_join) {
    Value address = args[0];
    Value port = args[1];
    s::rpc_net_reset();
    // Kept for the notice of a join that fails: it names where the player tried to go.
    global[g::g_rpc_net_join_host] = address;
    global[g::g_rpc_net_join_port] = port;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_connecting] = 1;
    global[g::g_rpc_net_is_server] = 0;
    AdapterCall(6, address, port);
    return 0;
}

TSL_SCRIPT(rpc_net_set_allow_join) {
    Value allow = args[0];
    if (!Value(global[g::g_rpc_net_is_active])) return 0;
    global[g::g_rpc_net_allow_join] = allow;
    if (global[g::g_rpc_net_is_server]) AdapterCall(7, allow);
    return 0;
}

// ---- The session update ----

TSL_SCRIPT(rpc_net_update) {
    AdapterCall(2);
    Value now = global[g::current_time];
    Value next = global[g::g_rpc_net_hello_next];
    if (next != 0 && next < now) {
        global[g::g_rpc_net_hello_count] -= 1;
        if (global[g::g_rpc_net_hello_count] <= 0) {
            CallScriptIndex(global[g::g_rpc_net_on_join], 4);
            s::rpc_net_reset();
        } else {
            global[g::g_rpc_net_hello_next] = now + Value(250);
            Value buffer = global[g::g_rpc_net_send_buffer];
            b::buffer_seek(buffer, 0, 0);
            b::buffer_write(buffer, 1, 64);
            b::buffer_write(buffer, 11, global[g::g_rpc_net_version]);
            b::buffer_write(buffer, 11, global[g::g_rpc_net_local_name]);
            AdapterCall(3, global[g::g_rpc_net_server_remote], buffer, b::buffer_tell(buffer));
        }
    }
    Value limit = now - Value(15000);
    if (global[g::g_rpc_net_is_server]) {
        Value links = global[g::g_rpc_link_list];
        for (Value i = b::ds_list_size(links) - Value(1); i >= 0; --i) {
            Value link = b::ds_list_find_value(links, i);
            // A departure callback may have ended the session under the loop.
            if (!is_array(link)) continue;
            if (Value(link[1]) < limit) rpc::EndLink(link, 4);
        }
    } else if (!Value(global[g::g_rpc_net_is_connecting])) {
        Value link = global[g::g_rpc_net_server_link];
        if (is_array(link) && Value(link[1]) < limit) {
            CallScriptIndex(global[g::g_rpc_net_on_disconnect], 4);
            s::rpc_net_reset();
            return 0;
        }
        if (is_array(link) && ServerGone(link, now)) {
            CallScriptIndex(global[g::g_rpc_net_on_disconnect], 4);
            s::rpc_net_reset();
            return 0;
        }
    }
    Value soon = global[g::g_rpc_net_call_soon_list];
    const int64_t n = Value(b::ds_list_size(soon)).Int64();
    const uint64_t resets = g_resets;
    for (int64_t i = 0; i < n; ++i) {
        Value entry = b::ds_list_find_value(soon, (double)i);
        if (is_array(entry)) {
            switch (entry.Length()) {
            case 2: CallScriptIndex(entry[0], entry[1]); break;
            case 3: CallScriptIndex(entry[0], entry[1], entry[2]); break;
            case 4: CallScriptIndex(entry[0], entry[1], entry[2], entry[3]); break;
            case 5: CallScriptIndex(entry[0], entry[1], entry[2], entry[3], entry[4]); break;
            default: b::show_error("Too many arguments for call_soon", false); break;
            }
        } else {
            CallScriptIndex(entry);
        }
        // A reset emptied the list: what it holds now was queued after it, for the next update.
        if (g_resets != resets) return 0;
    }
    for (int64_t i = 0; i < n; ++i) b::ds_list_delete(soon, 0);
    return 0;
}

TSL_SCRIPT(rpc_net_call_soon) {
    const int n = args.Count() - 1;
    if (n <= 0) {
        b::ds_list_add(global[g::g_rpc_net_call_soon_list], args[0]);
        return 0;
    }
    Value entry = b::array_create(n + 1, 0);
    for (int i = 0; i <= n; ++i) entry[i] = args[i];
    b::ds_list_add(global[g::g_rpc_net_call_soon_list], entry);
    return 0;
}

TSL_SCRIPT(rpc_dummies_fn_void_lf) { return 0; }
TSL_SCRIPT(rpc_dummies_fn_false_lf) { return 0; }
TSL_SCRIPT(rpc_net_voidfunc_lf) { return 0; }
