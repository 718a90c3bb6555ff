// Texts the game shows: race times, file sizes, the date of a Unix time stamp, left padding,
// templates filled with values and the width of a text in a font.
#include "game_code.h"

using namespace tsl;

// The value's text with whole copies of pad in front while it stays within width characters; never
// shortened.
TSL_SCRIPT(string_lpad) {
    Value text = b::string(args[0]);
    Value pad = args[1], width = args[2];
    Value length = b::string_length(text);
    if (!(length < width)) return text;
    Value count = div(width - length, b::string_length(pad));
    return b::string_repeat(pad, count) + text;
}

// Seconds as M:SS.CC, or H:MM:SS.CC from an hour on; seconds and hundredths are cut, not rounded.
TSL_SCRIPT(string_of_time) {
    Value t = args[0];
    if (t < 0) t = 0;
    Value tail = Value(":") + s::string_lpad(b::floor(t % 60), "0", 2) + Value(".") +
                 s::string_lpad(b::floor((t % 1) * 100), "0", 2);
    Value minutes = div(t, 60);
    if (minutes < 60) return b::string(minutes) + tail;
    return b::string(div(minutes, 60)) + Value(":") + s::string_lpad(b::floor(minutes % 60), "0", 2) + tail;
}

// A size in bytes as kilobytes, or as megabytes from 10000 kilobytes on.
TSL_SCRIPT(string_of_filesize) {
    Value kilobytes = args[0] / 1024;
    if (kilobytes < 10000) return b::string(kilobytes) + Value("KB");
    return b::string(kilobytes / 1024) + Value("MB");
}

// The date and time of a Unix time stamp in UTC, in the locale's full form, whatever time zone the
// date functions were set to (which is set again afterwards).
//
// The base date carries the half second the date functions put in every date they make, so its
// span from the epoch is a day and half a second; taken off the stamp as it is, that half second
// would make the increment, which counts whole seconds, fall one second short. The span is
// counted in whole seconds, and the rest goes on in whole days and seconds, so that a stamp past
// what one increment of seconds can carry is still exact.
TSL_SCRIPT(date_datetime_string_from_unix_time) {
    constexpr double kDay = 86400;
    Value zone = b::date_get_timezone();
    b::date_set_timezone(1);
    Value base = b::date_create_datetime(1970, 1, 2, 0, 0, 0);
    Value stamp = args[0] - b::floor(b::date_second_span(base, 25569));
    Value days = b::floor(stamp / kDay);
    Value date = b::date_inc_second(b::date_inc_day(base, days), stamp - days * kDay);
    Value text = b::date_datetime_string(date);
    b::date_set_timezone(zone);
    return text;
}

namespace {

bool IsEmpty(const Value& text) { return !text.Text() || !*text.Text(); }

// The template's pieces with the values between them, put together in sfmt_buf: value i after
// piece i - 1 (`chosen`: the value whose number the template gives there), empty texts skipped.
Value Fill(const Value& parts, Args args, bool chosen) {
    Value buffer = global[g::sfmt_buf];
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 13, parts.Peek(0));
    int32_t n = parts.Length();
    for (int32_t i = 1; i < n; ++i) {
        Value k = chosen ? Value(parts.Peek(ARRAY_INDEX_STRIDE + i)) : Value(i);
        if ((!chosen || k) && k < args.Count()) {
            Value text = b::string(args.Peek(k.Int()));
            if (!IsEmpty(text)) b::buffer_write(buffer, 13, text);
        }
        Value piece = parts.Peek(i);
        if (!IsEmpty(piece)) b::buffer_write(buffer, 13, piece);
    }
    b::buffer_write(buffer, 1, 0);
    b::buffer_seek(buffer, 0, 0);
    return b::buffer_read(buffer, 11);
}

}  // namespace

// The template with each "%" replaced by the next value; a "%" without a value by nothing. Each
// template is split once and kept in sfmt_map.
TSL_SCRIPT(sfmt) {
    Value format = args[0];
    Value parts = b::ds_map_find_value(global[g::sfmt_map], format);
    if (!is_array(parts)) {
        parts = Value::Array("");
        b::ds_map_set(global[g::sfmt_map], format, parts);
        Value rest = format;
        int32_t n = 0;
        Value pos = b::string_pos("%", rest);
        while (pos != 0) {
            Shared(parts)[n] = b::string_copy(rest, 1, pos - 1);
            ++n;
            rest = b::string_delete(rest, 1, pos);
            pos = b::string_pos("%", rest);
        }
        Shared(parts)[n] = rest;
    }
    return Fill(parts, args, false);
}

// The template with each "%" and the digit after it replaced by the value of that number (1 to 9);
// "%0", or a number past the values given, by nothing.
TSL_SCRIPT(sfmti) {
    Value format = args[0];
    Value parts = b::ds_map_find_value(global[g::sfmt_map], format);
    if (!is_array(parts)) {
        parts = Value::Array("");
        b::ds_map_set(global[g::sfmt_map], format, parts);
        Value rest = format;
        int32_t n = 0;
        Value pos = b::string_pos("%", rest);
        while (pos != 0) {
            Shared(parts)[0][n] = b::string_copy(rest, 1, pos - 1);
            ++n;
            Shared(parts)[1][n] = b::real(b::string_char_at(rest, pos + 1));
            rest = b::string_delete(rest, 1, pos + 1);
            pos = b::string_pos("%", rest);
        }
        Shared(parts)[0][n] = rest;
    }
    return Fill(parts, args, true);
}

// The width of the text in the font; the drawing font is left as it was.
TSL_SCRIPT(string_width_for) {
    Value old = b::draw_get_font();
    b::draw_set_font(args[1]);
    Value width = b::string_width(args[0]);
    b::draw_set_font(old);
    return width;
}
