// Backgrounds: image resources of the game data (BGND) or made at run time. Legacy rooms draw them
// behind and in front of the instances and cut legacy tiles from them; in version-2 games the same
// resources are tile sets with a grid geometry and animated tile frames.
#pragma once
#include <cstdint>

struct TexturePageEntry;
class CBitmap32;
class IBitmap;

class CBackground {
public:
    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;                  // own texture (run-time backgrounds)
    CBitmap32* bitmap = nullptr;           // run-time pixels
    TexturePageEntry* entry = nullptr;     // game-data entry (shared) or an owned one
    bool entryOwned = false;
    // Tile-set geometry (version-2 data).
    int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
    int32_t framesPerTile = 0, tileCount = 0;
    int64_t frameTime = 0;                 // microseconds per animation frame
    const uint32_t* frameTable = nullptr;  // tileCount x framesPerTile picture indices; owned copy

    CBackground() = default;
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    void Reset();
    // The entry at an absolute offset of the game data; false when it does not fit the file.
    bool LoadFromChunk(uint32_t entryOffset, bool version2);
    void Assign(const CBackground* other);
    void CreateColour(int w, int h, uint32_t colour, bool preload);
    void CreateGradient(int w, int h, uint32_t colour1, uint32_t colour2, int kind, bool preload);
    void CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha);
    void CreateOwnEntry();
    void RecreateTexture();
    bool ReadBackPixels();
    bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool DecodeImage(const char* path, const uint8_t* bytes, uint32_t size, bool transparent, bool smooth,
                     bool preload, bool keepAlpha);
    bool SetAlphaFromBackground(const CBackground* other);
    void ReleaseTexture();
    // The page entry's address when there is one, else the own texture id.
    intptr_t GetTexture() const;
    // The texture slot its picture lies in (its page entry's page, or its own texture); -1 for none.
    int Slot() const;
    // Whether the tile drawing can use this background (all of the grid geometry present).
    bool IsTileSet() const { return tileWidth > 0 && tileHeight > 0 && columns > 0 && framesPerTile > 0; }

    // Colours 0xBBGGRR, alpha 0..1, angles in degrees.
    void DrawSimple(float x, float y);
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    void DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float regionLeft,
                   float regionTop, float regionWidth, float regionHeight, uint32_t colour, float alpha);

private:
    void FreeOwnEntry();
};

// ---- Table ----
CBackground* Background_Get(int index);
bool Background_Exists(int index);
int Background_Find(const char* name);
const char* Background_GetName(int index);
int Background_Count();
int Background_CreateNew();
// Takes back the last slot (an add that failed).
void Background_RemoveLast();
// The background of an index in range, made empty when the slot holds none.
CBackground* Background_GetOrCreate(int index);
void Background_AddEmpty();
int Background_AddFromFile(const char* path, bool preload);
// A name beginning "http://" or "https://" is downloaded: Add returns the new slot at once and
// Replace returns false at once; the image arrives with the image-loaded event (subtype 60).
// Otherwise the file is read from the save area, else from the game's own files (-1 or false when
// it is in neither).
int Background_Add(const char* name, bool removeBackground, bool smooth, bool preload);
bool Background_Replace(int index, const char* name, bool removeBackground, bool smooth, bool preload);
// Files only (a URL is looked for as a file), loaded with the background removed and kept alpha.
bool Background_ReplaceAlpha(int index, const char* name, bool preload);
bool Background_Assign(int destination, int source);
int Background_Duplicate(int index);
bool Background_Delete(int index);
void Background_FreeAll();
void Background_Clear();
void Background_InitTextures();
// The BGND chunk; false (with the load error recorded) for a damaged chunk.
bool Background_LoadChunk(const uint8_t* chunk, uint32_t length);

// ---- Tiles from a tile set (tilemap_draw.cpp) ----
struct CLayer;
struct CLayerTilemapElement;
// One tile of the set at (x, y); bounds null draws nothing. depth is the vertices' z.
void Tile_Draw(const int* bounds, CBackground* tileset, uint32_t cell, int frame, float x, float y, float depth);
// A tilemap element culled to the view bounds (left, top, right, bottom). With a layer the origin
// is the element's position plus the layer offsets and the depth the current drawing depth;
// without one the given position and depth.
void Tilemap_Draw(const int* bounds, const CLayer* layer, const CLayerTilemapElement* map, float x, float y,
                  float depth);
