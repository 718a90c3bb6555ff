// Sprites made and changed at run time: frames kept as bitmaps, with textures, page entries,
// bounding boxes and collision masks made from them; loading from image files; copying, merging and
// the other changes scripts ask for.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assets/image_web_loads.h"
#include "assets/skeleton_stub.h"
#include "assets/sprite.h"
#include "assets/sprite_private.h"
#include "core/collision.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/room.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "graphics/draw_quads.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/texture.h"
#include "script/instance.h"

namespace {
// The textures go before the bitmaps: a texture whose block is not made yet copies it from its
// bitmap (CreateTextures).
void ReleaseDrawingData(CSprite* s) {
    if (s->framesOwned)
        for (int i = 0; i < s->ownedEntryCount; ++i) PageEntry_Unregister(s->frames[i]);
    for (int i = 0; i < s->textureCount; ++i)
        if (s->textures[i] >= 0) GR_Texture_Free(s->textures[i]);
    // The mask made of a memo's bitmap goes back with it, for the memo's next picture.
    if (s->masksOwned && s->masks && s->maskCount == 1 && s->bitmapCount == 1 && s->bitmaps[0] &&
        s->bitmaps[0]->GiveBackAlphaMask(s->masks[0].data))
        s->masks[0].data = nullptr;
    for (int i = 0; i < s->bitmapCount; ++i) delete s->bitmaps[i];
}

// Whatever deletes a bitmap while its texture stays first has the texture copy it. (A bitmap changed
// in place has its texture made again at once, the old one freed unread.)
void RealiseTextures(const CSprite* s) {
    for (int i = 0; i < s->textureCount; ++i)
        if (s->textures[i] >= 0) GR_Texture_Realise(s->textures[i]);
}

// This side makes every bitmap and texture a sprite holds, so it registers their release itself.
struct ReleaseRegistration {
    ReleaseRegistration() { Sprite_ReleaseDrawingData = ReleaseDrawingData; }
} g_releaseRegistration;

bool Valid(const CBitmap32* b) { return b && b->IsValid() && b->Pixels(); }

bool HasExtension(const char* path, const char* extension) {
    size_t n = strlen(path), e = strlen(extension);
    return n > e && strcasecmp(path + n - e, extension) == 0;
}

bool IsWebAddress(const char* path) { return strncmp(path, "http://", 7) == 0 || strncmp(path, "https://", 8) == 0; }

bool FileExists(const char* name) { return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name); }

CBitmap32* Convert(IBitmap* image, bool removeBackground, bool smooth, bool conversion) {
    return conversion ? CBitmap32::CreateFromIBitmap(image, removeBackground, smooth)
                      : CBitmap32::CreateFromTBitmap(image, removeBackground, smooth);
}

void FreeOwnedEntries(CSprite* s) {
    if (!s->framesOwned) return;
    for (int i = 0; i < s->ownedEntryCount; ++i) {
        PageEntry_Unregister(s->frames[i]);
        free((void*)s->frames[i]);
    }
    free(s->frames);
    s->frames = nullptr;
    s->ownedEntryCount = 0;
    s->framesOwned = 0;
}

// Sprites of the game data share page entries with the file; their frames are not theirs to change.
bool UsesChunkEntries(const CSprite* s) { return s->frames && !s->framesOwned; }

void SetBitmapCount(CSprite* s, int count) {
    if (count < s->bitmapCount) RealiseTextures(s);
    for (int i = count; i < s->bitmapCount; ++i) delete s->bitmaps[i];
    s->bitmaps = (CBitmap32**)realloc(s->bitmaps, sizeof(CBitmap32*) * (size_t)std::max(count, 1));
    for (int i = s->bitmapCount; i < count; ++i) s->bitmaps[i] = nullptr;
    s->bitmapCount = count;
}

void Report(const char* text) { RuntimeError_Report(text, false); }
}  // namespace

// --- bitmaps, textures, page entries, boxes and masks ---

void CSprite::FreeBitmaps() {
    RealiseTextures(this);
    for (int i = 0; i < bitmapCount; ++i) delete bitmaps[i];
    free(bitmaps);
    bitmaps = nullptr;
    bitmapCount = 0;
}

void CSprite::FreeTextures() {
    for (int i = 0; i < textureCount; ++i) {
        if (textures[i] >= 0) GR_Texture_Free(textures[i]);
        textures[i] = -1;
    }
}

void CSprite::CreateTextures() {
    if (UsesChunkEntries(this)) return;
    FreeTextures();
    textures = (int32_t*)realloc(textures, sizeof(int32_t) * (size_t)std::max(bitmapCount, 1));
    textureCount = bitmapCount;
    for (int i = 0; i < bitmapCount; ++i) {
        const CBitmap32* b = bitmaps[i];
        // The block is copied from the bitmap when first drawn or read: a carved terrain's picture
        // becomes a sprite each time its shape is read back, and most of those are only masks.
        textures[i] = Valid(b) ? GR_Texture_CreateFromPicture(b->GetWidth(), b->GetHeight(), b->Pixels()) : -1;
        if (textures[i] >= 0 && preload) GR_Texture_Preload(textures[i]);
    }
}

void CSprite::CreatePageEntries() {
    if (UsesChunkEntries(this)) return;
    FreeOwnedEntries(this);
    if (bitmapCount <= 0) return;
    TexturePageEntry** entries = (TexturePageEntry**)calloc((size_t)bitmapCount, sizeof(TexturePageEntry*));
    for (int i = 0; i < bitmapCount; ++i) {
        TexturePageEntry* e = (TexturePageEntry*)calloc(1, sizeof(TexturePageEntry));
        const CBitmap32* b = bitmaps[i];
        int16_t w = Valid(b) ? (int16_t)b->GetWidth() : 0, h = Valid(b) ? (int16_t)b->GetHeight() : 0;
        e->sourceWidth = e->targetWidth = e->boundingWidth = w;
        e->sourceHeight = e->targetHeight = e->boundingHeight = h;
        e->texture = (int16_t)((i < textureCount ? textures[i] : -1) & 0xFFFF);
        PageEntry_Register(e);
        entries[i] = e;
    }
    frames = (const TexturePageEntry**)entries;
    framesOwned = 1;
    ownedEntryCount = bitmapCount;
}

void CSprite::ComputeBoundingBox() {
    ComputeBoundingRadius();
    if (bboxMode == BBOX_MANUAL) return;
    if (!transparent || bboxMode == BBOX_FULL) {
        bboxLeft = bboxTop = 0;
        bboxRight = width - 1;
        bboxBottom = height - 1;
    }
    if (frameCount == 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    if (kind == SPRITE_VECTOR) return;   // vector sprites keep no timeline here
    if (bboxMode != BBOX_AUTOMATIC || kind != SPRITE_BITMAP) return;
    if (bitmapCount == 0) LoadBitmapsFromTextures();
    if (bitmapCount == 0) return;
    int left = width - 1, top = height - 1, right = 0, bottom = 0;
    for (int i = 0; i < bitmapCount; ++i) {
        if (!Valid(bitmaps[i])) continue;
        BitmapBounds b = bitmaps[i]->GetOpaqueBounds();
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    bboxLeft = left;
    bboxTop = top;
    bboxRight = right;
    bboxBottom = bottom;
}

namespace {
// Masks whose every byte PreciseMask writes (uncleared) need no clearing first. `first`, when
// given, is the first mask's block, made already.
void AllocateMasks(CSprite* s, int count, bool cleared = true, uint8_t* first = nullptr) {
    size_t size = (size_t)std::max(s->width, 0) * (size_t)std::max(s->height, 0);
    s->masks = (SpriteMask*)MemoryManager_Alloc(sizeof(SpriteMask) * (size_t)std::max(count, 1), __FILE__, __LINE__, true);
    for (int i = 0; i < count; ++i) {
        s->masks[i].size = (int32_t)size;
        s->masks[i].data = i == 0 && first ? first : (uint8_t*)MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, cleared);
    }
    s->maskCount = count;
    s->masksOwned = 1;
}

// Byte 1 where the frame's pixel has an alpha above the tolerance (alpha in the top byte); frames
// whose bitmap is missing or of another size leave their mask clear where they do not reach. A
// mask not cleared beforehand (the carved terrain's, 170 kB at each read-back) gets its zeros
// written here, row by row outside the spans.
void PreciseMask(const CSprite* s, const CBitmap32* b, uint32_t tolerance, uint8_t* mask, bool cleared = true) {
    const int maskWidth = std::max(s->width, 0), maskHeight = std::max(s->height, 0);
    if (!Valid(b)) {
        if (!cleared) memset(mask, 0, (size_t)maskWidth * maskHeight);
        return;
    }
    const int w = std::min(s->width, b->GetWidth()), h = std::min(s->height, b->GetHeight());
    const int bitmapWidth = b->GetWidth();
    // Known alpha bits make the mask of tolerance 0 without reading the pixels: a byte for each bit.
    if (tolerance == 0 && b->AlphaBits()) {
        const int words = (bitmapWidth + 63) / 64;
        for (int y = 0; y < h; ++y) {
            uint8_t* out = mask + (size_t)y * maskWidth;
            Bitmap_SpreadBits(b->AlphaBits() + (size_t)y * words, 0, w, out);
            if (!cleared) memset(out + w, 0, (size_t)(maskWidth - w));
        }
        if (!cleared && h < maskHeight) memset(mask + (size_t)std::max(h, 0) * maskWidth, 0, (size_t)(maskHeight - std::max(h, 0)) * maskWidth);
        return;
    }
    // Known spans leave the clear mask as it is outside them: no alpha there is above any tolerance.
    const BitmapRowSpan* spans = b->RowSpans();
    for (int y = 0; y < h; ++y) {
        const uint32_t* __restrict row = b->Pixels() + (size_t)y * bitmapWidth;
        uint8_t* __restrict out = mask + (size_t)y * maskWidth;
        int x = 0, end = w;
        if (spans) {
            if (spans[y].first >= bitmapWidth) {
                if (!cleared) memset(out, 0, (size_t)maskWidth);
                continue;
            }
            x = std::min(spans[y].first, w);
            end = std::min(spans[y].last + 1, w);
        }
        if (!cleared) {
            memset(out, 0, (size_t)x);
            memset(out + end, 0, (size_t)(maskWidth - end));
        }
#if defined(__SSE2__)
        // Sixteen pixels at a time: their alphas packed to bytes, less the tolerance's byte (alpha
        // bits above the tolerance are an alpha above its top byte), then 1 where anything is left.
        const __m128i limit = _mm_set1_epi8((char)(tolerance >> 24)), one = _mm_set1_epi8(1);
        auto alpha = [&](int at) { return _mm_srli_epi32(_mm_loadu_si128((const __m128i*)(row + at)), 24); };
        for (; x + 16 <= end; x += 16) {
            const __m128i a = _mm_packus_epi16(_mm_packs_epi32(alpha(x), alpha(x + 4)),
                                               _mm_packs_epi32(alpha(x + 8), alpha(x + 12)));
            _mm_storeu_si128((__m128i*)(out + x), _mm_min_epu8(_mm_subs_epu8(a, limit), one));
        }
#endif
        for (; x < end; ++x) out[x] = (row[x] & 0xFF000000u) > tolerance;
    }
    if (!cleared && h < maskHeight) memset(mask + (size_t)std::max(h, 0) * maskWidth, 0, (size_t)(maskHeight - std::max(h, 0)) * maskWidth);
}

// The first and the last column of a row whose alpha (in the top byte) is above the threshold;
// false when none is.
bool RowSpan(const uint32_t* row, int width, uint32_t threshold, int* first, int* last) {
    const int f = Bitmap_FirstAlphaAbove(row, width, threshold);
    if (f == width) return false;
    *first = f;
    *last = Bitmap_LastAlphaAbove(row, width, threshold);
    return true;
}
}  // namespace

namespace {
// Whatever a sprite's bitmaps were told of its masks no longer holds once they are made again.
void ForgetNotedMasks(CSprite* s) {
    for (int i = 0; i < s->bitmapCount; ++i)
        if (s->bitmaps[i]) s->bitmaps[i]->NoteAlphaMask(nullptr);
}

// True when the one frame's precise mask of tolerance 0 is the spread of its bitmap's alpha bits.
bool MaskIsAlphaBits(const CSprite* s, int maskKind, uint32_t tolerance) {
    if (maskKind != MASK_PRECISE || tolerance != 0 || s->frameCount != 1 || s->bitmapCount != 1) return false;
    const CBitmap32* b = s->bitmaps[0];
    return Valid(b) && b->AlphaBits() && b->GetWidth() == s->width && b->GetHeight() == s->height;
}
}  // namespace

void CSprite::CreateMasksFromBitmaps() {
    FreeMasks();
    ForgetNotedMasks(this);
    if (kind != SPRITE_BITMAP || !precise || !transparent || frameCount < 1 || UsesChunkEntries(this)) return;
    const bool written = frameCount <= bitmapCount;
    AllocateMasks(this, frameCount, !written);
    for (int i = 0; i < frameCount && i < bitmapCount; ++i) PreciseMask(this, bitmaps[i], 0, masks[i].data, !written);
}

void CSprite::CreateCollisionMask(bool separate, int mode, const SpriteBox& box, int maskKind, uint32_t tolerance) {
    if (kind != SPRITE_BITMAP || UsesChunkEntries(this)) return;
    FreeMasks();
    ForgetNotedMasks(this);
    const bool written = maskKind == MASK_PRECISE && frameCount <= bitmapCount;
    // A memo's bitmap may carry that mask made already.
    const bool alphaMask = MaskIsAlphaBits(this, maskKind, tolerance);
    uint8_t* ready = alphaMask && bitmaps[0]->HasAlphaMask() ? bitmaps[0]->TakeAlphaMask() : nullptr;
    AllocateMasks(this, frameCount, !written, ready);
    // The one frame's box of pixels above the tolerance, when the automatic box finds it: the
    // solid box of its mask, which the first collision test would scan the mask for.
    bool solidFound = false;
    SpriteBox b{bboxLeft, bboxTop, bboxRight, bboxBottom};
    if (mode == BBOX_FULL) {
        b = {0, 0, width - 1, height - 1};
    } else if (mode == BBOX_MANUAL) {
        b.left = std::min(std::max(box.left, 0), width - 1);
        b.right = std::min(std::max(box.right, 0), width - 1);
        b.top = std::min(std::max(box.top, 0), height - 1);
        b.bottom = std::min(std::max(box.bottom, 0), height - 1);
    } else if (mode == BBOX_AUTOMATIC) {
        int left = width, top = height, right = -1, bottom = -1;
        for (int i = 0; i < bitmapCount; ++i) {
            const CBitmap32* bm = bitmaps[i];
            if (!Valid(bm)) continue;
            int fl = bm->GetWidth(), ft = bm->GetHeight(), fr = -1, fb = -1;
            const BitmapRowSpan* spans = bm->RowSpans();
            for (int y = 0; y < bm->GetHeight(); ++y) {
                const uint32_t* row = bm->Pixels() + (size_t)y * bm->GetWidth();
                int first, last;
                if (spans) {
                    if (spans[y].first >= bm->GetWidth()) continue;
                    first = spans[y].first;
                    last = spans[y].last;
                } else if (!RowSpan(row, bm->GetWidth(), 0, &first, &last)) {
                    continue;
                }
                fl = std::min(fl, first);
                ft = std::min(ft, y);
                fr = std::max(fr, last);
                fb = std::max(fb, y);
                // Pixels above the tolerance have some alpha: they lie within that span.
                const int x0 = first;
                if (tolerance == 0) {   // the same span
                    first = 0;
                    last -= x0;
                } else if (!RowSpan(row + x0, last - x0 + 1, tolerance, &first, &last)) {
                    continue;
                }
                left = std::min(left, x0 + first);
                top = std::min(top, y);
                right = std::max(right, x0 + last);
                bottom = std::max(bottom, y);
            }
            // Each owned entry is trimmed to its frame's visible pixels. The place is set, not
            // added to, so that asking twice trims the same way.
            if (framesOwned && i < ownedEntryCount && frames[i]) {
                TexturePageEntry* e = const_cast<TexturePageEntry*>(frames[i]);
                if (fr >= 0) {
                    e->sourceX = (int16_t)fl;
                    e->sourceY = (int16_t)ft;
                    e->targetX = (int16_t)fl;
                    e->targetY = (int16_t)ft;
                    e->sourceWidth = e->targetWidth = (int16_t)(fr - fl + 1);
                    e->sourceHeight = e->targetHeight = (int16_t)(fb - ft + 1);
                } else {
                    e->targetX = e->targetY = 0;
                    e->targetWidth = e->targetHeight = 1;
                }
            }
        }
        b = right >= 0 ? SpriteBox{left, top, right, bottom} : SpriteBox{0, 0, 0, 0};
        solidFound = maskKind == MASK_PRECISE && frameCount == 1 && bitmapCount == 1 && Valid(bitmaps[0]) &&
                     bitmaps[0]->GetWidth() == width && bitmaps[0]->GetHeight() == height;
        if (solidFound) {
            const bool any = right >= 0;
            masks[0].solidLeft = any ? left : INT32_MAX;
            masks[0].solidTop = any ? top : INT32_MAX;
            masks[0].solidRight = any ? right : -1;
            masks[0].solidBottom = any ? bottom : -1;
        }
    }
    if (mode >= BBOX_AUTOMATIC && mode <= BBOX_MANUAL) bboxMode = mode;
    bboxLeft = b.left;
    bboxTop = b.top;
    bboxRight = b.right;
    bboxBottom = b.bottom;

    for (int i = 0; i < frameCount; ++i) {
        uint8_t* mask = masks[i].data;
        masks[i].solidKnown = solidFound;
        if (maskKind == MASK_PRECISE) {
            if (i < bitmapCount && !(i == 0 && ready)) PreciseMask(this, bitmaps[i], tolerance, mask, !written);
        } else {
            Sprite_BuildShapeMask(mask, width, height, maskKind, b);
        }
        if (!separate && i > 0)
            for (int32_t k = 0; k < masks[i].size; ++k) mask[k] |= masks[0].data[k];
    }
    if (alphaMask) bitmaps[0]->NoteAlphaMask(masks[0].data);
    separateMasks = separate;
}

TBitmap* CSprite::GetFrameBitmap(int frame) const {
    if (kind == SPRITE_VECTOR || frame < 0 || frame >= frameCount || frame >= bitmapCount) return nullptr;
    return Valid(bitmaps[frame]) ? bitmaps[frame]->ToTBitmap() : nullptr;
}

const uint32_t* CSprite::FramePixels(int frame) const {
    if (kind == SPRITE_VECTOR || frame < 0 || frame >= frameCount || frame >= bitmapCount) return nullptr;
    return Valid(bitmaps[frame]) ? bitmaps[frame]->Pixels() : nullptr;
}

bool CSprite::LoadBitmapsFromTextures() {
    if (kind != SPRITE_BITMAP || !frames || frameCount <= 0) return false;
    FreeBitmaps();
    SetBitmapCount(this, frameCount);
    bitmapCount = 0;
    for (int i = 0; i < frameCount; ++i) {
        const TexturePageEntry* e = i < (framesOwned ? ownedEntryCount : frameCount) ? frames[i] : nullptr;
        uint32_t* pixels = (e && e->sourceWidth > 0 && e->sourceHeight > 0)
                               ? GR_Texture_ReadPixels(e->texture, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight)
                               : nullptr;
        if (!pixels) {
            // A half-read sprite would pass for one with bitmaps: none is kept.
            FreeBitmaps();
            return false;
        }
        int scale = std::max(1, (int)((float)e->targetWidth / (float)e->sourceWidth));
        int w = std::max(1, e->boundingWidth / scale), h = std::max(1, e->boundingHeight / scale);
        uint32_t* picture = (uint32_t*)calloc((size_t)w * (size_t)h, 4);
        int ox = e->targetX / scale, oy = e->targetY / scale;
        for (int y = 0; y < e->sourceHeight; ++y) {
            int py = oy + y;
            if (py < 0 || py >= h) continue;
            for (int x = 0; x < e->sourceWidth; ++x) {
                int px = ox + x;
                if (px >= 0 && px < w) picture[(size_t)py * w + px] = pixels[(size_t)y * e->sourceWidth + x];
            }
        }
        free(pixels);
        bitmaps[i] = CBitmap32::CreateFromPixels(picture, w, h);
        free(picture);
        ++bitmapCount;
    }
    return true;
}

void CSprite::Rebuild() {
    CreateTextures();
    CreatePageEntries();
    ComputeBoundingBox();
    CreateMasksFromBitmaps();
}

// --- loading ---

bool CSprite::LoadFromFile(const char* path, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
                           int originX, int originY, bool conversion) {
    (void)preload;   // every loaded image ends preloaded
    if (!path) return false;
    if (HasExtension(path, ".json") && Skeleton_LoadFromFile(path)) return true;
    int32_t size = 0;
    uint8_t* data = nullptr;
    if (LoadSave_SaveFileExists(path)) data = LoadSave_ReadSaveFile(path, &size);
    else if (LoadSave_BundleFileExists(path)) data = LoadSave_ReadBundleFile(path, &size);
    if (!data || size <= 0) {
        MemoryManager_Free(data);
        return false;
    }
    int w = 0, h = 0;
    uint32_t* pixels = nullptr;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        pixels = Image_DecodeJPEG(data, (size_t)size, &w, &h);
    } else if (size >= 4 && memcmp(data, "GIF8", 4) == 0) {
        pixels = Image_DecodeGIF(data, (size_t)size, &w, &h);
    }
    if (!pixels) pixels = Image_DecodePNG(data, (size_t)size, &w, &h, false);
    MemoryManager_Free(data);
    if (!pixels) return false;
    bool ok = LoadFromPixels(pixels, w, h, frames, precise, removeBackground, smooth, originX, originY, conversion);
    free(pixels);
    return ok;
}

bool CSprite::LoadFromPixels(const uint32_t* pixels, int w, int h, int frames, bool precise, bool removeBackground,
                             bool smooth, int originX, int originY, bool conversion) {
    BitmapLoader loader(pixels, w, h);
    // The strip is cut in place: the whole image is converted once, each frame is a part of it.
    IBitmap* image = loader.GetFrame(0);
    const char* keepName = name;
    int keepIndex = index;
    Free();
    name = keepName;
    index = keepIndex;
    transparent = removeBackground;
    this->smooth = smooth;
    if (!image) {
        Console_Debug("CSprite::LoadStrip :: Unable to load sprite data\n");
        return true;
    }
    // Frames are at least one pixel wide: a larger count would only make empty frames (and could
    // ask for millions of them).
    frames = std::max(1, std::min(frames, image->GetWidth()));
    frameCount = frames;
    width = image->GetWidth() / frames;
    height = image->GetHeight();
    CBitmap32* whole = conversion ? CBitmap32::CreateFromTBitmapOptions(image, false, false, true)
                                  : CBitmap32::CreateFromTBitmapOptions(image, removeBackground, smooth, false);
    delete image;
    SetBitmapCount(this, frames);
    for (int i = 0; i < frames; ++i) bitmaps[i] = CBitmap32::CreatePart(whole, i * width, 0, width, height);
    delete whole;
    this->precise = precise;
    this->originX = originX;
    this->originY = originY;
    bboxMode = BBOX_AUTOMATIC;
    preload = 1;
    Rebuild();
    return true;
}

void CSprite::CreateFromBitmap(IBitmap* bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                               int originX, int originY, bool conversion) {
    CreateFromBitmap32(bitmap ? Convert(bitmap, removeBackground, smooth, conversion) : nullptr, precise,
                       removeBackground, smooth, preload, originX, originY);
}

void CSprite::CreateFromBitmap32(CBitmap32* b, bool precise, bool removeBackground, bool smooth, bool preload,
                                 int originX, int originY) {
    const char* keepName = name;
    int keepIndex = index;
    Free();
    name = keepName;
    index = keepIndex;
    frameCount = 1;
    width = Valid(b) ? b->GetWidth() : 1;
    height = Valid(b) ? b->GetHeight() : 1;
    this->precise = precise;
    transparent = removeBackground;
    this->smooth = smooth;
    this->preload = preload;
    this->originX = originX;
    this->originY = originY;
    bboxMode = BBOX_AUTOMATIC;
    SetBitmapCount(this, 1);
    bitmaps[0] = b;
    Rebuild();
}

void CSprite::AddFrameFromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool conversion) {
    CBitmap32* b = bitmap ? Convert(bitmap, removeBackground, smooth, conversion) : nullptr;
    if (frameCount == 0 && Valid(b)) {
        width = b->GetWidth();
        height = b->GetHeight();
    }
    if (Valid(b)) b->Resize(width, height);
    ++frameCount;
    // The new frame joins bitmaps of its own: shared or owned entries of the old frames go.
    FreeOwnedEntries(this);
    free(frames);
    frames = nullptr;
    SetBitmapCount(this, frameCount);
    bitmaps[frameCount - 1] = b;
    Rebuild();
}

bool CSprite::Merge(CSprite* source) {
    if (frameCount == 0) {
        width = source->width;
        height = source->height;
    }
    if (UsesChunkEntries(this) || (bitmapCount == 0 && frameCount > 0)) {
        Report("sprite_merge() requires the destination sprite to have been duplicated");
        return false;
    }
    if (UsesChunkEntries(source) || (source->bitmapCount == 0 && source->frameCount > 0)) {
        Report("sprite_merge() requires the source sprite to have been duplicated");
        return false;
    }
    int added = source->frameCount;
    int first = frameCount;
    SetBitmapCount(this, first + added);
    for (int i = 0; i < added; ++i) {
        const CBitmap32* from = i < source->bitmapCount ? source->bitmaps[i] : nullptr;
        CBitmap32* copy = Valid(from) ? CBitmap32::CreateCopy(from) : nullptr;
        if (copy) copy->Resize(width, height);
        bitmaps[first + i] = copy;
    }
    frameCount = first + added;
    Rebuild();
    return true;
}

void CSprite::Copy(const CSprite* source) {
    if (!source || source->kind != SPRITE_BITMAP || source == this) return;
    const char* keepName = name;
    int keepIndex = index;
    Free();
    name = keepName;
    index = keepIndex;
    width = source->width;
    height = source->height;
    bboxLeft = source->bboxLeft;
    bboxTop = source->bboxTop;
    bboxRight = source->bboxRight;
    bboxBottom = source->bboxBottom;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    bboxMode = source->bboxMode;
    precise = source->precise;
    originX = source->originX;
    originY = source->originY;
    frameCount = source->frameCount;
    boundingRadius = source->boundingRadius;
    // The packed masks of the game data stay where they are: a copy collides as its source does.
    chunkMasks = source->chunkMasks;
    chunkMaskCount = source->chunkMaskCount;
    separateMasks = source->separateMasks;
    const bool shared = UsesChunkEntries(source);
    if (shared) {
        frames = (const TexturePageEntry**)calloc((size_t)std::max(frameCount, 1), sizeof(TexturePageEntry*));
        memcpy(frames, source->frames, sizeof(TexturePageEntry*) * (size_t)frameCount);
    }
    SetBitmapCount(this, source->bitmapCount);
    for (int i = 0; i < source->bitmapCount; ++i)
        bitmaps[i] = Valid(source->bitmaps[i]) ? CBitmap32::CreateCopy(source->bitmaps[i]) : nullptr;
    if (bitmapCount == 0) FreeBitmaps();
    CreateTextures();
    if (!shared) CreatePageEntries();
    CreateMasksFromBitmaps();
}

bool CSprite::SetAlphaFromSprite(const CSprite* source) {
    if (source->frameCount <= 0) return true;
    if (UsesChunkEntries(this) || bitmapCount == 0) {
        Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return false;
    }
    if (UsesChunkEntries(source) || source->bitmapCount == 0) {
        Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return false;
    }
    for (int i = 0; i < frameCount && i < bitmapCount; ++i) {
        int from = i % source->frameCount;
        if (Valid(bitmaps[i]) && from < source->bitmapCount && Valid(source->bitmaps[from]))
            bitmaps[i]->SetAlphaFromBitmap(source->bitmaps[from]);
    }
    CreateTextures();
    CreatePageEntries();
    return true;
}

void CSprite::SetBoundingBox(int left, int top, int right, int bottom) {
    if (bboxMode != BBOX_MANUAL) return;
    bboxLeft = left;
    bboxTop = top;
    bboxRight = right;
    bboxBottom = bottom;
}

void CSprite::SetBoundingBoxMode(int mode) {
    if ((unsigned)mode > 2u || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::SetPrecise(bool on) {
    if ((precise != 0) == on) return;
    precise = on;
    if (kind == SPRITE_BITMAP) CreateMasksFromBitmaps();
}

// --- the table ---

int Sprite_Add(const char* path, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
               int originX, int originY) {
    if (!path) return -1;
    int slot = Sprite_CreateNew();
    // The image arrives later; until then the slot keeps its empty sprite.
    if (IsWebAddress(path)) {
        Sprite_StartWebLoad(slot, path, frames, precise, removeBackground, smooth, preload, originX, originY);
        return slot;
    }
    CSprite* s = Sprite_Get(slot);
    bool ok = false;
    if (FileExists(path)) {
        if (HasExtension(path, ".qxs")) {
            Sprite_ReportUnsupported(path);   // vector files are not read: nothing here makes them
        } else {
            ok = s->LoadFromFile(path, frames, precise, removeBackground, smooth, preload, originX, originY,
                                 !removeBackground);
        }
    }
    if (!ok) {
        Sprite_RemoveLast();
        return -1;
    }
    Sprite_Fill(slot, s);
    return slot;
}

int Sprite_AddAlpha(const char* path, int frames, bool precise, bool preload, int originX, int originY) {
    if (!path || !FileExists(path)) return -1;
    int slot = Sprite_CreateNew();
    CSprite* s = Sprite_Get(slot);
    if (!s->LoadFromFile(path, frames, precise, true, false, preload, originX, originY, true)) {
        Sprite_RemoveLast();
        return -1;
    }
    Sprite_Fill(slot, s);
    return slot;
}

bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int originX, int originY) {
    if (index < 0 || index >= Sprite_Count() || !path) return false;
    if (IsWebAddress(path)) {
        if (!Sprite_Exists(index)) Sprite_Fill(index, new CSprite());
        Sprite_StartWebLoad(index, path, frames, precise, removeBackground, smooth, preload, originX, originY);
        return false;
    }
    if (!FileExists(path)) return false;
    if (!Sprite_Exists(index)) Sprite_Fill(index, new CSprite());
    CSprite* s = Sprite_Get(index);
    bool ok = s->LoadFromFile(path, frames, precise, removeBackground, smooth, preload, originX, originY,
                              !removeBackground);
    Sprite_Fill(index, s);
    Sprite_MarkInstancesDirty(index);
    return ok;
}

bool Sprite_ReplaceAlpha(int index, const char* path, int frames, bool precise, bool preload, int originX,
                         int originY) {
    if (index < 0 || index >= Sprite_Count() || !path || IsWebAddress(path) || !FileExists(path)) return false;
    if (!Sprite_Exists(index)) Sprite_Fill(index, new CSprite());
    CSprite* s = Sprite_Get(index);
    const char* keepName = s->name;
    bool ok = s->LoadFromFile(path, frames, precise, true, false, preload, originX, originY, true);
    s->name = keepName;
    s->index = index;
    return ok;
}

int Sprite_Duplicate(int index) {
    CSprite* source = Sprite_Get(index);
    if (!source) return -1;
    int slot = Sprite_CreateNew();
    CSprite* copy = Sprite_Get(slot);
    source = Sprite_Get(index);
    copy->Copy(source);
    if (copy->bitmapCount == 0 && copy->frames && copy->LoadBitmapsFromTextures()) {
        // The read-back frames replace the shared entries; their page scale carries over.
        int n = copy->frameCount;
        TexturePageEntry* aside = (TexturePageEntry*)calloc((size_t)std::max(n, 1), sizeof(TexturePageEntry));
        for (int i = 0; i < n; ++i)
            if (copy->frames[i]) aside[i] = *copy->frames[i];
        free(copy->frames);
        copy->frames = nullptr;
        copy->CreateTextures();
        copy->CreatePageEntries();
        for (int i = 0; i < copy->ownedEntryCount && i < n; ++i) {
            TexturePageEntry* e = const_cast<TexturePageEntry*>(copy->frames[i]);
            int scale = aside[i].sourceWidth > 0 ? (int)((float)aside[i].targetWidth / (float)aside[i].sourceWidth) : 1;
            if (scale < 1) scale = 1;
            e->targetWidth = e->boundingWidth = (int16_t)(e->targetWidth * scale);
            e->targetHeight = e->boundingHeight = (int16_t)(e->targetHeight * scale);
        }
        free(aside);
    }
    return slot;
}

bool Sprite_Assign(int destination, int source) {
    CSprite* from = Sprite_Get(source);
    if (!from || destination < 0 || destination >= Sprite_Count()) return false;
    if (!Sprite_Exists(destination)) Sprite_Fill(destination, new CSprite());
    CSprite* to = Sprite_Get(destination);
    to->Copy(from);
    Sprite_Fill(destination, to);
    return true;
}

void Sprite_InitTextures() {
    for (int i = 0; i < Sprite_Count(); ++i)
        if (CSprite* s = Sprite_Get(i)) {
            s->CreateTextures();
            s->CreatePageEntries();
        }
}

void Sprite_MarkInstancesDirty(int index) {
    if (!Run_Room) return;
    for (InstanceDepthList* list : {&Run_Room->active, &Run_Room->deactivated})
        for (CInstance* inst = list->first; inst; inst = inst->next)
            if (inst->sprite_index == index || inst->mask_index == index) {
                inst->flags |= INST_BBOX_DIRTY;
                Collision_MarkBBoxDirty(inst);
            }
}
