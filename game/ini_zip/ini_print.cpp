// The INI text printer: the document's sections and items in order, with only the punctuation
// around names, keys and values decided here. Every line break and blank of the output comes from
// an item of the document.
#include "game_code.h"
#include "ini_zip/ini_records.h"

using namespace tsl;
using namespace ini;

namespace {

bool Holds(const Value& text, const char* part) { return b::string_pos(part, text) > 0; }

bool HoldsLineBreakOrQuote(const Value& text) { return Holds(text, "\r") || Holds(text, "\n") || Holds(text, "\""); }

// The quoted form: the inverse of the parser's unescaping, in the same order.
void WriteQuoted(const Value& builder, const Value& text) {
    Value escaped = b::string_replace_all(text, "\r", "\\r");
    escaped = b::string_replace_all(escaped, "\n", "\\n");
    escaped = b::string_replace_all(escaped, "\"", "\\\"");
    b::buffer_write(builder, k::buffer_u8, 34);
    b::buffer_write(builder, k::buffer_text, escaped);
    b::buffer_write(builder, k::buffer_u8, 34);
}

// Keys and values: quoted when the option says so, when they would lose blanks at their ends
// written bare, or when they hold a line break or a double quote.
void WriteKeyOrValue(const Value& builder, Value text, GlobalId quoteAll) {
    // A number or a bool stored by a raw write prints as its runtime text.
    if (is_real(text) || is_int32(text) || is_int64(text) || is_bool(text)) text = b::string(text);
    if (global[quoteAll] || s::file_ini_print_rf_trim(text) || HoldsLineBreakOrQuote(text)) WriteQuoted(builder, text);
    else b::buffer_write(builder, k::buffer_text, text);
}

void WriteText(const Value& builder, const Value& text) { b::buffer_write(builder, k::buffer_text, text); }

}  // namespace

TSL_SCRIPT(file_ini_print) {
    Value doc = args[0];
    Value builder = b::buffer_create(4, k::buffer_grow, 1);
    Value sections = doc[kDocSections];
    Value sectionCount = b::ds_list_size(sections);
    for (Value i = 0; i < sectionCount; ++i) {
        Value section = b::ds_list_find_value(sections, i);
        Value name = section[kSecName];
        if (name != "") {
            Value headBreak = section[kSecHeadBreak];
            // A text never begins with the head break of its first header.
            if (!is_undefined(headBreak) && b::buffer_tell(builder) > 0) {
                Value kind = headBreak[kItemKind];
                if (kind == kItemSeparator || kind == kItemComment) WriteText(builder, headBreak[kItemPayload]);
            }
            b::buffer_write(builder, k::buffer_u8, 91);
            if (Holds(name, "]") || HoldsLineBreakOrQuote(name)) WriteQuoted(builder, name);
            else WriteText(builder, name);
            b::buffer_write(builder, k::buffer_u8, 93);
        }
        Value items = section[kSecItems];
        Value itemCount = b::ds_list_size(items);
        for (Value j = 0; j < itemCount; ++j) {
            Value item = b::ds_list_find_value(items, j);
            Value kind = item[kItemKind];
            if (kind == kItemSeparator || kind == kItemComment) {
                WriteText(builder, item[kItemPayload]);
            } else if (kind == kItemPair) {
                Value pair = item[kItemPayload];
                WriteKeyOrValue(builder, pair[kPairKey], g::g_file_ini_quote_keys);
                WriteText(builder, pair[kPairKeySep]);
                WriteKeyOrValue(builder, pair[kPairValue], g::g_file_ini_quote_values);
            }
        }
    }
    Value text = s::string_builder_print(builder);
    b::buffer_delete(builder);
    return text;
}

TSL_SCRIPT(file_ini_print_rf_trim) {
    Value text = args[0];
    Value length = b::string_length(text);
    if (length == 0) return true;
    Value first = b::string_char_at(text, 1);
    Value last = b::string_char_at(text, length);
    return first == " " || first == "\t" || last == " " || last == "\t";
}

TSL_SCRIPT(string_builder_print) {
    Value builder = args[0];
    Value position = b::buffer_tell(builder);
    b::buffer_write(builder, k::buffer_u8, 0);
    b::buffer_seek(builder, k::buffer_seek_start, 0);
    Value text = b::buffer_read(builder, k::buffer_string);
    b::buffer_seek(builder, k::buffer_seek_start, position);
    return text;
}
