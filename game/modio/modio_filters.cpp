// The filters of the service's list requests: the filter records and their makers, their fields in
// the request being built, the pending list the next request takes, and the array helpers they use.
#include "game_code.h"

using namespace tsl;

namespace {

// The kinds 1 to 11: the suffix the field's key takes and whether the value goes out through the
// runtime's `string` (two decimals) rather than the client's own rendering.
struct FilterKind {
    int kind;
    const char* suffix;
    bool joined;      // a list of values, joined with ","
    bool plainText;   // `string` rather than modio_std_Std_string
};

constexpr FilterKind kKinds[] = {
    {1, "", false, false},       {2, "-not", false, false},   {3, "-lk", false, false},
    {4, "-not-lk", false, false}, {5, "-in", true, false},    {6, "-not-in", true, false},
    {7, "-max", false, true},    {8, "-min", false, true},    {9, "-st", false, true},
    {10, "-gt", false, true},    {11, "-bitwise-and", false, true},
};

Value Filter(int kind, Args args) { return Value::Array(kind, args[0], args[1]); }

}  // namespace

TSL_SCRIPT(modio_filter_full_text) { return Value::Array(0, args[0]); }
TSL_SCRIPT(modio_filter_equal) { return Filter(1, args); }
TSL_SCRIPT(modio_filter_not_equal) { return Filter(2, args); }
TSL_SCRIPT(modio_filter_like) { return Filter(3, args); }
TSL_SCRIPT(modio_filter_not_like) { return Filter(4, args); }
TSL_SCRIPT(modio_filter_in) { return Filter(5, args); }
TSL_SCRIPT(modio_filter_not_in) { return Filter(6, args); }
TSL_SCRIPT(modio_filter_max) { return Filter(7, args); }
TSL_SCRIPT(modio_filter_min) { return Filter(8, args); }
TSL_SCRIPT(modio_filter_smaller_than) { return Filter(9, args); }
TSL_SCRIPT(modio_filter_greater_than) { return Filter(10, args); }
TSL_SCRIPT(modio_filter_bitwise_and) { return Filter(11, args); }

// The length is read again before every entry, as the list may be the pending one.
TSL_SCRIPT(modio_core_req_add_filters) {
    Value list = args[0];
    for (Value i = 0; i < b::array_length_1d(list);) {
        Value f = list[i];
        ++i;
        Value kind = f[0];
        if (kind == Value(0)) {
            s::modio_core_req_add("_q", f[1]);
            continue;
        }
        for (const FilterKind& row : kKinds) {
            if (kind != Value(row.kind)) continue;
            if (row.joined) {
                Value value = s::modio_std_array_join(f[2], ",");
                Value key = s::modio_std_string_urlEncode(f[1] + Value(row.suffix));
                s::modio_core_req_add(key, value);
            } else {
                Value key = row.kind == 1 ? s::modio_std_string_urlEncode(f[1])
                                          : s::modio_std_string_urlEncode(f[1] + Value(row.suffix));
                s::modio_core_req_add(key, row.plainText ? b::string(f[2]) : Value(f[2]));
            }
            break;
        }
    }
    return 0;
}

TSL_SCRIPT(modio_add_filters) {
    global[g::g_modio_core_req_filters] = s::modio_std_array_concat(global[g::g_modio_core_req_filters], args[0]);
    return 0;
}

// Always a new array, also when either side is empty or no array.
TSL_SCRIPT(modio_std_array_concat) {
    Value a = args[0], bArray = args[1];
    Value la = b::array_length_1d(a), lb = b::array_length_1d(bArray);
    Value out = Value::Array();
    if (la > 0) {
        b::array_copy(out, 0, a, 0, la);
        if (lb > 0) b::array_copy(out, la, bArray, 0, lb);
    } else if (lb > 0) {
        b::array_copy(out, 0, bArray, 0, lb);
    }
    return out;
}

// Built in the one join buffer and read out once; the separator is read only between two items.
TSL_SCRIPT(modio_std_array_join) {
    Value items = args[0];
    Value n = b::array_length_1d(items);
    if (n == Value(0)) return "";
    if (is_undefined(global[g::g_modio_std_array_join_buf].Peek()))
        global[g::g_modio_std_array_join_buf] = b::buffer_create(1024, k::buffer_grow, 1);
    Value buffer = global[g::g_modio_std_array_join_buf];
    b::buffer_seek(buffer, k::buffer_seek_start, 0);
    b::buffer_write(buffer, k::buffer_text, s::modio_std_Std_string(items[0]));
    for (Value i = 1; i < n; ++i) {
        b::buffer_write(buffer, k::buffer_text, args[1]);
        b::buffer_write(buffer, k::buffer_text, s::modio_std_Std_string(items[i]));
    }
    b::buffer_write(buffer, k::buffer_u8, 0);
    b::buffer_seek(buffer, k::buffer_seek_start, 0);
    return b::buffer_read(buffer, k::buffer_string);
}
