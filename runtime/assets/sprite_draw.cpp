// Sprite drawing: frame choice, culling against the visible room area and the quad writers.
#include <cmath>
#include <cstdlib>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/console.h"
#include "core/runtime_error.h"
#include "graphics/draw_quads.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "graphics/image_bitmap.h"
#include "script/code.h"
#include "script/instance.h"

namespace {
float Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// The sub-image modulo the frame count, plus the count when negative; reals of any size (and NaN,
// which gives frame 0) are wrapped without an integer overflow.
int WrapFrame(double v, int count) {
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(v, (double)count);
    if (r < 0) r += count;
    int frame = (int)r;
    return frame < count ? frame : 0;
}

// True when a circle of radius r about (cx, cy) lies wholly outside the visible room area, which is
// only exact for views that are not rotated.
bool Culled(float cx, float cy, float r) {
    if (GR_Is2DProjection()) return false;
    GR_UpdateCullRect();
    int rect[4];
    GR_GetCullRect(rect);
    bool outside = r < (float)rect[1] - cy || r < cy - (float)rect[3] || r < (float)rect[0] - cx ||
                   r < cx - (float)rect[2];
    if (!outside) return false;
    return !(g_Version2 && PageEntry_ViewIsRotated && PageEntry_ViewIsRotated());
}

// The instance's image index cut toward zero, kept inside the int range (NaN gives 0).
int TruncatedImageIndex(const CInstance* inst) {
    double v = inst ? std::trunc((double)inst->image_index) : 0.0;
    if (!(v > -2147483648.0)) return v < 0 ? INT32_MIN : 0;
    return v < 2147483647.0 ? (int)v : INT32_MAX;
}
}  // namespace

// The frame's page entry, or null for a frame without one.
static TexturePageEntry* EntryOf(const CSprite* s, int frame) {
    if (!s->frames) return nullptr;
    int available = s->framesOwned ? s->ownedEntryCount : s->frameCount;
    return frame < available ? const_cast<TexturePageEntry*>(s->frames[frame]) : nullptr;
}

static int TextureOf(const CSprite* s, int frame) {
    return (s->textures && frame < s->textureCount) ? s->textures[frame] : -1;
}

static void DrawFailed(const CSprite* s) { Console_Debug("Error attempting to draw sprite %s\n", s->name ? s->name : ""); }

static void DrawFrame(CSprite* s, int frame, float x, float y, float xscale, float yscale, float angle,
                      uint32_t colour, float alpha) {
    if (s->kind != SPRITE_BITMAP) return;   // vector and skeleton drawing are not available here
    bool ok = s->frames ? GR_PageEntry_Draw(EntryOf(s, frame), (float)s->originX, (float)s->originY, x, y, xscale,
                                            yscale, Radians(angle), colour, alpha)
                        : GR_Texture_Draw(TextureOf(s, frame), (float)s->originX, (float)s->originY, x, y, xscale,
                                          yscale, Radians(angle), colour, alpha);
    if (!ok) DrawFailed(s);
}

static void DrawFrameSimple(CSprite* s, int frame, float x, float y) {
    if (s->kind != SPRITE_BITMAP) return;
    float left = x - (float)s->originX, top = y - (float)s->originY;
    bool ok = s->frames ? GR_PageEntry_DrawSimple(EntryOf(s, frame), left, top)
                        : GR_Texture_DrawSimple(TextureOf(s, frame), left, top);
    if (!ok) DrawFailed(s);
}

void CSprite::Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    float r = std::fmax(std::fabs((float)boundingRadius * xscale), std::fabs((float)boundingRadius * yscale));
    if (!Graphics_Is3DMode() && Culled(x, y, r)) return;
    DrawFrame(this, WrapFrame(std::floor((double)subimg), frameCount), x, y, xscale, yscale, angle, colour, alpha);
}

void CSprite::DrawInstance(CInstance* inst) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    float r = std::fmax(std::fabs((float)boundingRadius * inst->image_xscale),
                        std::fabs((float)boundingRadius * inst->image_yscale));
    if (!Graphics_Is3DMode() && Culled(inst->x, inst->y, r)) return;
    DrawFrame(this, WrapFrame(std::trunc((double)inst->image_index), frameCount), inst->x, inst->y,
              inst->image_xscale, inst->image_yscale, inst->image_angle, inst->image_blend, inst->image_alpha);
}

void CSprite::DrawSimple(int subimg, float x, float y) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    if (Culled(x, y, (float)boundingRadius)) return;
    DrawFrameSimple(this, WrapFrame(subimg, frameCount), x, y);
}

void CSprite::DrawInstanceSimple(CInstance* inst) {
    if (kind == SPRITE_SKELETON) return;
    if (Culled(inst->x, inst->y, (float)boundingRadius)) return;
    if (frameCount <= 0) return;
    DrawFrameSimple(this, WrapFrame(std::trunc((double)inst->image_index), frameCount), inst->x, inst->y);
}

void CSprite::DrawStretched(int subimg, float x, float y, float w, float h, uint32_t colour, float alpha) {
    if (frameCount < 1 || !(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    if (kind != SPRITE_BITMAP) return;
    int frame = WrapFrame(subimg, frameCount);
    float xscale = w / (float)width, yscale = h / (float)height;
    bool ok = frames ? GR_PageEntry_Draw(EntryOf(this, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha)
                     : GR_Texture_Draw(TextureOf(this, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawPart(int subimg, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP) return;
    int frame = WrapFrame(subimg, frameCount);
    bool ok = frames ? GR_PageEntry_DrawPart(EntryOf(this, frame), left, top, w, h, x, y, xscale, yscale, 0, colour,
                                             alpha)
                     : GR_Texture_DrawPart(TextureOf(this, frame), left, top, w, h, x, y, xscale, yscale, 0, colour,
                                           alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawGeneral(int subimg, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP) return;
    const float theta = Radians(angle), sn = std::sin(theta), cs = std::cos(theta);
    // The circle round the drawn rectangle, each side with its own scale: one shared scale misplaces
    // the centre (and a negative one the radius) for flipped or unevenly scaled parts.
    const float hw = w * xscale * 0.5f, hh = h * yscale * 0.5f;
    const float cx = x + cs * hw + sn * hh, cy = y - sn * hw + cs * hh;
    if (Culled(cx, cy, std::sqrt(hw * hw + hh * hh))) return;
    int frame = WrapFrame(subimg, frameCount);
    bool ok = frames ? GR_PageEntry_DrawGeneral(EntryOf(this, frame), left, top, w, h, x, y, xscale, yscale, theta, c1,
                                                c2, c3, c4, alpha)
                     : GR_Texture_DrawGeneral(TextureOf(this, frame), left, top, w, h, x, y, xscale, yscale, theta, c1,
                                              c2, c3, c4, alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawPos(int subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP || !frames || framesOwned) return;
    if (!GR_PageEntry_DrawPos(EntryOf(this, WrapFrame(subimg, frameCount)), x1, y1, x2, y2, x3, y3, x4, y4, colour,
                              alpha))
        DrawFailed(this);
}

void CSprite::DrawTiled(int subimg, float x, float y, float xscale, float yscale, bool tileHorizontal,
                        bool tileVertical, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                        uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP) return;
    int frame = WrapFrame(subimg, frameCount);
    bool ok = frames ? GR_PageEntry_DrawTiled(EntryOf(this, frame), (float)originX, (float)originY, x, y, xscale,
                                              yscale, tileHorizontal, tileVertical, colour, alpha)
                     : GR_Texture_DrawTiled(TextureOf(this, frame), (float)originX, (float)originY, x, y, xscale,
                                            yscale, tileHorizontal, tileVertical, regionLeft, regionTop, regionWidth,
                                            regionHeight, colour, alpha);
    if (!ok) DrawFailed(this);
}

intptr_t CSprite::GetFrameTexture(int frame) const {
    if (kind == SPRITE_VECTOR || frameCount <= 0) return -1;
    int n = WrapFrame(frame, frameCount);
    if (frames) return (intptr_t)EntryOf(this, n);
    return TextureOf(this, n);
}

SpriteBox CSprite::GetFrameOpaqueRect(int frame) const {
    SpriteBox box{0, 0, 0, 0};
    if (frame < 0 || frame >= frameCount || kind == SPRITE_SKELETON) return box;
    if (kind == SPRITE_VECTOR) return box;   // no vector timeline on this platform
    if (frames) {
        if (const TexturePageEntry* e = EntryOf(this, frame))
            box = {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
        return box;
    }
    if (bitmaps && frame < bitmapCount && bitmaps[frame]) {
        BitmapBounds b = bitmaps[frame]->GetOpaqueBounds();
        box = {b.left, b.top, b.right, b.bottom};
    }
    return box;
}

void Direct_draw_self(CInstance* self) {
    if (!self) return;
    CSprite* s = Sprite_Get(self->sprite_index);
    if (!s) {
        RuntimeError_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    s->Draw(self->image_index, self->x, self->y, self->image_xscale, self->image_yscale, self->image_angle,
            self->image_blend, self->image_alpha);
}

void Direct_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y) {
    if (subimg < 0) subimg = TruncatedImageIndex(self);
    CSprite* s = Sprite_Get(sprite);
    if (!s) {
        Runtime_RaiseError("Unable to render sprite %d\n", sprite);
        return;
    }
    s->DrawSimple(subimg, x, y);
}

void Direct_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                            float angle, uint32_t colour, float alpha) {
    if (subimg < 0) subimg = TruncatedImageIndex(self);
    CSprite* s = Sprite_Get(sprite);
    if (!s) {
        Runtime_RaiseError("Unable to render sprite %d\n", sprite);
        return;
    }
    s->Draw((float)subimg, x, y, xscale, yscale, angle, colour & 0xFFFFFF, alpha);
}
