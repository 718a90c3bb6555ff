// A translucent panel in GUI pixels: one frame of a plain sprite stretched over the rectangle.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_rectangle) {
    Value x = args[0], y = args[1], w = args[2], h = args[3], alpha = args[4], colour = args[5];
    b::draw_set_alpha(alpha);
    // A stretched sprite is drawn untinted: the colour only chooses the picture, black or plain.
    Value sprite = colour == 0 ? 493 : 492;
    b::draw_set_colour(colour);
    b::draw_sprite_stretched(sprite, 0, x, y, w, h);
    b::draw_set_alpha(1);
    return 0;
}
