// Loading a custom level: the level map loader and its entry points, the level file of the
// custom level index and the editor's map kept in memory over a test drive.
#include "levels/level_document.h"

using namespace tsl;

namespace levels {

bool LoadLevelMap(const Value& document, const Value& source) {
    if (!CheckLevelDocument(document, source)) return false;
    global[g::reloading_level] = 1;
    TSL_WITH(o::obj_control) { target::self[v::playingcustom] = 1; }
    DestroyLevelObjects();
    RecreateFamilies(document, source);
    Value saved = s::qs_map_find_value(document, "bgsaved");
    if ((is_real(saved) || is_bool(saved)) && saved == 1) {
        s::scr_clear_backgrounds();
        ApplyBackground(document, source);
    }
    global[g::reloading_level] = 0;
    return true;
}

bool LoadDownloadedLevel(const Value& number) {
    Value ids = global[g::dl_level_id];
    if (!is_real(number) || number < 0 || number >= ids.Length()) return false;
    // The installer names each level's folder by its mod id.
    Value folder = Value("modio/mods/") + b::string(ids[number]) + "/data/";
    Value file = b::file_find_first(folder + "*.dat", 0);
    b::file_find_close();
    if (file == "") return false;
    Value path = folder + file;
    Value text, document;
    if (!ReadLevelFile(path, path, &text) || !DecodeLevelText(text, path, &document)) return false;
    bool loaded = LoadLevelMap(document, path);
    s::qs_map_destroy(document);
    if (loaded) global[g::loading_custom_level] = 0;
    return loaded;
}

bool RoomPlayable() {
    return b::instance_exists(o::obj_platform_startpos) && b::instance_exists(o::obj_platform_finish);
}

}  // namespace levels

TSL_SCRIPT(scr_load_custom_level_json) {
    levels::LoadLevelMap(args[0], "a level map");
    return 0;
}

// A level of the index that cannot be loaded (its file gone, unreadable or refused) leaves the
// room as it is and the load pending, as a missing file does.
TSL_SCRIPT(scr_load_custom_level) {
    Value names = global[g::custom_levelname];
    Value number = args[0];
    if (!is_real(number) || number < 0 || number >= names.Length()) return 0;
    Value name = Value(global[g::custom_levelname])[number];
    if (!levels::IsPlainName(name)) return 0;
    Value path = Value("my_levels/") + name + ".dat";
    if (!b::file_exists(path)) return 0;
    Value text, document;
    if (!levels::ReadLevelFile(path, path, &text) || !levels::DecodeLevelText(text, path, &document)) return 0;
    levels::LoadLevelMap(document, path);
    s::qs_map_destroy(document);
    global[g::loading_custom_level] = 0;
    return 0;
}

TSL_SCRIPT(scr_load_temp_custom_level) {
    RValue held = RValue_Undefined();
    self[v::levelmap].Get(&held);
    Value map = Value::Adopt(held);
    if (!s::qs_exists(map, 1)) return 0;
    if (levels::LoadLevelMap(map, "the test drive's level")) global[g::loading_custom_level] = 0;
    return 0;
}
