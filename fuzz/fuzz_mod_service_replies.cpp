// The mod service's replies, which come from outside: the packed game is started once and taken to
// the title menu, where its mod-service controller lives; each input is a reply, its first two
// bytes the HTTP status (big-endian, 14 bits) and how the transfer ended (the first byte's two
// high bits) and the rest the body, handed to modio_async_http as the final report of a pending
// entry filed without sending, as the runtime's HTTP layer reports it: a transfer that ended whole
// (transfer status 0 when a body came, -1 when none did) or one cut short with what came (-1: the
// transfer ended before the body's announced length, the connection closed, stalled or timed out,
// after the response's headers), and either one, when the higher bit is set, after a progress
// report of the request (status 1), which no handler may take for the reply. The entry's callback
// reads the reply map's keys. A runtime error stops the run, and so does an entry left pending or a map,
// list or buffer left alive.
//
// The same reply is then handed, the same way, to each handler of the mod screens: the token
// check (optional or not, by the status's low bits), the e-mail request, the code exchange and the
// level list, each as the one login check or list request in progress, on the title menu's menu
// object, and the level upload's two completions (a new mod taken as made sends the level file,
// whose request the same reply answers; no temporary file may stay); a list that opens is drawn for a frame, its tiles' thumbnails known to have failed, so
// that the active tile reads its record. The first listed levels' pages are then opened from their
// tiles and every button on them pressed, as a player presses it (the install or update, the
// remove, the web page), over the level not installed, installed as listed and installed as an
// older file: a page that starts no download says why, and one it starts is ended as a download
// that never began, whose failure is told. Then the menu, the login state and the list are put
// back.
//
// The same input then drives a callback-style download through a redirect: its body up to the
// first line break is a 302's "Location", the rest the body of the final reply to the follow-up
// (a download when the status is odd, a text otherwise), its transfer ended as the reply's did.
// The redirect is offered through the callback registry as the network controller's HTTP event
// offers it; the runtime's starters are stand-ins that start nothing, refusing what the runtime
// refuses (an argument that is no text raises its type error, as it does in play). The callback
// must run once in all, and the registry must be left with nothing filed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/async.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "modio/level_downloads.h"
#include "modio/modio_record.h"
#include "modio/modio_reply.h"
#include "platform/input_inject.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

constexpr double kRequest = 1e9;
constexpr double kRedirected = 2e9;
// The request a completion sends on (the level upload's second one), as the runtime would number it.
constexpr double kFollowing = 3e9;
const char* const kFile = "modio/temp/fuzz.bin";

// The test callback's script index, its calls, and the follow-ups the stand-ins started.
double g_callback = -1;
int g_callbacks = 0;
int g_started = 0;

// A body that is no JSON prints the checked reader's error; thousands a second would drown the
// fuzzer's own output.
void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

// The indexes the next map, list and buffer would get.
struct Next {
    double map, list, buffer;
    bool operator!=(const Next& o) const { return map != o.map || list != o.list || buffer != o.buffer; }
};

Next NextIndexes() {
    Value map = b::ds_map_create(), list = b::ds_list_create(), buffer = b::buffer_create(1, k::buffer_fixed, 1);
    b::ds_map_destroy(map);
    b::ds_list_destroy(list);
    b::buffer_delete(buffer);
    return {map.Real(), list.Real(), buffer.Real()};
}

// A follow-up the runtime would start takes the next id; any other address is refused (-1). Its
// texts are read as the runtime reads them: an address or a file name of a kind that is no text nor
// number is the runtime's type error, which ends the game in play.
void StartStandIn(RValue& result, CInstance*, CInstance*, int argc, RValue* argv) {
    for (int i = 0; i < argc; ++i) Arg_GetString(argv, i);
    const char* url = argc > 0 ? RValue_GetText(&argv[0]) : nullptr;
    const bool web = url && (strncmp(url, "http://", 7) == 0 || strncmp(url, "https://", 8) == 0);
    if (web) ++g_started;
    result = RValue_Real(web ? kRedirected + g_started : -1);
}

// No web browser is started; the page is told none could be, as on a machine with no opener.
void NoOpener(RValue& result, CInstance*, CInstance*, int, RValue*) { result = RValue_Real(1); }

// The completion of the login checks: it only counts.
int g_completions = 0;
TSL_SCRIPT(fuzz_login_done) {
    ++g_completions;
    return 0;
}

// How the input's reply was transferred (its first byte's high bits).
struct Transfer {
    bool cut = false;        // ended before the body's announced length: -1, with what came
    bool progress = false;   // a progress report of the request came first
};
Transfer g_transfer;

// The HTTP event map handed to the client's handler; whether it took it.
bool Handled(const Value& event) {
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = event.Int();
    Value handled;
    TSL_WITH(o::obj_modio) { handled = s::modio_async_http(); }
    g_AsyncLoad = saved;
    return handled == Value(1);
}

// Hands the reply to the client's handler as the final report of the pending request `id`, after
// a progress report when the transfer had one (which must not be taken for the reply); false when
// it was not taken as that request's reply.
bool Report(double id, const Value& text, double status) {
    const Value url = "https://api.mods.invalid/v1/games/1/mods";
    const Value length = b::string_byte_length(text);
    if (g_transfer.progress) {
        Value progress = b::ds_map_create();
        b::ds_map_set(progress, "id", id);
        b::ds_map_set(progress, "status", 1);
        b::ds_map_set(progress, "url", url);
        b::ds_map_set(progress, "contentLength", length + 1);
        b::ds_map_set(progress, "sizeDownloaded", length);
        const bool taken = Handled(progress);
        b::ds_map_destroy(progress);
        if (taken || !b::ds_map_exists(global[g::g_modio_req_tsl_http_map], id)) {
            fprintf(stderr, "a progress report was taken for the request's reply\n");
            abort();
        }
    }
    Value event = b::ds_map_create();
    b::ds_map_set(event, "id", id);
    b::ds_map_set(event, "url", url);
    b::ds_map_set(event, "result", text);
    b::ds_map_set(event, "http_status", status);
    // A transfer cut short had its response's headers, which announced more than came.
    Value headers = -1;
    if (g_transfer.cut) {
        headers = b::ds_map_create();
        b::ds_map_set(headers, "Content-Length", b::string(length + 1));
        b::ds_map_set(event, "response_headers", headers);
    }
    b::ds_map_set(event, "status", length > 0 && !g_transfer.cut ? 0 : -1);
    const bool taken = Handled(event);
    b::ds_map_destroy(event);
    if (g_transfer.cut) b::ds_map_destroy(headers);
    return taken && !b::ds_map_exists(global[g::g_modio_req_tsl_http_map], id);
}

// The same for a request of `callback` with `data` filed without sending.
bool Deliver(const Value& callback, const Value& data, const Value& text, double status) {
    modio::FileEntry(kRequest, callback, data);
    return Report(kRequest, text, status);
}

// A request a completion sends is filed under kFollowing and never leaves.
void SendStandIn(RValue& result, CInstance*, CInstance*, int, RValue*) { result = RValue_Real(kFollowing); }

// The one login check in progress, as scr_modio_ensure_login leaves it on the main page, and the
// one list request.
void BeginLoginCheck(const Value& menu) {
    global[g::g_modio_ensure_login_back] = at(menu)[v::mr_main];
    global[g::g_modio_ensure_login_prompt] = "";
    global[g::g_modio_ensure_login_cc] = Value::Array(b::asset_get_index("fuzz_login_done"), Value());
    global[g::g_modio_ensure_login_trouble] = si::__lf_scr_modio_ensure_login_trouble;
    // What the list request leaves for its reply and the list page: "popular"'s first page.
    global[g::_scr_modio_get_all_mods_limit] = 12;
    global[g::_scr_modio_get_all_mods_filters] = Value::Array();
    global[g::_scr_modio_get_all_mods_sort] = "-popularitytoday";
}

// Back to a player at the main page who is not logged in and holds no list.
void PutBack(const Value& menu) {
    TSL_WITH(menu) {
        s::ml_cleanup();
        target::self[v::mr_current] = target::self[v::mr_main];
        target::self[v::mr_submenu] = Value();
        target::self[v::web_notice_text] = "";
    }
    global[g::g_modio_is_logged_in] = false;
    s::modio_set_user_token(Value());
    b::file_delete("modio.token");
    s::qs_map_clear(global[g::modio_thumbs_map]);
}

// The registry's list of HTTP callbacks (made on first use).
Value HttpList() {
    return b::ds_map_find_value(b::ds_map_find_value(global[g::g_callbacky_map], k::ev_other), k::ev_async);
}

// Offers the map as the HTTP event of the network controller, as the runtime's stage does.
void Offer(const Value& map) {
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = map.Int();
    Event_PerformAsync(ASYNC_HTTP);
    g_AsyncLoad = saved;
}

// The level pages of the first listed levels are opened and their buttons pressed.
constexpr int kPages = 3;
// The record an installed copy of an older file holds.
const char* const kOlderCopy = "{\"modfile\":{\"filehash\":{\"md5\":\"fuzz-older\"}}}";

// The item indexes and first arguments of the items of a kind (a button, a level's tile) a page
// registered; a text argument as its text, any other as "".
std::vector<std::pair<int, std::string>> Items(const Value& page, int kind) {
    std::vector<std::pair<int, std::string>> out;
    if (!is_array(page)) return out;
    Value calls = page[0];
    const int count = Value(page[6]).Int();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        const int n = Value(calls[pos + 1]).Int();
        if (Value(calls[pos]) == kind && n > 0)
            out.push_back({i, is_string(calls[pos + 2]) ? Value(calls[pos + 2]).Text() : ""});
        pos += 2 + n;
    }
    return out;
}

// The accept key on item `index` of the page, held for a frame as a player holds it.
void PressItem(const Value& page, int index) {
    s::cmn_menu_set_select(page, index);
    Platform_InjectKey(13, true);
    FuzzGame_Step(1);
    Platform_InjectKey(13, false);
    FuzzGame_Step(1);
}

// Each of the first listed levels' pages, the level not installed, installed as the listed record
// says (up to date, unless its hash is no text) or installed as an older file, and every button
// each page offers pressed in turn as a player presses it: the install or update, the remove (its
// question answered yes), the web page. An install or update either starts a download from a web
// address or tells the player why none can start; a download started is ended as one that never
// began, and tells so. The third page is met on the installed levels' list, which its remove
// shortens.
void LevelPages(const Value& menu) {
    Value config = global[g::modio_config_map];
    for (int i = 0; i < kPages && i < at(menu)[v::ml_count]; ++i) {
        if (i == 2) global[g::_scr_modio_get_all_mods_filters] = Value::Array(s::modio_filter_in("id", Value::Array()));
        Value record = at(menu)[v::ml_json][i];
        Value id = modio::ModId(record);
        Value copy;
        if (i % 3 == 1) copy = s::qs_json_clone(record);
        else if (i % 3 == 2) copy = s::qs_json_decode(kOlderCopy);
        if (!is_undefined(copy)) s::qs_map_set(config, id, copy);
        // Its tile on the list, chosen.
        std::vector<std::pair<int, std::string>> tiles = Items(at(menu)[v::mr_current], si::mc_modio_level);
        if (i >= (int)tiles.size()) break;
        PressItem(at(menu)[v::mr_current], tiles[i].first);
        const Value install = s::loc("menu_update", "Install", "Install");
        const Value update = s::loc("menu_update", "Update", "Update");
        for (size_t k = 0;; ++k) {
            Value page = at(menu)[v::mr_submenu];
            if (!is_array(page) || !(Value(page[7]) == si::mdef_modio_item_menu)) break;
            std::vector<std::pair<int, std::string>> buttons = Items(page, si::mc_button);
            if (k >= buttons.size()) break;
            const bool download = Value(buttons[k].second.c_str()) == install || Value(buttons[k].second.c_str()) == update;
            const int started = g_started;
            PressItem(page, buttons[k].first);
            // REMOVE asks first: answered yes, its last button.
            Value question = at(menu)[v::mr_submenu];
            if (is_array(question) && Value(question[7]) == si::__lf_mdef_modio_item_menu_sure_remove) {
                std::vector<std::pair<int, std::string>> answers = Items(question, si::mc_button);
                if (!answers.empty()) PressItem(question, answers.back().first);
            }
            if (!download) continue;
            if (g_started > started) {
                if (!modio::Downloading(id)) {
                    fprintf(stderr, "a level's download started and the page does not know it\n");
                    abort();
                }
                Value reply = b::ds_map_create();
                b::ds_map_set(reply, "id", kRedirected + g_started);
                b::ds_map_set(reply, "url", "https://mods.invalid/file.zip");
                b::ds_map_set(reply, "http_status", 0);
                b::ds_map_set(reply, "status", -1);
                Offer(reply);
                b::ds_map_destroy(reply);
                FuzzGame_Step(1);
            }
            if (modio::Downloading(id) || modio::InstallFailure(id) == "") {
                fprintf(stderr, "a level's install neither ended nor was told\n");
                abort();
            }
            if (b::ds_list_size(HttpList()) != 0) {
                fprintf(stderr, "a level's download left a callback filed\n");
                abort();
            }
        }
        if (b::directory_exists(Value("modio/mods/") + b::string(id))) {
            fprintf(stderr, "a level's page wrote a level that never came\n");
            abort();
        }
        if (!is_undefined(copy)) {
            s::qs_map_destroy(copy);
            s::qs_map_delete(config, id);
        }
        TSL_WITH(menu) { target::self[v::mr_submenu] = Value(); }
    }
    g_started = 0;
    modio::ForgetDownloads();
}

void ScreenHandlers(const Value& text, double status, int flags) {
    Value menu = b::instance_find(o::obj_menu, 0);
    struct Handler {
        int script;
        Value data;
    };
    const Handler handlers[] = {
        {si::__lf_scr_modio_ensure_login_check_self, Value(flags & 1)},
        {si::__lf_scr_modio_ensure_login_enter_email_want_code, Value()},
        {si::__lf_scr_modio_ensure_login_enter_code_check, Value()},
        {si::__lf_scr_modio_get_all_mods_got_the_mods, at(menu)[v::mr_main]},
        {si::__lf_mdef_modio_upload_1, Value()},
        {si::__lf_mdef_modio_upload_1_, Value()},
    };
    for (const Handler& h : handlers) {
        BeginLoginCheck(menu);
        g_completions = 0;
        if (!Deliver(h.script, h.data, text, status)) {
            fprintf(stderr, "a screen's reply was not taken as its request's\n");
            abort();
        }
        if (g_completions > 1) {
            fprintf(stderr, "a login completed %d times\n", g_completions);
            abort();
        }
        // A new mod's reply taken as a success sends the level file: the same reply answers it.
        if (b::ds_map_exists(global[g::g_modio_req_tsl_http_map], kFollowing) && !Report(kFollowing, text, status)) {
            fprintf(stderr, "the level file's reply was not taken as its request's\n");
            abort();
        }
        if (b::file_exists("my_levels/__upload.dat") || b::file_exists("modio/temp/__upload.zip")) {
            fprintf(stderr, "the upload left a temporary file\n");
            abort();
        }
        if (h.script == si::__lf_scr_modio_get_all_mods_got_the_mods && at(menu)[v::ml_count] > 0) {
            // The active tile reads its record; no thumbnail is asked for.
            for (Value i = 0; i < at(menu)[v::ml_count]; ++i) {
                Value id = s::qs_get(at(menu)[v::ml_json][i], "stats", "mod_id");
                s::qs_map_set(global[g::modio_thumbs_map], id, -2);
            }
            FuzzGame_Step(1);
            LevelPages(menu);
        }
        PutBack(menu);
    }
}

TSL_SCRIPT(fuzz_http_callback) {
    ++g_callbacks;
    if (args.Count() != 3) {
        fprintf(stderr, "the callback got %d arguments\n", args.Count());
        abort();
    }
    return 0;
}

void Redirect(const std::string& location, const std::string& body, bool toFile) {
    g_callbacks = 0;
    g_started = 0;
    Value record = toFile ? Value::Array(kRedirected, "data", 1, kFile) : Value::Array(kRedirected, "data", 0);
    s::callbacky_create(k::ev_other, k::ev_async, global[g::f_http_get_cb_lf], g_callback, record);
    Value headers = b::ds_map_create();
    b::ds_map_set(headers, "Location", location.c_str());
    Value moved = b::ds_map_create();
    b::ds_map_set(moved, "id", kRedirected);
    b::ds_map_set(moved, "url", "https://mods.invalid/old");
    b::ds_map_set(moved, "result", toFile ? kFile : "moved");
    b::ds_map_set(moved, "http_status", 302);
    b::ds_map_set(moved, "response_headers", headers);
    b::ds_map_set(moved, "status", 0);
    Offer(moved);
    b::ds_map_destroy(moved);
    if (g_started > 0) {
        // The final reply to the follow-up, as the runtime reports a text or a written file.
        Value text = body.c_str();
        const bool came = b::string_length(text) > 0;
        Value reply = b::ds_map_create();
        b::ds_map_set(reply, "id", kRedirected + g_started);
        b::ds_map_set(reply, "url", location.c_str());
        b::ds_map_set(reply, "result", toFile ? Value(kFile) : text);
        b::ds_map_set(reply, "http_status", 200);
        b::ds_map_set(reply, "response_headers", headers);
        b::ds_map_set(reply, "status", came && !g_transfer.cut ? 0 : -1);
        // A download cut short is no file: the layer says why, as it does for a stalled one.
        if (toFile && g_transfer.cut) b::ds_map_set(reply, "failure", "cut short");
        Offer(reply);
        b::ds_map_destroy(reply);
    }
    b::ds_map_destroy(headers);
    if (g_started > 1 || g_callbacks != 1) {
        fprintf(stderr, "the redirect started %d follow-ups and called back %d times\n", g_started, g_callbacks);
        abort();
    }
    if (b::ds_list_size(HttpList()) != 0) {
        fprintf(stderr, "the redirect left a callback filed\n");
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_AddScript("fuzz_http_callback", &tsl_Script_fuzz_http_callback);
    FuzzGame_AddScript("fuzz_login_done", &tsl_Script_fuzz_login_done);
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    // The list's failure box would wait for a player.
    Function_TakeOver("show_message", Quiet);
    Function_TakeOver("http_get", StartStandIn);
    Function_TakeOver("http_get_file", StartStandIn);
    Function_TakeOver("http_request", SendStandIn);
    Function_TakeOver("url_open", NoOpener);
    Frame frame("fuzz", nullptr, nullptr);
    g_callback = b::asset_get_index("fuzz_http_callback").Real();
    for (int i = 0; i < 30 && global[g::room] != 1; ++i) FuzzGame_Step(1);
    if (global[g::room] != 1 || !b::instance_exists(o::obj_modio)) {
        fprintf(stderr, "the game did not reach the title menu with its mod-service controller\n");
        abort();
    }
    // The upload's name and summary, as the editor's page sets them before the form opens.
    global[g::modio_upload_name] = "My amazing level";
    global[g::modio_upload_desc] = "You should try it";
    // The start's own events (the sound groups' loading among them) come and go in the first
    // frames; a list page is stepped once per input after them.
    FuzzGame_Step(120);
    // The registry's HTTP list, made by its first use, outlives every input.
    Redirect("/", "", false);
    // So do the client's text buffers the level file's request makes on its first use.
    Value menu = b::instance_find(o::obj_menu, 0);
    if (!Deliver(si::__lf_mdef_modio_upload_1, Value(), "{\"id\":1}", 201) || !Report(kFollowing, "{}", 201)) {
        fprintf(stderr, "the upload's replies were not taken as its requests'\n");
        abort();
    }
    PutBack(menu);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    Frame frame("fuzz", nullptr, nullptr);
    const double status = (data[0] & 0x3f) * 256 + data[1];
    g_transfer.cut = data[0] & 0x40;
    g_transfer.progress = data[0] & 0x80;
    // Script texts end at their first zero byte, as the runtime's reply text does.
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    Value text = body.c_str();
    const Next before = NextIndexes();
    if (!Deliver(si::modio_dictionary_impl__keys, Value(), text, status)) {
        fprintf(stderr, "the final report was not taken as its request's reply\n");
        abort();
    }
    ScreenHandlers(text, status, data[1]);
    const size_t lineBreak = body.find('\n');
    const std::string location = body.substr(0, lineBreak);
    const std::string rest = lineBreak == std::string::npos ? "" : body.substr(lineBreak + 1);
    Redirect(location, rest, data[1] & 1);
    if (NextIndexes() != before) {
        fprintf(stderr, "the reply left a map, list or buffer alive\n");
        abort();
    }
    return 0;
}
