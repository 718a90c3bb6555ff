// Generated collision shapes; compiled into the data-file builder as well, which must not need the
// rest of the runtime.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/sprite.h"

// Writes one byte per pixel, row by row: 1 inside the chosen shape fitted to the box, 0 elsewhere
// and for a kind not handled here.
void Sprite_BuildShapeMask(uint8_t* mask, int width, int height, int maskKind, const SpriteBox& box) {
    if (width <= 0 || height <= 0) return;
    memset(mask, 0, (size_t)width * (size_t)height);
    // Both edges are inclusive. A box beyond the image collapses onto its border: at width 32,
    // left 40 and right 50 both become 31.
    int left = std::max(0, std::min(box.left, width - 1)), right = std::max(0, std::min(box.right, width - 1));
    int top = std::max(0, std::min(box.top, height - 1)), bottom = std::max(0, std::min(box.bottom, height - 1));
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // The half keeps a one-pixel box from dividing by zero; left 0, right 4 gives rx 2.5, so u is
    // -0.8 at x 0.
    double rx = cx - left + 0.5, ry = cy - top + 0.5;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            bool set = false;
            double u = (x - cx) / rx, v = (y - cy) / ry;
            if (maskKind == MASK_RECTANGLE) set = true;
            else if (maskKind == MASK_ELLIPSE) set = rx > 0 && ry > 0 && u * u + v * v < 1;
            else if (maskKind == MASK_DIAMOND) set = std::fabs(v) + std::fabs(u) < 1;
            mask[(size_t)y * (size_t)width + (size_t)x] = set;
        }
}
