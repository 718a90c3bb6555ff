#include "build/adjust_prompt.h"

#include "controls/prompts.h"
#include "game_code.h"
#include "tank/carried_cannon.h"

using namespace tsl;

namespace build {
namespace {

using target::self;

constexpr double kEditorReach = 180, kEditorLift = 80, kPromptLift = 96;
constexpr double kLevelReach = 200, kOwnerReach = 180;
constexpr double kPromptSize = 2;
constexpr double kClear = 8;   // GUI pixels between the prompt and the carried tank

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

// The prompt's GUI y for a tank game's helicopter, which carries its tank with the barrel swung up
// through where the prompt stands over other helicopters: over the barrel's tip, or, where the
// view's top leaves no room there, under the tank. `keys` tells a prompt of key caps, which stand
// from y down, from one whose pad glyph reaches over y.
Value ClearOfTheCarriedTank(const Value& copter, const Value& text, bool keys) {
    Value camera = global[g::view_camera][0];
    Value ratio = global[g::ratio];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value below = b::max(b::string_height(text), 32);   // the text and the caps under y
    Value above = keys ? Value(0) : prompts::PadGlyphReachAbove(kPromptSize);
    Value overTip = (tank::CarriedCannonTop(copter) - b::camera_get_view_y(camera)) / ratio - kClear - below;
    if (overTip - above >= kClear) return overTip;
    return (tank::CarriedTankBottom(copter) - b::camera_get_view_y(camera)) / ratio + kClear + above;
}

// The keyboard's two caps that turn the part, the menu's left and right keys, from x.
void LeftAndRight(const Value& x, const Value& y) {
    Value next = x + prompts::DrawKeyCapFrom(x, y, global[g::kb_key_uileft], kPromptSize);
    prompts::DrawKeyCapFrom(next, y, global[g::kb_key_uiright], kPromptSize);
}

}  // namespace

void UpdateAdjuster() { self[v::adjuster] = Adjuster(); }

void DrawAdjustPrompt() {
    Value ax, ay, pl = 0, who = -4;
    const bool testing = b::instance_exists(o::obj_level_editor) && Value(o::obj_level_editor[v::testing]);
    if (global[g::leveledit] == 1 && !testing) {
        if (b::point_distance(self[v::x], self[v::y], global[g::mouse_game_x], global[g::mouse_game_y]) > kEditorReach)
            return;
        ax = global[g::mouse_gui_x];
        ay = global[g::mouse_gui_y] - kEditorLift;
    } else {
        who = self[v::adjuster];
        if (!b::instance_exists(who)) return;
        Value camera = global[g::view_camera][0];
        Value ratio = global[g::ratio];
        ax = (at(who)[v::x] - b::camera_get_view_x(camera)) / ratio;
        ay = (at(who)[v::y] - kPromptLift - b::camera_get_view_y(camera)) / ratio;
        pl = at(who)[v::playernr];
    }
    Value text = s::loc("obj_goocanon", "adjust", "adjust angle");
    if (global[g::os_type] != 21) {
        // Only the horizontal turns the part: the keyboard's prompt is its left and right keys, not
        // the four arrows of the menu-right prompt.
        const bool keys = prompts::ShowsKeys(pl);
        Value kw = keys ? prompts::KeyCapAdvance(global[g::kb_key_uileft]) +
                              prompts::KeyCapAdvance(global[g::kb_key_uiright])
                        : s::key_width(global[g::gp_axis_uihor], global[g::kb_key_uiright], pl, kPromptSize);
        if (tank::CarriesATank(who)) ay = ClearOfTheCarriedTank(who, text, keys);
        s::draw_text_outline_ext_a(ax + kw / 2, ay, text, kPromptSize, global[g::shopcol], 1);
        Value keyAt = ax - b::string_width(text) / 2;
        if (keys) LeftAndRight(keyAt - kw / 2, ay);
        else s::draw_key(keyAt, ay, global[g::gp_axis_uihor], global[g::kb_key_uiright], 0, pl, kPromptSize, 0);
        return;
    }
    Value w1 = s::draw_key(ax, ay, global[g::gp_key_select_prev], global[g::kb_key_uiright], 0, pl, 2, -1);
    s::draw_text_outline_ext_a(ax + w1, ay, "-", 2, 16777215, -1);
    Value gap = b::string_width(" + ");
    Value w2 = s::draw_key(ax + w1 + gap, ay, global[g::gp_key_select_next], global[g::kb_key_uiright], 0, pl, 2, -1);
    s::draw_text_outline_ext_a(ax + w1 + gap + w2, ay, text, 2, 16777215, -1);
}

}  // namespace build
