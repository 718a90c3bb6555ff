// The gameplay-rules screen: a column of rule inputs, a preset button whose list loads a gameplay
// preset, and a Back button. Only the server opens the list and picks; the pick reaches the
// clients' screens by name, the rules by the preset loader's own call. Offline the screen keeps the
// rule globals on the chosen preset every step, and while a widget has customised the rules it
// shows the name dialog that saves them as a new preset.
#include <string>

#include "customiser_common.h"

using namespace tsl;
using namespace customisers;

namespace {

constexpr int kButtonSprite = 433;   // the preset button, and each list row
constexpr int kHoverSound = 171;
constexpr int kListSound = 165;
constexpr double kGreen = 32768;     // c_green
constexpr int kRowColours = 100;
constexpr int kRowsWithoutBar = 5;
constexpr int kScrollStart = 4;
constexpr double kColumnY = 300;

struct Row {
    ObjectId input;
    VarId id;
};
// The column's order, top to bottom.
const Row kColumn[] = {
    {o::obj_rounds_input, v::ri},         {o::obj_racetime_input, v::rti},   {o::obj_buildtime_input, v::bti},
    {o::obj_maxbuildtime_input, v::mbti}, {o::obj_points_input, v::fi},      {o::obj_restartdeath_input, v::rd},
    {o::obj_keepinvitems_input, v::ki},   {o::obj_shoppointer_input, v::sp}, {o::obj_checkpointer_input, v::cp},
    {o::obj_invauto_input, v::ia},        {o::obj_showinfo_input, v::si},
};

// What the Destroy event removes, in its order.
const ObjectId kPlaced[] = {
    o::obj_rounds_input,      o::obj_racetime_input,    o::obj_buildtime_input,   o::obj_maxbuildtime_input,
    o::obj_points_input,      o::obj_crate_input,       o::obj_showinfo_input,    o::obj_back_input,
    o::obj_restartdeath_input, o::obj_shoppointer_input, o::obj_checkpointer_input, o::obj_invauto_input,
    o::obj_save_settings,     o::obj_keepinvitems_input, o::obj_speedrun_input,
};

// The rules the screen keeps on the chosen preset offline, with the preset's table of each.
struct Copied {
    GlobalId rule;
    VarId table;
};
const Copied kCopied[] = {
    {g::gamerounds, v::rounds},     {g::buildtime, v::btime},     {g::racetime, v::rtime},
    {g::startingpoints, v::pts},    {g::death_restart, v::dstart}, {g::shoppointer, v::spoint},
    {g::checkpointer, v::cpoint},   {g::autoselectinv, v::ainv},  {g::draw_info, v::showi},
    {g::keepinvitems, v::keepi},
};

bool NamedAs(const Value& name, const char* text) {
    if (!is_string(name)) return false;
    const char* held = name.Text();
    return std::string(held ? held : "") == text;
}

// A preset's name as the rows, the button and the clients show it: the built-in presets under
// their localised names, any other under its stored one.
Value Shown(Inst& self, const Value& name) {
    if (NamedAs(name, "Starter")) return self[v::setname][0];
    if (NamedAs(name, "Pro")) return self[v::setname][1];
    if (NamedAs(name, "Veteran")) return self[v::setname][2];
    return name;
}

void HoverSound() {
    if (b::audio_is_playing(kHoverSound)) b::audio_stop_sound(kHoverSound);
    b::audio_play_sound(kHoverSound, 1, 0);
    b::audio_sound_gain(kHoverSound, 0.6, 0);
}

Value ListState(Inst& self) { return global[g::submenu][self[v::menunr]]; }
void SetListState(Inst& self, double state) { global[g::submenu][self[v::menunr]] = state; }

void FoldRow(Inst& self, const Value& i) {
    Value sy = self[v::sy];
    self[v::start][i] = sy;
    self[v::ypos][i] = sy;
    self[v::time][i] = 0;
    self[v::ycur][i] = sy;
}

void DropBar(Inst& self) {
    if (!Value(self[v::bar])) return;
    TSL_WITH(self[v::bar]) { b::instance_destroy(); }
    self[v::bar] = -4;
}

// Row i chosen on the server: the clients' screens hear its shown name, every peer its rules; the
// list closes from its start.
void Choose(Inst& self, const Value& i) {
    self[v::selected] = i;
    self[v::didcustom] = 0;
    self[v::active] = 0;
    Value name = global[g::gameplaysettingsname][self[v::selected]];
    s::rpc_call_ns(Shown(self, name), si::__lf_obj_adv_gameplay_settings_step_);
    // The clients' screens hand over again when the name arrives; this one does so too, or its
    // customised inputs would go on writing their values over the rules every client takes.
    b::event_perform(k::ev_alarm, 0);
    s::scr_load_gamesettings_json(name);
    self[v::closing] = 1;
    self[v::canselect] = 0;
    DropBar(self);
    b::event_perform(k::ev_alarm, 1);
}

void OpenList(Inst& self, const Value& mx, const Value& my, const Value& w, const Value& h) {
    Value sy = self[v::sy], dx = self[v::dx];
    Value count = self[v::levelcount];
    if (!Value(self[v::bar]) && count > kRowsWithoutBar)
        self[v::bar] = b::instance_create_layer(dx + w + 24, sy + h, "instances", o::obj_bar);
    Value offset = 0;
    if (b::instance_exists(self[v::bar])) {
        Value highlight = self[v::dropdownselected];
        if (highlight >= kScrollStart) offset = highlight - kScrollStart;
        at(self[v::bar])[v::percentage] = Value(100) / count * highlight;
    }
    bool pointer = global[g::mouseactive] == 1;
    Value duration = self[v::duration];
    for (Value i = 0; i < self[v::levelcount]; ++i) {
        self[v::ypos][i] = sy + h + h * i;
        if (self[v::time][i] < duration) {
            self[v::ycur][i] = s::scr_ease_in_elastic(self[v::time][i], self[v::start][i], self[v::ypos][i] - sy, duration);
            self[v::time][i] += 1;
            if (self[v::time][i] > duration / 3) self[v::canselect] = 1;
        } else {
            self[v::ycur][i] = sy + h + h * (i - offset);
        }
        Value top = self[v::ycur][i];
        if (b::point_in_rectangle(mx, my, dx, top, dx + w, top + h) && pointer) self[v::dropdownselected] = i;
        if (self[v::dropdownselected] != i) {
            self[v::mcol][i] = kWhite;
            continue;
        }
        if (self[v::mcol][i] != global[g::colour][3]) {
            self[v::mcol][i] = global[g::colour][3];
            HoverSound();
        }
        if (s::scr_menu_clicked() && self[v::canselect]) Choose(self, i);
    }
}

// The rows run back from their resting places; the last one home closes the list.
void CloseList(Inst& self) {
    Value duration = self[v::duration];
    for (Value i = 0; i < self[v::levelcount]; ++i) {
        if (self[v::time][i] < duration) {
            self[v::ycur][i] = s::scr_ease_in_elastic(self[v::time][i], self[v::ypos][i],
                                                      self[v::start][i] - self[v::ypos][i], duration);
            self[v::time][i] += 1;
        } else {
            self[v::closing] = 0;
            SetListState(self, -1);
            self[v::alarm][1] = 1;
        }
    }
}

// A table entry that is no number (a damaged preset's missing key) leaves its rule as it was: the
// match would read nothing where it expects the rounds or a timer. Without presets there is
// nothing to follow.
void FollowPreset(Inst& self, GlobalId rule, VarId table) {
    if (!(self[v::levelcount] > 0)) return;
    Value value = self[table][self[v::selected]];
    if (IsNumber(value)) global[rule] = value;
}

}  // namespace

TSL_SCRIPT(scr_init_gamesettings_menu) {
    Value x = args[0], y = args[1];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    for (int k = 0; k < 11; ++k)
        if (!b::instance_exists(kColumn[k].input))
            self[kColumn[k].id] = b::instance_create_layer(x, y + 32 * k, "instances", kColumn[k].input);
    for (int k = 0; k < 11; ++k) self[v::button][k] = self[kColumn[k].id];
    self[v::alarm][0] = global[g::room_speed] / 6;
    return 0;
}

TSL_EVENT(obj_adv_gameplay_settings, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_adv_gameplay_settings, Create, 0) {
    Value width = b::display_get_gui_width();
    self[v::active] = 0;
    self[v::menunr] = 0;
    self[v::pad] = -1;
    self[v::closing] = 0;
    self[v::canselect] = 1;
    self[v::canscroll] = 1;
    self[v::selected] = 0;
    self[v::menubutcol] = global[g::colour][3];
    Value colours;
    for (int i = 0; i < kRowColours; ++i) colours[i] = kWhite;
    self[v::mcol] = colours;
    self[v::dropdownselected] = 0;
    self[v::levelcount] = 0;
    self[v::bar] = -4;
    self[v::dx1] = width / 2;
    self[v::dx] = width / 2 + 200;
    self[v::sy] = kColumnY;
    self[v::custom] = 0;
    self[v::ss] = -4;
    self[v::newsettingname] = "";
    self[v::customname] = "";
    self[v::mselected] = 0;
    self[v::gameplaysettingscount] = 0;

    // On the server this also puts every peer on the Starter rules.
    s::scr_load_gamesettings_json("Starter");
    s::scr_init_gamesettings_menu(self[v::dx1], kColumnY);

    Value back = b::instance_create_layer(width / 2, b::display_get_gui_height() - 160, "instances", o::obj_back_input);
    self[v::back] = back;
    at(back)[v::curmenu] = 0;
    at(back)[v::buttoncount] = 4;
    at(back)[v::selected] = 0;
    at(back)[v::creator] = self[v::id];

    for (Value i = 0; i < self[v::levelcount]; ++i) FoldRow(self, i);
    self[v::duration] = global[g::room_speed] / 2;
    self[v::setname][0] = s::loc("settings names", "Starter", "Starter");
    self[v::setname][1] = s::loc("settings names", "Pro", "Pro");
    self[v::setname][2] = s::loc("settings names", "Veteran", "Veteran");
    self[v::didcustom] = 0;
}

// The hand-over: from now on the widgets report hand edits here, and earlier marks are gone.
TSL_EVENT(obj_adv_gameplay_settings, Alarm, 0) {
    Value widgets = self[v::button];
    for (int k = 0; k < widgets.Length(); ++k) {
        auto widget = at(widgets.Peek(k));
        widget[v::pad] = self[v::pad];
        widget[v::creator] = self[v::id];
        widget[v::custom] = 0;
    }
    self[v::custom] = 0;
}

// Closing restarts the rows' clocks for the way back; otherwise the rows fold behind the button.
TSL_EVENT(obj_adv_gameplay_settings, Alarm, 1) {
    for (Value i = 0; i < self[v::levelcount]; ++i) {
        if (self[v::closing] != 1)
            FoldRow(self, i);
        else
            self[v::time][i] = 0;
    }
    DropBar(self);
}

TSL_EVENT(obj_adv_gameplay_settings, Alarm, 2) { self[v::canselect] = 1; }

TSL_EVENT(obj_adv_gameplay_settings, Alarm, 3) { s::scr_load_gamesettings_json(self[v::newsettingname]); }

TSL_EVENT(obj_adv_gameplay_settings, Alarm, 4) { self[v::canscroll] = 1; }

TSL_EVENT(obj_adv_gameplay_settings, Step, 0) {
    if (global[g::grayout] != -4) return;
    Value w = b::sprite_get_width(kButtonSprite), h = b::sprite_get_height(kButtonSprite);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value dx = self[v::dx], sy = self[v::sy];

    // The highlight runs over the rows and one empty place after them, wrapping both ways; a next
    // and a previous input in one frame both count.
    if (self[v::active] && self[v::canscroll]) {
        Value count = self[v::levelcount];
        if (s::checkscrollup()) {
            if (self[v::dropdownselected] < count)
                self[v::dropdownselected] += 1;
            else
                self[v::dropdownselected] = 0;
            self[v::canscroll] = 0;
        }
        if (s::checkscrolldown()) {
            if (self[v::dropdownselected] <= 0)
                self[v::dropdownselected] = count;
            else
                self[v::dropdownselected] -= 1;
            self[v::canscroll] = 0;
        }
    }

    self[v::mselected] = mx > dx && mx < dx + w && my > sy && my < sy + h && global[g::mouseactive] == 1 ? 1 : 0;
    if (self[v::mselected] && global[g::g_rpc_net_is_server]) {
        s::mouse_over_btn();
        if (self[v::menubutcol] != kGreen) {
            self[v::menubutcol] = kGreen;
            HoverSound();
        }
        if (s::scr_menu_clicked() && self[v::canselect] && ListState(self) == -1) {
            self[v::active] = 1;
            b::audio_play_sound(kListSound, 1, 0);
            SetListState(self, 1);
            self[v::canselect] = 0;
            self[v::closing] = 0;
        }
    } else if (ListState(self) != 1) {
        self[v::menubutcol] = global[g::colour][3];
    }

    if (ListState(self) == 1) OpenList(self, mx, my, w, h);
    if (self[v::closing] == 1) CloseList(self);

    if (self[v::canselect] == 0 && self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] / 6;
    if (self[v::canscroll] == 0 && self[v::alarm][4] == -1) self[v::alarm][4] = global[g::room_speed] / 6;

    if (!Value(global[g::g_rpc_net_is_active]))
        for (const Copied& c : kCopied) FollowPreset(self, c.rule, c.table);
    if (global[g::gamemode] == "hotseat") FollowPreset(self, g::maxbuildtime, v::mbtime);

    if (self[v::custom] == 1) {
        if (!b::instance_exists(o::obj_save_settings)) {
            self[v::ss] = b::instance_create_layer(dx, sy + 440, "instances", o::obj_save_settings);
            at(self[v::ss])[v::creator] = self[v::id];
        }
    } else {
        TSL_WITH(o::obj_save_settings) { b::instance_destroy(); }
    }
}

// A screen closed with its list open leaves neither its scroll bar, which would stay drawn over the
// menu, nor its list marked open, which would open the next screen's list by itself.
TSL_EVENT(obj_adv_gameplay_settings, Destroy, 0) {
    for (ObjectId placed : kPlaced) {
        if (!b::instance_exists(placed)) continue;
        TSL_WITH(placed) { b::instance_destroy(); }
    }
    DropBar(self);
    SetListState(self, -1);
}

TSL_EVENT(obj_adv_gameplay_settings, Draw, 74) {
    s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);
}

TSL_EVENT(obj_adv_gameplay_settings, Draw, 64) {
    Value title = s::loc("objgameplayset", "set", "settings: ");
    b::draw_set_colour(kWhite);
    s::draw_text_outline_ext_a(self[v::dx1], 100, title, 3, kWhite, 1);
    Value font = global[g::fnt][global[g::fntid]];
    b::draw_set_font(font);
    b::draw_set_halign(0);
    b::draw_set_colour(0);
    Value w = b::sprite_get_width(kButtonSprite), h = b::sprite_get_height(kButtonSprite);
    Value dx = self[v::dx], sy = self[v::sy];
    Value frame = self[v::image_index];

    // Only rows that have slid out below the button, within five button heights of it.
    if (ListState(self) == 1 || self[v::closing]) {
        for (Value i = 0; i < self[v::levelcount]; ++i) {
            Value top = self[v::ycur][i];
            if (!(sy + h / 2 < top && top < sy + 6 * h)) continue;
            b::draw_sprite_ext(kButtonSprite, frame, dx, top, 1, 1, 0, self[v::mcol][i], 1);
            Value text = Shown(self, global[g::gameplaysettingsname][i]);
            Value valign = b::draw_get_valign();
            b::draw_set_valign(1);
            b::draw_text(dx + 22, top + h / 2, text);
            b::draw_set_valign(valign);
        }
    }

    // Over the rows that slide out from behind it.
    b::draw_set_font(font);
    b::draw_sprite_ext(kButtonSprite, frame, dx, sy, 1, 1, 0, self[v::menubutcol], 1);
    Value valign = b::draw_get_valign();
    b::draw_set_valign(1);
    b::draw_text(dx + w - 28, sy + h / 2, "+");
    Value customised = s::loc("objgameplayset", "cust", "custom");
    // A received name is one only as a text with something in it.
    Value received = self[v::customname];
    Value label;
    if (is_string(received) && received != "")
        label = received;
    else if (self[v::custom])
        label = customised;
    else if (self[v::didcustom] == 1)
        label = self[v::newsettingname];
    else
        label = Shown(self, global[g::gameplaysettingsname][self[v::selected]]);
    b::draw_text(dx + 22, sy + h / 2, label);
    b::draw_set_valign(valign);
}
