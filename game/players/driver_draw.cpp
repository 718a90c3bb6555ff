// The driver on foot drawn in the room, and its name and hint in the GUI layer.
#include <algorithm>
#include <vector>

#include "game_code.h"
#include "gui/boxed_text.h"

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

namespace {

// What a driver on foot shows in the GUI: its name and, until a body names itself at it, the hint
// under the name; and the box the two take, at the driver's place on the screen.
struct Shown {
    Value gx, gy, left, top, right, bottom;
};

bool ShownBy(const Value& driver, Shown* out) {
    if (!(at(driver)[v::playerstate] == 0 && at(driver)[v::showinfo] && global[g::draw_info])) return false;
    Value camera = global[g::view_camera][0];
    out->gx = (at(driver)[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    out->gy = (at(driver)[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    Value font = b::draw_get_font();
    s::draw_set_fnt_size(2, global[g::fntid]);
    Value name = global[g::playername][at(driver)[v::playernr]];
    Value half = b::string_width(name) / 2, bottom = out->gy + 10 + b::string_height(name);
    b::draw_set_font(font);
    if (at(driver)[v::dummy] == -4) {
        const boxed_text::Box hint = boxed_text::Centred(out->gx, out->gy + 58, s::loc("driver", "grabcar", "grab a car"));
        half = b::max(half, out->gx - hint.left);
        bottom = hint.bottom;
    }
    out->left = out->gx - half;
    out->right = out->gx + half;
    out->top = out->gy + 10;
    out->bottom = bottom;
    return true;
}

// How far this driver's name and hint move down so that they stand clear of those of the drivers
// before it (by player number), each of which moved down the same way: drivers side by side at
// the start would draw one's hint over the other's.
Value DropOf(const Value& driver) {
    struct Placed {
        double nr;
        Shown shown;
    };
    std::vector<Placed> drivers;
    for (Value i = 0; i < b::instance_number(o::obj_player); ++i) {
        Value other = b::instance_find(o::obj_player, i);
        Placed p{Value(at(other)[v::playernr]).Real(), {}};
        if (p.nr <= Value(at(driver)[v::playernr]).Real() && ShownBy(other, &p.shown)) drivers.push_back(p);
    }
    std::sort(drivers.begin(), drivers.end(), [](const Placed& a, const Placed& b) { return a.nr < b.nr; });
    Value drop = 0;
    for (size_t k = 0; k < drivers.size(); ++k) {
        Shown& mine = drivers[k].shown;
        // Pushed under every earlier one it meets, until it meets none.
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t j = 0; j < k; ++j) {
                const Shown& theirs = drivers[j].shown;
                bool meets = mine.left < theirs.right && theirs.left < mine.right && mine.top < theirs.bottom &&
                             theirs.top < mine.bottom;
                if (!meets) continue;
                Value by = theirs.bottom + 4 - mine.top;
                mine.top += by;
                mine.bottom += by;
                moved = true;
            }
        }
        drop = mine.top - (mine.gy + 10);
    }
    return drop;
}

}  // namespace

TSL_SCRIPT(scr_driver_draw_info) {
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    if (self[v::showinfo] && global[g::draw_info]) {
        gy += DropOf(self[v::id]);
        Value text = s::loc("driver", "grabcar", "grab a car");
        // The hint stays until a driverless body has named itself at this driver.
        if (self[v::dummy] == -4) s::draw_text_boxed(gx, gy + 58, text, 0, 16777215);
        s::draw_text_outline_ext_a(gx, gy + 10, global[g::playername][self[v::playernr]], 2, 16777215, 1);
    }
    return 0;
}
