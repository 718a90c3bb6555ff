// The tile-cell, tilemap and tile-set builtins, and the immediate tile and tilemap drawing.
#include <cmath>
#include <cstring>

#include "assets/background.h"
#include "assets/layers.h"
#include "assets/layers_builtin_args.h"
#include "core/room.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "script/builtins.h"
#include "script/instance.h"

namespace {
// Gives scripts access to cell words, tilemaps and tile sets. A cell is one 32-bit word: the low
// 19 bits are the tile index, and single bits above them mirror, flip and rotate the tile. The
// cell-word functions only compute on a number, so a script reads a word, changes it and stores it
// back with a separate call. The map functions find their element through MapArg in the target
// room, and the pixel functions go on through PixelCell. Most results are preset to a failure
// value, so an early return needs no further work.
constexpr uint32_t CELL_INDEX = 0x7FFFF, CELL_KEEP = 0xFFF80000u;
// Bits 28, 29 and 30. They lie inside CELL_KEEP, so replacing or clearing the index leaves a
// tile's orientation alone.
constexpr uint32_t CELL_MIRROR = 0x10000000, CELL_FLIP = 0x20000000, CELL_ROTATE = 0x40000000;

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }
// The old value is released before the overwrite, since plain assignment would drop whatever
// result still held.
void SetBool(RValue& result, bool b) {
    RValue_Free(&result);
    result = RValue_Bool(b);
}

// Argument 0 names the map. When layer is given it receives the layer the element is on, which the
// pixel lookups need for the layer's offset. A null return means no tilemap element was found, and
// callers must test for it.
CLayerTilemapElement* MapArg(const RValue* args, CLayer** layer = nullptr) {
    return Layer_ElementFromArg<CLayerTilemapElement>(Layer_GetTargetRoom(), args, 0, LE_TILEMAP, layer);
}

// ---- Cell words ----

// Cell-word builtins read a signed 32-bit cell and give a signed 32-bit result.
#define CELL_SETTER(name, bit)                                              \
    LAYER_BUILTIN(name) {                                                   \
        SetReal(result, -1);                                                \
        if (!Layer_CheckCount(argc, 2, #name)) return;                      \
        uint32_t cell = (uint32_t)Arg_GetInt32(args, 0);                    \
        cell = Arg_GetReal(args, 1) > 0.5 ? (cell | bit) : (cell & ~bit);   \
        SetReal(result, (int32_t)cell);                                     \
    }
// A second argument above 0.5 sets the bit, anything else clears it. Cell 5 with mirror on gives
// 0x10000005, which is 268435461; with mirror off again it gives 5. The macro's name is at once
// the C++ function and the name in the wrong-count text.
CELL_SETTER(tile_set_mirror, CELL_MIRROR)
CELL_SETTER(tile_set_flip, CELL_FLIP)
CELL_SETTER(tile_set_rotate, CELL_ROTATE)

LAYER_BUILTIN(F_TileSetEmpty) {
    // This -1 stays as the result when the count is wrong.
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "tile_set_empty")) return;
    // Only the index goes: 0x10000005 becomes 0x10000000, an empty cell that still carries its
    // mirror bit.
    SetReal(result, (int32_t)((uint32_t)Arg_GetInt32(args, 0) & CELL_KEEP));
}

LAYER_BUILTIN(F_TileSetIndex) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 2, "tile_set_index")) return;
    uint32_t cell = (uint32_t)Arg_GetInt32(args, 0), index = (uint32_t)Arg_GetInt32(args, 1);
    // The old index is cut out before the new one is put in, so the two never mix: cell 0x20000007
    // with index 12 gives 0x2000000C.
    SetReal(result, (int32_t)(index | (cell & CELL_KEEP)));
}

// The getters' wrong-count texts name them with a tilemap_ prefix.
#define CELL_GETTER(name, message, expr)                            \
    LAYER_BUILTIN(name) {                                           \
        SetReal(result, -1);                                        \
        if (!Layer_CheckCount(argc, 1, message)) return;            \
        uint32_t cell = (uint32_t)Arg_GetInt32(args, 0);            \
        SetReal(result, (int32_t)(expr));                           \
    }
// Empty is judged by the index bits alone, so 0x10000000 counts as empty although the word is not
// 0. The three orientation getters shift their bit down and give 0 or 1.
CELL_GETTER(tile_get_empty, "tilemap_tile_get_empty", (cell & CELL_INDEX) == 0 ? 1 : 0)
CELL_GETTER(tile_get_index, "tilemap_tile_get_index", cell & CELL_INDEX)
CELL_GETTER(tile_get_mirror, "tilemap_tile_get_mirror", (cell >> 28) & 1)
CELL_GETTER(tile_get_flip, "tilemap_tile_get_flip", (cell >> 29) & 1)
CELL_GETTER(tile_get_rotate, "tilemap_tile_get_rotate", (cell >> 30) & 1)

// ---- Tilemap getters and setters ----

#define MAP_GETTER(name, expr, notFound)                            \
    LAYER_BUILTIN(name) {                                           \
        SetReal(result, -1);                                        \
        if (!Layer_CheckCount(argc, 1, #name)) return;              \
        CLayerTilemapElement* map = MapArg(args);                   \
        if (!map) {                                                 \
            if (notFound) Console_Debug("%s", (const char*)notFound); \
            return;                                                 \
        }                                                           \
        SetReal(result, (double)(expr));                            \
    }
MAP_GETTER(tilemap_get_x, map->x, nullptr)
MAP_GETTER(tilemap_get_y, map->y, nullptr)
MAP_GETTER(tilemap_get_width, map->width, nullptr)
MAP_GETTER(tilemap_get_height, map->height, nullptr)
MAP_GETTER(tilemap_get_tileset, map->tileset, nullptr)
MAP_GETTER(tilemap_get_frame, map->frame, "tilemap_get_frame() - couldn't find specified tilemap\n")
MAP_GETTER(tilemap_get_mask, map->mask, nullptr)

void TileSize(RValue& result, int argc, RValue* args, const char* name, bool height) {
    // Both tile size getters end here, and height picks the side. The size belongs to the tile set
    // and not to the map, so it changes when the map is given another tile set.
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, name)) return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map) return;
    const CBackground* set = Background_Get(map->tileset);
    // A map can name a tile set that does not exist. That is reported, unlike a missing map, which
    // returns -1 without a word.
    if (!set) {
        Layer_ReportText(name, "could not find tileset for this map");
        return;
    }
    SetReal(result, height ? set->tileHeight : set->tileWidth);
}
LAYER_BUILTIN(F_TilemapGetTileWidth) { TileSize(result, argc, args, "tilemap_get_tile_width", false); }
LAYER_BUILTIN(F_TilemapGetTileHeight) { TileSize(result, argc, args, "tilemap_get_tile_height", true); }

// Setters leave -1 in result on success too, so a script cannot tell from it whether the map was
// found. The statement runs only with a map in hand, and it can use map and args by name.
#define MAP_SETTER(name, statement)                                 \
    LAYER_BUILTIN(name) {                                           \
        SetReal(result, -1);                                        \
        if (!Layer_CheckCount(argc, 2, #name)) return;              \
        if (CLayerTilemapElement* map = MapArg(args)) { statement; } \
    }
// Position and tile set are plain stores. The two size setters go through Tilemap_Resize instead,
// each passing the map's present other side, so cells that still fit keep their column and row.
MAP_SETTER(tilemap_x, map->x = (float)Arg_GetReal(args, 1))
MAP_SETTER(tilemap_y, map->y = (float)Arg_GetReal(args, 1))
MAP_SETTER(tilemap_tileset, map->tileset = Arg_GetInt32(args, 1))
MAP_SETTER(tilemap_set_width, Tilemap_Resize(map, Arg_GetInt32(args, 1), map->height))
MAP_SETTER(tilemap_set_height, Tilemap_Resize(map, map->width, Arg_GetInt32(args, 1)))

LAYER_BUILTIN(F_TilemapSetMask) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 2, "tilemap_set_mask")) return;
    // Stored cells are not touched by the mask. It is applied when the map is drawn and when a new
    // cell's index is checked, so setting a wider mask brings hidden bits back.
    if (CLayerTilemapElement* map = MapArg(args)) map->mask = Arg_GetUInt32(args, 1);
    else Console_Debug("tilemap_set_mask() - couldn't find specified tilemap\n");
}

LAYER_BUILTIN(F_TilemapClear) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 2, "tilemap_clear")) return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map) return;
    // The cell block is tested before use here and in the other functions that read or write
    // cells.
    if (!map->cells) {
        Error_Display("tilemap_clear() - tilemap element corrupted", false);
        return;
    }
    uint32_t cell = (uint32_t)Arg_GetInt32(args, 1);
    // Widened before multiplying, so the product is not formed in 32-bit int.
    size_t n = (size_t)map->width * (size_t)map->height;
    // The whole word goes into each cell, orientation bits included, and the index is not compared
    // with the tile set's count.
    for (size_t i = 0; i < n; ++i) map->cells[i] = cell;
}

LAYER_BUILTIN(F_TilemapSetGlobalMask) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "tilemap_set_global_mask")) return;
    // One value shared by all tilemaps: it is combined with each map's own mask when maps are
    // drawn and indices checked, and draw_tile applies it as well.
    g_TilemapGlobalMask = Arg_GetUInt32(args, 0);
}

LAYER_BUILTIN(F_TilemapGetGlobalMask) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 0, "tilemap_get_global_mask")) return;
    SetReal(result, g_TilemapGlobalMask);
}

// ---- Cells ----

bool InMap(const CLayerTilemapElement* map, int x, int y) { return x >= 0 && y >= 0 && x < map->width && y < map->height; }

// The index as drawing will see it, after both masks. With a map mask of 0xFF and the global mask
// all ones, cell 0x105 is checked as 5, so a set of 100 tiles accepts it although the bare index
// is 261.
uint32_t TileIndexToCheck(const CLayerTilemapElement* map, uint32_t cell) {
    return cell & map->mask & g_TilemapGlobalMask & CELL_INDEX;
}

LAYER_BUILTIN(F_TilemapGet) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 3, "tilemap_get")) return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        Console_Debug("tilemap_get() - couldn't find specified tilemap\n");
        return;
    }
    if (!map->cells) {
        Error_Display("tilemap_get() - tilemap element corrupted", false);
        return;
    }
    int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    // Cells lie row after row: in a map 20 wide, column 3 of row 2 is cell 43. A place outside the
    // map keeps the -1.
    if (InMap(map, x, y)) SetReal(result, map->cells[(size_t)y * (size_t)map->width + (size_t)x]);
}

LAYER_BUILTIN(F_TilemapSet) {
    // This function and tilemap_set_at_pixel answer true or false, not -1, and true comes only
    // after the cell was written.
    SetBool(result, false);
    if (argc != 4) {
        Error_Display("tilemap_set() - wrong number of arguments\n", false);
        return;
    }
    CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        Console_Debug("tilemap_set() - couldn't find specified tilemap\n");
        return;
    }
    if (!map->cells) {
        Console_Debug("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    uint32_t cell = (uint32_t)Arg_GetInt32(args, 1);
    int x = Arg_GetInt32(args, 2), y = Arg_GetInt32(args, 3);
    // A place outside the map gives false without a report.
    if (!InMap(map, x, y)) return;
    const CBackground* set = Background_Get(map->tileset);
    // The count itself is already too large: a set of 100 tiles takes 0 to 99. When the tile set
    // does not exist the check is skipped and the cell is stored.
    if (set && TileIndexToCheck(map, cell) >= (uint32_t)set->tileCount) {
        Console_Debug("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    // The word is stored unmasked; the masks only took part in the check.
    map->cells[(size_t)y * (size_t)map->width + (size_t)x] = cell;
    SetBool(result, true);
}

// The four builtins that take a room point: the cell under it, with their own reports.
bool PixelCell(const char* name, bool newline, const RValue* args, int xArg, CLayerTilemapElement** outMap,
               int* column, int* row) {
    // Filled in by MapArg, so the lookup can add the layer's offset to the map's own position.
    CLayer* layer = nullptr;
    CLayerTilemapElement* map = MapArg(args, &layer);
    if (!map) {
        Console_Debug("%s() - couldn't find specified tilemap\n", name);
        return false;
    }
    int c = 0, r = 0;
    char text[160];
    // The point's x is argument xArg and its y the next one. The getters pass 1;
    // tilemap_set_at_pixel passes 2, because its cell word sits between the map and the point.
    switch (Tilemap_PixelToCell(map, layer, Arg_GetReal(args, xArg), Arg_GetReal(args, xArg + 1), &c, &r)) {
        case TILEMAP_PIXEL_CORRUPTED:
            snprintf(text, sizeof text, "%s() - tilemap element corrupted%s", name, newline ? "\n" : "");
            Error_Display(text, false);
            return false;
        case TILEMAP_PIXEL_NO_TILESET:
            snprintf(text, sizeof text, "%s() - could not find tileset for this map%s", name, newline ? "\n" : "");
            Error_Display(text, false);
            return false;
        // A point beside the map is an ordinary answer, so it fails without a report, unlike the
        // two cases above.
        case TILEMAP_PIXEL_OUTSIDE: return false;
        case TILEMAP_PIXEL_INSIDE: break;
    }
    *outMap = map;
    *column = c;
    *row = r;
    // The three outputs are written only on this path; callers leave theirs unset and must not
    // read them after false.
    return true;
}

// Single-precision rounding can land right on the far edge: the cell stays inside the map.
size_t ClampedCell(const CLayerTilemapElement* map, int column, int row) {
    // The upper limit comes first and the lower one last, so the result is never negative. In a
    // map 10 wide, column 10 becomes 9.
    if (column >= map->width) column = map->width - 1;
    if (row >= map->height) row = map->height - 1;
    if (column < 0) column = 0;
    if (row < 0) row = 0;
    return (size_t)row * (size_t)map->width + (size_t)column;
}

LAYER_BUILTIN(F_TilemapGetAtPixel) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 3, "tilemap_get_at_pixel")) return;
    CLayerTilemapElement* map;
    int c, r;
    // PixelCell has already ruled out a map without cells, so the block can be indexed directly.
    if (PixelCell("tilemap_get_at_pixel", false, args, 1, &map, &c, &r))
        SetReal(result, map->cells[ClampedCell(map, c, r)]);
}

LAYER_BUILTIN(F_TilemapSetAtPixel) {
    SetBool(result, false);
    if (!Layer_CheckCount(argc, 4, "tilemap_set_at_pixel")) return;
    CLayerTilemapElement* map;
    int c, r;
    if (!PixelCell("tilemap_set_at_pixel", true, args, 2, &map, &c, &r)) return;
    uint32_t cell = (uint32_t)Arg_GetInt32(args, 1);
    const CBackground* set = Background_Get(map->tileset);
    // The set needs no null test: PixelCell fails when the map's tile set is not found. This
    // differs from tilemap_set, which stores the cell even without a tile set.
    if (TileIndexToCheck(map, cell) < (uint32_t)set->tileCount) {
        map->cells[ClampedCell(map, c, r)] = cell;
        SetBool(result, true);
    } else {
        Console_Debug("tilemap_set_at_pixel() - tile index outside tile set count\n");
    }
}

LAYER_BUILTIN(F_TilemapGetCellXAtPixel) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 3, "tilemap_get_cell_x_at_pixel")) return;
    CLayerTilemapElement* map;
    int c, r;
    if (PixelCell("tilemap_get_cell_x_at_pixel", false, args, 1, &map, &c, &r)) SetReal(result, c);
}

LAYER_BUILTIN(F_TilemapGetCellYAtPixel) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 3, "tilemap_get_cell_y_at_pixel")) return;
    CLayerTilemapElement* map;
    int c, r;
    if (PixelCell("tilemap_get_cell_y_at_pixel", false, args, 1, &map, &c, &r)) SetReal(result, r);
}

// ---- Drawing ----

float CallerDepth(const CInstance* self) {
    // Drawing done without an instance gets depth 0, and other depths are held between -16000 and
    // 16000: an instance at 20000 draws at 16000.
    float d = self ? self->depth : 0.0f;
    return d < -16000.0f ? -16000.0f : d > 16000.0f ? 16000.0f : d;
}

LAYER_BUILTIN(F_DrawTile) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 5, "draw_tile")) return;
    CBackground* set = Background_Get(Arg_GetInt32(args, 0));
    if (!set) {
        Console_Debug("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    uint32_t cell = (uint32_t)Arg_GetInt32(args, 1);
    // The bare index is checked, before the global mask that Tile_Draw applies. Index 0 passes
    // here, but Tile_Draw finds no picture for it and draws nothing.
    if ((cell & CELL_INDEX) >= (uint32_t)set->tileCount) {
        Console_Debug("draw_tile() - tile index outside tile set count\n");
        return;
    }
    int bounds[4];
    // The bounds are fetched for each call, so drawing follows the view in force at that moment.
    GR_GetViewBounds(bounds);
    Tile_Draw(bounds, set, cell, Arg_GetInt32(args, 2), (float)Arg_GetReal(args, 3), (float)Arg_GetReal(args, 4),
              CallerDepth(self));
}

LAYER_BUILTIN(F_DrawTilemap) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 3, "draw_tilemap")) return;
    CLayerTilemapElement* map = MapArg(args);
    if (!map) {
        Console_Debug("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    if (!map->cells) {
        Error_Display("draw_tilemap() - tilemap element corrupted", false);
        return;
    }
    int bounds[4];
    GR_GetViewBounds(bounds);
    // With no layer given, the map is drawn at the place from arguments 1 and 2 and its own x and
    // y are left out. The depth then comes from the calling instance.
    Tilemap_Draw(bounds, nullptr, map, (float)Arg_GetReal(args, 1), (float)Arg_GetReal(args, 2), CallerDepth(self));
}

// ---- Tile sets ----

LAYER_BUILTIN(F_TilesetGetTexture) {
    SetReal(result, -1);
    // There is no count check in the tile set functions; with no argument they act as if the tile
    // set did not exist.
    const CBackground* b = argc > 0 ? Background_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        RuntimeError_Report("Trying to get texture from non-existing background.", false);
        return;
    }
    RValue_Free(&result);
    result = RValue_Ptr((void*)b->GetTexture());
}

LAYER_BUILTIN(F_TilesetGetName) {
    RValue_Free(&result);
    // After the free, result is made undefined first, so RValue_InitString starts from a value
    // that owns nothing.
    result = RValue_Undefined();
    RValue_InitString(&result, Background_GetName(argc > 0 ? Arg_GetInt32(args, 0) : -1));
}
}  // namespace

// Shared with background_get_uvs (background_builtins.cpp).
void Background_GetUVs(const CBackground* b, double* out8);

namespace {
LAYER_BUILTIN(F_TilesetGetUVs) {
    SetReal(result, -1);
    const CBackground* b = argc > 0 ? Background_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        RuntimeError_Report("Trying to get texture from non-existing background.", false);
        return;
    }
    // Background_GetUVs fills eight numbers, and the same eight become the script's array.
    double uvs[8];
    Background_GetUVs(b, uvs);
    Layer_ResultArray(result, uvs, 8);
}
}  // namespace

// Functions made by the macros are registered under their own C++ name, the written-out ones under
// the name their messages use. A new builtin must be added here before scripts can call it by
// name.
void Layer_RegisterTilemapFunctions() {
    Function_Add("tileset_get_texture", F_TilesetGetTexture, 1);
    Function_Add("tileset_get_uvs", F_TilesetGetUVs, 1);
    Function_Add("tileset_get_name", F_TilesetGetName, 1);
    Function_Add("tilemap_get_x", tilemap_get_x, 1);
    Function_Add("tilemap_get_y", tilemap_get_y, 1);
    Function_Add("tilemap_x", tilemap_x, 2);
    Function_Add("tilemap_y", tilemap_y, 2);
    Function_Add("tilemap_get", F_TilemapGet, 3);
    Function_Add("tilemap_get_at_pixel", F_TilemapGetAtPixel, 3);
    Function_Add("tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3);
    Function_Add("tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3);
    Function_Add("tilemap_set", F_TilemapSet, 4);
    Function_Add("tilemap_set_at_pixel", F_TilemapSetAtPixel, 4);
    Function_Add("tilemap_tileset", tilemap_tileset, 2);
    Function_Add("tilemap_get_tileset", tilemap_get_tileset, 1);
    Function_Add("tilemap_get_tile_width", F_TilemapGetTileWidth, 1);
    Function_Add("tilemap_get_tile_height", F_TilemapGetTileHeight, 1);
    Function_Add("tilemap_get_width", tilemap_get_width, 1);
    Function_Add("tilemap_get_height", tilemap_get_height, 1);
    Function_Add("tilemap_set_width", tilemap_set_width, 1);
    Function_Add("tilemap_set_height", tilemap_set_height, 1);
    Function_Add("tilemap_get_frame", tilemap_get_frame, 1);
    Function_Add("tilemap_set_mask", F_TilemapSetMask, 2);
    Function_Add("tilemap_get_mask", tilemap_get_mask, 1);
    Function_Add("tilemap_set_global_mask", F_TilemapSetGlobalMask, 1);
    Function_Add("tilemap_get_global_mask", F_TilemapGetGlobalMask, 0);
    Function_Add("tilemap_clear", F_TilemapClear, 2);
    Function_Add("draw_tilemap", F_DrawTilemap, 3);
    Function_Add("draw_tile", F_DrawTile, 5);
    Function_Add("tile_set_empty", F_TileSetEmpty, 1);
    Function_Add("tile_set_index", F_TileSetIndex, 2);
    Function_Add("tile_set_flip", tile_set_flip, 2);
    Function_Add("tile_set_mirror", tile_set_mirror, 2);
    Function_Add("tile_set_rotate", tile_set_rotate, 2);
    Function_Add("tile_get_empty", tile_get_empty, 1);
    Function_Add("tile_get_index", tile_get_index, 1);
    Function_Add("tile_get_flip", tile_get_flip, 1);
    Function_Add("tile_get_mirror", tile_get_mirror, 1);
    Function_Add("tile_get_rotate", tile_get_rotate, 1);
}
