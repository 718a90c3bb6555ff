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
    if (key == 8) {
        Value length = b::string_length(text);
        Value last = b::string_char_at(text, length);
        // A "#" is the line break of drawn text and goes with the character before it; a blank
        // takes the two before it along.
        Value cut = last == "#" ? 2 : last == " " ? 3 : 1;
        text = b::string_copy(text, 1, length - cut);
    }
    return text;
}
