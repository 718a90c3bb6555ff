// Sending remote calls and reading them back: the call packet is built once in the shared send
// buffer, handed to the links (server) or the server (client), and rpc_call then runs it here
// through the same reader that runs received calls. Also the server's welcome, the hello-yes.
#include <vector>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

// The buffer operations of a call packet, made on the buffer itself when its index names one: what
// the buffer builtins do then, without a pass through the builtin table for each of the dozen a
// packet takes (the loose props alone send a hundred packets a step). An index that names no
// buffer, or a type that is no number, goes to the builtin, which reports it as before. The
// length, written last, always goes through the builtin.
struct SendBuffer {
    const Value& index;

    IBuffer* Here() const { return is_real(index) ? Buffer_Get(Real_ToInt32(index.v.real)) : nullptr; }
    Value Tell() const {
        if (IBuffer* b = Here()) return Value(b->m_Position);
        return b::buffer_tell(index);
    }
    void Write(const Value& type, const Value& value) const {
        IBuffer* b = Here();
        if (b && is_real(type)) b->Write(Real_ToInt32(type.v.real), &value.v);
        else b::buffer_write(index, type, value);
    }
    void Seek(int base, int offset) const {
        if (IBuffer* b = Here()) b->Seek(base, offset);
        else b::buffer_seek(index, base, offset);
    }
};

// Writes the call payload at the buffer's position: the arguments from `first` up to the last,
// for the body the last names. The position of its length field.
Value WritePayload(const Args& args, int first) {
    Value buffer = global[g::g_rpc_net_send_buffer];
    const SendBuffer send{buffer};
    Value lengthAt = send.Tell();
    send.Write(6, 0);
    const int last = args.Count() - 1;
    const int n = last - first;
    Value body = args[last];
    if (body < 0) b::show_error(Value("Invalid script index ") + rpc::Text(body), false);
    send.Write(global[g::g_rpc_script_buffer_type], body);
    send.Write(6, n);
    Value signature = b::ds_map_find_value(global[g::g_rpc_script_args], body);
    if (is_undefined(signature)) {
        for (int i = 0; i < n; ++i) rpc::WriteValue(buffer, args[first + i]);
    } else {
        for (int i = 0; i < n; ++i) CallScriptIndex(signature[i], buffer, 1, args[first + i]);
    }
    Value filter = global[g::g_rpc_filter_write];
    if (filter != -1) CallScriptIndex(filter, buffer, body);
    // The length goes in through the builtin: what watches the packets sent watches this write.
    b::buffer_poke(buffer, lengthAt, 6, send.Tell() - lengthAt - Value(4));
    return lengthAt;
}

// Builds the call packet of the arguments before the last for the body named by the last, from
// offset 0 of the send buffer; the position of its length field.
Value BuildCall(const Args& args) {
    Value buffer = global[g::g_rpc_net_send_buffer];
    const SendBuffer send{buffer};
    send.Seek(0, 0);
    send.Write(1, 80);
    return WritePayload(args, 0);
}

// Runs the call payload at the buffer's position here, as the local user, in the call context.
void RunHere(const Value& buffer) {
    Value context = global[g::g_rpc_context];
    if (context != -4) {
        // A scope of several instances runs the call once: a second read would start past the
        // packet.
        TSL_WITH(context) {
            s::rpc_impl_packet_read_call(buffer, global[g::g_rpc_net_local_uid]);
            break;
        }
    } else {
        s::rpc_impl_packet_read_call(buffer, global[g::g_rpc_net_local_uid]);
    }
}

void SendCall() {
    if (!Value(global[g::g_rpc_net_is_active])) return;
    Value buffer = global[g::g_rpc_net_send_buffer];
    if (global[g::g_rpc_net_is_server]) {
        s::rpc_link_send_to_all(buffer);
        return;
    }
    Value remote = global[g::g_rpc_net_server_remote];
    if (is_undefined(remote)) {
        b::show_debug_message("Trying to send to server before connecting!");
        return;
    }
    Value adapter = global[g::g_rpc_net_adapter];
    CallScriptIndex(adapter[3], remote, buffer, b::buffer_tell(buffer));
}

// Reads a call body: the script index, and the arguments into the shared list. False when an
// argument was refused: such a call does not run.
bool ReadBody(const Value& buffer, Value& script) {
    b::buffer_read(buffer, 6);
    script = b::buffer_read(buffer, global[g::g_rpc_script_buffer_type]);
    Value list = global[g::g_rpc_impl_packet_read_call_args];
    b::ds_list_clear(list);
    Value signature = b::ds_map_find_value(global[g::g_rpc_script_args], script);
    Value count = b::buffer_read(buffer, 6);
    const int64_t c = count.Int64();
    if (is_array(signature)) {
        const int32_t last = signature.Length() - 1;
        for (int64_t i = 0; i < c; ++i)
            b::ds_list_add(list, CallScriptIndex(signature[Value((double)(i < last ? i : last))], buffer, 0, Value()));
        return true;
    }
    for (int64_t i = 0; i < c; ++i) {
        bool refused = false;
        Value value = rpc::ReadValue(buffer, &refused);
        if (refused) {
            b::ds_list_clear(list);
            return false;
        }
        b::ds_list_add(list, value);
    }
    return true;
}

// Whether the last call read in two steps had an argument refused: it runs nothing. Kept apart
// from the read filter's verdict, which the one-step reads consult too.
bool g_lastReadRefused = false;

// Runs the call read into the shared list as sent by `sender`; the list is empty afterwards.
void RunCall(const Value& script, const Value& sender, bool refused = false) {
    Value list = global[g::g_rpc_impl_packet_read_call_args];
    if (!refused && global[g::g_rpc_impl_packet_read_call_valid]) {
        global[g::g_rpc_sender] = sender;
        Value n = b::ds_list_size(list);
        if (n <= 32) {
            Value members = global[g::g_rpc_script_execute_list_data];
            CallScriptIndex(members[n], script, list);
        } else {
            b::show_error(Value("Too many arguments (") + b::string(n) + Value(") for rpc_script_execute_list!"), false);
        }
    }
    b::ds_list_clear(list);
}

}  // namespace

TSL_SCRIPT(rpc_call) {
    Value lengthAt = BuildCall(args);
    SendCall();
    Value buffer = global[g::g_rpc_net_send_buffer];
    b::buffer_seek(buffer, 0, lengthAt);
    RunHere(buffer);
    return 0;
}

TSL_SCRIPT(rpc_call_ns) {
    BuildCall(args);
    SendCall();
    return 0;
}

TSL_SCRIPT(rpc_call_for) {
    Value uid = args[0];
    Value buffer = global[g::g_rpc_net_send_buffer];
    if (uid == global[g::g_rpc_net_local_uid]) {
        b::buffer_seek(buffer, 0, 0);
        WritePayload(args, 1);
        b::buffer_seek(buffer, 0, 0);
        RunHere(buffer);
        return 1;
    }
    if (!Value(global[g::g_rpc_net_is_active])) return 0;
    Value adapter = global[g::g_rpc_net_adapter];
    if (global[g::g_rpc_net_is_server]) {
        Value link = b::ds_map_find_value(global[g::g_rpc_user_link_map], uid);
        if (is_undefined(link)) return 0;
        b::buffer_seek(buffer, 0, 0);
        b::buffer_write(buffer, 1, 80);
        WritePayload(args, 1);
        CallScriptIndex(adapter[3], link[0], buffer, b::buffer_tell(buffer));
        return 1;
    }
    if (!b::ds_map_exists(global[g::g_rpc_user_map], uid)) return 0;
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 82);
    b::buffer_write(buffer, 6, uid);
    WritePayload(args, 1);
    Value remote = global[g::g_rpc_net_server_remote];
    if (is_undefined(remote)) b::show_debug_message("Trying to send to server before connecting!");
    else CallScriptIndex(adapter[3], remote, buffer, b::buffer_tell(buffer));
    return 1;
}

TSL_SCRIPT(rpc_impl_packet_read_call_read) {
    Value buffer = args[0];
    Value script;
    g_lastReadRefused = !ReadBody(buffer, script);
    global[g::g_rpc_impl_packet_read_call_script] = script;
    Value filter = global[g::g_rpc_filter_read];
    if (filter != -1) global[g::g_rpc_impl_packet_read_call_valid] = CallScriptIndex(filter, buffer, script);
    else global[g::g_rpc_impl_packet_read_call_valid] = 1;
    return 0;
}

TSL_SCRIPT(rpc_impl_packet_read_call_call) {
    Value sender = args[0];
    RunCall(global[g::g_rpc_impl_packet_read_call_script], sender, g_lastReadRefused);
    return 0;
}

TSL_SCRIPT(rpc_impl_packet_read_call) {
    Value buffer = args[0];
    Value sender = args[1];
    Value script;
    if (!ReadBody(buffer, script)) return 0;
    RunCall(script, sender);
    return 0;
}

TSL_SCRIPT(rpc_impl_packet_write_hello_yes) {
    Value buffer = args[0];
    Value joiner = args[1];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, 65);
    Value users = global[g::g_rpc_user_list];
    Value n = b::ds_list_size(users);
    b::buffer_write(buffer, 6, n);
    for (Value i = 0; i < n; ++i) {
        Value user = b::ds_list_find_value(users, i);
        b::buffer_write(buffer, 6, user[0]);
        b::buffer_write(buffer, 11, user[1]);
    }
    b::buffer_write(buffer, 6, joiner);
    return 0;
}

TSL_SCRIPT(rpc_impl_packet_read_hello_yes) {
    Value buffer = args[0];
    Value remote = args[1];
    Value users = global[g::g_rpc_user_list];
    Value map = global[g::g_rpc_user_map];
    b::ds_list_clear(users);
    b::ds_map_clear(map);
    Value n = b::buffer_read(buffer, 6);
    for (int64_t i = 0, count = n.Int64(); i < count; ++i) {
        Value uid = b::buffer_read(buffer, 6);
        Value name = b::buffer_read(buffer, 11);
        Value user = s::rpc_user_create(uid, name);
        if (uid == 1) Shared(user)[2] = remote;
        b::ds_list_add(users, user);
        b::ds_map_set(map, uid, user);
    }
    global[g::g_rpc_net_local_uid] = b::buffer_read(buffer, 6);
    return 0;
}
