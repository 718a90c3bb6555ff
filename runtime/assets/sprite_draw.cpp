// Sprite drawing: frame choice, culling against the visible room area and the quad writers.
#include <cmath>
#include <cstdlib>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "assets/sprite_quad.h"
#include "assets/sprite_run.h"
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
// The sub-image modulo the frame count, plus the count when negative; reals of any size (and NaN,
// which gives frame 0) are wrapped without an integer overflow.
int WrapFrameSlow(double v, int count) {
    // Both bounds fail for NaN, so only values that fit in 64 bits reach the cast. The cast cuts
    // toward zero: with 4 frames, -1 leaves -1 and wraps to 3, while -0.5 becomes 0. Callers that
    // want rounding down pass the value through FloorOf first.
    if (v > -9.0e15 && v < 9.0e15) {
        int64_t r = (int64_t)v % count;
        return (int)(r < 0 ? r + count : r);
    }
    // An infinity would make fmod return NaN, and casting that to int is undefined, so it also
    // gives frame 0.
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(v, (double)count);
    // Doubles this large are whole numbers, so the remainder is whole too: -1e16 with 3 frames
    // leaves -1 and becomes frame 2.
    if (r < 0) r += count;
    int frame = (int)r;
    return frame < count ? frame : 0;
}

// The count must be above zero, because the slow path divides by it; callers return early on an
// empty sprite. Fractions are cut, not rounded, so 2.9 of 4 frames is frame 2.
inline int WrapFrame(double v, int count) {
    if (v >= 0 && v < (double)count) return (int)v;
    return WrapFrameSlow(v, count);
}

// Rounded down without a library call: sub-images are whole numbers or near them.
double FloorOf(float v) {
    // The upper bound becomes 2147483648 as a float, so the strict test keeps out every value the
    // int cast cannot hold. NaN fails the test as well and goes to std::floor, which returns it
    // unchanged for WrapFrameSlow to handle.
    if (v > -2147483648.0f && v < 2147483647.0f) {
        int i = (int)v;
        // The cast cuts toward zero, which is one too high for negative fractions: -0.25 gives i =
        // 0, and since -0.25 < 0 the result is -1. The subtraction cannot overflow, as the lowest
        // float let in lies above the smallest int.
        return (double)(v < (float)i ? i - 1 : i);
    }
    return std::floor((double)v);
}

// True when a circle of radius r about (cx, cy) lies wholly outside the visible room area. Nothing is
// culled under the 2D projection of the cursor drawing (nor, when asked, in 3D mode), and the area
// is only exact for views that are not rotated. The flags are read only for a circle outside: most
// sprites drawn are in view.
bool Culled(float cx, float cy, float r, bool in3D) {
    // The rectangle is ordered left, top, right, bottom. The comparisons are strict, so a circle
    // that just touches an edge is drawn: with left at 0 and cx at -20, radius 16 is outside and
    // radius 20 is not. A NaN position or radius makes its comparisons false, so it never causes
    // culling.
    const int* rect = GR_CurrentCullRect();
    // Outside when r < top - cy, r < cy - bottom, r < left - cx or r < cx - right.
    bool outside = cy + r < (float)rect[1] || cy - r > (float)rect[3] || cx + r < (float)rect[0] ||
                   cx - r > (float)rect[2];
    if (!outside || GR_Is2DProjection() || (in3D && Graphics_Is3DMode())) return false;
    // PageEntry_ViewIsRotated is tested before it is called because it can be null; without it the
    // view counts as not rotated.
    return !(g_Version2 && PageEntry_ViewIsRotated && PageEntry_ViewIsRotated());
}

// The instance's image index cut toward zero, kept inside the int range (NaN gives 0).
int TruncatedImageIndex(const CInstance* inst) {
    double v = inst ? std::trunc((double)inst->image_index) : 0.0;
    // The negated comparison catches NaN together with values at or below the int minimum; the
    // sign test then sends NaN to 0 and the rest to INT32_MIN.
    if (!(v > -2147483648.0)) return v < 0 ? INT32_MIN : 0;
    return v < 2147483647.0 ? (int)v : INT32_MAX;
}
}  // namespace

// The frame's page entry, or null for a frame without one.
static TexturePageEntry* EntryOf(const CSprite* s, int frame) {
    if (!s->frames) return nullptr;
    // An owned list is bounded by its own entry count, which need not equal frameCount, so a frame
    // that wrapped correctly can still have no entry. Only the upper end is tested here: the frame
    // must not be negative.
    int available = s->framesOwned ? s->ownedEntryCount : s->frameCount;
    return frame < available ? const_cast<TexturePageEntry*>(s->frames[frame]) : nullptr;
}

// Returns -1 when the sprite has no texture for the frame. As in EntryOf, callers must pass a
// frame that is not negative.
static int TextureOf(const CSprite* s, int frame) {
    return (s->textures && frame < s->textureCount) ? s->textures[frame] : -1;
}

// Said once for a sprite: a sprite that cannot be drawn fails every frame it is drawn in.
static void DrawFailed(const CSprite* s) {
    if (s->drawFailureShown) return;
    s->drawFailureShown = 1;
    Console_Debug("Error attempting to draw sprite %s\n", s->name ? s->name : "");
}

// The sine and cosine of an angle in degrees, as std::sin and std::cos of its radians give them.
// Whole degrees, what sprite angles mostly are, come from a table filled with that same expression.
static void SinCosDegrees(float degrees, float* sn, float* cs) {
    // The 721 rows cover -360 to 360 inclusive, at index degrees + 360: -360 is row 0, 0 is row
    // 360 and 360 is row 720.
    static float table[721][2];
    static bool filled = false;
    // The range test comes first so that the int cast is defined; NaN fails it. Fractions such as
    // 45.5 fail the equality and are computed directly.
    if (degrees >= -360.0f && degrees <= 360.0f && (float)(int)degrees == degrees) {
        if (!filled) {
            for (int d = -360; d <= 360; ++d) {
                // This must stay the same float expression as the direct path below, or whole
                // degrees would give slightly different vertices from the untabled calculation.
                float radians = Sprite_Radians((float)d);
                table[d + 360][0] = std::sin(radians);
                table[d + 360][1] = std::cos(radians);
            }
            filled = true;
        }
        *sn = table[(int)degrees + 360][0];
        *cs = table[(int)degrees + 360][1];
        return;
    }
    float radians = Sprite_Radians(degrees);
    *sn = std::sin(radians);
    *cs = std::cos(radians);
}

// GR_PageEntry_Draw's quad, computed here without its intermediate steps: sprites are the pictures
// drawn most. The vertices are the same, value for value (tested against the page-entry writer).
static bool DrawEntryQuad(TexturePageEntry* e, float originX, float originY, float x, float y, float xscale,
                          float yscale, float degrees, uint32_t colour, float alpha) {
    const TextureEntry* page = e ? GR_Texture_EntryOf(e->texture) : nullptr;
    if (!page) return false;
    // A zero target size is raised to 1 in the entry itself, so the change lasts beyond this draw
    // and a scaled quad does not collapse to nothing.
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    // These are corner offsets from the draw position, already scaled. With originX 16, targetX 4,
    // targetWidth 20 and xscale 2, left is -24 and right is 40 - 24 = 16. A negative scale puts
    // right before left, which mirrors the picture without special handling.
    const float left = -(originX - (float)e->targetX) * xscale, top = -(originY - (float)e->targetY) * yscale;
    const float right = (float)e->targetWidth * xscale + left, bottom = (float)e->targetHeight * yscale + top;
    // Texture coordinates are the source rectangle times the page's inverse size: sourceX 64 with
    // an inverseWidth of 1/256 gives 0.25.
    const float u0 = (float)e->sourceX * page->inverseWidth, v0 = (float)e->sourceY * page->inverseHeight;
    const float u1 = (float)(e->sourceX + e->sourceWidth) * page->inverseWidth;
    const float v1 = (float)(e->sourceY + e->sourceHeight) * page->inverseHeight;
    uint32_t colours[4];
    Draw_CornerColoursOf(colour, alpha, colours);
    // Below 0.001 radians, about 0.057 degrees, the quad is written straight, with no sine or
    // cosine.
    if (std::fabs(Sprite_Radians(degrees)) < 0.001f) {
        Sprite_WriteQuad(page->texture, x + left, y + top, x + right, y + top, x + right, y + bottom, x + left,
                         y + bottom, u0, v0, u1, v1, colours);
        return true;
    }
    float sn, cs;
    SinCosDegrees(degrees, &sn, &cs);
    // Each offset (dx, dy) turns to (dx * cs + dy * sn, -dx * sn + dy * cs). With y growing
    // downward, sn 1 and cs 0 take (10, 0) to (0, -10), a counterclockwise turn on screen. Corners
    // go top left, top right, bottom right, bottom left, the same order as the straight quad.
    Sprite_WriteQuad(page->texture, x + left * cs + top * sn, y - left * sn + top * cs, x + right * cs + top * sn,
                     y - right * sn + top * cs, x + right * cs + bottom * sn, y - right * sn + bottom * cs,
                     x + left * cs + bottom * sn, y - left * sn + bottom * cs, u0, v0, u1, v1, colours);
    return true;
}

static void DrawFrame(CSprite* s, int frame, float x, float y, float xscale, float yscale, float angle,
                      uint32_t colour, float alpha) {
    if (s->kind != SPRITE_BITMAP) return;   // vector and skeleton drawing are not available here
    // Page entries take precedence over plain textures. The two writers expect different units:
    // DrawEntryQuad takes the angle in degrees, GR_Texture_Draw in radians.
    bool ok = s->frames ? DrawEntryQuad(EntryOf(s, frame), (float)s->originX, (float)s->originY, x, y, xscale,
                                        yscale, angle, colour, alpha)
                        : GR_Texture_Draw(TextureOf(s, frame), (float)s->originX, (float)s->originY, x, y, xscale,
                                          yscale, Sprite_Radians(angle), colour, alpha);
    if (!ok) DrawFailed(s);
}

static void DrawFrameSimple(CSprite* s, int frame, float x, float y) {
    if (s->kind != SPRITE_BITMAP) return;
    // The simple writers receive the top-left corner, so the origin is subtracted here: x 100 with
    // originX 16 starts at 84.
    float left = x - (float)s->originX, top = y - (float)s->originY;
    bool ok = s->frames ? GR_PageEntry_DrawSimple(EntryOf(s, frame), left, top)
                        : GR_Texture_DrawSimple(TextureOf(s, frame), left, top);
    if (!ok) DrawFailed(s);
}

void CSprite::Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
    // This has to come before the frame is chosen, since wrapping divides by frameCount.
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    // The larger scaled radius covers both axes, and fabs keeps flipped sprites from getting a
    // negative one: radius 10 at scales -3 and 2 is tested with 30.
    float rx = std::fabs((float)boundingRadius * xscale), ry = std::fabs((float)boundingRadius * yscale);
    if (Culled(x, y, rx > ry ? rx : ry, true)) return;
    // Inside 0 .. count the floor is the truncation.
    int frame = (subimg >= 0 && subimg < (float)frameCount) ? (int)subimg : WrapFrameSlow(FloorOf(subimg), frameCount);
    // The sub-image is floored before wrapping, so -0.5 with 4 frames becomes -1 and then frame 3.
    // DrawInstance cuts toward zero instead and shows frame 0 for the same value.
    DrawFrame(this, frame, x, y, xscale, yscale, angle, colour, alpha);
}

// The answer holds for draws at this position whose x and y scales are no larger in size than the
// given one. It does not look at frameCount or kind.
bool CSprite::CulledWithin(float x, float y, float scale) const {
    // Culled is monotone in the radius: a circle culled at this radius is culled at any smaller.
    return Culled(x, y, std::fabs((float)boundingRadius * scale), true);
}

SpriteCullArea Sprite_CullArea() {
    // The rectangle is refreshed before it is copied. The result is a snapshot, so it must be
    // taken again once the view, projection or 3D mode changes.
    GR_UpdateCullRect();
    int rect[4];
    GR_GetCullRect(rect);
    SpriteCullArea area;
    area.left = (float)rect[0];
    area.top = (float)rect[1];
    area.right = (float)rect[2];
    area.bottom = (float)rect[3];
    // The same conditions as in Culled with in3D set, worked out once for a series of draws.
    area.culls = !GR_Is2DProjection() && !Graphics_Is3DMode() &&
                 !(g_Version2 && PageEntry_ViewIsRotated && PageEntry_ViewIsRotated());
    return area;
}

// Works as Draw does, except that the area is supplied by the caller instead of read from the
// current state, so it must still match the view being drawn.
void CSprite::DrawIn(const SpriteCullArea& area, float subimg, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    float rx = std::fabs((float)boundingRadius * xscale), ry = std::fabs((float)boundingRadius * yscale);
    if (area.Outside(x, y, rx > ry ? rx : ry)) return;
    int frame = (subimg >= 0 && subimg < (float)frameCount) ? (int)subimg : WrapFrameSlow(FloorOf(subimg), frameCount);
    DrawFrame(this, frame, x, y, xscale, yscale, angle, colour, alpha);
}

SpriteRunDrawer::SpriteRunDrawer(CSprite* sprite, const SpriteCullArea& area) : sprite_(sprite), area_(area) {
    // Only bitmap sprites with page entries and at least one frame take the direct path; Draw
    // hands the others to DrawIn. The sprite must not be null.
    direct_ = sprite->kind == SPRITE_BITMAP && sprite->frames && sprite->frameCount > 0;
    radius_ = (float)sprite->boundingRadius;
    originX_ = (float)sprite->originX;
    originY_ = (float)sprite->originY;
    // The origin, radius and depth are read once, so later changes to them are not picked up by
    // this drawer.
    depth_ = Graphics_GetDepth();
}

// Takes the frame's entry and page, as DrawEntryQuad reads them; false where it would fail.
bool SpriteRunDrawer::EntryFrame(int frame) {
    // The frame, entry and page are stored even on failure, which leaves page_ null and the
    // remaining fields as they were for the previous frame.
    frame_ = frame;
    entry_ = EntryOf(sprite_, frame);
    page_ = entry_ ? GR_Texture_EntryOf(entry_->texture) : nullptr;
    if (!page_) return false;
    TexturePageEntry* e = entry_;
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    u0_ = (float)e->sourceX * page_->inverseWidth;
    v0_ = (float)e->sourceY * page_->inverseHeight;
    u1_ = (float)(e->sourceX + e->sourceWidth) * page_->inverseWidth;
    v1_ = (float)(e->sourceY + e->sourceHeight) * page_->inverseHeight;
    // Unlike the offsets in DrawEntryQuad, these are kept unscaled, so they depend on the frame
    // alone and not on one draw's scale.
    left_ = -(originX_ - (float)e->targetX);
    top_ = -(originY_ - (float)e->targetY);
    width_ = (float)e->targetWidth;
    height_ = (float)e->targetHeight;
    return true;
}

void SpriteRunDrawer::Draw(float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                           float alpha) {
    if (!direct_) {
        sprite_->DrawIn(area_, subimg, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    // direct_ was set only for a count above zero, which the wrapping below relies on.
    const int count = sprite_->frameCount;
    DrawFrameAt((subimg >= 0 && subimg < (float)count) ? (int)subimg : WrapFrameSlow(FloorOf(subimg), count), x, y,
                xscale, yscale, angle, colour, alpha);
}

// On false nothing may be drawn with this frame, as page_ is null. The failure is reported through
// DrawFailed, so a run that keeps failing prints one message.
bool SpriteRunDrawer::TakeFrame(int frame) {
    if (EntryFrame(frame)) return true;
    DrawFailed(sprite_);
    return false;
}

// Needs a frame that EntryFrame accepted. The four edges are offsets from (x, y) with scale
// already applied, and they turn by the same formula as in DrawEntryQuad; the two must change
// together to keep the pictures equal.
void SpriteRunDrawer::DrawTurned(float x, float y, float left, float top, float right, float bottom, float angle,
                                 const uint32_t* colours) {
    float sn, cs;
    SinCosDegrees(angle, &sn, &cs);
    Sprite_WriteQuadAt(depth_, page_->texture, x + left * cs + top * sn, y - left * sn + top * cs,
                       x + right * cs + top * sn, y - right * sn + top * cs, x + right * cs + bottom * sn,
                       y - right * sn + bottom * cs, x + left * cs + bottom * sn, y - left * sn + bottom * cs, u0_, v0_,
                       u1_, v1_, colours);
}

void CSprite::DrawInstance(CInstance* inst) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    float rx = std::fabs((float)boundingRadius * inst->image_xscale),
          ry = std::fabs((float)boundingRadius * inst->image_yscale);
    if (Culled(inst->x, inst->y, rx > ry ? rx : ry, true)) return;
    // WrapFrame cuts the index toward zero: with 4 frames, -1.5 gives frame 3 here, where Draw
    // would floor it to -2 and give frame 2.
    DrawFrame(this, WrapFrame((double)inst->image_index, frameCount), inst->x, inst->y,
              inst->image_xscale, inst->image_yscale, inst->image_angle, inst->image_blend, inst->image_alpha);
}

void CSprite::DrawSimple(int subimg, float x, float y) {
    if (frameCount <= 0 || kind == SPRITE_SKELETON) return;
    // Passing false means sprites outside the area are culled in 3D mode too, unlike in Draw.
    // There is no scale, so the plain radius is enough.
    if (Culled(x, y, (float)boundingRadius, false)) return;
    DrawFrameSimple(this, WrapFrame(subimg, frameCount), x, y);
}

void CSprite::DrawInstanceSimple(CInstance* inst) {
    if (kind == SPRITE_SKELETON) return;
    if (Culled(inst->x, inst->y, (float)boundingRadius, false)) return;
    // The count is tested after the cull, which does not use it, but it must stay ahead of
    // WrapFrame.
    if (frameCount <= 0) return;
    DrawFrameSimple(this, WrapFrame((double)inst->image_index, frameCount), inst->x, inst->y);
}

void CSprite::DrawStretched(int subimg, float x, float y, float w, float h, uint32_t colour, float alpha) {
    // The negated tests reject NaN sizes as well as zero and negative ones, and the width and
    // height tests prevent a division by zero below.
    if (frameCount < 1 || !(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    if (kind != SPRITE_BITMAP) return;
    int frame = WrapFrame(subimg, frameCount);
    // The scale makes the full sprite fill the box: w 96 over a width of 32 gives 3. The origin is
    // passed as zero, so x and y are the top-left corner whatever the sprite's origin.
    float xscale = w / (float)width, yscale = h / (float)height;
    bool ok = frames ? GR_PageEntry_Draw(EntryOf(this, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha)
                     : GR_Texture_Draw(TextureOf(this, frame), 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawPart(int subimg, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP) return;
    int frame = WrapFrame(subimg, frameCount);
    // The part is placed without the sprite's origin and without a cull test. The rectangle goes
    // to the writers as given, with no limiting to the sprite's size here.
    bool ok = frames ? GR_PageEntry_DrawPart(EntryOf(this, frame), left, top, w, h, x, y, xscale, yscale, 0, colour,
                                             alpha)
                     : GR_Texture_DrawPart(TextureOf(this, frame), left, top, w, h, x, y, xscale, yscale, 0, colour,
                                           alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawGeneral(int subimg, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (frameCount <= 0 || kind != SPRITE_BITMAP) return;
    const float theta = Sprite_Radians(angle), sn = std::sin(theta), cs = std::cos(theta);
    // The circle round the drawn rectangle, each side with its own scale: one shared scale misplaces
    // the centre (and a negative one the radius) for flipped or unevenly scaled parts.
    const float hw = w * xscale * 0.5f, hh = h * yscale * 0.5f;
    // Half the width and height are turned like a quad corner to find the centre. For w 40, h 20,
    // scales -1 and 1 and no turn, hw is -20 and hh is 10, so the centre is (x - 20, y + 10) and
    // the radius is the root of 500, about 22.4.
    const float cx = x + cs * hw + sn * hh, cy = y - sn * hw + cs * hh;
    if (Culled(cx, cy, std::sqrt(hw * hw + hh * hh), false)) return;
    int frame = WrapFrame(subimg, frameCount);
    // Both writers take theta in radians here, unlike DrawEntryQuad.
    bool ok = frames ? GR_PageEntry_DrawGeneral(EntryOf(this, frame), left, top, w, h, x, y, xscale, yscale, theta, c1,
                                                c2, c3, c4, alpha)
                     : GR_Texture_DrawGeneral(TextureOf(this, frame), left, top, w, h, x, y, xscale, yscale, theta, c1,
                                              c2, c3, c4, alpha);
    if (!ok) DrawFailed(this);
}

void CSprite::DrawPos(int subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) {
    // Only sprites with page entries they do not own are drawn; the others return quietly, without
    // a failure message.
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
    // The region arguments reach only the texture writer; for a sprite with page entries they have
    // no effect. Nothing is culled here, since tiles can cover the view even when (x, y) is
    // outside it.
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
    // The result has two meanings: the entry's address for a sprite with page entries, where a
    // missing entry gives 0, and otherwise a texture number, or -1 for none.
    if (frames) return (intptr_t)EntryOf(this, n);
    return TextureOf(this, n);
}

int CSprite::FrameSlot(int frame) const {
    // The frame is used as given, without wrapping, so the caller must pass one in range. A null
    // entry falls through to the texture list.
    if (frames && frames[frame]) return frames[frame]->texture;
    if (textures && frame < textureCount) return textures[frame];
    return -1;
}

SpriteBox CSprite::GetFrameOpaqueRect(int frame) const {
    SpriteBox box{0, 0, 0, 0};
    // A frame out of range gives an empty box instead of wrapping as the draw calls do.
    if (frame < 0 || frame >= frameCount || kind == SPRITE_SKELETON) return box;
    if (kind == SPRITE_VECTOR) return box;   // vector sprites keep no timeline here
    if (frames) {
        if (const TexturePageEntry* e = EntryOf(this, frame))
            box = {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
        // A sprite with page entries stops here even when this frame has none, so its bitmaps are
        // not consulted and the box stays empty.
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
    // image_index is passed with its fraction, so Draw rounds it down itself.
    s->Draw(self->image_index, self->x, self->y, self->image_xscale, self->image_yscale, self->image_angle,
            self->image_blend, self->image_alpha);
}

void Direct_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y) {
    // A negative sub-image stands for the instance's current image, or 0 without an instance. The
    // index taken may itself be negative; DrawSimple wraps it.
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
    // The mask keeps the low 24 bits of the colour, so 0xFF336699 becomes 0x336699; opacity comes
    // from alpha alone.
    s->Draw((float)subimg, x, y, xscale, yscale, angle, colour & 0xFFFFFF, alpha);
}
