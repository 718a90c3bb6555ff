// The level upload's form as a player types into it: the packed game is started once and taken to
// the level editor with a start and a finish placed, logged in, and its form opened as the
// editor's picture leaves it; each input is then a player's keyboard and mouse on the form, a
// sequence of steps:
//   0 n bytes   text typed, one character event each (n + 1 bytes, as they come: any UTF-8 or not)
//   1           Enter          2  Escape         3  Backspace      4  up         5  down
//   6 x y       the mouse moved to (x, y) of the GUI, in 256ths
//   7           a click (the left button down for a frame, then up)
//   8 n         n % 8 + 1 frames
//   9 c         a key held while its character is typed (the way a blank or a letter bound to the
//               menus' accept types into a field; a character of no key of its own comes with
//               the blank's)
// each key held for a frame as a player holds it. The steps end when the input does or the form
// is gone (left with back, or submitted). Whatever was typed, the name and the summary stay texts
// of at most 16 and 250 characters, only an accept (Enter or a press) changes either, a submit
// sends exactly what the form holds, and the input leaves the game holding no more than it found.
// The form then opens again on its defaults. A runtime error stops the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/async.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "platform/input_inject.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

constexpr int kEditorRoom = 106;
constexpr int kNameLength = 16, kSummaryLength = 250;
constexpr size_t kMaxSteps = 64;
// The id the stand-in gives the new mod's request, as the runtime would number it.
constexpr double kRequest = 4e9;
const char* const kName = "My amazing level";
const char* const kSummary = "You should try it";

// What the stand-in for the request saw: how many were sent, and the form's body.
int g_sent = 0;
std::string g_body;

// The request is not sent: its body is kept for the check, and it waits for the reply this
// target gives it.
void SendStandIn(RValue& result, CInstance*, CInstance*, int argc, RValue* argv) {
    ++g_sent;
    g_body.clear();
    if (argc > 3)
        if (IBuffer* b = Buffer_Get((int32_t)RValue_ToReal(&argv[3])))
            g_body.assign((const char*)b->m_pData, (size_t)b->m_Position);
    result = RValue_Real(kRequest);
}

void Quiet(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Fail(const char* what) {
    fprintf(stderr, "upload form: %s\n", what);
    abort();
}

Value Menu() { return b::instance_find(o::obj_menu, 0); }

bool OnForm() {
    Frame frame("fuzz", nullptr, nullptr);
    Value page = at(Menu())[v::mr_current];
    return is_array(page) && Value(page[7]) == si::mdef_modio_upload;
}

// The form as the editor's picture leaves it, on the texts given.
void OpenForm() {
    Frame frame("fuzz", nullptr, nullptr);
    global[g::modio_upload_name] = kName;
    global[g::modio_upload_desc] = kSummary;
    global[g::keyboard_string] = "";
    TSL_WITH(o::obj_menu) target::self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_upload);
}

void Key(int key, bool withText = false, char text = 0) {
    Platform_InjectKey(key, true);
    if (withText) {
        const char typed[2] = {text, 0};
        Platform_InjectText(typed);
    }
    FuzzGame_Step(1);
    Platform_InjectKey(key, false);
    FuzzGame_Step(1);
}

// The mouse moved to (x, y) of the GUI, in 256ths. The harness's game has no window whose pixels
// the GUI's could be taken from: a move of the mouse makes it the way of choosing, and the menus'
// pointer, which stands where the mouse leaves it, is put at the point.
void PointAt(uint8_t x, uint8_t y) {
    static int nudge = 0;
    Platform_InjectMouseMove(++nudge % 64, 1);
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        o::obj_menu_mouse[v::x] = b::display_get_gui_width() * x / 256;
        o::obj_menu_mouse[v::y] = b::display_get_gui_height() * y / 256;
    }
    FuzzGame_Step(1);
}

struct Texts {
    std::string name, summary;
    bool operator!=(const Texts& o) const { return name != o.name || summary != o.summary; }
};

// The form's two texts, each checked to be a text of no more characters than its field takes.
Texts Check() {
    Frame frame("fuzz", nullptr, nullptr);
    Value name = global[g::modio_upload_name], summary = global[g::modio_upload_desc];
    if (!is_string(name) || !is_string(summary)) Fail("a field's value is no text");
    if (b::string_length(name) > kNameLength) Fail("the name is longer than its field takes");
    if (b::string_length(summary) > kSummaryLength) Fail("the summary is longer than its field takes");
    return {name.Text() ? name.Text() : "", summary.Text() ? summary.Text() : ""};
}

// The form's part of that name in the request's body, as it went.
bool Sent(const char* part, const std::string& value) {
    return g_body.find(std::string("name=\"") + part + "\"\r\n\r\n" + value) != std::string::npos;
}

// A request sent is answered as one that got no reply: its page says so, and the client lets go
// of what it held for it.
void AnswerRequest() {
    Frame frame("fuzz", nullptr, nullptr);
    Value map = global[g::g_modio_req_tsl_http_map];
    if (!b::ds_map_exists(map, kRequest)) return;
    Value event = b::ds_map_create();
    b::ds_map_set(event, "id", kRequest);
    b::ds_map_set(event, "url", "https://api.mods.invalid/v1/games/1/mods");
    b::ds_map_set(event, "result", "");
    b::ds_map_set(event, "http_status", 0);
    b::ds_map_set(event, "status", -1);
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = event.Int();
    TSL_WITH(o::obj_modio) { s::modio_async_http(); }
    g_AsyncLoad = saved;
    b::ds_map_destroy(event);
    if (b::ds_map_exists(map, kRequest)) Fail("the request's reply was not taken as its own");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(nullptr);
    Function_TakeOver("show_debug_message", Quiet);
    Function_TakeOver("http_request", SendStandIn);
    for (int i = 0; i < 30; ++i) {
        FuzzGame_Step(1);
        Frame frame("fuzz", nullptr, nullptr);
        if (global[g::room] == 1 && b::instance_exists(o::obj_modio)) break;
    }
    {
        Frame frame("fuzz", nullptr, nullptr);
        if (!(global[g::room] == 1) || !b::instance_exists(o::obj_modio))
            Fail("the game did not reach the title menu with its mod-service controller");
        global[g::g_modio_is_logged_in] = true;
        s::modio_set_user_token("fuzz-token");
        global[g::leveledit] = 1;
        b::room_goto(kEditorRoom);
    }
    for (int i = 0; i < 30; ++i) {
        FuzzGame_Step(1);
        Frame frame("fuzz", nullptr, nullptr);
        if (global[g::room] == kEditorRoom) break;
    }
    FuzzGame_Step(12);
    {
        Frame frame("fuzz", nullptr, nullptr);
        if (!(global[g::room] == kEditorRoom)) Fail("the game did not reach the level editor");
        Value editor = b::instance_find(o::obj_level_editor, 0);
        struct Part {
            ObjectId object;
            double x, y;
            int cat, part;
        };
        for (const Part& p : {Part{o::obj_platform_startpos, 312, 600, 7, 0}, Part{o::obj_platform_finish, 1416, 600, 7, 1}}) {
            Value id = b::instance_create_layer(p.x, p.y, "instances", p.object);
            at(id)[v::creator] = editor;
            at(id)[v::cat] = p.cat;
            at(id)[v::part] = p.part;
            at(id)[v::rot] = 0;
        }
        TSL_WITH(editor) s::scr_open_editor_menu();
    }
    FuzzGame_Step(3);
    // The client's text buffers, made by its first request, outlive every input.
    {
        Frame frame("fuzz", nullptr, nullptr);
        Value form = b::ds_map_create();
        b::ds_map_add(form, "name", kName);
        s::modio_add_mod(form, si::__lf_mdef_modio_upload_1);
        b::ds_map_destroy(form);
    }
    AnswerRequest();
    OpenForm();
    FuzzGame_Step(2);
    if (!OnForm()) Fail("the form did not open");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const FuzzGameHeld before = FuzzGame_Held();
    g_sent = 0;
    size_t pos = 0, steps = 0;
    auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
    while (pos < size && steps++ < kMaxSteps && OnForm()) {
        const Texts was = Check();
        const int kind = next() % 10;
        bool accepts = false;
        switch (kind) {
            case 0: {
                std::string text;
                for (int n = next() % 32 + 1; n > 0 && pos < size; --n) text += (char)next();
                Platform_InjectText(text.c_str());
                FuzzGame_Step(1);
                break;
            }
            case 1: Key(13); accepts = true; break;
            case 2: Key(27); break;
            case 3: Key(8); break;
            case 4: Key(38); break;
            case 5: Key(40); break;
            case 6: {
                const uint8_t x = next(), y = next();
                PointAt(x, y);
                break;
            }
            case 7:
                Platform_InjectMouseButton(1, true);
                FuzzGame_Step(1);
                Platform_InjectMouseButton(1, false);
                FuzzGame_Step(1);
                accepts = true;
                break;
            case 8: FuzzGame_Step(next() % 8 + 1); break;
            case 9: {
                const char c = (char)next();
                // The key a player presses for a letter, a digit or a blank (a letter's by its
                // capital); any other character comes with the blank's key held.
                const bool own = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                Key(own ? (c >= 'a' ? c - 32 : c) : 32, true, c);
                break;
            }
        }
        const Texts now = Check();
        if (!accepts && now != was) Fail("a field's value changed with no accept");
        if (g_sent > 1) Fail("one submit sent more than one request");
        if (g_sent == 1) {
            if (!Sent("name", now.name) || !Sent("summary", now.summary)) Fail("the request does not carry the form's texts");
            break;
        }
    }
    AnswerRequest();
    Platform_InjectReset();
    FuzzGame_Step(1);
    OpenForm();
    FuzzGame_Step(1);
    const std::string more = FuzzGame_MoreHeld(before, FuzzGame_Held());
    if (!more.empty()) {
        fprintf(stderr, "upload form: the input left more than it found: %s\n", more.c_str());
        abort();
    }
    return 0;
}
