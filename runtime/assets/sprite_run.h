// The run drawer's draws, inline (private to assets/): a particle system's draw makes thousands a
// frame, and the call, its spills and the drawer's fields read again would cost as much as the
// quad. What is rarely taken (a new frame's entry, a turned quad, a frame past the float's exact
// range) stays out of line in sprite_draw.cpp.
#pragma once
#include <cmath>
#include <cstdint>

#include "assets/sprite.h"
#include "assets/sprite_quad.h"
#include "graphics/draw_state.h"
#include "graphics/texture.h"

[[gnu::always_inline]] inline void SpriteRunDrawer::DrawWhole(int subimg, float x, float y, float xscale,
                                                              float yscale, float angle, uint32_t colour,
                                                              float alpha, bool inView) {
    // Beyond 2^24 the float rounds the number, and the frame is the rounded one's.
    constexpr int kExact = 1 << 24;
    if (!direct_ || subimg > kExact || subimg < -kExact) {
        Draw((float)subimg, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    const int count = sprite_->frameCount;
    const int r = subimg % count;
    DrawFrameAt(r < 0 ? r + count : r, x, y, xscale, yscale, angle, colour, alpha, inView);
}

[[gnu::always_inline]] inline void SpriteRunDrawer::DrawFrameAt(int frame, float x, float y, float xscale,
                                                                float yscale, float angle, uint32_t colour,
                                                                float alpha, bool inView) {
    if (!inView) {
        float rx = std::fabs(radius_ * xscale), ry = std::fabs(radius_ * yscale);
        if (area_.Outside(x, y, rx > ry ? rx : ry)) return;
    }
    // The table of entries and the page are read again only when the frame or the page changed:
    // a page is loaded or dropped between frames of the game, not within a system's draw, but a
    // draw that fails reads them again next time.
    if ((frame != frame_ || !page_) && !TakeFrame(frame)) return;
    // DrawEntryQuad's sides, -(origin - target) * scale and so on, with the frame's parts taken once.
    const float left = left_ * xscale, top = top_ * yscale;
    const float right = width_ * xscale + left, bottom = height_ * yscale + top;
    uint32_t colours[4];
    Draw_CornerColoursOf(colour, alpha, colours);
    if (std::fabs(Sprite_Radians(angle)) < 0.001f) {
        Sprite_WriteQuadAt(depth_, page_->texture, x + left, y + top, x + right, y + top, x + right, y + bottom,
                           x + left, y + bottom, u0_, v0_, u1_, v1_, colours);
        return;
    }
    DrawTurned(x, y, left, top, right, bottom, angle, colours);
}
