// Device textures: the GPU side of a texture slot. A texture is cheap to create (a
// record and, for textures made on the CPU, a pixel copy); its GPU resources are made
// at first use and may be dropped at any time and made again from the source.
// Also the render-target stack and the texture stages.
#pragma once
#include <cstdint>
#include <vector>

struct ChangedSpan;

struct DeviceTextureViews;

// Record flags.
enum DeviceTextureFlags : uint32_t {
    DT_HAS_DEPTH = 0x1 | 0x8,
    DT_NOT_SCALABLE = 0x2,
    DT_MIP_MARKED = 0x10,
    DT_RESIDENT_LOGGED = 0x80,
    DT_KEEP_ON_FLUSH = 0x100,
    DT_PIXELS_ON_DEMAND = 0x200,
    DT_FRAME_TARGET = 0x400,   // the screen or the application surface (DeviceTextureDesc::frameTarget)
};

// Creation flags of GR_D3D_CreateTexture.
enum DeviceTextureCreateFlags : uint32_t {
    DTC_RENDER_TARGET = 0x2,
    DTC_DEPTH = 0x4,
    DTC_MIPMAPS = 0x20,
    DTC_KEEP_ON_FLUSH = 0x40,
    // A texture made on the CPU whose pixel block (zeros) is made the first time anything needs
    // it: a font's glyph page that is never drawn costs no block.
    DTC_PIXELS_ON_DEMAND = 0x80,
    // A texture on the CPU whose every pixel its maker writes at once: the block is not cleared.
    DTC_UNCLEARED = 0x100,
};

struct DeviceTexture {
    int32_t kind;
    int32_t width, height;     // device size (powers of two for textures made on the CPU)
    int32_t mipLimit;
    int32_t textureId;         // slot in the texture table, -1 for none
    uint32_t flags;
    DeviceTextureViews* views; // null while not resident
    uint32_t* pixels;          // CPU copy, or null
    // The picture the CPU copy is made from when first needed (GR_D3D_CreateTextureFromPicture);
    // its maker's, not the texture's. Null once the copy is made.
    const uint32_t* picture;
    int32_t pictureWidth, pictureHeight;
    const uint8_t* sourceData; // RAW block or PNG stream, or null
    int32_t sourceSize;
    bool ownsSource;           // the source was copied for this texture and goes with it
    DeviceTexture* next;
    DeviceTexture* prev;
};

struct TextureCreateInfo {
    int32_t width, height, bitsPerPixel, kind;
};

DeviceTexture* GR_D3D_CreateTexture(int width, int height, int mipLimit, uint32_t createFlags, int kind);
DeviceTexture* GR_D3D_CreateTextureFromPixels(const uint32_t* pixels, int width, int height, TextureCreateInfo* info);
// The texture GR_D3D_CreateTextureFromPixels makes, its pixel block copied from the picture only
// when something first needs it (GR_D3D_TexturePixels: a draw, a read, a device's upload). The
// picture must stay as it is until then or until the texture is freed: a sprite made of a carved
// terrain's picture is often only a collision mask and is freed undrawn.
DeviceTexture* GR_D3D_CreateTextureFromPicture(const uint32_t* pixels, int width, int height);
// Null for data that is neither a RAW block nor a PNG stream. The data must outlive the texture.
DeviceTexture* GR_D3D_CreateTextureFromData(const void* data, int size, TextureCreateInfo* info, bool scalable);
// The pixels copied over the texture's (its slot's `contents` changes).
bool GR_D3D_SetPixels(DeviceTexture* texture, int width, int height, const uint32_t* pixels);
// The texture's CPU pixels, made now for a texture made with DTC_PIXELS_ON_DEMAND (zeros) or from a
// picture kept by its maker (GR_D3D_CreateTextureFromPicture); null for
// textures without (or when the block cannot be had).
uint32_t* GR_D3D_TexturePixels(DeviceTexture* texture);
// The device's copy of the rectangle made again from the CPU pixels, which the caller wrote over:
// the texture's slot's `contents` changes.
bool GR_D3D_UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height);
// Mip modes: -1 keep whatever it has, 0 none, 1 always, 2 when marked.
void SetupD3DTexture(DeviceTexture* texture, int mipMode);
void GR_D3D_EnsureResident(DeviceTexture* texture, bool resolve, int mipMode);
void GR_D3D_PrefetchTexture(DeviceTexture* texture);
// Texture pages decoded from their PNG streams so far in the process: at a page's setup on a
// device that keeps pictures, and whenever a device that keeps none asks for a page's pixels.
// About ten million instructions for a page of the packed game: none should fall in a frame.
uint64_t GR_D3D_PagesDecoded();
void GR_D3D_FlushTexture(DeviceTexture* texture);
void GR_D3D_FreeTexture(DeviceTexture* texture);
// Frees the pixel block kept from the last large texture freed, for the next one that fits.
void GR_D3D_ReleaseSparePixels();
bool GR_D3D_IsResident(const DeviceTexture* texture);
// Mip levels the resident texture has (0 when not resident).
int GR_D3D_TextureLevels(const DeviceTexture* texture);
uint32_t GR_D3D_TextureHandle(const DeviceTexture* texture);
DeviceTexture* GR_D3D_FirstTexture();

bool GR_PushRenderTargets();
bool GR_PopRenderTargets();
bool GR_SetRenderTarget(int slot, DeviceTexture* texture);
DeviceTexture* GR_GetRenderTarget(int slot);
int GR_RenderTargetTop();
void GR_SetTexture(int stage, DeviceTexture* texture, bool forced = false);
DeviceTexture* GR_GetStageTexture(int stage);
bool GR_StageHasTexture(int stage);
void GR_D3D_ResetStages();
void GR_D3D_ResetRenderTargets();

void GR_D3D_CreateWhiteTexture();
void GR_D3D_CreateScreenTexture();
void GR_D3D_RecreateBuiltinTextures();
void GR_D3D_FreeBuiltinTextures();
DeviceTexture* GR_D3D_ScreenTexture();
DeviceTexture* GR_D3D_WhiteTexture();
int GR_GetMaxTextureSize();
void GR_SetMaxTextureSize(int side);
// The scale PNG pages are decoded at (halved while it is 2 or more).
extern int Texture_GlobalScale;

// Pixels of a texture, rows top first; none (null) when the area lies wholly outside.
// Parts outside the texture are 0. The caller frees the block with free().
uint32_t* GR_D3D_ReadTexturePixels(DeviceTexture* texture, int x, int y, int w, int h);
// The rows of the texture that may have changed since `mark` (GraphicsDevice::ChangedRows), with
// its draws so far taken in; false when the device cannot tell.
bool GR_D3D_ChangedRows(DeviceTexture* texture, uint64_t mark, std::vector<ChangedSpan>* rows, uint64_t* next);
// The device's own copy of the texture's picture (GraphicsDevice::HeldPixels) at the record's
// size, or null.
const uint32_t* GR_D3D_HeldPixels(DeviceTexture* texture);
void GR_D3D_WriteTexturePixels(const uint32_t* pixels, DeviceTexture* texture, int x, int y, int w, int h);
void GR_D3D_CopyTextureRegion(DeviceTexture* destination, int x, int y, DeviceTexture* source, int sx, int sy, int w,
                              int h);
