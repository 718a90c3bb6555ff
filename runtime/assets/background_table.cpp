// The background table and the BGND chunk. Game-data backgrounds draw straight from their texture
// pages; nothing is decoded when the chunk is read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/background.h"
#include "assets/layers.h"
#include "core/byte_reader.h"
#include "core/game_data.h"
#include "graphics/draw_quads.h"
#include "graphics/image_bitmap.h"
#include "graphics/texture.h"

namespace {
// Two parallel tables: slot i of both belongs to background i, so whatever adds or removes a slot
// changes both. A null background marks an empty slot whose index stays in range.
std::vector<CBackground*> g_backgrounds;
std::vector<char*> g_names;

// The table owns a private copy of the text. The old name is freed before the copy is made, so
// text must not point into the slot's current name.
void SetName(int slot, const char* text) {
    free(g_names[(size_t)slot]);
    g_names[(size_t)slot] = text ? strdup(text) : nullptr;
}

// The index is taken before the push, so it matches the number in the name: with 5 slots in the
// table the new one is slot 5, "__newbackground5".
int AppendSlot() {
    int slot = (int)g_backgrounds.size();
    g_backgrounds.push_back(new CBackground());
    g_names.push_back(nullptr);
    char text[64];
    snprintf(text, sizeof text, "__newbackground%d", slot);
    SetName(slot, text);
    return slot;
}

void RemoveLastSlot() {
    if (g_backgrounds.empty()) return;
    delete g_backgrounds.back();
    free(g_names.back());
    g_backgrounds.pop_back();
    g_names.pop_back();
}
}  // namespace

CBackground::~CBackground() { Reset(); }

// Only an owned entry is unregistered and freed, and in that order, while the pointer is still
// valid. An entry set by LoadFromChunk points into the game data and is merely forgotten.
void CBackground::FreeOwnEntry() {
    if (entry && entryOwned) {
        PageEntry_Unregister(entry);
        free(entry);
    }
    entry = nullptr;
    entryOwned = false;
}

void CBackground::Reset() {
    delete bitmap;
    bitmap = nullptr;
    width = height = 0;
    transparent = smooth = preload = false;
    FreeOwnEntry();
    ReleaseTexture();
    tileWidth = tileHeight = borderX = borderY = columns = 0;
    framesPerTile = tileCount = 0;
    frameTime = 0;
    free(const_cast<uint32_t*>(frameTable));
    frameTable = nullptr;
}

void CBackground::ReleaseTexture() {
    if (texture >= 0 && GR_Texture_Exists(texture)) GR_Texture_Free(texture);
    texture = -1;
}

// Returns false when the record, its page entry or its frame table does not fit the data, or when
// a tile number is negative. Fields filled before the failure keep their values until the next
// Reset.
bool CBackground::LoadFromChunk(uint32_t at, bool version2) {
    Reset();
    ByteReader r(g_GameData, g_GameDataSize, at);
    r.U32();   // name: read by the table
    transparent = r.U32() != 0;
    smooth = r.U32() != 0;
    preload = r.U32() != 0;
    uint32_t entryOffset = r.U32();
    uint32_t format = r.U32();
    // In file order: tile width and height, horizontal and vertical border, columns, frames per
    // tile, tile count.
    int32_t geometry[7];
    for (int32_t& g : geometry) g = r.I32();
    r.U32();
    uint32_t lo = r.U32(), hi = r.U32();
    if (r.failed) return false;
    if (entryOffset) {
        // The offset is compared first so that the unsigned subtraction cannot wrap.
        if (entryOffset > g_GameDataSize || g_GameDataSize - entryOffset < sizeof(TexturePageEntry)) return false;
        // Points into the game data itself; entryOwned is still false from Reset, so FreeOwnEntry
        // will not free it.
        entry = (TexturePageEntry*)const_cast<uint8_t*>(g_GameData + entryOffset);
        int16_t bw, bh;
        memcpy(&bw, g_GameData + entryOffset + 16, 2);
        memcpy(&bh, g_GameData + entryOffset + 18, 2);
        width = bw;
        height = bh;
    }
    // These records end here as plain backgrounds, with the tile fields left at the zeros from
    // Reset.
    if (!version2 || format <= 1) return true;
    for (int32_t g : geometry)
        if (g < 0) return false;
    // The geometry is taken only with its whole frame table, so that no tile set counts frames it
    // does not have.
    uint64_t words = (uint64_t)(uint32_t)geometry[6] * (uint64_t)(uint32_t)geometry[5];
    // The product of two 32-bit counts fits 64 bits, and dividing the bytes left avoids a second
    // multiplication. For example, 100 tiles of 4 frames need 400 words, so at least 1600 bytes
    // must remain.
    if (words > (uint64_t)(r.size - r.pos) / 4) return false;
    if (words) {
        // A copy: the table may lie on any byte of the file.
        uint32_t* table = (uint32_t*)malloc((size_t)words * 4);
        memcpy(table, g_GameData + r.pos, (size_t)words * 4);
        frameTable = table;
    }
    tileWidth = geometry[0];
    tileHeight = geometry[1];
    borderX = geometry[2];
    borderY = geometry[3];
    columns = geometry[4];
    framesPerTile = words ? geometry[5] : 0;
    tileCount = words ? geometry[6] : 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    frameTime = (int64_t)((uint64_t)hi << 32 | lo);
    return true;
}

// ---- Table ----

CBackground* Background_Get(int index) {
    if (index < 0 || (size_t)index >= g_backgrounds.size()) return nullptr;
    return g_backgrounds[(size_t)index];
}

bool Background_Exists(int index) { return Background_Get(index) != nullptr; }

int Background_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_backgrounds.size(); ++i)
        if (g_backgrounds[i] && g_names[i] && !strcmp(g_names[i], name)) return (int)i;
    return -1;
}

const char* Background_GetName(int index) {
    if (!Background_Exists(index) || !g_names[(size_t)index]) return "<undefined>";
    return g_names[(size_t)index];
}

// Empty slots are counted too, so this is the upper bound for indices, not the number of
// backgrounds present.
int Background_Count() { return (int)g_backgrounds.size(); }
int Background_CreateNew() { return AppendSlot(); }

void Background_RemoveLast() { RemoveLastSlot(); }

// Fills an empty slot but does not grow the table, and leaves the slot's name as it is.
CBackground* Background_GetOrCreate(int index) {
    if (index < 0 || (size_t)index >= g_backgrounds.size()) return nullptr;
    if (!g_backgrounds[(size_t)index]) g_backgrounds[(size_t)index] = new CBackground();
    return g_backgrounds[(size_t)index];
}

// The slot stays in the table as null, so the indices of later backgrounds do not shift.
bool Background_Delete(int index) {
    if (!Background_Exists(index)) return false;
    delete g_backgrounds[(size_t)index];
    g_backgrounds[(size_t)index] = nullptr;
    free(g_names[(size_t)index]);
    g_names[(size_t)index] = nullptr;
    return true;
}

void Background_FreeAll() {
    for (CBackground* b : g_backgrounds) delete b;
    g_backgrounds.clear();
}

void Background_Clear() {
    Background_FreeAll();
    for (char* n : g_names) free(n);
    g_names.clear();
}

bool Background_LoadChunk(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    // The failed check comes first because length - 4 would wrap for a chunk shorter than its
    // count. A chunk of 20 bytes has room for 4 offsets.
    if (r.failed || count > (length - 4) / 4)
        return GameData_Fail("The game data file is damaged: the background list does not fit its chunk");
    Background_Clear();
    g_backgrounds.assign(count, nullptr);
    g_names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = r.U32();
        // A zero offset stands for an empty slot, which keeps its index and stays null.
        if (at == 0) continue;
        auto* b = new CBackground();
        // Stored before it is loaded, so that on a failed load the table still owns it and the
        // next Background_Clear deletes it.
        g_backgrounds[i] = b;
        if (at >= g_GameDataSize || !b->LoadFromChunk(at, g_Version2))
            return GameData_Fail("The game data file is damaged: background %u does not fit the file", i);
        uint32_t nameAt = 0;
        // The record's first word is the offset of its name, the one LoadFromChunk skips.
        ReadU32At(g_GameData, g_GameDataSize, at, &nameAt);
        SetName((int)i, GameData_String(nameAt));
    }
    return true;
}
