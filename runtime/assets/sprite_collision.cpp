// Per-pixel collision tests of sprite masks. Every test maps room pixels into the frame's mask
// through the instance's position, scales and rotation, and scans only the overlap of the boxes
// it is given, returning at the first solid pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "assets/sprite.h"

namespace {

constexpr float kPi = 3.1415927f;

// Room pixel to mask position for a rotated or scaled frame. Positions are floored, so a pixel
// just left of or above the frame maps outside it instead of onto column or row 0.
struct RotatedMapping {
    float s, c, xscale, yscale, ox, oy;
    double px, py;   // the instance's position less half a pixel: pixels are sampled at their centres

    RotatedMapping(const CSprite* sprite, int x, int y, float xs, float ys, float angle) {
        float theta = -angle * kPi / 180.0f;
        s = (float)std::sin((double)theta);
        c = (float)std::cos((double)theta);
        xscale = xs;
        yscale = ys;
        ox = (float)sprite->originX;
        oy = (float)sprite->originY;
        px = x - 0.5;
        py = y - 0.5;
    }
    void Map(double i, double j, int64_t* mx, int64_t* my) const {
        float dx = (float)(i - px), dy = (float)(j - py);
        *mx = (int64_t)std::floor((dx * c + dy * s) / xscale + ox);
        *my = (int64_t)std::floor((dy * c - dx * s) / yscale + oy);
    }
};

inline bool Solid(const CSprite* sprite, const uint8_t* mask, int64_t mx, int64_t my) {
    if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) return false;
    return mask[my * sprite->width + mx] != 0;
}

inline bool Unrotated(float xscale, float yscale, float angle) {
    return xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
}

// The overlap of two inclusive boxes, widened to 64 bits so that loops over boxes at the edge of
// the integer range cannot overflow.
struct Span {
    int64_t x0, y0, x1, y1;
};
Span Overlap(const SpriteBox& a, const SpriteBox& b) {
    return {std::max<int64_t>(a.left, b.left), std::max<int64_t>(a.top, b.top), std::min<int64_t>(a.right, b.right),
            std::min<int64_t>(a.bottom, b.bottom)};
}

// floor for a float already known to be a mask position candidate: the same value as
// (int64_t)std::floor(f) for every float (NaN and floats beyond the range give INT64_MIN, as the
// conversion does), without a library call.
inline int64_t FloorToInt(float f) {
    int64_t t = (int64_t)f;
    return (f < (float)t && t != INT64_MIN) ? t - 1 : t;
}

// The mapping of one side of a sprite-against-sprite test. Pixels are sampled at their centres,
// as in every other mask test: for scales of +-1 and 2 this is the same as sampling corners with a
// mirrored axis lowered by one, and for any other scale or angle it keeps every solid sample
// inside the instance's bounding box, the only area the test scans.
struct PairSide {
    const CSprite* sprite;
    const uint8_t* mask;   // null: solid everywhere inside the frame
    int mode;              // 0 whole pixels, 1 scaled, 2 rotated
    int64_t x, y;
    float s, c, invX, invY;

    void Cell(int64_t i, int64_t j, int64_t* mx, int64_t* my) const {
        if (mode == 0) {
            *mx = i - x + sprite->originX;
            *my = j - y + sprite->originY;
            return;
        }
        float dx = (float)(i - x) + 0.5f, dy = (float)(j - y) + 0.5f;
        float fx, fy;
        if (mode == 1) {
            fx = dx * invX + (float)sprite->originX;
            fy = dy * invY + (float)sprite->originY;
        } else {
            fx = (dy * s + dx * c) * invX + (float)sprite->originX;
            fy = (dy * c - dx * s) * invY + (float)sprite->originY;
        }
        *mx = FloorToInt(fx);
        *my = FloorToInt(fy);
    }
    bool At(int64_t i, int64_t j) const {
        int64_t mx, my;
        Cell(i, j, &mx, &my);
        return Solid(mx, my);
    }
    bool Solid(int64_t mx, int64_t my) const {
        if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) return false;
        return !mask || mask[my * sprite->width + mx] != 0;
    }
    // Column i of a rotated side: the products of the column's offset, which Cell works out for
    // every row, made once. The rows then give the same floats as Cell's.
    struct Column {
        float dxc, dxs;
    };
    Column ColumnAt(int64_t i) const {
        float dx = (float)(i - x) + 0.5f;
        return {dx * c, dx * s};
    }
    bool RotatedAt(const Column& col, int64_t j) const {
        float dy = (float)(j - y) + 0.5f;
        float fx = (dy * s + col.dxc) * invX + (float)sprite->originX;
        float fy = (dy * c - col.dxs) * invY + (float)sprite->originY;
        return Solid(FloorToInt(fx), FloorToInt(fy));
    }
    // Whether RotatedAt's floats stay within a tenth of a pixel of their exact values for every
    // column and row of the span: each of its few operations rounds by half a float step of
    // values at most this large.
    bool RoundsFinely(const Span& o) const {
        const double reachX = std::max(std::fabs((double)o.x0 - x), std::fabs((double)o.x1 - x)) + 1;
        const double reachY = std::max(std::fabs((double)o.y0 - y), std::fabs((double)o.y1 - y)) + 1;
        const double reach = reachX + reachY;
        const double largest = reach * std::max(std::fabs((double)invX), std::fabs((double)invY)) +
                               std::fabs((double)sprite->originX) + std::fabs((double)sprite->originY) + 1;
        return std::isfinite(largest) && std::isfinite(s) && std::isfinite(c) && largest * 1e-6 < 0.1;
    }
};

// The rows j of column i whose centres a rotated side can map between one pair of edges of its
// solid box, lo <= f(i, j) < hi, widened by a row at either end. f is RotatedAt's fx or fy worked
// out without rounding, a line a * j + b0 + b1 * i, so the bounds of the rows are lines in i, set
// up once a test: a row whose exact place is more than a mask pixel outside the box cannot be
// floored into it, for RotatedAt's floats stay within a tenth of a pixel of the exact values (the
// caller checked that with RoundsFinely, which also keeps every term finite).
class StripRows {
public:
    // rowsFrom..rowsTo: the rows of the span, which hold every column's rows.
    StripRows(double a, double b0, double b1, double lo, double hi, int64_t rowsFrom, int64_t rowsTo)
        : b0_(b0), b1_(b1), lo_(lo - 0.01), hi_(hi + 0.01) {
        // A line that moves less than a hundredth of a pixel over the rows is taken as level.
        const double reach = 2.0 * (double)std::max(std::llabs(rowsFrom), std::llabs(rowsTo)) + 1;
        level_ = std::fabs(a) * reach < 0.01;
        if (level_) return;
        // Where a * j + b(i) crosses lo and hi, the lower of the two first.
        double from0 = (lo - b0) / a, to0 = (hi - b0) / a;
        if (from0 > to0) std::swap(from0, to0);
        from0_ = from0;
        to0_ = to0;
        step_ = -b1 / a;
    }
    void Narrow(int64_t i, int64_t* j0, int64_t* j1) const {
        if (level_) {
            const double b = b0_ + (double)i * b1_;
            if (!(b >= lo_ && b < hi_)) *j1 = *j0 - 1;
            return;
        }
        const double from = from0_ + (double)i * step_, to = to0_ + (double)i * step_;
        if (from > (double)*j1 + 1 || to < (double)*j0 - 1) {
            *j1 = *j0 - 1;
            return;
        }
        // Both bounds lie within a row of j0..j1 here, far inside the 64-bit range.
        if (from > (double)*j0) *j0 = std::max<int64_t>(*j0, FloorOf(from) - 1);
        if (to < (double)*j1) *j1 = std::min<int64_t>(*j1, -FloorOf(-to) + 1);
    }

private:
    static int64_t FloorOf(double v) {
        int64_t t = (int64_t)v;
        return v < (double)t ? t - 1 : t;
    }
    double b0_, b1_, lo_, hi_;
    bool level_;
    double from0_ = 0, to0_ = 0, step_ = 0;
};

// The two strips of a rotated side's solid box: its columns (fx) and its rows (fy).
struct SolidRows {
    StripRows x, y;
    SolidRows(const PairSide& p, const SpriteBox& solid, int64_t rowsFrom, int64_t rowsTo)
        : x(Strip(p, solid, true, rowsFrom, rowsTo)), y(Strip(p, solid, false, rowsFrom, rowsTo)) {}
    void Narrow(int64_t i, int64_t* j0, int64_t* j1) const {
        x.Narrow(i, j0, j1);
        y.Narrow(i, j0, j1);
    }
    // fx = ((j - y + 0.5) * s + (i - x + 0.5) * c) * invX + originX,
    // fy = ((j - y + 0.5) * c - (i - x + 0.5) * s) * invY + originY.
    static StripRows Strip(const PairSide& p, const SpriteBox& solid, bool columns, int64_t rowsFrom, int64_t rowsTo) {
        const double s = p.s, c = p.c, ix = 0.5 - (double)p.x, jy = 0.5 - (double)p.y;
        if (columns)
            return StripRows(s * p.invX, (jy * s + ix * c) * p.invX + p.sprite->originX, c * p.invX, solid.left - 1.0,
                             solid.right + 2.0, rowsFrom, rowsTo);
        return StripRows(c * p.invY, (jy * c - ix * s) * p.invY + p.sprite->originY, -s * p.invY, solid.top - 1.0,
                         solid.bottom + 2.0, rowsFrom, rowsTo);
    }
};

// The rows of a column worked out from one first row.
constexpr int kCellRun = 64;

// The mask cells RotatedAt reads for rows j0 + k0 .. j0 + k0 + 7 of a column, -1 outside the
// frame: the same floats, each row's offset counted up from the first (exact, as RoundsFinely
// keeps every offset far inside a float's whole numbers), eight rows at once, a vector's width.
struct SideRows {
    float dy0, s, c, invX, invY, ox, oy, dxc, dxs;
    int32_t w, h;

    SideRows(const PairSide& p, const PairSide::Column& col, int64_t j0)
        : dy0((float)(j0 - p.y) + 0.5f), s(p.s), c(p.c), invX(p.invX), invY(p.invY),
          ox((float)p.sprite->originX), oy((float)p.sprite->originY), dxc(col.dxc), dxs(col.dxs),
          w(p.sprite->width), h(p.sprite->height) {}
    [[gnu::always_inline]] inline void Cells(int k0, int32_t* cells) const {
        for (int k = 0; k < 8; ++k) {
            const float dy = dy0 + (float)(k0 + k);
            const float fx = (dy * s + dxc) * invX + ox;
            const float fy = (dy * c - dxs) * invY + oy;
            int32_t mx = (int32_t)fx, my = (int32_t)fy;
            mx -= fx < (float)mx ? 1 : 0;
            my -= fy < (float)my ? 1 : 0;
            cells[k] = (mx >= 0 && my >= 0 && mx < w && my < h) ? my * w + mx : -1;
        }
    }
};

// Whether some row j0 + k, k < n <= kCellRun, of a column is solid on both sides, asked in the
// order of the rows: both sides' cells worked out eight rows at a time, and no rows past the
// first eight that hold a solid pair.
__attribute__((target_clones("avx2", "default"))) bool RowsMeet(const PairSide& a, const PairSide::Column& ca,
                                                                const PairSide& b, const PairSide::Column& cb,
                                                                int64_t j0, int n) {
    const SideRows ra(a, ca, j0), rb(b, cb, j0);
    for (int k0 = 0; k0 < n; k0 += 8) {
        int32_t cellsA[8], cellsB[8];
        ra.Cells(k0, cellsA);
        rb.Cells(k0, cellsB);
        const int m = std::min(8, n - k0);
        for (int k = 0; k < m; ++k)
            if (cellsA[k] >= 0 && cellsB[k] >= 0 && (!a.mask || a.mask[cellsA[k]]) && (!b.mask || b.mask[cellsB[k]]))
                return true;
    }
    return false;
}

PairSide MakeSide(CSprite* sprite, int frame, int x, int y, float xscale, float yscale, float angle, int mode) {
    PairSide p{};
    p.sprite = sprite;
    p.mask = sprite->masksOwned ? sprite->MaskForFrame(frame) : nullptr;
    p.mode = mode;
    p.x = x;
    p.y = y;
    p.invX = 1.0f / xscale;
    p.invY = 1.0f / yscale;
    float theta = -angle * kPi / 180.0f;
    p.s = (float)std::sin((double)theta);
    p.c = (float)std::cos((double)theta);
    return p;
}

// The high bit of each byte of w that is not zero, and no other bit: a byte's low seven bits
// carry into its high bit when any is set, and no sum reaches the next byte.
inline uint64_t NonZeroBytes(uint64_t w) {
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full, kHigh = 0x8080808080808080ull;
    return (((w & kLow) + kLow) | w) & kHigh;
}

// Whether byte k of both runs of n is solid for some k; a null run is solid throughout.
bool RunsMeet(const uint8_t* a, const uint8_t* b, int64_t n) {
    if (!a || !b) {
        const uint8_t* run = a ? a : b;
        if (!run) return n > 0;
        for (int64_t k = 0; k < n; ++k)
            if (run[k]) return true;
        return false;
    }
    int64_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t wa, wb;
        memcpy(&wa, a + k, 8);
        memcpy(&wb, b + k, 8);
        if (NonZeroBytes(wa) & NonZeroBytes(wb)) return true;
    }
    for (; k < n; ++k)
        if (a[k] && b[k]) return true;
    return false;
}

// Two sides at whole pixels (neither scaled nor turned): room pixel (i, j) is mask cell
// (i - x + originX, j - y + originY) on each side, so each row of the overlap that lies in both
// frames is a run of bytes in both masks, compared eight at a time. The same answer as asking
// every pixel of the overlap, which the pixels outside either frame cannot change.
bool WholePixelsMeet(const PairSide& a, const PairSide& b, const Span& o) {
    const int64_t ax = (int64_t)a.sprite->originX - a.x, ay = (int64_t)a.sprite->originY - a.y;
    const int64_t bx = (int64_t)b.sprite->originX - b.x, by = (int64_t)b.sprite->originY - b.y;
    const int64_t i0 = std::max({o.x0, -ax, -bx});
    const int64_t i1 = std::min({o.x1, (int64_t)a.sprite->width - 1 - ax, (int64_t)b.sprite->width - 1 - bx});
    const int64_t j0 = std::max({o.y0, -ay, -by});
    const int64_t j1 = std::min({o.y1, (int64_t)a.sprite->height - 1 - ay, (int64_t)b.sprite->height - 1 - by});
    if (i0 > i1 || j0 > j1) return false;
    for (int64_t j = j0; j <= j1; ++j) {
        const uint8_t* ra = a.mask ? a.mask + (j + ay) * a.sprite->width + (i0 + ax) : nullptr;
        const uint8_t* rb = b.mask ? b.mask + (j + by) * b.sprite->width + (i0 + bx) : nullptr;
        if (RunsMeet(ra, rb, i1 - i0 + 1)) return true;
    }
    return false;
}

// The first and the last solid byte of a row of n, eight bytes at a time over the clear runs;
// false when none is solid.
bool SolidSpan(const uint8_t* row, int64_t n, int64_t* first, int64_t* last) {
    int64_t f = 0;
    for (uint64_t word; f + 8 <= n; f += 8) {
        memcpy(&word, row + f, 8);
        if (word) break;
    }
    while (f < n && !row[f]) ++f;
    if (f == n) return false;
    int64_t l = n - 1;
    for (uint64_t word; l - 7 > f; l -= 8) {
        memcpy(&word, row + l - 7, 8);
        if (word) break;
    }
    while (!row[l]) --l;
    *first = f;
    *last = l;
    return true;
}

// The solid bytes' box of the frame's mask, worked out once; false when no byte is solid.
bool SolidBox(CSprite* sprite, int frame, SpriteBox* box) {
    if (!sprite->masksOwned || sprite->maskCount <= 0 || !sprite->masks) {
        *box = {0, 0, sprite->width - 1, sprite->height - 1};
        return sprite->width > 0 && sprite->height > 0;
    }
    int k = frame % sprite->maskCount;
    if (k < 0) k += sprite->maskCount;
    SpriteMask& m = sprite->masks[k];
    const int64_t w = sprite->width, h = sprite->height;
    // A frame without bytes (solid throughout) or with too few for its size is scanned whole.
    if (!m.data || w <= 0 || h <= 0 || (int64_t)m.size < w * h) {
        *box = {0, 0, sprite->width - 1, sprite->height - 1};
        return w > 0 && h > 0;
    }
    if (!m.solidKnown) {
        int32_t l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
        for (int64_t y = 0; y < h; ++y) {
            int64_t first, last;
            if (!SolidSpan(m.data + y * w, w, &first, &last)) continue;
            l = std::min(l, (int32_t)first);
            r = std::max(r, (int32_t)last);
            t = std::min(t, (int32_t)y);
            b = std::max(b, (int32_t)y);
        }
        m.solidLeft = l;
        m.solidTop = t;
        m.solidRight = r;
        m.solidBottom = b;
        m.solidKnown = 1;
    }
    *box = {m.solidLeft, m.solidTop, m.solidRight, m.solidBottom};
    return m.solidRight >= m.solidLeft;
}

// Narrows the span to the room pixels whose centres a rotated side can map into its solid box:
// the box's corners mapped back into the room, with two pixels to spare for the rounding of the
// forward mapping. Far from the origin, where a float pixel is coarse, the span is kept whole.
void NarrowToSolid(const PairSide& side, const SpriteBox& solid, Span* o) {
    const float ox = (float)side.sprite->originX, oy = (float)side.sprite->originY;
    if (std::fabs((double)side.x) > 1e6 || std::fabs((double)side.y) > 1e6 || !std::isfinite(side.s) ||
        !std::isfinite(side.c) || !std::isfinite(side.invX) || !std::isfinite(side.invY) || side.invX == 0 ||
        side.invY == 0)
        return;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
        double fx = corner & 1 ? solid.right + 1.0 : (double)solid.left;
        double fy = corner & 2 ? solid.bottom + 1.0 : (double)solid.top;
        double u = (fx - ox) / side.invX, v = (fy - oy) / side.invY;
        double dx = u * side.c - v * side.s, dy = u * side.s + v * side.c;
        x0 = std::min(x0, dx);
        x1 = std::max(x1, dx);
        y0 = std::min(y0, dy);
        y1 = std::max(y1, dy);
    }
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return;
    // A pixel i samples dx = i - x + 0.5.
    o->x0 = std::max<int64_t>(o->x0, (int64_t)std::floor(x0 + side.x - 0.5) - 2);
    o->x1 = std::min<int64_t>(o->x1, (int64_t)std::ceil(x1 + side.x - 0.5) + 2);
    o->y0 = std::max<int64_t>(o->y0, (int64_t)std::floor(y0 + side.y - 0.5) - 2);
    o->y1 = std::min<int64_t>(o->y1, (int64_t)std::ceil(y1 + side.y - 0.5) + 2);
}

}  // namespace

bool CSprite::CollideRectangle(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale,
                               float angle, const SpriteBox& rect) {
    DecodeChunkMasks(frame);
    if (!masksOwned) return true;
    if (frameCount <= 0) return false;
    const uint8_t* mask = MaskForFrame(frame);
    Span o = Overlap(box, rect);
    if (Unrotated(xscale, yscale, angle)) {
        for (int64_t i = o.x0; i <= o.x1; ++i)
            for (int64_t j = o.y0; j <= o.y1; ++j)
                if (Solid(this, mask, i - x + originX, j - y + originY)) return true;
        return false;
    }
    RotatedMapping m(this, x, y, xscale, yscale, angle);
    for (int64_t i = o.x0; i <= o.x1; ++i)
        for (int64_t j = o.y0; j <= o.y1; ++j) {
            int64_t mx, my;
            m.Map((double)i, (double)j, &mx, &my);
            if (Solid(this, mask, mx, my)) return true;
        }
    return false;
}

bool CSprite::CollideEllipse(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale,
                             float angle, const SpriteBox& rect) {
    DecodeChunkMasks(frame);
    if (!masksOwned) return true;
    if (frameCount <= 0) return false;
    const uint8_t* mask = MaskForFrame(frame);
    int64_t cx = ((int64_t)rect.left + rect.right) / 2, cy = ((int64_t)rect.top + rect.bottom) / 2;
    int64_t rx = ((int64_t)rect.right - rect.left) / 2, ry = ((int64_t)rect.bottom - rect.top) / 2;
    Span o = Overlap(box, rect);
    bool fast = Unrotated(xscale, yscale, angle);
    RotatedMapping m(this, x, y, xscale, yscale, angle);
    for (int64_t i = o.x0; i <= o.x1; ++i)
        for (int64_t j = o.y0; j <= o.y1; ++j) {
            float u = (float)(i - cx) / (float)rx, v = (float)(j - cy) / (float)ry;
            if (u * u + v * v > 1.0f) continue;
            int64_t mx, my;
            if (fast) {
                mx = i - x + originX;
                my = j - y + originY;
            } else {
                m.Map((double)i, (double)j, &mx, &my);
            }
            if (Solid(this, mask, mx, my)) return true;
        }
    return false;
}

bool CSprite::CollidePoint(int frame, int x, int y, float xscale, float yscale, float angle, int px, int py) {
    DecodeChunkMasks(frame);
    if (!masksOwned) return true;
    if (frameCount <= 0) return false;
    const uint8_t* mask = MaskForFrame(frame);
    int64_t mx, my;
    if (std::fabs(angle) < 0.0001f) {
        mx = (int64_t)std::floor((px - (x - 0.5)) / xscale + originX);
        my = (int64_t)std::floor((py - (y - 0.5)) / yscale + originY);
    } else {
        RotatedMapping(this, x, y, xscale, yscale, angle).Map(px, py, &mx, &my);
    }
    return Solid(this, mask, mx, my);
}

bool CSprite::CollideLine(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                          int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2)
        return CollideRectangle(frame, box, x, y, xscale, yscale, angle,
                                SpriteBox{x1, std::min(y1, y2), x2, std::max(y1, y2)});
    DecodeChunkMasks(frame);
    if (!masksOwned) return true;
    if (frameCount <= 0) return false;
    const uint8_t* mask = MaskForFrame(frame);
    RotatedMapping m(this, x, y, xscale, yscale, angle);
    int64_t mx, my;
    if (std::abs((int64_t)x2 - x1) < std::abs((int64_t)y2 - y1)) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        double slope = (double)((int64_t)x2 - x1) / (double)((int64_t)y2 - y1);
        for (int64_t i = std::max<int64_t>(y1, box.top), end = std::min<int64_t>(y2, box.bottom); i <= end; ++i) {
            m.Map(x1 + (double)(i - y1) * slope, (double)i, &mx, &my);
            if (Solid(this, mask, mx, my)) return true;
        }
    } else {
        double slope = (double)((int64_t)y2 - y1) / (double)((int64_t)x2 - x1);
        for (int64_t i = std::max<int64_t>(x1, box.left), end = std::min<int64_t>(x2, box.right); i <= end; ++i) {
            m.Map((double)i, y1 + (double)(i - x1) * slope, &mx, &my);
            if (Solid(this, mask, mx, my)) return true;
        }
    }
    return false;
}

bool CSprite::CollideSprite(int frame, const SpriteBox& box, int x, int y, float xscale, float yscale, float angle,
                            CSprite* other, int otherFrame, const SpriteBox& otherBox, int ox, int oy,
                            float oxscale, float oyscale, float oangle) {
    if (!other || frameCount <= 0 || other->frameCount <= 0) return false;
    if (xscale == 0 || yscale == 0 || oxscale == 0 || oyscale == 0) return false;
    DecodeChunkMasks(frame);
    other->DecodeChunkMasks(otherFrame);
    int mode;
    if (xscale == 1 && yscale == 1 && oxscale == 1 && oyscale == 1 && angle == 0 && oangle == 0) mode = 0;
    else if (angle == 0 && oangle == 0) mode = 1;
    else mode = 2;
    PairSide a = MakeSide(this, frame, x, y, xscale, yscale, angle, mode);
    PairSide b = MakeSide(other, otherFrame, ox, oy, oxscale, oyscale, oangle, mode);
    Span o = Overlap(box, otherBox);
    if (mode == 2) {
        // The overlap of two rotated boxes is mostly clear pixels, each of which is mapped into
        // both frames: only the part that can reach both frames' solid bytes is scanned, each
        // column's half of the mapping made once.
        SpriteBox solidA, solidB;
        if (!SolidBox(this, frame, &solidA) || !SolidBox(other, otherFrame, &solidB)) return false;
        NarrowToSolid(a, solidA, &o);
        NarrowToSolid(b, solidB, &o);
        // Each column scans only the rows that can reach both solid boxes: the test is an "any",
        // so the pixels passed over change nothing.
        const bool narrow = a.RoundsFinely(o) && b.RoundsFinely(o);
        std::optional<SolidRows> rowsA, rowsB;
        if (narrow) {
            rowsA.emplace(a, solidA, o.y0, o.y1);
            rowsB.emplace(b, solidB, o.y0, o.y1);
        }
        for (int64_t i = o.x0; i <= o.x1; ++i) {
            const PairSide::Column ca = a.ColumnAt(i), cb = b.ColumnAt(i);
            int64_t j0 = o.y0, j1 = o.y1;
            if (narrow) {
                rowsA->Narrow(i, &j0, &j1);
                rowsB->Narrow(i, &j0, &j1);
            }
            if (!narrow) {
                for (int64_t j = j0; j <= j1; ++j)
                    if (a.RotatedAt(ca, j) && b.RotatedAt(cb, j)) return true;
                continue;
            }
            for (int64_t from = j0; from <= j1; from += kCellRun)
                if (RowsMeet(a, ca, b, cb, from, (int)std::min<int64_t>(kCellRun, j1 - from + 1))) return true;
        }
        return false;
    }
    if (mode == 0) return WholePixelsMeet(a, b, o);
    for (int64_t i = o.x0; i <= o.x1; ++i)
        for (int64_t j = o.y0; j <= o.y1; ++j)
            if (a.At(i, j) && b.At(i, j)) return true;
    return false;
}
