// The JSON pretty printer for debug output: every member and element on a line of its own, one tab
// per level, a blank after each colon, whitespace outside strings dropped and the trailing zeros of
// fractions cut. It scans bytes and does not check the syntax.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsSpace(int c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// The input's bytes as the printer scans them: a byte at or past the input's length is none, so
// bytes a longer earlier input left in the scan buffer are never looked at.
struct Input {
    Value buffer;
    Value length;
    int At(const Value& pos) const {
        if (!(pos < length)) return -1;
        return b::buffer_peek(buffer, pos, 1).Int();
    }
};

}  // namespace

TSL_SCRIPT(json_beautify) {
    Value text = args[0];
    Value out = global[g::g_json_beautify_rb];
    Value scan = global[g::g_json_beautify_fb];
    b::buffer_seek(out, 0, 0);
    b::buffer_write(out, 11, text);
    Value len = b::buffer_tell(out) - 1;
    if (b::buffer_get_size(scan) < len) b::buffer_resize(scan, len);
    b::buffer_copy(out, 0, len, scan, 0);
    b::buffer_seek(out, 0, 0);
    Input in{scan, len};

    Value start = 0, pos = 0, indent = 0;
    auto copy = [&](const Value& from, const Value& till) { s::buffer_write_slice(out, scan, from, till); };
    auto lineBreak = [&] {
        b::buffer_write(out, 3, 2573);
        for (Value i = 0; i < indent; ++i) b::buffer_write(out, 1, 9);
    };
    auto skipSpace = [&] {
        while (pos < len && IsSpace(in.At(pos))) ++pos;
    };
    while (pos < len) {
        int c = in.At(pos);
        ++pos;
        if (IsSpace(c)) {
            copy(start, pos - 1);
            skipSpace();
            start = pos;
        } else if (c == '"') {
            while (pos < len) {
                int d = in.At(pos);
                ++pos;
                if (d == '\\') ++pos;
                else if (d == '"') break;
            }
        } else if (c == '[' || c == '{') {
            copy(start, pos);
            skipSpace();
            int next = in.At(pos);
            if (next == ']' || next == '}') {
                b::buffer_write(out, 1, next);
                ++pos;
            } else {
                indent += 1;
                lineBreak();
            }
            start = pos;
        } else if (c == ']' || c == '}') {
            copy(start, pos - 1);
            indent -= 1;
            lineBreak();
            b::buffer_write(out, 1, c);
            start = pos;
        } else if (c == ',') {
            copy(start, pos);
            lineBreak();
            start = pos;
        } else if (c == ':') {
            if (in.At(pos) != ' ') {
                copy(start, pos);
                b::buffer_write(out, 1, 32);
                start = pos;
            } else {
                ++pos;
            }
        } else if (c >= '0' && c <= '9') {
            bool integer = true;
            Value last = pos - 1;
            while (pos < len) {
                int d = in.At(pos);
                if (d == '.') {
                    integer = false;
                    ++pos;
                } else if (d >= '0' && d <= '9') {
                    if (integer || d != '0') last = pos;
                    ++pos;
                } else {
                    break;
                }
            }
            copy(start, last + 1);
            start = pos;
        }
    }
    if (start == 0) return text;
    copy(start, len);
    b::buffer_write(out, 1, 0);
    b::buffer_seek(out, 0, 0);
    return b::buffer_read(out, 11);
}

// Copies the bytes from `from` up to `till` - 1 of source to the position of destination and moves
// that position past them, doubling the destination's size until they fit.
TSL_SCRIPT(buffer_write_slice) {
    Value destination = args[0], source = args[1], from = args[2], till = args[3];
    Value n = till - from;
    if (n <= 0) return 0;
    Value size = b::buffer_get_size(destination);
    Value pos = b::buffer_tell(destination);
    Value need = pos + n;
    if (size < need) {
        // A buffer of no size would never reach the need by doubling: it starts from one byte.
        if (!(size > 0)) size = 1;
        while (size < need) size = size * 2;
        b::buffer_resize(destination, size);
    }
    b::buffer_copy(source, from, n, destination, pos);
    b::buffer_seek(destination, 1, n);
    return 0;
}
