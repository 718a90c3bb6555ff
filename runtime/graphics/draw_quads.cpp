/*
 * Computes corner positions, texture coordinates and colours for pictures and hands them to the
 * batch. A writer looks up its slot or page first and returns false if there is none, then works
 * out a box around the place, turns it, and passes four corners to GR_Texture_WriteQuad; the tiled
 * writers fill batch vertices themselves. The general writers split this into a plan without a
 * place and a step that adds the place, so a kept plan gives the same floats as a direct draw.
 * Trimmed entries pass through CutOf, which turns a rectangle of the untrimmed picture into one of
 * the stored part. A separate index of known entry addresses, shared by the PageEntry functions,
 * decides whether a script handle names an entry.
 */
#include "graphics/draw_quads.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"

bool (*PageEntry_ViewIsRotated)() = nullptr;

namespace {
constexpr uint32_t WHITE = 0xffffffu;

// The four corners of the box (left, top)..(right, bottom) placed at the pivot and turned by the
// angle: x = X + px cos a + py sin a, y = Y - px sin a + py cos a.
void Corners(float* out, float x, float y, float left, float top, float right, float bottom, float angle,
             float threshold) {
    // The order is top-left, top-right, bottom-right, bottom-left. The colour arrays use the same
    // order, so a change here would put colours on the wrong corners.
    const float px[4] = {left, right, right, left};
    const float py[4] = {top, top, bottom, bottom};
    // Near zero the sine and cosine are skipped, so an unturned picture gets plain sums with no
    // rounding from the rotation. The plain and part writers pass 0.001 and the general ones
    // 0.0001: an angle of 0.0005 is flat in the former and turned in the latter.
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) {
            out[i * 2] = x + px[i];
            out[i * 2 + 1] = y + py[i];
        }
        return;
    }
    // With y growing downwards, a quarter turn (s = 1, c = 0) at place (100, 100) takes the box
    // corner (10, 0) to (100, 90): the right-hand end swings up, which is counter-clockwise on
    // screen.
    float s = std::sin(angle), c = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        out[i * 2] = x + px[i] * c + py[i] * s;
        out[i * 2 + 1] = y - px[i] * s + py[i] * c;
    }
}

void Fill(uint32_t out[4], uint32_t word) { out[0] = out[1] = out[2] = out[3] = word; }

// Folds a null entry and a page that is not loaded into one null result, so callers need a single
// test.
TextureEntry* PageOf(const TexturePageEntry* entry) { return entry ? GR_Texture_GetEntry(entry->texture) : nullptr; }

// Fills uv as u0, v0, u1, v1. A source 32 wide at x 64 on a page with inverse width 1/256 gives u0
// = 0.25 and u1 = 96/256 = 0.375.
void SourceUVs(const TexturePageEntry* e, const TextureEntry* page, float* uv) {
    uv[0] = (float)e->sourceX * page->inverseWidth;
    uv[1] = (float)e->sourceY * page->inverseHeight;
    uv[2] = (float)(e->sourceX + e->sourceWidth) * page->inverseWidth;
    uv[3] = (float)(e->sourceY + e->sourceHeight) * page->inverseHeight;
}

// Writes to the entry itself, so later draws see the 1 as well. It has to run before the target
// size is read for the corners.
void FixEmptyTarget(TexturePageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

// Steps shared by the part writers: the requested rectangle of the untrimmed picture cut to the
// trimmed one, the pivot moved by the part cut off on the left and top.
struct PartCut {
    // x and y are the place after the moves. The offsets count unscaled pixels into the trimmed
    // picture, and width and height are unscaled too; callers multiply by the scale afterwards.
    float x, y, offsetX, offsetY, width, height;
};

// The moves of a trimmed entry's place, for its left edge and its top edge: whole pixels along
// the turned axes, each added to the place when set.
struct TrimCut {
    // Index 0 is the left edge and 1 the top edge. The two moves are not summed into one, because
    // adding them to the place one after the other can round differently from adding their sum.
    bool moved[2] = {false, false};
    float moveX[2] = {0, 0}, moveY[2] = {0, 0};
    float offsetX = 0, offsetY = 0, width, height;
};

// Each axis takes one of two ways: a rectangle starting before the trimmed part loses the margin
// and moves its place, one starting inside it gets an offset instead. With targetX 4, width 20,
// xscale 2 and angle 0, left 0 gives width 16 and a move of 8, while left 10 gives offset 6 and
// width still 20. The right and bottom edges are left for the caller to limit.
TrimCut CutOf(const TexturePageEntry* e, float left, float top, float width, float height, float xscale, float yscale,
              float angle) {
    TrimCut t;
    t.width = width;
    t.height = height;
    float s = std::sin(angle), c = std::cos(angle);
    if ((float)e->targetX > left) {
        float d = (float)e->targetX - left;
        t.width -= d;
        t.moved[0] = true;
        // The move is cut to whole pixels towards zero: a margin of 3 at scale 1.5 is 4.5 and
        // moves by 4. Its direction (c, -s) is that of the box's top edge in Corners.
        t.moveX[0] = std::trunc(d * c * xscale);
        t.moveY[0] = -std::trunc(d * s * yscale);
    } else {
        t.offsetX = left - (float)e->targetX;
    }
    if ((float)e->targetY > top) {
        // The top margin runs along the box's left edge, whose direction in Corners is (s, c),
        // hence no negation here.
        float d = (float)e->targetY - top;
        t.height -= d;
        t.moved[1] = true;
        t.moveX[1] = std::trunc(d * s * xscale);
        t.moveY[1] = std::trunc(d * c * yscale);
    } else {
        t.offsetY = top - (float)e->targetY;
    }
    return t;
}

// A subtraction is the addition of the negated amount, to the last bit: the moves are kept as
// amounts to add.
void Move(const bool moved[2], const float moveX[2], const float moveY[2], float* x, float* y) {
    // Left edge first, then top, the order GR_GeneralQuad_Corners also uses. Swapping them in one
    // place only could make the two differ in the last bit.
    for (int k = 0; k < 2; ++k)
        if (moved[k]) {
            *x += moveX[k];
            *y += moveY[k];
        }
}

PartCut CutToTrimmed(const TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle) {
    // The scales affect only the moves here; the returned size is still unscaled and may reach
    // past the right and bottom of the trimmed part.
    TrimCut t = CutOf(e, left, top, width, height, xscale, yscale, angle);
    PartCut p{x, y, t.offsetX, t.offsetY, t.width, t.height};
    Move(t.moved, t.moveX, t.moveY, &p.x, &p.y);
    return p;
}

// The corners' terms of Corners for a box from (0, 0) to (width, height): unturned the place plus
// the first term, turned the place plus the first term plus the second.
void CornerTerms(GeneralQuad* q, float width, float height, float angle, float threshold) {
    const float px[4] = {0.0f, width, width, 0.0f};
    const float py[4] = {0.0f, 0.0f, height, height};
    // Written as a negated less-than so that a NaN angle counts as turned, matching the path
    // Corners takes for it.
    q->turned = !(std::fabs(angle) < threshold);
    // turnX and turnY are not written on this path, so a reader must look at turned before using
    // them.
    if (!q->turned) {
        for (int i = 0; i < 4; ++i) {
            q->cornerX[i] = px[i];
            q->cornerY[i] = py[i];
        }
        return;
    }
    float s = std::sin(angle), c = std::cos(angle);
    // The two products stay separate because (place + first) + second may round differently from
    // place + (first + second), and Corners adds them one by one.
    for (int i = 0; i < 4; ++i) {
        q->cornerX[i] = px[i] * c;
        q->turnX[i] = py[i] * s;
        q->cornerY[i] = -(px[i] * s);
        q->turnY[i] = py[i] * c;
    }
}

// The first grid position at or after `start` whose tile reaches past `limit`: start + k step for
// the smallest k >= 0 with start + k step + step >= limit, without walking k steps.
int64_t FirstReaching(int64_t start, int64_t step, double limit) {
    // From start -3 with step 10 and limit 25, need is 18, so two steps are taken to 17, whose
    // tile ends at 27; the tile before ends at 17 and falls short. A tile ending exactly at the
    // limit is accepted. The step must be positive.
    double need = limit - (double)step - (double)start;
    if (need <= 0.0) return start;
    return start + (int64_t)std::ceil(need / (double)step) * step;
}

// The start of the tiling grid on one axis: the rounded position moved back by whole tiles
// (truncating remainder), then forward to the first tile that reaches into the region.
int64_t TileStart(float position, int64_t step, bool tiling, float regionStart) {
    // Halves go to the even neighbour in the default rounding mode, so 2.5 becomes 2. The position
    // has to fit 64 bits, which the caller's limit of 1e15 ensures.
    int64_t start = (int64_t)std::nearbyint((double)position);
    if (!tiling) return start;
    // Brings the start into the range above -step up to 0 without leaving the grid: with step 10,
    // 23 becomes -7 and -23 becomes -3. The step must not be 0.
    int64_t r = start % step;
    start = r > 0 ? r - step : r;
    return FirstReaching(start, step, (double)regionStart);
}

// Pages of the game data's texture-page chunk, sorted for lookups by address.
struct EntryIndex {
    // chunk is a sorted copy of pointers owned elsewhere, and the count of -1 stands for not built
    // yet. registered holds the run-time entries and is unaffected when chunk is rebuilt.
    std::vector<const TexturePageEntry*> chunk;
    int chunkCount = -1;
    const TexturePageEntry* chunkFirst = nullptr;
    std::unordered_set<const TexturePageEntry*> registered;
};
EntryIndex g_Entries;

bool InChunk(const TexturePageEntry* e) {
    // The count and the address of entry 0 are the key of the cached list: it is rebuilt when
    // either differs from the last call and reused otherwise.
    int count = TexturePages_Count();
    if (count != g_Entries.chunkCount || TexturePages_Get(0) != g_Entries.chunkFirst) {
        g_Entries.chunk.clear();
        for (int i = 0; i < count; ++i)
            if (TexturePageEntry* p = TexturePages_Get(i)) g_Entries.chunk.push_back(p);
        // binary_search below gives right answers only on a sorted list, so this must follow each
        // refill.
        std::sort(g_Entries.chunk.begin(), g_Entries.chunk.end());
        g_Entries.chunkCount = count;
        g_Entries.chunkFirst = TexturePages_Get(0);
    }
    // Addresses are compared and e is never read through, so a value that is no real pointer can
    // be tested.
    return std::binary_search(g_Entries.chunk.begin(), g_Entries.chunk.end(), e);
}
}  // namespace

// The set keeps one copy per address: registering twice changes nothing, and a single unregister
// removes it.
void PageEntry_Register(const TexturePageEntry* entry) {
    if (entry) g_Entries.registered.insert(entry);
}

// Must be called by the time the entry is released, since an address still in the set is accepted
// by PageEntry_FromHandle. An address that is not in the set is ignored.
void PageEntry_Unregister(const TexturePageEntry* entry) { g_Entries.registered.erase(entry); }

// The handle is only compared as an address until one of the two lookups finds it. Entries made at
// run time are found in the set, which spares them the chunk search.
const TexturePageEntry* PageEntry_FromHandle(intptr_t handle) {
    const TexturePageEntry* e = (const TexturePageEntry*)handle;
    if (handle <= 0) return nullptr;
    if (g_Entries.registered.count(e) || InChunk(e)) return e;
    return nullptr;
}

bool GR_Texture_Draw(int texture, float originX, float originY, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e) return false;
    // A slot with no size becomes 8 by 8 with matching inverses, so the far texture coordinate is
    // 8 * 0.125 = 1. The change stays in the slot for later draws.
    if (e->width == 0 || e->height == 0) {
        e->width = e->height = 8;
        e->inverseWidth = e->inverseHeight = 0.125f;
    }
    // The origin is scaled with the picture so that it lands on (x, y) and is the point the turn
    // goes round. Origin 16, width 32 and xscale 2 give -32 to 32. A negative scale puts right
    // below left, which mirrors the picture.
    float left = -(originX * xscale), top = -(originY * yscale);
    float right = (float)e->width * xscale + left, bottom = (float)e->height * yscale + top;
    float corners[8];
    Corners(corners, x, y, left, top, right, bottom, angle, 0.001f);
    uint32_t colours[4];
    Fill(colours, Colour_WithAlpha(colour, alpha));
    return GR_Texture_WriteQuad(e->texture, corners, 0.0f, 0.0f, (float)e->width * e->inverseWidth,
                                (float)e->height * e->inverseHeight, colours);
}

bool GR_PageEntry_Draw(TexturePageEntry* entry, float originX, float originY, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha) {
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    FixEmptyTarget(entry);
    // The origin is measured in the untrimmed picture, so the trim margin is taken off it first:
    // origin 16, targetX 4 and targetWidth 24 at scale 1 give a box from -12 to 12.
    float left = -(originX - (float)entry->targetX) * xscale, top = -(originY - (float)entry->targetY) * yscale;
    float right = (float)entry->targetWidth * xscale + left, bottom = (float)entry->targetHeight * yscale + top;
    float corners[8], uv[4];
    Corners(corners, x, y, left, top, right, bottom, angle, 0.001f);
    SourceUVs(entry, page, uv);
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    return GR_Texture_WriteQuad(page->texture, corners, uv[0], uv[1], uv[2], uv[3], colours);
}

bool GR_Texture_DrawPart(int texture, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e) return false;
    float corners[8];
    // The box starts at (0, 0), so the turn goes round the part's own top-left corner. The
    // rectangle is not limited to the texture; one reaching past the edge yields coordinates past
    // it.
    Corners(corners, x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.001f);
    uint32_t colours[4];
    Fill(colours, Colour_WithAlpha(colour, alpha));
    return GR_Texture_WriteQuad(e->texture, corners, left * e->inverseWidth, top * e->inverseHeight,
                                (left + width) * e->inverseWidth, (top + height) * e->inverseHeight, colours);
}

bool GR_PageEntry_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    PartCut p = CutToTrimmed(entry, left, top, width, height, x, y, xscale, yscale, angle);
    // Limits the right and bottom edges, which CutToTrimmed leaves alone. With targetWidth 24 and
    // offsetX 20 a width of 10 becomes 4; with offsetX 30 it becomes -6, and the next test ends
    // the draw.
    if (p.offsetX + p.width > (float)entry->targetWidth) p.width = (float)entry->targetWidth - p.offsetX;
    if (p.offsetY + p.height > (float)entry->targetHeight) p.height = (float)entry->targetHeight - p.offsetY;
    if (p.width <= 0.0f || p.height <= 0.0f) return true;
    float corners[8];
    Corners(corners, p.x, p.y, 0.0f, 0.0f, p.width * xscale, p.height * yscale, angle, 0.001f);
    // A page stored reduced has source and target sizes apart: the part scales with them.
    float rx = (float)entry->sourceWidth / (float)entry->targetWidth;
    float ry = (float)entry->sourceHeight / (float)entry->targetHeight;
    // The offset and size are in target pixels and are converted before the page position is
    // added. With sourceX 64, rx 0.5, offsetX 8 and width 12, the part spans page pixels 68 to 74.
    float u0 = ((float)entry->sourceX + rx * p.offsetX) * page->inverseWidth;
    float v0 = ((float)entry->sourceY + ry * p.offsetY) * page->inverseHeight;
    float u1 = ((float)entry->sourceX + rx * p.offsetX + rx * p.width) * page->inverseWidth;
    float v1 = ((float)entry->sourceY + ry * p.offsetY + ry * p.height) * page->inverseHeight;
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    return GR_Texture_WriteQuad(page->texture, corners, u0, v0, u1, v1, colours);
}

bool GR_Texture_PlanGeneral(int texture, float left, float top, float width, float height, float xscale, float yscale,
                            float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha,
                            GeneralQuad* q) {
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e) return false;
    q->texture = e->texture;
    // The caller's quad may be uninitialised, so the flags must be cleared. moveX and moveY can
    // stay unset because they are read only where moved is true.
    q->moved[0] = q->moved[1] = false;
    // The scale goes into the corner terms while the texture coordinates below use the unscaled
    // rectangle.
    CornerTerms(q, width * xscale, height * yscale, angle, 0.0001f);
    q->colours[0] = Colour_WithAlpha(c1, alpha);
    q->colours[1] = Colour_WithAlpha(c2, alpha);
    q->colours[2] = Colour_WithAlpha(c3, alpha);
    q->colours[3] = Colour_WithAlpha(c4, alpha);
    q->u0 = left * e->inverseWidth;
    q->v0 = top * e->inverseHeight;
    q->u1 = (left + width) * e->inverseWidth;
    q->v1 = (top + height) * e->inverseHeight;
    return true;
}

bool GR_PageEntry_PlanGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha, GeneralQuad* q) {
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    q->texture = page->texture;
    // The alpha is rounded once for all four corners, and the mask drops any bits a colour carries
    // above its three channels before the alpha is merged in.
    uint32_t a = Colour_AlphaRounded(alpha) << 24;
    q->colours[0] = a | (c1 & 0xffffffu);
    q->colours[1] = a | (c2 & 0xffffffu);
    q->colours[2] = a | (c3 & 0xffffffu);
    q->colours[3] = a | (c4 & 0xffffffu);
    Draw_MarkCorners(q->colours);
    // The place is not known yet, so the moves are copied into the plan instead of being applied,
    // and GR_GeneralQuad_Corners adds them later.
    TrimCut t = CutOf(entry, left, top, width, height, xscale, yscale, angle);
    for (int k = 0; k < 2; ++k) {
        q->moved[k] = t.moved[k];
        q->moveX[k] = t.moveX[k];
        q->moveY[k] = t.moveY[k];
    }
    if (t.width > (float)entry->targetWidth) t.width = (float)entry->targetWidth;
    if (t.height > (float)entry->targetHeight) t.height = (float)entry->targetHeight;
    CornerTerms(q, t.width * xscale, t.height * yscale, angle, 0.0001f);
    q->u0 = ((float)entry->sourceX + t.offsetX) * page->inverseWidth;
    q->v0 = ((float)entry->sourceY + t.offsetY) * page->inverseHeight;
    q->u1 = ((float)entry->sourceX + t.offsetX + t.width) * page->inverseWidth;
    q->v1 = ((float)entry->sourceY + t.offsetY + t.height) * page->inverseHeight;
    return true;
}

bool GR_Texture_DrawGeneral(int texture, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    GeneralQuad q;
    // Drawing goes through the plan, so a kept plan and a direct draw cannot drift apart. A failed
    // plan leaves the quad unfilled, hence the return before the corners are computed.
    if (!GR_Texture_PlanGeneral(texture, left, top, width, height, xscale, yscale, angle, c1, c2, c3, c4, alpha, &q))
        return false;
    float corners[8];
    GR_GeneralQuad_Corners(q, x, y, corners);
    return GR_Texture_WriteQuad(q.texture, corners, q.u0, q.v0, q.u1, q.v1, q.colours);
}

bool GR_PageEntry_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                              float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4, float alpha) {
    GeneralQuad q;
    if (!GR_PageEntry_PlanGeneral(entry, left, top, width, height, xscale, yscale, angle, c1, c2, c3, c4, alpha, &q))
        return false;
    float corners[8];
    GR_GeneralQuad_Corners(q, x, y, corners);
    return GR_Texture_WriteQuad(q.texture, corners, q.u0, q.v0, q.u1, q.v1, q.colours);
}

bool GR_Texture_DrawSimple(int texture, float x, float y) {
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e) return false;
    float w = (float)e->width, h = (float)e->height;
    const float corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    uint32_t colours[4];
    Draw_GetCornerColours(WHITE, Draw_GetAlpha(), colours);
    return GR_Texture_WriteQuad(e->texture, corners, 0.0f, 0.0f, w * e->inverseWidth, h * e->inverseHeight, colours);
}

bool GR_PageEntry_DrawSimple(TexturePageEntry* entry, float x, float y) {
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    FixEmptyTarget(entry);
    // The trim margin shifts the box so that (x, y) is the untrimmed picture's top-left: x 100,
    // targetX 4 and targetWidth 24 span 104 to 128.
    float x0 = x + (float)entry->targetX, y0 = y + (float)entry->targetY;
    float x1 = x0 + (float)entry->targetWidth, y1 = y0 + (float)entry->targetHeight;
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    float uv[4];
    SourceUVs(entry, page, uv);
    uint32_t colours[4];
    Draw_GetCornerColours(WHITE, Draw_GetAlpha(), colours);
    return GR_Texture_WriteQuad(page->texture, corners, uv[0], uv[1], uv[2], uv[3], colours);
}

bool GR_PageEntry_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                          float x4, float y4, uint32_t colour, float alpha) {
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    // The target fields are not consulted, so trim margins have no effect: the stored rectangle
    // fills the four points completely.
    const float corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    float uv[4];
    SourceUVs(entry, page, uv);
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    return GR_Texture_WriteQuad(page->texture, corners, uv[0], uv[1], uv[2], uv[3], colours);
}

bool GR_Texture_DrawTiled(int texture, float originX, float originY, float x, float y, float xscale, float yscale,
                          bool tileHorizontal, bool tileVertical, float regionLeft, float regionTop, float regionWidth,
                          float regionHeight, uint32_t colour, float alpha) {
    TextureEntry* e = GR_Texture_GetEntry(texture);
    if (!e) return false;
    float fw = std::trunc((float)e->width * xscale), fh = std::trunc((float)e->height * yscale);
    // The negated tests refuse NaN as well. A step of at least 1 keeps the remainder in TileStart
    // defined and makes the loops below advance, and the upper bound keeps the conversion to an
    // integer in range.
    if (!(fw >= 1.0f) || !(fh >= 1.0f) || fw > 1.0e9f || fh > 1.0e9f) return false;
    // A position beyond any sensible room has no tile that reaches the region.
    if (!(std::fabs(x) < 1.0e15f) || !(std::fabs(y) < 1.0e15f)) return true;
    // Tiles advance by whole pixels while each quad keeps its unrounded size: width 32 at scale
    // 1.3 steps by 41 but is 41.6 wide, so neighbours overlap slightly.
    int64_t tw = (int64_t)fw, th = (int64_t)fh;
    float left = -(originX * xscale), top = -(originY * yscale);
    float right = (float)e->width * xscale + left, bottom = (float)e->height * yscale + top;
    float u1 = (float)e->width * e->inverseWidth, v1 = (float)e->height * e->inverseHeight;
    uint32_t word = Colour_AlphaRounded(alpha) << 24 | (colour & 0xffffffu);
    float z = Graphics_GetDepth();
    DeviceTexture* device = e->texture;
    // The region's far edge is exclusive, and an axis that does not tile stops after one pass.
    // Without tiling the start is not moved into the region, so a position at or past the far edge
    // draws nothing.
    for (int64_t sx = TileStart(x, tw, tileHorizontal, regionLeft); (double)sx < (double)regionLeft + regionWidth;
         sx += tw) {
        for (int64_t sy = TileStart(y, th, tileVertical, regionTop); (double)sy < (double)regionTop + regionHeight;
             sy += th) {
            float fx = (float)sx, fy = (float)sy;
            VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLEFAN, device, VERTEX_FORMAT_TEXTURED, 4);
            // The corners go round the perimeter, as a fan needs. left and top already hold the
            // scaled origin.
            v[0] = VertexTextured{0.0f, 0.0f, word, fx + left, fy + top, z};
            v[1] = VertexTextured{u1, 0.0f, word, fx + right, fy + top, z};
            v[2] = VertexTextured{u1, v1, word, fx + right, fy + bottom, z};
            v[3] = VertexTextured{0.0f, v1, word, fx + left, fy + bottom, z};
            if (!tileVertical) break;
        }
        if (!tileHorizontal) break;
    }
    return true;
}

bool GR_PageEntry_DrawTiled(TexturePageEntry* entry, float originX, float originY, float x, float y, float xscale,
                            float yscale, bool tileHorizontal, bool tileVertical, uint32_t colour, float alpha) {
    // Phrased as negated comparisons so that NaN is refused along with negative and tiny scales.
    if (!(xscale >= 0.0001f) || !(yscale >= 0.0001f)) return false;
    TextureEntry* page = PageOf(entry);
    if (!page) return false;
    // The grid below is laid out over axis-aligned view bounds, so a rotated view gets one plain
    // quad, as does a call that tiles on neither axis. The pointer is tested before the call
    // because it may be null.
    if ((PageEntry_ViewIsRotated && PageEntry_ViewIsRotated()) || (!tileHorizontal && !tileVertical)) {
        GR_PageEntry_Draw(entry, originX, originY, x, y, xscale, yscale, 0.0f, colour, alpha);
        return true;
    }
    // The step is the untrimmed size, so trimmed margins stay as gaps between tiles. The test that
    // follows keeps a zero step out of the fmod and the divisions.
    float tw = (float)entry->boundingWidth * xscale, th = (float)entry->boundingHeight * yscale;
    if (!(tw > 0.0f) || !(th > 0.0f)) return true;
    int bounds[4];
    GR_GetViewBounds(bounds);
    const float vl = (float)bounds[0], vt = (float)bounds[1], vr = (float)bounds[2], vb = (float)bounds[3];
    float x0 = x, y0 = y;
    double columns = 1.0, rows = 1.0;
    if (tileHorizontal) {
        // fmod keeps the sign of its first argument, so taking off one more tile puts the start at
        // or left of the view edge for either sign. With view 0 to 320 and step 32, x 70 gives 6 -
        // 32 = -26, and 12 columns reach 358, past the right edge.
        x0 = std::fmod(x - vl, tw) + vl - tw;
        columns = std::trunc((double)((vr - vl + tw - 1.0f) / tw + 2.0f));
    }
    if (tileVertical) {
        y0 = std::fmod(y - vt, th) + vt - th;
        rows = std::trunc((double)((vb - vt + th - 1.0f) / th + 2.0f));
    }
    // A scale of a ten-thousandth over a wide view asks for a billion tiles: the grid is capped (well
    // above 8-pixel tiles over a 4K view) so that the frame still ends.
    constexpr double MAX_TILES = 1 << 18;
    // The negated test also turns a NaN count into 1. These limits have to come before the casts
    // to int.
    if (!(columns >= 1.0)) columns = 1.0;
    if (!(rows >= 1.0)) rows = 1.0;
    if (columns > MAX_TILES) columns = MAX_TILES;
    // Columns are limited first and rows get what is left: 1024 columns allow 262144 / 1024 = 256
    // rows. Since columns never exceed the cap, at least one row remains.
    if (rows * columns > MAX_TILES) rows = std::floor(MAX_TILES / columns);
    const int cols = (int)columns, rowCount = (int)rows;
    float uv[4];
    SourceUVs(entry, page, uv);
    uint32_t colours[4];
    Draw_GetCornerColours(colour, alpha, colours);
    const float w = (float)entry->targetWidth * xscale, h = (float)entry->targetHeight * yscale;
    const float ox = (float)entry->targetX * xscale, oy = (float)entry->targetY * yscale;
    float z = Graphics_GetDepth();
    int64_t remaining = (int64_t)cols * rowCount * 6;
    int tile = 0;
    while (remaining > 0) {
        int64_t chunk = remaining < GR_Batch_MaxVertices() ? remaining : GR_Batch_MaxVertices();
        // Each allocation holds whole tiles, so no tile is split between two: a limit of 1000
        // vertices becomes 996, or 166 tiles. The loop below writes six at a time, so the limit
        // must be at least 6.
        if (chunk > 6) chunk -= chunk % 6;
        VertexTextured* v =
            (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, page->texture, VERTEX_FORMAT_TEXTURED, (int)chunk);
        for (int64_t k = 0; k < chunk; k += 6, ++tile) {
            // tile runs on across allocations and goes down each column first: with 3 rows, tile 7
            // is column 2, row 1.
            int i = tile / rowCount, j = tile % rowCount;
            // Each position is computed from its index instead of adding steps up, so rounding
            // errors do not build up across the grid.
            float left = x0 + (float)i * tw + ox, top = y0 + (float)j * th + oy;
            float right = left + w, bottom = top + h;
            const VertexTextured tl{uv[0], uv[1], colours[0], left, top, z};
            const VertexTextured tr{uv[2], uv[1], colours[1], right, top, z};
            const VertexTextured br{uv[2], uv[3], colours[2], right, bottom, z};
            const VertexTextured bl{uv[0], uv[3], colours[3], left, bottom, z};
            v[k] = tl;
            v[k + 1] = tr;
            v[k + 2] = br;
            v[k + 3] = br;
            v[k + 4] = bl;
            v[k + 5] = tl;
        }
        remaining -= chunk;
    }
    return true;
}
