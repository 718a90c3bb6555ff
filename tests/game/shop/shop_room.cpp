#include "shop_room.h"

namespace shop_test {

// Every panel whose shop is open browses and then buys or sells, once a frame.
TSL_SCRIPT(test_panel_step) {
    TSL_WITH(o::obj_player_gui) {
        if (target::self[v::shop] != 1) continue;
        s::scr_gui_shop_select();
        s::scr_gui_shop_sell_buy();
    }
    return 0;
}

}  // namespace shop_test
