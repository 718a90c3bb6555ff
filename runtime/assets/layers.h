// Room layers and their elements; instances live on layers in version-2 games.
#pragma once
#include <cstdint>

struct CRoom;
struct CInstance;

enum LayerElementKind : uint32_t {
    LE_BACKGROUND = 1, LE_INSTANCE = 2, LE_OLD_TILEMAP = 3, LE_SPRITE = 4, LE_TILEMAP = 5,
    LE_PARTICLES = 6, LE_TILE = 7,
};

struct CLayer;

struct CLayerElement {
    uint32_t kind = 0;
    int32_t id = -1;
    bool active = false;
    const char* name = nullptr;
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* previous = nullptr;
    // Instance element body.
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
};

struct CLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float xoffset = 0, yoffset = 0, hspeed = 0, vspeed = 0;
    bool visible = true, destroying = false, dynamic = false;
    char* name = nullptr;
    bool ownsName = false;
    int32_t beginScript = -1, endScript = -1, shader = -1;
    CLayerElement* first = nullptr;
    CLayerElement* last = nullptr;
    int32_t count = 0;
    CLayer* next = nullptr;
    CLayer* previous = nullptr;
};

extern bool g_Version2;   // layers, cameras and game speed in frames per second

void Layers_InitRoom(CRoom* room);
void Layers_FreeRoom(CRoom* room);
void Layers_RoomStart(CRoom* room);
void Layers_RoomEnd(CRoom* room);
CLayer* Room_FindLayerById(CRoom* room, int id);
CLayer* Room_FindLayerByName(CRoom* room, const char* name);
CLayer* Room_FindDynamicLayerAtDepth(CRoom* room, int depth, bool dynamicOnly);
CLayer* Layer_CreateDynamic(CRoom* room, int depth);
CLayer* Layer_CreateNamed(CRoom* room, int depth, const char* name);
void Layer_Destroy(CRoom* room, CLayer* layer);
void Layer_AddInstance(CRoom* room, CInstance* inst);
void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* inst);
void Layer_RemoveInstance(CRoom* room, CInstance* inst);
void Layer_OnInstanceDepthChanged(CRoom* room, CInstance* inst);
void Layer_SetDepth(CRoom* room, CLayer* layer, int depth, bool mergeDynamic);
void Layer_ResetIds();

// Room drawing: runs the draw events in their fixed order.
void Draw_Room();
