// Legacy room tiles: rectangles cut from backgrounds, placed at a position and a depth. A room's
// tiles of one depth form a tile layer; the running room keeps them in one array that the room
// drawing sorts by depth and merges with the instances.
#pragma once
#include <cstdint>

struct CRoom;

struct LegacyTile {
    float x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
    bool visible = true;
};

// The area between (x, y) and (x + width x xscale, y + height x yscale), corners ordered.
void LegacyTile_Area(const LegacyTile& tile, float* x0, float* y0, float* x1, float* y1);

// The ROOM chunk's tile list at an absolute offset (0: none) into the template's tile records;
// false with the load error recorded when it does not fit the file.
bool Room_ReadTileRecords(CRoom* room, uint32_t listOffset, const char* roomName);
// A running room's tiles: built from the template's records, or copied from its tile array.
void Room_CopyTiles(CRoom* room, const CRoom* source, bool fromRecords);
