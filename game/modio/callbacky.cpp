// The callback registry: completion callbacks filed under the asynchronous event that will report
// their request (the network controller's HTTP and dialog events dispatch them), and calls put off
// until the next update of the queue. The registry never reads an event's map: each callback
// decides by itself whether the event is its own.
#include "game_code.h"

using namespace tsl;

namespace {

// The highest argument count a deferred call has a caller for in `g_callbacky_lf`.
constexpr int kMaxDeferredArguments = 8;

bool IsNumber(const Value& v) { return is_real(v) || is_int32(v) || is_int64(v) || is_bool(v); }

// The argument array's first N elements, in order, as the arguments of a call of `script`.
template <size_t... I>
Value CallWithElements(const Value& script, const Value& arguments, std::index_sequence<I...>) {
    return CallScriptIndex(script, Value(arguments.Peek((int32_t)I))...);
}

template <size_t N>
Value CallWith(const Args& args) {
    Value script = args[0];
    Value arguments = args[1];
    return CallWithElements(script, arguments, std::make_index_sequence<N>());
}

}  // namespace

TSL_SCRIPT(callbacky_init) {
    global[g::f_callbacky_lf_lf] = b::asset_get_index("callbacky_lf_lf");
    global[g::f_callbacky_lf_lf1] = b::asset_get_index("callbacky_lf_lf1");
    global[g::f_callbacky_lf_lf2] = b::asset_get_index("callbacky_lf_lf2");
    global[g::f_callbacky_lf_lf3] = b::asset_get_index("callbacky_lf_lf3");
    global[g::f_callbacky_lf_lf4] = b::asset_get_index("callbacky_lf_lf4");
    global[g::f_callbacky_lf_lf5] = b::asset_get_index("callbacky_lf_lf5");
    global[g::f_callbacky_lf_lf6] = b::asset_get_index("callbacky_lf_lf6");
    global[g::f_callbacky_lf_lf7] = b::asset_get_index("callbacky_lf_lf7");
    global[g::f_callbacky_lf_lf8] = b::asset_get_index("callbacky_lf_lf8");
    global[g::g_callbacky_map] = b::ds_map_create();
    global[g::g_callbacky_lf] =
        Value::Array(global[g::f_callbacky_lf_lf], global[g::f_callbacky_lf_lf1], global[g::f_callbacky_lf_lf2],
                     global[g::f_callbacky_lf_lf3], global[g::f_callbacky_lf_lf4], global[g::f_callbacky_lf_lf5],
                     global[g::f_callbacky_lf_lf6], global[g::f_callbacky_lf_lf7], global[g::f_callbacky_lf_lf8]);
    global[g::g_callbacky_soon_list] = b::ds_list_create();
    global[g::g_callbacky_soon_swap] = b::ds_list_create();
    return 0;
}

TSL_SCRIPT(callbacky_basics) {
    global[g::f_http_get_cb_lf] = b::asset_get_index("http_get_cb_lf");
    global[g::f_get_string_async_cb_lf] = b::asset_get_index("get_string_async_cb_lf");
    // No download of an earlier run reports any more.
    global[g::http_file_progress] = Value::Array();
    return 0;
}

// The entry holds the bound values the other way round: (script, second, first).
TSL_SCRIPT(callbacky_create) {
    Value entry = Value::Array(args[2], args[4], args[3]);
    Value type = args[0], number = args[1];
    Value byType = global[g::g_callbacky_map];
    Value byNumber = b::ds_map_find_value(byType, type);
    if (is_undefined(byNumber)) {
        byNumber = b::ds_map_create();
        b::ds_map_set(byType, type, byNumber);
    }
    Value list = b::ds_map_find_value(byNumber, number);
    if (is_undefined(list)) {
        list = b::ds_list_create();
        b::ds_map_set(byNumber, number, list);
    }
    b::ds_list_add(list, entry);
    return entry;
}

TSL_SCRIPT(callbacky_async) {
    Value map = args.Count() > 0 ? args[0] : Value();
    if (is_undefined(map)) map = self[v::async_load];
    Value byNumber = b::ds_map_find_value(global[g::g_callbacky_map], global[g::event_type]);
    if (is_undefined(byNumber)) return 0;
    Value list = b::ds_map_find_value(byNumber, global[g::event_number]);
    if (is_undefined(list)) return 0;
    // Entries filed while the dispatch runs (a followed redirect's) lie past the count taken here
    // and wait for a later event.
    Value count = b::ds_list_size(list);
    for (Value i = 0; i < count; ++i) {
        Value entry = b::ds_list_find_value(list, i);
        if (!is_array(entry)) break;
        Value result = CallScriptIndex(entry.Peek(0), map, entry.Peek(2), entry.Peek(1));
        // A result that is no number says nothing of the event: it counts as not this callback's.
        if (!IsNumber(result) || result == 0) continue;
        if (result > 0) b::ds_list_delete(list, i);
        break;
    }
    return 0;
}

// A call with more arguments than there are callers for is reported and dropped: no caller in
// `g_callbacky_lf` could make it.
TSL_SCRIPT(callbacky_soon) {
    Value script = args[0];
    const int count = args.Count() - 1;
    if (count < 0) return 0;
    if (count > kMaxDeferredArguments) {
        b::show_error("Too many arguments!", false);
        return 0;
    }
    Value arguments = b::array_create(count, 0);
    for (int i = 0; i < count; ++i) arguments[i] = args[i + 1];
    b::ds_list_add(global[g::g_callbacky_soon_list], Value::Array(script, arguments, count));
    return 0;
}

// Runs the calls queued before it began; a call they queue waits in the emptied queue for the
// next update.
TSL_SCRIPT(callbacky_update) {
    Value queue = global[g::g_callbacky_soon_list];
    Value count = b::ds_list_size(queue);
    if (count == 0) return 0;
    Value batch = global[g::g_callbacky_soon_swap];
    b::ds_list_copy(batch, queue);
    b::ds_list_clear(queue);
    Value callers = global[g::g_callbacky_lf];
    for (Value i = 0; i < count; ++i) {
        Value entry = b::ds_list_find_value(batch, i);
        CallScriptIndex(callers.Peek(Value(entry.Peek(2)).Int()), entry.Peek(0), entry.Peek(1));
    }
    b::ds_list_clear(batch);
    return 0;
}

TSL_SCRIPT(callbacky_lf_lf) { return CallScriptIndex(args[0]); }
TSL_SCRIPT(callbacky_lf_lf1) { return CallWith<1>(args); }
TSL_SCRIPT(callbacky_lf_lf2) { return CallWith<2>(args); }
TSL_SCRIPT(callbacky_lf_lf3) { return CallWith<3>(args); }
TSL_SCRIPT(callbacky_lf_lf4) { return CallWith<4>(args); }
TSL_SCRIPT(callbacky_lf_lf5) { return CallWith<5>(args); }
TSL_SCRIPT(callbacky_lf_lf6) { return CallWith<6>(args); }
TSL_SCRIPT(callbacky_lf_lf7) { return CallWith<7>(args); }
TSL_SCRIPT(callbacky_lf_lf8) { return CallWith<8>(args); }
