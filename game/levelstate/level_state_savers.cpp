// The level-state savers: the campaign's own, which keeps the level's document in memory and
// writes the file on request, and the older one, which writes the file and keeps nothing.
#include "levelstate/level_state.h"

using namespace tsl;

using namespace levelstate;

namespace {

constexpr int kOlderLevels = 45;   // the older saver gives levels 0 to 44 a map each

}  // namespace

// (level, mode, tofile): mode 0 keeps a state the level already holds, 1 replaces it, any other
// fills the level's map without clearing it. The lists of a cleared document stay alive: whoever
// read them before keeps what they held.
TSL_SCRIPT(scr_save_sp_track_json) {
    Value level = args[0], mode = args[1], tofile = args[2];
    Value map = Entry(level);
    if (mode == 0 && HoldsDocument(map)) {
        b::show_debug_message("level saved to qs_map");
        return false;
    }
    if (s::qs_exists(map, 1)) {
        if (mode == 1) s::qs_map_clear(map);
    } else {
        map = s::qs_map_create();
        SetEntry(level, map);
    }
    GatherLevel(level, map);
    if (tofile) {
        b::show_debug_message("saved leveldata to file");
        s::scr_save_map_json_secure(map, StatePath(level));
        return b::file_exists(StatePath(level));
    }
    return HoldsDocument(Entry(level));
}

// (n, [f]): with f 0 an existing file of level n is kept. The level's document is destroyed once
// written, so that level n's state is then read from its file.
TSL_SCRIPT(save_sp_track_backup) {
    self[v::saving] = 1;
    Value level = args[0];
    Value overwrite = args.Count() > 1 ? args[1] : Value(1);
    if (overwrite == 0 && b::file_exists(StatePath(level))) {
        b::show_debug_message("haha");
        return false;
    }
    for (int i = 0; i < kOlderLevels; ++i)
        if (!s::qs_exists(Entry(i), 1)) SetEntry(i, s::qs_map_create());
    SetEntry(kRoomStartCopy, s::qs_map_create());
    // A level past 44 holds no map yet; storing into its entry would stop the game.
    if (!s::qs_exists(Entry(level), 1)) SetEntry(level, s::qs_map_create());
    Value map = Entry(level);
    GatherLevel(level, map);
    s::scr_save_map_json_secure(map, StatePath(level));
    s::qs_map_destroy(map);
    return b::file_exists(StatePath(level));
}
