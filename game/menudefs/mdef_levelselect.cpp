// The level select page of the lobby and the one the host sees after a multiplayer game. Both
// offer the level group (when the player has own or downloaded levels) and the level within it.
#include "game_code.h"
#include "levels/level_document.h"
#include "menudefs/level_choice.h"

using namespace tsl;

namespace {

// What the group selector can offer, worked out afresh in every run.
struct Groups {
    int mode = 0;              // 0 built-in only, 1 and own levels, 2 and downloads, 3 all three
    Value firstReady = 0;      // the first own level that can be played
    Value firstDownload = -1;  // the first downloaded level that can be played, -1 for none
};

// The own levels the index holds, playable or not: its tables may run longer, kept from an index
// that held more.
Value OwnCount() {
    Value count = global[g::custom_level_tot_count];
    Value names = global[g::custom_levelname].Peek();
    return count < names.Length() ? count : Value(names.Length());
}

// The downloaded levels listed: the name table holds a blank while none is.
Value DownloadCount() {
    Value count = global[g::dl_level_count];
    Value names = global[g::dl_levelname].Peek();
    return count < names.Length() ? count : Value(names.Length());
}

bool Ready(GlobalId table, const Value& i) {
    Value ready = global[table].Peek();
    return is_array(ready) && i < ready.Length() && ready[i] == 1;
}

// The first of `count` levels that can be played, -1 when none can.
Value FirstReady(GlobalId table, const Value& count) {
    for (Value i = 0; i < count; ++i)
        if (Ready(table, i)) return i;
    return -1;
}

// What keeps the chosen level from being raced, for the page to say, or "" when nothing does
// (built-in and downloaded levels are never offered unless they can be raced).
Value ChosenLevelMissing() {
    if (global[g::levelgroup] != 1 || global[g::currentlevel] >= OwnCount()) return "";
    return levels::OwnLevelMissing(global[g::currentlevel]);
}

// Said under the level selector while the chosen level cannot be raced (the selector's box has no
// room for more than the name); the page's start button then starts nothing.
bool RefusesChosenLevel() {
    Value missing = ChosenLevelMissing();
    if (missing == "") return false;
    s::mc_label(s::loc("menu_update", "level not ready", "Not ready") + ": " + missing + ", " +
                s::loc("menu_update", "level cannot be raced", "so it cannot be raced"));
    return true;
}

Groups Survey() {
    Groups groups;
    // Every listed own level is offered, those that cannot be raced marked as not ready: a level
    // saved without a finish is not lost from the list.
    bool own = OwnCount() > 0;
    if (own) {
        Value first = FirstReady(g::custom_lvl_ready, OwnCount());
        groups.firstReady = first < 0 ? Value(0) : first;
    }
    // A downloaded level without a start or a finish is listed but never offered for a race.
    groups.firstDownload = FirstReady(g::dl_lvl_ready, DownloadCount());
    bool downloads = groups.firstDownload >= 0;
    groups.mode = own && downloads ? 3 : downloads ? 2 : own ? 1 : 0;
    return groups;
}

// The own-level selector fired: the next or previous listed level, ready or not.
void StepOwn(Inst& self) {
    Value selected = self[v::selectedlevel];
    const Value count = OwnCount();
    if (count <= 0) return;
    if (global[g::g_cmn_menu_result] == -1) selected = selected <= 0 || selected >= count ? count - 1 : selected - 1;
    else selected = selected < count - 1 ? selected + 1 : Value(0);
    self[v::selectedlevel] = selected;
    self[v::lvlname] = global[g::custom_levelname][selected];
    global[g::currentlevel] = selected;
}

// The selector of a group of levels that may not all be played, fired: one turn of the list at
// most, passing over the levels that cannot be played; with none left the selector stays put
// instead of stepping for ever.
void StepOverUnready(Inst& self, GlobalId names, GlobalId ready, const Value& count) {
    Value selected = self[v::selectedlevel];
    const int64_t length = count.Int();
    const Value step = global[g::g_cmn_menu_result];
    bool found = false;
    for (int64_t turn = 0; turn < length && !found; ++turn) {
        if (step == -1) selected = selected <= 0 || selected > length ? Value(length - 1) : selected - 1;
        else selected = selected < length - 1 ? selected + 1 : Value(0);
        found = Ready(ready, selected);
    }
    if (!found) return;
    self[v::selectedlevel] = selected;
    self[v::lvlname] = global[names][selected];
    global[g::currentlevel] = selected;
}

// The group selector fired: the next group, showing its first level.
void StepGroup(Inst& self, const Groups& groups) {
    global[g::currentlevel] = 0;
    Value group = global[g::levelgroup];
    if (groups.mode == 1) global[g::levelgroup] = group == 0 ? 1 : 0;
    else if (groups.mode == 2) global[g::levelgroup] = group == 0 ? 2 : 0;
    else if (groups.mode == 3) global[g::levelgroup] = s::mc_scroller_loop_array(global[g::levelgroupname], group);
    group = global[g::levelgroup];
    if (group == 0) {
        self[v::lvlname] = global[g::mp_levelname][0];
    } else if (group == 1) {
        if (OwnCount() > 0) {
            self[v::lvlname] = global[g::custom_levelname][groups.firstReady];
            global[g::currentlevel] = groups.firstReady;
        }
    } else if (group == 2 && groups.firstDownload >= 0) {
        self[v::lvlname] = global[g::dl_levelname][groups.firstDownload];
        global[g::currentlevel] = groups.firstDownload;
    }
    self[v::selectedlevel] = global[g::currentlevel];
}

// The level selector fired: the next level of the group. A locked built-in level shows as locked
// and chooses the first level; own levels that cannot be raced are chosen and the page says they
// are not ready, downloaded ones are passed over.
void StepLevel(Inst& self) {
    Value group = global[g::levelgroup];
    if (group == 0) {
        Value selected = s::mc_scroller_loop_array(global[g::mp_levelname], self[v::selectedlevel]);
        self[v::selectedlevel] = selected;
        Value unlocked = global[g::mp_level_locked];
        if (selected >= unlocked) {
            self[v::lvlname] =
                s::loc("menu", "level locked", "locked") + " " + b::string(selected - unlocked + 1);
            global[g::currentlevel] = 0;
        } else {
            self[v::lvlname] = global[g::mp_levelname][selected];
            global[g::currentlevel] = selected;
        }
    } else if (group == 1) {
        StepOwn(self);
    } else if (group == 2) {
        StepOverUnready(self, g::dl_levelname, g::dl_lvl_ready, DownloadCount());
    }
}

// A built-in level past the unlocked ones is shown (by its number); the match would play level 0.
bool ShowsLockedLevel(Inst& self) {
    Value selected = self[v::selectedlevel];
    return global[g::levelgroup] == 0 && is_real(selected) && selected >= global[g::mp_level_locked] &&
           selected < Value(global[g::mp_levelname].Peek()).Length() && global[g::currentlevel] == 0;
}

// The selector's text worked out from the chosen group and level on every run, so that it never
// names a level another page or group left in it: the level the match will be played on, or a
// locked level's number while one is shown.
void ShowChosenLevel(Inst& self) {
    Value group = global[g::levelgroup], level = global[g::currentlevel];
    if (ShowsLockedLevel(self)) {
        self[v::lvlname] = s::loc("menu", "level locked", "locked") + " " +
                           b::string(self[v::selectedlevel] - global[g::mp_level_locked] + 1);
        return;
    }
    self[v::selectedlevel] = level;
    if (group == 0 && level < Value(global[g::mp_levelname].Peek()).Length()) self[v::lvlname] = global[g::mp_levelname][level];
    else if (group == 1 && level < OwnCount()) self[v::lvlname] = global[g::custom_levelname][level];
    else if (group == 2 && level < DownloadCount()) self[v::lvlname] = global[g::dl_levelname][level];
}

// The chosen level's name, for the party page's level button.
void FollowChoice(Inst& self) {
    Value group = global[g::levelgroup];
    Value level = global[g::currentlevel];
    if (group == 0) self[v::lselect] = global[g::mp_levelname][level];
    else if (group == 1 && level < OwnCount()) self[v::lselect] = global[g::custom_levelname][level];
    else if (group == 2) self[v::lselect] = global[g::dl_levelname][level];
}

}  // namespace

namespace menudefs {

void ShowHeldLevel(Inst& self) {
    Value group = global[g::levelgroup], level = global[g::currentlevel];
    bool listed = false;
    if (is_real(level) && level >= 0) {
        if (group == 0) {
            listed = level < global[g::mp_level_locked] && level < Value(global[g::mp_levelname].Peek()).Length();
        } else if (group == 1) {
            listed = level < OwnCount() && Ready(g::custom_lvl_ready, level);
        } else if (group == 2) {
            listed = level < DownloadCount() && Ready(g::dl_lvl_ready, level);
        }
    }
    if (!listed) {
        global[g::levelgroup] = 0;
        global[g::currentlevel] = 0;
    }
    FollowChoice(self);
}

}  // namespace menudefs

TSL_SCRIPT(mdef_levelselect) {
    Groups groups = Survey();
    s::mc_header(s::loc("menu", "select level", "select level"));
    ShowChosenLevel(self);
    if (groups.mode > 0 && s::mc_scroller(global[g::levelgroupname][global[g::levelgroup]],
                                          s::loc("menu", "levelselect0", "level group:")))
        StepGroup(self, groups);
    if (s::mc_scroller(self[v::lvlname], s::loc("menu", "levelselect1", "level:"))) StepLevel(self);
    FollowChoice(self);
    // A locked level is shown by its number but cannot be played: Done refuses it and says so,
    // rather than playing the first level in its place.
    bool locked = ShowsLockedLevel(self);
    bool refused = RefusesChosenLevel();
    if (locked) s::mc_label(s::loc("menu_update", "locked level start", "locked levels cannot be played yet"));
    if (s::mc_button(s::loc("menu", "Done", "Done")) && !refused && !locked) {
        s::scr_sync_level_choice();
        self[v::mr_current] = self[v::mr_party];
    }
    // The way back keeps the level that will be played, which the page shows again next time.
    if (s::mc_exit()) {
        self[v::selectedlevel] = global[g::currentlevel];
        s::scr_sync_level_choice();
        self[v::mr_current] = self[v::mr_party];
    }
    return 0;
}

TSL_SCRIPT(mdef_levelselect_endgame) {
    Groups groups = Survey();
    Value x = b::display_get_gui_width() / 2;
    Value y = b::display_get_gui_height() / 2 + 100;
    s::mc_header(s::loc("menu", "select next level", "Select next level"));
    ShowChosenLevel(self);
    // The level selector keeps its row when the group selector is absent.
    if (groups.mode > 0 && s::mc_scroller_flex_pos(x, y, global[g::levelgroupname][global[g::levelgroup]],
                                                   s::loc("menu", "levelselect0", "Level group:")))
        StepGroup(self, groups);
    if (s::mc_scroller_flex_pos(x, y + 80, self[v::lvlname], s::loc("menu", "levelselect1", "level:")))
        StepLevel(self);
    FollowChoice(self);
    // A locked level is shown by its number but cannot be raced: the start waits for a level
    // that can, and the page says so, rather than starting the first level in its place.
    bool locked = global[g::levelgroup] == 0 && self[v::selectedlevel] >= global[g::mp_level_locked];
    bool refused = RefusesChosenLevel();
    if (s::mc_button_flex_pos(s::loc("menu", "start", "Start game"), x, y + 140) && !locked && !refused) {
        // The choice travels ahead of the start, so every peer knows the room before it starts.
        s::scr_sync_level_choice();
        s::rpc_call(si::__lf_mdef_levelselect_endgame_letsgo);
    }
    if (locked) {
        s::mc_reposition(x, y + 210);
        s::mc_label(s::loc("menu_update", "locked level start", "locked levels cannot be played yet"));
    }
    if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_gamesum_mp];
        self[v::darkbackground] = 0;
        if (b::instance_exists(o::obj_game_summary)) TSL_WITH(o::obj_game_summary) self[v::visible] = 1;
    }
    return 0;
}
