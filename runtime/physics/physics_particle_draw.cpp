// Drawing the particles as sprite frames: one quad of the frame's texture region per selected
// particle, written straight into batches of the vertex batcher.
#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "graphics/batch.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "physics/physics_internal.h"
#include "physics/physics_particles.h"

namespace {

// A particle is drawn when its flags are 0 or meet the mask, and its category is the one asked
// for (0: any).
bool Selected(const PhysicsParticleSystem& ps, size_t i, uint32_t mask, int32_t category) {
    uint32_t flags = ps.flags[i];
    return (flags == 0 || (mask & flags) != 0) && (category == 0 || ps.userData[i] == category);
}

// How many particles Selected takes: the same test without branches, and without reading the
// categories when any is asked for, so that the compiler vectorises the count.
int CountSelected(const PhysicsParticleSystem& ps, uint32_t mask, int32_t category) {
    const uint32_t* __restrict flags = ps.flags.data();
    const int32_t* __restrict user = ps.userData.data();
    const size_t n = ps.flags.size();
    int count = 0;
    if (category == 0) {
        for (size_t i = 0; i < n; ++i) count += (int)((flags[i] == 0) | ((mask & flags[i]) != 0));
    } else {
        for (size_t i = 0; i < n; ++i)
            count += (int)(((flags[i] == 0) | ((mask & flags[i]) != 0)) & (user[i] == category));
    }
    return count;
}

// The frame's page entry and its texture record, or false when there is nothing to draw with.
bool FrameOf(int sprite, int subimg, TexturePageEntry** entry, const TextureEntry** page) {
    CSprite* s = Sprite_Get(sprite);
    if (!s || s->frameCount <= 0 || !s->frames) return false;
    int frame = subimg % s->frameCount;
    if (frame < 0) frame += s->frameCount;
    int available = s->framesOwned ? s->ownedEntryCount : s->frameCount;
    if (frame >= available || !s->frames[frame]) return false;
    *entry = const_cast<TexturePageEntry*>(s->frames[frame]);
    *page = GR_Texture_GetEntry((*entry)->texture);
    return *page && (*page)->texture;
}

// Corners relative to a particle (top-left, top-right, bottom-right, bottom-left), one colour
// each quad, written for every selected particle in batches of whole quads.
struct QuadShape {
    float x[4], y[4];
    float u0, v0, u1, v1;
};

void WriteQuads(const PhysicsParticleSystem& ps, float scale, uint32_t mask, int32_t category, int selected,
                DeviceTexture* texture, const QuadShape& q, bool ownColours, uint32_t colour) {
    const int perBatch = std::max(6, GR_Batch_MaxVertices() / 6 * 6) / 6;
    const float depth = Graphics_GetDepth();
    const size_t n = ps.flags.size();
    size_t i = 0;
    while (selected > 0) {
        const int quads = std::min(selected, perBatch);
        auto* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, quads * 6);
        for (int written = 0; written < quads; ++i) {
            if (i >= n) {
                // The count and the walk agree; should they not, no unwritten vertex is drawn.
                GR_Batch_Unreserve((quads - written) * 6);
                return;
            }
            if (!Selected(ps, i, mask, category)) continue;
            const float px = ps.positions[i].x / scale, py = ps.positions[i].y / scale;
            const uint32_t c = ownColours ? ps.colours[i] : colour;
            VertexTextured* o = v + written * 6;
            o[0] = {q.u0, q.v0, c, px + q.x[0], py + q.y[0], depth};
            o[1] = {q.u1, q.v0, c, px + q.x[1], py + q.y[1], depth};
            o[2] = {q.u1, q.v1, c, px + q.x[2], py + q.y[2], depth};
            o[3] = o[2];
            o[4] = {q.u0, q.v1, c, px + q.x[3], py + q.y[3], depth};
            o[5] = o[0];
            ++written;
        }
        selected -= quads;
    }
}

// Prepares the frame and counts the selected particles; false when nothing is to be drawn.
bool Prepare(const PhysicsParticleSystem& ps, uint32_t mask, int32_t category, int sprite, int subimg,
             TexturePageEntry** entry, const TextureEntry** page, int* selected) {
    if (!FrameOf(sprite, subimg, entry, page)) return false;
    const int count = CountSelected(ps, mask, category);
    if (count == 0) return false;
    if ((*entry)->targetWidth == 0) (*entry)->targetWidth = 1;
    if ((*entry)->targetHeight == 0) (*entry)->targetHeight = 1;
    *selected = count;
    return true;
}

void TextureSpan(const TexturePageEntry* e, const TextureEntry* page, QuadShape* q) {
    q->u0 = (float)e->sourceX * page->inverseWidth;
    q->v0 = (float)e->sourceY * page->inverseHeight;
    q->u1 = (float)(e->sourceX + e->sourceWidth) * page->inverseWidth;
    q->v1 = (float)(e->sourceY + e->sourceHeight) * page->inverseHeight;
}

}  // namespace

void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, int sprite, int subimg) const {
    TexturePageEntry* e;
    const TextureEntry* page;
    int selected;
    if (!Prepare(*particles, typeMask, category, sprite, subimg, &e, &page, &selected)) return;
    const CSprite* s = Sprite_Get(sprite);
    QuadShape q;
    const float left = (float)(e->targetX - s->originX), top = (float)(e->targetY - s->originY);
    const float right = left + (float)e->targetWidth, bottom = top + (float)e->targetHeight;
    q.x[0] = left, q.y[0] = top;
    q.x[1] = right, q.y[1] = top;
    q.x[2] = right, q.y[2] = bottom;
    q.x[3] = left, q.y[3] = bottom;
    TextureSpan(e, page, &q);
    WriteQuads(*particles, scale, typeMask, category, selected, page->texture, q, true, 0);
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, int sprite, int subimg, float xscale,
                                     float yscale, float angle, uint32_t colour, float alpha) const {
    TexturePageEntry* e;
    const TextureEntry* page;
    int selected;
    if (!Prepare(*particles, typeMask, category, sprite, subimg, &e, &page, &selected)) return;
    const CSprite* s = Sprite_Get(sprite);
    QuadShape q;
    const float left = -(float)(s->originX - e->targetX) * xscale;
    const float top = -(float)(s->originY - e->targetY) * yscale;
    const float right = left + (float)e->targetWidth * xscale, bottom = top + (float)e->targetHeight * yscale;
    const float cx[4] = {left, right, right, left}, cy[4] = {top, top, bottom, bottom};
    const float radians = angle * PHYSICS_PI / 180.0f;
    if (std::fabs(radians) >= 0.001f) {
        // Turns the quad counter-clockwise on the screen, whose y points down.
        const float c = std::cos(radians), sn = std::sin(radians);
        for (int k = 0; k < 4; ++k) {
            q.x[k] = cx[k] * c + cy[k] * sn;
            q.y[k] = -cx[k] * sn + cy[k] * c;
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            q.x[k] = cx[k];
            q.y[k] = cy[k];
        }
    }
    TextureSpan(e, page, &q);
    float a = alpha * 255.0f;
    uint32_t alphaByte = a >= 255.0f ? 255u : a > 0.0f ? (uint32_t)a : 0u;
    WriteQuads(*particles, scale, typeMask, category, selected, page->texture, q, false,
               alphaByte << 24 | (colour & 0xFFFFFFu));
}
