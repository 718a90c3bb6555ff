// Action prompts: the picture that tells one player which control performs an action on the
// device that player uses (a key cap with its label, the arrow-keys glyph, a mouse-button or a
// gamepad-button glyph), and the widths screens reserve for them before drawing.
#include "controls/prompts.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kKeyCap = 494;
const int kArrowKeys = 495;
const int kKeyboard = 69;

bool IsConsole() { return global[g::os_type] == 21; }

// Player -2 forces the keyboard prompt, -1 the gamepad prompt; otherwise the player's device,
// where only the keyboard's number gives keys (no device yet shows the pad's glyphs). The console
// has no keyboard.
bool KeyboardDevice(const Value& player) {
    if (player == -2) return true;
    if (player == -1 || IsConsole()) return false;
    return global[g::playerpad][player] == kKeyboard;
}

double ScaleOf(const Value& size) {
    if (size == 1) return 0.5;
    if (size == 3) return 1.4;
    return 1;
}

// Cap widths by label length, as drawn and as estimated beforehand.
int DrawnCapWidth(int n) { return n >= 1 && n <= 7 ? 28 + 20 * n : 168; }
int EstimatedCapWidth(int n) {
    const int widths[7] = {0, 45, 64, 86, 108, 120, 152};
    return (n >= 1 && n <= 6 ? widths[n] : 152) + 6;
}

// A key cap of `label` (or the arrow-keys glyph), at x by `align` as `draw_key` places it; gives
// how far a strip moves on.
Value Cap(const Value& x, const Value& y, const Value& label, bool arrows, const Value& size, const Value& align,
          const Value& alpha) {
    // The arrows' glyph, one row of four as large as a cap's letter, takes the cap of five
    // letters (of seven where it is drawn larger).
    int n = arrows ? (size == 3 ? 7 : 5) : b::string_length(label).Int();
    if (n > 7) n = 7;
    int w = DrawnCapWidth(n);
    Value cx = x + w / 2.0;
    if (align == 0) cx = x;
    else if (align == 1) cx = x - w / 2.0;
    // An empty label has no cap of its own length: it takes the cap its width belongs to.
    int frame = n >= 1 ? n - 1 : 6;
    b::draw_sprite_ext(kKeyCap, frame, cx, y, 1, 1, 0, kWhite, alpha);
    if (arrows) b::draw_sprite_ext(kArrowKeys, global[g::fntid], cx, y, ScaleOf(size), ScaleOf(size), 0, kWhite, alpha);
    else s::draw_text_outline_ext_a(cx, y + 16, label, 2, kWhite, 1, 1, alpha);
    return w + 6;
}

int PadFrame(const Value& binding) {
    static const int kFrames[][2] = {
        {32769, 0},  {32770, 1},  {32771, 2},  {32772, 3},  {32785, 4},  {32786, 4},  {32787, 5},
        {32788, 5},  {32774, 6},  {32773, 7},  {32775, 8},  {32776, 9},  {32778, 10}, {32777, 11},
        {32784, 12}, {32783, 13}, {32781, 14}, {32782, 15}, {32779, 16}, {32780, 17},
    };
    if (!is_real(binding)) return -1;
    for (const auto& row : kFrames)
        if (binding == row[0]) return row[1];
    return -1;
}

}  // namespace

TSL_SCRIPT(draw_key) {
    Value x = args[0], y = args[1], pad = args[2], key = args[3], caption = args[4], player = args[5];
    Value size = args[6], align = args[7];
    Value alpha = args.Count() > 8 ? Value(args[8]) : Value(1);
    if (IsConsole() && player == -2) return 0;
    Value scale = ScaleOf(size);
    Value offset = 0;
    int mode = 0;
    bool hasCaption = !(is_real(caption) && caption == 0);
    if (hasCaption) {
        offset = b::string_width(b::string(caption) + " ");
        if (align == 0) offset = offset / 2;
        offset = offset + 22 * scale;
    } else {
        mode = align == 0 ? 1 : align == 1 ? 2 : 0;
    }
    Value id = global[g::fntid];
    // Mouse and pad glyphs hang a little higher at the normal size; a centred one without a
    // caption sits half its width left of x.
    Value glyphY = size == 2 ? y - 4 : y;
    if (mode == 1 && size == 2) offset = -24;
    if (KeyboardDevice(player)) {
        if (!(key == 1 || key == 2 || key == 3)) {
            // The menu-right prompt stands for all four menu directions: the arrow-keys glyph for
            // the arrow keys, else the four keys' labels.
            bool arrows = false;
            Value label;
            if (key == global[g::kb_key_uiright]) {
                if (global[g::kb_key_uiright] == 39 && global[g::kb_key_uidown] == 40) arrows = true;
                else
                    label = s::draw_chr(global[g::kb_key_uiup]) + s::draw_chr(global[g::kb_key_uileft]) +
                            s::draw_chr(global[g::kb_key_uidown]) + s::draw_chr(global[g::kb_key_uiright]);
            } else {
                label = s::draw_chr(key);
            }
            return Cap(x, y, label, arrows, size, align, alpha);
        }
        int frame = key == 1 ? 0 : key == 3 ? 1 : 2;
        Value sprite = global[g::ms_btn][id];
        b::draw_sprite_ext(sprite, frame, x + offset, glyphY, scale, scale, 0, kWhite, alpha);
        return (b::sprite_get_width(sprite) - 12) * scale;
    }
    int frame = PadFrame(pad);
    // A binding that is none of the pad's controls has no glyph: nothing is drawn.
    if (frame < 0) return 0;
    Value sprite = global[g::gpbtn][id];
    b::draw_sprite_ext(sprite, frame, x + offset, glyphY, scale, scale, 0, kWhite, alpha);
    return (b::sprite_get_width(sprite) - 12) * scale;
}

namespace prompts {

Value DrawFrom(const Value& x, const Value& y, const Value& pad, const Value& key, const Value& player,
               const Value& size) {
    if (KeyboardDevice(player) && !(key == 1 || key == 2 || key == 3)) return s::draw_key(x, y, pad, key, 0, player, size, -1);
    if (!KeyboardDevice(player) && PadFrame(pad) < 0) return 0;
    Value id = global[g::fntid];
    Value glyph = KeyboardDevice(player) ? global[g::ms_btn][id] : global[g::gpbtn][id];
    Value scale = ScaleOf(size);
    if (s::draw_key(x + b::sprite_get_xoffset(glyph) * scale, y, pad, key, 0, player, size, -1) == 0) return 0;
    return b::sprite_get_width(glyph) * scale + 6;
}

bool ShowsKeys(const Value& player) { return KeyboardDevice(player); }

Value DrawKeyCapFrom(const Value& x, const Value& y, const Value& key, const Value& size) {
    return Cap(x, y, s::draw_chr(key), false, size, -1, 1);
}

Value KeyCapAdvance(const Value& key) {
    int n = b::string_length(s::draw_chr(key)).Int();
    return DrawnCapWidth(n > 7 ? 7 : n) + 6;
}

Value PadGlyphReachAbove(const Value& size) {
    const Value glyph = global[g::gpbtn][global[g::fntid]];
    return b::sprite_get_yoffset(glyph) * ScaleOf(size) + (size == 2 ? 4 : 0);
}

}  // namespace prompts

TSL_SCRIPT(key_width) {
    Value pad = args[0], key = args[1], player = args[2], size = args[3];
    if (IsConsole() && player == -2) return 0;
    Value scale = ScaleOf(size);
    GlobalId font = size == 1 ? g::fnts : size == 3 ? g::fntl : g::fnt;
    b::draw_set_font(global[font][0]);
    if (KeyboardDevice(player)) {
        // Mouse buttons are measured as caps of their labels; a remapped menu-right prompt is
        // measured from the movement keys.
        Value label;
        if (key == global[g::kb_key_uiright]) {
            if (global[g::kb_key_uiright] == 39 && global[g::kb_key_uidown] == 40)
                label = s::loc("drawkeys", "Arrows", "Arrows");
            else
                label = s::draw_chr(global[g::kb_key_up]) + s::draw_chr(global[g::kb_key_left]) +
                        s::draw_chr(global[g::kb_key_down]) + s::draw_chr(global[g::kb_key_right]);
        } else {
            label = s::draw_chr(key);
        }
        return EstimatedCapWidth(b::string_length(label).Int());
    }
    return b::sprite_get_width(global[g::gpbtn][0]) * scale;
}

TSL_SCRIPT(draw_chr_gp) {
    Value code = args[0], x = args[1], y = args[2], prefix = args[3];
    Value label = s::draw_chr(code);
    Value w = 0;
    if (!(is_real(prefix) && prefix == 0)) w = b::string_width(b::string(prefix) + " ");
    b::draw_text(x + w, y, label);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    return 0;
}
