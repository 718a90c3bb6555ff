// The game's JSON reader: text into checked maps and lists, strings, reals, booleans and undefined,
// with its error texts and their byte positions.
//
// The text lies in g_qs_json_buffer and every byte is looked at through buffer_peek at its index.
// The read position the readers hand each other (g_qs_json_offset) is kept in a local while one
// script reads and stored in the global whenever another script could look at it: before a nested
// container's own qs_json_decode_rec and when a script returns. Containers are read in a
// qs_json_decode_rec of their own, so the call stack their handles record names one frame per
// level; strings, numbers and literals are read in place, which nobody can tell apart.
#include <cstdint>
#include <cstring>
#include <string>

#include "containers/qs_checks.h"

using namespace tsl;

namespace {

// Deeper input is refused with a read error at the opening bracket, so that a hostile text cannot
// exhaust the native stack: each level costs a script frame. The runtime's own JSON reader stops
// at the same depth, and every text the writer makes (100 levels by default) stays within it.
constexpr int kMaxReadDepth = 128;
int g_readDepth = 0;

struct DepthScope {
    bool ok;
    DepthScope() : ok(++g_readDepth <= kMaxReadDepth) {}
    ~DepthScope() { --g_readDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// The reader state of one script: the text buffer, the end of the text and the read position as
// the readers hand it on.
struct Reader {
    Value buffer;
    int64_t length;
    int64_t offset;

    Reader()
        : buffer(global[g::g_qs_json_buffer]),
          length(global[g::g_qs_json_length].Peek().Int64()),
          offset(global[g::g_qs_json_offset].Peek().Int64()) {}
    void Store() const { global[g::g_qs_json_offset] = (double)offset; }
    void Load() { offset = global[g::g_qs_json_offset].Peek().Int64(); }

    // The byte at pos, or -1 at and past the end of the text: bytes an earlier, longer text left
    // behind in the buffer are no part of this one. The last byte looked at is kept, so the byte a
    // number stops at, which its caller reads next, is peeked once.
    int At(int64_t pos) {
        if (pos < 0 || pos >= length) return -1;
        if (pos == lastPos) return lastByte;
        Value v = b::buffer_peek(buffer, (double)pos, 1);
        const RValue& r = v.Raw();
        lastPos = pos;
        lastByte = r.Kind() == VALUE_INT32 ? r.v32 : r.Kind() == VALUE_REAL ? (int)r.real : -1;
        return lastByte;
    }

private:
    int64_t lastPos = -1;
    int lastByte = -1;
};

bool IsError(const Value& v) { return Same(v, global[g::g_qs_error].Peek()); }

Value Fail(const Value& text) {
    global[g::g_qs_json_error_text] = text;
    return global[g::g_qs_error];
}

Value ErrorAt(const char* text, int64_t position) {
    return Fail(Value(text) + b::string((double)position) + Value("."));
}

// The unexpected-character error for the byte at index.
Value Unexpected(Reader& r, int64_t index) {
    int code = r.At(index);
    if (code >= 0 && code < 128)
        return Fail(Value("Unexpected character `") + b::chr(code) + Value("` at position ") + b::string((double)index) +
                    Value("."));
    return ErrorAt("Unexpected character <unicode> at position ", index);
}

// A value that is a map or list handle, which a container stores behind a nesting mark.
bool IsContainer(const Value& v) { return qs::HeadIs(v, 2, g::g_qs_list_t) || qs::HeadIs(v, 2, g::g_qs_map_t); }

// Copies count bytes of source from offset to the position of destination, growing a growable
// destination by doubling; false, writing nothing, when it is too small and cannot grow.
bool WriteBufferExt(const Value& destination, const Value& source, const Value& offset, const Value& count) {
    Value pos = b::buffer_tell(destination);
    Value end = pos + count;
    Value size = b::buffer_get_size(destination);
    if (end > size) {
        if (b::buffer_get_type(destination) != 1) return false;
        // A buffer of no size would never reach the end by doubling: it starts from one byte.
        if (!(size > 0)) size = 1;
        while (size < end) size = size * 2;
        b::buffer_resize(destination, size);
    }
    b::buffer_copy(source, offset, count, destination, pos);
    b::buffer_seek(destination, 0, end);
    return true;
}

// ---- Numbers ----

// What qs_json_std_Std_parseFloat refuses, for a number's text as the number reader scans it:
// ASCII only, so character positions are byte positions.
bool RefusedNumberText(const char* text, size_t n) {
    const char* e = (const char*)memchr(text, 'e', n);
    const char* d = (const char*)memchr(text, '.', n);
    size_t ePos = e ? (size_t)(e - text) + 1 : 0, dPos = d ? (size_t)(d - text) + 1 : 0;
    if (ePos == 1 || (ePos == 2 && dPos != 0) || (ePos >= 3 && dPos != 0 && ePos < dPos)) return true;
    size_t digits = 0;
    for (size_t i = 0; i < n; ++i) digits += text[i] >= '0' && text[i] <= '9';
    if (digits == 0) return true;
    size_t expected = n - (text[0] == '-') - (dPos != 0) - (ePos != 0);
    return digits != expected;
}

// The real of a number text that passed the checks: "-"? digits, one "." at most, one "e" at most
// followed by digits. A mantissa of at most 2^53 scaled by an exact power of ten is rounded once,
// as the runtime's reading of the text rounds it; anything else goes through that reading itself.
double NumberTextReal(const char* text, size_t n) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    bool negative = text[0] == '-';
    if (negative) ++i;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0, exponent = 0;
    bool inFraction = false, simple = true;
    for (; i < n && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (mantissa == 0 && text[i] == '0') {
            if (inFraction) ++fraction;
            continue;
        }
        if (++digits > 19) {
            simple = false;
            break;
        }
        mantissa = mantissa * 10 + (uint64_t)(text[i] - '0');
        if (inFraction) ++fraction;
    }
    if (simple && i < n) {
        for (++i; i < n; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 400) {
                simple = false;
                break;
            }
        }
    }
    int scale = exponent - fraction;
    if (simple && mantissa == 0) return negative ? -0.0 : 0.0;
    if (simple && mantissa <= (1ull << 53) && scale >= -22 && scale <= 22) {
        double m = (double)mantissa;
        double value = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
        return negative ? -value : value;
    }
    return b::real(Value(std::string(text, n).c_str())).Real();
}

Value InvalidNumber(int64_t start) { return ErrorAt("Invalid number at position ", start); }

// The number whose first byte (`first`, already read) lies just before r.offset.
Value ReadNumber(Reader& r, int first) {
    int64_t start = r.offset - 1, pos = r.offset;
    bool pendingMinus = first == '-', endsWithDigit = !pendingMinus, leadingZero = first == '0', fraction = false;
    int64_t exponentAt = -1, exponentSignAt = -1;
    char small[64];
    std::string large;
    size_t n = 0;
    auto keep = [&](int c) {
        if (n < sizeof small) small[n] = (char)c;
        else {
            if (large.empty()) large.assign(small, n);
            large.push_back((char)c);
        }
        ++n;
    };
    keep(first);
    while (pos < r.length) {
        int c = r.At(pos++);
        if (c == '0') {
            if (leadingZero && !fraction) return InvalidNumber(start);
            if (pendingMinus) {
                pendingMinus = false;
                leadingZero = true;
            }
            endsWithDigit = true;
        } else if (c >= '1' && c <= '9') {
            if (leadingZero && !fraction) return InvalidNumber(start);
            endsWithDigit = true;
            leadingZero = false;
            pendingMinus = false;
        } else if (c == '.') {
            if (pendingMinus || fraction) return InvalidNumber(start);
            endsWithDigit = false;
            fraction = true;
        } else if (c == 'e' || c == 'E') {
            if (pendingMinus || exponentAt != -1) return InvalidNumber(start);
            endsWithDigit = false;
            exponentAt = pos;
        } else if (c == '+' || c == '-') {
            if (exponentAt == -1 || exponentSignAt != -1) return InvalidNumber(start);
            endsWithDigit = false;
            exponentSignAt = pos;
        } else {
            if (!endsWithDigit) return InvalidNumber(start);
            --pos;
            break;
        }
        keep(c);
    }
    if (exponentAt == pos || exponentSignAt == pos) return InvalidNumber(start);
    r.offset = pos;
    const char* text = n <= sizeof small ? small : large.c_str();
    if (RefusedNumberText(text, n)) return global[g::qs_json_std_mathnf_not_a_number];
    return Value(NumberTextReal(text, n));
}

// ---- Strings ----

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The string whose opening quote lies just before r.offset. A string without escapes is read
// where it lies, through a zero byte written over its closing quote; one with escapes is put
// together in g_qs_json_strbuf, its plain runs copied as blocks.
Value ReadString(Reader& r) {
    int64_t start = r.offset, pos = start, run = start;
    Value scratch;
    while (pos < r.length) {
        int c = r.At(pos++);
        if (c == '"') {
            r.offset = pos;
            if (run == start) {
                b::buffer_poke(r.buffer, (double)(pos - 1), 1, 0);
                b::buffer_seek(r.buffer, 0, (double)start);
                return b::buffer_read(r.buffer, 11);
            }
            if (pos - 1 > run) WriteBufferExt(scratch, r.buffer, (double)run, (double)(pos - 1 - run));
            b::buffer_write(scratch, 1, 0);
            b::buffer_seek(scratch, 0, 0);
            return b::buffer_read(scratch, 11);
        }
        if (c != '\\') continue;
        if (run == start) {
            scratch = global[g::g_qs_json_strbuf];
            b::buffer_seek(scratch, 0, 0);
        }
        if (pos - 1 > run) WriteBufferExt(scratch, r.buffer, (double)run, (double)(pos - 1 - run));
        int64_t letterAt = pos;
        int letter = r.At(pos++);
        // A text that ends right after the backslash leaves the string unclosed.
        if (letter < 0) break;
        int code = -1;
        switch (letter) {
        case '"': code = 34; break;
        case '\\': code = 92; break;
        case '/': code = 47; break;
        case 'b': code = 8; break;
        case 'f': code = 12; break;
        case 'n': code = 10; break;
        case 'r': code = 13; break;
        case 't': code = 9; break;
        case 'u':
            code = 0;
            for (int k = 0; k < 4; ++k) code = code * 16 + HexDigit(r.At(pos++));
            break;
        default: return Unexpected(r, letterAt);
        }
        if (code <= 127) {
            b::buffer_write(scratch, 1, code);
        } else if (code <= 2047) {
            b::buffer_write(scratch, 1, (code >> 6) | 0xC0);
            b::buffer_write(scratch, 1, (code & 0x3F) | 0x80);
        } else {
            b::buffer_write(scratch, 1, (code >> 12) | 0xE0);
            b::buffer_write(scratch, 1, ((code >> 6) & 0x3F) | 0x80);
            b::buffer_write(scratch, 1, (code & 0x3F) | 0x80);
        }
        run = pos;
    }
    return ErrorAt("Unclosed string at position ", start - 1);
}

// ---- Values and containers ----

Value ReadObject(Reader& r, int64_t pos);
Value ReadArray(Reader& r, int64_t pos);

// The literal true, false or null whose first letter lies at i.
Value ReadLiteral(Reader& r, int64_t i, int first) {
    const char* rest = first == 't' ? "rue" : first == 'f' ? "alse" : "ull";
    int64_t pos = i + 1;
    for (const char* p = rest; *p; ++p)
        if (r.At(pos++) != *p) return Unexpected(r, i);
    r.offset = pos;
    if (first == 'n') return Value();
    return Value(first == 't');
}

// A nested container is read by a qs_json_decode_rec of its own, from the position stored for it.
Value ReadInOwnScript(Reader& r) {
    r.Store();
    Value v = s::qs_json_decode_rec();
    r.Load();
    return v;
}

// The value whose first byte, c, was read at pos - 1 (not whitespace). `ownScript`: this is the
// value the running qs_json_decode_rec reads itself, containers included.
Value Dispatch(Reader& r, int c, int64_t pos, bool ownScript) {
    switch (c) {
    case '{': return ownScript ? ReadObject(r, pos) : ReadInOwnScript(r);
    case '[': return ownScript ? ReadArray(r, pos) : ReadInOwnScript(r);
    case '"': r.offset = pos; return ReadString(r);
    case 't': case 'f': case 'n': return ReadLiteral(r, pos - 1, c);
    default:
        if (c == '-' || (c >= '0' && c <= '9')) {
            r.offset = pos;
            return ReadNumber(r, c);
        }
        return Unexpected(r, pos - 1);
    }
}

// One value from r.offset on, whitespace first.
Value ReadValue(Reader& r, bool ownScript) {
    int64_t pos = r.offset;
    while (pos < r.length) {
        int c = r.At(pos++);
        if (c == 9 || c == 10 || c == 13 || c == 32) continue;
        return Dispatch(r, c, pos, ownScript);
    }
    return ErrorAt("Unexpected end of input at position ", pos);
}

// The handle of a container read to its closing bracket, flagged when it holds marks.
Value Close(const qs::Kind& kind, const Value& id, bool hasMark) {
    Value h = qs::NewHandle(kind, id, qs::Trace());
    if (hasMark) Shared(h)[3] = global[g::g_qs_has_mark_t];
    return h;
}

// A child container no longer reachable (its parent failed, or a repeated key replaced it).
void DestroyMarked(const Value& entry) {
    if (!qs::IsMark(entry)) return;
    Value child = entry.Peek(1);
    if (qs::HeadIs(child, 2, g::g_qs_map_t)) s::qs_map_destroy(child);
    else s::qs_list_destroy(child);
}

// A failed read leaves nothing behind: the container being filled goes, with the children it
// already holds, which nobody else can reach.
Value FailMap(const Value& map, bool hasMark, const Value& error) {
    if (hasMark) {
        Value key = b::ds_map_find_first(map);
        Value size = b::ds_map_size(map);
        for (Value i = 0; i < size; ++i) {
            DestroyMarked(b::ds_map_find_value(map, key));
            key = b::ds_map_find_next(map, key);
        }
    }
    b::ds_map_destroy(map);
    return error;
}

Value FailList(const Value& list, bool hasMark, const Value& error) {
    if (hasMark) {
        Value size = b::ds_list_size(list);
        for (Value i = 0; i < size; ++i) DestroyMarked(b::ds_list_find_value(list, i));
    }
    b::ds_list_destroy(list);
    return error;
}

Value TooDeep(int64_t bracket) { return s::qs_json_error((double)bracket, "Nesting deeper than 128 levels"); }

// The object whose "{" lies just before pos.
Value ReadObject(Reader& r, int64_t pos) {
    DepthScope depth;
    if (!depth.ok) return TooDeep(pos - 1);
    const int64_t start = pos;
    Value map = b::ds_map_create();
    bool hasMark = false, expectKey = true;
    while (pos < r.length) {
        int c = r.At(pos++);
        switch (c) {
        case 9: case 10: case 13: case 32: break;
        case '}':
            r.offset = pos;
            return Close(qs::kMap, map, hasMark);
        case ',':
            if (expectKey) return FailMap(map, hasMark, Unexpected(r, pos - 1));
            expectKey = true;
            break;
        case '"': {
            if (!expectKey) return FailMap(map, hasMark, Unexpected(r, pos - 1));
            r.offset = pos;
            Value key = ReadString(r);
            if (IsError(key)) return FailMap(map, hasMark, key);
            pos = r.offset;
            while (pos < r.length) {
                int b = r.At(pos++);
                if (b == 9 || b == 10 || b == 13 || b == 32) continue;
                if (b == ':') break;
                return FailMap(map, hasMark, Unexpected(r, pos - 1));
            }
            r.offset = pos;
            Value value = ReadValue(r, false);
            if (IsError(value)) return FailMap(map, hasMark, value);
            // A repeated key replaces the earlier value; a child it displaces can no longer be
            // reached and goes at once.
            if (hasMark) DestroyMarked(b::ds_map_find_value(map, key));
            if (IsContainer(value)) {
                value = Value::Array(global[g::g_qs_mark_t], value);
                hasMark = true;
            }
            pos = r.offset;
            b::ds_map_set(map, key, value);
            expectKey = false;
            break;
        }
        default: return FailMap(map, hasMark, Unexpected(r, pos - 1));
        }
    }
    global[g::g_qs_json_error_text] = Value("Unclosed {} at position ") + b::string((double)start) + Value(".");
    return FailMap(map, hasMark, global[g::g_qs_error]);
}

// The array whose "[" lies just before pos.
Value ReadArray(Reader& r, int64_t pos) {
    DepthScope depth;
    if (!depth.ok) return TooDeep(pos - 1);
    const int64_t start = pos;
    Value list = b::ds_list_create();
    bool hasMark = false, expectValue = true;
    while (pos < r.length) {
        int c = r.At(pos++);
        switch (c) {
        case 9: case 10: case 13: case 32: break;
        case ']':
            r.offset = pos;
            return Close(qs::kList, list, hasMark);
        case ',':
            if (expectValue) return FailList(list, hasMark, Unexpected(r, pos - 1));
            expectValue = true;
            break;
        default: {
            if (!expectValue) return FailList(list, hasMark, Unexpected(r, pos - 1));
            r.offset = pos - 1;
            Value value = Dispatch(r, c, pos, false);
            if (IsError(value)) return FailList(list, hasMark, value);
            if (IsContainer(value)) {
                value = Value::Array(global[g::g_qs_mark_t], value);
                hasMark = true;
            }
            b::ds_list_add(list, value);
            pos = r.offset;
            expectValue = false;
            break;
        }
        }
    }
    global[g::g_qs_json_error_text] = Value("Unclosed [] at position ") + b::string((double)start) + Value(".");
    return FailList(list, hasMark, global[g::g_qs_error]);
}

}  // namespace

// The checked map a JSON text holds: an object as it is, any other value under "default" of a new
// map; -1 after printing the error text when the text is not JSON. Text after the value is ignored.
TSL_SCRIPT(qs_json_decode) {
    Value buffer = global[g::g_qs_json_buffer];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 13, args.Peek(0));
    global[g::g_qs_json_offset] = 0;
    global[g::g_qs_json_length] = b::buffer_tell(buffer);
    Value r = s::qs_json_decode_rec();
    if (IsError(r)) {
        b::show_debug_message(global[g::g_qs_json_error_text]);
        return -1;
    }
    if (qs::HeadIs(r, 1, g::g_qs_map_t)) return r;
    // Stored as it is: a list under "default" is not marked, and the map is not tracked as live.
    Value map = b::ds_map_create();
    b::ds_map_set(map, "default", r);
    return Value::Array(global[g::g_qs_map_t], map, qs::Trace());
}

// One JSON value from g_qs_json_offset on; g_qs_error, with the error text set, when it is not one.
TSL_SCRIPT(qs_json_decode_rec) {
    Reader r;
    Value v = ReadValue(r, true);
    r.Store();
    return v;
}

// The string whose opening quote lies just before g_qs_json_offset.
TSL_SCRIPT(qs_json_decode_string) {
    Reader r;
    Value v = ReadString(r);
    r.Store();
    return v;
}

// The number whose first byte (its code is the argument) lies just before g_qs_json_offset.
TSL_SCRIPT(qs_json_decode_number) {
    Reader r;
    Value v = ReadNumber(r, args.Peek(0).Int());
    r.Store();
    return v;
}

// The unexpected-character error for the byte at the index given.
TSL_SCRIPT(qs_json_decode_uxc) {
    Reader r;
    return Unexpected(r, args.Peek(0).Int64());
}

// The reader's error text: the text, " at position ", the position and ".".
TSL_SCRIPT(qs_json_error) {
    global[g::g_qs_json_error_text] = Value(args[1]) + Value(" at position ") + b::string(args.Peek(0)) + Value(".");
    return global[g::g_qs_error];
}

// A number's text as a real; not-a-number for text other than an optional leading minus, digits,
// one point and one lower-case e (with no point after it, and not first).
TSL_SCRIPT(qs_json_std_Std_parseFloat) {
    Value text = args[0];
    Value e = b::string_pos("e", text);
    Value d = b::string_pos(".", text);
    Value nan = global[g::qs_json_std_mathnf_not_a_number];
    if (e == 1) return nan;
    if (e == 2 && d != 0) return nan;
    if (e >= 3 && d != 0 && e < d) return nan;
    Value digits = b::string_length(b::string_digits(text));
    if (digits == 0) return nan;
    Value expected = b::string_length(text);
    if (b::string_ord_at(text, 1) == 45) expected -= 1;
    if (d != 0) expected -= 1;
    if (e != 0) expected -= 1;
    if (digits != expected) return nan;
    return b::real(text);
}

// Copies count bytes of source from the offset to the position of destination (true), growing a
// growable destination; false, writing nothing, when it is too small and cannot grow.
TSL_SCRIPT(qs_json_std_tsl_io__Buffer_BufferImpl_writeBufferExt) {
    return Value(WriteBufferExt(args[0], args[1], args[2], args[3]));
}
