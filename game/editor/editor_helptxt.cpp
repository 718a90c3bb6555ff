// The editor's help line near the lower left: the prompts of what the buttons do with the current
// selection, kind by kind of the held part, or the pick-up line while a placed part is taken up.
// A keyboard player sees the keys that act, each doing one deed; a pad player the pad's buttons.
// Texts are looked up on every call so that a language change shows at the next frame.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr int kPlaceKey = 1, kPickUpKey = 2;  // the mouse buttons of the keyboard layout

// One row of the line, drawn from x0 to the right, each element where the last one ended.
struct Row {
    Value x, y;
    // A key cap stands from x; a glyph (a mouse button, or any pad button) hangs from its centre,
    // so it is drawn half its width further and what follows starts past its whole width: from x
    // its left half lay over the text before it and its right half under the icon after it.
    void Prompt(const Value& pad, const Value& key) {
        bool keys = !editor::IsConsole() && global[g::playerpad][0] == 69;
        if (keys && !(key == 1 || key == 2 || key == 3)) {
            x = x + s::draw_key(x, y, pad, key, 0, 0, 2, -1);
            return;
        }
        Value glyph = keys ? global[g::ms_btn][global[g::fntid]] : global[g::gpbtn][global[g::fntid]];
        s::draw_key(x + b::sprite_get_xoffset(glyph), y, pad, key, 0, 0, 2, -1);
        x = x + b::sprite_get_width(glyph) + 6;
    }
    void Text(const Value& text) { x = x + s::draw_text_outline_ext_a(x, y, text, 2, kWhite, 0); }
    void Gap() { x = x + 12; }
    // The icon's left edge stands at x, whatever its origin (the icons hang from their centre,
    // which put half of one over the key cap before it); what follows starts 68 pixels after it.
    void Icon(int frame) {
        Value icon = global[g::spcico][global[g::fntid]];
        b::draw_sprite_ext(icon, frame, x + b::sprite_get_xoffset(icon), y, 1, 1, 0, kWhite, 1);
        x = x + 68;
    }
};

constexpr int kRotateIcon = 1, kFlipIcon = 0;

}  // namespace

TSL_SCRIPT(scr_editor_helptxt) {
    if (!editor::IsConsole() && global[g::playerpad][0] == 69 && b::gamepad_button_check(0, global[g::gp_key_a])) {
        global[g::masterpad] = 0;
        global[g::playerpad][0] = global[g::masterpad];
    }
    if (global[g::recording]) return 0;

    const Value x0 = 180, y = b::display_get_gui_height() - 250;
    Value place = s::loc("invhelptxt", "0", "place");
    Value deploy = s::loc("invhelptxt", "3", "deploy");
    Value drop = s::loc("invhelptxt", "4", "drop");
    Value pickup = s::loc("invhelptxt", "5", "pick up");
    Value use = s::loc("invhelptxt", "6", "use");
    Value saw = s::loc("invhelptxt", "7", "to saw (hold)");
    Value del = s::loc("invhelptxt", "8", "delete");
    Value choose = s::loc("invhelptxt", "1a", "choose");

    Value placePad = global[g::gp_key_place], rotPad = global[g::gp_key_rotate], rotKey = global[g::kb_key_rotate];
    Value flipPad = global[g::gp_key_flip], flipKey = global[g::kb_key_flip];
    bool pickingup = static_cast<bool>(Value(self[v::pickingup]));
    const Value* kindText[9] = {&place, &place, &place, &deploy, &drop, &pickup, &use, &saw, &place};

    // The keyboard's line names the keys that act at this moment, one key a deed, in one row: with
    // an empty hand the build menu's choose (Return), over a placed part its pick-up (the rotate
    // key) and delete, and the test key; with a part in the hand the place key and the part's turn
    // and flip, and the test key only where it is a key of its own.
    if (!editor::IsConsole() && global[g::playerpad][0] == 69) {
        Row row{x0, y};
        if (!editor::Holding()) {
            row.Prompt(global[g::gp_key_confirm], global[g::kb_key_spawn]);
            row.Text(choose);
            if (pickingup) {
                row.Gap();
                row.Prompt(global[g::gp_key_shopinout], rotKey);
                row.Text(pickup);
                row.Gap();
                row.Prompt(flipPad, flipKey);
                row.Text(del);
            }
        } else {
            Value k = global[g::parthelptxt][self[v::cat]][self[v::part]];
            int kind = k.IsReal() && k >= 0 && k <= 8 && k == b::floor(k) ? k.Int() : -1;
            if (kind >= 0) {
                row.Prompt(placePad, global[g::kb_key_place]);
                row.Text(*kindText[kind]);
                if (kind == 1 || kind == 2 || kind == 8) row.Gap();
                if (kind == 1 || kind == 2) {
                    row.Prompt(rotPad, rotKey);
                    row.Icon(kRotateIcon);
                }
                if (kind == 2 || kind == 8) {
                    row.Prompt(flipPad, flipKey);
                    row.Icon(kFlipIcon);
                }
            }
        }
        if (editor::TestKeyActs()) {
            if (row.x != x0) row.Gap();
            row.Prompt(global[g::gp_key_start2], global[g::kb_key_start2]);
            row.Text(s::loc("leveleditor", "test", "Test"));
        }
        return 0;
    }

    // The pad's test button is a button of its own, which drives whatever the hand holds: its
    // prompt ends the line, after the furthest of the rows drawn.
    Value end = x0;
    if ((self[v::partchosen] == 0 || self[v::cat] == 99) && !pickingup) {
        Row row{x0, y};
        row.Prompt(global[g::gp_key_confirm], kPlaceKey);
        row.Text(choose);
        end = b::max(end, row.x);
    }
    if (pickingup) {
        Row row{x0, y};
        row.Prompt(global[g::gp_key_shopinout], kPickUpKey);
        row.Text(pickup);
        row.Gap();
        row.Prompt(flipPad, flipKey);
        row.Text(del);
        end = b::max(end, row.x);
    }
    if (self[v::cat] != 99 && !pickingup) {
        Value k = global[g::parthelptxt][self[v::cat]][self[v::part]];
        const Value* text = nullptr;
        if (k == 0 || k == 1 || k == 2 || k == 8) text = &place;
        else if (k == 3) text = &deploy;
        else if (k == 4) text = &drop;
        else if (k == 5) text = &pickup;
        else if (k == 6) text = &use;
        else if (k == 7) text = &saw;
        if (text) {
            Row row{x0, y};
            row.Prompt(placePad, kPlaceKey);
            row.Text(*text);
            if (k == 1 || k == 2) {
                row.Gap();
                row.Prompt(rotPad, rotKey);
                row.Icon(kRotateIcon);
            }
            if (k == 2) {
                row.Prompt(flipPad, flipKey);
                row.Icon(kFlipIcon);
            }
            if (k == 8) {
                row.Gap();
                row.Prompt(flipPad, flipKey);
                row.Icon(kFlipIcon);
            }
            end = b::max(end, row.x);
        }
    }
    Row test{end, y};
    if (end != x0) test.Gap();
    test.Prompt(global[g::gp_key_start2], global[g::kb_key_start2]);
    test.Text(s::loc("leveleditor", "test", "Test"));
    return 0;
}
