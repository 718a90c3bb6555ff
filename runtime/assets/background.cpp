/*
 * Gives a background its picture in up to three linked forms: pixels in memory, a texture uploaded
 * from them, and a page entry that names the texture. The creating methods reset the object, build
 * the bitmap, upload it and only then make the entry, because the entry stores the texture id.
 * Image files pass through LoadFromFile and DecodeImage into CreateFromBitmap. An entry shared
 * with the game data is borrowed, and drawing prefers an entry to the bare texture. The table
 * functions check names and indices and choose the loading flags before handing over to the
 * background in the slot.
 */
#include "assets/background.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/image_web_loads.h"
#include "core/console.h"
#include "data/save_area.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/texture.h"

// Run-time backgrounds: made from colours, gradients, files and other backgrounds, with textures
// and page entries of their own; and the drawing of any background.
namespace {
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// Returns -1 when there are no valid pixels, as for a background that only borrows an entry. The
// last argument is the size in bytes at four per pixel: 64 by 32 gives 8192.
int MakeTexture(const CBitmap32* bitmap, bool preload) {
    if (!bitmap || !bitmap->IsValid()) return -1;
    int id = GR_Texture_Create(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->Pixels(),
                               (uint32_t)bitmap->GetWidth() * (uint32_t)bitmap->GetHeight() * 4);
    if (id >= 0 && preload) GR_Texture_Preload(id);
    return id;
}
}  // namespace

// ---- CBackground ----

void CBackground::Assign(const CBackground* other) {
    // The old contents go even when other is null, so assigning an empty slot empties this one.
    // The two must be different objects, which Background_Assign ensures.
    Reset();
    if (!other) return;
    width = other->width;
    height = other->height;
    transparent = other->transparent;
    smooth = other->smooth;
    preload = other->preload;
    // A shared entry can be borrowed by pointer. An owned one belongs to the other background, so
    // an equal one is built below from the copied pixels.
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

// The image stays the caller's to delete. A null image leaves the background reset with just the
// three flags set.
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
    // An image too large for the device is replaced by a plain picture, not scaled, and only a
    // side over the limit is shortened: with a limit of 4096, 5000 by 300 becomes 4096 by 300. A
    // limit of 0 or less turns the check off.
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

// Makes an entry that covers the whole bitmap, with all offsets zero from calloc. A borrowed entry
// ends the call at once; an owned one is replaced, so this can be called again after every new
// texture.
void CBackground::CreateOwnEntry() {
    if (entry && !entryOwned) return;
    FreeOwnEntry();
    if (!bitmap || !bitmap->IsValid()) return;
    auto* e = (TexturePageEntry*)calloc(1, sizeof(TexturePageEntry));
    e->sourceWidth = e->targetWidth = e->boundingWidth = (int16_t)bitmap->GetWidth();
    e->sourceHeight = e->targetHeight = e->boundingHeight = (int16_t)bitmap->GetHeight();
    // The id is copied, not linked. After texture changes, this method must run again or drawing
    // through the entry would still use the old id.
    e->texture = (int16_t)texture;
    entry = e;
    entryOwned = true;
    PageEntry_Register(e);
}

void CBackground::RecreateTexture() {
    ReleaseTexture();
    texture = MakeTexture(bitmap, preload);
}

// Turns a picture that lies on a shared texture page into pixels, a texture and an entry of its
// own. It does nothing when pixels are already held or there is no entry to read from.
bool CBackground::ReadBackPixels() {
    if (bitmap || !entry) return false;
    const TexturePageEntry* e = entry;
    if (e->sourceWidth <= 0 || e->sourceHeight <= 0) return false;
    uint32_t* pixels = GR_Texture_ReadPixels(e->texture, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    if (!pixels) return false;
    // The page may store the picture smaller than it is drawn. With a source width of 50, a target
    // width of 100 and a bounding width of 200, ratio is 2 and the new bitmap is 100 wide.
    float ratio = (float)e->targetWidth / (float)e->sourceWidth;
    if (!(ratio > 0)) ratio = 1;
    int w = (int)((float)e->boundingWidth / ratio), h = (int)((float)e->boundingHeight / ratio);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    std::vector<uint32_t> image((size_t)w * (size_t)h, 0);
    int ox = (int)((float)e->targetX / ratio), oy = (int)((float)e->targetY / ratio);
    for (int y = 0; y < e->sourceHeight; ++y)
        for (int x = 0; x < e->sourceWidth; ++x) {
            // The stored part goes back to its place inside the full frame. Pixels falling outside
            // are dropped, and places it does not cover stay 0.
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            image[(size_t)ty * (size_t)w + (size_t)tx] = pixels[(size_t)y * (size_t)e->sourceWidth + (size_t)x];
        }
    free(pixels);
    bitmap = CBitmap32::CreateFromPixels(image.data(), w, h);
    bool hadEntry = entry != nullptr;
    // The borrowed entry has to be let go first, since CreateOwnEntry returns early while one is
    // held.
    entry = nullptr;
    entryOwned = false;
    RecreateTexture();
    CreateOwnEntry();
    if (hadEntry && entry) {
        // The new entry has the size of the reduced bitmap, so its drawn size is multiplied back:
        // in the example above, 100 times 2 restores 200.
        int r = (int)ratio;
        entry->targetWidth = (int16_t)(entry->targetWidth * r);
        entry->targetHeight = (int16_t)(entry->targetHeight * r);
        entry->boundingWidth = entry->targetWidth;
        entry->boundingHeight = entry->targetHeight;
    }
    return true;
}

// The format is chosen by the leading bytes, not by the file name, and each size test keeps the
// comparison after it within the data. When nothing decodes, the background is left as it was.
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
    // The save area is asked first, so a saved file hides one of the same name among the game's
    // own files.
    uint8_t* bytes = LoadSave_ReadSaveFile(path, &size);
    if (!bytes) bytes = LoadSave_ReadBundleFile(path, &size);
    ReleaseTexture();
    if (bytes && size > 0) DecodeImage(path, bytes, (uint32_t)size, transp, smth, pre, keepAlpha);
    free(bytes);
    return true;
}

// Both backgrounds need pixels in memory, so one that only borrows a page entry is refused until
// it has been duplicated. The texture is rebuilt before the entry, which takes over its new id.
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
int CBackground::Slot() const { return entry ? entry->texture : texture; }

void CBackground::DrawSimple(float x, float y) {
    if (entry) GR_PageEntry_DrawSimple(entry, x, y); else GR_Texture_DrawSimple(texture, x, y);
}

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (entry) GR_PageEntry_Draw(entry, 0, 0, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
    else GR_Texture_Draw(texture, 0, 0, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
}

// Turns a wanted size into scales: a width of 160 for a 64 wide background gives 2.5. Sizes of
// zero or less draw nothing, which also keeps the divisions valid.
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
    // The region goes only to the plain texture call; the page entry call has no parameters for
    // it.
    if (entry) GR_PageEntry_DrawTiled(entry, 0, 0, x, y, xscale, yscale, htiled, vtiled, colour, alpha);
    else
        GR_Texture_DrawTiled(texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, regionLeft, regionTop, regionWidth,
                             regionHeight, colour, alpha);
}

// ---- Table ----


void Background_AddEmpty() { Background_CreateNew(); }

// The file is looked for before a slot is made, so a missing one does not lengthen the table.
int Background_AddFromFile(const char* path, bool preload) {
    if (!path || (!LoadSave_SaveFileExists(path) && !LoadSave_BundleFileExists(path))) return -1;
    int slot = Background_CreateNew();
    if (!Background_Get(slot)->LoadFromFile(path, true, false, preload, true)) {
        Background_RemoveLast();
        return -1;
    }
    return slot;
}

namespace {
bool IsWebAddress(const char* name) { return strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0; }
bool ExistsToLoad(const char* name) { return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name); }
}  // namespace

int Background_Add(const char* name, bool removeBackground, bool smooth, bool preload) {
    if (!name) return -1;
    if (IsWebAddress(name)) {
        int slot = Background_CreateNew();
        Background_StartWebLoad(slot, name, removeBackground, smooth, preload);
        return slot;
    }
    if (!ExistsToLoad(name)) return -1;
    int slot = Background_CreateNew();
    // Keeping the file's alpha and removing the background exclude each other here, hence the
    // negated last argument.
    if (!Background_Get(slot)->LoadFromFile(name, removeBackground, smooth, preload, !removeBackground)) {
        Background_RemoveLast();
        return -1;
    }
    return slot;
}

bool Background_Replace(int index, const char* name, bool removeBackground, bool smooth, bool preload) {
    if (index < 0 || index >= Background_Count() || !name) return false;
    if (IsWebAddress(name)) {
        // The slot keeps what it holds until the download replaces it.
        Background_GetOrCreate(index);
        Background_StartWebLoad(index, name, removeBackground, smooth, preload);
        return false;
    }
    if (!ExistsToLoad(name)) return false;
    return Background_GetOrCreate(index)->LoadFromFile(name, removeBackground, smooth, preload, !removeBackground);
}

bool Background_ReplaceAlpha(int index, const char* name, bool preload) {
    if (index < 0 || index >= Background_Count() || !name || !ExistsToLoad(name)) return false;
    return Background_GetOrCreate(index)->LoadFromFile(name, true, false, preload, true);
}

bool Background_Assign(int destination, int source) {
    int count = Background_Count();
    if (destination < 0 || destination >= count || source < 0 || source >= count) return false;
    CBackground* d = Background_GetOrCreate(destination);
    // Assigning a slot to itself counts as success but must skip the copy, because Assign resets
    // the destination before it reads the source.
    if (destination != source) d->Assign(Background_Get(source));
    return true;
}

int Background_Duplicate(int index) {
    CBackground* source = Background_Get(index);
    if (!source) return -1;
    CBackground* b = Background_Get(Background_CreateNew());
    b->Assign(source);
    // Assign only borrows the entry of a game-data background, so its pixels are read back to make
    // the copy independent. When a bitmap was copied, this call changes nothing.
    b->ReadBackPixels();
    return Background_Count() - 1;
}


void Background_InitTextures() {
    Console_Verbose("Background_InitTextures()\n");
    for (int i = 0; i < Background_Count(); ++i) {
        CBackground* b = Background_Get(i);
        if (!b) continue;
        // Textures are made anew from the bitmaps kept in memory, then owned entries are rebuilt
        // with the new ids. Borrowed entries stay as they are.
        b->RecreateTexture();
        b->CreateOwnEntry();
    }
}

