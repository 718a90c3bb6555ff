// What a room of a game description holds besides its instances: views, legacy backgrounds and
// tiles, and layers, written into the room's records of the ROOM chunk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct RoomViewDesc {
    bool visible = true;
    int xview = 0, yview = 0, wview = 640, hview = 480;
    int xport = 0, yport = 0, wport = 640, hport = 480;
    int hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
    int object = -1;
};

struct RoomBackgroundDesc {
    bool visible = true, foreground = false;
    int index = -1;
    int x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomTileDesc {
    int x = 0, y = 0;
    int background = -1;
    int left = 0, top = 0, width = 0, height = 0;
    int depth = 0;
    int id = 0;   // 0: the writer gives the next tile id
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

enum LayerDescType : int { LAYER_BACKGROUND = 1, LAYER_INSTANCES = 2, LAYER_ASSETS = 3, LAYER_TILEMAP = 4 };

struct LayerTileDesc {
    int x = 0, y = 0, sprite = -1, left = 0, top = 0, width = 0, height = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

struct LayerSpriteDesc {
    std::string name;
    int sprite = -1, x = 0, y = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float speed = 1;
    int speedType = 0;
    float imageIndex = 0, angle = 0;
};

struct LayerDesc {
    std::string name;
    int id = 0;
    int type = LAYER_INSTANCES;   // other values make a layer without elements
    int depth = 0;
    float xoffset = 0, yoffset = 0, hspeed = 0, vspeed = 0;
    bool visible = true;
    // Background layer.
    bool bgVisible = true, bgForeground = false;
    int bgSprite = -1;
    bool bgHtiled = false, bgVtiled = false, bgStretch = false;
    uint32_t bgColour = 0xFFFFFFFF;
    float bgImageIndex = 0, bgSpeed = 1;
    int bgSpeedType = 0;
    // Instances layer: indexes into the room's instances.
    std::vector<int> instances;
    // Assets layer.
    std::vector<LayerTileDesc> tiles;
    std::vector<LayerSpriteDesc> sprites;
    // Tilemap layer: width x height cells, row by row.
    int tileset = -1, width = 0, height = 0;
    std::vector<uint32_t> cells;
};

// The record lists of one room; patched into its record by the ROOM writer. Instance ids are the
// room's instances' ids, in room order.
uint32_t WriteRoomViews(DataFileWriter& w, const std::vector<RoomViewDesc>& views);
uint32_t WriteRoomBackgrounds(DataFileWriter& w, const std::vector<RoomBackgroundDesc>& backgrounds);
uint32_t WriteRoomTiles(DataFileWriter& w, const std::vector<RoomTileDesc>& tiles, int* lastTileId);
uint32_t WriteRoomLayers(DataFileWriter& w, const std::vector<LayerDesc>& layers, const std::vector<int>& instanceIds);

}  // namespace datafile
