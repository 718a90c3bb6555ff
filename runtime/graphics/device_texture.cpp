/*
 * Keeps a CPU-side record for each texture and builds the device texture behind it only when one
 * is needed. A record gets its picture from a borrowed RAW or PNG block, from its own pixels, or
 * from nothing at all when it is a render target. Binding, drawing into, reading and writing go
 * through GR_D3D_EnsureResident, which calls SetupD3DTexture when the device side is absent, stale
 * or has the wrong mip-maps. A generation counter tells device handles of the present device from
 * older ones. The stack of render targets and the table of sampler stages hold plain pointers to
 * records, so freeing a record has to clear it from both.
 */
#include "graphics/device_texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/texture.h"
#include "net/debug_overlay.h"

int Texture_GlobalScale = 1;

// The device side of a record, allocated by SetupD3DTexture and freed by ReleaseViews. A null
// views pointer means the texture is not resident. The size here is the one the device texture was
// made at, which is smaller than the record's own when Texture_GlobalScale halved the page.
struct DeviceTextureViews {
    uint32_t handle;
    int32_t width, height, levels;
    uint32_t generation;
    uint32_t flags;   // 0x4 32-bit with data (can have mip-maps); 0x8 mip-maps built
};

namespace {
constexpr int STAGES = 8;
constexpr int RT_LEVELS = 9;
constexpr int SETUP_MAX_SIDE = 16384;
constexpr uint32_t VIEWS_NEEDS_RESOLVE = 0x1;   // drawn into since the last resolve
constexpr uint32_t VIEWS_MULTISAMPLED = 0x2;
constexpr uint32_t VIEWS_CAN_MIP = 0x4;
constexpr uint32_t VIEWS_HAS_MIPS = 0x8;

// Head of a doubly linked list of the live records, newest first.
DeviceTexture* g_List = nullptr;
// Per level: colour targets 0..3 and the depth owner.
DeviceTexture* g_Targets[RT_LEVELS][5] = {};
// The level of g_Targets in use, from 0 to RT_LEVELS - 1. Levels above it may still hold entries
// from earlier pushes.
int g_Top = 0;
// What each sampler stage was last given. Null means the stage was given no picture of its own;
// GR_SetTexture binds the white texture on the device in that case.
DeviceTexture* g_Stages[STAGES] = {};
DeviceTexture* g_White = nullptr;
DeviceTexture* g_Screen = nullptr;
int g_MaxSide = 16384;
// Compared with the generation stored in each DeviceTextureViews; a mismatch makes that texture
// count as not resident.
uint32_t g_Generation = 1;
// Texture pages (PNG streams) inflated into pixels: GR_D3D_PagesDecoded.
uint64_t g_PagesDecoded = 0;
int g_TextureBinds = 0;

// Kinds not listed give 0. SetupD3DTexture uses the result only to let 4-byte kinds have mip-maps.
int BytesPerPixel(int kind) {
    switch (kind) {
        case TEXTURE_KIND_RGBA8: case TEXTURE_KIND_R32F: return 4;
        case TEXTURE_KIND_R16F: case TEXTURE_KIND_RGB565: return 2;
        default: return 0;
    }
}

// 300 gives 512, 256 stays 256, and zero or a negative number gives 1. The 1 << 30 bound stops the
// shift before it overflows an int.
int RoundUpPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool IsRaw(const uint8_t* data, int size) { return data && size >= 16 && memcmp(data, "RAW ", 4) == 0; }

// Copied with memcpy because the source block has no promised alignment.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Width, height and format of a RAW block whose pixels really are all there.
bool RawInfo(const uint8_t* data, int size, int* w, int* h, int* format) {
    if (!IsRaw(data, size)) return false;
    uint32_t rw = ReadU32(data + 4), rh = ReadU32(data + 8), rf = ReadU32(data + 12);
    // Each side may be up to 65536 here, so the products below need 64 bits. The stricter limit on
    // a side is applied in SetupD3DTexture.
    if (rw == 0 || rh == 0 || rw > (uint32_t)SETUP_MAX_SIDE * 4 || rh > (uint32_t)SETUP_MAX_SIDE * 4) return false;
    // The header takes 16 bytes; format 1 has 2 bytes a pixel and the others 4. A 64 x 32 block of
    // format 1 needs 16 + 4096 = 4112 bytes, and a shorter one is refused, so later readers can
    // walk the rows without checking the size again.
    uint64_t need = 16 + (uint64_t)rw * rh * (rf == 1 ? 2 : 4);
    if (need > (uint64_t)size) return false;
    *w = (int)rw;
    *h = (int)rh;
    *format = (int)rf;
    return true;
}

void Link(DeviceTexture* t) {
    t->prev = nullptr;
    t->next = g_List;
    if (g_List) g_List->prev = t;
    g_List = t;
}

void Unlink(DeviceTexture* t) {
    // The test against g_List makes unlinking a record that is in no list harmless, as both its
    // links are null and it is not the head.
    if (t->prev) t->prev->next = t->next;
    else if (g_List == t) g_List = t->next;
    if (t->next) t->next->prev = t->prev;
    t->next = t->prev = nullptr;
}

// Drops the device texture and leaves the record, so the texture can be built again later. Does
// nothing when the texture is not resident.
void ReleaseViews(DeviceTexture* t) {
    if (!t->views) return;
    if (t->flags & DT_RESIDENT_LOGGED) {
        t->flags &= ~DT_RESIDENT_LOGGED;
        if (Texture_GetDebugLevel()) Texture_LogFlushed(t);
    }
    GraphicsDevice* device = GR_Device();
    // A handle from an earlier generation is only forgotten: it was not made by the present
    // device, so it must not be passed to it for destruction.
    if (device && t->views->handle && t->views->generation == g_Generation) device->DestroyTexture(t->views->handle);
    free(t->views);
    t->views = nullptr;
    // A stage still naming it must bind again, or it would sample a texture that is gone.
    for (DeviceTexture*& s : g_Stages)
        if (s == t) s = nullptr;
}

// Clears all levels, not just those up to g_Top, so that no leftover entry above the top keeps a
// pointer to a record about to be freed.
void RemoveFromTargets(DeviceTexture* t) {
    for (auto& level : g_Targets)
        for (DeviceTexture*& slot : level)
            if (slot == t) slot = nullptr;
}

// Each next level is the 2 x 2 box average of the one above (pairs once a side is 1).
void BuildNextLevel(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh) {
    const uint8_t* s = (const uint8_t*)src;
    uint8_t* d = (uint8_t*)dst;
    // Each byte of a pixel is averaged on its own and rounded down, so channel order does not
    // matter: 10, 11, 12 and 14 add up to 47 and give 11. An odd last column or row is left out,
    // as a side of 5 becomes 2 and only 0 to 3 are read.
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum;
                // With a side of 1 there is no second column or row to read, so only two pixels
                // are averaged. The caller never asks for a level below 1 x 1, where even the pair
                // would not exist.
                if (sw == 1) {
                    sum = s[((2 * y) * sw) * 4 + c] + s[((2 * y + 1) * sw) * 4 + c];
                    d[(y * dw + x) * 4 + c] = (uint8_t)(sum / 2);
                } else if (sh == 1) {
                    sum = s[(2 * x) * 4 + c] + s[(2 * x + 1) * 4 + c];
                    d[(y * dw + x) * 4 + c] = (uint8_t)(sum / 2);
                } else {
                    sum = s[((2 * y) * sw + 2 * x) * 4 + c] + s[((2 * y) * sw + 2 * x + 1) * 4 + c] +
                          s[((2 * y + 1) * sw + 2 * x) * 4 + c] + s[((2 * y + 1) * sw + 2 * x + 1) * 4 + c];
                    d[(y * dw + x) * 4 + c] = (uint8_t)(sum / 4);
                }
            }
}

// The size ApplyGlobalScale gives a picture of w x h.
void ScaledSize(int* w, int* h) {
    // Must halve by the same rule as ApplyGlobalScale, since one gives the size of a device
    // texture and the other the pixels later supplied for it. With a scale of 4, 256 x 100 becomes
    // 128 x 50 and then 64 x 25; a scale of 3 halves once.
    for (int scale = Texture_GlobalScale; scale >= 2 && *w >= 2 && *h >= 2; scale /= 2) {
        *w /= 2;
        *h /= 2;
    }
}

// Halves a decoded page while the global scale is 2 or more.
uint32_t* ApplyGlobalScale(uint32_t* pixels, int* w, int* h) {
    int scale = Texture_GlobalScale;
    while (scale >= 2 && *w >= 2 && *h >= 2) {
        int nw = *w / 2, nh = *h / 2;
        uint32_t* half = (uint32_t*)malloc((size_t)nw * nh * 4);
        // Out of memory, the picture stays at the size reached so far, and w and h still describe
        // it.
        if (!half) break;
        BuildNextLevel(pixels, *w, *h, half, nw, nh);
        free(pixels);
        pixels = half;
        *w = nw;
        *h = nh;
        scale /= 2;
    }
    return pixels;
}

// The picture a device that kept none asks for: the texture's pixels decoded again from its
// source, or its CPU copy as it stands.
bool PixelsOf(const void* owner, uint32_t* out, int w, int h) {
    // The owner is the record handed to SetPixelSource in SetupD3DTexture, so the record has to
    // outlive its device texture. GR_D3D_FreeTexture keeps to this by releasing the views before
    // freeing the record.
    const DeviceTexture* t = (const DeviceTexture*)owner;
    // Copies the overlap of the two sizes row by row, since the source rows may be longer or
    // shorter than those of out. Pixels of out beyond the source are not touched.
    auto copy = [&](const uint32_t* from, int fw, int fh) {
        for (int row = 0; row < h && row < fh; ++row)
            memcpy(out + (size_t)row * w, from + (size_t)row * fw, (size_t)(fw < w ? fw : w) * 4);
    };
    if (t->sourceData) {
        int rw = 0, rh = 0, format = 0;
        if (RawInfo(t->sourceData, t->sourceSize, &rw, &rh, &format)) {
            const uint8_t* p = t->sourceData + 16;
            if (format != 1) {
                copy((const uint32_t*)p, rw, rh);
                return true;
            }
            // 5-6-5 words widened as the GPU widens them: the top bits repeated below.
            for (int row = 0; row < h && row < rh; ++row)
                for (int col = 0; col < w && col < rw; ++col) {
                    uint16_t v;
                    memcpy(&v, p + ((size_t)row * rw + col) * 2, 2);
                    // Red ends in the lowest byte. The word 0xF800 has r = 31, which widens to 248
                    // | 7 = 255 and gives 0xff0000ff.
                    uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                    out[(size_t)row * w + col] =
                        0xff000000u | ((b << 3 | b >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (r << 3 | r >> 2);
                }
            return true;
        }
        int dw = 0, dh = 0;
        ++g_PagesDecoded;
        uint32_t* decoded = Texture_DecodePNG(t->sourceData, (size_t)t->sourceSize, &dw, &dh);
        if (!decoded) return false;
        // Scaled as SetupD3DTexture sized the device texture, or the rows would not fit the w x h
        // asked for.
        if (!(t->flags & DT_NOT_SCALABLE)) decoded = ApplyGlobalScale(decoded, &dw, &dh);
        copy(decoded, dw, dh);
        free(decoded);
        return true;
    }
    if (t->pixels) copy(t->pixels, t->width, t->height);
    return true;
}

// Makes the top level of g_Targets the device's targets. A record that cannot be made resident is
// passed as handle 0.
void BindTargets() {
    GraphicsDevice* device = GR_Device();
    if (!device) return;
    uint32_t colour[4] = {};
    for (int slot = 0; slot < 4; ++slot) {
        DeviceTexture* t = g_Targets[g_Top][slot];
        if (!t) continue;
        // No resolve, because the texture is about to be drawn into, and -1 keeps whatever
        // mip-maps it has.
        GR_D3D_EnsureResident(t, false, -1);
        if (!t->views) continue;
        colour[slot] = t->views->handle;
        if (t->views->flags & VIEWS_MULTISAMPLED) t->views->flags |= VIEWS_NEEDS_RESOLVE;
        // A texture cannot be sampled while it is drawn into, so stages holding it fall back to
        // white. The call is forced because the usual checks in GR_SetTexture are not wanted here.
        for (int stage = 0; stage < STAGES; ++stage)
            if (g_Stages[stage] == t) GR_SetTexture(stage, nullptr, true);
    }
    uint32_t depth = 0;
    // Depth belongs to the record in slot 4, and the handle passed is that of its own texture. The
    // flags are compared with the whole DT_HAS_DEPTH mask, so a partial match does not count.
    if (DeviceTexture* owner = g_Targets[g_Top][4]) {
        GR_D3D_EnsureResident(owner, false, -1);
        if (owner->views && (owner->flags & DT_HAS_DEPTH) == DT_HAS_DEPTH) depth = owner->views->handle;
    }
    device->SetRenderTargets(colour, depth);
}
}  // namespace

uint32_t GR_D3D_DeviceGeneration() { return g_Generation; }
uint64_t GR_D3D_PagesDecoded() { return g_PagesDecoded; }
// Makes all present views stale at once: GR_D3D_EnsureResident builds them anew on next use, and
// ReleaseViews no longer destroys their handles.
void GR_D3D_NewDeviceGeneration() { ++g_Generation; }

namespace {

// The pixels of the last large texture freed, kept for the next one that fits: a carved terrain's
// picture is read back into a new sprite while the old one goes, and a block of a megabyte or
// more from the system heap is a fresh mapping faulted in page by page (MemoryManager_Init). The
// room change hands it back (GR_D3D_ReleaseSparePixels).
constexpr size_t kSpareFrom = 1 << 20;
uint32_t* g_SparePixels = nullptr;
size_t g_SpareBytes = 0;

// Has to agree with what GR_D3D_CreateTexture allocates, because DropPixels records this figure as
// the size of the spare block. A record's width and height must therefore not change while it has
// pixels.
size_t PixelBytes(const DeviceTexture* t) { return (size_t)t->width * t->height * 4 + 16; }

uint32_t* TakePixels(size_t bytes, bool clear) {
    // The spare is used only when less than 1 MiB of it would be wasted. A spare from a 1024 x
    // 1024 texture has 4194320 bytes; a 1024 x 512 one needs 2097168, which would waste 2 MiB, so
    // it gets a new block.
    if (g_SparePixels && bytes >= kSpareFrom && g_SpareBytes >= bytes && g_SpareBytes - bytes < kSpareFrom) {
        uint32_t* p = g_SparePixels;
        g_SparePixels = nullptr;
        g_SpareBytes = 0;
        // A reused block still holds the old texture's picture, so a caller that passes clear as
        // false has to write all of it.
        if (clear) memset(p, 0, bytes);
        return p;
    }
    return (uint32_t*)(clear ? calloc(bytes, 1) : malloc(bytes));
}

void DropPixels(DeviceTexture* t) {
    if (!t->pixels) return;
    const size_t bytes = PixelBytes(t);
    // At most one block is kept, and a later one of equal or larger size replaces it. A 512 x 512
    // texture, at 1048592 bytes, is just large enough to be kept.
    if (bytes >= kSpareFrom && bytes >= g_SpareBytes) {
        free(g_SparePixels);
        g_SparePixels = t->pixels;
        g_SpareBytes = bytes;
    } else {
        free(t->pixels);
    }
    t->pixels = nullptr;
}

}  // namespace

// Makes the record only; no device call happens here. Without a positive width and height the
// record stays 0 x 0 with no pixels.
DeviceTexture* GR_D3D_CreateTexture(int width, int height, int mipLimit, uint32_t createFlags, int kind) {
    DeviceTexture* t = (DeviceTexture*)calloc(1, sizeof(DeviceTexture));
    t->kind = kind;
    t->mipLimit = mipLimit;
    t->textureId = -1;
    if (createFlags & DTC_DEPTH) t->flags |= DT_HAS_DEPTH;
    if (createFlags & DTC_MIPMAPS) t->flags |= DT_MIP_MARKED;
    if (createFlags & DTC_KEEP_ON_FLUSH) t->flags |= DT_KEEP_ON_FLUSH;
    if (width > 0 && height > 0) {
        // A render target keeps its exact size and gets no pixels. Having neither pixels nor
        // source is how SetupD3DTexture later recognises one.
        if (createFlags & DTC_RENDER_TARGET) {
            t->width = width;
            t->height = height;
            t->mipLimit = 0;
        } else {
            int maxSide = GR_GetMaxTextureSize();
            // A 300 x 200 request becomes a 512 x 256 block, then each side is cut to the device
            // limit. Callers must use the record's size, not the one they asked for, when working
            // out rows.
            t->width = RoundUpPowerOfTwo(width);
            t->height = RoundUpPowerOfTwo(height);
            if (t->width > maxSide) t->width = maxSide;
            if (t->height > maxSide) t->height = maxSide;
            const size_t bytes = (size_t)t->width * t->height * 4 + 16;
            // The flag tells a record whose pixels are still to be allocated from a render target,
            // which has none either.
            if (createFlags & DTC_PIXELS_ON_DEMAND) t->flags |= DT_PIXELS_ON_DEMAND;
            else t->pixels = TakePixels(bytes, !(createFlags & DTC_UNCLEARED));
        }
    }
    Link(t);
    return t;
}

namespace {

// Clears what GR_D3D_SetPixels leaves of a block it fills from a width x height picture: the
// columns right of the repeated edge and the rows below the repeated last row (the whole block
// when there is no picture). A texture made from a picture is mostly picture, and a carved
// terrain makes one of its picture each time its shape is read back.
void ClearPadding(DeviceTexture* t, int width, int height, bool filled) {
    const int tw = t->width, th = t->height;
    const size_t block = (size_t)tw * th * 4 + 16;
    if (!filled || width <= 0 || height <= 0) {
        memset(t->pixels, 0, block);
        return;
    }
    const int w = width < tw ? width : tw, h = height < th ? height : th;
    const int edgeRows = h < th ? h + 1 : h;   // the rows SetPixels writes
    const int edgeCols = w < tw ? w + 1 : w;
    if (edgeCols < tw)
        for (int y = 0; y < edgeRows; ++y)
            memset(t->pixels + (size_t)y * tw + edgeCols, 0, (size_t)(tw - edgeCols) * 4);
    // Counted from the whole block, so the 16 bytes after the last row are cleared too, even when
    // the picture fills every row.
    memset(t->pixels + (size_t)edgeRows * tw, 0, block - (size_t)edgeRows * tw * 4);
}

// The picture's rows into the block, each row's last pixel once more to its right and the last
// row once more below it, so that filtering at the picture's border does not pull in the padding.
void CopyPicture(DeviceTexture* t, int width, int height, const uint32_t* pixels) {
    int w = width < t->width ? width : t->width;
    int h = height < t->height ? height : t->height;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = t->pixels + (size_t)y * t->width;
        // The source keeps its full width as row length even where the picture is cut to the
        // block.
        memcpy(row, pixels + (size_t)y * width, (size_t)w * 4);
        if (w > 0 && w < t->width) row[w] = row[w - 1];
    }
    if (h > 0 && h < t->height) {
        uint32_t* last = t->pixels + (size_t)(h - 1) * t->width;
        uint32_t* next = t->pixels + (size_t)h * t->width;
        memcpy(next, last, (size_t)w * 4);
        // Fills the corner as well: for 300 x 200, the pixel at (300, 200) repeats the one at
        // (299, 199).
        if (w > 0 && w < t->width) next[w] = last[w - 1];
    }
}

}  // namespace

// The block is allocated uncleared, so ClearPadding must run before it is used. With null pixels
// it clears the whole block and GR_D3D_SetPixels then does nothing. The info returned gives the
// rounded size of the block, not that of the picture.
DeviceTexture* GR_D3D_CreateTextureFromPixels(const uint32_t* pixels, int width, int height, TextureCreateInfo* info) {
    DeviceTexture* t = GR_D3D_CreateTexture(width, height, 0, DTC_UNCLEARED, TEXTURE_KIND_RGBA8);
    if (t->pixels) ClearPadding(t, width, height, pixels != nullptr);
    GR_D3D_SetPixels(t, width, height, pixels);
    if (info) *info = {t->width, t->height, 32, TEXTURE_KIND_RGBA8};
    return t;
}

// Puts off the copy until GR_D3D_TexturePixels is first called. The record only borrows the
// picture, so the caller must keep it valid and unchanged until then. Input without a usable
// picture takes the immediate path instead.
DeviceTexture* GR_D3D_CreateTextureFromPicture(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return GR_D3D_CreateTextureFromPixels(pixels, width, height, nullptr);
    DeviceTexture* t = GR_D3D_CreateTexture(width, height, 0, DTC_PIXELS_ON_DEMAND, TEXTURE_KIND_RGBA8);
    t->picture = pixels;
    // Kept apart from the record's width and height, which are rounded up to powers of two.
    t->pictureWidth = width;
    t->pictureHeight = height;
    return t;
}

// Reads only the header and keeps the pointer without copying, so the data must last as long as
// the texture. ownsSource starts as zero, which leaves the data to the caller unless that field is
// set later. Data that is neither RAW nor PNG gives null.
DeviceTexture* GR_D3D_CreateTextureFromData(const void* data, int size, TextureCreateInfo* info, bool scalable) {
    const uint8_t* bytes = (const uint8_t*)data;
    int w = 0, h = 0, kind = TEXTURE_KIND_RGBA8;
    if (IsRaw(bytes, size)) {
        int format;
        if (!RawInfo(bytes, size, &w, &h, &format)) {
            Console_Debug("RAW texture block is cut short or has no size\n");
            return nullptr;
        }
        if (format == 1) kind = TEXTURE_KIND_RGB565;
    } else if (Texture_IsPNG(bytes, (size_t)(size < 0 ? 0 : size))) {
        w = h = 1;
        if (!Texture_PNGGetSize(bytes, (size_t)size, &w, &h)) {
            Console_Debug("an error occured");
            // A PNG whose size cannot be read still gets a 1 x 1 record.
            w = h = 1;
        }
    } else {
        return nullptr;
    }
    DeviceTexture* t = (DeviceTexture*)calloc(1, sizeof(DeviceTexture));
    t->kind = kind;
    // The size stays that of the source even if Texture_GlobalScale later makes the device texture
    // smaller.
    t->width = w;
    t->height = h;
    t->textureId = -1;
    if (!scalable) t->flags |= DT_NOT_SCALABLE;
    t->sourceData = bytes;
    t->sourceSize = size;
    Link(t);
    if (info) *info = {w, h, kind == TEXTURE_KIND_RGB565 ? 16 : 32, kind};
    return t;
}

void GR_D3D_ReleaseSparePixels() {
    free(g_SparePixels);
    g_SparePixels = nullptr;
    g_SpareBytes = 0;
}

// The way to reach a record's pixels, as they may not be allocated yet. Null comes back for render
// targets and for textures made from data, which hold no CPU copy.
uint32_t* GR_D3D_TexturePixels(DeviceTexture* t) {
    if (!t) return nullptr;
    // Tested before the on-demand flag because a record made from a picture carries both, and a
    // plain cleared block would lose the picture.
    if (!t->pixels && t->picture) {
        // What GR_D3D_CreateTextureFromPixels would have made of the picture.
        t->pixels = TakePixels(PixelBytes(t), false);
        if (t->pixels) {
            ClearPadding(t, t->pictureWidth, t->pictureHeight, true);
            CopyPicture(t, t->pictureWidth, t->pictureHeight, t->picture);
        }
        // The borrowed picture is not read again after this, so the caller may let it go.
        t->picture = nullptr;
    } else if (!t->pixels && (t->flags & DT_PIXELS_ON_DEMAND)) {
        t->pixels = TakePixels(PixelBytes(t), true);
    }
    return t->pixels;
}

// Also returns true when there was nothing to do, so the result does not tell whether pixels were
// stored.
bool GR_D3D_SetPixels(DeviceTexture* t, int width, int height, const uint32_t* pixels) {
    if (!t || !pixels || t->kind == TEXTURE_KIND_RGB565 || !GR_D3D_TexturePixels(t)) return true;
    CopyPicture(t, width, height, pixels);
    GR_Texture_ContentsChanged(t);
    // The whole block is sent, since the repeated edge changed along with the picture. A texture
    // that is not resident needs no upload, as SetupD3DTexture sends the pixels when it is built.
    if (t->views && t->views->generation == g_Generation && GR_Device())
        GR_Device()->UploadTexture(t->views->handle, 0, 0, 0, t->width, t->height, t->pixels);
    return true;
}

bool GR_D3D_UpdateTextureRect(DeviceTexture* t, int x, int y, int width, int height) {
    // The caller wrote the pixels over: whatever was drawn from them before may show otherwise now.
    GR_Texture_ContentsChanged(t);
    if (!GR_D3D_TexturePixels(t)) return false;
    if (!t->views || t->views->generation != g_Generation || !GR_Device()) return true;
    // The rectangle is clipped to the texture: x = -4 with a width of 10 leaves columns 0 to 5.
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + width > t->width ? t->width : x + width;
    int y1 = y + height > t->height ? t->height : y + height;
    if (x1 <= x0 || y1 <= y0) return true;
    int cw = x1 - x0, ch = y1 - y0;
    // The upload takes no row length, so the rectangle's rows have to be packed together first.
    uint32_t* block = (uint32_t*)malloc((size_t)cw * ch * 4);
    for (int row = 0; row < ch; ++row)
        memcpy(block + (size_t)row * cw, t->pixels + (size_t)(y0 + row) * t->width + x0, (size_t)cw * 4);
    GR_Device()->UploadTexture(t->views->handle, 0, x0, y0, cw, ch, block);
    free(block);
    return true;
}

// Builds the device texture from the record. t->views must be null on entry, which
// GR_D3D_EnsureResident sees to, or the old views would be lost. On failure it returns with views
// still null, and callers have to test for that.
void SetupD3DTexture(DeviceTexture* t, int mipMode) {
    GraphicsDevice* device = GR_Device();
    if (!t || !device) return;
    const uint8_t* source = nullptr;
    uint32_t* decoded = nullptr;
    int w = t->width, h = t->height;
    bool renderTarget = false;
    bool dropped = false;  // a picture made at its size only, for a device that keeps none
    int rawFormat = 0;
    if (t->sourceData) {
        if (RawInfo(t->sourceData, t->sourceSize, &w, &h, &rawFormat)) {
            source = t->sourceData + 16;
        } else if (Texture_IsPNG(t->sourceData, (size_t)t->sourceSize)) {
            if (!device->KeepsTextureContents()) {
                // Nothing would keep the picture: the page only needs its size, which the
                // header gives without inflating megabytes of rows.
                if (!Texture_PNGGetSize(t->sourceData, (size_t)t->sourceSize, &w, &h) || w <= 0 || h <= 0) {
                    Console_Debug("Texture %d could not be decoded\n", t->textureId);
                    return;
                }
                if (!(t->flags & DT_NOT_SCALABLE)) ScaledSize(&w, &h);
                dropped = true;
            } else {
                ++g_PagesDecoded;
                decoded = Texture_DecodePNG(t->sourceData, (size_t)t->sourceSize, &w, &h);
                if (!decoded) {
                    // A page that cannot be decoded stays non-resident and draws as white.
                    Console_Debug("Texture %d could not be decoded\n", t->textureId);
                    return;
                }
                if (!(t->flags & DT_NOT_SCALABLE)) decoded = ApplyGlobalScale(decoded, &w, &h);
                source = (const uint8_t*)decoded;
            }
        }
    } else if (GR_D3D_TexturePixels(t)) {
        // Calling GR_D3D_TexturePixels in the test is what allocates on-demand pixels, so such a
        // texture is not taken for a render target.
        source = (const uint8_t*)t->pixels;
    } else {
        renderTarget = true;
    }
    if (w > SETUP_MAX_SIDE || h > SETUP_MAX_SIDE) {
        char text[256];
        snprintf(text, sizeof text,
                 "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum "
                 "allowable dimension (%d)\n",
                 t->width, t->height, SETUP_MAX_SIDE);
        Graphics_ShowMessage(text);
        free(decoded);
        return;
    }
    if (w <= 0 || h <= 0) {
        free(decoded);
        return;
    }
    int bpp = BytesPerPixel(t->kind);
    DeviceTextureViews* views = (DeviceTextureViews*)calloc(1, sizeof(DeviceTextureViews));
    if (bpp == 4 && !renderTarget) views->flags |= VIEWS_CAN_MIP;
    int levels = 1;
    // Mode 1 gives mip-maps to each texture that can have them, mode 2 only to those marked for
    // it; other modes give a single level.
    if ((views->flags & VIEWS_CAN_MIP) && (mipMode == 1 || (mipMode == 2 && (t->flags & DT_MIP_MARKED)))) {
        int side = w > h ? w : h;
        levels = 1;
        // Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels. A mipLimit of 3
        // then cuts that to 4, the full-size level and three below it.
        while (side > 1) {
            side /= 2;
            ++levels;
        }
        if (t->mipLimit > 0 && levels >= t->mipLimit + 1) levels = t->mipLimit + 1;
    }
    DeviceTextureDesc desc{w, h, levels, t->kind, renderTarget, renderTarget && (t->flags & DT_HAS_DEPTH) == DT_HAS_DEPTH};
    desc.frameTarget = renderTarget && (t->flags & DT_FRAME_TARGET);
    // Render targets take the display's sample count when the device can make it.
    int samples = GR_D3D_GetAALevel();
    // The count is used directly as its own bit in the mask, so 4 samples are taken only when the
    // bit of value 4 is set.
    if (renderTarget && samples >= 2 && ((uint32_t)samples & device->SupportedSampleMask())) {
        desc.samples = samples;
        views->flags |= VIEWS_MULTISAMPLED;
    }
    views->handle = device->CreateTexture(desc);
    views->width = w;
    views->height = h;
    views->levels = levels;
    views->generation = g_Generation;
    // A handle of 0 means the device could not make the texture.
    if (!views->handle) {
        free(views);
        free(decoded);
        return;
    }
    // No levels are uploaded on this path, so the flag is set by hand. Without it
    // GR_D3D_EnsureResident would find mip-maps missing at each use and rebuild the texture every
    // time.
    if (dropped && levels > 1) views->flags |= VIEWS_HAS_MIPS;
    if (source) {
        device->UploadTexture(views->handle, 0, 0, 0, w, h, source);
        if (levels > 1) {
            // Two scratch blocks taking turns: each level is built from the one above.
            int lw = w, lh = h;
            const uint32_t* above = (const uint32_t*)source;
            // Sized for levels 1 and 2, the largest each block has to hold: odd levels go to the
            // first and even ones to the second. That way the level being read is never the one
            // being written.
            uint32_t* scratch[2] = {(uint32_t*)malloc((size_t)(w / 2 + 1) * (h / 2 + 1) * 4),
                                    (uint32_t*)malloc((size_t)(w / 4 + 1) * (h / 4 + 1) * 4)};
            for (int level = 1; level < levels; ++level) {
                // A side stops at 1 while the other goes on shrinking, so 8 x 2 goes to 4 x 1, 2 x
                // 1 and 1 x 1.
                int nw = lw / 2 > 0 ? lw / 2 : 1, nh = lh / 2 > 0 ? lh / 2 : 1;
                uint32_t* out = scratch[(level - 1) & 1];
                BuildNextLevel(above, lw, lh, out, nw, nh);
                device->UploadTexture(views->handle, level, 0, 0, nw, nh, out);
                above = out;
                lw = nw;
                lh = nh;
            }
            free(scratch[0]);
            free(scratch[1]);
            views->flags |= VIEWS_HAS_MIPS;
        }
    }
    // Only now, because source points into this block during the uploads.
    free(decoded);
    // A device that keeps no contents gets a callback to fetch the picture through PixelsOf
    // whenever it wants it.
    if (!renderTarget && !device->KeepsTextureContents()) device->SetPixelSource(views->handle, PixelsOf, t, t->sourceData != nullptr);
    t->views = views;
    // The flag stays set until ReleaseViews, so each stay on the device is logged once at most.
    if (!(t->flags & DT_RESIDENT_LOGGED)) {
        t->flags |= DT_RESIDENT_LOGGED;
        if (Texture_GetDebugLevel()) Texture_LogUnpacked(t);
    }
}

// Brings a texture onto the device if it is not there, and rebuilds it when its mip-maps do not
// suit mipMode; -1 accepts them as they are. It can fail, so views must be checked afterwards.
void GR_D3D_EnsureResident(DeviceTexture* t, bool resolve, int mipMode) {
    if (!t) return;
    bool rebuild = !t->views || t->views->generation != g_Generation;
    if (!rebuild && mipMode != -1) {
        bool canMip = (t->views->flags & VIEWS_CAN_MIP) != 0;
        bool hasMips = (t->views->flags & VIEWS_HAS_MIPS) != 0;
        bool marked = (t->flags & DT_MIP_MARKED) != 0;
        if (mipMode == 1) rebuild = canMip && !hasMips;
        else if (mipMode == 2) rebuild = (marked && canMip && !hasMips) || (!marked && hasMips);
        else if (mipMode == 0) rebuild = hasMips;
    }
    if (rebuild) {
        ReleaseViews(t);
        SetupD3DTexture(t, mipMode);
    }
    // Only a multisampled texture drawn into since its last resolve needs one. Clearing the flag
    // afterwards spares repeated resolves until BindTargets makes it a target again.
    const uint32_t both = VIEWS_NEEDS_RESOLVE | VIEWS_MULTISAMPLED;
    if (resolve && t->views && (t->views->flags & both) == both) {
        if (GraphicsDevice* device = GR_Device()) device->ResolveTexture(t->views->handle);
        t->views->flags &= ~VIEWS_NEEDS_RESOLVE;
    }
}

void GR_D3D_PrefetchTexture(DeviceTexture* t) {
    // Uses the mip setting of stage 0, so a later bind there with the same setting finds the
    // texture ready.
    GR_D3D_EnsureResident(t, true, (int)GPUState_GetSamplerState(0, SS_MIPENABLE));
}

// Frees the device side and keeps the record. Textures with a source or pixels are rebuilt from
// them on next use, but what was drawn into a render target is gone.
void GR_D3D_FlushTexture(DeviceTexture* t) {
    if (!t) return;
    GR_Batch_ForgetTexture(t);
    RemoveFromTargets(t);
    ReleaseViews(t);
}

void GR_D3D_FreeTexture(DeviceTexture* t) {
    if (!t) return;
    GR_Batch_ForgetTexture(t);
    // Refuses to free a colour target on any level in use, and the record then stays valid. The
    // screen texture is exempt, so it can be replaced while it is bound.
    if (t != g_Screen) {
        for (int level = 0; level <= g_Top; ++level)
            for (int slot = 0; slot < 4; ++slot)
                if (g_Targets[level][slot] == t) {
                    Graphics_ReportError(
                        "Cannot free this surface - call surface_reset_target before calling surface_free\n");
                    return;
                }
    }
    RemoveFromTargets(t);
    // Has to come before ReleaseViews, which only empties the table entry; this call also makes
    // the device bind white in its place.
    for (int stage = 0; stage < STAGES; ++stage)
        if (g_Stages[stage] == t) GR_SetTexture(stage, nullptr, true);
    ReleaseViews(t);
    if (t->ownsSource) free((void*)t->sourceData);
    // Large blocks may go to the spare here. It needs the record's width and height, so it runs
    // before the record is freed.
    DropPixels(t);
    Unlink(t);
    if (t == g_Screen) g_Screen = nullptr;
    if (t == g_White) g_White = nullptr;
    free(t);
}

bool GR_D3D_IsResident(const DeviceTexture* t) {
    return t && t->views && t->views->generation == g_Generation;
}

int GR_D3D_TextureLevels(const DeviceTexture* t) { return GR_D3D_IsResident(t) ? t->views->levels : 0; }
// 0 stands for no texture, and null or stale records give it too.
uint32_t GR_D3D_TextureHandle(const DeviceTexture* t) { return GR_D3D_IsResident(t) ? t->views->handle : 0; }
DeviceTexture* GR_D3D_FirstTexture() { return g_List; }

void GR_D3D_ReleaseAllTextureViews() {
    for (DeviceTexture* t = g_List; t; t = t->next) ReleaseViews(t);
}

// Frees the pixels directly instead of offering them to the spare, which is released right after
// the loop. Unlink moves g_List on, which is what ends the loop.
void DeviceTextures_FreeAll() {
    while (g_List) {
        DeviceTexture* t = g_List;
        RemoveFromTargets(t);
        ReleaseViews(t);
        if (t->ownsSource) free((void*)t->sourceData);
        free(t->pixels);
        Unlink(t);
        free(t);
    }
    GR_D3D_ReleaseSparePixels();
    g_White = g_Screen = nullptr;
    memset(g_Stages, 0, sizeof g_Stages);
    memset(g_Targets, 0, sizeof g_Targets);
    g_Top = 0;
}

bool GR_PushRenderTargets() {
    // With 9 levels, eight pushes succeed and the ninth returns false without changing anything. A
    // caller must not pop for a push that failed, or it would drop a level that is not its own.
    if (g_Top == RT_LEVELS - 1) return false;
    // The new level starts as a copy of the old one, so the device's targets are still right and
    // need no new binding.
    memcpy(g_Targets[g_Top + 1], g_Targets[g_Top], sizeof g_Targets[0]);
    ++g_Top;
    return true;
}

bool GR_PopRenderTargets() {
    // What is queued was meant for the old targets and has to be drawn before they change.
    GR_Batch_Flush();
    if (g_Top > 0) --g_Top;
    BindTargets();
    return true;
}

bool GR_SetRenderTarget(int slot, DeviceTexture* texture) {
    if (slot < 0 || slot > 3) return false;
    GR_Batch_Flush();
    g_Targets[g_Top][slot] = texture;
    // The depth buffer follows colour target 0; setting slots 1 to 3 leaves it alone.
    if (slot == 0) g_Targets[g_Top][4] = texture;
    BindTargets();
    return true;
}

DeviceTexture* GR_GetRenderTarget(int slot) {
    if (slot < 0 || slot > 4) return nullptr;
    return g_Targets[g_Top][slot];
}

int GR_RenderTargetTop() { return g_Top; }

void GR_D3D_ResetRenderTargets() {
    memset(g_Targets, 0, sizeof g_Targets);
    g_Top = 0;
    BindTargets();
}

// Binds a texture, or white for null. Forced calls skip the early return and the checks for a
// texture also bound as a target.
void GR_SetTexture(int stage, DeviceTexture* texture, bool forced) {
    if (stage < 0 || stage >= STAGES) return;
    if (!forced) {
        // The same texture is bound again if it has lost its device side, because the handle the
        // device holds is no longer its own.
        if (g_Stages[stage] == texture && (!texture || GR_D3D_IsResident(texture))) return;
        if (texture && g_Top >= 1 && texture == g_Targets[g_Top][4]) {
            Console_Debug("Trying to set texture that is also bound as depth buffer - bailing...\n");
            return;
        }
        if (texture)
            for (int slot = 0; slot < 4; ++slot)
                if (g_Targets[g_Top][slot] == texture) {
                    Console_Debug("Trying to set texture that is also bound as surface - bailing...\n");
                    return;
                }
    }
    GraphicsDevice* device = GR_Device();
    if (!device) return;
    // Only a stage going from empty to filled marks its sampler group for renewal.
    if (!g_Stages[stage] && texture) StateManager_FlagGroups(GROUP_SAMPLER_0 << stage);
    g_Stages[stage] = texture;
    if (texture) DebugOverlay_CountTextureBind();
    if (texture) {
        // Resolved first, since a multisampled target has to be resolved before it can be sampled.
        // Mip-maps follow the state already applied to this stage.
        GR_D3D_EnsureResident(texture, true, (int)GPUState_GetAppliedSamplerState(stage, SS_MIPENABLE));
        if (texture->views) {
            device->BindTexture(stage, texture->views->handle);
        } else {
            // Nothing could be made of it: it samples as white and the stage holds none.
            GR_D3D_EnsureResident(g_White, true, -1);
            device->BindTexture(stage, GR_D3D_TextureHandle(g_White));
            g_Stages[stage] = nullptr;
        }
    } else {
        GR_D3D_EnsureResident(g_White, true, -1);
        // If the white texture does not exist, the handle is 0, as the helpers accept a null
        // record.
        device->BindTexture(stage, GR_D3D_TextureHandle(g_White));
    }
    ++g_TextureBinds;
}

DeviceTexture* GR_GetStageTexture(int stage) {
    return (stage >= 0 && stage < STAGES) ? g_Stages[stage] : nullptr;
}

bool GR_StageHasTexture(int stage) { return GR_GetStageTexture(stage) != nullptr; }

void GR_D3D_ResetStages() {
    GraphicsDevice* device = GR_Device();
    // The table is emptied even without a device, so no old pointers stay behind.
    memset(g_Stages, 0, sizeof g_Stages);
    if (!device) return;
    GR_D3D_EnsureResident(g_White, true, -1);
    for (int stage = 0; stage < STAGES; ++stage) device->BindTexture(stage, GR_D3D_TextureHandle(g_White));
}

void GR_D3D_CreateWhiteTexture() {
    int side = 16 < GR_GetMaxTextureSize() ? 16 : GR_GetMaxTextureSize();
    g_White = GR_D3D_CreateTexture(side, side, 0, 0, TEXTURE_KIND_RGBA8);
    // Fills the CPU copy only; the upload happens when the texture is first made resident.
    memset(g_White->pixels, 0xff, (size_t)g_White->width * g_White->height * 4);
}

void GR_D3D_CreateScreenTexture() {
    // Freed first because GR_D3D_FreeTexture recognises the screen texture by this pointer and
    // clears it.
    if (g_Screen) GR_D3D_FreeTexture(g_Screen);
    int w = Display_GetWindowWidth(), h = Display_GetWindowHeight();
    // Each side is at least 1, since GR_D3D_CreateTexture gives a record without a size for
    // anything less.
    g_Screen = GR_D3D_CreateTexture(w < 1 ? 1 : w, h < 1 ? 1 : h, 0, DTC_RENDER_TARGET | DTC_KEEP_ON_FLUSH,
                                    TEXTURE_KIND_RGBA8);
    // Must be set before the texture is built, because SetupD3DTexture copies it into the
    // description it passes to the device.
    g_Screen->flags |= DT_FRAME_TARGET;
    GR_D3D_EnsureResident(g_Screen, true, -1);
}

void GR_D3D_RecreateBuiltinTextures() {
    GR_D3D_FreeBuiltinTextures();
    GR_D3D_CreateWhiteTexture();
    GR_D3D_CreateScreenTexture();
}

void GR_D3D_FreeBuiltinTextures() {
    if (g_White) GR_D3D_FreeTexture(g_White);
    if (g_Screen) GR_D3D_FreeTexture(g_Screen);
    g_White = g_Screen = nullptr;
}

DeviceTexture* GR_D3D_ScreenTexture() { return g_Screen; }
DeviceTexture* GR_D3D_WhiteTexture() { return g_White; }
int GR_GetMaxTextureSize() { return g_MaxSide; }
// Applies to textures made from now on; existing records keep their size.
void GR_SetMaxTextureSize(int side) { g_MaxSide = side > 0 ? side : 2048; }

bool GR_D3D_ChangedRows(DeviceTexture* t, uint64_t mark, std::vector<ChangedSpan>* rows, uint64_t* next) {
    // Queued drawing may touch this texture, so it has to reach the device before the rows are
    // compared.
    GR_Batch_Flush();
    GraphicsDevice* device = GR_Device();
    if (!t || !device) return false;
    GR_D3D_EnsureResident(t, true, -1);
    if (!t->views) return false;
    return device->ChangedRows(t->views->handle, mark, rows, next);
}

const uint32_t* GR_D3D_HeldPixels(DeviceTexture* t) {
    GR_Batch_Flush();
    GraphicsDevice* device = GR_Device();
    if (!t || !device) return nullptr;
    GR_D3D_EnsureResident(t, true, -1);
    int w = 0, h = 0;
    // The pointer comes from the device and is not the caller's to free. A 1024-wide page halved
    // by the global scale is held 512 wide, and null is returned for it.
    const uint32_t* held = t->views ? device->HeldPixels(t->views->handle, &w, &h) : nullptr;
    // Rows of another size than the record's are not the picture its reader takes.
    return held && w == t->width && h == t->height ? held : nullptr;
}

// Returns a malloc'd block of w x h pixels for the caller to free, or null when nothing overlaps
// the texture or the read fails. Parts outside the texture read as zero.
uint32_t* GR_D3D_ReadTexturePixels(DeviceTexture* t, int x, int y, int w, int h) {
    GR_Batch_Flush();
    GraphicsDevice* device = GR_Device();
    if (!t || !device || w <= 0 || h <= 0) return nullptr;
    int dx = 0, dy = 0, cw = w, rows = h;
    // dx and dy say where the clipped part lands in the result. For x = -2 and w = 10, dx is 2, cw
    // is 8 and the read starts at column 0.
    if (x < 0) {
        dx = -x;
        cw = w + x;
        x = 0;
    }
    if (y < 0) {
        dy = -y;
        rows = h + y;
        y = 0;
    }
    if (x + cw > t->width) cw = t->width - x;
    if (y + rows > t->height) rows = t->height - y;
    if (cw <= 0 || rows <= 0) return nullptr;
    GR_D3D_EnsureResident(t, true, -1);
    if (!t->views) return nullptr;
    uint32_t* block = (uint32_t*)malloc((size_t)cw * rows * 4);
    if (!block || !device->ReadTexture(t->views->handle, x, y, cw, rows, block)) {
        free(block);
        return nullptr;
    }
    if (cw == w && rows == h) return block;   // all of it on the texture: the read is the result
    uint32_t* out = (uint32_t*)calloc((size_t)w * h, 4);
    for (int i = 0; i < rows; ++i)
        memcpy(out + (size_t)(dy + i) * w + dx, block + (size_t)i * cw, (size_t)cw * 4);
    free(block);
    return out;
}

// Clips as GR_D3D_ReadTexturePixels does, then writes to level 0 of the device texture. The
// record's own pixels are not changed.
void GR_D3D_WriteTexturePixels(const uint32_t* pixels, DeviceTexture* t, int x, int y, int w, int h) {
    GR_Batch_Flush();
    GraphicsDevice* device = GR_Device();
    if (!t || !device || !pixels || w <= 0 || h <= 0) return;
    int dx = 0, dy = 0, cw = w, rows = h;
    if (x < 0) {
        dx = -x;
        cw = w + x;
        x = 0;
    }
    if (y < 0) {
        dy = -y;
        rows = h + y;
        y = 0;
    }
    if (x + cw > t->width) cw = t->width - x;
    if (y + rows > t->height) rows = t->height - y;
    if (cw <= 0 || rows <= 0) return;
    GR_D3D_EnsureResident(t, true, -1);
    if (!t->views) return;
    GR_Texture_ContentsChanged(t);
    if (cw == w && rows == h) {
        device->UploadTexture(t->views->handle, 0, x, y, w, h, pixels);
        return;
    }
    // Rows in the caller's buffer are w apart while only cw pixels are wanted, and the upload
    // takes no row length, so the clipped part goes up one row at a time.
    for (int i = 0; i < rows; ++i)
        device->UploadTexture(t->views->handle, 0, x, y + i, cw, 1, pixels + (size_t)(dy + i) * w + dx);
}

// Copies by drawing a quad into the target currently bound. The destination only supplies the size
// of the projection, so the caller must have made it the render target.
void GR_D3D_CopyTextureRegion(DeviceTexture* destination, int x, int y, DeviceTexture* source, int sx, int sy, int w,
                              int h) {
    if (!destination || !source || source->width <= 0 || source->height <= 0) return;
    // Earlier drawing must go out with the old matrices, before the projection changes.
    GR_Batch_Flush();
    float saved[3][16];
    GR_GetMatrix(MATRIX_VIEW, saved[0]);
    GR_GetMatrix(MATRIX_PROJECTION, saved[1]);
    GR_GetMatrix(MATRIX_WORLD, saved[2]);
    int viewport[4];
    GR_GetDeviceViewport(viewport);
    View_SetOrthoProjection(0, 0, (float)destination->width, (float)destination->height, 0);
    const float corners[8] = {(float)x, (float)y, (float)(x + w), (float)y, (float)(x + w), (float)(y + h),
                              (float)x, (float)(y + h)};
    const uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    float sw = (float)source->width, sh = (float)source->height;
    // Texture coordinates are fractions of the source: sx = 16 and w = 32 in a 128-wide texture
    // run from 0.125 to 0.375.
    GR_Texture_WriteQuad(source, corners, (float)sx / sw, (float)sy / sh, (float)(sx + w) / sw, (float)(sy + h) / sh,
                         white);
    // The quad is only queued until this flush; restoring the matrices first would draw it in the
    // wrong place.
    GR_Batch_Flush();
    GR_SetMatrix(MATRIX_VIEW, saved[0]);
    GR_SetMatrix(MATRIX_PROJECTION, saved[1]);
    GR_SetMatrix(MATRIX_WORLD, saved[2]);
    GR_D3D_SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
