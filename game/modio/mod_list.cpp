// The level list: one page of 12 levels asked of the mod service, a waiting page until it answers,
// and the reply turned into the result list the menu host keeps (its own copies of the levels'
// records) and the page state the list page pages with.
#include "game_code.h"
#include "modio/modio_record.h"
#include "modio/modio_screens.h"

using namespace tsl;

namespace {

constexpr int kPageSize = 12;
// More levels than a page holds are never shown; a reply may not make the list hold more.
constexpr int kMaxRecords = 100;

// The three numbers of a list reply, each whole and 0 to 2^31 − 1, and its "data" list.
struct Page {
    Value offset, count, total, data;
    bool Valid() const {
        return !is_undefined(offset) && !is_undefined(count) && !is_undefined(total) && s::qs_exists(data, 2);
    }
};

Page ReadPage(const Value& checked) {
    Page page;
    page.offset = modio::WholeAt(checked, {"result_offset"}, 0, modio::kMaxWhole);
    page.count = modio::WholeAt(checked, {"result_count"}, 0, modio::kMaxWhole);
    page.total = modio::WholeAt(checked, {"result_total"}, 0, modio::kMaxWhole);
    page.data = modio::Lookup(checked, {"data"});
    return page;
}

// The reply's levels as the list's own checked maps: the first kMaxRecords records that carry a
// level id; any other entry is left out.
void FillList(Inst& self, const Value& data) {
    Value list = Value::Array();
    int kept = 0;
    Value n = s::qs_list_size(data);
    for (Value i = 0; i < n && kept < kMaxRecords; ++i) {
        Value record = s::qs_list_find_value(data, i);
        if (!s::qs_exists(record, 1) || is_undefined(modio::ModId(record))) continue;
        list[kept++] = s::qs_json_clone(record);
    }
    self[v::ml_json] = list;
    self[v::ml_count] = kept;
}

}  // namespace

namespace modio {

void DropListed(const Value& index) {
    using target::self;
    Value count = self[v::ml_count];
    if (!(index >= 0 && index < count)) return;
    s::qs_map_destroy(self[v::ml_json][index]);
    Value list = Value::Array();
    for (Value i = 0; i < count; ++i)
        if (i != index) list[list.Length()] = self[v::ml_json][i];
    self[v::ml_json] = list;
    self[v::ml_count] = count - 1;
    global[g::_scr_modio_get_all_mods_count] = b::max(0, global[g::_scr_modio_get_all_mods_count] - 1);
    global[g::_scr_modio_get_all_mods_total] = b::max(0, global[g::_scr_modio_get_all_mods_total] - 1);
    Value offset = global[g::_scr_modio_get_all_mods_offset];
    global[g::_scr_modio_get_all_mods_next] =
        offset + global[g::_scr_modio_get_all_mods_count] < global[g::_scr_modio_get_all_mods_total] ? 1 : 0;
    if (ListsInstalled())
        global[g::_scr_modio_get_all_mods_filters] = Value::Array(s::modio_filter_in("id", global[g::dl_level_id]));
}

}  // namespace modio

TSL_SCRIPT(scr_modio_get_all_mods) {
    Value filters = args[0];
    Value offset = args.Count() > 1 ? Value(args[1]) : Value(0);
    Value sort = args.Count() > 2 ? Value(args[2]) : Value();
    Value back = self[v::mr_current];
    self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_get_all_mods_wait);
    global[g::_scr_modio_get_all_mods_limit] = kPageSize;
    global[g::_scr_modio_get_all_mods_filters] = filters;
    global[g::_scr_modio_get_all_mods_sort] = sort;
    s::modio_set_pagination(offset, kPageSize);
    b::show_debug_message(filters);
    s::modio_get_all_mods(filters, si::__lf_scr_modio_get_all_mods_got_the_mods, back, sort);
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_get_all_mods_wait) {
    s::mc_label(s::loc("menu_update", "switch_loading", "loading..."));
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_get_all_mods_got_the_mods) {
    Value reply = args[0], back = args[1];
    Value failure;
    Value checked = -1;
    Page page;
    if (global[g::g_modio_status] == 200) {
        checked = modio::CheckedCopy(reply);
        page = ReadPage(checked);
        if (page.Valid()) {
            global[g::_scr_modio_get_all_mods_offset] = page.offset;
            global[g::_scr_modio_get_all_mods_count] = page.count;
            global[g::_scr_modio_get_all_mods_total] = page.total;
            global[g::_scr_modio_get_all_mods_prev] = page.offset > 0 ? 1 : 0;
            global[g::_scr_modio_get_all_mods_next] = page.offset + page.count < page.total ? 1 : 0;
        } else {
            failure = "invalid reply";
        }
    } else {
        failure = global[g::g_modio_error_text];
        // A login the service no longer takes fails every list until the player logs out: the
        // message says how to mend it, as nothing else would.
        if (global[g::g_modio_status] == 401 && global[g::g_modio_is_logged_in])
            failure += Value("\n") + s::loc("menu_update", "login refused",
                                            "The mod service no longer takes your login: LOG OUT, then LOG IN again.");
    }
    TSL_WITH(o::obj_menu) {
        if (!is_undefined(failure)) {
            b::show_message(Value("Couldn't get the mods: ") + failure);
            self[v::mr_current] = back;
            continue;
        }
        s::ml_cleanup();
        FillList(self, page.data);
        self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_browse);
    }
    if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    return 0;
}

// Frees the listed mods' maps (each with what it nests) and empties the list; a list that was
// never filled is left alone.
TSL_SCRIPT(ml_cleanup) {
    if (self[v::ml_count] > 0) {
        for (Value i = 0; i < self[v::ml_count]; ++i) s::qs_map_destroy(self[v::ml_json][i]);
        self[v::ml_json] = Value::Array();
        self[v::ml_count] = 0;
    }
    return 0;
}

TSL_SCRIPT(scr_modio_show_json) {
    Value reply = args[0], label = args[1];
    Value line = Value("[") + b::string(global[g::g_modio_status]) + "] " + label + " ";
    if (global[g::g_modio_status] < 400) line += s::json_beautify(b::json_encode(reply));
    else line += b::string(global[g::g_modio_error_text]);
    b::show_debug_message(line);
    return 0;
}
