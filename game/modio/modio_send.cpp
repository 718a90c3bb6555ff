// The last step of every request: the one-shot paging and the pending filters join its fields, a
// multipart body is closed, the URL or body is read back from the request buffer, and the request
// goes to the runtime with a pending entry filed under its id.
#include "game_code.h"
#include "modio/modio_reply.h"

using namespace tsl;

TSL_SCRIPT(modio_core_req_send) {
    Value callback = args[0], data = args[1];
    if (global[g::g_modio_core_req_pagination]) {
        global[g::g_modio_core_req_pagination] = 0;
        s::modio_core_req_add("_offset", global[g::g_modio_core_req_pagination_offset]);
        s::modio_core_req_add("_limit", global[g::g_modio_core_req_pagination_limit]);
    }
    if (b::array_length_1d(global[g::g_modio_core_req_filters]) > 0) {
        s::modio_core_req_add_filters(global[g::g_modio_core_req_filters]);
        global[g::g_modio_core_req_filters] = Value::Array();
    }
    Value buffer = global[g::g_modio_core_req_buf];
    const bool multipart = bool(global[g::g_modio_core_req_multipart]);
    if (multipart) {
        b::buffer_write(buffer, k::buffer_text, global[g::g_modio_core_req_multipart_boundary]);
        b::buffer_write(buffer, k::buffer_text, "--\r\n");
    }
    if (global[g::g_modio_core_req_get]) {
        b::buffer_write(buffer, k::buffer_u8, 0);
        b::buffer_seek(buffer, k::buffer_seek_start, 0);
        global[g::g_modio_core_req_url] = b::buffer_read(buffer, k::buffer_string);
        b::buffer_seek(buffer, k::buffer_seek_start, 0);
        b::buffer_write(buffer, k::buffer_u8, 0);
    }
    Value headers = global[g::g_modio_req_tsl_req_headers];
    Value id;
    if (multipart) {
        // The runtime sends no more of the buffer than "Content-Length" says, so bytes an earlier,
        // longer request left behind the position stay out.
        s::modio_core_req_set_header("Content-Length", s::modio_std_Std_string(b::buffer_tell(buffer)));
        id = b::http_request(global[g::g_modio_core_req_url], global[g::g_modio_core_req_method], headers, buffer);
    } else {
        b::buffer_write(buffer, k::buffer_u8, 0);
        b::buffer_seek(buffer, k::buffer_seek_start, 0);
        Value body = b::buffer_read(buffer, k::buffer_string);
        id = b::http_request(global[g::g_modio_core_req_url], global[g::g_modio_core_req_method], headers, body);
    }
    modio::FileEntry(id, callback, data);
    return 0;
}
