// Instance geometry: bounding boxes from sprite, scale and angle, and the precise tests checked
// against an independent pixel-by-pixel reckoning for rotated, scaled and mirrored masks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/memory.h"
#include "script/instance.h"

namespace {

// A sprite of the table whose one mask is drawn as rows of '#' (solid) and '.'.
int MakeSprite(const std::vector<std::string>& rows, int ox, int oy, bool precise, int frames = 1) {
    int index = Sprite_CreateNew();
    CSprite* s = Sprite_Get(index);
    s->width = (int)rows[0].size();
    s->height = (int)rows.size();
    s->originX = ox;
    s->originY = oy;
    s->frameCount = frames;
    s->precise = precise;
    s->bboxLeft = s->width - 1;
    s->bboxTop = s->height - 1;
    s->bboxRight = s->bboxBottom = 0;
    s->masks = (SpriteMask*)MemoryManager_Alloc(sizeof(SpriteMask), __FILE__, __LINE__, true);
    s->masks[0].size = s->width * s->height;
    s->masks[0].data = (uint8_t*)MemoryManager_Alloc((size_t)s->width * s->height, __FILE__, __LINE__, true);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            bool solid = rows[(size_t)y][(size_t)x] == '#';
            s->masks[0].data[y * s->width + x] = solid;
            if (!solid) continue;
            s->bboxLeft = std::min(s->bboxLeft, x);
            s->bboxTop = std::min(s->bboxTop, y);
            s->bboxRight = std::max(s->bboxRight, x);
            s->bboxBottom = std::max(s->bboxBottom, y);
        }
    s->maskCount = 1;
    s->masksOwned = 1;
    return index;
}

// An instance outside any room: no object, so nothing enters the collision index.
struct Placed {
    CInstance* inst;
    Placed(int sprite, float x, float y, float xs = 1, float ys = 1, float angle = 0) {
        inst = new CInstance(x, y, 100001, -1, false);
        inst->sprite_index = sprite;
        inst->image_xscale = xs;
        inst->image_yscale = ys;
        inst->image_angle = angle;
        inst->flags |= INST_BBOX_DIRTY;
    }
    ~Placed() { delete inst; }
    std::vector<int> Box() {
        inst->RefreshBoundingBox();
        return {inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom};
    }
};

class Geometry : public ::testing::Test {
protected:
    void TearDown() override { Sprite_FreeAll(); }
};

// --- the independent reckoning ---
// Each solid texel (u, v) covers the unit square [u, u + 1) x [v, v + 1) of its frame. Placed in
// the room it becomes the parallelogram: frame point q maps to the instance position plus the
// rotation by the angle of ((q - origin) scaled). A room pixel is solid when it lies inside the
// instance's bounding box and its centre lies in one of those parallelograms. Centres within
// kEdge of a texel edge are ambiguous; a case whose answer hangs on one is skipped.
constexpr double kEdge = 1e-3;

struct Shape {
    const CSprite* s;
    double x, y, xs, ys, a;
    int32_t left, top, right, bottom;

    void ToRoom(double u, double v, double* rx, double* ry) const {
        double qx = (u - s->originX) * xs, qy = (v - s->originY) * ys;
        double c = std::cos(a * M_PI / 180), sn = std::sin(a * M_PI / 180);
        *rx = x + c * qx + sn * qy;
        *ry = y + c * qy - sn * qx;
    }
    // 1 inside, 0 outside, -1 within kEdge of an edge.
    int InTexel(int u, int v, double px, double py) const {
        double cx[4], cy[4];
        ToRoom(u, v, &cx[0], &cy[0]);
        ToRoom(u + 1, v, &cx[1], &cy[1]);
        ToRoom(u + 1, v + 1, &cx[2], &cy[2]);
        ToRoom(u, v + 1, &cx[3], &cy[3]);
        bool pos = false, neg = false, edge = false;
        for (int k = 0; k < 4; ++k) {
            double ex = cx[(k + 1) % 4] - cx[k], ey = cy[(k + 1) % 4] - cy[k];
            double cross = (ex * (py - cy[k]) - ey * (px - cx[k])) / std::sqrt(ex * ex + ey * ey);
            if (std::fabs(cross) < kEdge) edge = true;
            else if (cross > 0) pos = true;
            else neg = true;
        }
        if (pos && neg) return 0;
        return edge ? -1 : 1;
    }
    // 1 solid, 0 clear, -1 ambiguous.
    int Solid(double px, double py) const {
        if (std::floor(px) < left || std::floor(px) > right || std::floor(py) < top || std::floor(py) > bottom) return 0;
        int result = 0;
        for (int v = 0; v < s->height; ++v)
            for (int u = 0; u < s->width; ++u) {
                if (!s->masks[0].data[v * s->width + u]) continue;
                int in = InTexel(u, v, px, py);
                if (in == 1) return 1;
                if (in == -1) result = -1;
            }
        return result;
    }
    void Extent(double* x0, double* y0, double* x1, double* y1) const {
        *x0 = *y0 = 1e9;
        *x1 = *y1 = -1e9;
        for (int k = 0; k < 4; ++k) {
            double rx, ry;
            ToRoom(k & 1 ? s->width : 0, k & 2 ? s->height : 0, &rx, &ry);
            *x0 = std::min(*x0, rx); *y0 = std::min(*y0, ry);
            *x1 = std::max(*x1, rx); *y1 = std::max(*y1, ry);
        }
    }
};

Shape ShapeOf(CInstance* i) {
    i->RefreshBoundingBox();
    return {Sprite_Get(i->sprite_index), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle,
            i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom};
}

// Whether some pixel of the window is solid for both: 1, 0, or -1 when it hangs on an edge.
template <class Solid>
int AnyPixel(double x0, double y0, double x1, double y1, Solid solid) {
    int result = 0;
    for (int64_t j = (int64_t)std::floor(y0) - 1; j <= (int64_t)std::ceil(y1) + 1; ++j)
        for (int64_t i = (int64_t)std::floor(x0) - 1; i <= (int64_t)std::ceil(x1) + 1; ++i) {
            int r = solid(i + 0.5, j + 0.5);
            if (r == 1) return 1;
            if (r == -1) result = -1;
        }
    return result;
}

const std::vector<std::string> kMaskA = {
    "..###..",
    ".#####.",
    "##.#.##",
    "#######",
    ".#...#.",
};
const std::vector<std::string> kMaskB = {
    "#....",
    "##...",
    "###..",
    "####.",
    "#####",
    ".####",
};
const float kScales[] = {1, 1, -1, 2, 0.5f, 1.5f, -1.25f, 0.75f, 3};
const float kAngles[] = {0, 0, 0, 90, 180, 30, 45, 135, 200, 17.5f, 301};

}  // namespace

TEST_F(Geometry, BoundingBoxFromSpriteScaleAndAngle) {
    int plain = MakeSprite(std::vector<std::string>(32, std::string(32, '#')), 16, 16, false);
    struct Case {
        const char* what;
        int sprite;
        float x, y, xs, ys, angle;
        std::vector<int> box;   // left, top, right, bottom
    };
    const Case cases[] = {
        {"no sprite: the position cut toward zero", -1, 10.7f, -3.7f, 1, 1, 0, {10, -3, 10, -3}},
        {"32x32 about its centre", plain, 100, 100, 1, 1, 0, {84, 84, 115, 115}},
        {"mirrored the same", plain, 100, 100, -1, 1, 0, {84, 84, 115, 115}},
        {"a quarter turn the same", plain, 100, 100, 1, 1, 90, {84, 84, 115, 115}},
        {"doubled", plain, 100, 100, 2, 0.5f, 0, {68, 92, 131, 107}},
        {"an eighth turn", plain, 100, 100, 1, 1, 45, {77, 77, 122, 122}},
        {"half a pixel rounds to even", plain, 100.5f, 101.5f, 1, 1, 0, {84, 86, 115, 117}},
    };
    for (const Case& c : cases) {
        Placed p(c.sprite, c.x, c.y, c.xs, c.ys, c.angle);
        EXPECT_EQ(p.Box(), c.box) << c.what;
    }
}

TEST_F(Geometry, BoxEdgesOfThePointTest) {
    int sprite = MakeSprite({"####", "####"}, 0, 0, false);
    Placed p(sprite, 10, 20);   // box 10..13 x 20..21
    struct Case { float x, y; bool hit; };
    const Case cases[] = {{13, 20, true}, {13.99f, 21.99f, true}, {14, 20, false}, {9.99f, 20, false}, {10, 22, false}};
    for (const Case& c : cases) EXPECT_EQ(p.inst->CollisionPoint(c.x, c.y, false), c.hit) << c.x << "," << c.y;
}

TEST_F(Geometry, DegenerateEllipseIsARectangle) {
    int sprite = MakeSprite({"#..", "...", "..."}, 0, 0, true);
    Placed p(sprite, 10, 10);   // only pixel (10, 10) is solid
    // x1 and x2 round to the same column: a one-pixel-wide rectangle through the solid pixel.
    EXPECT_TRUE(p.inst->CollisionEllipse(10.2f, 5, 10.4f, 15, true));
    EXPECT_FALSE(p.inst->CollisionEllipse(11.2f, 5, 11.4f, 15, true));
}

TEST_F(Geometry, MaskOutsideTheFrameIsNeverSolid) {
    // A manual box reaching left of the frame: the column left of the frame must not read as
    // column 0 of the mask.
    int sprite = MakeSprite({"#...", "#..."}, 0, 0, true);
    Sprite_Get(sprite)->bboxLeft = -2;
    Placed p(sprite, 10, 10);
    EXPECT_EQ(p.Box(), (std::vector<int>{8, 10, 10, 11}));
    EXPECT_FALSE(p.inst->CollisionRectangle(8, 10, 9, 11, true));
    EXPECT_TRUE(p.inst->CollisionRectangle(8, 10, 10, 11, true));
    EXPECT_FALSE(p.inst->CollisionPoint(9, 10, true));
}

TEST_F(Geometry, PreciseTestsAgreeWithPixelReckoning) {
    int spriteA = MakeSprite(kMaskA, 3, 2, true);
    int spriteB = MakeSprite(kMaskB, 1, 4, true);
    std::mt19937 rng(77);
    auto pick = [&](auto& table) { return table[rng() % (sizeof(table) / sizeof(table[0]))]; };
    std::uniform_int_distribution<int> pos(0, 14);
    int checked = 0, skipped = 0, hits = 0;
    for (int k = 0; k < 1500; ++k) {
        Placed a(spriteA, (float)pos(rng), (float)pos(rng), pick(kScales), pick(kScales), pick(kAngles));
        Placed b(spriteB, (float)pos(rng), (float)pos(rng), pick(kScales), pick(kScales), pick(kAngles));
        Shape sa = ShapeOf(a.inst), sb = ShapeOf(b.inst);
        auto describe = [](const CInstance* i) {
            return std::string("(").append(std::to_string(i->x)) + "," + std::to_string(i->y) + " scale " + std::to_string(i->image_xscale) +
                   "," + std::to_string(i->image_yscale) + " angle " + std::to_string(i->image_angle) + " box " +
                   std::to_string(i->bbox_left) + "," + std::to_string(i->bbox_top) + ".." +
                   std::to_string(i->bbox_right) + "," + std::to_string(i->bbox_bottom) + ")";
        };
        a.inst->RefreshBoundingBox();
        b.inst->RefreshBoundingBox();
        std::string what = "case " + std::to_string(k) + " a " + describe(a.inst) + " b " + describe(b.inst);

        // Instance against instance.
        double x0, y0, x1, y1;
        sa.Extent(&x0, &y0, &x1, &y1);
        int expected = AnyPixel(x0, y0, x1, y1, [&](double px, double py) {
            int ra = sa.Solid(px, py);
            if (ra == 0) return 0;
            int rb = sb.Solid(px, py);
            return rb == 0 ? 0 : (ra == 1 && rb == 1 ? 1 : -1);
        });
        if (expected < 0) {
            ++skipped;
        } else {
            ++checked;
            hits += expected;
            ASSERT_EQ(a.inst->CollisionInstance(b.inst, true, true), expected == 1) << what;
            ASSERT_EQ(b.inst->CollisionInstance(a.inst, true, true), expected == 1) << what << " the other way";
        }

        // A rectangle and a point against the first instance.
        int rx = pos(rng) - 3, ry = pos(rng) - 3, rw = (int)(rng() % 5), rh = (int)(rng() % 5);
        int inRect = AnyPixel(rx, ry, rx + rw - 0.5, ry + rh - 0.5, [&](double px, double py) {
            if (px < rx || px > rx + rw + 1 || py < ry || py > ry + rh + 1) return 0;
            return sa.Solid(px, py);
        });
        if (inRect >= 0) {
            ASSERT_EQ(a.inst->CollisionRectangle((float)rx, (float)ry, (float)(rx + rw), (float)(ry + rh), true),
                      inRect == 1)
                << what << " rectangle " << rx << "," << ry << " " << rw << "x" << rh;
        }
        int atPoint = sa.Solid(rx + 0.5, ry + 0.5);
        if (atPoint >= 0) {
            ASSERT_EQ(a.inst->CollisionPoint((float)rx, (float)ry, true), atPoint == 1)
                << what << " point " << rx << "," << ry;
        }
    }
    // The table must really exercise both answers and skip only a few edge-bound cases.
    EXPECT_GT(hits, checked / 10);
    EXPECT_LT(hits, checked * 9 / 10);
    EXPECT_LT(skipped, 150);
}

// A small island of solid pixels in a large clear frame, as a growing icicle's early stage is:
// the rotated test looks only where the island can be, so it must still find every meeting.
TEST_F(Geometry, ASolidIslandInAClearFrameMeetsWhereThePixelsSay) {
    const std::vector<std::string> island = {
        "............",
        "............",
        "........##..",
        ".......###..",
        "............",
        "............",
        "............",
        "............",
    };
    int spriteA = MakeSprite(island, 2, 6, true);
    int spriteB = MakeSprite(kMaskB, 1, 4, true);
    // The frame's own box is the whole frame, as a manual box would be: the island is what counts.
    CSprite* a = Sprite_Get(spriteA);
    a->bboxLeft = a->bboxTop = 0;
    a->bboxRight = a->width - 1;
    a->bboxBottom = a->height - 1;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> pos(0, 24);
    std::uniform_real_distribution<float> turn(0, 360);
    const float scales[] = {1, -1, 2, 0.75f, 1.5f};
    int checked = 0, hits = 0;
    for (int k = 0; k < 1500; ++k) {
        Placed pa(spriteA, (float)pos(rng), (float)pos(rng), scales[rng() % 5], scales[rng() % 5], turn(rng));
        Placed pb(spriteB, (float)pos(rng), (float)pos(rng), scales[rng() % 5], scales[rng() % 5], turn(rng));
        Shape sa = ShapeOf(pa.inst), sb = ShapeOf(pb.inst);
        double x0, y0, x1, y1;
        sa.Extent(&x0, &y0, &x1, &y1);
        int expected = AnyPixel(x0, y0, x1, y1, [&](double px, double py) {
            int ra = sa.Solid(px, py);
            if (ra == 0) return 0;
            int rb = sb.Solid(px, py);
            return rb == 0 ? 0 : (ra == 1 && rb == 1 ? 1 : -1);
        });
        if (expected < 0) continue;
        ++checked;
        hits += expected;
        ASSERT_EQ(pa.inst->CollisionInstance(pb.inst, true, true), expected == 1) << "case " << k;
        ASSERT_EQ(pb.inst->CollisionInstance(pa.inst, true, true), expected == 1) << "case " << k << " the other way";
    }
    EXPECT_GT(hits, checked / 20) << "the table must meet the island often enough to count";
}

namespace {

// The plain rule of the sprite-against-sprite test, pixel by pixel over the whole overlap of the
// two boxes in reading order: each room pixel's centre mapped into both frames with the very float
// operations the test uses, solid where both masks are. Whatever the test skips or reorders, its
// answer must be this one, edge-bound cases included.
struct PlainSide {
    const CSprite* s;
    int x, y;
    float xs, ys, angle;
    int mode;
    bool At(int64_t i, int64_t j) const {
        int64_t mx, my;
        if (mode == 0) {
            mx = i - x + s->originX;
            my = j - y + s->originY;
        } else {
            const float theta = -angle * 3.1415927f / 180.0f;
            const float sn = (float)std::sin((double)theta), c = (float)std::cos((double)theta);
            const float invX = 1.0f / xs, invY = 1.0f / ys;
            const float dx = (float)(i - x) + 0.5f, dy = (float)(j - y) + 0.5f;
            float fx, fy;
            if (mode == 1) {
                fx = dx * invX + (float)s->originX;
                fy = dy * invY + (float)s->originY;
            } else {
                fx = (dy * sn + dx * c) * invX + (float)s->originX;
                fy = (dy * c - dx * sn) * invY + (float)s->originY;
            }
            mx = (int64_t)std::floor(fx);
            my = (int64_t)std::floor(fy);
        }
        if (mx < 0 || my < 0 || mx >= s->width || my >= s->height) return false;
        return s->masks[0].data[my * s->width + mx] != 0;
    }
};

bool PlainPairMeets(const PlainSide& a, const SpriteBox& boxA, const PlainSide& b, const SpriteBox& boxB) {
    for (int64_t j = std::max(boxA.top, boxB.top); j <= std::min(boxA.bottom, boxB.bottom); ++j)
        for (int64_t i = std::max(boxA.left, boxB.left); i <= std::min(boxA.right, boxB.right); ++i)
            if (a.At(i, j) && b.At(i, j)) return true;
    return false;
}

// A mask of random blobs (discs and bars) over a clear frame, sometimes nearly solid, sometimes a
// few scattered pixels: the shapes the test meets in play, parts, wheels and thin icicles.
std::vector<std::string> RandomMask(std::mt19937& rng) {
    const int w = 3 + (int)(rng() % 40), h = 3 + (int)(rng() % 40);
    std::vector<std::string> rows((size_t)h, std::string((size_t)w, '.'));
    const int kind = (int)(rng() % 4);
    if (kind == 0) {
        for (auto& r : rows) for (char& c : r) c = rng() % 50 == 0 ? '#' : '.';
    } else if (kind == 1) {
        for (auto& r : rows) for (char& c : r) c = rng() % 8 ? '#' : '.';
    } else {
        for (int blobs = 1 + (int)(rng() % 3); blobs > 0; --blobs) {
            int cx = (int)(rng() % w), cy = (int)(rng() % h), r = 1 + (int)(rng() % 8);
            bool bar = kind == 3;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool in = bar ? std::abs(x - cx) <= r / 2 && std::abs(y - cy) <= r * 2
                                  : (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
                    if (in) rows[(size_t)y][(size_t)x] = '#';
                }
        }
    }
    rows[rng() % h][rng() % w] = '#';   // never all clear
    return rows;
}

}  // namespace

TEST_F(Geometry, SpriteAgainstSpriteGivesThePlainRulesAnswer) {
    std::mt19937 rng(20261231);
    const float scales[] = {1, 1, 1, -1, 2, 0.5f, 1.5f, -0.75f, 3};
    std::uniform_real_distribution<float> turn(0, 360);
    int cases = 0, hits = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> maskA = RandomMask(rng), maskB = RandomMask(rng);
        int spriteA = MakeSprite(maskA, (int)(rng() % maskA[0].size()), (int)(rng() % maskA.size()), true);
        int spriteB = MakeSprite(maskB, (int)(rng() % maskB[0].size()), (int)(rng() % maskB.size()), true);
        CSprite* sa = Sprite_Get(spriteA);
        CSprite* sb = Sprite_Get(spriteB);
        for (int k = 0; k < 150; ++k) {
            // A quarter of the cases unrotated, a quarter of those at scale 1 too.
            const int kind = (int)(rng() % 8);
            auto angle = [&] { return kind < 2 ? 0.0f : (rng() % 6 == 0 ? 90.0f * (float)(rng() % 4) : turn(rng)); };
            auto scale = [&] { return kind == 0 ? 1.0f : scales[rng() % 9]; };
            const float axs = scale(), ays = scale(), aa = angle(), bxs = scale(), bys = scale(), ba = angle();
            const int ax = (int)(rng() % 60), ay = (int)(rng() % 60), bx = (int)(rng() % 60), by = (int)(rng() % 60);
            Placed a(spriteA, (float)ax, (float)ay, axs, ays, aa);
            Placed b(spriteB, (float)bx, (float)by, bxs, bys, ba);
            std::vector<int> ba4 = a.Box(), bb4 = b.Box();
            const SpriteBox boxA{ba4[0], ba4[1], ba4[2], ba4[3]}, boxB{bb4[0], bb4[1], bb4[2], bb4[3]};
            const int mode = (axs == 1 && ays == 1 && bxs == 1 && bys == 1 && aa == 0 && ba == 0) ? 0
                             : (aa == 0 && ba == 0)                                                ? 1
                                                                                                   : 2;
            const PlainSide pa{sa, ax, ay, axs, ays, aa, mode}, pb{sb, bx, by, bxs, bys, ba, mode};
            const bool expected = PlainPairMeets(pa, boxA, pb, boxB);
            ++cases;
            hits += expected;
            ASSERT_EQ(sa->CollideSprite(0, boxA, ax, ay, axs, ays, aa, sb, 0, boxB, bx, by, bxs, bys, ba), expected)
                << "round " << round << " case " << k;
            ASSERT_EQ(sb->CollideSprite(0, boxB, bx, by, bxs, bys, ba, sa, 0, boxA, ax, ay, axs, ays, aa), expected)
                << "round " << round << " case " << k << " the other way";
        }
        Sprite_FreeAll();
    }
    EXPECT_GT(hits, cases / 10);
    EXPECT_LT(hits, cases * 9 / 10);
}

// A frame that holds no masks of its own is solid throughout: against a random mask, at whole
// pixels and scaled or turned, it meets what a frame of the same size drawn solid meets, and two
// such frames meet wherever their frames and boxes overlap.
TEST_F(Geometry, AFrameWithoutMasksOfItsOwnIsSolidThroughout) {
    std::mt19937 rng(20270102);
    int cases = 0, hits = 0;
    for (int round = 0; round < 20; ++round) {
        const int w = 3 + (int)(rng() % 30), h = 3 + (int)(rng() % 30);
        const int ox = (int)(rng() % w), oy = (int)(rng() % h);
        const int bare = MakeSprite(std::vector<std::string>((size_t)h, std::string((size_t)w, '.')), ox, oy, true);
        const int solid = MakeSprite(std::vector<std::string>((size_t)h, std::string((size_t)w, '#')), ox, oy, true);
        CSprite* u = Sprite_Get(bare);
        u->masksOwned = 0;   // its (clear) mask is not its own, so not read
        std::vector<std::string> maskB = RandomMask(rng);
        CSprite* f = Sprite_Get(solid);
        const int other = MakeSprite(maskB, (int)(rng() % maskB[0].size()), (int)(rng() % maskB.size()), true);
        CSprite* sb = Sprite_Get(other);
        for (int k = 0; k < 100; ++k) {
            const bool whole = k % 2 == 0;
            const float us = whole ? 1.0f : 1.5f, ua = whole || k % 4 == 1 ? 0.0f : 30.0f;
            const int ux = (int)(rng() % 60), uy = (int)(rng() % 60), bx = (int)(rng() % 60), by = (int)(rng() % 60);
            std::vector<int> bu4 = Placed(bare, (float)ux, (float)uy, us, us, ua).Box();
            std::vector<int> bb4 = Placed(other, (float)bx, (float)by).Box();
            const SpriteBox boxU{bu4[0], bu4[1], bu4[2], bu4[3]}, boxB{bb4[0], bb4[1], bb4[2], bb4[3]};
            const bool expected = f->CollideSprite(0, boxU, ux, uy, us, us, ua, sb, 0, boxB, bx, by, 1, 1, 0);
            ++cases;
            hits += expected;
            ASSERT_EQ(u->CollideSprite(0, boxU, ux, uy, us, us, ua, sb, 0, boxB, bx, by, 1, 1, 0), expected)
                << "round " << round << " case " << k;
            ASSERT_EQ(sb->CollideSprite(0, boxB, bx, by, 1, 1, 0, u, 0, boxU, ux, uy, us, us, ua), expected)
                << "round " << round << " case " << k << " the other way";
            const bool framesMeet = f->CollideSprite(0, boxU, ux, uy, us, us, ua, f, 0, boxU, ux + 1, uy, us, us, ua);
            ASSERT_EQ(u->CollideSprite(0, boxU, ux, uy, us, us, ua, u, 0, boxU, ux + 1, uy, us, us, ua), framesMeet);
        }
        u->masksOwned = 1;   // the block was made here, and goes with the sprite
        Sprite_FreeAll();
    }
    EXPECT_GT(hits, cases / 10);
    EXPECT_LT(hits, cases * 9 / 10);
}

// Masks whose solid pixels reach the frame's last column, a width not a multiple of eight, some
// rows solid only at their end: the solid box worked out for a rotated test ends at that column,
// as a scan of the mask finds, and a pixel met only by that column is met.
TEST_F(Geometry, ASolidLastColumnBelongsToTheSolidBox) {
    for (int w : {13, 21}) {
        SCOPED_TRACE("width " + std::to_string(w));
        std::vector<std::string> rows(6, std::string((size_t)w, '.')), trimmed;
        rows[0][0] = '#';
        rows[2][3] = rows[2][(size_t)w - 1] = '#';
        rows[3][(size_t)w - 1] = '#';
        rows[5][(size_t)w - 1] = '#';
        trimmed = rows;
        for (std::string& r : trimmed) r.back() = '.';
        const int spriteA = MakeSprite(rows, 0, 0, true), spriteT = MakeSprite(trimmed, 0, 0, true);
        const int dot = MakeSprite({"#"}, 0, 0, true);
        CSprite* a = Sprite_Get(spriteA);
        CSprite* t = Sprite_Get(spriteT);
        CSprite* d = Sprite_Get(dot);
        int lastColumnOnly = 0;
        for (float angle : {90.0f, 180.0f, 30.0f, 270.0f}) {
            Placed pa(spriteA, 30, 30, 1, 1, angle), pt(spriteT, 30, 30, 1, 1, angle);
            std::vector<int> ba4 = pa.Box(), bt4 = pt.Box();
            const SpriteBox boxA{ba4[0], ba4[1], ba4[2], ba4[3]}, boxT{bt4[0], bt4[1], bt4[2], bt4[3]};
            for (int by = 0; by < 60; ++by)
                for (int bx = 0; bx < 60; ++bx) {
                    Placed pd(dot, (float)bx, (float)by);
                    std::vector<int> bd4 = pd.Box();
                    const SpriteBox boxD{bd4[0], bd4[1], bd4[2], bd4[3]};
                    const PlainSide sa{a, 30, 30, 1, 1, angle, 2}, st{t, 30, 30, 1, 1, angle, 2},
                                    sd{d, bx, by, 1, 1, 0, 2};
                    const bool expected = PlainPairMeets(sa, boxA, sd, boxD);
                    lastColumnOnly += expected && !PlainPairMeets(st, boxT, sd, boxD);
                    ASSERT_EQ(a->CollideSprite(0, boxA, 30, 30, 1, 1, angle, d, 0, boxD, bx, by, 1, 1, 0), expected)
                        << "angle " << angle << ", the dot at " << bx << ", " << by;
                }
        }
        EXPECT_GT(lastColumnOnly, 0) << "pixels met only by the last column";
        ASSERT_TRUE(a->masks[0].solidKnown);
        EXPECT_EQ((std::vector<int>{a->masks[0].solidLeft, a->masks[0].solidTop, a->masks[0].solidRight,
                                    a->masks[0].solidBottom}),
                  (std::vector<int>{0, 0, w - 1, 5}));
        Sprite_FreeAll();
    }
}
