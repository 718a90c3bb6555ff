// The open after-race vote: the screen darkened, "Build" and "Race" side by side with the votes
// each has and the keys that vote for it, for the kinds of device the local players use.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kColumn = 340;      // each option's column, either side of the centre
constexpr double kLabelRise = 144;
constexpr double kCountDrop = 50;
constexpr double kPromptRise = 48;
constexpr double kPadGlyph = -1;     // draw_key's device: the gamepad glyph, whoever plays
constexpr double kKeyboardKey = -2;  // the keyboard key

void Column(const Value& x, const Value& y, const Value& label, const Value& votes, const Value& colour) {
    s::draw_text_boxed_large_ext(x, y - kLabelRise, 0, label, colour, 0, 0);
    s::draw_text_outline_ext_a(x, y + kCountDrop, b::string(votes), 2, colour, 0);
}

// Both kinds of device: the glyph over the key; one kind: its prompt alone on the upper row.
void Prompts(const Value& x, const Value& y, const Value& pad, const Value& key) {
    Value devices = global[g::inputdevice];
    if (devices == 2) {
        s::draw_key(x, y - kPromptRise, pad, key, 0, kPadGlyph, 2, 0);
        s::draw_key(x, y, pad, key, 0, kKeyboardKey, 2, 0);
    } else if (devices == 0) {
        s::draw_key(x, y - kPromptRise, pad, key, 0, kPadGlyph, 2, 0);
    } else {
        s::draw_key(x, y - kPromptRise, pad, key, 0, kKeyboardKey, 2, 0);
    }
}

}  // namespace

TSL_SCRIPT(scr_draw_vote) {
    Value x = args[0], y = args[1];
    // The players stand still while the vote is open; the vote's decision lets them go.
    global[g::playerpause] = 1;
    Value w = b::display_get_gui_width();
    Value h = b::display_get_gui_height();
    s::scr_rectangle(0, 0, w, h, 0.8, 0);
    Value build = s::loc("controldrawgui", "votebuild", "Build");
    Value race = s::loc("controldrawgui", "voterace", "Race");
    Value buildColour = global[g::colour][3];
    Value raceColour = global[g::colour][2];
    Column(x - kColumn, y, build, self[v::buildvote], buildColour);
    Column(x + kColumn, y, race, self[v::retryvote], raceColour);
    Prompts(x - kColumn, y, global[g::gp_key_votebuild], global[g::kb_key_votebuild]);
    Prompts(x + kColumn, y, global[g::gp_key_voteretry], global[g::kb_key_voteretry]);
    return 0;
}
