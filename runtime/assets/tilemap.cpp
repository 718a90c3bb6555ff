// Tilemap cells: the room point under a cell and resizing.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "assets/background.h"
#include "assets/layers.h"
#include "core/game_data.h"

// Turns a room point into a tilemap's column and row, and gives a tilemap a new size while keeping
// the cells that both sizes share. The lookup takes the map and layer offsets off the point, tests
// the rest against the map's span in pixels and scales it down by the tile size. Column and row
// are written only when the point is inside.
TilemapPixelResult Tilemap_PixelToCell(const CLayerTilemapElement* map, const CLayer* layer, double x, double y,
                                       int* column, int* row) {
    if (!map->cells) return TILEMAP_PIXEL_CORRUPTED;
    const CBackground* set = Background_Get(map->tileset);
    if (!set || set->tileWidth <= 0 || set->tileHeight <= 0) return TILEMAP_PIXEL_NO_TILESET;
    float ox = map->x + (layer ? layer->xoffset : 0.0f), oy = map->y + (layer ? layer->yoffset : 0.0f);
    float dx = (float)x - ox, dy = (float)y - oy;
    float spanX = (float)((int64_t)set->tileWidth * map->width), spanY = (float)((int64_t)set->tileHeight * map->height);
    // Written as negated tests so that NaN lands outside.
    if (!(dx >= 0) || !(dx < spanX) || !(dy >= 0) || !(dy < spanY)) return TILEMAP_PIXEL_OUTSIDE;
    *column = (int)std::floor((double)(dx * (1.0f / (float)set->tileWidth)));
    *row = (int)std::floor((double)(dy * (1.0f / (float)set->tileHeight)));
    return TILEMAP_PIXEL_INSIDE;
}

void Tilemap_Resize(CLayerTilemapElement* map, int width, int height) {
    if (!map || (width == map->width && height == map->height)) return;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // Zeroed, so added cells hold tile index 0. The new block is made before the old one is freed:
    // a failed allocation leaves the map as it was.
    uint32_t* cells = (uint32_t*)calloc((size_t)width * (size_t)height, 4);
    if (!cells) return;
    if (map->cells) {
        int rows = height < map->height ? height : map->height;
        int cols = width < map->width ? width : map->width;
        // Copied row by row because the stride changes: going from 4 to 6 columns, row 1 moves
        // from index 4 to index 6.
        for (int r = 0; r < rows; ++r)
            memcpy(cells + (size_t)r * (size_t)width, map->cells + (size_t)r * (size_t)map->width, (size_t)cols * 4);
        free(map->cells);
    }
    map->cells = cells;
    map->width = width;
    map->height = height;
}
