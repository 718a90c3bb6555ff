// The level page over the list: install, update or remove the chosen level, or open its page on
// the service's web site; the question REMOVE asks; the wait page while its archive downloads; and
// the download's completion, which hands the archive to the checked install. The record map and
// the disk change only once a checked archive is in: until then the level is what it was (not
// installed, or the old version), and every page says its archive is on its way, with what has
// come of it. A level put in closes whatever sub-page is open, back on the list. A failed download
// or archive is told, and the page that offered the install comes back offering it again.
#include <string>

#include "game_code.h"
#include "modio/level_downloads.h"
#include "modio/mod_install.h"
#include "modio/modio_record.h"
#include "modio/modio_reply.h"
#include "modio/modio_screens.h"

using namespace tsl;

namespace {

// The bound data of a download: [mod id, its data folder, the new record's JSON text].
enum Bound : int { kId = 0, kFolder = 1, kText = 2 };
// An entry of modio_downloading: [mod id, current_time at the start, the page that last showed it
// (the wait page, or the level page reopened)].
enum Entry : int { kEntryId = 0, kEntryStart = 1, kEntryWait = 2 };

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

// Whether the menu shows this page as its sub-page.
bool ShownAsSubPage(const Value& page) {
    return b::instance_exists(o::obj_menu) && Same(o::obj_menu[v::mr_submenu], page);
}

// A fresh level page in place of the sub-page shown, laid out at once: the frame in which the
// level's state changes already shows the buttons of its new state.
void ShowFreshLevelPage() {
    TSL_WITH(o::obj_menu) {
        Value page = s::cmn_menu_create(si::mdef_modio_item_menu);
        target::self[v::mr_submenu] = page;
        s::cmn_menu_update(page);
    }
}

// The record of the level the list's tile chose, undefined when its index lies outside the list.
Value ChosenRecord(Inst& self) {
    Value index = self[v::ml_index];
    return index >= 0 && index < self[v::ml_count] ? Value(self[v::ml_json][index]) : Value();
}

// The entry of a list of [id, ...] arrays held in a global whose id is `id`; undefined for none.
Value EntryOf(GlobalId list, const Value& id) {
    Value entries = global[list].Peek();
    if (!is_array(entries)) return Value();
    for (int32_t i = 0; i < entries.Length(); ++i) {
        Value entry = entries.Peek(i);
        if (is_array(entry) && Value(entry.Peek(0)) == id) return entry;
    }
    return Value();
}

// The list without id's entry, and with `entry` in its place when one is given.
void SetEntry(GlobalId list, const Value& id, const Value* entry) {
    Value entries = global[list].Peek();
    Value kept = Value::Array();
    if (is_array(entries))
        for (int32_t i = 0; i < entries.Length(); ++i) {
            Value e = entries.Peek(i);
            if (is_array(e) && Value(e.Peek(0)) != id) kept[kept.Length()] = e;
        }
    if (entry) kept[kept.Length()] = *entry;
    global[list] = kept;
}

const char* const kNoAddress = "the level has no download address";

// Why a download failed, from the callback's error text: the runtime reports a reply without a
// whole body under the status it had and, after it, why the body is not whole (it stalled, was cut
// short or was refused for its size) and whether none of it came; a reply that never began names
// no more.
// An answer that came with an error status is named with what the service said in it, when it
// said something.
Value DownloadReason(const Value& error, const Value& said) {
    if (is_string(error) && b::string_pos("HTTP ", error) == 1) {
        Value status = b::string_digits(b::string_copy(error, 6, 3));
        if (status != "" && b::real(status) >= 300) {
            Value reason = Value("the service answered ") + status;
            if (is_string(said) && said != "") reason += Value(": ") + said;
            return reason;
        }
        // A stall before any of the body came stopped nothing that had begun.
        if (b::string_pos(" stalled", error) > 0)
            return b::string_pos(", nothing came", error) > 0 ? "the download never began: nothing of the archive came"
                                                               : "the download stalled: the service stopped sending the archive";
        if (b::string_pos(" cut short", error) > 0) return "the download was cut off before the archive was whole";
        if (b::string_pos(" too large", error) > 0) return "the archive is larger than a level may be";
        return "no archive came from the service";
    }
    if (error == "Malformed redirect") return "the service sent it nowhere";
    if (error == "Invalid call") return kNoAddress;
    return "no archive came from the service";
}

// What the service said in the body of a download it answered with an error status; undefined
// when it said nothing the client reads, or sent more than a reply may hold.
Value ServiceAnswer(const Value& path) {
    Value buffer = b::buffer_load(path);
    if (buffer < 0) return Value();
    Value text;
    Value size = b::buffer_get_size(buffer);
    if (size > 0 && size <= modio::kMaxReplyBytes) text = b::buffer_read(buffer, 11);
    b::buffer_delete(buffer);
    return modio::ServiceErrorText(text);
}

// The install of `id` failed: the player is told what failed, the failure stays on the level's
// page, and a page still showing this download gives way to a fresh level page, whose first
// choice is the install again.
void Fail(const Value& id, const char* what, const Value& reason) {
    Value entry = EntryOf(g::modio_downloading, id);
    Value wait = is_array(entry) ? Value(entry.Peek(kEntryWait)) : Value();
    SetEntry(g::modio_downloading, id, nullptr);
    Value failure = Value::Array(id, Value(what) + " failed: " + reason);
    SetEntry(g::modio_install_failures, id, &failure);
    b::show_message(Value(what) + " failed for mod " + b::string(id) + ": " + reason);
    if (!is_array(wait)) return;
    if (ShownAsSubPage(wait)) ShowFreshLevelPage();
}

// A failure told on the level page, in lines as wide as the page's column between the list and the
// level's details panel (the column's half-width left of the panel, whose left edge lies 680
// pixels from the GUI's right edge): on one line a long reason ran under the panel's picture and
// its "Failed to load" text.
void FailureLines(const Value& failure) {
    Value previous = b::draw_get_font();
    s::draw_set_fnt_size(2, global[g::fntid]);
    Value column = 2 * (b::display_get_gui_width() - 680 - 20 - b::display_get_gui_width() / 2);
    std::string text = failure.Text() ? failure.Text() : "";
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t cut = text.find(' ', start);
        std::string word = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && b::string_width(b::string_upper(Value(longer.c_str()))) > column) {
            s::mc_label(Value(line.c_str()));
            line = word;
        } else {
            line = longer;
        }
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    if (!line.empty()) s::mc_label(Value(line.c_str()));
    b::draw_set_font(previous);
}

// The two labels of a download under way.
void ShowDownload(const Value& id) {
    s::mc_label("Downloading...");
    s::mc_label(modio::DownloadProgress(id));
}

}  // namespace

namespace modio {

bool Downloading(const Value& id) { return is_array(EntryOf(g::modio_downloading, id)); }

Value DownloadProgress(const Value& id) {
    Value entry = EntryOf(g::modio_downloading, id);
    if (!is_array(entry)) return "";
    double bytes = 0, length = -1;
    FileDownloadSoFar(ArchivePath(id), &bytes, &length);
    Value text = s::string_of_filesize(bytes < 0 ? 0 : bytes);
    if (length > 0) text += Value(" of ") + s::string_of_filesize(length);
    Value seconds = b::floor((global[g::current_time] - entry.Peek(kEntryStart)) / 1000);
    return text + ", " + b::string(b::max(seconds, 0)) + "s";
}

Value InstallFailure(const Value& id) {
    Value entry = EntryOf(g::modio_install_failures, id);
    return is_array(entry) ? Value(entry.Peek(1)) : Value("");
}

void ForgetDownloads() {
    global[g::modio_downloading] = Value::Array();
    global[g::modio_install_failures] = Value::Array();
}

}  // namespace modio

TSL_SCRIPT(mdef_modio_item_menu) {
    Value record = ChosenRecord(self);
    // The id names the level's folders: the page closes on a record whose id could name none, as
    // the list leaves such a record out.
    Value id = modio::ModId(record);
    if (is_undefined(id)) {
        self[v::mr_submenu] = Value();
        return 0;
    }
    Value installed = s::qs_map_find_value(global[g::modio_config_map], id);
    bool download = false;
    if (modio::Downloading(id)) {
        Value entry = EntryOf(g::modio_downloading, id);
        Shared(entry)[kEntryWait] = self[v::mr_submenu];
        ShowDownload(id);
    } else {
        Value failure = modio::InstallFailure(id);
        if (failure != "") FailureLines(failure);
        if (is_undefined(installed)) {
            if (s::mc_button(Text("Install"))) download = true;
        } else {
            Value have = Field(installed, {"modfile", "filehash", "md5"});
            Value listed = Field(record, {"modfile", "filehash", "md5"});
            if (!(is_string(have) && is_string(listed) && have == listed)) {
                if (s::mc_button(Text("Update"))) download = true;
            } else {
                s::mc_label(Text("(up to date)"));
            }
            // REMOVE is the first choice of an installed level's page, under the cursor when the
            // page opens: it asks before it deletes, so that no press meant for another page (a
            // second one after INSTALL, given as the level went in) takes the level away.
            if (!download && s::mc_button(Text("Remove")))
                self[v::mr_submenu] = s::cmn_menu_create(si::__lf_mdef_modio_item_menu_sure_remove);
        }
    }
    // A record with no file (an upload whose file never went up is listed so) or whose address is
    // no web address has nothing to download: the page says so and offers the same again.
    Value archive = download ? modio::AddressAt(record, {"modfile", "download", "binary_url"}) : Value();
    if (download && is_undefined(archive)) {
        Fail(id, "Download", kNoAddress);
        download = false;
    }
    if (download) {
        // The record goes with the download and is written with the level's files; the map
        // learns it from the index once they are in.
        Value text = s::qs_json_encode(record);
        Value wait = s::cmn_menu_create(si::__lf_mdef_modio_item_menu_wait);
        self[v::mr_submenu] = wait;
        Value folder = Value("modio/mods/") + b::string(id) + "/data";
        SetEntry(g::modio_install_failures, id, nullptr);
        Value entry = Value::Array(id, global[g::current_time], wait);
        SetEntry(g::modio_downloading, id, &entry);
        s::http_get_file_cb(archive, modio::ArchivePath(id), si::__lf_mdef_modio_item_menu_zip_dl,
                            Value::Array(id, folder, text));
    }
    if (!OnConsole() && s::mc_button(Text("Open mod webpage"))) {
        // Only a web address is handed to the system: anything else in "profile_url" could start
        // another program or open a local file.
        Value url = modio::AddressAt(record, {"profile_url"});
        if (!is_undefined(url)) {
            s::scr_open_web_page(url);
        } else {
            // Told where a page that could not be opened is told, for as long.
            self[v::web_notice_text] = s::loc("menu_update", "no mod webpage", "the service names no web page for this level");
            self[v::web_notice_until] = global[g::current_time] + 10000;
        }
    }
    if (s::mc_exit()) self[v::mr_submenu] = Value();
    return 0;
}

// The question REMOVE asks, its first choice keeping the level, so that the accept key or button
// pressed again and again never deletes it, and a press of the pointer where REMOVE stood keeps it
// too. Kept, or left by the back item, the level's page comes back.
TSL_SCRIPT(__lf_mdef_modio_item_menu_sure_remove) {
    Value index = self[v::ml_index];
    Value id = modio::ModId(ChosenRecord(self));
    if (is_undefined(id)) {
        self[v::mr_submenu] = Value();
        return 0;
    }
    s::mc_label(Text("Remove this level?"));
    if (s::mc_button(Text("No, keep it"))) {
        self[v::mr_submenu] = s::cmn_menu_create(si::mdef_modio_item_menu);
    } else if (s::mc_button(Text("Yes, remove it"))) {
        if (modio::RemoveLevel(id)) s::scr_index_downloaded_levels();
        SetEntry(g::modio_install_failures, id, nullptr);
        if (modio::ListsInstalled()) {
            // The installed levels' list no longer holds it: back on the list without it.
            modio::DropListed(index);
            self[v::mr_submenu] = Value();
            return 0;
        }
        // The level's page comes back offering what a level not installed offers: the menu host
        // lays the fresh page out in this step, so the frame shows "Install" at once.
        self[v::mr_submenu] = s::cmn_menu_create(si::mdef_modio_item_menu);
    } else if (s::mc_exit()) {
        self[v::mr_submenu] = s::cmn_menu_create(si::mdef_modio_item_menu);
    }
    return 0;
}

// The wait page shows the download of the level whose page opened it.
TSL_SCRIPT(__lf_mdef_modio_item_menu_wait) {
    Value id = Field(ChosenRecord(self), {"stats", "mod_id"});
    if (modio::Downloading(id)) ShowDownload(id);
    else s::mc_label("Downloading...");
    if (s::mc_exit()) self[v::mr_submenu] = Value();
    return 0;
}

TSL_SCRIPT(__lf_mdef_modio_item_menu_zip_dl) {
    Value error = args[0], path = args[1], data = args[2];
    if (!is_array(data) || data.Length() <= kText) return 0;
    Value id = data.Peek(kId);
    if (is_undefined(path) || !is_undefined(error)) {
        // A refused or cut download (an error status, a file past the download limit, a reply that
        // stopped): whatever arrived goes, and the level stays as it was. An error status's body
        // is the service's answer, and what it says is told.
        // The download is written to the level's archive name (the reply's path is that name),
        // so deleting it takes whatever arrived, a reply without a path included.
        Value said = is_undefined(path) ? Value() : ServiceAnswer(path);
        if (b::file_exists(modio::ArchivePath(id))) b::file_delete(modio::ArchivePath(id));
        Fail(id, "Download", DownloadReason(error, said));
        return 0;
    }
    b::show_debug_message(s::sfmt("% exists? %", path, b::file_exists(path)));
    Value why = "";
    bool installed = modio::InstallArchive(id, path, data.Peek(kText), &why);
    b::file_delete(path);
    if (installed) {
        SetEntry(g::modio_downloading, id, nullptr);
        SetEntry(g::modio_install_failures, id, nullptr);
        s::scr_index_downloaded_levels();
        // Whatever sub-page is open closes (the wait page, the level page reopened over the
        // download, another level's page): the player is back on the list, whose tile shows the
        // level installed. A level page put up here took the player's next press, given to the
        // wait page, on its first choice, REMOVE.
        TSL_WITH(o::obj_menu) { target::self[v::mr_submenu] = Value(); }
    } else {
        Fail(id, "Extraction", why);
    }
    return 0;
}
