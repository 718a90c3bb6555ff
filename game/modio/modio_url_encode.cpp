// Percent-encoding of the texts the mod-service client puts into queries and bodies: the bytes of
// RFC 2396's unreserved set stay, every other byte becomes "%" and two upper-case hex digits.
#include "game_code.h"

using namespace tsl;

namespace {

int HexDigit(int nibble) { return nibble < 10 ? 48 + nibble : 55 + nibble; }

}  // namespace

// Builds both tables and the output buffer into their globals; the input buffer is the result,
// which the encoder stores as the sign that all of it exists.
TSL_SCRIPT(modio_std_string_urlEncode_init) {
    Value escape = b::array_create(256, 1);
    for (int c = 65; c <= 90; ++c) escape[c] = 0;
    for (int c = 97; c <= 122; ++c) escape[c] = 0;
    for (int c = 48; c <= 57; ++c) escape[c] = 0;
    for (int c : {45, 95, 46, 33, 126, 42, 39, 40, 41}) escape[c] = 0;
    global[g::g_modio_std_string_urlEncode_esc] = escape;
    // Written as one little-endian 16-bit value, each entry gives its two digits in reading order.
    Value hex = b::array_create(256, 0);
    for (int i = 0; i < 256; ++i) hex[i] = HexDigit(i >> 4) + HexDigit(i & 15) * 256;
    global[g::g_modio_std_string_urlEncode_hex] = hex;
    global[g::g_modio_std_string_urlEncode_out] = b::buffer_create(1024, k::buffer_grow, 1);
    return b::buffer_create(1024, k::buffer_grow, 1);
}

TSL_SCRIPT(modio_std_string_urlEncode) {
    Value text = args[0];
    if (global[g::g_modio_std_string_urlEncode_in] == Value(-1))
        global[g::g_modio_std_string_urlEncode_in] = s::modio_std_string_urlEncode_init();
    Value in = global[g::g_modio_std_string_urlEncode_in];
    Value out = global[g::g_modio_std_string_urlEncode_out];
    b::buffer_seek(in, k::buffer_seek_start, 0);
    // A value with no text form is the buffer's argument error, and nothing is written.
    b::buffer_write(in, k::buffer_text, text);
    const int n = b::buffer_tell(in).Int();
    b::buffer_seek(in, k::buffer_seek_start, 0);
    b::buffer_seek(out, k::buffer_seek_start, 0);
    ValueRef escape = global[g::g_modio_std_string_urlEncode_esc].Peek();
    ValueRef hex = global[g::g_modio_std_string_urlEncode_hex].Peek();
    for (int i = 0; i < n; ++i) {
        Value byte = b::buffer_read(in, k::buffer_u8);
        const int at = byte.Int();
        if (escape.Peek(at)) {
            b::buffer_write(out, k::buffer_u8, 37);
            b::buffer_write(out, k::buffer_u16, hex.Peek(at));
        } else {
            b::buffer_write(out, k::buffer_u8, byte);
        }
    }
    b::buffer_write(out, k::buffer_u8, 0);
    b::buffer_seek(out, k::buffer_seek_start, 0);
    return b::buffer_read(out, k::buffer_string);
}
