// The controls screen: its set-up, the tabs that choose the keyboard, mouse or gamepad page, and
// the Save & Exit and Reset defaults buttons that end an editing session. The pages edit working
// copies of the bindings; only Save & Exit and Reset defaults reach the bindings and the file.
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kSavedSound = 150;
const int kRefusedSound = 136;

struct Label {
    const char* key;
    const char* text;
};

// The rows' labels in the pages' row order, looked up in section "ctrlcustom" except the last row
// of the keyboard and gamepad pages (tank shoot), which came later and has a section of its own.
const Label kKeyboardLabels[31] = {
    {"kb_start", "Start /ready /continue: "},
    {"kb_quit", "Quit / Pause: "},
    {"kb_replay", "Show/ Close replay: "},
    {"kb_jump", "Jump: "},
    {"kb_switchdir", "Switch car direction: "},
    {"kb_right", "Move right: "},
    {"kb_left", "Move left: "},
    {"kb_up", "Move up: "},
    {"kb_down", "Move down: "},
    {"kb_voteb", "Vote to build: "},
    {"kb_voter", "Vote to retry race: "},
    {"kbuiright", "Select next / camera right: "},
    {"kbuileft", "Select prev / camera left: "},
    {"kbuiup", "Select up / camera up: "},
    {"kbuidown", "Select down / camera down: "},
    {"kbconf", "Choose (inventory) - buy/ sell (shop): "},
    {"kb_switchbuy", "Switch buying/selling in shop: "},
    {"kb_shopinout", "Enter / Exit shop: "},
    {"kb_helidone", "Done building: (hold) "},
    {"kb_place", "Place item: "},
    {"kb_rotitem", "Rotate item: "},
    {"kb_flipitem", "Flip item: "},
    {"kb_spawn", "Spawn driver (lobby): "},
    {"kb_cardone", "End race turn: "},
    {"kb_carinout", "Enter/exit car(lobby): "},
    {"kb_selfdestruct", "Self destruct: "},
    {"kb_volup", "Volume up: "},
    {"kb_voldown", "Volume down: "},
    {"kb_volmute", "Mute volume: "},
    {"kb_zoom", "Zoom camera: "},
    {"kb_tankshoot", "Shoot (Tank mode): "},
};
// Row 17 shares the keyboard row's key and so its translation.
const Label kPadLabels[28] = {
    {"gp_start", "Start /ready /continue: "},
    {"gp_quit", "Quit / Pause: "},
    {"gp_replay", "Show/ Close replay: "},
    {"gp_jump", "Jump: "},
    {"gp_switchdir", "Switch car direction: "},
    {"gp_right", "Move right: "},
    {"gp_left", "Move left: "},
    {"gp_up", "Move up: "},
    {"gp_down", "Move down: "},
    {"gp_voteb", "Vote to build: "},
    {"gp_voter", "Vote to retry race: "},
    {"gp_axishor", "Horizontal movement (stick): "},
    {"gp_axisvert", "Vertical Movement (stick): "},
    {"gpaxisuihor", "Selecting / camera horizontal movement (stick): "},
    {"gpaxisuivert", "Selecting / camera vertical movement (stick): "},
    {"gp_conf", "Choose (inventory) - buy/ sell (shop): "},
    {"gp_switchbuy", "Switch buying/selling in shop: "},
    {"kb_shopinout", "Enter / Exit shop: "},
    {"gp_helidone", "Done building: (hold) "},
    {"gp_place", "Place item: "},
    {"gp_rotitem", "Rotate item: "},
    {"gp_flipitem", "Flip item: "},
    {"gp_spawn", "Spawn driver (lobby): "},
    {"gp_cardone", "End race turn: "},
    {"gp_carinout", "Enter/exit car(lobby): "},
    {"gp_selfdestruct", "Self destruct: "},
    {"gp_zoom", "Zoom camera: "},
    {"gp_tankshoot", "Shoot (Tank mode): "},
};
const Label kMouseLabels[11] = {
    {"m_start", "Start /ready /continue: "},
    {"m_voteb", "Vote to build: "},
    {"m_voter", "Vote to retry race: "},
    {"m_look", "move camera with mouse (hold): "},
    {"m_conf", "Choose (inventory) - buy/ sell (shop):"},
    {"m_switchbuy", "Switch buy/sell in shop: "},
    {"m_switchscroll", "Switch scroll direction in shop "},
    {"m_place", "Place item: "},
    {"m_rotitem", "Rotate item: "},
    {"m_flipitem", "Flip item: "},
    {"m_scroll", "scroll through shop/ inventory: "},
};

void FillLabels(Inst& self, VarId table, const Label* labels, int count, int updatedRow) {
    for (int i = 0; i < count; ++i)
        self[table][i] = s::loc(i == updatedRow ? "ctrlcustom_update" : "ctrlcustom", labels[i].key, labels[i].text);
}

// A remap or collision question still open on the page being left is ended first: its row gets
// back the code it held when it was chosen, and the next page starts with no row chosen. Left
// open, its row numbers would reach the other page's arrays.
void EndOpenRemap(Inst& self) {
    Value selected = self[v::selected];
    Value a = self[v::conflict] == 1 ? Value(self[v::conflictkey_a]) : selected;
    if (a != -1 || self[v::conflict] == 1) {
        VarId codes = v::m, markA = v::conflictm_a, markB = v::conflictm_b;
        if (self[v::remap_kb] > 0.5) {
            codes = v::kb;
            markA = v::conflictkb_a;
            markB = v::conflictkb_b;
        } else if (self[v::remap_gpad] > 0.5) {
            codes = v::gp;
            markA = v::conflictgp_a;
            markB = v::conflictgp_b;
        }
        if (a != -1) {
            self[codes][a] = self[v::remapping];
            self[markA][a] = 0;
            self[v::tcol][a] = kWhite;
        }
        Value holder = self[v::conflictkey_b];
        if (holder != -1) self[markB][holder] = 0;
    }
    self[v::selected] = -1;
    self[v::remapping] = -1;
    self[v::key] = -1;
    self[v::default_key] = -1;
    self[v::use] = 0;
    self[v::conflict] = 0;
    self[v::conflictkey_a] = -1;
    self[v::conflictkey_b] = -1;
    self[v::clickallowed] = 0;
    // The gamepad page blocks the back button only while it listens.
    if (b::instance_exists(self[v::back])) at(self[v::back])[v::blocked] = 0;
}

void ShowPage(Inst& self, VarId page) {
    EndOpenRemap(self);
    self[v::remap_kb] = page.id == v::remap_kb.id ? 1 : 0;
    self[v::remap_m] = page.id == v::remap_m.id ? 1 : 0;
    self[v::remap_gpad] = page.id == v::remap_gpad.id ? 1 : 0;
    self[v::scroll] = 0;
}

// Every keyboard and gamepad row must hold a code before the bindings are replaced; the mouse rows
// may be left without a button.
bool AllAssigned(Inst& self) {
    bool assigned = true;
    for (VarId codes : {v::kb, v::gp}) {
        Value n = b::array_length_1d(self[codes]);
        for (Value i = 0; i < n; ++i)
            if (Value(self[codes][i]) == 0) {
                assigned = false;
                break;
            }
    }
    return assigned;
}

}  // namespace

TSL_EVENT(obj_controls_customizer, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_controls_customizer, Create, 0) {
    self[v::use] = 0;
    self[v::inputfail] = 0;
    self[v::key] = -1;
    self[v::conflict] = 0;
    self[v::conflictkey_a] = -1;
    self[v::conflictkey_b] = -1;
    self[v::remapping] = -1;
    self[v::selected] = -1;
    for (int i = 0; i < 31; ++i) {
        self[v::overlap_ok][i] = 0;
        self[v::tcol][i] = kWhite;
        self[v::alpha][i] = 100;
        self[v::conflictm_a][i] = 0;
        self[v::conflictm_b][i] = 0;
        self[v::conflictkb_a][i] = 0;
        self[v::conflictkb_b][i] = 0;
        self[v::conflictgp_a][i] = 0;
        self[v::conflictgp_b][i] = 0;
    }
    self[v::drawscrollbot] = 0;
    self[v::drawscrolltop] = 0;
    self[v::default_key] = -1;
    self[v::remap_kb] = 1;
    self[v::remap_m] = -1;
    self[v::remap_gpad] = -1;
    self[v::scroll] = 0;
    self[v::clickallowed] = 0;
    self[v::pad] = 0;
    self[v::back] = -4;
    FillLabels(self, v::t, kKeyboardLabels, 31, 30);
    FillLabels(self, v::tgp, kPadLabels, 28, 27);
    FillLabels(self, v::tm, kMouseLabels, 11, -1);
    s::reset_controls_array();
    self[v::canclick] = 1;
}

TSL_EVENT(obj_controls_customizer, Alarm, 0) { self[v::canclick] = 1; }

// Everything behind the screen is dimmed; the screen, its back button and the pointer draw on top.
TSL_EVENT(obj_controls_customizer, Draw, 74) {
    s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);
}

TSL_EVENT(obj_controls_customizer, Draw, 64) {
    Value h = b::display_get_gui_height();
    if (!b::instance_exists(self[v::back])) {
        Value button = b::instance_create_layer(100, h - 100, "instances", o::obj_back_input);
        self[v::back] = button;
        at(button)[v::creator] = self[v::id];
        at(button)[v::pad] = self[v::pad];
    }

    Value keyboardTab = s::loc("ctrlcustom", "selectkb", "Keyboard controls");
    Value mouseTab = s::loc("ctrlcustom", "selectm", "Mouse controls");
    Value padTab = s::loc("ctrlcustom", "selectgp", "Gamepad controls");
    // Measured in whatever font the earlier drawing left current.
    Value wk = b::string_width(keyboardTab) + 48;
    Value wm = b::string_width(mouseTab) + 48;
    b::draw_set_alpha(1);
    if (s::scr_draw_mbtn_ext(50, 20, keyboardTab, 1, self[v::remap_kb])) ShowPage(self, v::remap_kb);
    if (s::scr_draw_mbtn_ext(50 + wk, 20, mouseTab, 1, self[v::remap_m])) ShowPage(self, v::remap_m);
    if (s::scr_draw_mbtn_ext(50 + wk + wm, 20, padTab, 1, self[v::remap_gpad])) ShowPage(self, v::remap_gpad);

    if (self[v::remap_kb] > 0.5) s::remap_keyboard();
    if (self[v::remap_gpad] > 0.5) s::remap_gamepad();
    if (self[v::remap_m] > 0.5) s::remap_mouse();
    b::draw_set_alpha(1);

    Value saveLabel = s::loc("ctrlcustom", "saveexit", "Save & Exit");
    Value resetLabel = s::loc("ctrlcustom", "defaults", "Reset defaults");
    b::draw_set_font(global[g::fnt][0]);
    Value ws = b::string_width(b::string_upper(saveLabel)) + 48;
    if (s::scr_draw_mbtn_faleft(50, h - 70, saveLabel)) {
        self[v::inputfail] = AllAssigned(self) ? 0 : 1;
        if (self[v::inputfail] == 0) {
            s::scr_set_controls_global();
            s::scr_save_control_mapping();
            b::audio_play_sound(kSavedSound, 1, false);
            b::instance_destroy();
            if (b::instance_exists(self[v::back])) b::instance_destroy(self[v::back]);
            if (!b::instance_exists(o::obj_menu))
                b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
        } else {
            b::audio_play_sound(kRefusedSound, 1, false);
        }
    }
    if (s::scr_draw_mbtn_faleft(100 + ws, h - 70, resetLabel)) {
        s::init_controls_defaults();
        s::reset_controls_array();
        s::scr_save_control_mapping();
    }
    Value warning = s::loc("menu_update", "missing input", "please make sure all keys are assigned before saving.");
    if (self[v::inputfail] == 1) {
        b::draw_set_alpha(1);
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_halign(0);
        s::draw_text_outline_ext_a(50, h - 120, warning, 1, global[g::colour][2], 0);
    }
}
