// The surface builtins: argument unpacking over the surfaces, their stack, reads, saves and copies.
#include <cstdlib>
#include <cstring>

#include "core/room.h"
#include "core/runtime_error.h"
#include "data/buffer_graphics.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/image_codecs.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "net/debug_messages.h"

namespace {
// The same text Surface_DrawPart reports itself, so a missing surface reads alike by either route.
constexpr const char* NO_SURFACE = "Trying to use non-existing surface.";

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

void SetBool(RValue& result, bool b) {
    RValue_Clear(&result);
    result = RValue_Bool(b);
}

void Report(const char* text) { RuntimeError_Report(text, false); }

// Reports a missing surface and returns false; the callers then stop, leaving whatever result they
// set before the check.
bool ExistsOrReport(int id) {
    if (Surface_Exists(id)) return true;
    Report(NO_SURFACE);
    return false;
}

// The area the tiled draws fill: the size of the running room, or of the screen texture when there
// is no room, or 0 x 0 with neither.
void RoomRegion(float* w, float* h) {
    if (Run_Room) {
        *w = (float)Run_Room->width;
        *h = (float)Run_Room->height;
        return;
    }
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    *w = screen ? (float)screen->width : 0.0f;
    *h = screen ? (float)screen->height : 0.0f;
}

void SavePart(int id, const char* name, int x, int y, int w, int h) {
    uint32_t* pixels = Surface_ReadPixels(id, x, y, w, h);
    // A rectangle that cannot be read writes no file.
    if (!pixels) return;
    write_png_file(name, pixels, w, h);
    // Surface_ReadPixels hands over a malloc'd block, so it is released here once the file is
    // written.
    free(pixels);
}

// Draws the source onto the destination as a copy: no depth test and no blending, so the
// destination takes the source's pixels, alpha included.
void Copy(int destination, int x, int y, int source, int left, int top, int w, int h) {
    // The destination is checked first, and a missing one ends the test, so at most one report is
    // made.
    if (!ExistsOrReport(destination) || !ExistsOrReport(source)) return;
    DeviceTexture* from = GR_Texture_GetHandle(Surface_GetTexture(source));
    DeviceTexture* to = GR_Texture_GetHandle(Surface_GetTexture(destination));
    // The push stands last in the condition: when an earlier part fails nothing has been pushed,
    // and past this line there is a target to pop.
    if (!from || !to || !Surface_PushTarget(0, destination)) return;
    GPUState_Push();
    GPUState_SetRenderState(RS_ZENABLE, 0);
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
    GR_D3D_CopyTextureRegion(to, x, y, from, left, top, w, h);
    // The render state goes back before the target, undoing the two pushes in reverse order.
    GPUState_Pop();
    Surface_PopTarget();
}

GRAPHICS_BUILTIN(F_SurfaceCreate) {
    GraphicsArgs a{argc, args};
    int w = a.Int(0), h = a.Int(1);
    if (w == 0 || h == 0) Runtime_RaiseError("Can't create a surface with either a width or height of 0");
    // The id comes back even when the device could not make the texture; the surface then exists,
    // but Surface_PushTarget refuses it.
    int id = Surface_Create(w, h, -1);
    SetReal(result, id);
    Debug_AddMessage(DEBUG_MESSAGE_GRAPHICS, "Create %ix%i surface (id %i)", w, h, id);
}

GRAPHICS_BUILTIN(F_SurfaceCreateSpecial) {
    GraphicsArgs a{argc, args};
    int w = a.Int(0), h = a.Int(1);
    if (w == 0 || h == 0) Runtime_RaiseError("Can't create a surface with either a width or height of 0");
    // The third argument is the kind, which Surface_CreateSpecial takes but ignores.
    int id = Surface_CreateSpecial(w, h, -1, a.Int(2));
    SetReal(result, id);
    Debug_AddMessage(DEBUG_MESSAGE_GRAPHICS, "Create %ix%i surface (id %i)", w, h, id);
}

// Creates nothing: a call is reported and answered with -1, which is no surface id.
GRAPHICS_BUILTIN(F_SurfaceCreateExt) {
    Report("surface_create_ext() not supported");
    SetReal(result, -1);
}

GRAPHICS_BUILTIN(F_SurfaceFree) {
    int id = GraphicsArgs{argc, args}.Int(0);
    // Has to come before the stack test, because Surface_IsInStack answers true for -1 whenever a
    // target slot is empty.
    if (id < 0) return;
    // Saved entries name surfaces by id, so freeing one that is in the stack would leave a later
    // pop with a target that is gone.
    if (Surface_IsInStack(id)) {
        Error_Display(
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
            "stack.",
            false);
        return;
    }
    // Without force the application surface is kept, so a script cannot free it this way.
    Surface_Free(id, false);
    Debug_AddMessage(DEBUG_MESSAGE_GRAPHICS, "Free surface (id %i)", id);
}

GRAPHICS_BUILTIN(F_SurfaceExists) { SetBool(result, Surface_Exists(GraphicsArgs{argc, args}.Int(0))); }
GRAPHICS_BUILTIN(F_SurfaceGetWidth) { SetReal(result, Surface_GetWidth(GraphicsArgs{argc, args}.Int(0))); }
GRAPHICS_BUILTIN(F_SurfaceGetHeight) { SetReal(result, Surface_GetHeight(GraphicsArgs{argc, args}.Int(0))); }

GRAPHICS_BUILTIN(F_SurfaceGetTexture) {
    int id = GraphicsArgs{argc, args}.Int(0);
    if (!Surface_Exists(id)) {
        SetReal(result, -1);
        return;
    }
    RValue_Clear(&result);
    // The texture id itself travels as a pointer value, so texture 12 becomes pointer 12. The
    // texture builtins turn it back into a number and recognise it as an id by its range. A
    // missing surface gives the plain number -1 instead.
    result = RValue_Ptr((void*)(intptr_t)Surface_GetTexture(id));
}

GRAPHICS_BUILTIN(F_SurfaceGetTarget) { SetReal(result, Surface_CurrentTarget(0)); }
GRAPHICS_BUILTIN(F_SurfaceGetTargetExt) { SetReal(result, Surface_CurrentTarget(GraphicsArgs{argc, args}.Int(0))); }
GRAPHICS_BUILTIN(F_SurfaceSetTarget) { SetBool(result, Surface_PushTarget(0, GraphicsArgs{argc, args}.Int(0))); }

GRAPHICS_BUILTIN(F_SurfaceSetTargetExt) {
    GraphicsArgs a{argc, args};
    // The slot comes first and the surface id second; only slot 0 adds a stack entry that needs a
    // reset.
    SetBool(result, Surface_PushTarget(a.Int(0), a.Int(1)));
}

GRAPHICS_BUILTIN(F_SurfaceResetTarget) { SetReal(result, Surface_PopTarget() ? 1 : 0); }
GRAPHICS_BUILTIN(F_SurfaceDepthDisable) { Surface_SetDepthDisabled(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_SurfaceGetDepthDisable) { SetReal(result, Surface_DepthDisabled() ? 1 : 0); }

GRAPHICS_BUILTIN(F_SurfaceResize) {
    GraphicsArgs a{argc, args};
    int id = a.Int(0), w = a.Int(1), h = a.Int(2);
    // The 0 stands for each refusal below; only an accepted request or a finished resize turns it
    // into 1.
    SetReal(result, 0);
    // Both sides must lie within 1..8192, and this is checked before the surface is looked at:
    // 8192 x 1 passes, 8193 x 1 does not.
    if (w < 1 || w > 8192 || h < 1 || h > 8192) {
        Report("Invalid surface dimensions");
        return;
    }
    // The application surface is not resized here. The size is left for the room drawing to take
    // up, so surface_get_width still gives the old width right after the call. The second test
    // keeps an id equal to SURFACE_NONE from being accepted when no application surface is set.
    if (id == Surface_GetApplicationSurface() && id != SURFACE_NONE) {
        Surface_RequestApplicationResize(w, h);
        SetReal(result, 1);
        return;
    }
    if (!Surface_Exists(id)) {
        Report("Surface does not exist");
        return;
    }
    // Fails with its own report while the surface is in the stack, and the result then stays 0.
    if (Surface_Resize(id, w, h)) {
        SetReal(result, 1);
        Debug_AddMessage(DEBUG_MESSAGE_GRAPHICS, "Resize surface to %ix%i (id %i)", w, h, id);
    }
}

// Reads a single pixel, which flushes the batch on each call. A pixel outside the surface or one
// that cannot be read gives 0.
uint32_t PixelAt(int id, int x, int y) {
    uint32_t* p = Surface_ReadPixels(id, x, y, 1, 1);
    uint32_t v = p ? p[0] : 0;
    // The pointer may be null here, which free accepts.
    free(p);
    return v;
}

GRAPHICS_BUILTIN(F_SurfaceGetPixel) {
    GraphicsArgs a{argc, args};
    SetReal(result, 0);
    // The mask drops alpha, the top byte of 0xAABBGGRR: 0xff3366cc gives 0x3366cc, that is
    // 3368652.
    if (ExistsOrReport(a.Int(0))) SetReal(result, PixelAt(a.Int(0), a.Int(1), a.Int(2)) & 0xffffffu);
}

GRAPHICS_BUILTIN(F_SurfaceGetPixelExt) {
    GraphicsArgs a{argc, args};
    SetReal(result, 0);
    // Keeps alpha. The pixel is unsigned, so 0xffffffff gives 4294967295 and not -1, and a double
    // holds each 32-bit value exactly.
    if (ExistsOrReport(a.Int(0))) SetReal(result, (double)PixelAt(a.Int(0), a.Int(1), a.Int(2)));
}

GRAPHICS_BUILTIN(F_SurfaceSave) {
    GraphicsArgs a{argc, args};
    int id = a.Int(0);
    if (ExistsOrReport(id)) SavePart(id, a.String(1), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}

GRAPHICS_BUILTIN(F_SurfaceSavePart) {
    GraphicsArgs a{argc, args};
    int id = a.Int(0);
    // After the id and the file name come left, top, width and height; parts outside the surface
    // are saved as transparent black.
    if (ExistsOrReport(id)) SavePart(id, a.String(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5));
}

GRAPHICS_BUILTIN(F_SurfaceCopy) {
    GraphicsArgs a{argc, args};
    int source = a.Int(3);
    // The source's size is asked for before its existence is checked. A missing one gives -1 x -1,
    // which goes unused because Copy refuses the source first.
    Copy(a.Int(0), a.Int(1), a.Int(2), source, 0, 0, Surface_GetWidth(source), Surface_GetHeight(source));
}

GRAPHICS_BUILTIN(F_SurfaceCopyPart) {
    GraphicsArgs a{argc, args};
    // The order is destination, its x and y, source, then the left, top, width and height of the
    // part within the source.
    Copy(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6), a.Int(7));
}

GRAPHICS_BUILTIN(F_DrawSurface) {
    GraphicsArgs a{argc, args};
    if (ExistsOrReport(a.Int(0))) Surface_DrawSimple(a.Int(0), a.Float(1), a.Float(2));
}

GRAPHICS_BUILTIN(F_DrawSurfaceExt) {
    GraphicsArgs a{argc, args};
    // The angle is passed on in degrees; Surface_Draw converts it.
    if (ExistsOrReport(a.Int(0)))
        Surface_Draw(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Colour(6), a.Float(7));
}

GRAPHICS_BUILTIN(F_DrawSurfaceGeneral) {
    GraphicsArgs a{argc, args};
    if (ExistsOrReport(a.Int(0)))
        Surface_DrawGeneral(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6),
                            a.Float(7), a.Float(8), a.Float(9), a.Colour(10), a.Colour(11), a.Colour(12), a.Colour(13),
                            a.Float(14));
}

GRAPHICS_BUILTIN(F_DrawSurfacePart) {
    GraphicsArgs a{argc, args};
    // There is no existence check here because Surface_DrawPart reports a missing surface itself,
    // and a second check would report it twice. The part is drawn at its own size, in white, with
    // the current draw alpha.
    Surface_DrawPart(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), 1.0f, 1.0f,
                     0xffffffu, Draw_GetAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfacePartExt) {
    GraphicsArgs a{argc, args};
    Surface_DrawPart(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7),
                     a.Float(8), a.Colour(9), a.Float(10));
}

GRAPHICS_BUILTIN(F_DrawSurfaceStretched) {
    GraphicsArgs a{argc, args};
    // The last two sizes are the wanted width and height in view units, not scales;
    // Surface_DrawStretched works the scales out.
    if (ExistsOrReport(a.Int(0)))
        Surface_DrawStretched(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), 0xffffffu, Draw_GetAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfaceStretchedExt) {
    GraphicsArgs a{argc, args};
    if (ExistsOrReport(a.Int(0)))
        Surface_DrawStretched(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Colour(5), a.Float(6));
}

GRAPHICS_BUILTIN(F_DrawSurfaceTiled) {
    GraphicsArgs a{argc, args};
    if (!ExistsOrReport(a.Int(0))) return;
    float w, h;
    RoomRegion(&w, &h);
    // Repeats the surface both ways over a region from 0, 0 to the room's size, at scale 1; x and
    // y shift the pattern.
    Surface_DrawTiled(a.Int(0), a.Float(1), a.Float(2), 1.0f, 1.0f, true, true, 0.0f, 0.0f, w, h, 0xffffffu,
                      Draw_GetAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfaceTiledExt) {
    GraphicsArgs a{argc, args};
    if (!ExistsOrReport(a.Int(0))) return;
    float w, h;
    RoomRegion(&w, &h);
    Surface_DrawTiled(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), true, true, 0.0f, 0.0f, w, h,
                      a.Colour(5), a.Float(6));
}

// ---- What the buffer builtins need of surfaces ----

bool BufferSurfaceSize(int32_t surface, int32_t* width, int32_t* height) {
    // Both outputs are left untouched when the surface is missing, so the caller has to look at
    // the result before using them.
    if (!Surface_Exists(surface)) return false;
    *width = Surface_GetWidth(surface);
    *height = Surface_GetHeight(surface);
    return true;
}

// The caller provides room for width x height x 4 bytes, as BufferSurfaceSize gives them: 320 x
// 180 needs 230400. A missing surface has size -1 x -1, for which the read returns null and this
// returns false.
bool BufferReadSurface(int32_t surface, uint8_t* pixels) {
    int w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
    uint32_t* read = Surface_ReadPixels(surface, 0, 0, w, h);
    if (!read) return false;
    // The cast comes first so that the product is worked out in size_t and not in int.
    memcpy(pixels, read, (size_t)w * h * 4);
    free(read);
    return true;
}

bool BufferWriteSurface(int32_t surface, const uint8_t* pixels) {
    DeviceTexture* t = GR_Texture_GetHandle(Surface_GetTexture(surface));
    if (!t) return false;
    // Replaces the whole surface from its top left corner, so the block must hold width x height
    // pixels of 4 bytes each, in rows without gaps.
    GR_D3D_WriteTexturePixels((const uint32_t*)pixels, t, 0, 0, Surface_GetWidth(surface), Surface_GetHeight(surface));
    return true;
}
}  // namespace

// The three functions above are local to this unit; the buffer code reaches them only through
// these pointers, so this has to run before a buffer builtin needs a surface.
void SurfaceBuiltins_InstallServices() {
    Buffer_GraphicsServices.surfaceSize = BufferSurfaceSize;
    Buffer_GraphicsServices.readSurface = BufferReadSurface;
    Buffer_GraphicsServices.writeSurface = BufferWriteSurface;
}

// The number is the argument count. For a body that reads its arguments it is one more than the
// highest index used: draw_surface_general reads 0 to 14 and is listed with 15. Reading a further
// argument in a body means raising its number here.
void SurfaceBuiltins_Provide(GraphicsBuiltinAdder add) {
    add("surface_create", F_SurfaceCreate, 2, false);
    add("surface_create_ext", F_SurfaceCreateExt, 3, false);
    add("surface_create_special", F_SurfaceCreateSpecial, 3, false);
    add("surface_resize", F_SurfaceResize, 3, false);
    add("surface_free", F_SurfaceFree, 1, false);
    add("surface_exists", F_SurfaceExists, 1, false);
    add("surface_get_width", F_SurfaceGetWidth, 1, false);
    add("surface_get_height", F_SurfaceGetHeight, 1, false);
    add("surface_get_texture", F_SurfaceGetTexture, 1, false);
    add("surface_get_target", F_SurfaceGetTarget, 0, false);
    add("surface_set_target", F_SurfaceSetTarget, 1, false);
    add("surface_get_target_ext", F_SurfaceGetTargetExt, 1, false);
    add("surface_set_target_ext", F_SurfaceSetTargetExt, 2, false);
    add("surface_reset_target", F_SurfaceResetTarget, 0, false);
    add("surface_depth_disable", F_SurfaceDepthDisable, 1, false);
    add("surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, false);
    add("draw_surface", F_DrawSurface, 3, false);
    add("draw_surface_ext", F_DrawSurfaceExt, 8, false);
    add("draw_surface_stretched", F_DrawSurfaceStretched, 5, false);
    add("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, false);
    add("draw_surface_part", F_DrawSurfacePart, 7, false);
    add("draw_surface_part_ext", F_DrawSurfacePartExt, 11, false);
    add("draw_surface_general", F_DrawSurfaceGeneral, 15, false);
    add("draw_surface_tiled", F_DrawSurfaceTiled, 3, false);
    add("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, false);
    add("surface_save", F_SurfaceSave, 2, false);
    add("surface_save_part", F_SurfaceSavePart, 6, false);
    add("surface_getpixel", F_SurfaceGetPixel, 3, false);
    add("surface_getpixel_ext", F_SurfaceGetPixelExt, 3, false);
    add("surface_copy", F_SurfaceCopy, 4, false);
    add("surface_copy_part", F_SurfaceCopyPart, 8, false);
}
