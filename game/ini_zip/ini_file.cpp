// INI documents bound to files: a plain text file or a secure map file whose one entry, under the
// empty key, is the INI text. A document is written back only when it was edited, so one that is
// only read (a language file) never touches its file.
#include "game_code.h"
#include "ini_zip/ini_records.h"

using namespace tsl;
using namespace ini;

namespace {

// The text of the file at the path, or undefined when there is none to read.
Value ReadText(const Value& path, bool secure) {
    if (secure) {
        Value map = b::ds_map_secure_load(path);
        if (map == -1) return Value();
        Value text = b::ds_map_find_value(map, "");
        b::ds_map_destroy(map);
        return text;
    }
    if (!b::file_exists(path)) return Value();
    Value buffer = b::buffer_load(path);
    // A file that exists but cannot be loaded reads as a missing one.
    if (buffer == -1) return Value();
    Value text = "";
    if (b::buffer_get_size(buffer) > 0) text = b::buffer_read(buffer, k::buffer_string);
    b::buffer_delete(buffer);
    return text;
}

// Writes the document to its bound file when it was edited; the flag is cleared first, so a
// write that fails is not tried again until the next edit.
void Flush(const Value& doc) {
    if (!static_cast<bool>(doc[kDocChanged])) return;
    Shared(doc)[kDocChanged] = 0;
    Value storage = doc[kDocStorage];
    if (storage == kStoragePlain) {
        Value text = s::file_ini_print(doc);
        Value file = b::file_text_open_write(doc[kDocPath]);
        if (file != -1) {
            b::file_text_write_string(file, text);
            b::file_text_close(file);
        }
    } else if (storage == kStorageSecure) {
        Value map = b::ds_map_create();
        b::ds_map_set(map, "", s::file_ini_print(doc));
        b::ds_map_secure_save(map, doc[kDocPath]);
        b::ds_map_destroy(map);
    }
}

}  // namespace

TSL_SCRIPT(file_ini_open) {
    Value path = args[0];
    bool secure = args.Count() > 1 ? static_cast<bool>(args[1]) : false;
    Value text = ReadText(path, secure);
    Value doc = is_undefined(text) ? s::file_ini_create() : s::file_ini_parse(text);
    Shared(doc)[kDocStorage] = secure ? kStorageSecure : kStoragePlain;
    Shared(doc)[kDocPath] = path;
    return doc;
}

TSL_SCRIPT(file_ini_flush) {
    Flush(args[0]);
    return 0;
}

TSL_SCRIPT(file_ini_close) {
    Value doc = args[0];
    Flush(doc);
    s::file_ini_destroy(doc);
    return 0;
}

TSL_SCRIPT(file_ini_bind) {
    Value doc = args[0];
    Value path = args.Count() > 1 ? args[1] : Value();
    bool secure = args.Count() > 2 ? static_cast<bool>(args[2]) : false;
    Shared(doc)[kDocPath] = path;
    Shared(doc)[kDocStorage] = is_undefined(path) ? kStorageNone : secure ? kStorageSecure : kStoragePlain;
    Shared(doc)[kDocChanged] = 1;
    return 0;
}
