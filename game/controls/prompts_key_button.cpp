// The clickable key cap of the remapping pages: a binding shown as a short localised key name, a
// single character or a gamepad glyph, on a box of the text-box sprite.
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kGrey = 8421504;

// The pages stand their rows this far apart, and each cap is drawn over the foot of the one above:
// what a cap shows of itself is a face this high from its y, which its label and glyph are centred
// on and kept within.
constexpr double kFace = 32;
constexpr double kLabelMargin = 6;   // each side of a label, inside the cap

struct KeyRow {
    int code;
    const char* key;    // in section "input"; null for the fixed "?" of no key
    const char* text;
};

// The cap's own labels: unlike the prompts' table, Home is "HME" and no key is a plain "?".
const KeyRow kKeys[] = {
    {38, "keyup", "Up"},         {40, "keydown", "Down"},     {37, "keyleft", "Left"},      {39, "keyright", "Right"},
    {160, "keylshift", "lSH"},   {161, "keyrshift", "rSH"},   {16, "key_shift", "SHIFT"},   {13, "key_enter", "ENTER"},
    {32, "keyspace", "SPC"},     {27, "keyesc", "ESC"},       {8, "keybackspc", "BSPC"},    {162, "key_contl", "CTRL"},
    {163, "key_contr", "CTRL"},  {17, "key_cont", "CTRL"},    {18, "keyalt", "Alt"},        {107, "keyadd", "+"},
    {46, "keydel", "DEL"},       {35, "keyend", "END"},       {112, "keyf1", "f1"},         {113, "keyf2", "f2"},
    {114, "keyf3", "f3"},        {115, "keyf4", "f4"},        {116, "keyf5", "f5"},         {117, "keyf6", "f6"},
    {118, "keyf7", "f7"},        {119, "keyf8", "f8"},        {120, "keyf9", "f9"},         {121, "keyf10", "f10"},
    {122, "keyf11", "f11"},      {123, "keyf12", "f12"},      {36, "keyhome", "HME"},       {45, "keyinsert", "INS"},
    {106, "keymult", "*"},       {96, "keynumpad0", "0"},     {97, "keynumpad1", "1"},      {98, "keynumpad2", "2"},
    {99, "keynumpad3", "3"},     {100, "keynumpad4", "4"},    {101, "keynumpad5", "5"},     {102, "keynumpad6", "6"},
    {103, "keynumpad7", "7"},    {104, "keynumpad8", "8"},    {105, "keynumpad9", "9"},     {33, "keypageup", "Pup"},
    {34, "keypagedown", "Pdn"},  {19, "keypause", "PSE"},     {44, "keyprtscr", "PSc"},     {109, "keysubtract", "-"},
    {0, nullptr, "?"},           {9, "keytab", "Tab"},        {1, "mouselbtn", "LMB"},      {2, "mouserbtn", "RMB"},
    {3, "mousembtn", "MMB"},
};

struct GlyphRow {
    int code;
    int frame;
};

// The glyph sprite's frames as the action prompts number them: each d-pad direction has a frame
// of its own (right, left, up, down) and the stick clicks come after them, so that a cap shows the
// very button the row is bound to.
const GlyphRow kGlyphs[] = {
    {32769, 0}, {32770, 1},  {32771, 2},  {32772, 3},  {32785, 4},  {32786, 4},  {32787, 5},  {32788, 5},
    {32774, 6}, {32773, 7},  {32775, 8},  {32776, 9},  {32778, 10}, {32777, 11}, {32784, 12}, {32783, 13},
    {32781, 14}, {32782, 15}, {32779, 16}, {32780, 17},
};

}  // namespace

TSL_SCRIPT(draw_key_button) {
    Value x = args[0], y = args[1], code = args[2], visibility = args[3], selected = args[4], flagged = args[5];
    Value label = "none";
    int glyph = -1;
    // A text binding (the wheel's "m_scroll") matches no numeric row.
    if (!is_string(code)) {
        for (const KeyRow& row : kKeys)
            if (code == row.code) {
                label = row.key ? s::loc("input", row.key, row.text) : Value(row.text);
                break;
            }
        for (const GlyphRow& row : kGlyphs)
            if (code == row.code) {
                glyph = row.frame;
                break;
            }
    }
    int w = glyph > -1 ? 5 : 7;
    if (!(visibility > 0)) return 0;
    // The pointer hovers only while it leads: one resting where the mouse left it, or where it was
    // made when the mouse never came into the window, is not what the keys or the pad chose.
    bool leads = static_cast<bool>(global[g::mouseactive]) || static_cast<bool>(b::mouse_check_button_pressed(1));
    bool hovered = leads && static_cast<bool>(b::point_in_rectangle(global[g::mouse_gui_x], global[g::mouse_gui_y],
                                                                    x - 10 * w, y + 2, x + 10 * w, y + 38));
    Value textColour = 0, boxColour = kWhite;
    if (hovered) {
        textColour = kWhite;
        boxColour = 0;
        s::mouse_over_btn();
    }
    if (selected) boxColour = global[g::colour][1];
    if (flagged) boxColour = global[g::colour][2];
    if (label == "none" && is_string(code) && code == "m_scroll") {
        boxColour = kGrey;
        label = s::loc("input_update", "mousescroll", "scroll");
    }
    Value id = global[g::fntid];
    b::draw_sprite_ext(global[g::textbox][id], w, x - 10 * w, y, 1, 1, 0, boxColour, 1);
    // The label in the rows' own font, on the face's middle; a label wider or taller than the face
    // leaves room for (a long key name, a language's larger letters) is drawn smaller to fit.
    Value middle = y + kFace / 2;
    Value text;
    if (label == "none" && glyph == -1) text = b::string_upper(b::string(b::chr(code)));
    else if (label != "none") text = b::string_upper(label);
    b::draw_set_font(global[g::fnts][id]);
    b::draw_set_halign(1);
    if (selected) textColour = kGrey;
    b::draw_set_colour(textColour);
    b::draw_set_alpha(1);
    if (!is_undefined(text)) {
        b::draw_set_valign(1);
        Value scale = b::min(1, (20 * w - 2 * kLabelMargin) / b::max(1, b::string_width(text)),
                             kFace / b::max(1, b::string_height(text)));
        if (scale < 1)
            b::draw_text_transformed_color(x, middle, text, scale, scale, 0, textColour, textColour, textColour, textColour, 1);
        else b::draw_text(x, middle, text);
        b::draw_set_valign(0);
    }
    // The glyph, half its size, fills the face's height.
    if (glyph > -1) b::draw_sprite_ext(global[g::gpbtn][id], glyph, x, middle, 0.5, 0.5, 0, kWhite, 1);
    b::draw_set_colour(kWhite);
    b::draw_set_halign(0);
    return hovered && s::scr_menu_clicked() > 0.5 ? 1 : 0;
}
