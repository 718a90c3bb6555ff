// The menu items a player reads but never selects: the page title, title pictures, labels, a
// wrapped paragraph, empty space and a slot the page draws itself. Each takes its height in the
// column (moving the cursor in the draw and input passes alike, so later items are hit where they
// are drawn) and answers false to the selectable query, which an undefined answer would not.
#include "menu_items.h"

using namespace tsl;
using namespace menu_items;

namespace {

const int kWhite = 16777215;

// The answers every item of this kind shares: no hash or update, its height, never selectable,
// and in the input pass only the cursor's move.
Value CommonAnswer(int event, const Value& height) {
    switch (event) {
        case kInput: AdvanceY(height); return Value();
        case kHeightQuery: return height;
        case kSelectableQuery: return 0;
        default: return Value();
    }
}

}  // namespace

TSL_SCRIPT(mc_header) {
    Value text = args[0];
    Value subtitle = ArgOr(args, 1, Value());
    const int kItemHeight = 120;
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_header, text, subtitle);
    if (event != kDraw) return CommonAnswer(event, kItemHeight);
    Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
    s::draw_text_outline_ext_a(x, y, text, 3, kWhite, 1);
    // The subtitle sits inside the header's own slot.
    if (!is_undefined(subtitle)) s::draw_text_outline_ext_a(x, y + 80, subtitle, 2, kWhite, 1);
    AdvanceY(kItemHeight);
    return Value();
}

TSL_SCRIPT(mc_header_image) {
    Value sprite = args[0];
    const int kItemHeight = 160;
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_header_image, sprite);
    if (event != kDraw) return CommonAnswer(event, kItemHeight);
    // The frame follows the font variant, as the text does.
    b::draw_sprite_ext(sprite, global[g::fntid], global[g::g_cmn_menu_x], global[g::g_cmn_menu_y], 1, 1, 0, kWhite, 1);
    AdvanceY(kItemHeight);
    return Value();
}

TSL_SCRIPT(mc_header_image_text) {
    Value sprite = args[0];
    Value caption = args[1];
    const int kItemHeight = 160;
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_header_image_text, sprite, caption);
    if (event != kDraw) return CommonAnswer(event, kItemHeight);
    Value x = global[g::g_cmn_menu_x], y = global[g::g_cmn_menu_y];
    Value h = b::sprite_get_height(sprite) / 2;
    b::draw_sprite_ext(sprite, global[g::fntid], x, y, 1, 1, 0, kWhite, 1);
    s::draw_text_outline_ext_a(x, y + h, caption, 2, kWhite, 1);
    AdvanceY(kItemHeight);
    return Value();
}

// A slot drawn by the page's own script, with the cursor where the item found it. A number that
// names no script draws nothing.
TSL_SCRIPT(mc_draw) {
    Value script = args[0];
    Value height = ArgOr(args, 1, 0);
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_draw, script, height);
    if (event != kDraw) return CommonAnswer(event, height);
    CallScriptIndex(script);
    AdvanceY(height);
    return Value();
}

TSL_SCRIPT(mc_label) {
    Value text = args[0];
    Value align = ArgOr(args, 1, 1);
    const int kItemHeight = 60;
    int event = CurrentEvent();
    // Registered upper-cased, so every later pass sees the text as drawn.
    if (event == kRegister) return s::cmn_menu_add(si::mc_label, b::string_upper(text), align);
    if (event != kDraw) return CommonAnswer(event, kItemHeight);
    s::draw_text_outline_ext_a(global[g::g_cmn_menu_x], global[g::g_cmn_menu_y], text, 2, kWhite, align);
    AdvanceY(kItemHeight);
    return Value();
}

// A paragraph wrapped at 600 pixels that still takes one label's height: the pages that use it
// end with it.
TSL_SCRIPT(mc_label_ext) {
    Value text = args[0];
    const int kItemHeight = 60;
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_label_ext, b::string_upper(text));
    if (event != kDraw) return CommonAnswer(event, kItemHeight);
    b::draw_set_halign(1);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_colour(kWhite);
    b::draw_text_ext(global[g::g_cmn_menu_x], global[g::g_cmn_menu_y], text, 50, 600);
    AdvanceY(kItemHeight);
    return Value();
}

TSL_SCRIPT(mc_gap) {
    Value height = args[0];
    int event = CurrentEvent();
    if (event == kRegister) return s::cmn_menu_add(si::mc_gap, height);
    if (event == kDraw) {
        AdvanceY(height);
        return Value();
    }
    return CommonAnswer(event, height);
}
