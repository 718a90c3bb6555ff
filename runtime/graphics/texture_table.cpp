/*
 * Keeps the table that gives every registered device texture an integer id. The creation functions
 * build a `DeviceTexture`, take a slot from `TextureTable_AllocSlot`, and have `Fill` link the
 * two; until `Fill` runs the slot still counts as free. Lookups go through `GR_Texture_Exists`, so
 * an id out of range or freed comes back as null or a neutral value. Freeing a texture keeps its
 * entry, and a later texture may take over the same id. The rest builds on these ids and handles:
 * the packed table of builtin images, logging, flushing, and writing a textured quad into the
 * batch.
 */
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/graphics_internal.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"

namespace {
TextureEntry** g_Entries = nullptr;
// Slots made so far, in use or not. Freeing a texture leaves it alone; `TextureTable_Reset` puts
// it back to zero.
int g_Count = 0;
// Every slot below it is in use, so the search for a free one starts there: a run's pages fill
// the first hundreds of slots, and a carved terrain makes and frees a sprite's texture at every
// conversion.
int g_FirstFree = 0;
int g_DebugLevel = 0;
// Read when a render target is created, so a change leaves the targets already made as they were.
bool g_SurfaceDepth = true;
// The last `contents` handed out. Never reset: a texture made in a later game at the address and
// slot of one of an earlier game's is still known for another.
uint64_t g_Contents = 0;
// Borrowed: nothing here copies or frees it. It holds a 32-bit count, then a size and an offset of
// 32 bits each per image, with offsets counted from the start of the table.
const uint8_t* g_BuiltinTable = nullptr;
uint64_t g_BuiltinTableSize = 0;

// Copied byte by byte because `p` need not be aligned to four bytes.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Setting `loaded` is what claims the slot. The id is written back into the texture too, so code
// holding only the `DeviceTexture` can find its entry again. Sizes are kept in 16 bits.
TextureEntry* Fill(int id, DeviceTexture* t, int width, int height, float invW, float invH) {
    TextureEntry* e = g_Entries[id];
    e->texture = t;
    e->width = (int16_t)width;
    e->height = (int16_t)height;
    e->inverseWidth = invW;
    e->inverseHeight = invH;
    e->loaded = 1;
    e->contents = ++g_Contents;
    t->textureId = id;
    return e;
}

// A size of zero or less gives 1 rather than a division by zero; 256 gives 0.00390625.
float Inverse(int n) { return n > 0 ? 1.0f / (float)n : 1.0f; }

// A texture without a slot (id -1) is not logged. One that belongs to a group is logged at every
// debug level, one without a group from level 2 up.
void LogLine(const char* verb, const DeviceTexture* t) {
    if (!t || t->textureId == -1) return;
    const TextureGroupInfo* g = TextureGroup_FindByTexture(t->textureId);
    if (g)
        Console_Debug("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", verb, g->name,
                      t->textureId, t->width, t->height);
    else if (g_DebugLevel >= 2)
        Console_Debug("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", verb, t->textureId, t->width,
                      t->height);
}
}  // namespace

// Finds a slot but does not claim it: a second call before `Fill` returns the same index again. So
// the texture is created first and the slot taken just before it is filled.
int TextureTable_AllocSlot() {
    for (int i = g_FirstFree; i < g_Count; ++i)
        if (!g_Entries[i]->loaded) return g_FirstFree = i;
    // Nothing below the end was free, so the hint moves to the index the new slot is about to get.
    g_FirstFree = g_Count;
    TextureEntry** grown = (TextureEntry**)realloc(g_Entries, sizeof(TextureEntry*) * (size_t)(g_Count + 1));
    if (!grown) abort();
    g_Entries = grown;
    // Entries keep their address for the life of the table: callers hold on to them.
    g_Entries[g_Count] = (TextureEntry*)calloc(1, sizeof(TextureEntry));
    return g_Count++;
}

int TextureTable_Count() { return g_Count; }

int GR_Texture_Create(int width, int height, const void* data, uint32_t size) {
    if (width <= 0 || height <= 0 || !data) return -1;
    DeviceTexture* t;
    // Exactly four bytes per pixel means raw pixels, e.g. 8192 bytes for 64 by 32. Any other size
    // is handed on as encoded image data. The product is taken in 64 bits so that large sizes do
    // not wrap.
    if ((uint64_t)size == (uint64_t)width * height * 4) {
        t = GR_D3D_CreateTextureFromPixels((const uint32_t*)data, width, height, nullptr);
    } else {
        t = GR_D3D_CreateTextureFromData(data, (int)size, nullptr, false);
        // Leaving before a slot is taken means a failed decode changes nothing in the table.
        if (!t) return -1;
    }
    int id = TextureTable_AllocSlot();
    Fill(id, t, width, height, Inverse(t->width), Inverse(t->height));
    return id;
}

int GR_Texture_CreateFromPicture(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return -1;
    DeviceTexture* t = GR_D3D_CreateTextureFromPicture(pixels, width, height);
    int id = TextureTable_AllocSlot();
    Fill(id, t, width, height, Inverse(t->width), Inverse(t->height));
    return id;
}

void GR_Texture_Realise(int id) { GR_D3D_TexturePixels(GR_Texture_GetHandle(id)); }

int GR_Texture_CreateFromChunk(const void* data, uint32_t size, bool scalable) {
    // The decoder reports the image's size here, since the caller gives none.
    TextureCreateInfo info{};
    DeviceTexture* t = GR_D3D_CreateTextureFromData(data, (int)size, &info, scalable);
    if (!t) return -1;
    int id = TextureTable_AllocSlot();
    // The declared size, not the scaled one: page entries are laid out in it.
    Fill(id, t, info.width, info.height, Inverse(info.width), Inverse(info.height));
    return id;
}

int GR_Texture_CreateFromData(const void* data, uint32_t size) { return GR_Texture_CreateFromChunk(data, size, false); }

int GR_Texture_CreateFromAlpha8(int width, int height, const uint8_t* coverage) {
    if (width <= 0 || height <= 0 || !coverage) return -1;
    uint32_t* pixels = (uint32_t*)malloc((size_t)width * height * 4);
    // White everywhere, with the coverage as alpha: 0x80 becomes 0x80ffffff.
    for (size_t i = 0; i < (size_t)width * height; ++i) pixels[i] = ((uint32_t)coverage[i] << 24) | 0xffffffu;
    DeviceTexture* t = GR_D3D_CreateTexture(width, height, 1, 0, TEXTURE_KIND_RGBA8);
    GR_D3D_SetPixels(t, width, height, pixels);
    free(pixels);
    int id = TextureTable_AllocSlot();
    Fill(id, t, width, height, Inverse(t->width), Inverse(t->height));
    return id;
}

void GR_SetSurfaceDepthEnabled(bool on) { g_SurfaceDepth = on; }

int GR_Texture_CreateRenderTarget(int width, int height, bool renderTarget, bool special, int surfaceKind) {
    (void)special;
    uint32_t flags = 0;
    // Depth is asked for only together with a render target, and only while the switch is on.
    if (renderTarget) flags = DTC_RENDER_TARGET | (g_SurfaceDepth ? (uint32_t)DTC_DEPTH : 0u);
    int kind = surfaceKind == 1 ? 12 : surfaceKind == 2 ? 13 : (int)TEXTURE_KIND_RGBA8;
    DeviceTexture* t = GR_D3D_CreateTexture(width, height, 0, flags, kind);
    int id = TextureTable_AllocSlot();
    Fill(id, t, width, height, Inverse(t->width), Inverse(t->height));
    return id;
}

int GR_Texture_CreateOnDemand(int width, int height) {
    DeviceTexture* t = GR_D3D_CreateTexture(width, height, 0, DTC_PIXELS_ON_DEMAND, TEXTURE_KIND_RGBA8);
    int id = TextureTable_AllocSlot();
    Fill(id, t, width, height, Inverse(t->width), Inverse(t->height));
    return id;
}

// The inverses come from the given size, not the texture's own, so the UV extents are 1 for
// positive sizes. From here on `GR_Texture_Free` and the shutdown free this texture like any
// other.
int GR_Texture_Register(DeviceTexture* texture, int width, int height) {
    if (!texture) return -1;
    int id = TextureTable_AllocSlot();
    Fill(id, texture, width, height, Inverse(width), Inverse(height));
    return id;
}

// Null turns the builtin images off: `TextureData_Contains` then answers false and
// `GR_Texture_CreateFromTable` returns null.
void TextureData_SetTable(const uint8_t* table) {
    g_BuiltinTable = table;
    g_BuiltinTableSize = 0;
    if (!table) return;
    uint32_t count = ReadU32(table);
    for (uint32_t i = 0; i < count; ++i) g_BuiltinTableSize += ReadU32(table + 4 + i * 8);
}

bool TextureData_Contains(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    return g_BuiltinTable && b >= g_BuiltinTable && (uint64_t)(b - g_BuiltinTable) < g_BuiltinTableSize;
}

// The result has no slot or id yet; `GR_Texture_Register` can give it one. For image 2 the size is
// read at byte 20 and the offset at byte 24.
DeviceTexture* GR_Texture_CreateFromTable(int image) {
    if (!g_BuiltinTable || image < 0 || (uint32_t)image >= ReadU32(g_BuiltinTable)) return nullptr;
    uint32_t size = ReadU32(g_BuiltinTable + 4 + image * 8);
    uint32_t offset = ReadU32(g_BuiltinTable + 8 + image * 8);
    return GR_D3D_CreateTextureFromData(g_BuiltinTable + offset, (int)size, nullptr, true);
}

// References to the variables themselves, so readers elsewhere see the new array after it grows or
// is reset, but cannot replace it.
TextureEntry** const& g_TextureEntries = g_Entries;
const int& g_TextureEntryCount = g_Count;

bool GR_Texture_Exists(int id) { return id >= 0 && id < g_Count && g_Entries[id]->loaded; }
TextureEntry* GR_Texture_GetEntry(int id) { return GR_Texture_Exists(id) ? g_Entries[id] : nullptr; }
DeviceTexture* GR_Texture_GetHandle(int id) { return GR_Texture_Exists(id) ? g_Entries[id]->texture : nullptr; }

// The entry must still point back at this texture: the slot its id names may by now hold another
// one, whose stamp must not change.
void GR_Texture_ContentsChanged(const DeviceTexture* texture) {
    if (!texture) return;
    if (TextureEntry* e = GR_Texture_GetEntry(texture->textureId); e && e->texture == texture) e->contents = ++g_Contents;
}

// The part of the device texture the image covers. A width of 100 in a texture 128 wide gives
// 0.78125; an unknown id gives 1.
float GR_Texture_GetUVWidth(int id) {
    TextureEntry* e = GR_Texture_GetEntry(id);
    return e ? (float)e->width * e->inverseWidth : 1.0f;
}

float GR_Texture_GetUVHeight(int id) {
    TextureEntry* e = GR_Texture_GetEntry(id);
    return e ? (float)e->height * e->inverseHeight : 1.0f;
}

// The entry itself stays allocated, so pointers to it remain valid and show `loaded` as 0 until
// the slot is reused.
void GR_Texture_Free(int id) {
    TextureEntry* e = GR_Texture_GetEntry(id);
    if (!e) return;
    GR_D3D_FreeTexture(e->texture);
    e->texture = nullptr;
    e->loaded = 0;
    // Keeps the rule that no slot below the hint is free. With the hint at 40, freeing 12 moves it
    // to 12, while freeing 60 leaves it, as the search gets there anyway.
    if (id < g_FirstFree) g_FirstFree = id;
}

// Unlike `GR_Texture_GetEntry`, this also returns the entry of a slot that is not loaded.
TextureEntry* GR_Texture_Preload(int id) { return (id >= 0 && id < g_Count) ? g_Entries[id] : nullptr; }
void GR_Texture_SetPriority(int, int) {}

void GR_Texture_Ready(int id) {
    TextureEntry* e = GR_Texture_GetEntry(id);
    if (e && e->texture && !GR_D3D_IsResident(e->texture)) GR_D3D_PrefetchTexture(e->texture);
}

// Walks the device's own list rather than the slots, so textures without an id are reached too.
// `force` overrides the keep flag.
void GR_Texture_FlushAll(bool force) {
    for (DeviceTexture* t = GR_D3D_FirstTexture(); t; t = t->next)
        if (force || !(t->flags & DT_KEEP_ON_FLUSH)) GR_D3D_FlushTexture(t);
}

// Frees the entries but not their device textures, which `TextureTable_Shutdown` frees beforehand.
// Entry pointers held elsewhere are invalid after this.
void TextureTable_Reset() {
    for (int i = 0; i < g_Count; ++i) free(g_Entries[i]);
    free(g_Entries);
    g_Entries = nullptr;
    g_Count = 0;
    g_FirstFree = 0;
}

void TextureTable_Shutdown() {
    for (int i = 0; i < g_Count; ++i)
        if (g_Entries[i]->loaded && g_Entries[i]->texture) GR_D3D_FreeTexture(g_Entries[i]->texture);
    TextureTable_Reset();
}

uint32_t* GR_Texture_ReadPixels(int id, int x, int y, int w, int h) {
    return GR_D3D_ReadTexturePixels(GR_Texture_GetHandle(id), x, y, w, h);
}

// `c` holds four x, y pairs clockwise from the top left, and `colours` follows the same order. A
// triangle list shares no vertices, so the four corners become six, with two of them written
// twice.
bool GR_Texture_WriteQuad(DeviceTexture* texture, const float* c, float u0, float v0, float u1, float v1,
                          const uint32_t* colours) {
    float depth = Graphics_GetDepth();
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6);
    // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    const VertexTextured tl = {u0, v0, colours[0], c[0], c[1], depth};
    const VertexTextured tr = {u1, v0, colours[1], c[2], c[3], depth};
    const VertexTextured br = {u1, v1, colours[2], c[4], c[5], depth};
    const VertexTextured bl = {u0, v1, colours[3], c[6], c[7], depth};
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
    return true;
}

void Texture_SetDebugLevel(int level) { g_DebugLevel = level; }
int Texture_GetDebugLevel() { return g_DebugLevel; }
void Texture_LogFlushed(const DeviceTexture* t) { LogLine("flushed", t); }
void Texture_LogUnpacked(const DeviceTexture* t) { LogLine("unpacked", t); }
