// The build clock in the top right: the seconds left of the build phase with the prompt that ends
// the player's building early, and in the last five seconds the seconds larger, red and ticking.
#include "controls/prompts.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kTickSound = 139;
constexpr double kRedFrom = 5;   // seconds left
// The clock's line, and the least room a pad glyph of the prompt keeps under the GUI's top.
constexpr double kClockY = 30, kTopMargin = 8;

}  // namespace

TSL_SCRIPT(scr_gui_build_time) {
    Value done = s::loc("scrcopterdrawinfo", "done", "done building? hold") + " ";
    if (self[v::build] != 1 || global[g::pause] != 0 || self[v::buildstart] != 0) return 0;
    Value w = b::display_get_gui_width();
    Value left = self[v::turntime];

    if (left > kRedFrom) {
        s::draw_text_outline_ext_a(w - 200, kClockY, b::string(left), 3, global[g::colour][3], 0);
        Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
        Value padWidth = s::key_width(pad, key, -1, 2);
        Value tx = w / 2 - (padWidth + 12) / 2;
        // The prompt stands low enough for a pad's glyph, which hangs from its centre, to stand
        // inside the window: at the clock's line its top ran off the window.
        Value devices = global[g::inputdevice];
        const bool padGlyph = devices == 0 || devices == 2;
        Value y = padGlyph ? b::max(kClockY, prompts::PadGlyphReachAbove(2) + kTopMargin) : Value(kClockY);
        Value tw = s::draw_text_outline_ext_a(tx, y, done, 2, global[g::shopcol], 1);
        // The text is centred on tx: the key sign starts 12 pixels after its end. A key cap is
        // drawn from its left edge there, a pad glyph about its centre, so the glyph goes half its
        // width further; at the text's end it ran into the text.
        Value glyphX = tx + tw / 2 + 12;
        Value padX = glyphX + padWidth / 2;
        // The prompt shows the kinds of device the local players hold.
        if (devices == 0) s::draw_key(padX, y, pad, key, 0, -1, 2, -1);
        else if (devices == 1) s::draw_key(glyphX, y, pad, key, 0, -2, 2, -1);
        else if (devices == 2) {
            s::draw_key(padX, y, pad, key, 0, -1, 2, -1);
            // The keyboard's cap 36 pixels right of and 20 below the pad's glyph.
            s::draw_key(padX + 36, y + 20, pad, key, 0, -2, 2, -1);
        }
    } else if (left > 0) {
        s::draw_text_outline_ext_a(w - 200, kClockY, b::string(left), 4, global[g::colour][2], 0);
        if (!b::audio_is_playing(kTickSound) && global[g::pause] == 0) b::audio_play_sound(kTickSound, 1, false);
    }
    return 0;
}
