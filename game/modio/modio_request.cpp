// The mod-service client's request builder: one request at a time in the client's globals, its
// fields in the query of a GET, in a url-encoded body otherwise, or as form parts of a multipart
// body; and the client's rendering of values as text.
#include <string>

#include "game_code.h"

using namespace tsl;

// A real keeps every digit up to 16 decimals, then loses its trailing zeros (and a bare point):
// 12 is "12", 2.5 is "2.5", 0.1 + 0.2 is "0.3".
TSL_SCRIPT(modio_std_Std_string) {
    Value value = args[0];
    if (is_undefined(value)) return "null";
    if (is_string(value)) return value;
    if (!is_real(value)) return b::string(value);
    Value printed = b::string_format(value, 0, 16);
    std::string text = printed.Text() ? printed.Text() : "";
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text.c_str();
}

TSL_SCRIPT(modio_core_req_start) {
    Value method = args[0], path = args[1];
    global[g::g_modio_core_req_first] = 1;
    global[g::g_modio_core_req_url] = global[g::g_modio_core_req_server] + path;
    global[g::g_modio_core_req_method] = method;
    const bool get = is_string(method) && method == Value("GET");
    global[g::g_modio_core_req_get] = get ? 1 : 0;
    global[g::g_modio_core_req_multipart] = 0;
    Value buffer = global[g::g_modio_core_req_buf];
    b::buffer_seek(buffer, k::buffer_seek_start, 0);
    b::ds_map_clear(global[g::g_modio_req_tsl_req_headers]);
    s::modio_core_req_set_header("Accept", "*/*");
    if (get) b::buffer_write(buffer, k::buffer_text, global[g::g_modio_core_req_url]);
    else s::modio_core_req_set_header("Content-Type", "application/x-www-form-urlencoded");
    return 0;
}

TSL_SCRIPT(modio_core_req_set_header) {
    b::ds_map_set(global[g::g_modio_req_tsl_req_headers], args[0], args[1]);
    return 0;
}

TSL_SCRIPT(modio_core_req_add) {
    Value name = args[0];
    Value text = s::modio_std_Std_string(args[1]);
    Value buffer = global[g::g_modio_core_req_buf];
    if (global[g::g_modio_core_req_multipart] == Value(1)) {
        // A form part: its name and value go raw; the next delimiter ends it.
        b::buffer_write(buffer, k::buffer_text, global[g::g_modio_core_req_multipart_boundary]);
        b::buffer_write(buffer, k::buffer_text, "\r\nContent-Disposition: form-data; name=\"");
        b::buffer_write(buffer, k::buffer_text, name);
        b::buffer_write(buffer, k::buffer_text, "\"\r\n\r\n");
        b::buffer_write(buffer, k::buffer_text, text);
        return 0;
    }
    if (global[g::g_modio_core_req_first] == Value(1)) {
        if (global[g::g_modio_core_req_get]) b::buffer_write(buffer, k::buffer_u8, 63);
        global[g::g_modio_core_req_first] = 0;
    } else {
        b::buffer_write(buffer, k::buffer_u8, 38);
    }
    b::buffer_write(buffer, k::buffer_text, name);
    b::buffer_write(buffer, k::buffer_u8, 61);
    b::buffer_write(buffer, k::buffer_text, s::modio_std_string_urlEncode(text));
    return 0;
}

TSL_SCRIPT(modio_core_req_add_bool) {
    Value name = args[0], value = args[1];
    if (is_undefined(value)) return 0;
    s::modio_core_req_add(name, value ? "true" : "false");
    return 0;
}

TSL_SCRIPT(modio_core_req_add_array) {
    Value name = args[0], list = args[1];
    if (is_undefined(list)) return 0;
    Value field = name + Value("[]");
    for (Value i = 0; i < b::ds_list_size(list); ++i) s::modio_core_req_add(field, b::ds_list_find_value(list, i));
    return 0;
}
