// The game's one-line text editor: each step a page that edits a text hands it the text and
// stores back what it returns, with a click for every key.
#include "game_code.h"

using namespace tsl;

namespace {
constexpr int kKeyClick = 176;
}  // namespace

TSL_SCRIPT(get_typing) {
    Value text = args[0];
    Value maxLength = args[1];
    if (!b::keyboard_check_pressed(1)) return text;
    if (b::audio_is_playing(kKeyClick)) {
        b::audio_stop_sound(kKeyClick);
        b::audio_play_sound(kKeyClick, 1, 0);
        b::audio_sound_gain(kKeyClick, 0.6, 0);
    } else {
        b::audio_play_sound(kKeyClick, 1, 0);
    }
    Value key = global[g::keyboard_key];
    if (b::string_length(text) < maxLength && key != 8 && key != 13 && key != 16 && key != 17 && key != 9)
        text = text + global[g::keyboard_lastchar];
    // One tap takes one character, whatever it is: a blank taking the two before it along deleted
    // letters the player never asked to lose ("PLAYER 1", then "PLAY").
    if (key == 8) text = b::string_copy(text, 1, b::string_length(text) - 1);
    return text;
}
