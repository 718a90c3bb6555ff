/*
 * Drives menu pages without their usual host object: SetUp makes a plain instance, fills it with
 * page records and state, and AsHost runs code with that instance as self. The page on show is
 * whatever record mr_current holds; Show sets it, and Tick updates it and feeds it input. Key
 * presses go through Tick, so they act on the items its update has just registered. ItemLines
 * turns a record's flat call list into text that tests can compare.
 */
#include "pages_fixture.h"

#include <map>

using namespace tsl;

namespace menu_test {

namespace {

// Whole numbers lose their decimals so that expected lines stay short: 640.0 gives "640", while
// 0.5 gives "0.500000". A value that is neither string, real nor undefined, such as an array,
// gives "?".
std::string Text(const Value& v) {
    if (is_string(v)) return std::string(v.Text());
    if (is_real(v)) {
        double d = v.Real();
        if (d == (long long)d) return std::to_string((long long)d);
        return std::to_string(d);
    }
    return is_undefined(v) ? "undefined" : "?";
}

}  // namespace

void PagesGame::SetUp() {
    MenuGame::SetUp();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    accept = Value(global[g::kb_key_spawn]).Int();
    back = Value(global[g::kb_key_quit]).Int();
    // The host: an instance of no page object of its own, given the records and the state the
    // menu host's create event gives the pages.
    host = b::instance_create_depth(0, 0, 0, o::obj_menu_mouse);
    AsHost([&](Inst& self) {
        self[v::toggle] = 0;
        self[v::mr_main] = s::cmn_menu_create(si::mdef_options);  // a page to come back to
        self[v::mr_options] = s::cmn_menu_create(si::mdef_options);
        self[v::mr_gameplay_options] = s::cmn_menu_create(si::mdef_gameplay_options);
        self[v::mr_gameplay_settings] = s::cmn_menu_create(si::mdef_adv_settings);
        self[v::mr_crate_settings] = s::cmn_menu_create(si::mdef_crate_settings);
        self[v::mr_shop_settings] = s::cmn_menu_create(si::mdef_shop_settings);
        self[v::mr_graphics_options] = s::cmn_menu_create(si::mdef_graphic_options_new);
        self[v::mr_sound_options] = s::cmn_menu_create(si::mdef_sound_options);
        self[v::mr_loc] = s::cmn_menu_create(si::mdef_loc);
        self[v::mr_leveledit] = s::cmn_menu_create(si::mdef_leveledit);
        self[v::mr_savelevel] = s::cmn_menu_create(si::mdef_save_level_new);
        self[v::darkbackground] = 0;
        self[v::hide] = 0;
        self[v::confirmedsavename] = 0;
        self[v::customsetup] = 0;
        self[v::custom_setup_name] = "custom";
        self[v::selectedgameplaysetting] = 0;
        self[v::floc] = 28;
        self[v::flocprev] = 0;
        self[v::chooselevelsize] = 0;
        self[v::loadlevel] = 0;
        self[v::selectedroomsize] = 1;
        self[v::selectedlevel] = 0;
        self[v::levelroom] = Value::Array(106, 107, 108);
        self[v::rmname] = Value::Array("small level", "medium level", "large level");
        self[v::lvlname] = " ";
        s::langmenu_init();
        s::scr_index_gameplay_settings();
        s::scr_index_shop_settings();
        s::scr_index_crate_settings();
    });
}

// The body has finished by the time this returns, so callers can capture locals by reference, as
// Showing does to bring its result out.
void PagesGame::AsHost(const std::function<void(Inst& self)>& body) {
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(host) { body(frame.self); }
}

// Runs the update alone, with no game step and no input, so Items can be read straight afterwards
// and no key is acted on.
void PagesGame::Show(VarId page) {
    AsHost([&](Inst& self) {
        self[v::mr_current] = self[page];
        s::cmn_menu_update(self[v::mr_current]);
    });
}

// The order matters: the game step takes in the key events, mc_vars_update then refreshes the
// input state, and the page's update runs before its input step. mr_current is read anew for each
// call, so a page change made in the update already applies to the input step.
void PagesGame::Tick() {
    game.Step(1);
    AsHost([&](Inst& self) {
        s::mc_vars_update();
        s::cmn_menu_update(self[v::mr_current]);
        s::cmn_menu_step_auto(self[v::mr_current]);
    });
}

// The second Tick lets the release be seen, so a repeated Press of the same key counts as a new
// one. It also updates a page that the first Tick's input step switched to.
void PagesGame::Press(int key) {
    game.KeyDown(key);
    Tick();
    game.KeyUp(key);
    Tick();
}

void PagesGame::PressOn(int item, int key) {
    AsHost([&](Inst& self) { s::cmn_menu_set_select(self[v::mr_current], item); });
    Press(key);
}

bool PagesGame::Showing(VarId page) {
    bool same = false;
    AsHost([&](Inst& self) { same = Same(self[v::mr_current], self[page]); });
    return same;
}

std::vector<std::string> ItemLines(const Value& record) {
    std::vector<std::string> out;
    Frame frame("test", nullptr, nullptr);
    const std::map<int, std::string> kinds = {
        {si::mc_header, "header"},         {si::mc_header_image, "header_image"},
        {si::mc_button, "button"},         {si::mc_button_flex_pos, "button@"},
        {si::mc_button_image, "image_button"}, {si::mc_toggle_button_flex_pos, "toggle@"},
        {si::mc_exit, "back"},             {si::mc_scroller, "scroller"},
        {si::mc_scroller_flex_pos, "scroller@"}, {si::mc_input1, "input"},
        {si::mc_reposition, "at"},         {si::mc_gap, "gap"},
        {si::mc_object_link, "link"},
    };
    // The list is flat: script, argument count, then the arguments. A button with "sound" followed
    // by a back item without arguments lies at positions 0 and 3, and record[6] is 2.
    Value calls = record[0];
    int count = Value(record[6]).Int();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        int script = Value(calls[pos]).Int();
        int n = Value(calls[pos + 1]).Int();
        auto a = [&](int j) { return Text(calls[pos + 2 + j]); };
        auto it = kinds.find(script);
        // A script missing from the table still gets a line, with its number and no arguments, so
        // an unexpected item shows up in a comparison.
        std::string kind = it == kinds.end() ? "script " + std::to_string(script) : it->second;
        std::string line;
        if (kind == "header" || kind == "button" || kind == "gap") line = kind + ":" + a(0);
        else if (kind == "header_image") line = kind + ":" + a(0);
        else if (kind == "image_button") line = kind + ":" + a(0) + "," + a(1);
        else if (kind == "button@") line = kind + a(1) + "," + a(2) + ":" + a(0);
        else if (kind == "toggle@") line = kind + a(1) + "," + a(2) + ":" + a(3) + "=" + a(0);
        else if (kind == "back") line = "back";
        else if (kind == "scroller") line = kind + ":" + a(1) + "=" + a(0);
        else if (kind == "scroller@") line = kind + a(0) + "," + a(1) + ":" + a(3) + "=" + a(2);
        else if (kind == "input") line = kind + ":" + a(0) + "=" + a(1) + "/" + a(2);
        else if (kind == "at") line = kind + " " + a(0) + "," + a(1);
        else line = kind;
        out.push_back(line);
        // Steps by the stored count, not by the arguments printed, so unknown kinds keep the walk
        // aligned.
        pos += 2 + n;
    }
    return out;
}

// Reflects the shown record's last update, so call it after Show or Tick.
std::vector<std::string> PagesGame::Items() { return ItemLines(game.Get(host, v::mr_current)); }

}  // namespace menu_test
