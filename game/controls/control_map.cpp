// The control map: the binding globals with their built-in defaults, the default arrays the
// remapping pages compare with, and the control-mapping file that keeps the player's changes.
#include <cmath>
#include <string>
#include <vector>

#include "containers/qs_checks.h"

using namespace tsl;

namespace {

const char* const kControlMapFile = "settings/general/controls_map.dat";

// What a binding may hold: the controls of its own device. A keyboard binding may also name a
// mouse button (1 to 3), which the key codes leave free; 0 is unbound everywhere.
enum class Device { Keyboard, Mouse, Pad, Wheel };

struct Member {
    const char* name;
    GlobalId binding;
    Device device;
};

// The members of the file, in the order a save puts them into the map.
const Member kMembers[72] = {
    {"kbstrt1", g::kb_key_start1, Device::Keyboard},
    {"kbstrt2", g::kb_key_start2, Device::Keyboard},
    {"kbjump", g::kb_key_jump, Device::Keyboard},
    {"kbconfirm", g::kb_key_confirm, Device::Keyboard},
    {"kbplace", g::kb_key_place, Device::Keyboard},
    {"kbvotebuild", g::kb_key_votebuild, Device::Keyboard},
    {"kbvoteretry", g::kb_key_voteretry, Device::Keyboard},
    {"kbcarreverse", g::kb_key_carreverse, Device::Keyboard},
    {"kbrotate", g::kb_key_rotate, Device::Keyboard},
    {"kbshopswitch", g::kb_key_shopswitch, Device::Keyboard},
    {"kbspawn", g::kb_key_spawn, Device::Keyboard},
    {"kbquit", g::kb_key_quit, Device::Keyboard},
    {"kbcardone", g::kb_key_cardone, Device::Keyboard},
    {"kbcopterdone", g::kb_key_copterdone, Device::Keyboard},
    {"kbshopinout", g::kb_key_shopinout, Device::Keyboard},
    {"kbcarinout", g::kb_key_carinout, Device::Keyboard},
    {"kbselfdest", g::kb_key_selfdestruct, Device::Keyboard},
    {"kbflip", g::kb_key_flip, Device::Keyboard},
    {"kbright", g::kb_key_right, Device::Keyboard},
    {"kbleft", g::kb_key_left, Device::Keyboard},
    {"kbup", g::kb_key_up, Device::Keyboard},
    {"kbdown", g::kb_key_down, Device::Keyboard},
    {"kbuiright", g::kb_key_uiright, Device::Keyboard},
    {"kbuileft", g::kb_key_uileft, Device::Keyboard},
    {"kbuiup", g::kb_key_uiup, Device::Keyboard},
    {"kbuidown", g::kb_key_uidown, Device::Keyboard},
    {"kbreplay", g::kb_key_replay, Device::Keyboard},
    {"kbvolup", g::kb_key_volup, Device::Keyboard},
    {"kbvoldown", g::kb_key_voldown, Device::Keyboard},
    {"kbmute", g::kb_key_volmute, Device::Keyboard},
    {"kbzoom", g::kb_key_zoom, Device::Keyboard},
    {"kbshoot", g::kb_key_tankshoot, Device::Keyboard},
    {"mbstrt", g::m_btn_start, Device::Mouse},
    {"mbconfirm", g::m_btn_confirm, Device::Mouse},
    {"mbplace", g::m_btn_place, Device::Mouse},
    {"mbvotebuild", g::m_btn_vote_build, Device::Mouse},
    {"mbvoteretry", g::m_btn_vote_retry, Device::Mouse},
    {"mblook", g::m_btn_look, Device::Mouse},
    {"mbrotate", g::m_btn_rotate, Device::Mouse},
    {"mbshopswitch", g::m_btn_shopswitch, Device::Mouse},
    {"mbshopscroll", g::m_btn_shopscrolldir, Device::Mouse},
    {"mbflip", g::m_btn_flip, Device::Mouse},
    {"mbscrollshop", g::m_shop_scroll, Device::Wheel},
    {"gpstrt1", g::gp_key_start1, Device::Pad},
    {"gpstrt2", g::gp_key_start2, Device::Pad},
    {"gpjump", g::gp_key_jump, Device::Pad},
    {"gpconfirm", g::gp_key_confirm, Device::Pad},
    {"gpplace", g::gp_key_place, Device::Pad},
    {"gpvotebuild", g::gp_key_votebuild, Device::Pad},
    {"gpvoteretry", g::gp_key_voteretry, Device::Pad},
    {"gpcarreverse", g::gp_key_carreverse, Device::Pad},
    {"gprotate", g::gp_key_rotate, Device::Pad},
    {"gpshopswitch", g::gp_key_shopswitch, Device::Pad},
    {"gpspawn", g::gp_key_spawn, Device::Pad},
    {"gpquit", g::gp_key_quit, Device::Pad},
    {"gpcardone", g::gp_key_cardone, Device::Pad},
    {"gpcopterdone", g::gp_key_copterdone, Device::Pad},
    {"gpshopinout", g::gp_key_shopinout, Device::Pad},
    {"gpcarinout", g::gp_key_carinout, Device::Pad},
    {"gpselfdest", g::gp_key_selfdestruct, Device::Pad},
    {"gpflip", g::gp_key_flip, Device::Pad},
    {"gpright", g::gp_key_right, Device::Pad},
    {"gpleft", g::gp_key_left, Device::Pad},
    {"gpup", g::gp_key_up, Device::Pad},
    {"gpdown", g::gp_key_down, Device::Pad},
    {"gpaxhor", g::gp_axis_movehor, Device::Pad},
    {"gpaxvert", g::gp_axis_movevert, Device::Pad},
    {"gpuiaxishor", g::gp_axis_uihor, Device::Pad},
    {"gpuiaxisvert", g::gp_axis_uivert, Device::Pad},
    {"gpreplay", g::gp_key_replay, Device::Pad},
    {"gpzoom", g::gp_key_zoom, Device::Pad},
    {"gpshoot", g::gp_key_tankshoot, Device::Pad},
};

// The rows of the remapping pages: the default arrays and the page's working arrays share them.
const GlobalId kKeyboardRows[31] = {
    g::kb_key_start1,    g::kb_key_quit,        g::kb_key_replay,     g::kb_key_jump,      g::kb_key_carreverse,
    g::kb_key_right,     g::kb_key_left,        g::kb_key_up,         g::kb_key_down,      g::kb_key_votebuild,
    g::kb_key_voteretry, g::kb_key_uiright,     g::kb_key_uileft,     g::kb_key_uiup,      g::kb_key_uidown,
    g::kb_key_confirm,   g::kb_key_shopswitch,  g::kb_key_shopinout,  g::kb_key_copterdone, g::kb_key_place,
    g::kb_key_rotate,    g::kb_key_flip,        g::kb_key_spawn,      g::kb_key_cardone,   g::kb_key_carinout,
    g::kb_key_selfdestruct, g::kb_key_volup,    g::kb_key_voldown,    g::kb_key_volmute,   g::kb_key_zoom,
    g::kb_key_tankshoot,
};
const GlobalId kMouseRows[11] = {
    g::m_btn_start,      g::m_btn_vote_build, g::m_btn_vote_retry, g::m_btn_look, g::m_btn_confirm, g::m_btn_shopswitch,
    g::m_btn_shopscrolldir, g::m_btn_place,   g::m_btn_rotate,     g::m_btn_flip, g::m_shop_scroll,
};
const GlobalId kPadRows[28] = {
    g::gp_key_start1,    g::gp_key_quit,       g::gp_key_replay,    g::gp_key_jump,       g::gp_key_carreverse,
    g::gp_key_right,     g::gp_key_left,       g::gp_key_up,        g::gp_key_down,       g::gp_key_votebuild,
    g::gp_key_voteretry, g::gp_axis_movehor,   g::gp_axis_movevert, g::gp_axis_uihor,     g::gp_axis_uivert,
    g::gp_key_confirm,   g::gp_key_shopswitch, g::gp_key_shopinout, g::gp_key_copterdone, g::gp_key_place,
    g::gp_key_rotate,    g::gp_key_flip,       g::gp_key_spawn,     g::gp_key_cardone,    g::gp_key_carinout,
    g::gp_key_selfdestruct, g::gp_key_zoom,    g::gp_key_tankshoot,
};

// The use class of each keyboard row: which rows may share a key (the gamepad page reads the same
// table by its own row numbers).
const int kKeyUse[31] = {3, 0, 1, 1, 1, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 5, 1, 1, 1, 0, 0, 0, 0, 5};

struct Default {
    GlobalId binding;
    double code;
};

const Default kKeyboardDefaults[32] = {
    {g::kb_key_start1, 13},    {g::kb_key_start2, 69},     {g::kb_key_jump, 32},        {g::kb_key_confirm, 69},
    {g::kb_key_place, 69},     {g::kb_key_votebuild, 17},  {g::kb_key_voteretry, 16},   {g::kb_key_carreverse, 83},
    {g::kb_key_rotate, 82},    {g::kb_key_shopswitch, 9},  {g::kb_key_spawn, 13},       {g::kb_key_quit, 27},
    {g::kb_key_cardone, 16},   {g::kb_key_copterdone, 16}, {g::kb_key_shopinout, 13},   {g::kb_key_carinout, 13},
    {g::kb_key_selfdestruct, 17}, {g::kb_key_flip, 70},    {g::kb_key_right, 68},       {g::kb_key_left, 65},
    {g::kb_key_up, 87},        {g::kb_key_down, 83},       {g::kb_key_uiright, 39},     {g::kb_key_uileft, 37},
    {g::kb_key_uiup, 38},      {g::kb_key_uidown, 40},     {g::kb_key_replay, 80},      {g::kb_key_volup, 107},
    {g::kb_key_voldown, 109},  {g::kb_key_volmute, 77},    {g::kb_key_zoom, 90},        {g::kb_key_tankshoot, 13},
};
// Every mouse binding but the confirm button, which goes first, and the wheel.
const Default kMouseDefaults[9] = {
    {g::m_btn_start, 1},  {g::m_btn_place, 1},  {g::m_btn_vote_build, 1},  {g::m_btn_vote_retry, 2},
    {g::m_btn_look, 2},   {g::m_btn_rotate, 2}, {g::m_btn_shopswitch, 3}, {g::m_btn_shopscrolldir, 2},
    {g::m_btn_flip, 3},
};

// The gamepad bindings with the desktop default and the console's.
struct PadDefault {
    GlobalId binding;
    double desktop;
    double console;
};
const PadDefault kPadDefaults[33] = {
    {g::gp_key_start1, 32769, 32770},      {g::gp_key_start2, 32778, 32778},     {g::gp_key_jump, 32769, 32770},
    {g::gp_key_confirm, 32769, 32770},     {g::gp_key_place, 32769, 32770},      {g::gp_key_votebuild, 32769, 32770},
    {g::gp_key_voteretry, 32770, 32769},   {g::gp_key_carreverse, 32771, 32771}, {g::gp_key_rotate, 32771, 32771},
    {g::gp_key_shopswitch, 32771, 32771},  {g::gp_key_spawn, 32778, 32770},      {g::gp_key_quit, 32777, 32777},
    {g::gp_key_cardone, 32772, 32772},     {g::gp_key_copterdone, 32772, 32772}, {g::gp_key_shopinout, 32776, 32772},
    {g::gp_key_carinout, 32772, 32772},    {g::gp_key_selfdestruct, 32770, 32769}, {g::gp_key_flip, 32770, 32769},
    {g::gp_key_right, 32784, 32784},       {g::gp_key_left, 32783, 32783},       {g::gp_key_up, 32781, 32781},
    {g::gp_key_down, 32782, 32782},        {g::gp_axis_movehor, 32785, 32785},   {g::gp_axis_movevert, 32786, 32786},
    {g::gp_axis_uihor, 32787, 32787},      {g::gp_axis_uivert, 32788, 32788},    {g::gp_key_replay, 32773, 32773},
    {g::gp_key_zoom, 32780, 32780},        {g::gp_key_tankshoot, 32776, 32771},  {g::gp_key_select_prev, 32773, 32773},
    {g::gp_key_select_next, 32774, 32774}, {g::gp_key_a, 32769, 32770},          {g::gp_key_b, 32770, 32769},
};

bool IsConsole() { return global[g::os_type] == 21; }

bool WholeIn(const Value& v, double low, double high) {
    if (!v.IsReal()) return false;
    double d = v.Real();
    return d >= low && d <= high && std::floor(d) == d;
}

// Whether a value read from the file can stand in its binding: a control of the binding's device.
bool Usable(const Value& v, Device device) {
    switch (device) {
        case Device::Keyboard: return WholeIn(v, 0, 255);
        case Device::Mouse: return WholeIn(v, 0, 3);
        case Device::Pad: return WholeIn(v, 0, 0) || WholeIn(v, 32769, 32788);
        case Device::Wheel: return is_string(v);
    }
    return false;
}

// The file's text as the game reads it: every line without its line end, joined with nothing
// between. Undefined when the file cannot be opened.
Value ReadFileText() {
    Value file = b::file_text_open_read(kControlMapFile);
    if (file == -1) return Value();
    Value text = "";
    while (!b::file_text_eof(file)) {
        text = text + b::file_text_read_string(file);
        b::file_text_readln(file);
    }
    b::file_text_close(file);
    return text;
}

// The members of a JSON object as the text spells them, one piece of text each ("key":value),
// cut at the commas of the object's own level. A text cut off short gives its last piece as it
// stands; the pieces are not checked here.
std::vector<std::string> TopLevelMembers(const std::string& text) {
    std::vector<std::string> members;
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos || text[i] != '{') return members;
    int depth = 1;
    bool inString = false;
    size_t start = ++i;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            if (--depth == 0) break;
        } else if (c == ',' && depth == 1) {
            members.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    members.push_back(text.substr(start, std::min(i, text.size()) - start));
    return members;
}

// The map of a file that is not JSON as a whole (cut off, or damaged in the middle): each member
// is read on its own and those that read cleanly are kept, unknown ones included. A member that
// fails is left out; its binding keeps its default.
Value SalvageMembers(const std::string& text) {
    std::string kept;
    for (const std::string& member : TopLevelMembers(text)) {
        if (member.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        std::string alone = "{" + member + "}";
        Value probe = s::qs_json_decode(alone.c_str());
        if (!qs::IsKind(probe, qs::kMap)) continue;
        s::qs_map_destroy(probe);
        if (!kept.empty()) kept += ",";
        kept += member;
    }
    Value map = s::qs_json_decode(("{" + kept + "}").c_str());
    return qs::IsKind(map, qs::kMap) ? map : s::qs_map_create();
}

// Nothing but controlmap holds the map, so the one it replaces is destroyed rather than left to
// the live-container records for the rest of the run.
void ReplaceControlMap(const Value& map) {
    Value previous = global[g::controlmap].Peek();
    if (qs::IsKind(previous, qs::kMap) && qs::IsAlive(previous) && !Same(previous, map)) s::qs_map_destroy(previous);
    global[g::controlmap] = map;
}

// Loads the file into controlmap and the bindings. A member that is missing or holds no control
// of its binding's device leaves the binding at the value it had (the built-in default at start),
// and a text that is not a JSON object keeps the members that still read. `repaired` tells whether
// anything was put right, so that the caller writes the file again; missing tank-shoot members
// are the caller's own upgrade and come back undefined, as an older file gives them.
void LoadControlMapping(bool* repaired) {
    *repaired = false;
    if (!b::file_exists(kControlMapFile)) return;
    Value text = ReadFileText();
    // A file that exists but cannot be read is treated as a missing one.
    if (is_undefined(text)) return;
    std::string raw = text.Text();
    size_t first = raw.find_first_not_of(" \t\r\n");
    Value map;
    if (first != std::string::npos && raw[first] == '{') {
        map = s::qs_json_decode(text);
        if (!qs::IsKind(map, qs::kMap)) {
            map = SalvageMembers(raw);
            *repaired = true;
        }
    } else {
        // Not an object at all: the reader would wrap it under "default", a member nobody reads
        // that every later save would carry along.
        map = s::qs_map_create();
        *repaired = true;
    }
    ReplaceControlMap(map);
    for (const Member& m : kMembers) {
        bool tankShoot = m.binding.id == g::kb_key_tankshoot.id || m.binding.id == g::gp_key_tankshoot.id;
        if (!s::qs_map_exists(map, m.name)) {
            if (tankShoot) global[m.binding] = Value();
            else *repaired = true;
            continue;
        }
        Value value = s::qs_map_find_value(map, m.name);
        if (Usable(value, m.device)) global[m.binding] = value;
        else *repaired = true;
    }
}

}  // namespace

TSL_SCRIPT(init_controls) {
    ReplaceControlMap(s::qs_map_create());
    s::init_controls_defaults();
    s::init_controls_default_array();
    if (IsConsole()) return 0;
    if (b::file_exists(kControlMapFile)) {
        bool repaired = false;
        LoadControlMapping(&repaired);
        if (is_undefined(global[g::kb_key_tankshoot].Peek())) global[g::kb_key_tankshoot] = 16;
        if (is_undefined(global[g::gp_key_tankshoot].Peek())) {
            global[g::gp_key_tankshoot] = 32771;
            s::scr_save_control_mapping();
        } else if (repaired) {
            s::scr_save_control_mapping();
        }
    } else {
        s::scr_save_control_mapping();
    }
    return 0;
}

TSL_SCRIPT(init_controls_defaults) {
    for (const Default& d : kKeyboardDefaults) global[d.binding] = d.code;
    global[g::m_btn_confirm] = 1;
    global[g::m_btn_tankshoot] = global[g::m_btn_confirm];
    for (const Default& d : kMouseDefaults) global[d.binding] = d.code;
    global[g::m_shop_scroll] = "m_scroll";
    if (!IsConsole())
        for (const PadDefault& d : kPadDefaults) global[d.binding] = d.desktop;
    if (IsConsole()) s::init_controls_defaults_switch();
    return 0;
}

TSL_SCRIPT(init_controls_defaults_switch) {
    for (const PadDefault& d : kPadDefaults) global[d.binding] = d.console;
    global[g::gp_key_tankshoot2] = 32775;
    return 0;
}

TSL_SCRIPT(init_controls_default_array) {
    for (int i = 0; i < 31; ++i) global[g::defaultkb][i] = global[kKeyboardRows[i]];
    for (int i = 0; i < 11; ++i) global[g::defaultm][i] = global[kMouseRows[i]];
    for (int i = 0; i < 28; ++i) global[g::defaultgp][i] = global[kPadRows[i]];
    return 0;
}

TSL_SCRIPT(scr_save_control_mapping) {
    Value map = global[g::controlmap];
    for (const Member& m : kMembers) s::qs_map_replace(map, m.name, global[m.binding].Peek());
    Value text = s::qs_json_encode(map);
    Value file = b::file_text_open_write(kControlMapFile);
    b::file_text_write_string(file, text);
    b::file_text_close(file);
    return 0;
}

TSL_SCRIPT(scr_load_control_mapping) {
    bool repaired = false;
    LoadControlMapping(&repaired);
    return 0;
}

TSL_SCRIPT(scr_set_controls_global) {
    // The wheel row of the mouse page is a fixed text, never copied back.
    for (int i = 0; i < 31; ++i) global[kKeyboardRows[i]] = self[v::kb][i];
    global[g::kb_key_start2] = self[v::kb2][0];
    for (int i = 0; i < 10; ++i) global[kMouseRows[i]] = self[v::m][i];
    for (int i = 0; i < 28; ++i) global[kPadRows[i]] = self[v::gp][i];
    global[g::gp_key_start2] = self[v::gp1][0];
    return 0;
}

// The screen's working copies of the bindings, in the pages' row order; the exact inverse of
// scr_set_controls_global. The wheel row is the fixed text whatever the wheel's binding holds.
TSL_SCRIPT(reset_controls_array) {
    self[v::kb][0] = global[kKeyboardRows[0]];
    self[v::kb2][0] = global[g::kb_key_start2];
    for (int i = 1; i < 31; ++i) self[v::kb][i] = global[kKeyboardRows[i]];
    for (int i = 0; i < 10; ++i) self[v::m][i] = global[kMouseRows[i]];
    self[v::m][10] = "m_scroll";
    self[v::gp][0] = global[kPadRows[0]];
    self[v::gp1][0] = global[g::gp_key_start2];
    for (int i = 1; i < 28; ++i) self[v::gp][i] = global[kPadRows[i]];
    for (int i = 0; i < 31; ++i) self[v::keyuse][i] = kKeyUse[i];
    return 0;
}
