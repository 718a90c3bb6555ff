/*
 * Turns the texture chunks of a loaded game file into lookup tables and swaps the TXTR numbers
 * stored in them for texture ids. TexturePages_Remember and TextureGroupInfo_Load run first and
 * keep the numbers as stored; Texture_LoadChunk then creates the slots and rewrites both sets.
 * Names, page entries and most group lists are pointers into the file image, so it must stay in
 * memory while the tables are in use. Records that cannot be used usually keep their place as null
 * or -1, so that chunk indices still match.
 */
#include "graphics/texture_chunks.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "graphics/device_texture.h"
#include "graphics/texture.h"

namespace {
std::vector<TexturePageEntry*> g_Pages;
// Holds -1 for a page that could not be made, so the index is still the TXTR number.
std::vector<int> g_ChunkTextures;   // TXTR number -> texture id
std::vector<EmbeddedImage> g_Embedded;
std::vector<TextureGroupInfo> g_Groups;

// Offsets count from the start of the file; 0 means none.
struct FileView {
    const uint8_t* file;
    uint32_t size;

    // Compares before subtracting, so a huge offset cannot wrap around: offset + bytes is never
    // computed.
    bool Fits(uint32_t offset, uint32_t bytes) const { return offset <= size && size - offset >= bytes; }
    bool U32(uint32_t offset, uint32_t* out) const {
        if (!Fits(offset, 4)) return false;
        memcpy(out, file + offset, 4);
        return true;
    }
    // A NUL-terminated text that ends inside the file, or null.
    const char* Text(uint32_t offset) const {
        if (offset == 0 || offset >= size) return nullptr;
        // The terminator is searched for only up to the end of the file, so callers can use strcmp
        // and strstr on the result.
        return memchr(file + offset, 0, size - offset) ? (const char*)(file + offset) : nullptr;
    }
    // A counted list of u32 values: the values, or null with count 0.
    const int32_t* List(uint32_t offset, int32_t* count) const {
        *count = 0;
        uint32_t n;
        // The count is checked by dividing the remaining bytes by 4, since n * 4 could overflow
        // for a damaged count. With 20 bytes left after the count word, n may be 5 at most.
        if (offset == 0 || !U32(offset, &n) || !Fits(offset + 4, 0) || n > (size - offset - 4) / 4) return nullptr;
        *count = (int32_t)n;
        return (const int32_t*)(file + offset + 4);
    }
};

// A view of a chunk body that refuses to read past its end.
struct BodyView {
    const uint8_t* body;
    uint32_t length;
    bool U32(uint32_t at, uint32_t* out) const {
        if (at > length || length - at < 4) return false;
        memcpy(out, body + at, 4);
        return true;
    }
};

// Entries lie at whatever offset the file gives, so the field is copied bytewise instead of being
// read through a pointer that may be misaligned.
int16_t PageTexture(const TexturePageEntry* e) {
    int16_t v;
    memcpy(&v, (const uint8_t*)e + offsetof(TexturePageEntry, texture), 2);
    return v;
}

void SetPageTexture(TexturePageEntry* e, int16_t v) {
    memcpy((uint8_t*)e + offsetof(TexturePageEntry, texture), &v, 2);
}

// The pages arrays come from malloc and TextureGroupInfo has no destructor, so clearing the vector
// alone would leak them.
void FreeGroups() {
    for (TextureGroupInfo& g : g_Groups) free(g.pages);
    g_Groups.clear();
}
}  // namespace

bool TexturePages_Remember(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    g_Pages.clear();
    BodyView b{body, length};
    FileView f{file, fileSize};
    uint32_t count;
    // The first read fails for a body under 4 bytes, so length - 4 cannot wrap. A 16-byte body has
    // room for 3 offsets.
    if (!b.U32(0, &count) || count > (length - 4) / 4) {
        Console_Main("TPAG chunk is cut short\n");
        return false;
    }
    g_Pages.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        b.U32(4 + i * 4, &offset);
        if (offset == 0 || !f.Fits(offset, sizeof(TexturePageEntry))) {
            Console_Main("Texture page entry %u lies outside the file\n", i);
            // The null keeps later entries at their TPAG index; TexturePages_Get hands it out and
            // the TXTR pass skips it.
            g_Pages.push_back(nullptr);
            continue;
        }
        // The image is the loader's own heap copy; entries are patched in place because
        // sprites, fonts and tile sets point straight at them.
        g_Pages.push_back((TexturePageEntry*)const_cast<uint8_t*>(file + offset));
    }
    return true;
}

// Creates a texture per record, then replaces TXTR numbers with texture ids in the remembered page
// entries and groups. Both are overwritten in place, so this must run once per load: a second pass
// would take ids for TXTR numbers. A page that fails is logged and the result is still true; false
// means only that the offset table is cut short.
bool Texture_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize, bool version2) {
    g_ChunkTextures.clear();
    BodyView b{body, length};
    FileView f{file, fileSize};
    uint32_t count;
    if (!b.U32(0, &count) || count > (length - 4) / 4) {
        Console_Main("TXTR chunk is cut short\n");
        return false;
    }
    // Three words are flags, mip count and data offset; two words leave out the mip count. The
    // data offset is the last word either way, at byte 8 or byte 4.
    const uint32_t recordWords = version2 ? 3 : 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0, flags = 0, mipCount = 0, data = 0;
        b.U32(4 + i * 4, &record);
        bool ok = record != 0 && f.Fits(record, recordWords * 4);
        if (ok) {
            f.U32(record, &flags);
            if (version2) f.U32(record + 4, &mipCount);
            f.U32(record + (recordWords - 1) * 4, &data);
            ok = data != 0 && data < fileSize;
        }
        int id = -1;
        // The record gives no data length, so the reader is offered everything up to the end of
        // the file.
        if (ok) id = GR_Texture_CreateFromChunk(file + data, fileSize - data, (flags & 1) != 0);
        if (id < 0) {
            Console_Main("Texture page %u is neither a PNG nor a RAW image\n", i);
        } else if (version2 && mipCount != 0) {
            DeviceTexture* t = GR_Texture_GetHandle(id);
            t->flags |= DT_MIP_MARKED;
            t->mipLimit = (int32_t)mipCount;
        }
        // Pushed even when it is -1, or every later page would shift to the wrong TXTR number.
        g_ChunkTextures.push_back(id);
    }
    for (TexturePageEntry* e : g_Pages) {
        if (!e) continue;
        int16_t v = PageTexture(e);
        if (v < 0 || v >= (int)count) {
            Console_Main("what!!!!\n");
            continue;
        }
        // If TXTR page 2 got texture id 7, an entry holding 2 now holds 7. An entry on a failed
        // page gets -1.
        SetPageTexture(e, (int16_t)g_ChunkTextures[(size_t)v]);
    }
    TextureGroupInfo_RemapPages();
    return true;
}

int Texture_IdOfChunkTexture(int n) {
    return (n >= 0 && (size_t)n < g_ChunkTextures.size()) ? g_ChunkTextures[(size_t)n] : -1;
}
int Texture_ChunkTextureCount() { return (int)g_ChunkTextures.size(); }
int TexturePages_Count() { return (int)g_Pages.size(); }
TexturePageEntry* TexturePages_Get(int n) { return (n >= 0 && (size_t)n < g_Pages.size()) ? g_Pages[(size_t)n] : nullptr; }

void TextureChunks_Reset() {
    g_Pages.clear();
    g_ChunkTextures.clear();
    g_Embedded.clear();
    FreeGroups();
}

// The body is a version that must be 1, a count, then 8-byte pairs of name offset and page entry
// offset. A bad name or entry offset becomes null and the image is kept.
bool EmbeddedImages_Load(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    g_Embedded.clear();
    BodyView b{body, length};
    FileView f{file, fileSize};
    uint32_t version, count;
    if (!b.U32(0, &version) || version != 1) return false;
    if (!b.U32(4, &count) || count > (length - 8) / 8) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameOffset = 0, entryOffset = 0;
        b.U32(8 + i * 8, &nameOffset);
        b.U32(12 + i * 8, &entryOffset);
        EmbeddedImage image;
        image.name = f.Text(nameOffset);
        image.entry = (entryOffset != 0 && f.Fits(entryOffset, sizeof(TexturePageEntry)))
                          ? (TexturePageEntry*)const_cast<uint8_t*>(file + entryOffset)
                          : nullptr;
        g_Embedded.push_back(image);
    }
    return true;
}

// Returns the first match in chunk order and skips unnamed images. The pointer goes into the
// vector, so it lasts only until the next load or reset.
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
    if (!name) return nullptr;
    for (const EmbeddedImage& e : g_Embedded) {
        if (!e.name) continue;
        if (substring ? strstr(e.name, name) != nullptr : strcmp(e.name, name) == 0) return &e;
    }
    return nullptr;
}

int EmbeddedImages_Count() { return (int)g_Embedded.size(); }

bool TextureGroupInfo_Load(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize) {
    FreeGroups();
    BodyView b{body, length};
    FileView f{file, fileSize};
    uint32_t version, count;
    if (!b.U32(0, &version) || (int32_t)version > 1) return false;
    if (!b.U32(4, &count) || count > (length - 8) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        b.U32(8 + i * 4, &record);
        uint32_t offsets[6] = {};
        // Six u32 offsets: name, pages, sprites, skeleton sprites, fonts, tile sets. Unlike a bad
        // page entry, one bad record throws away all the groups.
        if (record == 0 || !f.Fits(record, 24)) {
            Console_Main("Texture group %u lies outside the file\n", i);
            FreeGroups();
            return false;
        }
        for (int k = 0; k < 6; ++k) f.U32(record + k * 4, &offsets[k]);
        TextureGroupInfo g{};
        g.name = f.Text(offsets[0]);
        int32_t pageCount;
        const int32_t* pages = f.List(offsets[1], &pageCount);
        g.sprites = f.List(offsets[2], &g.spriteCount);
        g.skeletonSprites = f.List(offsets[3], &g.skeletonSpriteCount);
        g.fonts = f.List(offsets[4], &g.fontCount);
        g.tilesets = f.List(offsets[5], &g.tilesetCount);
        // Skeleton sprites bring no atlas pages: skeletons are not supported here.
        g.pageCount = pageCount;
        g.chunkPageCount = pageCount;
        // Pages are copied because remapping rewrites them, while the other lists stay as pointers
        // into the file. At least one element is allocated, so an empty group does not depend on
        // what malloc(0) returns.
        g.pages = (int32_t*)malloc(sizeof(int32_t) * (size_t)(pageCount > 0 ? pageCount : 1));
        if (pageCount > 0) memcpy(g.pages, pages, sizeof(int32_t) * (size_t)pageCount);
        g_Groups.push_back(g);
    }
    return true;
}

// With chunk textures {5, 6, 9}, group pages {0, 2} become {5, 9}. Numbers outside the table are
// left as they were.
void TextureGroupInfo_RemapPages() {
    int count = (int)g_ChunkTextures.size();
    for (TextureGroupInfo& g : g_Groups)
        for (int i = 0; i < g.chunkPageCount; ++i) {
            int32_t v = g.pages[i];
            if (v >= 0 && v < count) g.pages[i] = g_ChunkTextures[(size_t)v];
        }
}

const TextureGroupInfo* TextureGroup_Find(const char* name) {
    if (!name) return nullptr;
    for (const TextureGroupInfo& g : g_Groups)
        if (g.name && strcmp(g.name, name) == 0) return &g;
    return nullptr;
}

// Gives the first group listing the id. It needs the remapped pages, as before that they hold TXTR
// numbers.
const TextureGroupInfo* TextureGroup_FindByTexture(int textureId) {
    for (const TextureGroupInfo& g : g_Groups)
        for (int i = 0; i < g.pageCount; ++i)
            if (g.pages[i] == textureId) return &g;
    return nullptr;
}

int TextureGroup_Count() { return (int)g_Groups.size(); }
const TextureGroupInfo* TextureGroup_Get(int n) {
    return (n >= 0 && (size_t)n < g_Groups.size()) ? &g_Groups[(size_t)n] : nullptr;
}
