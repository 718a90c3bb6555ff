// The controls screen: its set-up, the tabs that choose the keyboard, mouse or gamepad page, and
// the Save & Exit and Reset defaults buttons that end an editing session. The pages edit working
// copies of the bindings; only Save & Exit and Reset defaults reach the bindings and the file.
// Every button the pointer reaches is reached by the keys and the pad too: a key focus walks the
// tabs, the page's rows, the bottom buttons and an open question, and is drawn while the keys lead.
#include <algorithm>

#include "remap_rows.h"

using namespace tsl;

namespace {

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
            self[v::tcol][a] = remap::kWhite;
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

// The key focus's bands, top to bottom; the question band holds the focus while a question is open.
enum Band { kTabs = 0, kRows = 1, kBottom = 2, kQuestion = 3 };
enum BottomItem { kSave = 0, kReset = 1, kBack = 2 };

remap::Page ShownPage(Inst& self) {
    if (self[v::remap_m] > 0.5) return remap::kMousePage;
    if (self[v::remap_gpad] > 0.5) return remap::kGamepadPage;
    return remap::kKeyboardPage;
}

VarId PageVar(int tab) { return tab == 1 ? v::remap_m : tab == 2 ? v::remap_gpad : v::remap_kb; }
int TabOf(remap::Page page) { return page == remap::kMousePage ? 1 : page == remap::kGamepadPage ? 2 : 0; }

int RowCount(Inst& self, remap::Page page) {
    VarId codes = page == remap::kMousePage ? v::m : page == remap::kGamepadPage ? v::gp : v::kb;
    return Value(b::array_length_1d(self[codes])).Int();
}

bool KeysLead() { return !static_cast<bool>(global[g::mouseactive]); }

// A click the pointer reports counts once the screen's first frame is over: the accept that
// opened the screen is no click on what it finds under the pointer.
bool PointerChose(Inst& self, const Value& reported) {
    return static_cast<bool>(reported) && static_cast<bool>(self[v::keyready]);
}

// A row waits for its new code, or a question waits for its answer: the keys belong to the page.
bool Listening(Inst& self) { return self[v::remapping] != -1 || self[v::conflict] != 0; }

// What the keys ask for in this frame; the bands' buttons act on it where the pointer's click acts.
struct KeyPress {
    bool confirm = false;
    int band = -1, item = -1;
    int questionRow = -1;   // the row an open question is about, read before the page may settle it
    bool Fires(int b, int i) const { return confirm && band == b && item == i; }
};

// Scrolls a focused row into the band of the page in which rows are shown.
void ScrollRowIntoView(Inst& self, remap::Page page, int row) {
    Value h = b::display_get_gui_height();
    Value bottom = page == remap::kMousePage ? h - 200 : h - 220;
    Value y = 175 + 32 * row + self[v::scroll];
    if (y < 170) self[v::scroll] = self[v::scroll] + (175 - y);
    else if (y > bottom) self[v::scroll] = self[v::scroll] - (y - bottom);
    if (self[v::scroll] > 0) self[v::scroll] = 0;
}

// Moves the focus by the menu directions (with their hold repeat) and Tab, which shows the next
// page; answers the confirm, armed only once the confirm that opened the screen has passed.
KeyPress ReadKeys(Inst& self) {
    KeyPress press;
    Value pressed = global[g::mc_dir_pressed];
    bool right = pressed[0] == 1, up = pressed[1] == 1, left = pressed[2] == 1, down = pressed[3] == 1;
    bool confirm = static_cast<bool>(self[v::keyready]) &&
                   (static_cast<bool>(global[g::mc_accept_pressed]) || static_cast<bool>(global[g::mc_space_pressed]));
    remap::Page page = ShownPage(self);
    int n = RowCount(self, page);
    int band = Value(self[v::keyband]).Int(), item = Value(self[v::keyitem]).Int();

    if (self[v::conflict] != 0) {
        if (band != kQuestion) {
            band = kQuestion;
            item = 0;
        }
        if (left) item = 0;
        if (right) item = 1;
        if (confirm) self[v::keyanswer] = item + 1;
        press.questionRow = Value(self[v::conflictkey_a]).Int();
        self[v::keyband] = band;
        self[v::keyitem] = item;
        return press;
    }
    if (self[v::remapping] != -1) {
        self[v::keyband] = band;
        self[v::keyitem] = item;
        return press;
    }
    if (band == kRows) item = std::min(std::max(item, 0), n - 1);
    if (static_cast<bool>(b::keyboard_check_pressed(9))) {
        int next = (TabOf(page) + 1) % 3;
        ShowPage(self, PageVar(next));
        band = kTabs;
        item = next;
    } else if (band == kTabs) {
        if (left && item > 0) --item;
        if (right && item < 2) ++item;
        if (down) {
            band = kRows;
            item = 0;
        }
    } else if (band == kRows) {
        if (up) {
            if (item == 0) {
                band = kTabs;
                item = TabOf(page);
            } else {
                --item;
            }
        } else if (down) {
            if (item == n - 1) {
                band = kBottom;
                item = kSave;
            } else {
                ++item;
            }
        }
    } else {
        if (left && item > kSave) --item;
        if (right && item < kBack) ++item;
        if (up) {
            band = kRows;
            item = n - 1;
        }
    }
    // Only a move of the focus scrolls: the wheel and the pointer keep the list where they leave it.
    if (up || down || left || right) {
        global[g::mouseactive] = 0;
        if (band == kRows) ScrollRowIntoView(self, page, item);
    }
    self[v::keyband] = band;
    self[v::keyitem] = item;
    press.confirm = confirm && KeysLead();
    press.band = band;
    press.item = item;
    return press;
}

// The focus frame: three lines round the focused button, in the selection colour.
void DrawFocus(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    b::draw_set_alpha(1);
    b::draw_set_colour(global[g::colour][1]);
    for (int d = 0; d < 3; ++d) b::draw_rectangle(x1 - d, y1 - d, x2 + d, y2 + d, 1);
    b::draw_set_colour(remap::kWhite);
}

bool Focused(Inst& self, int band, int item) {
    return KeysLead() && self[v::keyband] == band && self[v::keyitem] == item;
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
        self[v::tcol][i] = remap::kWhite;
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
    self[v::keyband] = kRows;
    self[v::keyitem] = 0;
    self[v::keyready] = 0;
    self[v::keyanswer] = 0;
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
    // Read before the page runs: the key that a row is given must not also move the focus.
    bool listened = Listening(self);
    KeyPress keys = ReadKeys(self);
    b::draw_set_alpha(1);
    const Value tabX[3] = {50, 50 + wk, 50 + wk + wm};
    const Value tabCaption[3] = {keyboardTab, mouseTab, padTab};
    for (int tab = 0; tab < 3; ++tab) {
        VarId page = PageVar(tab);
        if (PointerChose(self, s::scr_draw_mbtn_ext(tabX[tab], 20, tabCaption[tab], 1, self[page])) ||
            keys.Fires(kTabs, tab)) {
            ShowPage(self, page);
            if (keys.Fires(kTabs, tab)) {
                self[v::keyband] = kTabs;
                self[v::keyitem] = tab;
            }
        }
    }

    remap::Page page = ShownPage(self);
    if (page == remap::kKeyboardPage) s::remap_keyboard();
    if (page == remap::kGamepadPage) s::remap_gamepad();
    if (page == remap::kMousePage) s::remap_mouse();
    b::draw_set_alpha(1);
    // A row chosen by the keys listens from the next frame on, so the confirm is not its new key.
    int row = Value(self[v::keyitem]).Int();
    if (!listened && keys.Fires(kRows, row) && self[v::conflict] == 0 && row < RowCount(self, page) &&
        !(page == remap::kMousePage && remap::SameCode(self[v::m][row], "m_scroll")))
        remap::ChooseRow(self, page, row, true);
    // A question settled in this frame gives the focus back to its row.
    if (self[v::conflict] == 0 && self[v::keyband] == kQuestion) {
        self[v::keyband] = kRows;
        self[v::keyitem] = std::max(0, keys.questionRow);
    }
    // A question opened by the key just given starts on "proceed".
    if (self[v::conflict] != 0 && self[v::keyband] != kQuestion) {
        self[v::keyband] = kQuestion;
        self[v::keyitem] = 0;
    }

    // The focus frame, drawn while the keys lead.
    if (KeysLead()) {
        int band = Value(self[v::keyband]).Int(), item = Value(self[v::keyitem]).Int();
        if (band == kTabs) {
            b::draw_set_font(global[g::fnts][0]);
            Value tw = b::string_width(tabCaption[item]) + 48;
            DrawFocus(tabX[item] - 7, 13, tabX[item] + tw - 3, 53);
        } else if (band == kRows && Value(self[v::alpha][item]) > 0) {
            // Within the row's own 32 pixels: a frame 40 deep ran over the next row's key label.
            Value y = 175 + 32 * item + self[v::scroll];
            DrawFocus(44, y - 2, b::display_get_gui_width() / 2 + 54, y + 30);
        }
    }

    Value saveLabel = s::loc("ctrlcustom", "saveexit", "Save & Exit");
    Value resetLabel = s::loc("ctrlcustom", "defaults", "Reset defaults");
    b::draw_set_font(global[g::fnt][0]);
    Value ws = b::string_width(b::string_upper(saveLabel)) + 48;
    if (Focused(self, kBottom, kSave)) DrawFocus(41, h - 79, 50 + ws + 2, h - 28);
    if (Focused(self, kBottom, kReset)) {
        Value wr = b::string_width(b::string_upper(resetLabel)) + 48;
        DrawFocus(91 + ws, h - 79, 100 + ws + wr + 2, h - 28);
    }
    // The back button fires itself on the confirm while it is drawn selected.
    if (b::instance_exists(self[v::back])) at(self[v::back])[v::gpselected] = Focused(self, kBottom, kBack) ? 1 : 0;
    if (PointerChose(self, s::scr_draw_mbtn_faleft(50, h - 70, saveLabel)) || keys.Fires(kBottom, kSave)) {
        self[v::inputfail] = AllAssigned(self) ? 0 : 1;
        if (self[v::inputfail] == 0) {
            s::scr_set_controls_global();
            s::scr_save_control_mapping();
            b::audio_play_sound(kSavedSound, 1, false);
            b::instance_destroy();
            if (b::instance_exists(self[v::back])) b::instance_destroy(self[v::back]);
            Value menu = b::instance_exists(o::obj_menu)
                             ? b::instance_find(o::obj_menu, 0)
                             : b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
            // Saved or not, the screen is left for the options page it was opened from, as its
            // back button leaves it.
            at(menu)[v::mr_current] = at(menu)[v::mr_options];
        } else {
            b::audio_play_sound(kRefusedSound, 1, false);
        }
    }
    if (PointerChose(self, s::scr_draw_mbtn_faleft(100 + ws, h - 70, resetLabel)) || keys.Fires(kBottom, kReset)) {
        // A row left waiting for its code would wait on a code the defaults replaced, and hold the
        // keys for ever.
        EndOpenRemap(self);
        s::init_controls_defaults();
        s::reset_controls_array();
        s::scr_save_control_mapping();
    }
    Value warning = s::loc("menu_update", "missing input", "please make sure all keys are assigned before saving.");
    // The refusal stands only while an action still has no code: once every row has one again,
    // nothing is left to assign.
    if (self[v::inputfail] == 1 && self[v::conflict] == 0 && AllAssigned(self)) self[v::inputfail] = 0;
    if (self[v::inputfail] == 1) {
        b::draw_set_alpha(1);
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_halign(0);
        s::draw_text_outline_ext_a(50, h - 120, warning, 1, global[g::colour][2], 0);
    }
    self[v::keyready] = 1;
}
