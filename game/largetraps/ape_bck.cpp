// The dark, translucent, double-size picture behind an ape, animated and stopped with it; the
// runtime draws it.
#include "game_code.h"

using namespace tsl;

using target::self;

TSL_EVENT(obj_ape_bck, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_ape_bck, Create, 0) {
    self[v::image_blend] = 0;
    self[v::image_alpha] = 0.2;
    self[v::image_xscale] = 2;
    self[v::image_yscale] = 2;
}
