// The texture builtins: queries of texture slots and page entries, and the sampling options.
// Texture values are texture ids or page-entry handles.
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/texture.h"

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// A value that does not fit an int becomes -1, none, instead of being cut down: on a 64-bit build
// 0x100000003 would otherwise turn into 3 and name an unrelated slot.
int AsTextureId(intptr_t value) { return (value >= INT32_MIN && value <= INT32_MAX) ? (int)value : -1; }

GRAPHICS_BUILTIN(F_TextureExists) {
    RValue_Clear(&result);
    result = RValue_Bool(GR_Texture_Exists(AsTextureId(GraphicsArgs{argc, args}.Pointer(0))));
}

GRAPHICS_BUILTIN(F_TextureGetWidth) { SetReal(result, GR_Texture_GetUVWidth(AsTextureId(GraphicsArgs{argc, args}.Pointer(0)))); }
GRAPHICS_BUILTIN(F_TextureGetHeight) { SetReal(result, GR_Texture_GetUVHeight(AsTextureId(GraphicsArgs{argc, args}.Pointer(0)))); }

// Gives eight numbers for a page entry: left, top, right and bottom as fractions of the device
// texture, the target offset in pixels, then the share of the bounding width and height that the
// source covers.
GRAPHICS_BUILTIN(F_TextureGetUVs) {
    intptr_t value = GraphicsArgs{argc, args}.Pointer(0);
    // Small values are texture ids; anything else must be a live page entry before it is read.
    const TexturePageEntry* e = (value == -1 || value <= TextureTable_Count()) ? nullptr : PageEntry_FromHandle(value);
    // Once the TXTR chunk is loaded, the entry's texture field holds a texture id rather than a
    // TXTR number, so it can go straight to the slot table.
    DeviceTexture* page = e ? GR_Texture_GetHandle(e->texture) : nullptr;
    // Plain texture ids, stale handles and pages without a device texture all end here and get the
    // whole texture: UVs 0 to 1, no offset, full coverage. The size test also keeps the divisions
    // below from dividing by zero.
    if (!page || page->width <= 0 || page->height <= 0) {
        Array_CreateReal(result, 8, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
        return;
    }
    float w = (float)page->width, h = (float)page->height;
    // On a 256 x 128 page, source (64, 32) with target size 32 x 16 gives 0.25, 0.25, 0.375,
    // 0.375. A source width of 32 in a bounding width of 64 gives 0.5; a bounding size of 0 gives
    // 0.
    Array_CreateReal(result, 8, (double)((float)e->sourceX / w), (double)((float)e->sourceY / h),
                     (double)((float)(e->sourceX + e->targetWidth) / w), (double)((float)(e->sourceY + e->targetHeight) / h),
                     (double)e->targetX, (double)e->targetY,
                     e->boundingWidth ? (double)e->sourceWidth / e->boundingWidth : 0.0,
                     e->boundingHeight ? (double)e->sourceHeight / e->boundingHeight : 0.0);
}

GRAPHICS_BUILTIN(F_TextureGlobalScale) {
    int scale = GraphicsArgs{argc, args}.Int(0);
    // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
    // Zero would pass that test, so it is refused first along with negatives.
    if (scale <= 0 || (scale & (scale - 1)) != 0)
        Runtime_RaiseError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    Texture_GlobalScale = scale;
}

GRAPHICS_BUILTIN(F_TexturePreload) { GR_Texture_Preload(AsTextureId(GraphicsArgs{argc, args}.Pointer(0))); }

GRAPHICS_BUILTIN(F_TextureSetPriority) {
    GraphicsArgs a{argc, args};
    GR_Texture_SetPriority(AsTextureId(a.Pointer(0)), a.Int(1));
}

// The argument is read and dropped; the one effect is that the pending batch is flushed.
GRAPHICS_BUILTIN(F_TextureSetBlending) {
    (void)GraphicsArgs{argc, args}.Bool(0);
    GR_Batch_Flush();
}

GRAPHICS_BUILTIN(F_TextureSetInterpolation) { GR_SetTextureInterpolation(GraphicsArgs{argc, args}.Bool(0)); }

GRAPHICS_BUILTIN(F_TextureSetInterpolationExt) {
    GraphicsArgs a{argc, args};
    GR_SetTextureInterpolationExt(a.Int(0), a.Bool(1));
}

GRAPHICS_BUILTIN(F_TextureSetRepeat) { GR_SetTextureRepeat(GraphicsArgs{argc, args}.Bool(0)); }

GRAPHICS_BUILTIN(F_TextureSetRepeatExt) {
    GraphicsArgs a{argc, args};
    GR_SetTextureRepeatExt(a.Int(0), a.Bool(1));
}
}  // namespace

// The number after each function is its argument count and has to cover the highest index the
// function reads: 2 for F_TextureSetPriority, which reads 0 and 1.
void TextureBuiltins_Provide(GraphicsBuiltinAdder add) {
    add("texture_exists", F_TextureExists, 1, false);
    add("texture_set_interpolation", F_TextureSetInterpolation, 1, false);
    add("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, false);
    add("texture_set_blending", F_TextureSetBlending, 1, false);
    add("texture_set_repeat", F_TextureSetRepeat, 1, false);
    add("texture_set_repeat_ext", F_TextureSetRepeatExt, 2, false);
    add("texture_get_width", F_TextureGetWidth, 1, false);
    add("texture_get_height", F_TextureGetHeight, 1, false);
    add("texture_preload", F_TexturePreload, 1, false);
    add("texture_set_priority", F_TextureSetPriority, 2, false);
    add("texture_global_scale", F_TextureGlobalScale, 1, false);
    add("texture_get_uvs", F_TextureGetUVs, 1, false);
}
