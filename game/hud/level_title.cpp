// The level's name in large outlined letters while the intro camera flies over the level; longer
// names step down a size so that they stay on the screen.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_draw_level_title) {
    Value x = args[0], y = args[1];
    Value name = self[v::curlevelname];
    // A single blank is the level-name lookup's "no name".
    if (self[v::levelintro] != 1 || name == " ") return 0;
    Value length = b::string_length(name);
    Value size = length > 16 ? 3 : length > 10 ? 4 : 5;
    s::draw_text_outline_ext_a(x, y, name, size, global[g::colour][1], 1);
    return 0;
}
