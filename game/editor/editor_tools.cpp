// The editor's tool column along the right edge (Test, Paint, Zoom, Generate background, Menu):
// drawn and answered in one pass of the draw, with the held part put aside while the pointer is on
// the column so that a click there never places it; and the zoom and menu tools.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kButtonSprite = 424;

struct ToolPrompt {
    GlobalId pad, key;
    bool shown;
};
// By tool index; Paint and Generate background have no key of their own.
const ToolPrompt kPrompts[5] = {
    {g::gp_key_start2, g::kb_key_start2, true}, {g::gp_key_start2, g::kb_key_start2, false},
    {g::gp_key_zoom, g::kb_key_zoom, true},     {g::gp_key_zoom, g::kb_key_zoom, false},
    {g::gp_key_quit, g::kb_key_quit, true},
};

void RunTool(const Value& tool) {
    if (tool == 0) {
        self[v::partchosen] = 0;
        s::scr_test_level();
    } else if (tool == 1) {
        self[v::painting] = self[v::painting] * -1;
    } else if (tool == 2) {
        s::scr_level_edit_zoom();
    } else if (tool == 3) {
        s::scr_random_parallax_bg_new();
    } else if (tool == 4) {
        s::scr_open_editor_menu();
    }
}

}  // namespace

TSL_SCRIPT(scr_editor_menu) {
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value w = b::sprite_get_width(kButtonSprite), h = b::sprite_get_height(kButtonSprite);
    Value x0 = b::display_get_gui_width() - 100, y0 = b::display_get_gui_height() - 400;
    self[v::inmenu] = 0;
    // The hover frame stands on the tool under the pointer this draw, and on none off the column.
    self[v::m_selected] = -1;
    for (int i = 0; i < 5; ++i) {
        Value yi = y0 + 72 * i;
        if (x0 - w / 2 < mx && mx < x0 + w / 2 && yi - h / 2 < my && my < yi + h / 2) {
            self[v::m_selected] = i;
            self[v::inmenu] = 1;
            s::draw_text_outline_ext_a(x0 - 50, yi - 36, self[v::menuhelptxt][i], 1, 16777215, 2);
            if (!Value(global[g::recording]) && kPrompts[i].shown)
                s::draw_key(x0 - 72, yi, global[kPrompts[i].pad], global[kPrompts[i].key], 0, 0, 1, 1);
            s::mouse_over_btn();
            if (s::scr_menu_clicked() > 0.5 && self[v::canselect]) {
                self[v::m_action] = i;
                RunTool(self[v::m_action]);
                self[v::m_action] = -1;
            }
        }
        self[v::slotimg] = self[v::m_selected] == i ? 2 : 0;
        b::draw_sprite_ext(kButtonSprite, self[v::slotimg], x0, yi, 1, 1, 0, self[v::bcol][i], 1);
        b::draw_sprite_ext(self[v::button_spr][self[v::image_index]], i, x0, yi, 1, 1, 0, 16777215, 1);
    }
    if (self[v::inmenu] && self[v::partchosen]) {
        self[v::pstemp] = self[v::partchosen];
        self[v::tpart] = self[v::part];
        self[v::tcat] = self[v::cat];
        self[v::partchosen] = 0;
    } else if (!Value(self[v::inmenu]) && self[v::tpart] != 99 && !Value(self[v::painting])) {
        self[v::partchosen] = self[v::pstemp];
        self[v::cat] = self[v::tcat];
        self[v::part] = self[v::tpart];
        self[v::tcat] = 99;
        self[v::tpart] = 99;
    }
    return 0;
}

TSL_SCRIPT(scr_level_edit_zoom) {
    TSL_WITH(o::obj_camera) self[v::zm] = self[v::zm] == 0 ? 1 : 0;
    return 0;
}

TSL_SCRIPT(scr_open_editor_menu) {
    if (b::instance_exists(o::obj_menu)) return 0;
    b::instance_create_layer(0, 0, "foreground", o::obj_menu);
    TSL_WITH(o::obj_menu) {
        self[v::mr_current] = self[v::mr_leveledit];
        self[v::savename] = global[g::custom_levelname][global[g::currentlevel]];
        self[v::lvlname] = global[g::custom_levelname][global[g::currentlevel]];
    }
    return 0;
}
