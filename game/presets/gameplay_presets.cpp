// Gameplay presets: the listing with display names, the file count the other writers share, the
// writer of a user preset, the loader that has the host set the rules on every peer, and the
// start choice of the default gameplay, shop and crate presets.
#include "game_code.h"
#include "preset_files.h"

using namespace tsl;

namespace {

// The file keys in the order the loader reads them, with the caller's table each one fills.
struct Column {
    const char* key;
    VarId table;
};
const Column kColumns[] = {
    {"rounds", v::rounds},    {"rtime", v::rtime},         {"btime", v::btime},       {"pts", v::pts},
    {"deathstart", v::dstart}, {"spointer", v::spoint},   {"cpointer", v::cpoint},   {"autoinv", v::ainv},
    {"showinv", v::showi},    {"keepinv", v::keepi},       {"maxbtime", v::mbtime},   {"spdrun", v::spdrun},
    {"skiptut", v::skiptuto}, {"showadvisor", v::showadvisor},
};

Value DisplayName(const Value& name) {
    if (presets::SameName(name, "Starter")) return s::loc("settings names", "Starter", "Starter");
    if (presets::SameName(name, "Pro")) return s::loc("settings names", "Pro", "Pro");
    if (presets::SameName(name, "Veteran")) return s::loc("settings names", "Veteran", "Veteran");
    if (presets::SameName(name, "ultra noob")) return s::loc("settings names_new", "noob", "Ultra noob");
    return name;
}

// A preset file that cannot be read keeps its place in the list with every value absent; the
// file itself is left as it is.
Value ReadPreset(const Value& file) {
    Value path = Value("settings/") + file;
    Value map = s::scr_load_map_json(path);
    if (!presets::IsMap(map)) presets::ReportBadFile("gameplay", path);
    return map;
}

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value); }

// A number rule that arrives absent or not a number (from a damaged or incomplete preset) keeps
// the value it had: the rounds, timers and points would otherwise read as nothing mid-match.
// Returns false for a value that is neither a number nor absent.
bool SetNumberRule(GlobalId rule, const Value& value) {
    if (IsNumber(value)) global[rule] = value;
    return IsNumber(value) || is_undefined(value);
}

// A switch takes a number, or the absent value a user preset gives for the switches it does not
// store (off); anything else (a text, a list) keeps the switch as it was, since every reader's
// truth test would stop on it. Returns false for such a value.
bool SetSwitch(GlobalId rule, const Value& value) {
    bool fits = IsNumber(value) || is_bool(value) || is_undefined(value);
    if (fits) global[rule] = value;
    return fits;
}

}  // namespace

TSL_SCRIPT(scr_index_gameplay_settings) {
    Value count = presets::ListFolder(self, "settings/*.dat");
    self[v::gameplaysettingscount] = count;
    for (Value i = 0; i < count; ++i) {
        Value map = ReadPreset(self[v::settings_file][i]);
        Value name = presets::Find(map, "name");
        self[v::loc_gameplaysettingsname][i] = DisplayName(name);
        global[g::gameplaysettingsname][i] = name;
        if (presets::IsMap(map)) s::qs_map_destroy(map);
    }
    return 0;
}

TSL_SCRIPT(get_settings_count) { return presets::ListFolder(self, Value(args[0]).Text() ? Value(args[0]).Text() : ""); }

TSL_SCRIPT(scr_save_gamesettings_json) {
    Value map = s::qs_map_create();
    s::qs_map_add(map, "name", self[v::custom_setup_name]);
    s::qs_map_add(map, "rounds", global[g::gamerounds]);
    s::qs_map_add(map, "btime", global[g::buildtime]);
    s::qs_map_add(map, "rtime", global[g::racetime]);
    s::qs_map_add(map, "pts", global[g::startingpoints]);
    s::qs_map_add(map, "deathstart", global[g::death_restart]);
    s::qs_map_add(map, "spointer", global[g::shoppointer]);
    s::qs_map_add(map, "cpointer", global[g::checkpointer]);
    s::qs_map_add(map, "autoinv", global[g::autoselectinv]);
    s::qs_map_add(map, "showinv", global[g::draw_info]);
    s::qs_map_add(map, "keepinv", global[g::keepinvitems]);
    s::qs_map_add(map, "maxbtime", global[g::maxbuildtime]);
    s::scr_save_map_json(map, args[0]);
    s::qs_map_destroy(map);
    if (b::steam_initialised() && !b::steam_get_achievement("MY_WAY")) b::steam_set_achievement("MY_WAY");
    return 0;
}

TSL_SCRIPT(scr_load_gamesettings_json) {
    Value wanted = args[0];
    Value candidate = 0;
    Value count = presets::ListFolder(self, "settings/*.dat");
    self[v::levelcount] = count;
    for (Value i = 0; i < count; ++i) {
        Value map = ReadPreset(self[v::settings_file][i]);
        global[g::gameplaysettingsname][i] = presets::Find(map, "name");
        for (const Column& column : kColumns) self[column.table][i] = presets::Find(map, column.key);
        if (presets::IsMap(map)) s::qs_map_destroy(map);
        // No break: when several files carry the name, the last one listed wins.
        if (presets::SameName(global[g::gameplaysettingsname][i], wanted)) candidate = i;
    }
    self[v::selected] = candidate;
    // An empty folder has no preset to send: the rules stay as they are.
    if (count == 0) return 0;
    if (global[g::g_rpc_net_is_server]) {
        Value at = self[v::selected];
        s::rpc_call(self[v::rounds][at], self[v::btime][at], self[v::mbtime][at], self[v::rtime][at],
                    self[v::pts][at], self[v::dstart][at], self[v::spoint][at], self[v::cpoint][at],
                    self[v::ainv][at], self[v::showi][at], self[v::keepi][at], self[v::spdrun][at],
                    self[v::skiptuto][at], self[v::showadvisor][at], si::__lf_scr_load_gamesettings_json_);
    }
    return 0;
}

// The rules call: the host's fourteen rules, in the order of its arguments (the build time comes
// third, before the race time).
TSL_SCRIPT(__lf_scr_load_gamesettings_json_) {
    if (!presets::FromServer()) return 0;
    if (!presets::ArgumentsGiven(args, 14, "rules")) return 0;
    int misfits = 0;
    const GlobalId numbers[] = {g::gamerounds, g::buildtime, g::maxbuildtime, g::racetime, g::startingpoints};
    for (int k = 0; k < 5; ++k) misfits += !SetNumberRule(numbers[k], args[k]);
    const GlobalId switches[] = {g::death_restart, g::shoppointer, g::checkpointer, g::autoselectinv, g::draw_info,
                                 g::keepinvitems,  g::speedrunmode, g::skiptut,      g::tutorialadvisor};
    for (int k = 0; k < 9; ++k) misfits += !SetSwitch(switches[k], args[5 + k]);
    if (misfits > 0)
        s::rpc_warn(Value("rules call: ") + b::string(misfits) + Value(" rule(s) that are no number kept as they were"));
    return 0;
}

// The host's rules screen tells the other peers' rules screens which preset it picked.
TSL_SCRIPT(__lf_obj_adv_gameplay_settings_step_) {
    if (!presets::FromServer()) return 0;
    if (!presets::ArgumentsGiven(args, 1, "rules screen pick")) return 0;
    Value name = args[0];
    TSL_WITH(o::obj_adv_gameplay_settings) {
        b::event_perform(k::ev_alarm, 0);
        self[v::customname] = name;
    }
    return 0;
}

namespace {

// The first position whose name is wanted; the field keeps its value when none is.
void Pick(Inst& self, GlobalId names, const char* wanted, VarId field) {
    Value list = global[names].Peek();
    Value length = list.Length();
    for (Value i = 0; i < length; ++i) {
        if (presets::SameName(list[i], wanted)) {
            self[field] = i;
            return;
        }
    }
}

// The name at the caller's chosen position; undefined when the caller never chose one or the
// position is past the list (only when writing the built-in presets failed).
Value Chosen(Inst& self, GlobalId names, const char* field, VarId var) {
    if (!b::variable_instance_exists(self[v::id], field)) return Value();
    Value list = global[names].Peek();
    Value at = self[var];
    if (!is_real(at) || at < 0 || at >= list.Length()) return Value();
    return list[at];
}

}  // namespace

TSL_SCRIPT(scr_load_start_settings) {
    Pick(self, g::gameplaysettingsname, "Starter", v::selectedgameplaysetting);
    Pick(self, g::cratesettingsname, "Balanced", v::selectedcratesetting);
    Pick(self, g::shopsettingsname, "Supermarket", v::selectedshopsetting);
    s::scr_load_gamesettings_json(
        Chosen(self, g::gameplaysettingsname, "selectedgameplaysetting", v::selectedgameplaysetting));
    s::scr_load_shop_settings_json(Chosen(self, g::shopsettingsname, "selectedshopsetting", v::selectedshopsetting));
    s::scr_load_crate_settings_json(
        Chosen(self, g::cratesettingsname, "selectedcratesetting", v::selectedcratesetting));
    return 0;
}
