// Tiles from a tile set: one tile (draw_tile) and whole tilemaps (layers and draw_tilemap). Simple
// tile sets write their six vertices straight into the batch; tile sets on trimmed page entries go
// through the general part writer.
#include <cmath>
#include <utility>

#include "assets/background.h"
#include "assets/layers.h"
#include "graphics/batch.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/texture.h"

namespace {
// Draws tiles as textured quads. TileSet_GetTileGeometry first finds the texture and the spacing
// of the pictures in it; PictureOf then turns a cell's tile index and the frame into a picture
// number, where 0 means nothing to draw. From there the geometry's simple flag chooses the path:
// WriteTile puts six vertices into batch memory, or DrawTileGeneral hands the picture to the page
// entry writer. Masks are applied to the cell before its index or orientation bits are used.
// Tilemap_Draw reserves batch space in blocks and gives back what empty cells left over.
constexpr uint32_t CELL_INDEX = 0x7FFFF;
constexpr uint32_t CELL_MIRROR = 0x10000000, CELL_FLIP = 0x20000000, CELL_ROTATE = 0x40000000;

struct TileGeometry {
    // The offsets lead to the first picture, the tile sizes span one picture and the steps lead
    // from one picture to the next. These six are filled in only when simple is true; the general
    // path works from the ratios alone.
    DeviceTexture* texture = nullptr;
    float uOffset = 0, vOffset = 0, uTile = 0, vTile = 0, uStep = 0, vStep = 0;
    float xRatio = 1, yRatio = 1;
    bool simple = true;
};

// What drawing from the set needs: the texture and the picture grid in texture coordinates.
bool TileSet_GetTileGeometry(const CBackground* set, TileGeometry* g) {
    if (!set || !set->IsTileSet()) return false;
    // A texture of the set's own comes before the page entry. Here the whole texture is the
    // picture, so the set's width and height turn pixels into texture coordinates.
    if (set->texture >= 0 && GR_Texture_Exists(set->texture) && set->width > 0 && set->height > 0) {
        TextureEntry* t = GR_Texture_GetEntry(set->texture);
        g->texture = t->texture;
        float w = (float)set->width, h = (float)set->height;
        g->uTile = (float)set->tileWidth / w;
        g->vTile = (float)set->tileHeight / h;
        g->uOffset = (float)set->borderX / w;
        g->vOffset = (float)set->borderY / h;
        // Each picture has a border on both sides. With tiles of 16, a border of 2 and a width of
        // 256, the first picture starts at 2/256 and the next one 20/256 further on.
        g->uStep = 2 * g->uOffset + g->uTile;
        g->vStep = 2 * g->vOffset + g->vTile;
        g->xRatio = g->yRatio = 1;
        g->simple = true;
        return g->texture != nullptr;
    }
    const TexturePageEntry* e = set->entry;
    if (!e) return false;
    TextureEntry* page = GR_Texture_GetEntry(e->texture);
    if (!page || !page->texture || e->boundingWidth <= 0 || e->boundingHeight <= 0) return false;
    g->texture = page->texture;
    // Page pixels for each pixel of the untrimmed image. An image 512 wide that takes 256 on the
    // page has ratio 0.5, so a 16 pixel tile covers 8 page pixels.
    g->xRatio = (float)e->sourceWidth / (float)e->boundingWidth;
    g->yRatio = (float)e->sourceHeight / (float)e->boundingHeight;
    // When the entry does not fill its bounding box, a picture's place in the image no longer
    // gives its place on the page by scaling alone, so the fixed grid below cannot be used.
    if (e->targetX != 0 || e->targetY != 0 || e->targetWidth != e->boundingWidth ||
        e->targetHeight != e->boundingHeight) {
        g->simple = false;
        // DrawTileGeneral divides by both ratios, so neither may be 0.
        return g->xRatio > 0 && g->yRatio > 0;
    }
    float tw = page->inverseWidth, th = page->inverseHeight;
    g->uTile = (float)set->tileWidth * tw * g->xRatio;
    g->vTile = (float)set->tileHeight * th * g->yRatio;
    float uBorder = (float)set->borderX * tw * g->xRatio, vBorder = (float)set->borderY * th * g->yRatio;
    // The grid begins where the entry sits on the page, one border further in.
    g->uOffset = (float)e->sourceX * tw + uBorder;
    g->vOffset = (float)e->sourceY * th + vBorder;
    g->uStep = 2 * uBorder + g->uTile;
    g->vStep = 2 * vBorder + g->vTile;
    g->simple = true;
    return true;
}

// The picture index of a cell's tile at a frame; 0 draws nothing. Tiles past the set's count have
// no frames and draw nothing rather than read past the frame table.
uint32_t PictureOf(const CBackground* set, uint32_t tile, int frame) {
    if (tile == 0 || (int64_t)tile >= (int64_t)set->tileCount || !set->frameTable) return 0;
    // Frames repeat, and negative ones count back from the end: with 4 frames, frame 6 is 2 and
    // frame -1 is 3. For tile 5 at frame 6 the table entry is 5 * 4 + 2 = 22.
    int f = frame % set->framesPerTile;
    if (f < 0) f += set->framesPerTile;
    return set->frameTable[(size_t)tile * (size_t)set->framesPerTile + (size_t)f];
}

// Six vertices of one tile: the quad always covers the cell; the bits permute the texture corners.
inline void WriteTile(VertexTextured* v, const TileGeometry& g, const CBackground* set, uint32_t picture,
                      uint32_t cell, float x, float y, float depth) {
    // Pictures are numbered along the rows: with 16 columns, picture 37 is column 5 of row 2.
    uint32_t column = picture % (uint32_t)set->columns, row = picture / (uint32_t)set->columns;
    float u0 = g.uOffset + (float)column * g.uStep, v0 = g.vOffset + (float)row * g.vStep;
    float u1 = u0 + g.uTile, v1 = v0 + g.vTile;
    // Mirror and flip come before the turn, so they act on the tile's own axes. Turning first
    // would give a different picture when one of them is combined with rotation.
    if (cell & CELL_MIRROR) std::swap(u0, u1);
    if (cell & CELL_FLIP) std::swap(v0, v1);
    // Texture corners shown at top-left, top-right, bottom-right, bottom-left.
    float cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
    if (cell & CELL_ROTATE) {
        // A quarter turn clockwise: each corner's texture moves one place on.
        float tu = cu[3], tv = cv[3];
        // Moved from the last corner down so that no value is overwritten before it is copied; the
        // old last corner was saved for the first place.
        cu[3] = cu[2]; cv[3] = cv[2];
        cu[2] = cu[1]; cv[2] = cv[1];
        cu[1] = cu[0]; cv[1] = cv[0];
        cu[0] = tu; cv[0] = tv;
    }
    float x1 = x + (float)set->tileWidth, y1 = y + (float)set->tileHeight;
    const VertexTextured tl{cu[0], cv[0], 0xFFFFFFFFu, x, y, depth};
    const VertexTextured tr{cu[1], cv[1], 0xFFFFFFFFu, x1, y, depth};
    const VertexTextured br{cu[2], cv[2], 0xFFFFFFFFu, x1, y1, depth};
    const VertexTextured bl{cu[3], cv[3], 0xFFFFFFFFu, x, y1, depth};
    // Two triangles that share the edge from top right to bottom left.
    v[0] = tl;
    v[1] = tr;
    v[2] = bl;
    v[3] = bl;
    v[4] = tr;
    v[5] = br;
}

// The trimmed-entry path: the picture as a part of the untrimmed image, mirrored and flipped by
// negative scales and turned by -90 degrees.
void DrawTileGeneral(const TileGeometry& g, const CBackground* set, uint32_t picture, uint32_t cell, float x,
                     float y) {
    uint32_t column = picture % (uint32_t)set->columns, row = picture / (uint32_t)set->columns;
    // Sizes are in page pixels, scaled by the ratios, and the scales below divide by the same
    // ratios. With ratio 0.5 a 16 pixel tile is 8 wide here and drawn at scale 2, so it comes out
    // at 16.
    float bx = (float)set->borderX * g.xRatio, by = (float)set->borderY * g.yRatio;
    float tw = (float)set->tileWidth * g.xRatio, th = (float)set->tileHeight * g.yRatio;
    float left = (2 * bx + tw) * (float)column + bx, top = (2 * by + th) * (float)row + by;
    bool mirror = (cell & CELL_MIRROR) != 0, flip = (cell & CELL_FLIP) != 0, rotate = (cell & CELL_ROTATE) != 0;
    float xscale = (mirror ? -1.0f : 1.0f) / g.xRatio, yscale = (flip ? -1.0f : 1.0f) / g.yRatio;
    float px, py, angle = 0;
    if (!rotate) {
        // A negative scale draws back from the anchor, so the anchor moves to the opposite side
        // and the tile still covers its cell.
        px = mirror ? x + (float)set->tileWidth : x;
        py = flip ? y + (float)set->tileHeight : y;
    } else {
        angle = -90.0f * 3.14159265358979f / 180.0f;
        // After the turn the picture's width runs down the screen and its height runs to the left,
        // so the anchor starts at the right. Flip now turns the horizontal direction round, and
        // mirror the vertical one.
        px = flip ? x : x + (float)set->tileHeight;
        py = mirror ? y + (float)set->tileWidth : y;
    }
    GR_PageEntry_DrawGeneral(set->entry, left, top, tw, th, px, py, xscale, yscale, angle, 0xFFFFFF, 0xFFFFFF,
                             0xFFFFFF, 0xFFFFFF, 1.0f);
}
}  // namespace

void Tile_Draw(const int* bounds, CBackground* set, uint32_t cell, int frame, float x, float y, float depth) {
    if (!bounds || !set) return;
    TileGeometry g;
    if (!TileSet_GetTileGeometry(set, &g)) return;
    // Only the global mask applies, as a single tile has no map. It comes before the index is
    // taken and can also remove the orientation bits.
    cell &= g_TilemapGlobalMask;
    uint32_t picture = PictureOf(set, cell & CELL_INDEX, frame);
    if (picture == 0) return;
    if (!g.simple) {
        DrawTileGeneral(g, set, picture, cell, x, y);
        return;
    }
    auto* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, g.texture, VERTEX_FORMAT_TEXTURED, 6);
    WriteTile(v, g, set, picture, cell, x, y, depth);
}

void Tilemap_Draw(const int* bounds, const CLayer* layer, const CLayerTilemapElement* map, float x, float y,
                  float depth) {
    if (!bounds || !map || !map->cells || map->width <= 0 || map->height <= 0) return;
    CBackground* set = Background_Get(map->tileset);
    TileGeometry g;
    if (!TileSet_GetTileGeometry(set, &g)) return;
    float ox = x, oy = y;
    // A map drawn for a layer takes its place from the map and the layer, and its depth from the
    // current graphics depth; the x, y and depth passed in then count for nothing.
    if (layer) {
        ox = map->x + layer->xoffset;
        oy = map->y + layer->yoffset;
        depth = Graphics_GetDepth();
    }
    const uint32_t mask = map->mask & g_TilemapGlobalMask;
    const float fr = map->frame;
    // The frame is a float. NaN, infinities and values too large for an int become frame 0, since
    // converting them would be undefined.
    const int frame = std::isfinite(fr) && std::fabs(fr) < 2147483647.0f ? (int)fr : 0;
    const int tw = set->tileWidth, th = set->tileHeight;
    if (!g.simple) {
        // This path visits the whole map, with no limit to the view.
        for (int row = 0; row < map->height; ++row)
            for (int col = 0; col < map->width; ++col) {
                uint32_t cell = map->cells[(size_t)row * (size_t)map->width + (size_t)col] & mask;
                uint32_t picture = PictureOf(set, cell & CELL_INDEX, frame);
                if (picture) DrawTileGeneral(g, set, picture, cell, ox + (float)(col * tw), oy + (float)(row * th));
            }
        return;
    }
    // Only the cells the view bounds reach.
    const int64_t tx = std::isfinite(ox) ? (int64_t)std::trunc(ox) : 0, ty = std::isfinite(oy) ? (int64_t)std::trunc(oy) : 0;
    // The end is exclusive, and the added tile keeps the one that the right edge cuts. With the
    // map at 0, tiles of 16 and a right bound of 100, c1 is 116 / 16 = 7, so column 6, from 96 to
    // 112, is still drawn.
    int64_t c0 = ((int64_t)bounds[0] - tx) / tw, c1 = ((int64_t)bounds[2] + tw - tx) / tw;
    int64_t r0 = ((int64_t)bounds[1] - ty) / th, r1 = ((int64_t)bounds[3] + th - ty) / th;
    // The clamps keep the loops inside the cell block when the view reaches past the map; a view
    // fully beside it leaves an empty range.
    if (c0 < 0) c0 = 0;
    if (r0 < 0) r0 = 0;
    if (c1 > map->width) c1 = map->width;
    if (r1 > map->height) r1 = map->height;
    if (c0 >= c1 || r0 >= r1) return;
    const int64_t visit = (c1 - c0) * (r1 - r0);
    const int64_t perBlock = GR_Batch_MaxVertices() / 6;
    int64_t visited = 0, left = 0;
    VertexTextured* v = nullptr;
    const uint32_t* frames = set->frameTable;
    const uint32_t fpt = (uint32_t)set->framesPerTile, count = (uint32_t)set->tileCount;
    uint32_t slot = (uint32_t)(frame % set->framesPerTile);
    // The second remainder handles exact multiples: with 4 frames, frame -4 gives 0 + 4, which
    // must become 0 again, while frame -1 gives 3.
    if (frame < 0) slot = (uint32_t)(frame % set->framesPerTile + set->framesPerTile) % fpt;
    for (int64_t row = r0; row < r1; ++row) {
        const uint32_t* cells = map->cells + (size_t)row * (size_t)map->width;
        float cy = oy + (float)(row * th);
        // The visited count goes up for skipped cells too, so visit minus visited is the number of
        // cells still to come, this one included.
        for (int64_t col = c0; col < c1; ++col, ++visited) {
            uint32_t cell = cells[col] & mask;
            uint32_t tile = cell & CELL_INDEX;
            if (tile == 0 || tile >= count) continue;
            uint32_t picture = frames[(size_t)tile * fpt + slot];
            if (picture == 0) continue;
            // Space is reserved at the first cell that has a picture, so a view of empty cells
            // reserves nothing. The block is sized for the cells still to come, up to what one
            // batch holds.
            if (left == 0) {
                int64_t n = visit - visited;
                if (n > perBlock) n = perBlock;
                v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, g.texture, VERTEX_FORMAT_TEXTURED,
                                                    (int)(n * 6));
                left = n;
            }
            WriteTile(v, g, set, picture, cell, ox + (float)(col * tw), cy, depth);
            v += 6;
            --left;
        }
    }
    // A new block is taken only when the last is used up, so only the final one can have room
    // left. With 40 cells reserved and 25 drawn, 15 * 6 = 90 vertices go back; kept, they would be
    // drawn with whatever the memory held.
    if (left > 0) GR_Batch_Unreserve((int)(left * 6));
}
