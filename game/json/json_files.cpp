// Signed JSON files (the JSON text of a checked map, "#", its HMAC-SHA1 under hmac_key as 40
// lowercase hexadecimal digits, "#"), plain JSON files, whole text files and the copy of a map
// through its JSON text.
//
// Files are written through the runtime's text files, which write a temporary file and rename it
// over the old one when closed: a save cut short leaves the previous file whole.
#include <cstring>
#include <string>

#include "data/file_handles.h"
#include "data/save_area.h"
#include "game_code.h"

using namespace tsl;

namespace {

bool OnConsole() { return global[g::os_type] == 21; }

// The console build brackets its writes with its save-data services; the desktop never does.
void MountConsoleSaveData() {
    b::switch_save_data_unmount();
    b::switch_save_data_mount(global[g::switch_my_account_id]);
}

// The text of a file read line by line, the line ends dropped.
Value ReadLinesJoined(const Value& file) {
    Value content = "";
    while (!b::file_text_eof(file)) {
        content += b::file_text_read_string(file);
        b::file_text_readln(file);
    }
    return content;
}

void WriteWhole(const Value& text, const Value& path) {
    Value file = b::file_text_open_write(path);
    b::file_text_write_string(file, text);
    b::file_text_close(file);
}

// The text as the whole file, written as the runtime's text files write it (a line feed without a
// carriage return before it becomes CR LF), but through the save area's write, which answers
// whether the file reached the disk: the text files' close cannot say so to the game. A write the
// save area refuses is said on the console with the file and the system's reason.
bool SaveWhole(const Value& text, const Value& name) {
    Value shown = is_string(text) ? text : b::string(text);
    const std::string out = FileText_WithCrLf(shown.Text() ? shown.Text() : "");
    Value file = is_string(name) ? name : b::string(name);
    if (LoadSave_WriteFile(file.Text() ? file.Text() : "", out.data(), (int64_t)out.size())) return true;
    LoadSave_ReportFailedWrite();
    return false;
}

}  // namespace

// Writes the map's JSON text followed by "#", its digest under hmac_key and "#". The map stays the
// caller's.
TSL_SCRIPT(scr_save_map_json_secure) {
    Value text = s::qs_json_encode(args[0]);
    Value digest = s::sha1_string_utf8_hmac(global[g::hmac_key], text);
    text = text + Value("#") + digest + Value("#");
    if (OnConsole()) MountConsoleSaveData();
    WriteWhole(text, args[1]);
    if (OnConsole()) b::switch_save_data_commit();
    return 0;
}

// A new checked map from a signed file, or -1 when the digest does not match its JSON text (or the
// text is no JSON). The digest and the text are found by their distance from the end, so neither
// "#" is looked at and line breaks anywhere are dropped before the check.
TSL_SCRIPT(scr_load_map_json_secure) {
    Value file = b::file_text_open_read(args[0]);
    // A file that cannot be opened is refused like a bad one, without reading on a closed handle.
    if (file < 0) return -1;
    Value content = ReadLinesJoined(file);
    b::file_text_close(file);
    Value n = b::string_length(content);
    Value stored = b::string_copy(content, n - 40, 40);
    Value json = b::string_copy(content, 1, n - 42);
    Value digest = s::sha1_string_utf8_hmac(global[g::hmac_key], json);
    if (strcmp(stored.Text() ? stored.Text() : "", digest.Text() ? digest.Text() : "") != 0) return -1;
    return s::qs_json_decode(json);
}

// HMAC-SHA1 (RFC 2104) of the message's bytes under the key's bytes, as 40 lowercase hexadecimal
// digits, built on the runtime's SHA-1 over three fixed buffers.
TSL_SCRIPT(sha1_string_utf8_hmac) {
    Value key = args[0], message = args[1];
    const Value block = 64, length = 20;
    Value innerSize = block + b::string_byte_length(message);
    Value outerSize = block + length;
    Value keyBlock = b::buffer_create(block, 0, 1);
    Value inner = b::buffer_create(innerSize, 0, 1);
    Value outer = b::buffer_create(outerSize, 0, 1);
    if (b::string_byte_length(key) > block) {
        Value k = b::sha1_string_utf8(key);
        for (int i = 0; i < 20; ++i) b::buffer_write(keyBlock, 1, s::hex_string_byte(k, i));
    } else {
        b::buffer_write(keyBlock, 13, key);
    }
    for (int i = 0; i < 64; ++i) {
        int byte = b::buffer_peek(keyBlock, i, 1).Int();
        b::buffer_poke(inner, i, 1, byte ^ 0x36);
        b::buffer_poke(outer, i, 1, byte ^ 0x5c);
    }
    b::buffer_seek(inner, 0, 64);
    b::buffer_write(inner, 13, message);
    Value innerDigest = b::buffer_sha1(inner, 0, innerSize);
    b::buffer_seek(outer, 0, 64);
    for (int i = 0; i < 20; ++i) b::buffer_write(outer, 1, s::hex_string_byte(innerDigest, i));
    Value result = b::buffer_sha1(outer, 0, outerSize);
    b::buffer_delete(keyBlock);
    b::buffer_delete(inner);
    b::buffer_delete(outer);
    return result;
}

// The value of byte i of a text of lowercase hexadecimal digits; any other character counts 0.
TSL_SCRIPT(hex_string_byte) {
    Value hex = args[0], i = args[1];
    Value high = b::ord(b::string_char_at(hex, i * 2 + 1));
    Value low = b::ord(b::string_char_at(hex, i * 2 + 2));
    Value value = 0;
    if (low >= 48 && low <= 57) value += low - 48;
    else if (low >= 97 && low <= 102) value += low - 87;
    if (high >= 48 && high <= 57) value += (high - 48) * 16;
    else if (high >= 97 && high <= 102) value += (high - 87) * 16;
    return value;
}

// The bytes of a file up to its first zero byte, line ends included. A file that is missing or
// empty gives the empty text, where reading on would stop with the buffer's errors.
TSL_SCRIPT(string_load) {
    Value buffer = b::buffer_load(args[0]);
    if (buffer < 0) return "";
    Value text = "";
    if (b::buffer_get_size(buffer) > 0) text = b::buffer_read(buffer, 11);
    b::buffer_delete(buffer);
    return text;
}

// Writes the text as the whole file: 1, or 0 when it did not reach the disk (the old file, if
// any, stays as it was).
TSL_SCRIPT(string_save) {
    if (OnConsole()) MountConsoleSaveData();
    bool written = SaveWhole(args[0], args[1]);
    if (OnConsole()) b::switch_save_data_commit();
    return written ? 1 : 0;
}

TSL_SCRIPT(qs_json_load) { return s::qs_json_decode(s::string_load(args[0])); }

TSL_SCRIPT(qs_json_save) { return s::string_save(s::qs_json_encode(args[0]), args[1]); }

// A deep copy of a checked map made through its JSON text, or -1.
TSL_SCRIPT(qs_json_clone) { return s::qs_json_decode(s::qs_json_encode(args[0])); }

// The checked map of a JSON file read line by line with the line ends dropped; -1 when the file
// cannot be opened or holds no JSON.
TSL_SCRIPT(scr_load_map_json) {
    Value file = b::file_text_open_read(args[0]);
    if (file < 0) return -1;
    Value text = ReadLinesJoined(file);
    b::file_text_close(file);
    return s::qs_json_decode(text);
}

TSL_SCRIPT(scr_save_map_json) {
    Value text = s::qs_json_encode(args[0]);
    if (OnConsole()) MountConsoleSaveData();
    WriteWhole(text, args[1]);
    if (OnConsole()) MountConsoleSaveData();
    return 0;
}
