// Drawing particle systems: sprites, embedded shape pictures or the built-in shape textures; the
// layer element and legacy depth passes; and the fourteen built-in shapes, generated once as
// 64 x 64 white pictures whose alpha draws the shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "assets/particles.h"
#include "assets/sprite.h"
#include "assets/sprite_run.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"

namespace {
constexpr int kSide = 64;
constexpr uint32_t kRawSize = 16 + kSide * kSide * 4;

const char* const kShapeNames[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel",  "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

DeviceTexture* g_shapeTextures[PARTICLE_SHAPE_COUNT] = {};
TexturePageEntry* g_shapeEntries[PARTICLE_SHAPE_COUNT] = {};
std::vector<uint8_t> g_table;
std::vector<int32_t> g_marks;   // a draw's marks of one run, kept for the next draw's

inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float Smooth(float edge, float r) { return Clamp01(edge - r + 0.5f); }   // 1 inside, soft pixel edge

// A small deterministic value noise, so the cloudy shapes look the same on every run.
float Noise(int x, int y) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float SmoothNoise(float x, float y) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - (float)ix, fy = y - (float)iy;
    float a = Noise(ix, iy), b = Noise(ix + 1, iy), c = Noise(ix, iy + 1), d = Noise(ix + 1, iy + 1);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float Cloudy(float x, float y) {
    return 0.5f * SmoothNoise(x / 8, y / 8) + 0.3f * SmoothNoise(x / 4, y / 4) + 0.2f * SmoothNoise(x / 2, y / 2);
}

// Alpha (0..1) of shape k at the pixel centre (px, py), measured from the picture's centre.
float ShapeAlpha(int k, float px, float py) {
    float dx = px - 32.0f, dy = py - 32.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    float angle = std::atan2(dy, dx);
    switch (k) {
        case 0: return Smooth(2.0f, r);                                    // pixel: a small dot
        case 1: return Smooth(30.0f, r);                                   // disk
        case 2: return (std::fabs(dx) < 30 && std::fabs(dy) < 30) ? 1.0f : 0.0f;   // square
        case 3: return (std::fabs(dy) < 2.0f && std::fabs(dx) < 31.0f) ? 1.0f : 0.0f;   // line
        case 4: {                                                          // five-pointed star
            float arm = std::fabs(std::fmod(angle + 3.14159265f * 2.5f, 2.0f * 3.14159265f / 5.0f) -
                                  3.14159265f / 5.0f) / (3.14159265f / 5.0f);
            float edge = 12.0f + 18.0f * (1.0f - arm);
            return Smooth(edge, r);
        }
        case 5: return Clamp01(1.5f - std::fabs(r - 28.0f));               // circle outline
        case 6: return Clamp01(1.0f - std::fabs(r - 22.0f) / 8.0f);       // soft ring
        case 7: return Clamp01(1.0f - r / 31.0f);                          // sphere
        case 8: {                                                          // flare: glow and a cross
            float glow = Clamp01(1.0f - r / 31.0f);
            glow *= glow;
            float cross = Clamp01(1.0f - std::fmin(std::fabs(dx), std::fabs(dy)) / 2.0f) * Clamp01(1.0f - r / 31.0f);
            return Clamp01(glow + cross);
        }
        case 9: {                                                          // spark: thin rays
            float cross = Clamp01(1.0f - std::fmin(std::fabs(dx), std::fabs(dy)) / 1.5f);
            float diagonal = Clamp01(1.0f - std::fabs(std::fabs(dx) - std::fabs(dy)) / 1.5f) * 0.6f;
            return Clamp01((cross + diagonal) * Clamp01(1.0f - r / 31.0f));
        }
        case 10: return Clamp01((1.0f - r / 30.0f) * 1.6f) * (0.4f + 0.6f * Cloudy(px, py));   // explosion
        case 11: return Clamp01(1.0f - r / 31.0f) * (0.5f + 0.5f * Cloudy(px + 100, py));        // cloud
        case 12: return Clamp01(1.0f - r / 31.0f) * Cloudy(px, py + 100);                        // smoke
        case 13: {                                                         // snow: six arms
            float sector = std::fmod(angle + 2.0f * 3.14159265f, 3.14159265f / 3.0f) - 3.14159265f / 6.0f;
            float off = std::fabs(r * std::sin(sector));
            return r < 30.0f ? Clamp01(1.5f - off) : 0.0f;
        }
        default: return 0.0f;
    }
}

void PutU32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

void BuildTable() {
    // Image 0 is a white pixel; shape k is image k + 1.
    const int count = PARTICLE_SHAPE_COUNT + 1;
    const uint32_t header = 4 + count * 8, whiteSize = 16 + 4;
    g_table.assign(header + whiteSize + PARTICLE_SHAPE_COUNT * kRawSize, 0);
    uint8_t* base = g_table.data();
    PutU32(base, count);
    uint32_t offset = header;
    for (int image = 0; image < count; ++image) {
        uint8_t* block = base + offset;
        int side = image == 0 ? 1 : kSide;
        uint32_t size = 16 + (uint32_t)(side * side * 4);
        PutU32(base + 4 + image * 8, size);
        PutU32(base + 8 + image * 8, offset);
        memcpy(block, "RAW ", 4);
        PutU32(block + 4, (uint32_t)side);
        PutU32(block + 8, (uint32_t)side);
        PutU32(block + 12, 0);
        uint8_t* px = block + 16;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x, px += 4) {
                px[0] = px[1] = px[2] = 255;
                float a = image == 0 ? 1.0f : ShapeAlpha(image - 1, (float)x + 0.5f, (float)y + 0.5f);
                px[3] = (uint8_t)(Clamp01(a) * 255.0f + 0.5f);
            }
        offset += size;
    }
}

// std::fmax of two magnitudes (or NaNs), without the library call.
inline float LargerOf(float a, float b) { return a != a ? b : b != b ? a : a < b ? b : a; }

constexpr float Triangle(float t) { return (t > 2.0f ? 4.0f - t : t) - 1.0f; }

// Triangle((float)(m % 16) * 0.25f) for every remainder m % 16 (-15 to 15), at m % 16 + 15: the
// wiggles' phase, worked out once. Each value is exact in a float, as the arithmetic is.
struct WiggleTable {
    float at[31];
    constexpr WiggleTable() : at() {
        for (int r = -15; r <= 15; ++r) at[r + 15] = Triangle((float)r * 0.25f);
    }
    float operator()(int32_t m) const { return at[m % 16 + 15]; }
};
constexpr WiggleTable kWiggle;

// What the draw does with each particle of a stretch of runs of sprite types: a particle whose
// centre is in view (or drawn where nothing is culled) is drawn without the drawer's own cull,
// since no circle about such a centre lies outside the view.
enum RunMark : int32_t { kMarkDraw = 0, kMarkCulled = 1, kMarkStop = 2, kMarkInView = 3 };

// The types of a stretch, with what their particles' marks are made from. Slots past the last type
// repeat the first.
constexpr int kMarkTypes = 4;
struct MarkTypes {
    int32_t id[kMarkTypes];
    float largest[kMarkTypes];   // the type's largest scale
    float wiggle[kMarkTypes];    // the magnitude of its size wiggle
    float radius[kMarkTypes];    // its sprite's bounding radius
};

// The marks of the particles lo..lo + 8 * blocks - 1: a life below 1 ends the draw there, a particle
// whose largest wiggle is out of view is passed over (the test ParticleSystem_Draw makes, operation
// for operation, with its type's numbers), the rest are drawn (those with their centre in view
// marked so). Without branches, so that the compiler vectorises it; without fused multiply-adds
// (this file's build) both builds give the same bits. Stretches are short (a few dozen particles
// where types take turns), so the marks are made eight at a time in vectors of eight, with no
// scalar tail: a stretch's marks may take in particles of the runs beside it, whose marks are not
// read. Each lane does the one-by-one test's operations in its order (and a float's magnitude is
// its bits without the sign, as fabs gives).
constexpr int kMarkBlock = 8;
typedef float Floats8 __attribute__((vector_size(32)));
typedef int32_t Ints8 __attribute__((vector_size(32)));

#define SCRIVLET_MAGNITUDE(v) ((Floats8)((Ints8)(v) & 0x7fffffff))
// The lane's value of a field of MarkTypes, by the masks of the lanes of types 1, 2 and 3.
#define SCRIVLET_PICK(T, field)                                                                        \
    ((T)((is3 & (Ints8)((T){} + m.field[3])) | (~is3 & ((is2 & (Ints8)((T){} + m.field[2])) |          \
                                                       (~is2 & ((is1 & (Ints8)((T){} + m.field[1])) | \
                                                                (~is1 & (Ints8)((T){} + m.field[0]))))))))

__attribute__((target_clones("avx2", "default"))) void MarkStretch(
    const int32_t* __restrict types, const float* __restrict xs, const float* __restrict ys,
    const float* __restrict sizes, const int32_t* __restrict lives, int lo, int blocks, float sx, float sy,
    const MarkTypes& m, SpriteCullArea area, int32_t* __restrict marks) {
    const Ints8 culls = area.culls ? (Ints8){} - 1 : (Ints8){};
    for (int b = 0; b < blocks; ++b) {
        const int j = lo + b * kMarkBlock;
        Floats8 x, y, size;
        Ints8 life, type;
        memcpy(&type, types + j, sizeof type);
        memcpy(&x, xs + j, sizeof x);
        memcpy(&y, ys + j, sizeof y);
        memcpy(&size, sizes + j, sizeof size);
        memcpy(&life, lives + j, sizeof life);
        const Ints8 is1 = type == m.id[1], is2 = type == m.id[2], is3 = type == m.id[3];
        const Floats8 largest = SCRIVLET_PICK(Floats8, largest), wiggle = SCRIVLET_PICK(Floats8, wiggle),
                      radius = SCRIVLET_PICK(Floats8, radius);
        x = x + sx;
        y = y + sy;
        const Floats8 bound = largest * (SCRIVLET_MAGNITUDE(size) + wiggle) * 1.001f + 1.0f;
        const Floats8 r = SCRIVLET_MAGNITUDE(radius * bound);
        const Ints8 outside = (y + r < area.top) | (y - r > area.bottom) | (x + r < area.left) | (x - r > area.right);
        const Ints8 culled = outside & (bound < 3.0e38f) & culls & 1;
        const Ints8 centreOutside = (y < area.top) | (y > area.bottom) | (x < area.left) | (x > area.right);
        const Ints8 inView = ~(centreOutside & culls) & (int32_t)kMarkInView;
        const Ints8 mark = life < 1 ? (Ints8){} + (int32_t)kMarkStop : culled ? culled : inView;
        memcpy(marks + b * kMarkBlock, &mark, sizeof mark);
    }
}
#undef SCRIVLET_PICK
#undef SCRIVLET_MAGNITUDE

// Stretches shorter than this are tested particle by particle.
constexpr int kShortestMarkedRun = 4;

void ShapeQuad(DeviceTexture* texture, float x, float y, float hw, float hh, float angle, uint32_t word) {
    float cx = (float)(int)x, cy = (float)(int)y;
    const float px[4] = {-hw, hw, hw, -hw};
    const float py[4] = {-hh, -hh, hh, hh};
    float c[8];
    if (std::fabs(angle) >= 0.0001f) {
        float rad = angle * 0.017453292f;
        float s = std::sin(rad), co = std::cos(rad);
        for (int i = 0; i < 4; ++i) {
            c[i * 2] = cx + px[i] * co + py[i] * s;
            c[i * 2 + 1] = cy - px[i] * s + py[i] * co;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            c[i * 2] = cx + px[i];
            c[i * 2 + 1] = cy + py[i];
        }
    }
    const uint32_t colours[4] = {word, word, word, word};
    GR_Texture_WriteQuad(texture, c, 0, 0, 1, 1, colours);
}
}  // namespace

const uint8_t* Particles_ShapeImageTable() {
    if (g_table.empty()) BuildTable();
    return g_table.data();
}

void Particles_CreateTextures() {
    TextureData_SetTable(Particles_ShapeImageTable());
    for (int k = 0; k < PARTICLE_SHAPE_COUNT; ++k) {
        if (!g_shapeTextures[k]) g_shapeTextures[k] = GR_Texture_CreateFromTable(k + 1);
        const EmbeddedImage* image = EmbeddedImage_Find(kShapeNames[k], true);
        g_shapeEntries[k] = image ? image->entry : nullptr;
    }
}

void Particles_FreeTextures() {
    for (int k = 0; k < PARTICLE_SHAPE_COUNT; ++k) {
        if (g_shapeTextures[k]) {
            GR_Batch_ForgetTexture(g_shapeTextures[k]);
            GR_D3D_FreeTexture(g_shapeTextures[k]);
        }
        g_shapeTextures[k] = nullptr;
        g_shapeEntries[k] = nullptr;
    }
}

void ParticleSystem_Draw(int id) {
    ParticleSystem* s = ParticleSystem_Get(id);
    if (!s || s->count == 0) return;
    bool additive = false;
    const int n = s->count;
    const ParticleCursor& block = s->particles;
    const int32_t* types = block.Column<int32_t>(PC_TYPE);
    const int32_t* ages = block.Column<int32_t>(PC_AGE);
    const int32_t* lives = block.Column<int32_t>(PC_LIFE);
    const int32_t* seeds = block.Column<int32_t>(PC_SEED);
    const int32_t* startFrames = block.Column<int32_t>(PC_START_FRAME);
    const float* xs = block.Column(PC_X);
    const float* ys = block.Column(PC_Y);
    const float* sizes = block.Column(PC_SIZE);
    const float* orientations = block.Column(PC_ORIENTATION);
    const float* directions = block.Column(PC_DIRECTION);
    const uint32_t* colours = block.Column<uint32_t>(PC_COLOUR);
    const float* alphas = block.Column(PC_ALPHA);
    // Drawing particles changes neither the view nor the projection: the area is read once.
    const SpriteCullArea area = Sprite_CullArea();
    int cachedType = -1;   // no type has this id
    const ParticleType* t = nullptr;
    CSprite* sprite = nullptr;
    // What the draw takes from each of the last few types met: their runs take turns, and a type
    // met again is not looked up again. A slot of id -1 holds what that id (no type) gives.
    struct TypeSeen {
        int id = -1;
        const ParticleType* type = nullptr;
        CSprite* sprite = nullptr;
        float largest = 0;   // the larger magnitude of the type's scales
    };
    constexpr int kTypesSeen = 4;
    TypeSeen seen[kTypesSeen];
    int nextSeen = 0;
    auto seenOf = [&](int id) -> const TypeSeen& {
        int c = 0;
        while (c < kTypesSeen && seen[c].id != id) ++c;
        if (c == kTypesSeen) {
            c = nextSeen;
            nextSeen = (nextSeen + 1) % kTypesSeen;
            TypeSeen& e = seen[c];
            e.id = id;
            e.type = ParticleType_Get(id);
            e.sprite = e.type ? Sprite_Get(e.type->sprite) : nullptr;
            if (e.type) e.largest = LargerOf(std::fabs(e.type->xscale), std::fabs(e.type->yscale));
        }
        return seen[c];
    };
    // A drawer for each of the last few sprites drawn: runs of types of two or three sprites that
    // take turns go on with the drawer (and the frame it holds) of their sprite's last run.
    constexpr int kDrawers = 4;
    std::optional<SpriteRunDrawer> drawers[kDrawers];
    CSprite* drawerSprites[kDrawers] = {};
    int nextDrawer = 0;
    SpriteRunDrawer* drawer = nullptr;
    float largest = 0;   // the sprite's largest scale for any wiggle: |scale| times (|size| + |wiggle|)
    // The marks of the current stretch of runs of up to kMarkTypes types with sprites that have
    // frames, k below stretchEnd (by index from markBase); marked is false where the run is tested
    // particle by particle.
    std::vector<int32_t>& marks = g_marks;
    int stretchEnd = 0, markBase = 0, shortUntil = 0;
    bool marked = false;
    const int step = s->oldestFirst ? 1 : -1;
    for (int k = 0; k < n; ++k) {
        int i = s->oldestFirst ? k : n - 1 - k;
        // A new type, or the end of a stretch (which may end within a run).
        if (types[i] != cachedType || k == stretchEnd) {
            cachedType = types[i];
            const TypeSeen& seenType = seenOf(cachedType);
            t = seenType.type;
            sprite = seenType.sprite;
            if (t) largest = seenType.largest;
            if (sprite) {
                int d = 0;
                while (d < kDrawers && drawerSprites[d] != sprite) ++d;
                if (d == kDrawers) {
                    d = nextDrawer;
                    nextDrawer = (nextDrawer + 1) % kDrawers;
                    drawers[d].emplace(sprite, area);
                    drawerSprites[d] = sprite;
                }
                drawer = &*drawers[d];
            }
            marked = k < stretchEnd;
            // A system of fewer particles than a block is tested particle by particle, and so are
            // the runs of a stretch too short to mark.
            if (!marked && k >= shortUntil && n >= kMarkBlock && sprite && sprite->frameCount > 0) {
                // The stretch from here: the runs that follow of this type and of up to three more
                // whose sprites have frames.
                MarkTypes m;
                int kinds = 0;
                auto add = [&](int id, const ParticleType& type, const CSprite& typeSprite, float typeLargest) {
                    m.id[kinds] = id;
                    m.largest[kinds] = typeLargest;
                    m.wiggle[kinds] = std::fabs(type.sizeWiggle);
                    m.radius[kinds] = (float)typeSprite.boundingRadius;
                    ++kinds;
                };
                add(cachedType, *t, *sprite, largest);
                int end = k + 1, last = cachedType;
                for (int j = i + step; end < n; j += step, ++end) {
                    const int id = types[j];
                    if (id == last) continue;
                    int kind = 0;
                    while (kind < kinds && m.id[kind] != id) ++kind;
                    if (kind == kinds) {
                        if (kinds == kMarkTypes) break;
                        const TypeSeen& e = seenOf(id);
                        if (!e.type || !e.sprite || e.sprite->frameCount <= 0) break;
                        add(id, *e.type, *e.sprite, e.largest);
                    }
                    last = id;
                }
                for (int kind = kinds; kind < kMarkTypes; ++kind) {
                    m.id[kind] = m.id[0];
                    m.largest[kind] = m.largest[0];
                    m.wiggle[kind] = m.wiggle[0];
                    m.radius[kind] = m.radius[0];
                }
                // Whole blocks of marks, kept among the system's particles: moved back from the
                // end where the stretch is near it, and the stretch cut to the blocks the system
                // holds.
                int blocks = (end - k + kMarkBlock - 1) / kMarkBlock;
                if (blocks * kMarkBlock > n) {
                    blocks = n / kMarkBlock;
                    end = k + blocks * kMarkBlock;
                }
                if (end - k >= kShortestMarkedRun) {
                    const int first = s->oldestFirst ? k : n - end;
                    markBase = std::min(first, n - blocks * kMarkBlock);
                    if (marks.size() < (size_t)(blocks * kMarkBlock)) marks.resize((size_t)(blocks * kMarkBlock));
                    MarkStretch(types, xs, ys, sizes, lives, markBase, blocks, s->x, s->y, m, area, marks.data());
                    stretchEnd = end;
                    marked = true;
                } else {
                    shortUntil = end;
                }
            }
        }
        if (!t) continue;
        const int32_t age = ages[i], life = lives[i], seed = seeds[i];
        bool inView = false;   // known to be in view: its centre is
        if (marked) {
            // The particle's type is one of its stretch's, its sprite has frames: the particle's mark
            // says what the tests below would.
            const int32_t mark = marks[(size_t)(i - markBase)];
            if (mark == kMarkStop) break;
            inView = mark == kMarkInView;
            if (mark == kMarkCulled) {
                // So are the culled ones after it up to the next drawn one or the stretch's end, of
                // whatever type. The blend is set for the particles drawn only: blends set with no
                // draw between them come to the last one set (a change back cancels a pending one).
                while (k + 1 < stretchEnd && marks[(size_t)(i + step - markBase)] == kMarkCulled) {
                    ++k;
                    i += step;
                }
                continue;
            }
            if (t->additive != additive) {
                additive = t->additive;
                GR_SetBlendMode(additive ? 1 : 0);
            }
        } else {
            if (life < 1) break;
            if (t->additive != additive) {
                additive = t->additive;
                GR_SetBlendMode(additive ? 1 : 0);
            }
        }
        const float x = xs[i] + s->x, y = ys[i] + s->y;
        if (sprite && !marked) {
            if (sprite->frameCount <= 0) break;
            // A particle whose largest wiggle is out of view is culled by the draw: passed over here
            // before its wiggles are worked out. The bound is kept a little large against rounding.
            float bound = largest * (std::fabs(sizes[i]) + std::fabs(t->sizeWiggle)) * 1.001f + 1.0f;
            if (bound < 3.0e38f && sprite->CulledWithin(area, x, y, bound)) continue;
        }
        float wa = kWiggle(age + 2 * seed);
        float ws = kWiggle(seed + age);
        float w = sizes[i] + t->sizeWiggle * ws;
        float angle = orientations[i] + (t->orientationRelative ? directions[i] : 0.0f) + t->orientationWiggle * wa;
        if (sprite) {
            int f = startFrames[i];
            if (t->animate) f = t->stretch && life > 0 ? startFrames[i] + sprite->frameCount * age / life
                                                       : startFrames[i] + age;
            drawer->DrawWhole(f, x, y, t->xscale * w, t->yscale * w, angle, colours[i], alphas[i], inView);
            continue;
        }
        if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) break;
        if (TexturePageEntry* entry = g_shapeEntries[t->shape]) {
            GR_PageEntry_Draw(entry, 32, 32, x, y, t->xscale * w, t->yscale * w, angle * 0.017453292f, colours[i],
                              alphas[i]);
            continue;
        }
        DeviceTexture* texture = g_shapeTextures[t->shape];
        if (!texture) break;
        float a = alphas[i] * 255.0f;
        uint32_t alphaByte = a >= 255.0f ? 255u : a > 0 ? (uint32_t)a : 0u;
        ShapeQuad(texture, x, y, 32.0f * t->xscale * w, 32.0f * t->yscale * w, angle,
                  (alphaByte << 24) | (colours[i] & 0xFFFFFF));
    }
    if (additive) GR_SetBlendMode(0);
}

void Particles_DrawElement(int system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s && s->automaticDraw) ParticleSystem_Draw(system);
}

float Particles_MaxDepth() {
    float best = -1e9f;
    for (int i = 0; i < ParticleSystem_Count(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && s->depth > best) best = s->depth;
    }
    return best;
}

float Particles_MaxDepthBelow(float depth) {
    float best = -1e9f;
    for (int i = 0; i < ParticleSystem_Count(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && s->depth < depth && std::fabs(s->depth - depth) >= 0.01f && s->depth > best)
            best = s->depth;
    }
    return best;
}

void Particles_DrawAtDepth(float depth) {
    for (int i = 0; i < ParticleSystem_Count(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && std::fabs(s->depth - depth) < 0.01f) ParticleSystem_Draw(i);
    }
}
