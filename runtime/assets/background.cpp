#include "assets/background.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/layers.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/game_data.h"
#include "data/save_area.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/texture.h"

namespace {
std::vector<CBackground*> g_backgrounds;
std::vector<char*> g_names;

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

void SetName(int slot, const char* text) {
    free(g_names[(size_t)slot]);
    g_names[(size_t)slot] = text ? strdup(text) : nullptr;
}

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

int MakeTexture(const CBitmap32* bitmap, bool preload) {
    if (!bitmap || !bitmap->IsValid()) return -1;
    int id = GR_Texture_Create(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->Pixels(),
                               (uint32_t)bitmap->GetWidth() * (uint32_t)bitmap->GetHeight() * 4);
    if (id >= 0 && preload) GR_Texture_Preload(id);
    return id;
}
}  // namespace

// ---- CBackground ----

CBackground::~CBackground() { Reset(); }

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

bool CBackground::LoadFromChunk(uint32_t at, bool version2) {
    Reset();
    ByteReader r(g_GameData, g_GameDataSize, at);
    r.U32();   // name: read by the table
    transparent = r.U32() != 0;
    smooth = r.U32() != 0;
    preload = r.U32() != 0;
    uint32_t entryOffset = r.U32();
    uint32_t format = r.U32();
    int32_t geometry[7];
    for (int32_t& g : geometry) g = r.I32();
    r.U32();
    uint32_t lo = r.U32(), hi = r.U32();
    if (r.failed) return false;
    if (entryOffset) {
        if (entryOffset > g_GameDataSize || g_GameDataSize - entryOffset < sizeof(TexturePageEntry)) return false;
        entry = (TexturePageEntry*)const_cast<uint8_t*>(g_GameData + entryOffset);
        int16_t bw, bh;
        memcpy(&bw, g_GameData + entryOffset + 16, 2);
        memcpy(&bh, g_GameData + entryOffset + 18, 2);
        width = bw;
        height = bh;
    }
    if (!version2 || format <= 1) return true;
    for (int32_t g : geometry)
        if (g < 0) return false;
    tileWidth = geometry[0];
    tileHeight = geometry[1];
    borderX = geometry[2];
    borderY = geometry[3];
    columns = geometry[4];
    framesPerTile = geometry[5];
    tileCount = geometry[6];
    frameTime = (int64_t)((uint64_t)hi << 32 | lo);
    uint64_t words = (uint64_t)(uint32_t)tileCount * (uint64_t)(uint32_t)framesPerTile;
    if (words > (uint64_t)(r.size - r.pos) / 4) return false;
    if (words) {
        // A copy: the table may lie on any byte of the file.
        uint32_t* table = (uint32_t*)malloc((size_t)words * 4);
        memcpy(table, g_GameData + r.pos, (size_t)words * 4);
        frameTable = table;
    }
    return true;
}

void CBackground::Assign(const CBackground* other) {
    Reset();
    if (!other) return;
    width = other->width;
    height = other->height;
    transparent = other->transparent;
    smooth = other->smooth;
    preload = other->preload;
    if (other->entry && !other->entryOwned) entry = other->entry;
    if (other->bitmap) bitmap = CBitmap32::CreateCopy(other->bitmap);
    texture = MakeTexture(bitmap, preload);
    if (!entry) CreateOwnEntry();
}

void CBackground::CreateColour(int w, int h, uint32_t colour, bool pre) {
    Reset();
    preload = pre;
    bitmap = CBitmap32::CreateBlank(w, h, colour);
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    texture = MakeTexture(bitmap, preload);
    CreateOwnEntry();
}

void CBackground::CreateGradient(int w, int h, uint32_t colour1, uint32_t colour2, int kind, bool pre) {
    Reset();
    preload = pre;
    bitmap = CBitmap32::CreateGradient(w, h, colour1, colour2, kind);
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    texture = MakeTexture(bitmap, preload);
    CreateOwnEntry();
}

void CBackground::CreateFromBitmap(IBitmap* image, bool transp, bool smth, bool pre, bool keepAlpha) {
    Reset();
    transparent = transp;
    smooth = smth;
    preload = pre;
    if (!image) return;
    width = image->GetWidth();
    height = image->GetHeight();
    TBitmap* substitute = nullptr;
    int maxSide = GR_GetMaxTextureSize();
    if (maxSide > 0 && (width > maxSide || height > maxSide)) {
        Console_Debug("Error creating background: image width or height exceeds maximum texture size of %d\n",
                      maxSide);
        if (width > maxSide) width = maxSide;
        if (height > maxSide) height = maxSide;
        CBitmap32* red = CBitmap32::CreateBlank(width, height, 0xFF0000FFu);
        substitute = red->ToTBitmap();
        delete red;
        image = substitute;
    }
    bitmap = keepAlpha ? CBitmap32::CreateFromIBitmap(image, transparent, smooth)
                       : CBitmap32::CreateFromTBitmap(image, transparent, smooth);
    delete substitute;
    texture = MakeTexture(bitmap, preload);
    CreateOwnEntry();
}

void CBackground::CreateOwnEntry() {
    if (entry && !entryOwned) return;
    FreeOwnEntry();
    if (!bitmap || !bitmap->IsValid()) return;
    auto* e = (TexturePageEntry*)calloc(1, sizeof(TexturePageEntry));
    e->sourceWidth = e->targetWidth = e->boundingWidth = (int16_t)bitmap->GetWidth();
    e->sourceHeight = e->targetHeight = e->boundingHeight = (int16_t)bitmap->GetHeight();
    e->texture = (int16_t)texture;
    entry = e;
    entryOwned = true;
    PageEntry_Register(e);
}

void CBackground::RecreateTexture() {
    ReleaseTexture();
    texture = MakeTexture(bitmap, preload);
}

bool CBackground::ReadBackPixels() {
    if (bitmap || !entry) return false;
    const TexturePageEntry* e = entry;
    if (e->sourceWidth <= 0 || e->sourceHeight <= 0) return false;
    uint32_t* pixels = GR_Texture_ReadPixels(e->texture, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    if (!pixels) return false;
    float ratio = (float)e->targetWidth / (float)e->sourceWidth;
    if (!(ratio > 0)) ratio = 1;
    int w = (int)((float)e->boundingWidth / ratio), h = (int)((float)e->boundingHeight / ratio);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    std::vector<uint32_t> image((size_t)w * (size_t)h, 0);
    int ox = (int)((float)e->targetX / ratio), oy = (int)((float)e->targetY / ratio);
    for (int y = 0; y < e->sourceHeight; ++y)
        for (int x = 0; x < e->sourceWidth; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            image[(size_t)ty * (size_t)w + (size_t)tx] = pixels[(size_t)y * (size_t)e->sourceWidth + (size_t)x];
        }
    free(pixels);
    bitmap = CBitmap32::CreateFromPixels(image.data(), w, h);
    bool hadEntry = entry != nullptr;
    entry = nullptr;
    entryOwned = false;
    RecreateTexture();
    CreateOwnEntry();
    if (hadEntry && entry) {
        int r = (int)ratio;
        entry->targetWidth = (int16_t)(entry->targetWidth * r);
        entry->targetHeight = (int16_t)(entry->targetHeight * r);
        entry->boundingWidth = entry->targetWidth;
        entry->boundingHeight = entry->targetHeight;
    }
    return true;
}

bool CBackground::DecodeImage(const char* path, const uint8_t* bytes, uint32_t size, bool transp, bool smth,
                              bool pre, bool keepAlpha) {
    int w = 0, h = 0;
    uint32_t* pixels = nullptr;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) pixels = Image_DecodeJPEG(bytes, size, &w, &h);
    if (!pixels && size >= 4 && !memcmp(bytes, "GIF8", 4)) pixels = Image_DecodeGIF(bytes, size, &w, &h);
    if (!pixels && size >= 4 && bytes[0] == 0x89 && !memcmp(bytes + 1, "PNG", 3))
        pixels = Image_DecodePNG(bytes, size, &w, &h, true);
    if (!pixels) {
        Console_Debug("Failed to decode background data in %s\n", path ? path : "");
        return false;
    }
    BitmapLoader loader(pixels, w, h);
    free(pixels);
    IBitmap* frame = loader.GetFrame(0);
    CreateFromBitmap(frame, transp, smth, pre, keepAlpha);
    delete frame;
    return true;
}

bool CBackground::LoadFromFile(const char* path, bool transp, bool smth, bool pre, bool keepAlpha) {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(path, &size);
    if (!bytes) bytes = LoadSave_ReadBundleFile(path, &size);
    ReleaseTexture();
    if (bytes && size > 0) DecodeImage(path, bytes, (uint32_t)size, transp, smth, pre, keepAlpha);
    free(bytes);
    return true;
}

bool CBackground::SetAlphaFromBackground(const CBackground* other) {
    if (!bitmap || !other || !other->bitmap) {
        Console_Debug("Both bitmaps need to be duplicated first\n");
        return false;
    }
    bitmap->SetAlphaFromBitmap(other->bitmap);
    RecreateTexture();
    CreateOwnEntry();
    return true;
}

intptr_t CBackground::GetTexture() const { return entry ? (intptr_t)entry : (intptr_t)texture; }

void CBackground::DrawSimple(float x, float y) {
    if (entry) GR_PageEntry_DrawSimple(entry, x, y); else GR_Texture_DrawSimple(texture, x, y);
}

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (entry) GR_PageEntry_Draw(entry, 0, 0, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
    else GR_Texture_Draw(texture, 0, 0, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) {
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    DrawExt(x, y, w / (float)width, h / (float)height, 0, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                           uint32_t colour, float alpha) {
    if (entry) GR_PageEntry_DrawPart(entry, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
    else GR_Texture_DrawPart(texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                              float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (entry)
        GR_PageEntry_DrawGeneral(entry, left, top, w, h, x, y, xscale, yscale, angle * DEG_TO_RAD, c1, c2, c3, c4,
                                 alpha);
    else
        GR_Texture_DrawGeneral(texture, left, top, w, h, x, y, xscale, yscale, angle * DEG_TO_RAD, c1, c2, c3, c4,
                               alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float regionLeft,
                            float regionTop, float regionWidth, float regionHeight, uint32_t colour, float alpha) {
    if (entry) GR_PageEntry_DrawTiled(entry, 0, 0, x, y, xscale, yscale, htiled, vtiled, colour, alpha);
    else
        GR_Texture_DrawTiled(texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, regionLeft, regionTop, regionWidth,
                             regionHeight, colour, alpha);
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

int Background_Count() { return (int)g_backgrounds.size(); }
int Background_CreateNew() { return AppendSlot(); }
void Background_AddEmpty() { AppendSlot(); }

int Background_AddFromFile(const char* path, bool preload) {
    if (!path || (!LoadSave_SaveFileExists(path) && !LoadSave_BundleFileExists(path))) return -1;
    int slot = AppendSlot();
    if (!g_backgrounds[(size_t)slot]->LoadFromFile(path, true, false, preload, true)) {
        RemoveLastSlot();
        return -1;
    }
    return slot;
}

bool Background_Assign(int destination, int source) {
    if (destination < 0 || (size_t)destination >= g_backgrounds.size() || source < 0 ||
        (size_t)source >= g_backgrounds.size())
        return false;
    if (!g_backgrounds[(size_t)destination]) g_backgrounds[(size_t)destination] = new CBackground();
    if (destination == source) return true;
    g_backgrounds[(size_t)destination]->Assign(g_backgrounds[(size_t)source]);
    return true;
}

int Background_Duplicate(int index) {
    CBackground* source = Background_Get(index);
    if (!source) return -1;
    int slot = AppendSlot();
    CBackground* b = g_backgrounds[(size_t)slot];
    b->Assign(source);
    b->ReadBackPixels();
    return slot;
}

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

void Background_InitTextures() {
    Console_Verbose("Background_InitTextures()\n");
    for (CBackground* b : g_backgrounds) {
        if (!b) continue;
        b->RecreateTexture();
        b->CreateOwnEntry();
    }
}

bool Background_LoadChunk(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    if (r.failed || count > (length - 4) / 4)
        return GameData_Fail("The game data file is damaged: the background list does not fit its chunk");
    Background_Clear();
    g_backgrounds.assign(count, nullptr);
    g_names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = r.U32();
        if (at == 0) continue;
        auto* b = new CBackground();
        g_backgrounds[i] = b;
        if (at >= g_GameDataSize || !b->LoadFromChunk(at, g_Version2))
            return GameData_Fail("The game data file is damaged: background %u does not fit the file", i);
        uint32_t nameAt = 0;
        ReadU32At(g_GameData, g_GameDataSize, at, &nameAt);
        SetName((int)i, GameData_String(nameAt));
    }
    return true;
}
