// The start of the remote-call library: every global of the library gets its first value, the
// value-coding and execution-list tables are built from the library's scripts found by name, and
// the log and the status names are set up.
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

// Looks the library's scripts up by name, in the order the library keeps them.
void FindScripts() {
    // asset_get_index answers with a number that stays fixed while the game runs, so one pass at
    // the first start is enough. The names are plain strings the compiler cannot check: a script
    // that is renamed needs its string changed here too, or the lookup gives -1 and the failure
    // shows only when something calls that index.
    global[g::f_rpc_log_default] = b::asset_get_index("rpc_log_default");
    global[g::f_rpc_adapter_tcp_new_lf] = b::asset_get_index("rpc_adapter_tcp_new_lf");
    global[g::f_rpc_adapter_tcp_new_lf1] = b::asset_get_index("rpc_adapter_tcp_new_lf1");
    global[g::f_rpc_adapter_tcp_new_reset] = b::asset_get_index("rpc_adapter_tcp_new_reset");
    global[g::f_rpc_adapter_tcp_new_join] = b::asset_get_index("rpc_adapter_tcp_new_join");
    global[g::f_rpc_adapter_tcp_new_host] = b::asset_get_index("rpc_adapter_tcp_new_host");
    global[g::f_rpc_adapter_tcp_new_send] = b::asset_get_index("rpc_adapter_tcp_new_send");
    global[g::f_rpc_adapter_tcp_new_disconnect] = b::asset_get_index("rpc_adapter_tcp_new_disconnect");
    global[g::f_rpc_adapter_udp_new_lf] = b::asset_get_index("rpc_adapter_udp_new_lf");
    global[g::f_rpc_adapter_udp_new_lf1] = b::asset_get_index("rpc_adapter_udp_new_lf1");
    global[g::f_rpc_adapter_udp_new_lf2] = b::asset_get_index("rpc_adapter_udp_new_lf2");
    global[g::f_rpc_adapter_udp_new_reset] = b::asset_get_index("rpc_adapter_udp_new_reset");
    global[g::f_rpc_adapter_udp_new_join] = b::asset_get_index("rpc_adapter_udp_new_join");
    global[g::f_rpc_adapter_udp_new_host] = b::asset_get_index("rpc_adapter_udp_new_host");
    global[g::f_rpc_adapter_udp_new_send] = b::asset_get_index("rpc_adapter_udp_new_send");
    global[g::f_rpc_adapter_udp_new_update] = b::asset_get_index("rpc_adapter_udp_new_update");
    global[g::f_rpc_dummies_fn_void_lf] = b::asset_get_index("rpc_dummies_fn_void_lf");
    global[g::f_rpc_dummies_fn_false_lf] = b::asset_get_index("rpc_dummies_fn_false_lf");
    global[g::f_rpc_net_voidfunc_lf] = b::asset_get_index("rpc_net_voidfunc_lf");
    // The execution-list members are looked up one by one because rpc_init puts them into a table
    // by argument count. A further member needs a line here, an entry in that table, an
    // RPC_EXECUTE_LIST line and a higher limit in RunCall.
    global[g::f_rpc_script_execute_list_0] = b::asset_get_index("rpc_script_execute_list_0");
    global[g::f_rpc_script_execute_list_1] = b::asset_get_index("rpc_script_execute_list_1");
    global[g::f_rpc_script_execute_list_2] = b::asset_get_index("rpc_script_execute_list_2");
    global[g::f_rpc_script_execute_list_3] = b::asset_get_index("rpc_script_execute_list_3");
    global[g::f_rpc_script_execute_list_4] = b::asset_get_index("rpc_script_execute_list_4");
    global[g::f_rpc_script_execute_list_5] = b::asset_get_index("rpc_script_execute_list_5");
    global[g::f_rpc_script_execute_list_6] = b::asset_get_index("rpc_script_execute_list_6");
    global[g::f_rpc_script_execute_list_7] = b::asset_get_index("rpc_script_execute_list_7");
    global[g::f_rpc_script_execute_list_8] = b::asset_get_index("rpc_script_execute_list_8");
    global[g::f_rpc_script_execute_list_9] = b::asset_get_index("rpc_script_execute_list_9");
    global[g::f_rpc_script_execute_list_10] = b::asset_get_index("rpc_script_execute_list_10");
    global[g::f_rpc_script_execute_list_11] = b::asset_get_index("rpc_script_execute_list_11");
    global[g::f_rpc_script_execute_list_12] = b::asset_get_index("rpc_script_execute_list_12");
    global[g::f_rpc_script_execute_list_13] = b::asset_get_index("rpc_script_execute_list_13");
    global[g::f_rpc_script_execute_list_14] = b::asset_get_index("rpc_script_execute_list_14");
    global[g::f_rpc_script_execute_list_15] = b::asset_get_index("rpc_script_execute_list_15");
    global[g::f_rpc_script_execute_list_16] = b::asset_get_index("rpc_script_execute_list_16");
    global[g::f_rpc_script_execute_list_17] = b::asset_get_index("rpc_script_execute_list_17");
    global[g::f_rpc_script_execute_list_18] = b::asset_get_index("rpc_script_execute_list_18");
    global[g::f_rpc_script_execute_list_19] = b::asset_get_index("rpc_script_execute_list_19");
    global[g::f_rpc_script_execute_list_20] = b::asset_get_index("rpc_script_execute_list_20");
    global[g::f_rpc_script_execute_list_21] = b::asset_get_index("rpc_script_execute_list_21");
    global[g::f_rpc_script_execute_list_22] = b::asset_get_index("rpc_script_execute_list_22");
    global[g::f_rpc_script_execute_list_23] = b::asset_get_index("rpc_script_execute_list_23");
    global[g::f_rpc_script_execute_list_24] = b::asset_get_index("rpc_script_execute_list_24");
    global[g::f_rpc_script_execute_list_25] = b::asset_get_index("rpc_script_execute_list_25");
    global[g::f_rpc_script_execute_list_26] = b::asset_get_index("rpc_script_execute_list_26");
    global[g::f_rpc_script_execute_list_27] = b::asset_get_index("rpc_script_execute_list_27");
    global[g::f_rpc_script_execute_list_28] = b::asset_get_index("rpc_script_execute_list_28");
    global[g::f_rpc_script_execute_list_29] = b::asset_get_index("rpc_script_execute_list_29");
    global[g::f_rpc_script_execute_list_30] = b::asset_get_index("rpc_script_execute_list_30");
    global[g::f_rpc_script_execute_list_31] = b::asset_get_index("rpc_script_execute_list_31");
    global[g::f_rpc_script_execute_list_32] = b::asset_get_index("rpc_script_execute_list_32");
    // The value coders, readers first and then writers under matching endings. What one side
    // writes the other must read back byte for byte, so a kind added to one group needs its
    // partner in the other.
    global[g::f_rpc_impl_type_init_readers__nil] = b::asset_get_index("rpc_impl_type_init_readers__nil");
    global[g::f_rpc_impl_type_init_readers__bool] = b::asset_get_index("rpc_impl_type_init_readers__bool");
    global[g::f_rpc_impl_type_init_readers__s4] = b::asset_get_index("rpc_impl_type_init_readers__s4");
    global[g::f_rpc_impl_type_init_readers__s12] = b::asset_get_index("rpc_impl_type_init_readers__s12");
    global[g::f_rpc_impl_type_init_readers__s20] = b::asset_get_index("rpc_impl_type_init_readers__s20");
    global[g::f_rpc_impl_type_init_readers__s32] = b::asset_get_index("rpc_impl_type_init_readers__s32");
    global[g::f_rpc_impl_type_init_readers__s64] = b::asset_get_index("rpc_impl_type_init_readers__s64");
    global[g::f_rpc_impl_type_init_readers__u8] = b::asset_get_index("rpc_impl_type_init_readers__u8");
    global[g::f_rpc_impl_type_init_readers__u16] = b::asset_get_index("rpc_impl_type_init_readers__u16");
    global[g::f_rpc_impl_type_init_readers__u32] = b::asset_get_index("rpc_impl_type_init_readers__u32");
    global[g::f_rpc_impl_type_init_readers__u161] = b::asset_get_index("rpc_impl_type_init_readers__u161");
    global[g::f_rpc_impl_type_init_readers__u321] = b::asset_get_index("rpc_impl_type_init_readers__u321");
    global[g::f_rpc_impl_type_init_readers__string] = b::asset_get_index("rpc_impl_type_init_readers__string");
    global[g::f_rpc_impl_type_init_readers__ext] = b::asset_get_index("rpc_impl_type_init_readers__ext");
    global[g::f_rpc_impl_type_init_writers__nil] = b::asset_get_index("rpc_impl_type_init_writers__nil");
    global[g::f_rpc_impl_type_init_writers__bool] = b::asset_get_index("rpc_impl_type_init_writers__bool");
    global[g::f_rpc_impl_type_init_writers__s4] = b::asset_get_index("rpc_impl_type_init_writers__s4");
    global[g::f_rpc_impl_type_init_writers__s12] = b::asset_get_index("rpc_impl_type_init_writers__s12");
    global[g::f_rpc_impl_type_init_writers__s20] = b::asset_get_index("rpc_impl_type_init_writers__s20");
    global[g::f_rpc_impl_type_init_writers__s32] = b::asset_get_index("rpc_impl_type_init_writers__s32");
    global[g::f_rpc_impl_type_init_writers__s64] = b::asset_get_index("rpc_impl_type_init_writers__s64");
    global[g::f_rpc_impl_type_init_writers__u8] = b::asset_get_index("rpc_impl_type_init_writers__u8");
    global[g::f_rpc_impl_type_init_writers__u16] = b::asset_get_index("rpc_impl_type_init_writers__u16");
    global[g::f_rpc_impl_type_init_writers__u32] = b::asset_get_index("rpc_impl_type_init_writers__u32");
    global[g::f_rpc_impl_type_init_writers__u161] = b::asset_get_index("rpc_impl_type_init_writers__u161");
    global[g::f_rpc_impl_type_init_writers__u321] = b::asset_get_index("rpc_impl_type_init_writers__u321");
    global[g::f_rpc_impl_type_init_writers__string] = b::asset_get_index("rpc_impl_type_init_writers__string");
    global[g::f_rpc_impl_type_init_writers__ext] = b::asset_get_index("rpc_impl_type_init_writers__ext");
    global[g::f_rpc_impl_type_ext_read_array] = b::asset_get_index("rpc_impl_type_ext_read_array");
    global[g::f_rpc_impl_type_ext_read_array2d] = b::asset_get_index("rpc_impl_type_ext_read_array2d");
    global[g::f_rpc_impl_type_ext_read_map] = b::asset_get_index("rpc_impl_type_ext_read_map");
    global[g::f_rpc_impl_type_ext_read_list] = b::asset_get_index("rpc_impl_type_ext_read_list");
    global[g::f_rpc_impl_type_ext_read_buffer] = b::asset_get_index("rpc_impl_type_ext_read_buffer");
    // Unlike the scripts around it, this one builds a table: rpc_init calls it by this index and
    // keeps the result as g_rpc_impl_type_ext_readers.
    global[g::f_rpc_impl_type_ext_readers_init_readers] = b::asset_get_index("rpc_impl_type_ext_readers_init_readers");
    global[g::f_rpc_impl_type_ext_write_array] = b::asset_get_index("rpc_impl_type_ext_write_array");
    global[g::f_rpc_impl_type_ext_write_array2d] = b::asset_get_index("rpc_impl_type_ext_write_array2d");
    global[g::f_rpc_impl_type_ext_write_map] = b::asset_get_index("rpc_impl_type_ext_write_map");
    global[g::f_rpc_impl_type_ext_write_list] = b::asset_get_index("rpc_impl_type_ext_write_list");
    global[g::f_rpc_impl_type_ext_write_buffer] = b::asset_get_index("rpc_impl_type_ext_write_buffer");
    // The partner of the readers' table builder. Its result becomes g_rpc_impl_type_ext_writers,
    // although its name ends in init_readers as well.
    global[g::f_rpc_impl_type_ext_writers_init_readers] = b::asset_get_index("rpc_impl_type_ext_writers_init_readers");
}

// The session flags and callbacks of a machine without a session.
void SessionStart() {
    // While this is 0, SendCall returns before it looks at any link, yet rpc_call still runs the
    // body on this machine. That lets game code use the same calls with and without a session.
    // rpc_call_for returns 0 for any uid but the local one.
    global[g::g_rpc_net_is_active] = 0;
    // A machine without a session counts as its own server, which fits the local uid and the
    // server uid both being 1 below.
    global[g::g_rpc_net_is_server] = 1;
    global[g::g_rpc_net_is_connecting] = 0;
    global[g::g_rpc_net_is_creating] = 0;
    global[g::g_rpc_net_server_link] = Value();
    // Undefined means not connected: SendCall and rpc_call_for test for it and print a debug
    // message instead of handing the adapter a remote that does not exist.
    global[g::g_rpc_net_server_remote] = Value();
    // Reads an index that FindScripts stored, so the lookups have to come before the first
    // SessionStart. A restart skips them and relies on the index still held from the first start.
    global[g::g_rpc_net_voidfunc] = global[g::f_rpc_net_voidfunc_lf];
    // The five callbacks get a script that can be called, not an empty value. A restart also drops
    // whatever callbacks were installed before, so they have to be set again after each rpc_init.
    global[g::g_rpc_net_on_host] = global[g::g_rpc_net_voidfunc];
    global[g::g_rpc_net_on_join] = global[g::g_rpc_net_voidfunc];
    global[g::g_rpc_net_on_disconnect] = global[g::g_rpc_net_voidfunc];
    global[g::g_rpc_net_on_departure] = global[g::g_rpc_net_voidfunc];
    global[g::g_rpc_net_on_arrival] = global[g::g_rpc_net_voidfunc];
    global[g::g_rpc_net_next_user_id] = 0;
    // Calls run by rpc_call carry this uid as their sender, and rpc_call_for compares its target
    // with it to decide whether to run here. On a client the last field of the hello-yes packet
    // replaces it.
    global[g::g_rpc_net_local_uid] = 1;
    global[g::g_rpc_net_local_name] = "Someone";
    global[g::g_rpc_net_max_clients] = 3;
    global[g::g_rpc_net_allow_join] = 1;
    // The same 1 is written out in rpc_impl_packet_read_hello_yes, which attaches the server's
    // remote to the user with uid 1. The two have to agree.
    global[g::g_rpc_net_server_uid] = 1;
    global[g::g_rpc_net_hello_next] = 0;
    global[g::g_rpc_net_probe_next] = 0;
    global[g::g_rpc_net_hello_count] = 0;
    global[g::g_rpc_net_max_reroute_delay] = 0;
    // RunCall sets the sender just before each body it runs and does not put the old value back,
    // so the value has meaning only inside a called body.
    global[g::g_rpc_sender] = 0;
    // -4 is the engine's noone. RunHere then runs the call in the scope of whoever made it,
    // without entering an instance first.
    global[g::g_rpc_context] = -4;
    global[g::g_rpc_impl_packet_read_call_script] = -1;
    // RunCall consults this verdict for one-step reads too, though only the two-step read sets it.
    // It must start at 1, or no rpc_call would run its body; on a restart it also clears a refusal
    // left by the last session.
    global[g::g_rpc_impl_packet_read_call_valid] = 1;
}

// Whether an earlier start made the library's containers and tables, still alive.
bool AlreadyStarted() {
    // The kinds of both values are checked before any container is asked for: on a first start
    // there is no list index yet to hand to ds_exists.
    ValueRef list = global[g::g_rpc_link_list].Peek();
    // The readers table is made late in rpc_init, after the link list and the send buffer. An
    // array here therefore shows that the earlier start got past making those two.
    ValueRef readers = global[g::g_rpc_impl_type_readers].Peek();
    if (!is_array(readers) || list.IsUndefined()) return false;
    // An index is only a number and outlives what it names, so the list and the buffer are both
    // looked up. If either is gone, the whole start runs again.
    return static_cast<bool>(b::ds_exists(Value(list), 2)) && rpc::BufferAt(global[g::g_rpc_net_send_buffer]) != nullptr;
}

}  // namespace

TSL_SCRIPT(rpc_init) {
    // A restart runs the start again: the session ends, and the tables, containers and buffer of
    // the first start stay (making them anew would leave the old ones behind).
    if (AlreadyStarted()) {
        // The reset goes first, while the flags still describe the running session. After
        // SessionStart they would already tell of a machine with none.
        s::rpc_net_reset();
        SessionStart();
        return 0;
    }
    // The last three are this peer's own: a join the host's system refused, one that found no way
    // to the host, and a host name that names no address.
    global[g::g_rpc_status_names] =
        Value::Array("ok", "not_implemented", "no_network", "port_taken", "timeout", "version_mismatch", "leaving",
                     "kicked", "already_started", "refused", "unreachable", "unresolved");
    // Has to precede every line below that reads an f_ global: the log, the dummies, SessionStart,
    // the execution table and the two ext tables.
    FindScripts();
    global[g::g_rpc_log] = global[g::f_rpc_log_default];
    global[g::g_rpc_log_level] = 1;
    global[g::g_rpc_sender] = 0;
    global[g::g_rpc_context] = -4;
    // -1 means no filter; both users test for it before calling. Without a read filter each
    // two-step read is marked valid.
    global[g::g_rpc_filter_write] = -1;
    global[g::g_rpc_filter_read] = -1;
    // Maps a script index to an array of coder scripts. A body without an entry has its arguments
    // written by rpc::WriteValue. The packet does not say which way was used, so all peers need
    // the same entries. On reading, the last coder serves any further arguments: with two coders,
    // three arguments use 0, 1, 1.
    global[g::g_rpc_script_args] = b::ds_map_create();
    // The buffer type of the script index in every call packet, here an unsigned 16-bit number.
    // WritePayload and ReadBody both take it from this global, so peers with different values
    // cannot read each other's calls.
    global[g::g_rpc_script_buffer_type] = 3;
    global[g::g_rpc_adapter_tcp_host_skt] = -1;
    global[g::g_rpc_net_host_port] = 0;
    global[g::g_rpc_adapter_tcp_acceptor] = -1;
    global[g::g_rpc_adapter_tcp_clients] = b::ds_map_create();
    global[g::g_rpc_adapter_udp_socket] = -1;
    global[g::g_rpc_adapter_udp_clients] = b::ds_map_create();
    global[g::g_rpc_adapter_udp_host_ep] = Value();
    global[g::g_rpc_dummies_fn_void] = global[g::f_rpc_dummies_fn_void_lf];
    global[g::g_rpc_dummies_fn_false] = global[g::f_rpc_dummies_fn_false_lf];
    global[g::g_rpc_link_list] = b::ds_list_create();
    global[g::g_rpc_link_map] = b::ds_map_create();
    global[g::g_rpc_net_version] = "1.0";
    // The adapter is indexed like an array: its element 3 is the send script, called with a
    // remote, the buffer and the byte count.
    global[g::g_rpc_net_adapter] = s::rpc_adapter_create();
    // A growing buffer, so 1024 is only the first size. Alignment 1 leaves no padding between
    // fields: a call without arguments takes 1 byte of kind, 4 of length, 2 of script index and 4
    // of count, 11 in all, and its length field holds 6.
    global[g::g_rpc_net_send_buffer] = b::buffer_create(1024, 1, 1);
    SessionStart();
    global[g::g_rpc_net_call_soon_list] = b::ds_list_create();
    // One list shared by all calls: ReadBody fills it and RunCall empties it. A body may itself
    // make a call that refills it, which is why ExecuteList copies the arguments out first.
    global[g::g_rpc_impl_packet_read_call_args] = b::ds_list_create();
    // RunCall picks the entry by the number of arguments, so entry n must be the member that
    // passes n: a call with three arguments runs entry 3. The 33 entries cover 0 to 32, the limit
    // RunCall checks before indexing.
    global[g::g_rpc_script_execute_list_data] = Value::Array(global[g::f_rpc_script_execute_list_0], global[g::f_rpc_script_execute_list_1], global[g::f_rpc_script_execute_list_2], global[g::f_rpc_script_execute_list_3], global[g::f_rpc_script_execute_list_4], global[g::f_rpc_script_execute_list_5], global[g::f_rpc_script_execute_list_6], global[g::f_rpc_script_execute_list_7], global[g::f_rpc_script_execute_list_8], global[g::f_rpc_script_execute_list_9], global[g::f_rpc_script_execute_list_10], global[g::f_rpc_script_execute_list_11], global[g::f_rpc_script_execute_list_12], global[g::f_rpc_script_execute_list_13], global[g::f_rpc_script_execute_list_14], global[g::f_rpc_script_execute_list_15], global[g::f_rpc_script_execute_list_16], global[g::f_rpc_script_execute_list_17], global[g::f_rpc_script_execute_list_18], global[g::f_rpc_script_execute_list_19], global[g::f_rpc_script_execute_list_20], global[g::f_rpc_script_execute_list_21], global[g::f_rpc_script_execute_list_22], global[g::f_rpc_script_execute_list_23], global[g::f_rpc_script_execute_list_24], global[g::f_rpc_script_execute_list_25], global[g::f_rpc_script_execute_list_26], global[g::f_rpc_script_execute_list_27], global[g::f_rpc_script_execute_list_28], global[g::f_rpc_script_execute_list_29], global[g::f_rpc_script_execute_list_30], global[g::f_rpc_script_execute_list_31], global[g::f_rpc_script_execute_list_32]);
    global[g::g_rpc_impl_marker] = Value::Array();
    global[g::g_rpc_impl_wrap_pool] = b::ds_queue_create();
    global[g::g_rpc_impl_wrap_buffer_pool] = b::ds_queue_create();
    global[g::g_rpc_impl_type_readers] = s::rpc_impl_type_init_readers();
    global[g::g_rpc_impl_type_writers] = s::rpc_impl_type_init_writers();
    global[g::g_rpc_impl_type_ext_readers] = CallScriptIndex(global[g::f_rpc_impl_type_ext_readers_init_readers]);
    global[g::g_rpc_impl_type_ext_writers] = CallScriptIndex(global[g::f_rpc_impl_type_ext_writers_init_readers]);
    // The list keeps the users in order for the hello-yes packet, the map finds them by uid. Both
    // hold the same users and have to be changed together, as rpc_impl_packet_read_hello_yes does.
    global[g::g_rpc_user_list] = b::ds_list_create();
    global[g::g_rpc_user_map] = b::ds_map_create();
    // Used on the server: rpc_call_for finds the link of a uid here and sends to the link's
    // element 0. A uid without an entry makes it return 0.
    global[g::g_rpc_user_link_map] = b::ds_map_create();
    return 0;
}

// Status codes arrive from peers: a code outside the table has a name too.
TSL_SCRIPT(rpc_status_get_name) {
    Value code = args[0];
    Value names = global[g::g_rpc_status_names];
    // The table has twelve names, so 0 to 11 are looked up: 11 gives "unresolved", while 12 and -1
    // give "unknown". The length is read from the array, so a name added at its end needs no
    // change here.
    if (code < 0 || code >= Value(names.Length())) return "unknown";
    return names[code];
}

// Reached through the index in g_rpc_log, not by name, so another script can take its place by
// changing that global.
TSL_SCRIPT(rpc_log_default) {
    b::show_debug_message(args[0]);
    return 0;
}

// This and the next two differ only in the level they pass on: 1 for information, 2 for warnings,
// 3 for errors.
TSL_SCRIPT(rpc_info) {
    rpc::Log(1, args[0]);
    return 0;
}

// The race and vote bodies report here the remote calls they ignore for wrong arguments, and then
// return without changing the game.
TSL_SCRIPT(rpc_warn) {
    rpc::Log(2, args[0]);
    return 0;
}

TSL_SCRIPT(rpc_error) {
    rpc::Log(3, args[0]);
    return 0;
}
