// The ROOM chunk's layer records over outside bytes: the input's first four bytes give the offset
// of a room's layer list in the rest, which is the game data file. A room that loads is copied as
// a running room is, and its layers and tilemaps are then moved, resized, searched and destroyed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/layers.h"
#include "core/game_data.h"
#include "core/room.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12 || size > (1u << 20)) return 0;
    uint32_t listOffset;
    memcpy(&listOffset, data, 4);
    std::vector<uint8_t> file(data + 4, data + size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    g_Version2 = true;
    Layers_Init();
    Layer_ResetIds();
    {
        CRoom tmpl;
        if (Room_ReadLayers(&tmpl, listOffset)) {
            CRoom room;
            Layers_CopyRoom(&room, &tmpl);
            int depth = 0;
            for (CLayer* l = room.firstLayer; l; l = l->next) {
                Room_FindLayerByName(&room, l->name);
                for (CLayerElement* e = l->first; e; e = e->next) {
                    Room_FindElementById(&room, e->id, nullptr);
                    if (e->kind != LE_TILEMAP) continue;
                    auto* map = static_cast<CLayerTilemapElement*>(e);
                    int c, r;
                    Tilemap_PixelToCell(map, l, 17.5, -3, &c, &r);
                    Tilemap_Resize(map, (map->width & 63) + 1, map->height & 63);
                }
                depth = l->depth;
            }
            if (room.firstLayer) {
                Layer_SetDepth(&room, room.firstLayer, depth / 2 + 1, true);
                Layer_CreateDynamic(&room, depth / 2 + 1);
                Layer_SetDepth(&room, room.lastLayer, depth / 2 - 1, true);
                Room_DestroyLayer(&room, room.firstLayer->id);
            }
        }
    }
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
