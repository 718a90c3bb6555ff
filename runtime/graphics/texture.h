// The texture table: every picture the runtime draws lives in a slot, named by its
// texture id. Ids are reused lowest first; -1 is none.
#pragma once
#include <cstdint>

struct DeviceTexture;

struct TextureEntry {
    DeviceTexture* texture;   // null once freed
    int16_t width, height;    // the picture's size, what drawing treats as the texture's
    float inverseWidth;       // 1 / the device texture's allocated width
    float inverseHeight;
    uint8_t loaded;
    // Stands for what the slot's texture shows where: new for every texture put in the slot and
    // whenever its pixels are written over from the CPU (a glyph page's cell given to another
    // glyph), never the same twice in the process. Vertices made for the slot's texture under one
    // value may be given again as they are while the value stays.
    uint64_t contents;
};

// The placement of a picture on a texture page, as the TPAG chunk stores it.
struct TexturePageEntry {
    int16_t sourceX, sourceY, sourceWidth, sourceHeight;
    int16_t targetX, targetY, targetWidth, targetHeight;
    int16_t boundingWidth, boundingHeight;
    int16_t texture;
};
static_assert(sizeof(TexturePageEntry) == 22, "page entries are 22 bytes");

int TextureTable_AllocSlot();
int TextureTable_Count();
// Raw 32-bit pixels when size = width x height x 4, else a RAW block or PNG stream.
int GR_Texture_Create(int width, int height, const void* data, uint32_t size);
// GR_Texture_Create of width x height raw pixels whose block is copied from them only when first
// needed (GR_D3D_CreateTextureFromPicture): the pixels stay as they are until then, or until the
// texture is freed. GR_Texture_Realise makes the block now.
int GR_Texture_CreateFromPicture(int width, int height, const uint32_t* pixels);
void GR_Texture_Realise(int id);
// -1 when the data is neither a RAW block nor a PNG stream.
int GR_Texture_CreateFromChunk(const void* data, uint32_t size, bool scalable);
int GR_Texture_CreateFromData(const void* data, uint32_t size);
int GR_Texture_CreateFromAlpha8(int width, int height, const uint8_t* coverage);
int GR_Texture_CreateRenderTarget(int width, int height, bool renderTarget, bool special, int surfaceKind);
// A texture of the CPU's (as CreateRenderTarget without a target) whose zeroed pixel block is made
// the first time anything needs it (GR_D3D_TexturePixels).
int GR_Texture_CreateOnDemand(int width, int height);
// Render targets made after this get a depth buffer (surface_depth_disable turns it off).
void GR_SetSurfaceDepthEnabled(bool on);
int GR_Texture_Register(DeviceTexture* texture, int width, int height);
DeviceTexture* GR_Texture_CreateFromTable(int image);
void TextureData_SetTable(const uint8_t* table);
bool TextureData_Contains(const void* p);
bool GR_Texture_Exists(int id);
TextureEntry* GR_Texture_GetEntry(int id);
// The table GR_Texture_GetEntry reads, for its inline twin on the sprite draws' path.
extern TextureEntry** const& g_TextureEntries;
extern const int& g_TextureEntryCount;
inline TextureEntry* GR_Texture_EntryOf(int id) {
    return id >= 0 && id < g_TextureEntryCount && g_TextureEntries[id]->loaded ? g_TextureEntries[id] : nullptr;
}
DeviceTexture* GR_Texture_GetHandle(int id);
// The texture's pixels were written over from the CPU: its slot's `contents` changes.
void GR_Texture_ContentsChanged(const DeviceTexture* texture);
float GR_Texture_GetUVWidth(int id);
float GR_Texture_GetUVHeight(int id);
void GR_Texture_Free(int id);
TextureEntry* GR_Texture_Preload(int id);
// The slot's device texture set up now unless it stands ready (a page of the game data is decoded
// then on a device that keeps pictures); nothing for a bad or free id.
void GR_Texture_Ready(int id);
void GR_Texture_SetPriority(int id, int priority);
void GR_Texture_FlushAll(bool force);
void TextureTable_Reset();
void TextureTable_Shutdown();
// Read-back of a slot's picture (see GR_D3D_ReadTexturePixels).
uint32_t* GR_Texture_ReadPixels(int id, int x, int y, int w, int h);

// Writes one quad (two triangles) of the textured format: corners top-left,
// top-right, bottom-right, bottom-left; UVs from (u0, v0) at the top-left to
// (u1, v1) at the bottom-right.
bool GR_Texture_WriteQuad(DeviceTexture* texture, const float* corners8, float u0, float v0, float u1, float v1,
                          const uint32_t* colours4);

// Texture debug log level (texture_debug_messages): 0 silent, 1 groups, 2 all.
void Texture_SetDebugLevel(int level);
int Texture_GetDebugLevel();
void Texture_LogFlushed(const DeviceTexture* texture);
void Texture_LogUnpacked(const DeviceTexture* texture);
