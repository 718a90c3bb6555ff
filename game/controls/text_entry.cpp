// The game's one-line text editor: each step a page that edits a text hands it the text and
// stores back what it returns, with a click for every key.
#include "game_code.h"

using namespace tsl;

namespace {
constexpr int kKeyClick = 176;
// Left in the last-character variable once the editor has taken what was typed: a control
// character that no key types, so a later call knows that nothing new came.
constexpr int kTaken = 1;
}  // namespace

TSL_SCRIPT(get_typing) {
    Value text = args[0];
    Value maxLength = args[1];
    // The character typed since the last call is taken once. The last character stays what it was
    // until another is typed, so a press that types nothing (a side code of Control, an arrow, a
    // letter with Control held), a second call in the same step (a menu page run again for the
    // item the press fired) or a key's repeats would each add it again.
    Value typed = global[g::keyboard_lastchar];
    global[g::keyboard_lastchar] = b::chr(kTaken);
    if (!b::keyboard_check_pressed(1)) return text;
    if (b::audio_is_playing(kKeyClick)) {
        b::audio_stop_sound(kKeyClick);
        b::audio_play_sound(kKeyClick, 1, 0);
        b::audio_sound_gain(kKeyClick, 0.6, 0);
    } else {
        b::audio_play_sound(kKeyClick, 1, 0);
    }
    Value key = global[g::keyboard_key];
    Value code = typed == "" ? Value(0) : Value(b::ord(typed));
    // Backspace, Tab, Return and Escape arrive as control characters, which are never text.
    bool character = code >= 32;
    if (character && b::string_length(text) < maxLength && key != 8 && key != 13 && key != 16 && key != 17 &&
        key != 9)
        text = text + typed;
    // One tap takes one character, whatever it is: a blank taking the two before it along deleted
    // letters the player never asked to lose ("PLAYER 1", then "PLAY").
    if (key == 8 && code == 8) text = b::string_copy(text, 1, b::string_length(text) - 1);
    return text;
}
