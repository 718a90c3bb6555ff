// The level page over the list: install, update or remove the chosen level, or open its page on
// the service's web site; the wait page while its archive downloads; and the download's
// completion, which hands the archive to the checked install. "Install" and "Update" put the new
// record into modio_config_map at once and keep the old one aside in the download's bound data,
// to be put back when the download or its archive fails; the disk changes only once a checked
// archive is ready. While the archive is on its way the page says it downloads, and offers
// neither removing nor installing it again.
#include "game_code.h"
#include "modio/mod_install.h"

using namespace tsl;

namespace {

// The bound data of a download: [mod id, its data folder, the old record or undefined, the new
// record's JSON text, the new record].
enum Bound : int { kId = 0, kFolder = 1, kOld = 2, kText = 3, kNew = 4 };

bool OnConsole() { return global[g::os_type] == 21; }

Value Text(const char* key) { return s::loc("menu_update", key, key); }

bool IsMap(const Value& v) { return s::qs_exists(v, 1) == Value(1); }

// A value at a path of map keys in a service record; undefined where the record has no map on the
// way (a record is outside input, and a read through a non-map would stop the game).
Value Field(const Value& record, std::initializer_list<const char*> keys) {
    Value v = record;
    for (const char* key : keys) {
        if (!IsMap(v)) return Value();
        v = s::qs_map_find_value(v, key);
    }
    return v;
}

// Only a web address is handed to the system: anything else in "profile_url" could start
// another program or open a local file.
bool IsWebAddress(const Value& url) {
    if (!is_string(url)) return false;
    Value lower = b::string_lower(url);
    return b::string_pos("https://", lower) == 1 || b::string_pos("http://", lower) == 1;
}

void CloseSubPage() { o::obj_menu[v::mr_submenu] = Value(); }

// The ids of the levels whose archive is on its way: their page says so until the download ends,
// well or not, instead of offering to remove a level whose files have not come.
bool Downloading(const Value& id) {
    Value ids = global[g::modio_downloading].Peek();
    if (!is_array(ids)) return false;
    for (int32_t i = 0; i < ids.Length(); ++i)
        if (Value(ids.Peek(i)) == id) return true;
    return false;
}

void MarkDownloading(const Value& id, bool on) {
    Value ids = global[g::modio_downloading].Peek();
    Value kept = Value::Array();
    if (is_array(ids))
        for (int32_t i = 0; i < ids.Length(); ++i)
            if (Value(ids.Peek(i)) != id) kept[kept.Length()] = ids.Peek(i);
    if (on) kept[kept.Length()] = id;
    global[g::modio_downloading] = kept;
}

// Puts the old record back in the place of the new one, unless an index run has rebuilt the map
// from the disk since (which then holds the old level's record already).
void RestoreRecord(const Value& data) {
    Value map = global[g::modio_config_map].Peek();
    Value id = data.Peek(kId), old = data.Peek(kOld), fresh = data.Peek(kNew);
    bool stillNew = IsMap(map) && IsMap(fresh) && Same(s::qs_map_find_value(map, id), fresh);
    if (!stillNew) {
        if (IsMap(old)) s::qs_map_destroy(old);
        return;
    }
    s::qs_map_destroy(fresh);
    if (IsMap(old)) s::qs_map_set(map, id, old);
    else s::qs_map_delete(map, id);
}

}  // namespace

TSL_SCRIPT(mdef_modio_item_menu) {
    Value index = self[v::ml_index];
    if (index < 0 || !(index < self[v::ml_count])) {
        self[v::mr_submenu] = Value();
        return 0;
    }
    Value record = self[v::ml_json][index];
    Value id = Field(record, {"stats", "mod_id"});
    Value map = global[g::modio_config_map];
    Value installed = s::qs_map_find_value(map, id);
    bool download = false;
    Value old;
    if (Downloading(id)) {
        s::mc_label("Downloading...");
    } else if (is_undefined(installed)) {
        if (s::mc_button(Text("Install"))) download = true;
    } else {
        Value have = Field(installed, {"modfile", "filehash", "md5"});
        Value listed = Field(record, {"modfile", "filehash", "md5"});
        if (!(is_string(have) && is_string(listed) && have == listed)) {
            if (s::mc_button(Text("Update"))) {
                download = true;
                old = installed;
                s::qs_map_delete(map, id);
            }
        } else {
            s::mc_label(Text("(up to date)"));
        }
        if (!download && s::mc_button(Text("Remove"))) {
            if (modio::RemoveLevel(id)) s::scr_index_downloaded_levels();
            self[v::mr_submenu] = Value();
        }
    }
    if (download) {
        Value fresh = s::qs_json_clone(record);
        s::qs_map_set(map, id, fresh);
        Value url = Field(record, {"modfile", "download", "binary_url"});
        self[v::mr_submenu] = s::cmn_menu_create(si::__lf_mdef_modio_item_menu_wait);
        Value folder = Value("modio/mods/") + b::string(id) + "/data";
        MarkDownloading(id, true);
        s::http_get_file_cb(url, modio::ArchivePath(id), si::__lf_mdef_modio_item_menu_zip_dl,
                            Value::Array(id, folder, old, s::qs_json_encode(fresh), fresh));
    }
    if (!OnConsole() && s::mc_button(Text("Open mod webpage"))) {
        Value url = Field(record, {"profile_url"});
        if (IsWebAddress(url)) s::scr_open_web_page(url);
    }
    if (s::mc_exit()) self[v::mr_submenu] = Value();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_item_menu_wait) {
    s::mc_label("Downloading...");
    if (s::mc_exit()) self[v::mr_submenu] = Value();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_item_menu_zip_dl) {
    Value path = args[1], data = args[2];
    Value id = data.Peek(kId);
    MarkDownloading(id, false);
    if (is_undefined(path)) {
        // A refused or cut download (an error page, a file past the download limit): whatever
        // arrived goes, the old record comes back, and the player is told, as for an archive
        // that cannot be installed, rather than left waiting on the wait page.
        if (b::file_exists(modio::ArchivePath(id))) b::file_delete(modio::ArchivePath(id));
        RestoreRecord(data);
        b::show_message(Value("Download failed for mod ") + b::string(id));
        return 0;
    }
    b::show_debug_message(s::sfmt("% exists? %", path, b::file_exists(path)));
    bool installed = modio::InstallArchive(id, path, data.Peek(kText));
    b::file_delete(path);
    if (installed) {
        if (IsMap(data.Peek(kOld))) s::qs_map_destroy(data.Peek(kOld));
        s::scr_index_downloaded_levels();
        CloseSubPage();
    } else {
        RestoreRecord(data);
        b::show_message(Value("Extraction failed for mod ") + b::string(id));
    }
    return 0;
}
