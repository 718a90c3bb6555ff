/*
 * Reads the sprite list of the game data into a table and serves it by index and by name.
 * Sprite_LoadChunk makes one CSprite per used entry, has LoadFromChunk check and read it, then
 * names it through SetName. The table owns the sprites and the name texts; a sprite's own name
 * field only points at the table's copy. Frame entries and packed masks of loaded sprites point
 * straight into g_GameData, so that buffer has to outlive them. Sprites added later go to the end,
 * and deleting one leaves an empty slot, so indices stay put.
 */
#include "assets/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/layers.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/memory.h"

// Free calls this before it releases any array, so the hook still finds the frames, bitmaps and
// textures in place.
void (*Sprite_ReleaseDrawingData)(CSprite* sprite) = nullptr;

namespace {
// Slot i of g_names belongs to slot i of g_sprites, so the two must grow and shrink together.
// Empty slots hold null in both.
std::vector<CSprite*> g_sprites;
std::vector<char*> g_names;
// When two sprites share a name, the one named last wins the lookup.
std::unordered_map<std::string, int> g_nameMap;

// Frames larger than this are refused: no real sprite comes close, and it keeps width x height
// and the mask sizes far inside 32 bits whatever a damaged file claims.
constexpr int32_t kMaxSide = 65535;
// The side limit alone is not enough: 65535 x 65535 is about 4.29 billion, past a signed 32-bit
// integer. With this cap 32768 x 32768 is just allowed.
constexpr int64_t kMaxPixels = int64_t(1) << 30;

bool Damaged(int slot, const char* what) {
    return GameData_Fail("The game data file is damaged: sprite %d %s", slot, what);
}

// Each call here passes a slot that has no name yet, so no older map entry is left behind. The
// sprite must already be in its slot to receive its index and name.
void SetName(int slot, const char* text) {
    free(g_names[(size_t)slot]);
    g_names[(size_t)slot] = strdup(text ? text : "");
    g_nameMap[g_names[(size_t)slot]] = slot;
    if (CSprite* s = g_sprites[(size_t)slot]) {
        s->index = slot;
        s->name = g_names[(size_t)slot];
    }
}
}  // namespace

// --- CSprite ---

CSprite::CSprite() { Free(); }

CSprite::~CSprite() { Free(); }

// Serves as constructor, destructor and reset; LoadFromChunk also starts with it, so the defaults
// below are what a sprite holds before its entry is read.
void CSprite::Free() {
    // Bitmaps and textures belong to the run-time side, which registers their release when it
    // makes the first; chunk sprites have none.
    if (Sprite_ReleaseDrawingData && (framesOwned || bitmaps || textures)) Sprite_ReleaseDrawingData(this);
    // Entries of a chunk sprite point into the game data and must not be passed to free. The
    // pointer array itself is allocated in both cases and is released below.
    if (framesOwned) {
        for (int i = 0; i < ownedEntryCount; ++i) free((void*)frames[i]);
        ownedEntryCount = 0;
        framesOwned = 0;
    }
    free(frames);
    frames = nullptr;
    free(bitmaps);
    bitmaps = nullptr;
    bitmapCount = 0;
    free(textures);
    textures = nullptr;
    textureCount = 0;
    frameCount = 0;
    drawFailureShown = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    transparent = 1;
    smooth = 0;
    preload = 1;
    bboxMode = BBOX_AUTOMATIC;
    precise = 1;
    originX = originY = 0;
    FreeMasks();
    chunkMasks = nullptr;
    chunkMaskCount = 0;
    name = nullptr;
    index = 0;
    kind = SPRITE_BITMAP;
    kindData = nullptr;
    kindDataSize = 0;
}

// Drops only the decoded masks. The packed ones stay referenced in chunkMasks, so DecodeChunkMasks
// can build them again.
void CSprite::FreeMasks() {
    if (masksOwned) {
        for (int i = 0; i < maskCount; ++i) MemoryManager_Free(masks[i].data);
        MemoryManager_Free(masks);
    }
    masks = nullptr;
    maskCount = 0;
    masksOwned = 0;
}

// Turns masks of one bit per pixel into one byte per pixel, 0 or 1. A second call returns at once
// because masksOwned is set at the end; the int argument is not used.
void CSprite::DecodeChunkMasks(int) {
    if (masksOwned || chunkMaskCount <= 0 || !chunkMasks) return;
    separateMasks = chunkMaskCount == frameCount;
    int32_t w = width > 0 ? width : 0, h = height > 0 ? height : 0;
    // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes, the last 6 bits
    // unused.
    size_t rowBytes = ((size_t)w + 7) / 8;
    size_t size = (size_t)w * (size_t)h;
    masks = (SpriteMask*)MemoryManager_Alloc(sizeof(SpriteMask) * (size_t)chunkMaskCount, __FILE__, __LINE__, true);
    const uint8_t* packed = chunkMasks;
    for (int m = 0; m < chunkMaskCount; ++m) {
        uint8_t* out = (uint8_t*)MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, true);
        // The packed pointer is never reset, since rows and masks lie end to end. The leftmost
        // pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        for (int32_t y = 0; y < h; ++y, packed += rowBytes)
            for (int32_t x = 0; x < w; ++x) out[(size_t)y * (size_t)w + (size_t)x] = (packed[x >> 3] >> (7 - (x & 7))) & 1;
        masks[m].size = (int32_t)size;
        masks[m].data = out;
    }
    maskCount = chunkMaskCount;
    masksOwned = 1;
}

const uint8_t* CSprite::MaskForFrame(int frame) const {
    if (maskCount <= 0 || !masks) return nullptr;
    // The remainder keeps the sign of the frame, hence the correction: with 3 masks, frame 4 gives
    // mask 1 and frame -1 gives mask 2. A single mask serves every frame.
    int k = frame % maskCount;
    if (k < 0) k += maskCount;
    return masks[k].data;
}

// Takes the distance from the origin to the farthest corner, rounded up. A 32 x 32 sprite with its
// origin at 16, 16 gives the root of 512, about 22.6, so 23.
void CSprite::ComputeBoundingRadius() {
    float best = 0;
    // Origins come from the file unchecked: the differences are taken wide.
    const double dxs[2] = {(double)originX, (double)width - originX}, dys[2] = {(double)originY, (double)height - originY};
    for (double dx : dxs)
        for (double dy : dys) {
            float sum = (float)dx * (float)dx + (float)dy * (float)dy;
            float r = std::ceil((float)std::sqrt((double)sum));
            if (r > best) best = r;
        }
    // Converting a float beyond the int32_t range is undefined, so such a radius is clamped.
    boundingRadius = best < 2147483647.0f ? (int32_t)best : INT32_MAX;
}

// The reads follow the field order of the file and must not be rearranged. Each count or length is
// held against the bytes left before anything is allocated or pointed at. On failure the sprite
// stays partly filled.
bool CSprite::LoadFromChunk(uint32_t entryOffset, int slot) {
    Free();
    ByteReader r(g_GameData, g_GameDataSize, entryOffset);
    uint32_t nameOffset = r.U32();
    width = r.I32();
    height = r.I32();
    bboxLeft = r.I32();
    bboxRight = r.I32();
    bboxBottom = r.I32();
    bboxTop = r.I32();
    transparent = r.U32() != 0;
    smooth = r.U32() != 0;
    preload = r.U32() != 0;
    bboxMode = r.I32();
    int32_t collisionKind = r.I32();
    // A value of 1 means precise and 2 a rotated box; any other value clears both flags.
    precise = collisionKind == 1;
    rotatedBBoxCollision = collisionKind == 2;
    originX = r.I32();
    originY = r.I32();
    int32_t frames32 = r.I32();
    if (r.failed) return Damaged(slot, "does not fit the file");
    if (!GameData_String(nameOffset)) return Damaged(slot, "has no name inside the file");
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        (int64_t)width * height > kMaxPixels)
        return Damaged(slot, "has an impossible size");
    kind = SPRITE_BITMAP;
    // Here -1 is a marker, not a count: a version and a kind follow. The count is set to 0, which
    // makes the bitmap branch read the real one in version-2 games. Without the marker the sprite
    // is a bitmap.
    if (frames32 == -1) {
        r.U32();   // entry version: not interpreted
        kind = r.I32();
        if (g_Version2) {
            speed = r.F32();
            speedType = r.I32();
        }
        frames32 = 0;
        if (r.failed) return Damaged(slot, "does not fit the file");
    } else if (frames32 < 0) {
        return Damaged(slot, "has a negative frame count");
    }
    frameCount = frames32;

    if (kind == SPRITE_BITMAP) {
        if (g_Version2 && frameCount == 0) {
            frameCount = r.I32();
            if (r.failed || frameCount < 0) return Damaged(slot, "has a frame count that does not fit the file");
        }
        // Widened to 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
        // pass.
        if ((uint64_t)frameCount * 4u > r.size - r.pos)
            return Damaged(slot, "has a frame list that does not fit the file");
        if (frameCount > 0) {
            frames = (const TexturePageEntry**)calloc((size_t)frameCount, sizeof(TexturePageEntry*));
            for (int i = 0; i < frameCount; ++i) {
                uint32_t entry = r.U32();
                // A zero entry keeps the null that calloc put there, so a frame pointer can be
                // null even below frameCount.
                if (entry == 0) continue;
                // A page entry is 22 bytes; drawing reads it through this pointer.
                if (entry > g_GameDataSize || g_GameDataSize - entry < 22)
                    return Damaged(slot, "names a texture page entry outside the file");
                frames[i] = (const TexturePageEntry*)(g_GameData + entry);
            }
        }
        uint32_t maskTotal = r.U32();
        if (r.failed) return Damaged(slot, "has no mask count");
        // Packed masks must lie in the file; masks of an empty frame take no bytes, so their
        // number is held to the frame count instead.
        uint64_t packedSize = (uint64_t)height * (((uint64_t)width + 7) / 8);
        // For a 10 x 16 sprite one mask is 2 x 16 = 32 bytes, so three masks need 96 bytes left.
        // The count is limited first and the size was capped earlier, so the 64-bit product cannot
        // wrap.
        if (maskTotal > (uint32_t)INT32_MAX || packedSize * maskTotal > r.size - r.pos ||
            (packedSize == 0 && maskTotal > (uint32_t)std::max(frameCount, 1)))
            return Damaged(slot, "has collision masks that do not fit the file");
        chunkMaskCount = (int32_t)maskTotal;
        // Only the position is kept here; the masks stay packed until DecodeChunkMasks runs.
        chunkMasks = maskTotal ? g_GameData + r.pos : nullptr;
        separateMasks = chunkMaskCount == frameCount;
        ComputeBoundingRadius();
    } else if (kind == SPRITE_VECTOR) {
        uint32_t version = r.U32();
        if (r.failed) return Damaged(slot, "has no vector data");
        if (version >= 8) {
            uint32_t count = r.U32();
            if (r.failed || (uint64_t)count * 4u > r.size - r.pos)
                return Damaged(slot, "has a vector frame list that does not fit the file");
            if (count > 0) frames = (const TexturePageEntry**)calloc(count, sizeof(TexturePageEntry*));
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t entry = r.U32();
                if (entry == 0) continue;
                if (entry > g_GameDataSize || g_GameDataSize - entry < 22)
                    return Damaged(slot, "names a texture page entry outside the file");
                frames[i] = (const TexturePageEntry*)(g_GameData + entry);
            }
        }
        // Vector shapes are not read: no tool of this build writes them. The sprite keeps no frames,
        // so it draws nothing, and the bytes stay for a reader to come.
        vectorFromChunk = 1;
        kindData = g_GameData + r.pos;
        // No length is read for the shapes, so this runs to the end of the game data, not to the
        // end of this sprite.
        kindDataSize = r.size - r.pos;
        Sprite_ReportUnsupported(GameData_String(nameOffset));
    } else if (kind == SPRITE_SKELETON) {
        uint32_t version = r.U32(), jsonLength = r.U32(), atlasLength = r.U32();
        uint64_t need = 0;
        if (version <= 1) {
            // Lengths are added in 64 bits, as three large 32-bit values could wrap to a small
            // sum. The two reads after this one only move the position on to the data.
            uint32_t imageLength = r.U32();
            r.U32();
            r.U32();
            need = (uint64_t)jsonLength + atlasLength + imageLength;
        } else if (version == 2) {
            uint32_t pages = r.U32();
            need = (uint64_t)jsonLength + atlasLength;
            if (r.failed || need > r.size - r.pos) return Damaged(slot, "has skeleton data that does not fit the file");
            uint32_t at = r.pos + (uint32_t)need;
            // Each page is a header of three 32-bit fields, the third its byte length, followed by
            // that many bytes. A page takes at least 12 bytes, so an overstated count fails at the
            // end of the file instead of looping on.
            for (uint32_t p = 0; p < pages; ++p) {
                ByteReader page(r.data, r.size, at);
                page.U32();
                page.U32();
                uint32_t length = page.U32();
                if (page.failed || length > page.size - page.pos)
                    return Damaged(slot, "has skeleton pages that do not fit the file");
                at = page.pos + length;
            }
            need = at - r.pos;
        }
        if (r.failed || need > r.size - r.pos) return Damaged(slot, "has skeleton data that does not fit the file");
        kindData = g_GameData + r.pos;
        kindDataSize = (uint32_t)need;
        // There is no frame array behind this number, so code that loops over frames must test the
        // kind first.
        frameCount = 0x7FFFFFFF;
        // Skeleton animation is not available on this platform: the sprite stays in the table
        // without a usable skeleton, as a skeleton that failed to build would.
        Sprite_ReportUnsupported(GameData_String(nameOffset));
    }
    // A kind that no branch handles also ends up here and loads as a sprite without frames.
    return true;
}

// --- table ---

void Sprite_Init() {
    Sprite_FreeAll();
}

bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t length) {
    Sprite_Init();
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    // The failed test comes first, as length - 4 would wrap for a chunk shorter than its count
    // field. A chunk of 12 bytes has room for (12 - 4) / 4 = 2 entries.
    if (r.failed || count > (length - 4) / 4)
        return GameData_Fail("The game data file is damaged: the sprite list does not fit its chunk");
    g_sprites.assign(count, nullptr);
    g_names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // An unused entry keeps its empty slot, so the sprites after it keep their indices.
        if (offset == 0) continue;
        if (offset >= g_GameDataSize) return Damaged((int)i, "lies outside the file");
        CSprite* s = new CSprite();
        // Stored before loading, so that a sprite that fails to load is still deleted by
        // Sprite_FreeAll.
        g_sprites[i] = s;
        if (!s->LoadFromChunk(offset, (int)i)) return false;
        ByteReader nameReader(g_GameData, g_GameDataSize, offset);
        // Naming has to follow the load, because LoadFromChunk begins with Free, which clears the
        // index and name.
        SetName((int)i, GameData_String(nameReader.U32()));
    }
    return true;
}

// Null stands for an index out of range as well as for an empty slot.
CSprite* Sprite_Get(int index) {
    return (index >= 0 && (size_t)index < g_sprites.size()) ? g_sprites[(size_t)index] : nullptr;
}

bool Sprite_Exists(int index) { return Sprite_Get(index) != nullptr; }

int Sprite_Find(const char* name) {
    if (!name) return -1;
    auto it = g_nameMap.find(name);
    return it == g_nameMap.end() ? -1 : it->second;
}

// The text belongs to the table and is gone once the sprite is deleted, so callers should not hold
// on to it.
const char* Sprite_GetName(int index) {
    if (!Sprite_Exists(index) || !g_names[(size_t)index]) return "<undefined>";
    return g_names[(size_t)index];
}

int Sprite_Count() { return (int)g_sprites.size(); }

// Unlike Sprite_Count, this skips empty slots: five slots with one sprite deleted give 4 here and
// 5 there.
int Sprite_CountExisting() {
    int n = 0;
    for (CSprite* s : g_sprites) n += s != nullptr;
    return n;
}

// A deleted sprite's slot is not reused; slot 12 gets the name "__newsprite12".
int Sprite_CreateNew() {
    int slot = (int)g_sprites.size();
    g_sprites.push_back(new CSprite());
    g_names.push_back(nullptr);
    char text[256];
    snprintf(text, sizeof text, "__newsprite%d", slot);
    SetName(slot, text);
    return slot;
}

// Sprite_Delete only empties the slot; the two pops then remove it, so the next new sprite gets
// the same index.
void Sprite_RemoveLast() {
    if (g_sprites.empty()) return;
    Sprite_Delete((int)g_sprites.size() - 1);
    g_sprites.pop_back();
    g_names.pop_back();
}

// Puts a sprite into an existing slot, and the table takes ownership of it. A name already on the
// slot stays and passes to the new sprite. If the slot is out of range, the sprite remains the
// caller's.
void Sprite_Fill(int slot, CSprite* sprite) {
    if (slot < 0 || (size_t)slot >= g_sprites.size()) return;
    if (g_sprites[(size_t)slot] != sprite) delete g_sprites[(size_t)slot];
    g_sprites[(size_t)slot] = sprite;
    if (!g_names[(size_t)slot]) {
        char text[256];
        snprintf(text, sizeof text, "__newsprite%d", slot);
        SetName(slot, text);
    } else {
        g_nameMap[g_names[(size_t)slot]] = slot;
        sprite->index = slot;
        sprite->name = g_names[(size_t)slot];
    }
}

bool Sprite_Delete(int index) {
    if (!Sprite_Exists(index)) return false;
    delete g_sprites[(size_t)index];
    g_sprites[(size_t)index] = nullptr;
    if (char* n = g_names[(size_t)index]) {
        auto it = g_nameMap.find(n);
        // The map entry goes only if it still leads here. If slots 3 and 7 share a name and the
        // map holds 7, deleting 3 must leave it alone. The text is freed afterwards because the
        // search uses it.
        if (it != g_nameMap.end() && it->second == index) g_nameMap.erase(it);
        free(n);
        g_names[(size_t)index] = nullptr;
    }
    return true;
}

// Removes the slots themselves, so numbering starts again at 0.
void Sprite_FreeAll() {
    for (char* n : g_names) free(n);
    for (CSprite* s : g_sprites) delete s;
    g_names.clear();
    g_sprites.clear();
    g_nameMap.clear();
}

void Sprite_ReportUnsupported(const char* name) {
    std::string bang(77, '!');
    Console_Debug("%s\n", bang.c_str());
    Console_Debug("%s\n", bang.c_str());
    Console_Debug("Spine Error Detected: %s - %s\n", name ? name : "", "not supported");
    Console_Debug("%s\n", bang.c_str());
    Console_Debug("%s\n", bang.c_str());
}

// Brings a frame position into the range from 0 up to n. With n = 4, 5.5 gives 0.375 x 4 = 1.5,
// and -1 gives 0.75 x 4 = 3 because floor rounds down. Without frames the value comes back
// unchanged, which avoids a division by zero.
float Frame_Wrap(float v, int n) {
    if (n <= 0) return v;
    float q = v / (float)n;
    return (q - (float)std::floor((double)q)) * (float)n;
}
