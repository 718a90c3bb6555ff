// Multipart bodies of the mod-service client's uploads: the switch with its boundary, the file
// parts (a file read into the body, or a buffer the caller keeps) and the byte copy into the body.
// Form parts are the request builder's (modio_request.cpp), the closing delimiter the sender's.
#include <string>

#include "game_code.h"

using namespace tsl;

namespace {

// The minimal standard generator (Park and Miller, multiplier 48271) that draws the boundaries:
// the same sequence in every run, one boundary of 61 characters per multipart request.
constexpr int64_t kMultiplier = 48271;
constexpr int64_t kModulus = 2147483647;
constexpr int kBoundaryDraws = 61;

// The text after the last "\" or "/" of a path, the whole path when it has neither.
std::string LastComponent(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text after the last "." of a file name, "" when it has none.
std::string Extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

TSL_SCRIPT(modio_core_req_set_multipart) {
    if (global[g::g_modio_core_req_multipart] == Value(1)) return 0;
    global[g::g_modio_core_req_multipart] = 1;
    Value alphabet = global[g::g_modio_core_req_multipart_boundary_chars];
    const std::string chars = alphabet.Text() ? alphabet.Text() : "";
    const double length = Value(b::string_length(alphabet)).Real();
    int64_t state = Value(global[g::g_modio_core_req_multipart_seed]).Int64();
    std::string boundary = "--modio-";
    for (int i = 0; i < kBoundaryDraws; ++i) {
        state = state * kMultiplier % kModulus;
        const double scale = length / 2147483647.0;
        const size_t index = (size_t)((double)state * scale);
        if (index < chars.size()) boundary += chars[index];
    }
    global[g::g_modio_core_req_multipart_seed] = Value(RValue_Int64(state));
    s::modio_core_req_set_header("Content-Type",
                                 Value("multipart/form-data; boundary=") + s::modio_std_string_urlEncode(boundary.c_str()));
    global[g::g_modio_core_req_multipart_boundary] = Value("\r\n--") + Value(boundary.c_str());
    return 0;
}

// A file named by its path goes from the file straight into the request body, after its part's
// head: the body is a buffer the client keeps, so a logo of megabytes is read once and touches no
// fresh memory. A file that cannot be loaded adds nothing: the loader has said so on the console,
// and the body goes back to where the part began.
TSL_SCRIPT(modio_core_req_add_file) {
    Value name = args[0], file = args[1];
    if (!(global[g::g_modio_core_req_multipart] == Value(1))) s::modio_core_req_set_multipart();
    const bool named = is_string(file);
    Value fileName = named ? Value(LastComponent(file.Text() ? file.Text() : "").c_str()) : Value(file[0]);
    Value shownName = b::string(fileName);
    Value type = s::modio_mimetypes_get(Extension(shownName.Text() ? shownName.Text() : "").c_str());
    Value body = global[g::g_modio_core_req_buf];
    Value start = b::buffer_tell(body);
    b::buffer_write(body, k::buffer_text, global[g::g_modio_core_req_multipart_boundary]);
    b::buffer_write(body, k::buffer_text, "\r\nContent-Disposition: form-data; name=\"");
    b::buffer_write(body, k::buffer_text, s::modio_std_string_urlEncode(name));
    b::buffer_write(body, k::buffer_text, "\"; filename=\"");
    b::buffer_write(body, k::buffer_text, s::modio_std_string_urlEncode(fileName));
    b::buffer_write(body, k::buffer_text, "\"\r\nContent-Type: ");
    b::buffer_write(body, k::buffer_text, type);
    b::buffer_write(body, k::buffer_text, "\r\n\r\n");
    if (named) {
        Value at = b::buffer_tell(body);
        Value loaded = b::buffer_load_ext(body, file, at);
        b::buffer_seek(body, k::buffer_seek_start, loaded < 0 ? start : at + loaded);
        return 0;
    }
    // The request buffer grows, so the copy cannot fail.
    Value data = file[1];
    s::modio_std_tsl_io__Buffer_BufferImpl_writeBufferExt(body, data, 0, b::buffer_tell(data));
    return 0;
}

// A grow destination doubles until the bytes fit and is resized once; one of no size, which
// doubling never enlarges, takes exactly the bytes needed.
TSL_SCRIPT(modio_std_tsl_io__Buffer_BufferImpl_writeBufferExt) {
    Value destination = args[0], source = args[1], offset = args[2], count = args[3];
    Value position = b::buffer_tell(destination);
    Value end = position + count;
    Value size = b::buffer_get_size(destination);
    if (end > size) {
        if (!(b::buffer_get_type(destination) == Value(k::buffer_grow))) return false;
        if (!(size > 0)) {
            size = end;
        } else {
            do size = size * 2;
            while (end > size);
        }
        b::buffer_resize(destination, size);
    }
    b::buffer_copy(source, offset, count, destination, position);
    b::buffer_seek(destination, k::buffer_seek_start, end);
    return true;
}
