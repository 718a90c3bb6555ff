// The checked containers' start-up (the tags, shared values and options every other script reads)
// and the misuse reports of stacks, queues, lists and maps.
#include "containers/qs_checks.h"

using namespace tsl;

namespace qs {

bool IsAliveSlow(ValueRef id) { return !(Value(id) < 0); }

Value StackLines(const Value& trace) {
    Value text = "";
    int32_t n = trace.Length();
    for (int32_t i = 0; i < n; ++i)
        if (is_string(trace.Peek(i))) text += Value("\r\n  ") + Value(trace.Peek(i));
    return text;
}

}  // namespace qs

namespace {

// The report of a destroyed container: where it was destroyed, or that call stacks were off then.
Value Amiss(const Value& h, const char* withStack, const char* withoutStack) {
    Value trace = h.Peek(2);
    Value message = is_array(trace) ? Value(withStack) + qs::StackLines(trace)
                                    : Value(withoutStack) + Value("\r\n(qs_debug_callstack is disabled)");
    b::show_error(message, true);
    return 0;
}

// The report of a value that is not a handle of the expected kind, with the value's description.
Value Mismatch(const Value& v, const char* text) {
    Value message = Value(text) + s::qs_debug_dump(v);
    b::show_error(message, true);
    return 0;
}

}  // namespace

// Runs once, as the start-up function of the checked-container library's extension record, before
// any game code touches a container. The runtime runs start-up functions again at every game
// begin (a restart); new tags then would turn every handle made before into a stranger that fails
// every check, so a second run leaves what the first one made.
TSL_SCRIPT(qs_init) {
    if (is_array(global[g::g_qs_type_t].Peek())) return 0;

    global[g::g_qs_type_t] = Value::Array("qs");
    global[g::g_qs_stack_t] = Value::Array(global[g::g_qs_type_t], "stack");
    global[g::g_qs_queue_t] = Value::Array(global[g::g_qs_type_t], "queue");
    global[g::g_qs_list_t] = Value::Array(global[g::g_qs_type_t], "list");
    global[g::g_qs_map_t] = Value::Array(global[g::g_qs_type_t], "map");
    global[g::g_qs_priority_t] = Value::Array(global[g::g_qs_type_t], "priority");
    global[g::g_qs_grid_t] = Value::Array(global[g::g_qs_type_t], "grid");

    global[g::g_qs_error_t] = Value::Array("qs::error");
    global[g::g_qs_error] = Value::Array(global[g::g_qs_error_t], -1, Value());
    global[g::g_qs_mark_t] = Value::Array("qs::mark");
    global[g::g_qs_has_mark_t] = Value::Array("qs::has_mark");

    global[g::g_qs_active_maps] = b::ds_map_create();
    global[g::g_qs_active_lists] = b::ds_map_create();
    global[g::g_qs_active_grids] = b::ds_map_create();
    global[g::g_qs_active_queues] = b::ds_map_create();
    global[g::g_qs_active_stacks] = b::ds_map_create();
    global[g::g_qs_active_priorities] = b::ds_map_create();

    global[g::g_qs_impl_base16_list] = -1;
    global[g::g_qs_impl_base16_stack1] = -1;
    global[g::g_qs_impl_base16_stack2] = -1;
    global[g::g_qs_impl_base16_map] = -1;
    global[g::g_qs_impl_base16_grid] = -1;

    global[g::g_qs_pair_t] = Value::Array("qs::xy");
    global[g::g_qs_pairs] = b::ds_stack_create();

    global[g::g_qs_debug_callstack] = 1;
    global[g::g_qs_debug_active] = 0;
    global[g::g_qs_debug_json_encode] = 1;
    global[g::g_qs_debug_base16_write] = 1;
    global[g::g_qs_option_max_json_depth] = 100;
    global[g::g_qs_option_no_json_mark] = 0;

    global[g::qs_json_std_mathnf_not_a_number] = s::qs_json_std_mathnf_init(0, 0);

    global[g::g_qs_json_buffer] = b::buffer_create(128, 1, 1);
    global[g::g_qs_json_strbuf] = b::buffer_create(128, 1, 1);

    // The character written after a backslash for each code that JSON text escapes; -1 writes the
    // character as it is.
    Value escapes = b::array_create(256, -1);
    escapes[34] = 34;
    escapes[92] = 92;
    escapes[9] = 116;
    escapes[13] = 114;
    escapes[10] = 110;
    escapes[8] = 98;
    escapes[12] = 102;
    global[g::g_qs_json_encode_str_esc] = escapes;
    return 0;
}

// Not-a-number for the JSON reader, made at run time as 0 / 0.
TSL_SCRIPT(qs_json_std_mathnf_init) { return args[0] / args[1]; }

TSL_SCRIPT(qs_impl_stack_mismatch) { return Mismatch(args[0], "Expected a stack, got "); }
TSL_SCRIPT(qs_impl_stack_amiss) {
    return Amiss(args[0], "This stack is already destroyed from:", "This stack is already destroyed.");
}
TSL_SCRIPT(qs_impl_queue_mismatch) { return Mismatch(args[0], "Expected a queue, got "); }
TSL_SCRIPT(qs_impl_queue_amiss) {
    return Amiss(args[0], "This queue is already destroyed from:", "This queue is already destroyed.");
}
TSL_SCRIPT(qs_impl_list_mismatch) { return Mismatch(args[0], "Expected a list, got "); }
TSL_SCRIPT(qs_impl_list_amiss) {
    return Amiss(args[0], "This list is already destroyed from:", "This list is already destroyed.");
}
TSL_SCRIPT(qs_impl_map_mismatch) { return Mismatch(args[0], "Expected a map, got "); }
TSL_SCRIPT(qs_impl_map_amiss) {
    return Amiss(args[0], "This map is already destroyed from:", "This map is already destroyed.");
}
TSL_SCRIPT(qs_impl_priority_mismatch) { return Mismatch(args[0], "Expected a priority, got "); }
TSL_SCRIPT(qs_impl_priority_amiss) {
    return Amiss(args[0], "This priority is already destroyed from:", "This priority is already destroyed.");
}
TSL_SCRIPT(qs_impl_grid_mismatch) { return Mismatch(args[0], "Expected a grid, got "); }
TSL_SCRIPT(qs_impl_grid_amiss) {
    return Amiss(args[0], "This grid is already destroyed from:", "This grid is already destroyed.");
}
