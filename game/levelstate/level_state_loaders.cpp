// The level-state loaders: the campaign's own, which prefers the level's document in memory and
// keeps what it reads from the file, and the older one, which reads only the file and keeps
// nothing. Either checks the whole document before the room changes: a document that is not
// whole is a bad save, like a file whose signature does not match.
#include "levels/level_document.h"
#include "levelstate/level_state.h"

using namespace tsl;

namespace {

using namespace levelstate;

// Level n's file read and checked. False, after "bad save", when the file is not the game's or its
// document is not whole (a refused map is destroyed); otherwise `document` is a new map.
bool ReadStateFile(const Value& level, Value* document) {
    Value path = StatePath(level);
    b::show_debug_message("save found");
    Value read = s::scr_load_map_json_secure(path);
    b::show_debug_message(Value("curlvl ") + b::string(level));
    if (!(is_real(read) && read == -1)) {
        if (levels::CheckLevelDocument(read, path)) {
            *document = read;
            return true;
        }
        if (s::qs_exists(read, 1)) s::qs_map_destroy(read);
    }
    b::show_debug_message("bad save");
    return false;
}

// The room's level objects go, with their Destroy events seeing both flags at 1, and with them
// the physics particles within `reach` room sizes of the room's centre, either way.
void ClearRoom(double reach) {
    global[g::loading_custom_level] = 1;
    global[g::reloading_level] = 1;
    levels::DestroyLevelObjects();
    Value w = global[g::room_width], h = global[g::room_height];
    b::physics_particle_delete_region_box(w / 2, h / 2, w * reach, h * reach);
}

void EndLoad() {
    global[g::reloading_level] = 0;
    global[g::loading_custom_level] = 0;
}

}  // namespace

// (n): puts level n back as its document records it, from memory when entry n of
// `levelstate_sp` holds one, else from its file, which then stays in memory.
TSL_SCRIPT(scr_load_sp_track_json) {
    Value level = args[0];
    o::obj_control[v::loading] = 1;
    Value document = Entry(level);
    Value source;
    if (HoldsDocument(document)) {
        b::show_debug_message("levelstate qsmap found");
        source = Value("level ") + b::string(level) + "'s state in memory";
        if (!levels::CheckLevelDocument(document, source)) {
            b::show_debug_message("bad save");
            return 0;
        }
    } else {
        if (!b::file_exists(StatePath(level))) {
            b::show_debug_message("no save");
            return 0;
        }
        if (!ReadStateFile(level, &document)) return 0;
        // An emptied map the file's document takes the place of has no other holder.
        Value emptied = Entry(level);
        if (s::qs_exists(emptied, 1)) s::qs_map_destroy(emptied);
        SetEntry(level, document);
        source = StatePath(level);
    }
    ClearRoom(2);
    levels::RecreateFamilies(document, source);
    EndLoad();
    b::show_debug_message("level loaded");
    return 0;
}

// (n): puts level n back from its file alone; the document goes once the room is rebuilt, so a
// later load of level n reads the file again.
TSL_SCRIPT(load_sp_track_backup) {
    Value level = args[0];
    if (!b::file_exists(StatePath(level))) {
        b::show_debug_message("no save");
        return 0;
    }
    Value document;
    if (!ReadStateFile(level, &document)) return 0;
    ClearRoom(1);
    SetEntry(level, document);
    levels::RecreateFamilies(document, StatePath(level));
    s::qs_map_destroy(document);
    EndLoad();
    return 0;
}
