// Instance geometry: the bounding box from the collision sprite, scales, angle and position, and
// every collision test of one instance against a point, rectangle, line, ellipse or another
// instance. Each test rejects by box first, then by oriented box, then by the sprite's masks.
#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "core/collision.h"
#include "core/collision_rtree.h"
#include "script/instance.h"

namespace {

// Boxes are held inside +-2^30 so that `right + 1` and widths never overflow, whatever
// position or scale a script sets; NaN collapses to 0.
constexpr double kCoordLimit = 1073741823.0;

inline double Clamp(double v) {
    // Only NaN differs from itself. It has to be caught first, since both comparisons below are
    // false for it and the cast to an integer would be undefined.
    if (!(v == v)) return 0;
    return v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v);
}
// Nearest integer, ties to even.
inline int32_t N(double v) { return (int32_t)std::nearbyint(Clamp(v)); }
// Cuts towards zero, unlike N: -3.7 gives -3.
inline int32_t Trunc(double v) { return (int32_t)Clamp(v); }

inline bool Dead(const CInstance* inst) { return (inst->flags & INST_DEAD) != 0; }

// The animation frame the masks are read for: the frame drawing shows.
inline int FrameOf(const CInstance* inst) { return (int)Clamp(std::floor((double)inst->image_index)); }

inline SpriteBox BoxOf(const CInstance* inst) {
    return {inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom};
}

// Null when neither the mask nor the sprite index names a sprite, so callers test the result
// before reading from it.
inline CSprite* CollisionSprite(const CInstance* inst) { return Sprite_Get(inst->CollisionSpriteIndex()); }
inline bool HasFrames(const CSprite* s) { return s && s->frameCount > 0; }

// Four corners in order around the box, so neighbours in the arrays share an edge and opposite
// edges are parallel.
struct OrientedBox {
    double x[4], y[4];
};

// A direction to project on; when valid is false, x and y mean nothing.
struct Axis {
    double x, y;
    bool valid;
};

// Reads the sprite without a check, so callers make sure of it with HasFrames first. A negative
// scale swaps l and r, which is harmless: the corners still follow one another around the box.
OrientedBox OrientedBox_FromInstance(const CInstance* inst) {
    const CSprite* s = CollisionSprite(inst);
    double xs = inst->image_xscale, ys = inst->image_yscale;
    double l = xs * (std::min(s->bboxLeft, s->bboxRight) - (double)s->originX);
    // The sprite's right column is inclusive, hence the + 1. Columns 0 to 15 with origin 8 and
    // scale 2 give l = -16 and r = 16, the full 32 pixels.
    double r = xs * (std::max(s->bboxLeft, s->bboxRight) - (double)s->originX + 1);
    double t = ys * (std::min(s->bboxTop, s->bboxBottom) - (double)s->originY);
    double b = ys * (std::max(s->bboxTop, s->bboxBottom) - (double)s->originY + 1);
    double a = inst->image_angle * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
    double px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
    OrientedBox box;
    for (int i = 0; i < 4; ++i) {
        // Rotates counter-clockwise on a screen whose y grows downwards: at 90 degrees the corner
        // (16, 0) lands 16 above the origin. The box is also shifted by half a pixel on both axes.
        box.x[i] = inst->x - 0.5 + c * px[i] + sn * py[i];
        box.y[i] = inst->y - 0.5 + c * py[i] - sn * px[i];
    }
    return box;
}

// The unit normal of the edge from corner i to corner i + 1. An edge of zero length (a scale of
// 0, a degenerate rectangle) gives no axis instead of a division by zero.
Axis EdgeAxis(const OrientedBox& box, int i) {
    // Reads corner i + 1 without wrapping round, so i must be 0 to 2.
    double dx = box.x[i + 1] - box.x[i], dy = box.y[i + 1] - box.y[i];
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return {0, 0, false};
    return {-dy / len, dx / len, true};
}

// Starts from the first point, so n must be at least 1. Taking the least and greatest makes the
// order of the points irrelevant.
void Project(const double* xs, const double* ys, int n, const Axis& axis, double* lo, double* hi) {
    *lo = *hi = xs[0] * axis.x + ys[0] * axis.y;
    for (int i = 1; i < n; ++i) {
        double p = xs[i] * axis.x + ys[i] * axis.y;
        *lo = std::min(*lo, p);
        *hi = std::max(*hi, p);
    }
}

// Touching counts as separated.
bool SeparatedOn(const Axis& axis, const double* ax, const double* ay, int an, const double* bx, const double* by,
                 int bn) {
    // An axis without direction proves nothing, so the other axes decide.
    if (!axis.valid) return false;
    double amin, amax, bmin, bmax;
    Project(ax, ay, an, axis, &amin, &amax);
    Project(bx, by, bn, axis, &bmin, &bmax);
    // Ranges 0 to 4 and 4 to 8 are separated, because 4 <= 4.
    return amax <= bmin || amin >= bmax;
}

// Two convex shapes are apart exactly when some edge normal separates them. Opposite edges of a
// box share a normal, so two from each box are enough.
bool OrientedBox_Overlaps(const OrientedBox& a, const OrientedBox& b) {
    const Axis axes[4] = {EdgeAxis(a, 0), EdgeAxis(a, 1), EdgeAxis(b, 0), EdgeAxis(b, 1)};
    for (const Axis& axis : axes)
        if (SeparatedOn(axis, a.x, a.y, 4, b.x, b.y, 4)) return false;
    return true;
}

bool OrientedBox_ContainsPoint(const OrientedBox& box, double px, double py) {
    for (int i = 0; i < 2; ++i) {
        Axis axis = EdgeAxis(box, i);
        // A box of zero width or height contains no point, while the overlap tests merely skip
        // such an axis.
        if (!axis.valid) return false;
        double lo, hi, p = px * axis.x + py * axis.y;
        Project(box.x, box.y, 4, axis, &lo, &hi);
        // Strict on both sides: a point on the edge is outside.
        if (!(p > lo && p < hi)) return false;
    }
    return true;
}

bool OrientedBox_OverlapsRect(const OrientedBox& box, double x1, double y1, double x2, double y2) {
    // The corners may come in any order. A rectangle of zero width loses one axis but is still
    // tested along x by the normal of its vertical edge.
    OrientedBox rect{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
    return OrientedBox_Overlaps(box, rect);
}

bool OrientedBox_OverlapsLine(const OrientedBox& box, double x1, double y1, double x2, double y2) {
    double sx[2] = {x1, x2}, sy[2] = {y1, y2};
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    Axis axes[3] = {EdgeAxis(box, 0), EdgeAxis(box, 1), {0, 0, false}};
    // The segment's own normal catches a line passing a corner of the box. A segment of zero
    // length has none and is tested as a point on the box's two axes.
    if (len > 0) axes[2] = {-dy / len, dx / len, true};
    for (const Axis& axis : axes)
        if (SeparatedOn(axis, box.x, box.y, 4, sx, sy, 2)) return false;
    return true;
}

bool OrientedBox_OverlapsEllipse(const OrientedBox& box, double x1, double y1, double x2, double y2) {
    double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    // A flat ellipse has no radius to scale by, and rx is the divisor below.
    if (rx == 0 || ry == 0) return OrientedBox_OverlapsRect(box, x1, y1, x2, y2);
    // An ellipse 8 wide and 2 high has rx 4 and ry 1, so k is 0.25 and a centre at x = 4 moves to
    // 1. The box's x coordinates take the same factor, which keeps the two in step.
    double k = std::fabs(ry / rx);
    double cx = (x1 + x2) / 2 * k, cy = (y1 + y2) / 2;
    // Squeezed along x, the ellipse is a circle of radius ry.
    OrientedBox squeezed = box;
    for (double& x : squeezed.x) x *= k;
    for (int i = 0; i < 2; ++i) {
        Axis axis = EdgeAxis(squeezed, i);
        if (!axis.valid) continue;
        double lo, hi, c = cx * axis.x + cy * axis.y;
        Project(squeezed.x, squeezed.y, 4, axis, &lo, &hi);
        // The circle reaches ry to either side of its centre on every unit axis, so its range is c
        // - ry to c + ry; touching counts as apart.
        if (c - ry >= hi || c + ry <= lo) return false;
    }
    return true;
}

// Scales the offset from the centre by the half sizes. For 0 to 10 by 0 to 6, the point (8, 5)
// gives 0.36 + 0.44 and is inside, (9, 5) gives 0.64 + 0.44 and is outside.
bool Ellipse_ContainsPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, double px, double py) {
    int64_t cx = ((int64_t)left + right) / 2, hx = ((int64_t)right - left) / 2;
    int64_t cy = ((int64_t)top + bottom) / 2, hy = ((int64_t)bottom - top) / 2;
    double u = (px - (double)cx) / (double)hx, v = (py - (double)cy) / (double)hy;
    return u * u + v * v <= 1;
}

// Whether the coordinate range [lo, hi] misses the inclusive box edges [a, b].
inline bool Misses(double lo, double hi, int32_t a, int32_t b) { return lo >= (double)b + 1 || hi < (double)a; }

}  // namespace

void CInstance::ComputeBoundingBox(bool updateIndex) {
    // The old box is kept before it is overwritten, for Collision_UpdateInstance. Its edges are
    // put in order because a scale of 0 leaves the right edge one less than the left.
    RTreeRect old{std::min(bbox_left, bbox_right), std::min(bbox_top, bbox_bottom), std::max(bbox_left, bbox_right),
                  std::max(bbox_top, bbox_bottom)};
    const CSprite* s = CollisionSprite(this);
    if (!s) {
        // Without a sprite the box is the single pixel at the position, 10 to 10 for x = 10.7.
        bbox_left = bbox_right = Trunc(x);
        bbox_top = bbox_bottom = Trunc(y);
        flags &= ~(uint32_t)INST_PRECISE;
    } else {
        double xs = image_xscale, ys = image_yscale;
        if (image_angle != 0) {
            double l = xs * (std::min(s->bboxLeft, s->bboxRight) - (double)s->originX);
            double r = xs * (std::max(s->bboxLeft, s->bboxRight) - (double)s->originX + 1);
            double t = ys * (std::min(s->bboxTop, s->bboxBottom) - (double)s->originY);
            double b = ys * (std::max(s->bboxTop, s->bboxBottom) - (double)s->originY + 1);
            // The starting values, angle 0 with cosine 1 and sine 0, already agree, so the cache
            // is valid before its first use.
            if (image_angle != bboxTrigAngle) {
                double a = image_angle * M_PI / 180.0;
                bboxCos = std::cos(a);
                bboxSin = std::sin(a);
                bboxTrigAngle = image_angle;
            }
            const double c = bboxCos, sn = bboxSin;
            // Each edge takes the extreme of the rotated corners. With l, r = -16, 16 and t, b =
            // -8, 8 at (100, 50) and 90 degrees, the box is 92 to 107 by 34 to 65: 32 wide and 16
            // high has become 16 wide and 32 high.
            bbox_left = N(x + std::min(c * l, c * r) + std::min(sn * t, sn * b));
            bbox_right = N(x + std::max(c * l, c * r) + std::max(sn * t, sn * b)) - 1;
            bbox_top = N(y + std::min(c * t, c * b) - std::max(sn * l, sn * r));
            bbox_bottom = N(y + std::max(c * t, c * b) - std::min(sn * l, sn * r)) - 1;
        } else {
            int32_t left = N(((double)s->bboxLeft - s->originX) * xs + x);
            // Measured from the rounded left edge, so a whole scaled width stays the same at any
            // fraction of x. Columns 0 to 15 with origin 8 at x = 100.4 give 92 and 108, stored as
            // 92 to 107.
            int32_t right = N(((double)s->bboxRight - s->bboxLeft + 1) * xs + left);
            // A negative scale runs the box backwards: at scale -1 and x = 100 the edges come out
            // as 108 and 92. They must be in order before 1 is taken off the right one.
            if (right < left) std::swap(left, right);
            int32_t top = N(((double)s->bboxTop - s->originY) * ys + y);
            int32_t bottom = N(((double)s->bboxBottom - s->bboxTop + 1) * ys + top);
            if (bottom < top) std::swap(top, bottom);
            bbox_left = left;
            bbox_right = right - 1;
            bbox_top = top;
            bbox_bottom = bottom - 1;
        }
        // The rectangle, line and ellipse tests read this flag instead of the sprite, so they rely
        // on the refresh they start with.
        if (s->precise) flags |= INST_PRECISE; else flags &= ~(uint32_t)INST_PRECISE;
    }
    flags &= ~(uint32_t)INST_BBOX_DIRTY;
    if (updateIndex) Collision_UpdateInstance(this, old);
}

bool CInstance::CollisionPoint(float px, float py, bool precise) {
    RefreshBoundingBox();
    // The right and bottom edges cover their whole pixel: a box ending at 107 still takes 107.9
    // but not 108.
    if (Misses(px, px, bbox_left, bbox_right) || Misses(py, py, bbox_top, bbox_bottom) || Dead(this)) return false;
    CSprite* s = CollisionSprite(this);
    // Without a sprite or frames nothing collides, even though the box is then one pixel large. It
    // must also come before OrientedBox_FromInstance, which reads the sprite.
    if (!HasFrames(s)) return false;
    if (s->rotatedBBoxCollision && !OrientedBox_ContainsPoint(OrientedBox_FromInstance(this), px, py)) return false;
    if (!precise || !s->precise) return true;
    return s->CollidePoint(FrameOf(this), N(x), N(y), image_xscale, image_yscale, image_angle, N(px), N(py));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool precise) {
    RefreshBoundingBox();
    double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    if (Misses(lx, hx, bbox_left, bbox_right) || Misses(ly, hy, bbox_top, bbox_bottom) || Dead(this)) return false;
    CSprite* s = CollisionSprite(this);
    if (!HasFrames(s)) return false;
    if (s->rotatedBBoxCollision && !OrientedBox_OverlapsRect(OrientedBox_FromInstance(this), x1, y1, x2, y2))
        return false;
    if (!precise || !(flags & INST_PRECISE)) return true;
    return s->CollideRectangle(FrameOf(this), BoxOf(this), N(x), N(y), image_xscale, image_yscale, image_angle,
                               SpriteBox{N(lx), N(ly), N(hx), N(hy)});
}

bool CInstance::CollisionLine(float fx1, float fy1, float fx2, float fy2, bool precise) {
    RefreshBoundingBox();
    double x1 = fx1, y1 = fy1, x2 = fx2, y2 = fy2;
    if (Misses(std::min(x1, x2), std::max(x1, x2), bbox_left, bbox_right) ||
        Misses(std::min(y1, y2), std::max(y1, y2), bbox_top, bbox_bottom) || Dead(this))
        return false;
    // The clipping below needs x1 <= x2; both coordinates are swapped so the line stays the same.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip to the box's columns.
    if (bbox_left > x1) {
        // The 1 added to both differences keeps the divisor at 1 or more. For a line from (0, 0)
        // to (9, 9) and a left edge of 5, y1 moves by 10 / 10 * 5 to 5.
        y1 += (y2 - y1 + 1) / (x2 - x1 + 1) * (bbox_left - x1);
        x1 = bbox_left;
    }
    if ((double)bbox_right + 1 < x2) {
        y2 += (y2 - y1 + 1) / (x2 - x1 + 1) * ((double)bbox_right + 1 - x2);
        x2 = (double)bbox_right + 1;
    }
    // Tested again after clipping: a slanted line can overlap the box's rows as a whole and still
    // pass above or below it within its columns.
    if (y1 < bbox_top && y2 < bbox_top) return false;
    if (y1 >= (double)bbox_bottom + 1 && y2 >= (double)bbox_bottom + 1) return false;
    CSprite* s = CollisionSprite(this);
    if (!HasFrames(s)) return false;
    if (s->rotatedBBoxCollision && !OrientedBox_OverlapsLine(OrientedBox_FromInstance(this), x1, y1, x2, y2))
        return false;
    if (!precise || !(flags & INST_PRECISE)) return true;
    return s->CollideLine(FrameOf(this), BoxOf(this), N(x), N(y), image_xscale, image_yscale, image_angle, N(x1),
                          N(y1), N(x2), N(y2));
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool precise) {
    RefreshBoundingBox();
    double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    if (Misses(lx, hx, bbox_left, bbox_right) || Misses(ly, hy, bbox_top, bbox_bottom) || Dead(this)) return false;
    // An ellipse whose sides round to the same column or row is answered as a rectangle.
    if (N(x1) == N(x2) || N(y1) == N(y2)) return CollisionRectangle(x1, y1, x2, y2, precise);
    SpriteBox rect{N(lx), N(ly), N(hx), N(hy)};
    double cx = ((double)x1 + x2) / 2, cy = ((double)y1 + y2) / 2;
    bool centreInColumns = cx >= bbox_left && cx <= bbox_right;
    bool centreInRows = cy >= bbox_top && cy <= bbox_bottom;
    // When the centre lies within the box's columns or rows, the overlap found above is enough.
    // Otherwise the box sits diagonally from the centre, and the ellipse can reach it only if it
    // contains one of its corners.
    if (!centreInColumns && !centreInRows) {
        const int32_t xs[2] = {bbox_left, bbox_right}, ys[2] = {bbox_top, bbox_bottom};
        bool corner = false;
        for (int32_t px : xs)
            for (int32_t py : ys) corner = corner || Ellipse_ContainsPoint(rect.left, rect.top, rect.right, rect.bottom, px, py);
        if (!corner) return false;
    }
    CSprite* s = CollisionSprite(this);
    if (!HasFrames(s)) return false;
    if (s->rotatedBBoxCollision && !OrientedBox_OverlapsEllipse(OrientedBox_FromInstance(this), x1, y1, x2, y2))
        return false;
    if (!precise || !(flags & INST_PRECISE)) return true;
    return s->CollideEllipse(FrameOf(this), BoxOf(this), N(x), N(y), image_xscale, image_yscale, image_angle, rect);
}

bool CInstance::CollisionInstance(CInstance* other, bool precise, bool refreshBoxes) {
    if (!other || other == this || Dead(this) || Dead(other)) return false;
    // With refreshBoxes false the caller answers for both boxes being up to date.
    if (refreshBoxes) {
        RefreshBoundingBox();
        other->RefreshBoundingBox();
    }
    // Edges are inclusive, so 0 to 15 meets 15 to 30 but not 16 to 31.
    if (!(other->bbox_left < (int64_t)bbox_right + 1 && other->bbox_right >= bbox_left &&
          other->bbox_top < (int64_t)bbox_bottom + 1 && other->bbox_bottom >= bbox_top))
        return false;
    CSprite* s = CollisionSprite(this);
    CSprite* o = CollisionSprite(other);
    if (!HasFrames(s) || !HasFrames(o)) return false;
    // One precise sprite is enough to call for the masks; the other instance's sprite need not be
    // precise.
    bool maskTest = precise && (s->precise || o->precise);
    // Runs for both instances if either sprite asks for it, and ahead of every mask test, to spare
    // the costlier comparison of masks when the rotated boxes are apart.
    if ((s->rotatedBBoxCollision || o->rotatedBBoxCollision || maskTest) &&
        !OrientedBox_Overlaps(OrientedBox_FromInstance(this), OrientedBox_FromInstance(other)))
        return false;
    if (!maskTest) return true;
    return s->CollideSprite(FrameOf(this), BoxOf(this), N(x), N(y), image_xscale, image_yscale, image_angle, o,
                            FrameOf(other), BoxOf(other), N(other->x), N(other->y), other->image_xscale,
                            other->image_yscale, other->image_angle);
}
