#include "build/adjust_prompt.h"

#include "game_code.h"

using namespace tsl;

namespace build {
namespace {

using target::self;

constexpr double kEditorReach = 180, kEditorLift = 80, kPromptLift = 96;
constexpr double kLevelReach = 200, kOwnerReach = 180;

Value Adjuster() {
    if (self[v::builder] < 0) {
        if (b::distance_to_object(o::obj_player) < kLevelReach)
            return b::instance_nearest(self[v::x], self[v::y], o::obj_player);
        return -4;
    }
    Value p = global[g::player][self[v::builder]];
    if (b::instance_exists(p) && b::point_distance(self[v::x], self[v::y], at(p)[v::x], at(p)[v::y]) < kOwnerReach)
        return p;
    return -4;
}

}  // namespace

void UpdateAdjuster() { self[v::adjuster] = Adjuster(); }

void DrawAdjustPrompt() {
    Value ax, ay, pl = 0;
    const bool testing = b::instance_exists(o::obj_level_editor) && Value(o::obj_level_editor[v::testing]);
    if (global[g::leveledit] == 1 && !testing) {
        if (b::point_distance(self[v::x], self[v::y], global[g::mouse_game_x], global[g::mouse_game_y]) > kEditorReach)
            return;
        ax = global[g::mouse_gui_x];
        ay = global[g::mouse_gui_y] - kEditorLift;
    } else {
        Value who = self[v::adjuster];
        if (!b::instance_exists(who)) return;
        Value camera = global[g::view_camera][0];
        Value ratio = global[g::ratio];
        ax = (at(who)[v::x] - b::camera_get_view_x(camera)) / ratio;
        ay = (at(who)[v::y] - kPromptLift - b::camera_get_view_y(camera)) / ratio;
        pl = at(who)[v::playernr];
    }
    Value text = s::loc("obj_goocanon", "adjust", "adjust angle");
    if (global[g::os_type] != 21) {
        Value kw = s::key_width(global[g::gp_axis_uihor], global[g::kb_key_uiright], pl, 2);
        s::draw_text_outline_ext_a(ax + kw / 2, ay, text, 2, global[g::shopcol], 1);
        s::draw_key(ax - b::string_width(text) / 2, ay, global[g::gp_axis_uihor], global[g::kb_key_uiright], 0, pl,
                    2, 0);
        return;
    }
    Value w1 = s::draw_key(ax, ay, global[g::gp_key_select_prev], global[g::kb_key_uiright], 0, pl, 2, -1);
    s::draw_text_outline_ext_a(ax + w1, ay, "-", 2, 16777215, -1);
    Value gap = b::string_width(" + ");
    Value w2 = s::draw_key(ax + w1 + gap, ay, global[g::gp_key_select_next], global[g::kb_key_uiright], 0, pl, 2, -1);
    s::draw_text_outline_ext_a(ax + w1 + gap + w2, ay, text, 2, 16777215, -1);
}

}  // namespace build
