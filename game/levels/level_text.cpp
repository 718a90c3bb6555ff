// The document check: a level text or document from outside is looked at whole before anything in
// the room changes. Also the forms of the names a level map stores: the level's save name and its
// editor room.
#include <string>

#include "data/save_area.h"
#include "levels/level_families.h"

using namespace tsl;

namespace levels {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A character a file name may not hold: a folder separator or a control character.
bool Separator(char c) { return c == '/' || c == '\\' || (unsigned char)c < 32 || c == 127; }

}  // namespace

bool CheckLevelText(const Value& text, const Value& source) {
    if (!is_string(text)) {
        Refuse(source, "no level text");
        return false;
    }
    if (Value(b::string_byte_length(text)).Real() > kMaxLevelBytes) {
        Refuse(source, "over 1 MiB");
        return false;
    }
    // The JSON reader would wrap any other value in a map of its own.
    const char* p = text.Text();
    while (*p && IsSpace(*p)) ++p;
    if (*p != '{') {
        Refuse(source, "no JSON object");
        return false;
    }
    return true;
}

bool CheckLevelDocument(const Value& document, const Value& source) {
    if (!s::qs_exists(document, 1)) {
        Refuse(source, "no level map");
        return false;
    }
    double entries = 0;
    for (int f = 0; f < kFamilyCount; ++f) {
        const FamilyKeys& family = KeysOf(static_cast<Family>(f));
        for (int k = 0; k < family.count; ++k) {
            const char* key = family.keys[k].key;
            Value list = s::qs_map_find_value(document, key);
            if (!s::qs_exists(list, 2)) {
                Refuse(source, is_undefined(list) ? Value("\"") + key + "\" missing" : Value("no list under \"") + key + "\"");
                return false;
            }
            if (family.keys[k].column == kName) entries += Value(s::qs_list_size(list)).Real();
        }
    }
    if (entries > kMaxLevelEntries) {
        Refuse(source, Value("over ") + b::string(kMaxLevelEntries) + " entries");
        return false;
    }
    return true;
}

bool DecodeLevelText(const Value& text, const Value& source, Value* document) {
    if (!CheckLevelText(text, source)) return false;
    Value decoded = s::qs_json_decode(text);
    if (is_real(decoded) && decoded == -1) {
        Refuse(source, "not JSON");
        return false;
    }
    if (!CheckLevelDocument(decoded, source)) {
        if (s::qs_exists(decoded, 1)) s::qs_map_destroy(decoded);
        return false;
    }
    *document = decoded;
    return true;
}

bool ReadLevelFile(const Value& path, const Value& source, Value* text) {
    Value buffer = b::buffer_load(path);
    if (buffer < 0) return false;
    Value size = b::buffer_get_size(buffer);
    bool fits = size.Real() <= kMaxLevelBytes;
    if (!fits) Refuse(source, "over 1 MiB");
    else *text = size > 0 ? Value(b::buffer_read(buffer, k::buffer_string)) : Value("");
    b::buffer_delete(buffer);
    return fits;
}

Value WithWriteReason(const Value& notice) {
    const char* reason = LoadSave_FailedWriteReason();
    return reason && *reason ? notice + ": " + reason : notice;
}

Value SaveName(const Value& name) {
    std::string text = is_string(name) ? name.Text() : Value(b::string(name)).Text();
    if (text.find_first_not_of(' ') == std::string::npos) return Value("");
    for (char& c : text)
        if (Separator(c)) c = '_';
    // A file whose name starts with a dot is hidden from the player's file browser.
    for (size_t i = 0; i < text.size() && text[i] == '.'; ++i) text[i] = '_';
    return Value(text.c_str());
}

// Levels saved before names lost their leading dots keep loading: only what could lead out of
// the folder, or name no file, is refused.
bool IsPlainName(const Value& name) {
    if (!is_string(name)) return false;
    std::string text = name.Text();
    if (text.empty() || text == "." || text == "..") return false;
    for (char c : text)
        if (Separator(c)) return false;
    return true;
}

double EditorRoom(const Value& room) {
    Value index = room;
    if (is_string(room)) {
        index = b::asset_get_index(room);
        if (index < 0 || !b::room_exists(index) || b::room_get_name(index) != room) return -1;
    } else if (!is_real(room)) {
        return -1;
    }
    double r = index.Real();
    return r == 106 || r == 107 || r == 108 ? r : -1;
}

}  // namespace levels
