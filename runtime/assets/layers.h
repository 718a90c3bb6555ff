// Room layers and their elements. In version-2 games every room holds layers ordered by depth;
// each layer holds a list of elements (backgrounds, instances, sprites, tilemaps, particle systems
// and single tiles). Instances live on layers: on the layer their layer id names, else on a dynamic
// layer made for their depth.
#pragma once
#include <cstdint>

#include "core/game_data.h"   // g_Version2: whether rooms have layers

struct CRoom;
struct CInstance;
class IBuffer;

enum LayerElementKind : uint32_t {
    LE_BACKGROUND = 1, LE_INSTANCE = 2, LE_OLD_TILEMAP = 3, LE_SPRITE = 4, LE_TILEMAP = 5,
    LE_PARTICLES = 6, LE_TILE = 7,
};

enum LayerType : int32_t { LAYER_TYPE_BACKGROUND = 1, LAYER_TYPE_INSTANCES = 2, LAYER_TYPE_ASSETS = 3,
                           LAYER_TYPE_TILEMAP = 4 };

struct CLayer;

struct CLayerElement {
    uint32_t kind = 0;
    int32_t id = -1;
    bool active = false;
    const char* name = nullptr;   // null or a text inside the game data
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* previous = nullptr;
};

// The background data record of a background element.
struct LayerBackgroundData {
    bool visible = true, foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false;
    float xscale = 1, yscale = 1;
    bool stretch = false;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float imageIndex = 0, speed = 1;
    int32_t speedType = 0;
};

struct CLayerBackgroundElement : CLayerElement {
    LayerBackgroundData* data = nullptr;
    CLayerBackgroundElement() { kind = LE_BACKGROUND; }
};

struct CLayerInstanceElement : CLayerElement {
    int32_t instanceId = -1;
    CInstance* instance = nullptr;   // bound while the room runs
    CLayerInstanceElement() { kind = LE_INSTANCE; }
};

struct CLayerSpriteElement : CLayerElement {
    int32_t sprite = -1;
    float imageIndex = 0, speed = 1;
    int32_t speedType = 0;
    float xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float x = 0, y = 0;
    CLayerSpriteElement() { kind = LE_SPRITE; }
};

struct CLayerTilemapElement : CLayerElement {
    int32_t tileset = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;   // in cells
    float frame = 0;
    uint32_t* cells = nullptr;       // width x height words, row by row; owned
    uint32_t mask = 0x7FFFFFFF;
    CLayerTilemapElement() { kind = LE_TILEMAP; }
};

struct CLayerParticleElement : CLayerElement {
    int32_t system = -1;
    CLayerParticleElement() { kind = LE_PARTICLES; }
};

struct CLayerTileElement : CLayerElement {
    bool visible = false;
    int32_t sprite = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;   // of the source region
    float xscale = 1, yscale = 1;
    float spare = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    int32_t left = 0, top = 0;       // of the source region in the sprite
    CLayerTileElement() { kind = LE_TILE; }
};

struct CLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float xoffset = 0, yoffset = 0, hspeed = 0, vspeed = 0;
    bool visible = true, destroying = false, dynamic = false;
    const char* name = nullptr;   // inside the game data, or an owned copy
    bool ownsName = false;
    int32_t beginScript = -1, endScript = -1, shader = -1;
    CLayerElement* first = nullptr;
    CLayerElement* last = nullptr;
    int32_t count = 0;
    CLayer* next = nullptr;
    CLayer* previous = nullptr;
};


// ---- Process-wide state ----
// Fills the pools once and resets the global cell mask.
void Layers_Init();
// Back to the start of a game: ids, target room, forced depth, script host.
void Layer_ResetIds();
int32_t Layer_GreatestFileId();
void Layer_NoteFileId(int32_t id);
int32_t Layer_NewElementId();
int Layer_GetTargetRoomIndex();
void Layer_SetTargetRoomIndex(int index);
// The target room when it exists, else the running room.
CRoom* Layer_GetTargetRoom();
void Layer_SetForcedDepth(bool forced, float depth);
bool Layer_IsDepthForced();
float Layer_GetForcedDepth();
extern uint32_t g_TilemapGlobalMask;
// The hidden instance layer scripts run with, made when first needed.
CInstance* Layer_ScriptHost(bool create);
void Layer_DeleteScriptHost();

// ---- Room containers ----
void Layers_InitRoom(CRoom* room);
// Destroys every element (no instance is destroyed) and layer; frees the lookups.
void Layers_FreeRoom(CRoom* room);
void Layers_DestroyAll(CRoom* room);
void Layers_RoomStart(CRoom* room);
void Layers_RoomEnd(CRoom* room);
// The running room's layers from its template's.
void Layers_CopyRoom(CRoom* room, const CRoom* source);
// Per frame before Begin Step: offsets scroll, backgrounds, sprites and tilemaps animate.
void Layers_Update(CRoom* room);

CLayer* Room_FindLayerById(CRoom* room, int id);
CLayer* Room_FindLayerByName(CRoom* room, const char* name);
CLayer* Room_FindDynamicLayerAtDepth(CRoom* room, int depth, bool dynamicOnly);
CLayerElement* Room_FindElementById(CRoom* room, int id, CLayer** outLayer);
int Room_FindLayerIdOfInstance(CRoom* room, int instanceId);
CLayerElement* Layer_FindElementById(CLayer* layer, int id);
CLayerElement* Layer_FindElementByName(CLayer* layer, const char* name);

// A layer record from the pool in its initial state, in no room yet.
CLayer* Layer_Take();
void Room_InsertLayer(CRoom* room, CLayer* layer);
CLayer* Layer_CreateDynamic(CRoom* room, int depth);
CLayer* Layer_CreateNamed(CRoom* room, int depth, const char* name);
void Layer_SetName(CLayer* layer, const char* name);
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* element, bool atEnd);
int Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool activate);
int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElement* element, bool activate, bool dynamicOnly);
void LayerElement_Activate(CRoom* room, CLayer* layer, CLayerElement* element);
void LayerElement_Deactivate(CLayerElement* element);
void LayerElement_Destroy(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void Room_DestroyElementById(CRoom* room, int id, bool destroyEmptyDynamicLayer, bool destroyInstance);
void Room_DestroyLayer(CRoom* room, int id);
// A new element of a kind from its pool, in its initial state; null for kinds outside 1..7.
CLayerElement* LayerElement_New(uint32_t kind);

void Layer_AddInstance(CRoom* room, CInstance* inst);
void Layer_AddInstanceTo(CRoom* room, CLayer* layer, CInstance* inst);
void Layer_RemoveInstance(CRoom* room, CInstance* inst);
// Removes the instance element of that id from a layer that must hold it.
void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, int instanceId);
void Layer_OnInstanceDepthChanged(CRoom* room, CInstance* inst);
void Layer_RepositionInstance(CRoom* room, CInstance* inst);
void Layer_SetDepth(CRoom* room, CLayer* layer, int depth, bool mergeDynamic);
void Layer_MoveElement(CRoom* room, CLayerElement* element, CLayer* toLayer);

// ---- Layer records (layers_read.cpp) ----
// The ROOM chunk's layer list at an absolute offset (0: none); false with the load error recorded
// when the records do not fit the file.
bool Room_ReadLayers(CRoom* room, uint32_t listOffset);
// One saved-state layer; false (nothing added) when the record is cut short or damaged.
bool Room_LoadLayer(CRoom* room, IBuffer* buffer);
void Room_SaveLayer(CRoom* room, const CLayer* layer, IBuffer* buffer);

// ---- Tilemaps (tilemap.cpp) ----
enum TilemapPixelResult { TILEMAP_PIXEL_INSIDE, TILEMAP_PIXEL_OUTSIDE, TILEMAP_PIXEL_CORRUPTED, TILEMAP_PIXEL_NO_TILESET };
// The cell (column, row) under a room point, not clamped; layer may be null (no offsets).
TilemapPixelResult Tilemap_PixelToCell(const CLayerTilemapElement* map, const CLayer* layer, double x, double y,
                                       int* column, int* row);
// Keeps the overlapping cells; sizes below 1 become 1.
void Tilemap_Resize(CLayerTilemapElement* map, int width, int height);

// Room drawing: the whole frame (room_draw.cpp).
void Draw_Room();
