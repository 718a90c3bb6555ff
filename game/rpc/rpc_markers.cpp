// Typed argument markers, which let a caller choose an argument's wire type, and the library's
// support routines. Wrappers and byte ranges come back to their pools once written, so a marker
// makes an array only while its pool is empty.
#include "data/buffer.h"
#include "rpc/rpc_values.h"

using namespace tsl;

namespace {

// A wrapper from the pool, filled in place, or a new one.
Value Wrap(const Value& type, const Value& kind, const Value& value, bool setKind) {
    Value wrapper = b::ds_queue_dequeue(global[g::g_rpc_impl_wrap_pool]);
    if (!is_undefined(wrapper)) {
        Shared(wrapper)[1] = type;
        if (setKind) Shared(wrapper)[2] = kind;
        Shared(wrapper)[3] = value;
        return wrapper;
    }
    return Value::Array(global[g::g_rpc_impl_marker], type, kind, value);
}

}  // namespace

#define RPC_MARKER(name, code)                                  \
    TSL_SCRIPT(name) {                                          \
        Value value = args[0];                                  \
        return Wrap(Value(code), Value(-1), value, false);      \
    }
RPC_MARKER(rpc_bool, 1)
RPC_MARKER(rpc_s4, 2)
RPC_MARKER(rpc_u8, 3)
RPC_MARKER(rpc_s12, 4)
RPC_MARKER(rpc_u16, 5)
RPC_MARKER(rpc_s20, 6)
RPC_MARKER(rpc_s32, 8)
RPC_MARKER(rpc_u32, 7)
RPC_MARKER(rpc_s64, 9)
RPC_MARKER(rpc_f32, 10)
RPC_MARKER(rpc_f64, 11)
RPC_MARKER(rpc_string, 12)
#undef RPC_MARKER

TSL_SCRIPT(rpc_map) {
    Value value = args[0];
    return Wrap(Value(14), Value(2), value, true);
}

TSL_SCRIPT(rpc_list) {
    Value value = args[0];
    return Wrap(Value(14), Value(3), value, true);
}

TSL_SCRIPT(rpc_bytes) {
    Value buffer = args[0];
    Value offset = args[1];
    Value size = args[2];
    Value range = b::ds_queue_dequeue(global[g::g_rpc_impl_wrap_buffer_pool]);
    if (!is_undefined(range)) {
        Shared(range)[0] = buffer;
        Shared(range)[1] = offset;
        Shared(range)[2] = size;
    } else {
        range = Value::Array(buffer, offset, size);
    }
    return Wrap(Value(14), Value(4), range, true);
}

// ---- Support routines ----

// Appends a byte range of one buffer at another's position; a grow destination that is too small
// doubles until the range fits.
TSL_SCRIPT(rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt) {
    Value dest = args[0];
    Value source = args[1];
    Value offset = args[2];
    Value length = args[3];
    // A negative length would move the position backwards over bytes already written.
    if (length < 0) return 0;
    Value p = b::buffer_tell(dest);
    Value e = p + length;
    Value s = b::buffer_get_size(dest);
    if (e > s) {
        if (b::buffer_get_type(dest) != Value(1)) return 0;
        // An empty destination cannot double: it grows to the end needed.
        if (s < 1) s = e;
        else
            do s = s * Value(2);
            while (e > s);
        b::buffer_resize(dest, s);
    }
    b::buffer_copy(source, offset, length, dest, p);
    b::buffer_seek(dest, 0, e);
    return 1;
}

TSL_SCRIPT(rpc_std_Std_string) { return rpc::Text(args[0]); }

TSL_SCRIPT(rpc_std_type_has) {
    Value value = args[0];
    if (b::array_length_1d(value) < 1) return 0;
    Value record = value[0];
    if (b::array_length_1d(record) < 3) return 0;
    Value marker = record[1];
    if (!is_array(marker)) return 0;
    // The running instance's marker value, which nothing sets to an array: never the same.
    RValue held = RValue_Undefined();
    bool found = self[v::rpc_std_type_markerValue].Get(&held);
    Value mine = Value::Adopt(held);
    return found && Same(marker, mine) ? 1 : 0;
}

TSL_SCRIPT(rpc_std_type_tools_enum_constructor) {
    Value value = args[0];
    // No type record carries the marker in this game, so every value takes its plain text.
    return rpc::Text(value);
}
