// Rooms: the room table built from the ROOM chunk and the running room's instance lists.
#pragma once
#include <cstdint>

struct CInstance;
struct CCode;
struct CLayer;
struct CLayerElement;
struct IntPtrMap;
struct LegacyTile;
class CPhysicsWorld;
class IBuffer;

struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0, xscale = 1, yscale = 1;
    int32_t blend = 0xffffff;
    float alpha = 1;
};

struct RoomView {
    bool visible = false;
    float xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1, object = -1;
    int32_t reserved = -1;
    int32_t cameraId = -1;
};

struct InstanceRecord {
    int32_t x, y, objectIndex, id, creationCode, xscaleBits, yscaleBits, imageSpeedBits, imageIndex;
    uint32_t colour;
    int32_t angleBits, preCreateCode;
};

struct InstanceDepthList {
    CInstance* first = nullptr;
    CInstance* last = nullptr;
    int32_t count = 0;
};

struct CRoom {
    char* caption = nullptr;
    char* name = nullptr;
    int32_t speed = 30, width = 640, height = 480;
    bool persistent = false;
    int32_t colour = 0xC0C0C0;
    bool showColour = true;
    RoomBackground backgrounds[8];
    bool viewsEnabled = false;
    bool recordFlag1 = false;
    bool clearDisplayBuffer = true;
    RoomView views[8];
    CCode* creationCode = nullptr;
    bool physicsEnabled = false;
    float gravityX = 0, gravityY = 0, pixelsToMetres = 0.1f;
    CPhysicsWorld* physicsWorld = nullptr;   // the running room's world; null without physics
    InstanceDepthList active;
    InstanceDepthList deactivated;
    int32_t* creationOrder = nullptr;
    int32_t creationCount = 0;
    // Instance records (with code indexes already turned into code-block list indexes).
    InstanceRecord* instanceRecords = nullptr;
    int32_t instanceRecordCount = 0;
    const uint8_t* layerData = nullptr;
    int32_t formatVersion = 1;
    // Layers (version-2 mode).
    CLayer* firstLayer = nullptr;
    CLayer* lastLayer = nullptr;
    int32_t layerCount = 0;
    IntPtrMap* layerLookup = nullptr;
    IntPtrMap* elementLookup = nullptr;
    IntPtrMap* instanceElementLookup = nullptr;
    CLayerElement* lastElement = nullptr;
    bool started = false;
    // Legacy tiles (assets/tiles.cpp): the running room's array, and a template's tiles as read.
    LegacyTile* tiles = nullptr;
    int32_t tileCount = 0, tileCapacity = 0, lastTileIndex = -1;
    LegacyTile* tileRecords = nullptr;
    int32_t tileRecordCount = 0;

    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    void Clear();
    void AssignFrom(const CRoom* source, bool instancesFromRecords);
    CInstance* CreateInstance(float x, float y, int objectIndex);
    CInstance* CreateInstanceDepth(float x, float y, float depth, int objectIndex);
    CInstance* CreateInstanceOnLayer(float x, float y, CLayer* layer, int objectIndex);
    void LinkInstance(CInstance* inst);      // joins the depth list and the id map
    // An instance made elsewhere (a copy) joins the room as a created one does; no event runs.
    void AddInstance(CInstance* inst);
    // Appends a placed instance to the room's records (the id is the next instance id); the id.
    int AddInstanceRecord(float x, float y, int objectIndex);
    // Appends a tile to the room's records (the id is the next tile id); the id.
    int AddTile(int background, int left, int top, int width, int height, float x, float y, float depth,
                float xscale, float yscale, uint32_t colour);
    void ClearTileRecords();
    // Private copies of another room's instance and tile records.
    void CopyRecordsFrom(const CRoom* source);
    void RemoveDestroyedInstances();
    void ApplyActivation();
    void CleanUpPersistentInstances();
    void RemoveInstance(CInstance* inst);
    void UnlinkInstance(CInstance* inst);
    void DestroyActiveInstances();
    void DestroyDeactivatedInstances();
    void ScrollBackgrounds();
    void UpdateLayers();

    // Legacy tiles (assets/tiles.cpp). Depths compare as floats for exact equality.
    int AppendTile(const LegacyTile& tile);   // takes the next tile id; the new index
    void DeleteTileAt(int index);
    int FindTile(int id);
    int FindTileAtPoint(float depth, float x, float y);
    void DeleteTilesAtPoint(float depth, float x, float y);
    void DeleteTileLayer(float depth);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void SetTileLayerDepth(float depth, float newDepth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SortTiles();                         // greatest depth first, stable
    void FreeTiles();

    // The room's block in a saved game (room_save.cpp). A room with a physics world cannot be
    // saved: a fatal report, and the block without the world.
    void Serialise(IBuffer* buffer);
    // Reads a block into this new room; reg (the running room only) also enters its instances
    // into the game (RegisterInstances). False when the block is cut short or inconsistent.
    bool Deserialise(IBuffer* buffer, bool reg);
    // The instances of a room that just became the running one join the id map, the active ones
    // their objects' lists, and, in version-2 games, every one its layer.
    void RegisterInstances();
};

void DepthList_Insert(InstanceDepthList* list, CInstance* inst);
void DepthList_Remove(InstanceDepthList* list, CInstance* inst);

// Room table.
bool Room_LoadChunk(const uint8_t* chunk, uint32_t length);
void Room_LoadOrder(const int32_t* order, int count);
bool Room_Prepare();
CRoom* Room_Data(int index);
bool Room_Exists(int index);
int Room_Number();
const char* Room_Name(int index);
int Room_Find(const char* name);
int Room_First();
int Room_Last();
int Room_Next(int room);
int Room_Previous(int room);
void Room_FreeAll();
// Rooms made at run time: they take the next slot (named "__newroom<index>") and stay out of the
// room order. Each gives the new index, or -1 (Room_Duplicate of an empty slot).
int Room_Add();
int Room_Duplicate(int index);
// The room at index becomes a copy of the room at source; false unless both exist.
bool Room_Assign(int index, int source);

extern CRoom* Run_Room;          // the running room
extern int Run_RoomIndex;
extern int g_PendingRemovals;    // destroyed instances not yet removed
extern int32_t g_LastInstanceId;
extern int32_t g_LastTileId;
