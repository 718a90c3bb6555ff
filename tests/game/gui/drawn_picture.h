// What a spot of the GUI looks like, from the sprites a frame drew there (DrawnBoxes): those that
// meet the spot drawn again in their order onto a surface of the real device and read back. A
// mark the page gives a tile (a focus frame, a tint) is seen when leaving it out of the drawing,
// or drawing the tile untinted, changes what the spot shows: a mark drawn under opaque art
// changes nothing. Needs the game started with a window (the real device).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "harness/gui_picture.h"

namespace gui_test {

// A box of the GUI, left and top in, right and bottom out.
struct Spot {
    double left, top, right, bottom;
    // The w x h box centred on (x, y).
    static Spot Around(double x, double y, double w, double h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }
    DrawnBox Box() const {
        DrawnBox b;
        b.left = left, b.top = top, b.right = right, b.bottom = bottom;
        return b;
    }
};

// The spot's pixels as the sprites that meet it draw it on a grey ground, each sprite as `change`
// leaves it (null: as drawn; a sprite whose call it empties is left out). Run in a game frame.
inline std::vector<uint32_t> Redrawn(const std::vector<DrawnBox>& sprites, const Spot& spot,
                                     const std::function<void(DrawnBox&)>& change = nullptr) {
    using namespace tsl;
    const int w = (int)(spot.right - spot.left), h = (int)(spot.bottom - spot.top);
    return harness::DrawnOn(0xff808080u, w, h, [&] {
        for (DrawnBox s : sprites) {
            if (!s.Meets(spot.Box())) continue;
            if (change) change(s);
            std::vector<double>& a = s.args;
            if (s.call.empty() || a.size() < 4) continue;
            const double x = a[2] - spot.left, y = a[3] - spot.top;
            if (s.call == "draw_sprite") {
                b::draw_sprite(a[0], a[1], x, y);
            } else if (s.call == "draw_sprite_ext" && a.size() >= 9) {
                b::draw_sprite_ext(a[0], a[1], x, y, a[4], a[5], a[6], a[7], a[8]);
            } else if (s.call == "draw_sprite_stretched" && a.size() >= 6) {
                b::draw_sprite_stretched(a[0], a[1], x, y, a[4], a[5]);
            } else if (s.call == "draw_sprite_stretched_ext" && a.size() >= 8) {
                b::draw_sprite_stretched_ext(a[0], a[1], x, y, a[4], a[5], a[6], a[7]);
            } else {
                ADD_FAILURE() << "cannot draw " << s.call << " again";
            }
        }
    });
}

// How many pixels of two pictures of one spot differ.
inline int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The share of the spot's pixels that leaving out (or changing) the marks changes: 0 when what
// they add lies under art drawn over them.
inline double SeenShare(const std::vector<DrawnBox>& sprites, const Spot& spot,
                        const std::function<void(DrawnBox&)>& withoutMarks) {
    std::vector<uint32_t> as = Redrawn(sprites, spot), bare = Redrawn(sprites, spot, withoutMarks);
    return as.empty() ? 0 : (double)Differing(as, bare) / (double)as.size();
}

}  // namespace gui_test
