// The game's JSON writer: a checked map and everything nested in it as one line of JSON text, with
// the writer's warnings for what JSON cannot hold and its depth limit.
//
// The text goes into g_qs_json_buffer at its position. While the writer scripts run, the bytes are
// gathered in a native string and written into the buffer in one block when the outermost of them
// returns, so each script, called from outside, leaves the buffer as if it had written every byte
// itself. Containers, plain arrays and values past the depth limit are written by a
// qs_json_encode_rec of their own, as the warnings' call stacks show; strings, numbers and
// undefined are written in place.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "containers/qs_checks.h"

using namespace tsl;

namespace {

std::string g_out;
int g_writing = 0;

// The gathered bytes go into the buffer when the outermost writer script returns.
struct WriterScope {
    WriterScope() { ++g_writing; }
    ~WriterScope() {
        if (--g_writing == 0 && !g_out.empty()) {
            b::buffer_write(global[g::g_qs_json_buffer].Peek(), 13, Value(g_out.c_str()));
            g_out.clear();
        }
    }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;
};

// The fixed-point text of a real with 16 decimals ("%.16f", as string_format(value, 0, 16) gives
// it), stripped of trailing zeros and then of a trailing point. Below 2^63 the decimals are worked
// out exactly from the real's bits, rounded to nearest with ties to even as the C library rounds
// them; larger values, infinities and not-a-number take the runtime's own formatting.
void AppendReal(std::string& out, double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0) {
        Value text = b::string_format(value, 0, 16);
        const char* s = text.Text() ? text.Text() : "";
        size_t i = strlen(s);
        while (i > 0) {
            if (s[i - 1] == '0') {
                --i;
                continue;
            }
            if (s[i - 1] == '.') --i;
            break;
        }
        out.append(s, i);
        return;
    }
    constexpr uint64_t kScale = 10000000000000000ull;   // 10^16
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    bool negative = bits >> 63;
    int field = (int)((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((1ull << 52) - 1);
    int exponent;
    if (field == 0) {
        exponent = -1074;
    } else {
        mantissa |= 1ull << 52;
        exponent = field - 1075;
    }
    uint64_t whole = 0, decimals = 0;
    if (exponent >= 0) {
        whole = mantissa << exponent;
    } else {
        int shift = -exponent;
        whole = shift < 64 ? mantissa >> shift : 0;
        uint64_t fraction = shift < 64 ? mantissa & ((1ull << shift) - 1) : mantissa;
        unsigned __int128 product = (unsigned __int128)fraction * kScale;   // below 2^107
        if (shift < 128) {
            unsigned __int128 one = (unsigned __int128)1 << shift;
            unsigned __int128 rest = product & (one - 1), half = one >> 1;
            decimals = (uint64_t)(product >> shift);
            if (rest > half || (rest == half && (decimals & 1))) ++decimals;
            if (decimals == kScale) {
                decimals = 0;
                ++whole;
            }
        }
    }
    char text[48];
    char* p = text + sizeof text;
    int keep = 16;
    while (keep > 0 && decimals % 10 == 0) {
        decimals /= 10;
        --keep;
    }
    for (int i = 0; i < keep; ++i) {
        *--p = (char)('0' + decimals % 10);
        decimals /= 10;
    }
    if (keep > 0) *--p = '.';
    do {
        *--p = (char)('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative) *--p = '-';
    out.append(p, (size_t)(text + sizeof text - p));
}

bool IsNumber(const Value& v) { return is_real(v) || is_bool(v) || is_int32(v) || is_int64(v); }

// The text of a value: null for undefined, a string as it is, a real as above, anything else as
// the runtime's string of it.
void AppendText(std::string& out, const Value& v) {
    if (is_undefined(v)) {
        out += "null";
    } else if (is_string(v)) {
        out += v.Text() ? v.Text() : "";
    } else if (is_real(v)) {
        AppendReal(out, v.Raw().real);
    } else {
        Value text = b::string(v);
        out += text.Text() ? text.Text() : "";
    }
}

Value Text(const Value& v) {
    std::string text;
    AppendText(text, v);
    return Value(text.c_str());
}

// A warning about value at the level g_qs_debug_json_encode sets: none, a debug line, a non-fatal
// error report or a fatal one.
void Warn(const Value& text, const Value& value) {
    Value level = global[g::g_qs_debug_json_encode];
    if (level <= 0) return;
    Value message = text + Value(": [") + b::typeof(value) + Value("] ") + Text(value);
    if (level <= 1) b::show_debug_message(message);
    else b::show_error(message, level > 2);
}

// A text as a JSON string: quotes around it, a backslash before each byte the escape table names,
// followed by the letter the table gives; every other byte as it is.
void AppendString(const char* s) {
    size_t n = strlen(s);
    if (n == 0) {
        g_out += "\"\"";
        return;
    }
    ValueRef escapes = global[g::g_qs_json_encode_str_esc].Peek();
    g_out += '"';
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        double e = escapes.Peek((int32_t)(unsigned char)s[i]).Real();
        if (e < 0) continue;
        g_out.append(s + start, i - start);
        g_out += '\\';
        g_out += (char)(int)e;
        start = i + 1;
    }
    g_out.append(s + start, n - start);
    g_out += '"';
}

void AppendString(const Value& text) {
    if (is_string(text)) return AppendString(text.Text() ? text.Text() : "");
    Value s = b::string(text);
    AppendString(s.Text() ? s.Text() : "");
}

bool TooDeep(const Value& depth) { return depth > global[g::g_qs_option_max_json_depth]; }

void Encode(Value value, const Value& depth);

// A member or element one level down: written in place when it is a string, a real or undefined
// within the depth limit, else by a qs_json_encode_rec of its own.
void EncodeChild(const Value& value, const Value& depth) {
    if (!TooDeep(depth)) {
        if (is_real(value)) return AppendReal(g_out, value.Raw().real);
        if (is_string(value)) return AppendString(value.Text() ? value.Text() : "");
        if (is_undefined(value)) {
            g_out += "null";
            return;
        }
    }
    s::qs_json_encode_rec(value, depth);
}

// A map key: a number as the runtime's text of it in quotes, a string as a JSON string. Any other
// key is warned about and written as its text in quotes, so that the member still reads back.
void AppendKey(const Value& key) {
    if (is_string(key)) return AppendString(key.Text() ? key.Text() : "");
    if (IsNumber(key)) {
        Value text = b::string(key);
        g_out += '"';
        g_out += text.Text() ? text.Text() : "";
        g_out += '"';
        return;
    }
    Warn("JSON does not support non-string/number keys", key);
    AppendString(Text(key));
}

void Encode(Value value, const Value& depth) {
    if (TooDeep(depth)) {
        std::string text = "Maximum encoding depth (";
        AppendText(text, global[g::g_qs_option_max_json_depth]);
        text += ") exceeded, check for circular references.";
        Warn(Value(text.c_str()), value);
        g_out += "null";
        return;
    }
    if (is_undefined(value)) {
        g_out += "null";
        return;
    }
    int32_t n = is_array(value) ? value.Length() : -1;
    bool marked = n > 1 && Same(value.Peek(0), global[g::g_qs_mark_t].Peek());
    if (marked) {
        value = Value(value.Peek(1));
        n = is_array(value) ? value.Length() : -1;
    }
    bool map = n > 2 && Same(value.Peek(0), global[g::g_qs_map_t].Peek());
    bool list = !map && n > 2 && Same(value.Peek(0), global[g::g_qs_list_t].Peek());
    if (map || list) {
        if (!marked && depth != 0 && !Value(global[g::g_qs_option_no_json_mark])) {
            Warn(Value(map ? "This map wasn't marked and thus is written as a number"
                           : "This list wasn't marked and thus is written as a number"),
                 value);
            AppendText(g_out, Value(value.Peek(1)));
            return;
        }
        Value id = value.Peek(1);
        if (!b::ds_exists(id, map ? 1 : 2)) {
            g_out += "null";
            return;
        }
        Value next = depth + 1;
        if (map) {
            g_out += '{';
            Value key = b::ds_map_find_first(id);
            Value size = b::ds_map_size(id);
            for (Value i = 0; i < size; ++i) {
                if (i > 0) g_out += ',';
                AppendKey(key);
                g_out += ':';
                EncodeChild(b::ds_map_find_value(id, key), next);
                key = b::ds_map_find_next(id, key);
            }
            g_out += '}';
        } else {
            g_out += '[';
            int32_t size = b::ds_list_size(id).Int();
            for (int32_t i = 0; i < size; ++i) {
                if (i > 0) g_out += ',';
                EncodeChild(b::ds_list_find_value(id, i), next);
            }
            g_out += ']';
        }
        return;
    }
    if (n >= 0) {
        Warn("Writing non-list arrays into JSON is undocumented behaviour", value);
        Value next = depth + 1;
        g_out += '[';
        for (int32_t i = 0; i < n; ++i) {
            if (i > 0) g_out += ',';
            EncodeChild(Value(value.Peek(i)), next);
        }
        g_out += ']';
        return;
    }
    if (is_string(value)) return AppendString(value.Text() ? value.Text() : "");
    if (IsNumber(value)) return AppendText(g_out, value);
    Warn("Not a supported JSON value", value);
    AppendString(Text(value));
}

}  // namespace

// The JSON text of a checked map; the empty string, after the misuse report, for anything else.
TSL_SCRIPT(qs_json_encode) {
    Value map = args[0];
    if (!is_array(map)) {
        map.Peek(0);   // the runtime's report of an index into a value that is no array
        return "";
    }
    if (!Same(map.Peek(0), global[g::g_qs_map_t].Peek())) {
        s::qs_impl_map_mismatch(map);
        return "";
    }
    if (Value(map.Peek(1)) == -1) {
        s::qs_impl_map_amiss(map);
        return "";
    }
    Value buffer = global[g::g_qs_json_buffer];
    b::buffer_seek(buffer, 0, 0);
    s::qs_json_encode_rec(map, 0);
    b::buffer_write(buffer, 1, 0);
    b::buffer_seek(buffer, 0, 0);
    return b::buffer_read(buffer, 11);
}

// Writes the JSON text of a value at a nesting depth at the position of g_qs_json_buffer.
TSL_SCRIPT(qs_json_encode_rec) {
    WriterScope scope;
    Encode(args[0], args[1]);
    return 0;
}

// Writes a text as a JSON string at the position of g_qs_json_buffer.
TSL_SCRIPT(qs_json_encode_str) {
    WriterScope scope;
    AppendString(args[0]);
    return 0;
}

TSL_SCRIPT(qs_json_encode_warn) {
    Warn(args[0], args[1]);
    return 0;
}

// The text of a value as the writer writes it (reals with at most 16 decimals, no trailing zeros).
TSL_SCRIPT(qs_json_std_Std_string) { return Text(args[0]); }

// Whether a value is written as a number: a real, a bool, an int32 or an int64.
TSL_SCRIPT(qs_json_std_tsl_NativeTypeHelper_isNumber) { return Value(IsNumber(args[0])); }
