#include "graphics/null/software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Vertex positions are snapped to 1/256 of a pixel, as Mesa's rasterisers snap them, so that an
// edge passing a hair beside a pixel centre decides the same way on both devices.
constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixel = 1 << kSubpixelBits;

struct Transformed {
    float x, y;       // window position in target pixels, y downwards
    float z, w;       // depth after the divide (0..1 is drawn) and the clip w
    float r, g, b, a;
    float u, v;
};

struct Fragment {
    float r, g, b, a;
};

bool Transform(const RasterState& s, const RasterVertex& in, Transformed* out) {
    const float* m = s.matrix;
    const float p[4] = {in.x, in.y, in.z, 1.0f};
    float clip[4];
    for (int j = 0; j < 4; ++j) clip[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + p[3] * m[12 + j];
    if (!(clip[3] > 0.0f)) return false;   // behind the eye: nothing here draws such shapes
    float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    // Row 0 of a render target is its top row: clip y +1 lands on the viewport's first row.
    out->x = (nx + 1.0f) * 0.5f * (float)s.viewport[2] + (float)s.viewport[0];
    out->y = (1.0f - ny) * 0.5f * (float)s.viewport[3] + (float)s.viewport[1];
    out->z = clip[2] / clip[3];
    out->w = clip[3];
    out->r = (float)(in.colour & 0xff) / 255.0f;
    out->g = (float)((in.colour >> 8) & 0xff) / 255.0f;
    out->b = (float)((in.colour >> 16) & 0xff) / 255.0f;
    out->a = (float)(in.colour >> 24) / 255.0f;
    out->u = in.u;
    out->v = in.v;
    return true;
}

int Wrap(int i, int n, bool clamp) {
    if (clamp) return i < 0 ? 0 : i >= n ? n - 1 : i;
    i %= n;
    return i < 0 ? i + n : i;
}

uint32_t Texel(const RasterTexture& t, int i, int j, const SamplerDesc& s) {
    return t.pixels[(size_t)Wrap(j, t.height, s.clampV) * t.width + Wrap(i, t.width, s.clampU)];
}

float Channel(uint32_t word, int c) { return (float)((word >> (8 * c)) & 0xff) / 255.0f; }

void Sample(const RasterTexture& t, const SamplerDesc& s, bool linear, float u, float v, float out[4]) {
    if (!t.pixels || t.width <= 0 || t.height <= 0) {
        // What OpenGL samples from a texture that is not there.
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        return;
    }
    float fu = u * (float)t.width, fv = v * (float)t.height;
    if (!linear) {
        uint32_t w = Texel(t, (int)std::floor(fu), (int)std::floor(fv), s);
        for (int c = 0; c < 4; ++c) out[c] = Channel(w, c);
        return;
    }
    fu -= 0.5f;
    fv -= 0.5f;
    int i0 = (int)std::floor(fu), j0 = (int)std::floor(fv);
    float a = fu - (float)i0, b = fv - (float)j0;
    uint32_t t00 = Texel(t, i0, j0, s), t10 = Texel(t, i0 + 1, j0, s);
    uint32_t t01 = Texel(t, i0, j0 + 1, s), t11 = Texel(t, i0 + 1, j0 + 1, s);
    for (int c = 0; c < 4; ++c) {
        float top = Channel(t00, c) + (Channel(t10, c) - Channel(t00, c)) * a;
        float bottom = Channel(t01, c) + (Channel(t11, c) - Channel(t01, c)) * a;
        out[c] = top + (bottom - top) * b;
    }
}

// a * b / 255, rounded: the 8-bit blend unit's product.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return (uint32_t)(v * 255.0f + 0.5f);
}

// The factor for channel c (3 is alpha) of a blend factor number.
inline uint32_t Factor(int32_t f, int c, const uint32_t s[4], const uint32_t d[4]) {
    switch (f) {
        case 2: return 255;
        case 3: return s[c];
        case 4: return 255 - s[c];
        case 5: return s[3];
        case 6: return 255 - s[3];
        case 7: return d[3];
        case 8: return 255 - d[3];
        case 9: return d[c];
        case 10: return 255 - d[c];
        case 11: return c == 3 ? 255 : std::min(s[3], 255 - d[3]);
        case 15: return 255;   // one minus the blend constant, which the device keeps at 0
        default: return 0;
    }
}

// The blend set-ups the game draws with, done without the general table.
enum BlendKind { BLEND_OFF, BLEND_ZERO, BLEND_NORMAL, BLEND_BY_DEST_ALPHA, BLEND_GENERAL };

BlendKind KindOf(const BlendDesc& b) {
    if (!b.enable) return BLEND_OFF;
    auto all = [&](int32_t s, int32_t d) { return b.src == s && b.srcAlpha == s && b.dest == d && b.destAlpha == d; };
    if (all(1, 1)) return BLEND_ZERO;
    if (all(5, 6)) return BLEND_NORMAL;
    if (all(7, 1)) return BLEND_BY_DEST_ALPHA;
    return BLEND_GENERAL;
}

inline uint32_t Pack(const uint32_t c[4]) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }

// What a primitive shades with, worked out once for all its pixels.
struct Primitive {
    const Transformed* v[3];
    bool affine;        // every w alike: plain weights
    bool depthInside;   // every vertex within the depth range, so every pixel is
    bool flat;          // one colour and no texture: one fragment for every pixel
    bool linear;        // the filter the texel footprint calls for
    bool flatDropped;   // the flat fragment fails the alpha test
    uint32_t flatWord;
};

class Rasteriser {
public:
    Rasteriser(const RasterImage& target, const RasterState& state, const RasterTexture* texture, ChangedSpan* rows)
        : t_(target), s_(state), tex_(texture), kind_(KindOf(state.blend)), rows_(rows) {
        // The scissor is the viewport, cut to the target.
        x0_ = std::max(0, state.viewport[0]);
        y0_ = std::max(0, state.viewport[1]);
        x1_ = std::min(target.width, state.viewport[0] + state.viewport[2]);
        y1_ = std::min(target.height, state.viewport[1] + state.viewport[3]);
    }

    void Triangle(const Transformed& a, const Transformed& b, const Transformed& c);
    void Line(const Transformed& a, const Transformed& b);
    void Point(const Transformed& a);

private:
    void Begin(Primitive* p, const Transformed* a, const Transformed* b, const Transformed* c, bool linear) const;
    void Shade(int px, int py, const Primitive& p, const float weight[3]);
    void Write(int px, int py, uint32_t src);

    RasterImage t_;
    const RasterState& s_;
    const RasterTexture* tex_;
    BlendKind kind_;
    int x0_, y0_, x1_, y1_;
    ChangedSpan* rows_;
};

void Rasteriser::Write(int px, int py, uint32_t srcWord) {
    uint32_t& dst = t_.pixels[(size_t)py * t_.width + px];
    const uint32_t src[4] = {srcWord & 0xff, (srcWord >> 8) & 0xff, (srcWord >> 16) & 0xff, srcWord >> 24};
    const uint32_t old[4] = {dst & 0xff, (dst >> 8) & 0xff, (dst >> 16) & 0xff, dst >> 24};
    uint32_t out[4];
    switch (kind_) {
        case BLEND_OFF:
            for (int c = 0; c < 4; ++c) out[c] = src[c];
            break;
        case BLEND_ZERO:
            for (uint32_t& c : out) c = 0;
            break;
        case BLEND_NORMAL:
            for (int c = 0; c < 4; ++c) out[c] = std::min<uint32_t>(255, Mul8(src[c], src[3]) + Mul8(old[c], 255 - src[3]));
            break;
        case BLEND_BY_DEST_ALPHA:
            for (int c = 0; c < 4; ++c) out[c] = Mul8(src[c], old[3]);
            break;
        default:
            for (int c = 0; c < 4; ++c) {
                int32_t sf = c == 3 ? s_.blend.srcAlpha : s_.blend.src;
                int32_t df = c == 3 ? s_.blend.destAlpha : s_.blend.dest;
                uint32_t v = Mul8(src[c], Factor(sf, c, src, old)) + Mul8(old[c], Factor(df, c, src, old));
                out[c] = v > 255 ? 255 : v;
            }
            break;
    }
    uint32_t mask = s_.blend.writeMask & 15;
    if (mask != 15)
        for (int c = 0; c < 4; ++c)
            if (!((mask >> c) & 1)) out[c] = old[c];
    const uint32_t word = Pack(out);
    // Only a pixel whose value the draw changed is told of: a reader of the changes then looks at
    // what changed, not at every pixel a shape covers again unchanged.
    if (rows_ && word != dst) rows_[py].Add(px, px);
    dst = word;
}

void Rasteriser::Begin(Primitive* p, const Transformed* a, const Transformed* b, const Transformed* c,
                       bool linear) const {
    p->v[0] = a;
    p->v[1] = b;
    p->v[2] = c;
    p->affine = a->w == b->w && a->w == c->w;
    p->depthInside = true;
    for (const Transformed* v : p->v) p->depthInside = p->depthInside && v->z >= 0.0f && v->z <= 1.0f;
    p->linear = linear;
    // A texture of one texel value samples alike everywhere, whatever the filter.
    float texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool constantTexel = !tex_;
    if (tex_ && (!tex_->pixels || tex_->uniform)) {
        constantTexel = true;
        Sample(*tex_, s_.sampler, false, 0.0f, 0.0f, texel);
    }
    p->flat = constantTexel && a->r == b->r && a->r == c->r && a->g == b->g && a->g == c->g && a->b == b->b &&
              a->b == c->b && a->a == b->a && a->a == c->a;
    const float alpha = a->a * texel[3];
    p->flatDropped = p->flat && s_.alphaTest && alpha <= s_.alphaRef;
    const uint32_t bytes[4] = {ToByte(a->r * texel[0]), ToByte(a->g * texel[1]), ToByte(a->b * texel[2]), ToByte(alpha)};
    p->flatWord = Pack(bytes);
}

void Rasteriser::Shade(int px, int py, const Primitive& p, const float weight[3]) {
    const Transformed* const* v = p.v;
    if (!p.depthInside) {
        float z = weight[0] * v[0]->z + weight[1] * v[1]->z + weight[2] * v[2]->z;
        if (z < 0.0f || z > 1.0f) return;   // outside the depth range: clipped away
    }
    if (p.flat) {
        if (!p.flatDropped) Write(px, py, p.flatWord);
        return;
    }
    float q[3] = {weight[0], weight[1], weight[2]};
    if (!p.affine) {
        // Perspective-correct weights.
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k) {
            q[k] = weight[k] / v[k]->w;
            sum += q[k];
        }
        if (!(sum > 0.0f)) return;
        for (float& k : q) k /= sum;
    }
    Fragment f{};
    f.r = q[0] * v[0]->r + q[1] * v[1]->r + q[2] * v[2]->r;
    f.g = q[0] * v[0]->g + q[1] * v[1]->g + q[2] * v[2]->g;
    f.b = q[0] * v[0]->b + q[1] * v[1]->b + q[2] * v[2]->b;
    f.a = q[0] * v[0]->a + q[1] * v[1]->a + q[2] * v[2]->a;
    if (tex_) {
        float u = q[0] * v[0]->u + q[1] * v[1]->u + q[2] * v[2]->u;
        float w = q[0] * v[0]->v + q[1] * v[1]->v + q[2] * v[2]->v;
        float texel[4];
        Sample(*tex_, s_.sampler, p.linear, u, w, texel);
        f.r *= texel[0];
        f.g *= texel[1];
        f.b *= texel[2];
        f.a *= texel[3];
    }
    if (s_.alphaTest && f.a <= s_.alphaRef) return;
    const uint32_t bytes[4] = {ToByte(f.r), ToByte(f.g), ToByte(f.b), ToByte(f.a)};
    Write(px, py, Pack(bytes));
}

void Rasteriser::Triangle(const Transformed& a, const Transformed& b, const Transformed& c) {
    const Transformed* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
        X[k] = std::llround((double)v[k]->x * kSubpixel);
        Y[k] = std::llround((double)v[k]->y * kSubpixel);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    // Front faces turn clockwise in the target image (y downwards), where their area is positive.
    bool front = area > 0;
    if ((s_.rasterizer.cull == CULL_BACK && !front) || (s_.rasterizer.cull == CULL_FRONT && front)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    if (s_.rasterizer.wireframe) {
        Line(*v[0], *v[1]);
        Line(*v[1], *v[2]);
        Line(*v[2], *v[0]);
        return;
    }
    // Edge k runs from vertex k + 1 to vertex k + 2, with the triangle on its positive side. A
    // pixel centre exactly on an edge belongs to the triangle when the edge is a left or a top one
    // in the image (the triangle lies right of it or below it): the two triangles sharing an edge
    // light each of its pixels once, and they are the pixels the OpenGL device lights.
    int64_t dx[3], dy[3], bias[3];
    for (int k = 0; k < 3; ++k) {
        int i = (k + 1) % 3, j = (k + 2) % 3;
        dx[k] = X[j] - X[i];
        dy[k] = Y[j] - Y[i];
        bool owns = dy[k] < 0 || (dy[k] == 0 && dx[k] > 0);
        bias[k] = owns ? 0 : -1;
    }
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Pixels whose centres (px + 0.5) can lie inside.
    int64_t pxFirst = std::max<int64_t>(x0_, (minX - kSubpixel / 2 + kSubpixel - 1) >> kSubpixelBits);
    int64_t pxLast = std::min<int64_t>(x1_ - 1, (maxX - kSubpixel / 2) >> kSubpixelBits);
    int64_t pyFirst = std::max<int64_t>(y0_, (minY - kSubpixel / 2 + kSubpixel - 1) >> kSubpixelBits);
    int64_t pyLast = std::min<int64_t>(y1_ - 1, (maxY - kSubpixel / 2) >> kSubpixelBits);
    if (pxFirst > pxLast || pyFirst > pyLast) return;

    // Magnified or minified: the texel footprint of a pixel, constant over an affine triangle.
    bool linear = s_.sampler.magLinear;
    if (tex_ && tex_->width > 0) {
        double det = (double)area / (double)(kSubpixel * kSubpixel);
        double e1x = v[1]->x - v[0]->x, e1y = v[1]->y - v[0]->y, e2x = v[2]->x - v[0]->x, e2y = v[2]->y - v[0]->y;
        double du1 = (v[1]->u - v[0]->u) * tex_->width, du2 = (v[2]->u - v[0]->u) * tex_->width;
        double dv1 = (v[1]->v - v[0]->v) * tex_->height, dv2 = (v[2]->v - v[0]->v) * tex_->height;
        double dudx = (du1 * e2y - du2 * e1y) / det, dudy = (du2 * e1x - du1 * e2x) / det;
        double dvdx = (dv1 * e2y - dv2 * e1y) / det, dvdy = (dv2 * e1x - dv1 * e2x) / det;
        double rho = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
        if (rho > 1.0) linear = s_.sampler.minLinear;
    }

    Primitive prim;
    Begin(&prim, v[0], v[1], v[2], linear);
    if (prim.flat && prim.flatDropped) return;
    const bool flatWrite = prim.flat && prim.depthInside;
    const double inv = 1.0 / (double)area;
    for (int64_t py = pyFirst; py <= pyLast; ++py) {
        int64_t cy = (py << kSubpixelBits) + kSubpixel / 2;
        int64_t cx = (pxFirst << kSubpixelBits) + kSubpixel / 2;
        int64_t e[3];
        for (int k = 0; k < 3; ++k) {
            int i = (k + 1) % 3;
            e[k] = dx[k] * (cy - Y[i]) - dy[k] * (cx - X[i]);
        }
        for (int64_t px = pxFirst; px <= pxLast; ++px) {
            if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0 && flatWrite) {
                Write((int)px, (int)py, prim.flatWord);
            } else if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0) {
                float weight[3] = {(float)(e[0] * inv), (float)(e[1] * inv), 0.0f};
                weight[2] = 1.0f - weight[0] - weight[1];
                Shade((int)px, (int)py, prim, weight);
            }
            for (int k = 0; k < 3; ++k) e[k] -= dy[k] * kSubpixel;
        }
    }
}

void Rasteriser::Line(const Transformed& a, const Transformed& b) {
    float ddx = b.x - a.x, ddy = b.y - a.y;
    bool xMajor = std::fabs(ddx) >= std::fabs(ddy);
    float from = xMajor ? a.x : a.y, to = xMajor ? b.x : b.y;
    if (from == to) return;
    // Every column (or row) whose centre the segment passes, the last one left out.
    float lo = std::min(from, to), hi = std::max(from, to);
    Primitive prim;
    Begin(&prim, &a, &b, &b, s_.sampler.magLinear);
    int first = (int)std::ceil(lo - 0.5f), last = (int)std::ceil(hi - 0.5f) - 1;
    for (int i = first; i <= last; ++i) {
        float t = ((float)i + 0.5f - from) / (to - from);
        float along = xMajor ? a.y + ddy * t : a.x + ddx * t;
        int px = xMajor ? i : (int)std::floor(along), py = xMajor ? (int)std::floor(along) : i;
        if (px < x0_ || px >= x1_ || py < y0_ || py >= y1_) continue;
        const float weight[3] = {1.0f - t, t, 0.0f};
        Shade(px, py, prim, weight);
    }
}

void Rasteriser::Point(const Transformed& a) {
    int px = (int)std::floor(a.x), py = (int)std::floor(a.y);
    if (px < x0_ || px >= x1_ || py < y0_ || py >= y1_) return;
    Primitive prim;
    Begin(&prim, &a, &a, &a, s_.sampler.magLinear);
    const float weight[3] = {1.0f, 0.0f, 0.0f};
    Shade(px, py, prim, weight);
}

}  // namespace

void Raster_Draw(const RasterImage& target, const RasterState& state, const RasterTexture* texture, int topology,
                 const RasterVertex* vertices, int count, ChangedSpan* rows) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || count <= 0) return;
    Rasteriser r(target, state, texture, rows);
    Transformed v[3];
    auto at = [&](int i, Transformed* out) { return Transform(state, vertices[i], out); };
    switch (topology) {
        case 1:
            for (int i = 0; i < count; ++i)
                if (at(i, &v[0])) r.Point(v[0]);
            break;
        case 2:
            for (int i = 0; i + 1 < count; i += 2)
                if (at(i, &v[0]) && at(i + 1, &v[1])) r.Line(v[0], v[1]);
            break;
        case 3:
            for (int i = 0; i + 1 < count; ++i)
                if (at(i, &v[0]) && at(i + 1, &v[1])) r.Line(v[0], v[1]);
            break;
        case 4:
            for (int i = 0; i + 2 < count; i += 3)
                if (at(i, &v[0]) && at(i + 1, &v[1]) && at(i + 2, &v[2])) r.Triangle(v[0], v[1], v[2]);
            break;
        case 5:
            // Every other triangle of a strip is turned back so that all keep the strip's winding.
            for (int i = 0; i + 2 < count; ++i) {
                int a = i, b = i + 1;
                if (i & 1) std::swap(a, b);
                if (at(a, &v[0]) && at(b, &v[1]) && at(i + 2, &v[2])) r.Triangle(v[0], v[1], v[2]);
            }
            break;
        default: break;
    }
}
