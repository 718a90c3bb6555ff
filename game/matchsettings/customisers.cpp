// The crate and shop customisers: the on-screen editors beside the crate and shop settings pages.
#include "game_code.h"

using namespace tsl;

// Stand-in until the crate customiser is written: it opens with its help closed and nothing
// chosen, so the crate settings page shows its items without the save path and goes back.
TSL_EVENT(obj_crate_customiser, Create, 0) {
    self[v::help] = 0;
    self[v::fail] = 1;
}

// Stand-in until the shop customiser is written: an empty shop, which cannot be saved.
TSL_EVENT(obj_shop_customiser, Create, 0) {
    self[v::shopsettingscount] = 0;
    self[v::fail] = 1;
}
