// The tank game's two control lines at the foot of the join screen: how to aim the cannon (left of
// the centre) and how to shoot (right of it), each label followed by the prompts of its binding.
// Which prompts show follows the devices of this very frame: gamepad and keyboard while a gamepad
// is connected, the keyboard alone without one, and only gamepad buttons on the console.
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kRise = 80;       // the lines' height above the bottom of the GUI
constexpr double kGap = 12;        // between a label and its first prompt
constexpr double kSecondX = 36;    // the keyboard prompt under the gamepad's: right of its centre...
constexpr double kSecondY = 30;    // ...and one line lower
constexpr double kPromptSize = 2;
constexpr double kFromX = -1;      // the joining dash starts at its x
constexpr double kPad = -1, kKeys = -2;

enum DrawControl { kConsole = 0, kPadAndKeys = 1, kKeysOnly = 2 };

// The keyboard turns the barrel with the menu's left and right keys alone: their two caps, not
// the menu-right prompt, which stands for all four menu directions.
void AimKeys(const Value& x, const Value& y) {
    Value advance = prompts::DrawKeyCapFrom(x, y, global[g::kb_key_uileft], kPromptSize);
    prompts::DrawKeyCapFrom(x + advance, y, global[g::kb_key_uiright], kPromptSize);
}

Value AimKeysWidth() {
    return prompts::KeyCapAdvance(global[g::kb_key_uileft]) + prompts::KeyCapAdvance(global[g::kb_key_uiright]);
}

// The prompts after a label whose right end lies `labelEnd`: the gamepad's first, the keyboard's
// under it when both are in use. Each stands from its x, a pad's glyph as well as a key cap: a
// pad's drawn about the point 12 past the label covered the label's end.
void Prompts(int layout, const Value& labelEnd, const Value& y, const Value& pad, const Value& key, bool aim) {
    Value k = labelEnd + kGap;
    auto keys = [&](const Value& x, const Value& at) {
        if (aim) AimKeys(x, at);
        else prompts::DrawFrom(x, at, pad, key, kKeys, kPromptSize);
    };
    if (layout == kKeysOnly) {
        keys(k, y);
        return;
    }
    prompts::DrawFrom(k, y, pad, key, kPad, kPromptSize);
    Value padCentre = k + b::sprite_get_width(global[g::gpbtn][global[g::fntid]]) / 2;
    if (layout == kPadAndKeys) keys(padCentre + kSecondX, y + kSecondY);
}

}  // namespace

TSL_SCRIPT(scr_tankgame_control_help) {
    Value valign = b::draw_get_valign();
    Value aim = s::loc("playerspawn_new", "Aim:", "Aim canon:");
    Value shoot = s::loc("playerspawn_new", "Shoot:", "Shoot:");

    const bool console = global[g::os_type] == 21;
    int layout = console ? kConsole : self[v::gpcount] != 0 ? kPadAndKeys : kKeysOnly;
    self[v::drawcontrol] = layout;

    Value x = b::display_get_gui_width() / 2;
    Value y = b::display_get_gui_height() - kRise;

    // The aim line ends left of the centre. Its place is reckoned from the label's width in the
    // normal font, while the label is drawn at the prompt size: the prompts follow the drawn width.
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value w = b::string_width(aim);
    // Off the console the line is set back by half the keyboard's two caps and the gap before them.
    Value offset = console ? kGap + 2 * s::key_width(global[g::gp_key_select_prev], global[g::kb_key_uiright], 0, 2)
                           : (AimKeysWidth() + kGap) / 2;
    Value lx = x - w - offset;
    Value d = s::draw_text_outline_ext_a(lx, y, aim, 2, kWhite, 1, valign, 1);
    if (layout == kConsole) {
        // The console aims with two shoulder buttons, shown joined: "prev - next".
        Value k = lx + d / 2 + kGap;
        Value p = prompts::DrawFrom(k, y, global[g::gp_key_select_prev], global[g::kb_key_uiright], kPad, kPromptSize);
        s::draw_text_outline_ext_a(k + p, y, "-", 2, kWhite, kFromX);
        Value joint = b::string_width(" + ");   // in the font the dash left set
        prompts::DrawFrom(k + p + joint, y, global[g::gp_key_select_next], global[g::kb_key_uiright], kPad,
                          kPromptSize);
    } else {
        Prompts(layout, lx + d / 2, y, global[g::gp_axis_uihor], global[g::kb_key_uiright], true);
    }

    // The shoot line starts right of the centre, as far out as its label and prompt are wide.
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    w = b::string_width(shoot);
    Value sx = x + w + s::key_width(global[g::gp_key_tankshoot], global[g::kb_key_tankshoot], 0, 2) + kGap;
    d = s::draw_text_outline_ext_a(sx, y, shoot, 2, kWhite, 1, valign, 1);
    Prompts(layout, sx + d / 2, y, global[g::gp_key_tankshoot], global[g::kb_key_tankshoot], false);
    return 0;
}
