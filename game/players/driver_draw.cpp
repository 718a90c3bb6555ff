// The driver on foot drawn in the room, and its name and hint in the GUI layer.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_draw_driver) {
    Value nr = self[v::playernr];
    Value col = global[g::playercolour][nr];
    if (nr == 0 || nr == 3) {
        b::draw_sprite_ext(self[v::outline_sprite], self[v::image_index], self[v::x], self[v::y],
                           self[v::image_xscale], self[v::image_yscale], 0, 16777215, 0.7);
    }
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], 0, col, 1);
    b::draw_set_colour(16777215);
    return 0;
}

TSL_SCRIPT(scr_driver_draw_info) {
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    if (self[v::showinfo] && global[g::draw_info]) {
        Value text = s::loc("driver", "grabcar", "grab a car");
        // The hint stays until a driverless body has named itself at this driver.
        if (self[v::dummy] == -4) s::draw_text_boxed(gx, gy + 58, text, 0, 16777215);
        s::draw_text_outline_ext_a(gx, gy + 10, global[g::playername][self[v::playernr]], 2, 16777215, 1);
    }
    return 0;
}
