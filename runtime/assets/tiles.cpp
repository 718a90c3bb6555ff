/*
 * Keeps a room's tiles in one growable array. Tile data goes from the game file through
 * Room_ReadTileRecords into a room's records, and Room_CopyTiles turns those records, or another
 * room's live tiles, into a working array that the CRoom methods then search, edit and sort.
 * Layers have no object of their own: a layer is whichever tiles compare exactly equal in depth.
 * lastTileIndex is a shortcut to the tile last found or added, and since removals can leave it on
 * a different tile, FindTile checks the id before using it.
 */
#include "assets/tiles.h"

#include <cstdlib>
#include <cstring>

#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/room.h"

// A negative scale extends the tile left or up from its position: x 100, width 32 and xscale -2
// give the corners 100 and 36, returned as x0 36 and x1 100.
void LegacyTile_Area(const LegacyTile& t, float* x0, float* y0, float* x1, float* y1) {
    float ax = t.x, bx = t.x + (float)t.width * t.xscale;
    float ay = t.y, by = t.y + (float)t.height * t.yscale;
    *x0 = ax < bx ? ax : bx;
    *x1 = ax < bx ? bx : ax;
    *y0 = ay < by ? ay : by;
    *y1 = ay < by ? by : ay;
}

namespace {
bool Contains(const LegacyTile& t, float px, float py) {
    float x0, y0, x1, y1;
    LegacyTile_Area(t, &x0, &y0, &x1, &y1);
    // The right and bottom edges are excluded, so a point on the border of two adjoining tiles
    // belongs to one of them, and a tile of zero width or height contains no point.
    return x0 <= px && px < x1 && y0 <= py && py < y1;
}

// Keeps, in order, the tiles for which drop is false; an emptied array is freed.
template <typename F>
void Filter(CRoom* room, F drop) {
    // Compacts in place: kept never passes i, so no tile is overwritten before drop has seen it.
    // Dropping depth 5 from 5, 0, 5, 2 leaves 0, 2.
    int kept = 0;
    for (int i = 0; i < room->tileCount; ++i)
        if (!drop(room->tiles[i])) room->tiles[kept++] = room->tiles[i];
    room->tileCount = kept;
    if (kept == 0) room->FreeTiles();
}
}  // namespace

void CRoom::FreeTiles() {
    free(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    lastTileIndex = -1;
}

int CRoom::AppendTile(const LegacyTile& tile) {
    if (tileCount >= tileCapacity) {
        int capacity = tileCapacity + 10;
        auto* grown = (LegacyTile*)realloc(tiles, sizeof(LegacyTile) * (size_t)capacity);
        // On failure realloc leaves the old block alone, so the existing tiles stay usable.
        if (!grown) return -1;
        tiles = grown;
        tileCapacity = capacity;
    }
    LegacyTile& t = tiles[tileCount];
    t = tile;
    // The id in the passed tile is replaced by the next one from the global counter.
    t.id = ++g_LastTileId;
    lastTileIndex = tileCount;
    return tileCount++;
}

void CRoom::DeleteTileAt(int index) {
    if (index < 0 || index >= tileCount) return;
    // memmove because the ranges overlap; deleting index 1 of 5 moves three tiles down.
    memmove(tiles + index, tiles + index + 1, sizeof(LegacyTile) * (size_t)(tileCount - index - 1));
    --tileCount;
    if (tileCount == 0) FreeTiles();
    else if (lastTileIndex >= tileCount) lastTileIndex = -1;
}

int CRoom::FindTile(int id) {
    if (lastTileIndex >= 0 && lastTileIndex < tileCount && tiles[lastTileIndex].id == id) return lastTileIndex;
    for (int i = 0; i < tileCount; ++i)
        if (tiles[i].id == id) return lastTileIndex = i;
    return -1;
}

int CRoom::FindTileAtPoint(float depth, float x, float y) {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < tileCount; ++i) {
        const LegacyTile& t = tiles[i];
        if (t.depth != depth || !Contains(t, x, y)) continue;
        float x0, y0, x1, y1;
        LegacyTile_Area(t, &x0, &y0, &x1, &y1);
        float dx = (x0 + x1) * 0.5f - x, dy = (y0 + y1) * 0.5f - y;
        float d = dx * dx + dy * dy;
        // Squared distances order the same as real ones, and the strict comparison lets the
        // earliest tile win a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CRoom::DeleteTilesAtPoint(float depth, float x, float y) {
    Filter(this, [&](const LegacyTile& t) { return t.depth == depth && Contains(t, x, y); });
}

void CRoom::DeleteTileLayer(float depth) {
    Filter(this, [&](const LegacyTile& t) { return t.depth == depth; });
}

void CRoom::HideTileLayer(float depth) {
    for (int i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = false;
}

void CRoom::ShowTileLayer(float depth) {
    for (int i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = true;
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
    for (int i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
    for (int i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) {
            tiles[i].x += dx;
            tiles[i].y += dy;
        }
}

void CRoom::SortTiles() {
    int i = 1;
    while (i < tileCount && tiles[i - 1].depth >= tiles[i].depth) ++i;
    // Already in descending depth, so nothing moves and lastTileIndex stays valid. Otherwise the
    // tiles before i are sorted and the insertion starts there.
    if (i >= tileCount) return;
    // Insertion sort: stable, and cheap for the nearly sorted arrays frames leave behind.
    for (; i < tileCount; ++i) {
        LegacyTile t = tiles[i];
        int j = i;
        while (j > 0 && tiles[j - 1].depth < t.depth) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = t;
    }
    lastTileIndex = -1;
}

bool Room_ReadTileRecords(CRoom* room, uint32_t listOffset, const char* roomName) {
    free(room->tileRecords);
    room->tileRecords = nullptr;
    room->tileRecordCount = 0;
    if (listOffset == 0) return true;
    ByteReader r(g_GameData, g_GameDataSize, listOffset);
    int32_t count = r.I32();
    // The 64-bit product keeps a huge count from wrapping round and passing the check.
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the tile list of room %s lies outside the file", roomName);
    if (count == 0) return true;
    room->tileRecords = (LegacyTile*)malloc(sizeof(LegacyTile) * (size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        ByteReader t(g_GameData, g_GameDataSize, r.U32());
        LegacyTile tile;
        tile.x = (float)t.I32();
        tile.y = (float)t.I32();
        tile.background = t.I32();
        tile.left = t.I32();
        tile.top = t.I32();
        tile.width = t.I32();
        tile.height = t.I32();
        tile.depth = (float)t.I32();
        tile.id = t.I32();
        tile.xscale = t.F32();
        tile.yscale = t.F32();
        uint32_t colour = t.U32();
        if (t.failed)
            return GameData_Fail("The game data file is damaged: a tile of room %s lies outside the file", roomName);
        tile.blend = (int32_t)(colour & 0xFFFFFF);
        // The top byte is the alpha, the low three the blend: 0x80FFFFFF gives blend 0xFFFFFF and
        // alpha 128/255, about 0.5.
        tile.alpha = (float)(colour >> 24) / 255.0f;
        tile.visible = true;
        room->tileRecords[room->tileRecordCount++] = tile;
    }
    return true;
}

void Room_CopyTiles(CRoom* room, const CRoom* source, bool fromRecords) {
    room->FreeTiles();
    const LegacyTile* from = fromRecords ? source->tileRecords : source->tiles;
    int count = fromRecords ? source->tileRecordCount : source->tileCount;
    if (count <= 0 || !from) return;
    room->tiles = (LegacyTile*)malloc(sizeof(LegacyTile) * (size_t)count);
    memcpy(room->tiles, from, sizeof(LegacyTile) * (size_t)count);
    // Ids are copied unchanged, unlike in AppendTile. With no spare capacity, the next append
    // reallocates.
    room->tileCount = room->tileCapacity = count;
}
