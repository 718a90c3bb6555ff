// The title logo, the demo-edition logo and the scribble overlay.
#include "game_code.h"

using namespace tsl;

// Chosen every frame, so a language change shows at once.
TSL_EVENT(obj_logo, Draw, 0) {
    self[v::sprite_index] = global[g::lang] == "Japanese" ? 450 : 449;
    b::draw_self();
}

// This edition has no demo: a placed demo logo goes at once.
TSL_EVENT(obj_demologo, Create, 0) { b::instance_destroy(); }

TSL_EVENT(obj_scribble, Create, 0) {
    self[v::image_alpha] = 0.4;
    self[v::go] = 0;
    self[v::creator] = -4;
}

TSL_EVENT(obj_scribble, Step, 0) {
    if (self[v::go] == 1) {
        self[v::image_alpha] -= 0.04;
        self[v::visible] = true;
    }
    // The comparison's tolerance makes the tenth step (about 4e-17 left) count as 0.
    if (self[v::image_alpha] <= 0) b::instance_destroy();
}

TSL_EVENT(obj_scribble, Destroy, 0) {
    Value creator = self[v::creator];
    TSL_WITH(creator) { b::instance_destroy(); }
}
