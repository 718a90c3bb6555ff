// The draw-state, shape, colour, clear, pixel and screen-saving builtins: argument unpacking over
// the draw state, the shapes and the colour conversions.
#include <cstdlib>

#include "core/run.h"
#include "graphics/device_texture.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/image_codecs.h"
#include "graphics/window_mapping.h"

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// Reads a rectangle of the screen's picture, makes it opaque and writes it as a PNG.
void SaveScreenRect(const char* name, int x, int y, int w, int h) {
    // The sizes go in by address, so the call can change them, and the steps below use them as
    // they stand afterwards rather than as the caller asked. The buffer belongs to this function,
    // which releases it with free. A null result means that no file is written.
    uint32_t* pixels = GR_ReadScreenPixels(x, y, &w, &h);
    if (!pixels) return;
    // This has to come before the write, or the PNG would carry whatever alpha the screen's pixels
    // happened to hold.
    Pixels_SetOpaque(pixels, w, h);
    write_png_file(name, pixels, w, h);
    free(pixels);
}

// Without a screen texture both sizes are 0, which makes F_ScreenSavePart clip its rectangle to
// nothing and write no file.
void ScreenSize(int* w, int* h) {
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    *w = screen ? screen->width : 0;
    *h = screen ? screen->height : 0;
}

GRAPHICS_BUILTIN(F_ScreenSave) {
    GraphicsArgs a{argc, args};
    // The part of the window the application surface was drawn into.
    int left, top, right, bottom;
    // The call gives edges, so the size is their difference: left 100 and right 740 save a picture
    // 640 wide. With an empty or inverted rectangle nothing is read and no file appears.
    GR_GetApplicationSurfaceRect(&left, &top, &right, &bottom);
    if (right > left && bottom > top) SaveScreenRect(a.String(0), left, top, right - left, bottom - top);
}

// Clips the requested rectangle to the screen and saves what remains. The file name is argument 0,
// so the rectangle starts at argument 1.
GRAPHICS_BUILTIN(F_ScreenSavePart) {
    GraphicsArgs a{argc, args};
    int x = a.Int(1), y = a.Int(2), w = a.Int(3), h = a.Int(4);
    int sw, sh;
    ScreenSize(&sw, &sh);
    // A start left of the screen moves to 0, and the part cut off comes out of the width so that
    // the right edge stays put: x = -10 with w = 50 becomes x = 0 with w = 40. Moving x alone
    // would shift the picture's right edge by ten pixels. The top edge is treated the same way.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Trims the far edges. On a screen 640 wide, x = 600 with w = 100 leaves w = 40, and x = 700
    // leaves w = -60. The last test drops such a rectangle, as it does one that lay wholly left of
    // or above the screen.
    if (w > sw - x) w = sw - x;
    if (h > sh - y) h = sh - y;
    if (w > 0 && h > 0) SaveScreenRect(a.String(0), x, y, w, h);
}

// Drops the top byte so that the script sees a plain 24-bit colour: a pixel of 0xff0000ff comes
// back as 255.
GRAPHICS_BUILTIN(F_DrawGetPixel) {
    GraphicsArgs a{argc, args};
    SetReal(result, Draw_GetPixel(a.Int(0), a.Int(1)) & 0xffffffu);
}

// No mask here, so the top byte that F_DrawGetPixel removes does reach the script. A double holds
// any 32-bit value exactly, so no bits are lost on the way.
GRAPHICS_BUILTIN(F_DrawGetPixelExt) {
    GraphicsArgs a{argc, args};
    SetReal(result, (double)Draw_GetPixel(a.Int(0), a.Int(1)));
}

// One-argument builtins build their GraphicsArgs on the spot. Its neutral values decide what a
// call without arguments does: here g_DrawingOn becomes false, and F_DrawSetAlpha passes on 0.0.
GRAPHICS_BUILTIN(F_DrawEnableDrawEvent) { g_DrawingOn = GraphicsArgs{argc, args}.Bool(0); }
GRAPHICS_BUILTIN(F_DrawSetColour) { Draw_SetColour(GraphicsArgs{argc, args}.Colour(0)); }
GRAPHICS_BUILTIN(F_DrawSetAlpha) { Draw_SetAlpha(GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_DrawGetColour) { SetReal(result, Draw_GetColour() & 0xffffffu); }
GRAPHICS_BUILTIN(F_DrawGetAlpha) { SetReal(result, Draw_GetAlpha()); }

GRAPHICS_BUILTIN(F_MakeColourRGB) {
    GraphicsArgs a{argc, args};
    SetReal(result, Direct_make_colour_rgb(a.Int(0), a.Int(1), a.Int(2)));
}

// The components are read as floats, where F_MakeColourRGB reads integers, and pass through an HSV
// value before they become a colour.
GRAPHICS_BUILTIN(F_MakeColourHSV) {
    GraphicsArgs a{argc, args};
    SetReal(result, HSV_ToColour(HSV_Make(a.Float(0), a.Float(1), a.Float(2))));
}

GRAPHICS_BUILTIN(F_ColourGetRed) { SetReal(result, Direct_colour_get_red(GraphicsArgs{argc, args}.Int(0))); }
GRAPHICS_BUILTIN(F_ColourGetGreen) { SetReal(result, Direct_colour_get_green(GraphicsArgs{argc, args}.Int(0))); }
GRAPHICS_BUILTIN(F_ColourGetBlue) { SetReal(result, Direct_colour_get_blue(GraphicsArgs{argc, args}.Int(0))); }
// Hue, saturation and value each convert the whole colour afresh and pick one field, so a script
// that reads all three pays for three conversions.
GRAPHICS_BUILTIN(F_ColourGetHue) { SetReal(result, Colour_ToHSV(GraphicsArgs{argc, args}.Colour(0)).h); }
GRAPHICS_BUILTIN(F_ColourGetSaturation) { SetReal(result, Colour_ToHSV(GraphicsArgs{argc, args}.Colour(0)).s); }
GRAPHICS_BUILTIN(F_ColourGetValue) { SetReal(result, Colour_ToHSV(GraphicsArgs{argc, args}.Colour(0)).v); }

GRAPHICS_BUILTIN(F_MergeColour) {
    GraphicsArgs a{argc, args};
    SetReal(result, Colour_Merge(a.Colour(0), a.Colour(1), a.Float(2)));
}

GRAPHICS_BUILTIN(F_DrawSetBlendMode) { GR_SetBlendMode(GraphicsArgs{argc, args}.Int(0)); }

GRAPHICS_BUILTIN(F_DrawSetBlendModeExt) {
    GraphicsArgs a{argc, args};
    GR_SetBlendModeExt(a.Int(0), a.Int(1));
}

// A flag that was not passed reads as false, so a call with three arguments turns the fourth one
// off rather than leaving it as it was.
GRAPHICS_BUILTIN(F_DrawSetColourWriteEnable) {
    GraphicsArgs a{argc, args};
    GR_SetColourWriteEnable(a.Bool(0), a.Bool(1), a.Bool(2), a.Bool(3));
}

GRAPHICS_BUILTIN(F_DrawSetAlphaTest) { GR_SetAlphaTest(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_DrawSetAlphaTestRef) { GR_SetAlphaTestRef(GraphicsArgs{argc, args}.Int(0)); }
GRAPHICS_BUILTIN(F_DrawGetAlphaTest) { SetReal(result, GR_GetAlphaTest() ? 1 : 0); }
GRAPHICS_BUILTIN(F_DrawGetAlphaTestRef) { SetReal(result, GR_GetAlphaTestRef()); }

// The top byte becomes 0xff whatever the script passed: 0x0000ff and 0x120000ff both clear with
// 0xff0000ff. F_DrawClearAlpha instead hands on the colour unmasked, with the alpha as a float of
// its own.
GRAPHICS_BUILTIN(F_DrawClear) { Draw_Clear(0xff000000u | (GraphicsArgs{argc, args}.Colour(0) & 0xffffffu)); }

GRAPHICS_BUILTIN(F_DrawClearAlpha) {
    GraphicsArgs a{argc, args};
    Draw_ClearAlpha(a.Colour(0), a.Float(1));
}

GRAPHICS_BUILTIN(F_DrawPoint) {
    GraphicsArgs a{argc, args};
    Draw_Point(a.Float(0), a.Float(1));
}

GRAPHICS_BUILTIN(F_DrawLine) {
    GraphicsArgs a{argc, args};
    Draw_Line(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}

GRAPHICS_BUILTIN(F_DrawLineWidth) {
    GraphicsArgs a{argc, args};
    Draw_LineWidth(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}

GRAPHICS_BUILTIN(F_DrawRectangle) {
    GraphicsArgs a{argc, args};
    Draw_Rectangle(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}

// The two 10.0f stand where F_DrawRoundRectExt reads arguments 4 and 5, so this is the _ext form
// with both fixed at 10. For the same reason the flag is argument 4 here and argument 6 there.
GRAPHICS_BUILTIN(F_DrawRoundRect) {
    GraphicsArgs a{argc, args};
    Draw_RoundRect(a.Float(0), a.Float(1), a.Float(2), a.Float(3), 10.0f, 10.0f, a.Bool(4));
}

// The flag is compared with zero as a real instead of going through Arg_GetBool: 0.25 gives true,
// while 0 and -1 give false. An absent argument reads as 0.0 and so gives false too.
// F_DrawTriangle tests its flag the same way.
GRAPHICS_BUILTIN(F_DrawRoundRectExt) {
    GraphicsArgs a{argc, args};
    Draw_RoundRect(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Real(6) > 0.0);
}

GRAPHICS_BUILTIN(F_DrawTriangle) {
    GraphicsArgs a{argc, args};
    Draw_Triangle(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Real(6) > 0.0);
}

GRAPHICS_BUILTIN(F_DrawCircle) {
    GraphicsArgs a{argc, args};
    Draw_Circle(a.Float(0), a.Float(1), a.Float(2), a.Bool(3));
}

GRAPHICS_BUILTIN(F_DrawEllipse) {
    GraphicsArgs a{argc, args};
    Draw_Ellipse(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}

GRAPHICS_BUILTIN(F_DrawArrow) {
    GraphicsArgs a{argc, args};
    Draw_Arrow(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}

GRAPHICS_BUILTIN(F_DrawButton) {
    GraphicsArgs a{argc, args};
    Draw_Button(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}

// Scripts give two colours for the bar, but Draw_Healthbar takes three, so the one in the middle
// is mixed from both at 0.5. The mix goes between arguments 6 and 7, which is why the parameters
// after it sit one place further on than the script's arguments.
GRAPHICS_BUILTIN(F_DrawHealthbar) {
    GraphicsArgs a{argc, args};
    uint32_t minColour = a.Colour(6), maxColour = a.Colour(7);
    Draw_Healthbar(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Colour(5), minColour,
                   Colour_Merge(minColour, maxColour, 0.5f), maxColour, a.Int(8), a.Bool(9), a.Bool(10));
}

GRAPHICS_BUILTIN(F_DrawPointColour) {
    GraphicsArgs a{argc, args};
    Draw_PointColour(a.Float(0), a.Float(1), a.Colour(2));
}

GRAPHICS_BUILTIN(F_DrawLineColour) {
    GraphicsArgs a{argc, args};
    Draw_LineColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Colour(4), a.Colour(5));
}

GRAPHICS_BUILTIN(F_DrawLineWidthColour) {
    GraphicsArgs a{argc, args};
    Draw_LineWidthColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Colour(5), a.Colour(6));
}

// The coloured shapes put their colours between the coordinates and the flag, so the flag's index
// moves with the number of colours: it is argument 4 for the plain rectangle and argument 8 here,
// after four colours. Adding an argument before it means renumbering what follows and changing the
// count in kListA.
GRAPHICS_BUILTIN(F_DrawRectangleColour) {
    GraphicsArgs a{argc, args};
    Draw_RectangleColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Colour(4), a.Colour(5), a.Colour(6),
                         a.Colour(7), a.Bool(8));
}

// Both 10.0f match those in F_DrawRoundRect. As the script passes no such values here, the colours
// are arguments 4 and 5, against 6 and 7 in the _ext form below.
GRAPHICS_BUILTIN(F_DrawRoundRectColour) {
    GraphicsArgs a{argc, args};
    Draw_RoundRectColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), 10.0f, 10.0f, a.Colour(4), a.Colour(5),
                         a.Bool(6));
}

GRAPHICS_BUILTIN(F_DrawRoundRectColourExt) {
    GraphicsArgs a{argc, args};
    Draw_RoundRectColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Colour(6),
                         a.Colour(7), a.Bool(8));
}

GRAPHICS_BUILTIN(F_DrawTriangleColour) {
    GraphicsArgs a{argc, args};
    Draw_TriangleColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Colour(6),
                        a.Colour(7), a.Colour(8), a.Bool(9));
}

GRAPHICS_BUILTIN(F_DrawCircleColour) {
    GraphicsArgs a{argc, args};
    Draw_CircleColour(a.Float(0), a.Float(1), a.Float(2), a.Colour(3), a.Colour(4), a.Bool(5));
}

GRAPHICS_BUILTIN(F_DrawEllipseColour) {
    GraphicsArgs a{argc, args};
    Draw_EllipseColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Colour(4), a.Colour(5), a.Bool(6));
}

GRAPHICS_BUILTIN(F_DrawGetCirclePrecision) { SetReal(result, Draw_GetCirclePrecision()); }
GRAPHICS_BUILTIN(F_DrawSetCirclePrecision) { Draw_SetCirclePrecision(GraphicsArgs{argc, args}.Int(0)); }
// The -1 given for the texture is also what GraphicsArgs::Pointer returns for an argument that was
// not passed, so draw_primitive_begin_texture called with just its first argument acts exactly
// like this.
GRAPHICS_BUILTIN(F_DrawPrimitiveBegin) { Draw_PrimitiveBegin(GraphicsArgs{argc, args}.Int(0), -1); }

GRAPHICS_BUILTIN(F_DrawPrimitiveBeginTexture) {
    GraphicsArgs a{argc, args};
    Draw_PrimitiveBegin(a.Int(0), a.Pointer(1));
}

GRAPHICS_BUILTIN(F_DrawPrimitiveEnd) { Draw_PrimitiveEnd(); }

// The vertex builtins keep nothing themselves; each call hands one vertex on. They differ in what
// follows the position: a colour at 2 and a float at 3, two texture floats at 2 and 3, or both,
// which moves the colour to 4 and its float to 5.
GRAPHICS_BUILTIN(F_DrawVertex) {
    GraphicsArgs a{argc, args};
    Draw_Vertex(a.Float(0), a.Float(1));
}

GRAPHICS_BUILTIN(F_DrawVertexColour) {
    GraphicsArgs a{argc, args};
    Draw_VertexColour(a.Float(0), a.Float(1), a.Colour(2), a.Float(3));
}

GRAPHICS_BUILTIN(F_DrawVertexTexture) {
    GraphicsArgs a{argc, args};
    Draw_VertexTexture(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}

GRAPHICS_BUILTIN(F_DrawVertexTextureColour) {
    GraphicsArgs a{argc, args};
    Draw_VertexTextureColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Colour(4), a.Float(5));
}

GRAPHICS_BUILTIN(F_ShaderEnableCornerId) { Draw_EnableCornerIds(GraphicsArgs{argc, args}.Bool(0)); }

// Answers -1, whereas the other setters here leave result untouched. The number says nothing about
// the state, which the getter below reports as 1 or 0.
GRAPHICS_BUILTIN(F_DrawEnableSkeletonBlendModes) {
    Draw_EnableSkeletonBlendModes(GraphicsArgs{argc, args}.Bool(0));
    SetReal(result, -1);
}

GRAPHICS_BUILTIN(F_DrawGetEnableSkeletonBlendModes) { SetReal(result, Draw_SkeletonBlendModesEnabled() ? 1 : 0); }
GRAPHICS_BUILTIN(F_DrawEnableSwfAA) { Draw_EnableSwfAA(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_DrawSetSwfAALevel) { Draw_SetSwfAALevel(GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_DrawGetSwfAALevel) { SetReal(result, Draw_GetSwfAALevel()); }
}  // namespace

// Hands each table entry to add, in table order. Unlike InitGraphicsWindowFunctions it does not
// fall back to direct registration when add is null, so the caller must pass a real one.
void DrawBuiltins_Provide(GraphicsBuiltinAdder add) {
    struct Entry {
        const char* name;
        BuiltinFunction function;
    };
    // Names are matched letter for letter against the registration lists, so a misspelt entry here
    // leaves its list name without an implementation. Names with two spellings of colour need both
    // entries.
    static const Entry entries[] = {
        {"draw_enable_drawevent", F_DrawEnableDrawEvent},
        {"screen_save", F_ScreenSave},
        {"screen_save_part", F_ScreenSavePart},
        {"draw_getpixel", F_DrawGetPixel},
        {"draw_getpixel_ext", F_DrawGetPixelExt},
        {"draw_set_color", F_DrawSetColour},
        {"draw_set_colour", F_DrawSetColour},
        {"draw_set_alpha", F_DrawSetAlpha},
        {"draw_get_color", F_DrawGetColour},
        {"draw_get_colour", F_DrawGetColour},
        {"draw_get_alpha", F_DrawGetAlpha},
        {"make_color", F_MakeColourRGB},
        {"make_colour", F_MakeColourRGB},
        {"make_color_rgb", F_MakeColourRGB},
        {"make_colour_rgb", F_MakeColourRGB},
        {"make_color_hsv", F_MakeColourHSV},
        {"make_colour_hsv", F_MakeColourHSV},
        {"color_get_red", F_ColourGetRed},
        {"colour_get_red", F_ColourGetRed},
        {"color_get_green", F_ColourGetGreen},
        {"colour_get_green", F_ColourGetGreen},
        {"color_get_blue", F_ColourGetBlue},
        {"colour_get_blue", F_ColourGetBlue},
        {"color_get_hue", F_ColourGetHue},
        {"colour_get_hue", F_ColourGetHue},
        {"color_get_saturation", F_ColourGetSaturation},
        {"colour_get_saturation", F_ColourGetSaturation},
        {"color_get_value", F_ColourGetValue},
        {"colour_get_value", F_ColourGetValue},
        {"merge_color", F_MergeColour},
        {"merge_colour", F_MergeColour},
        {"draw_set_blend_mode", F_DrawSetBlendMode},
        {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt},
        {"draw_set_color_write_enable", F_DrawSetColourWriteEnable},
        {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable},
        {"draw_set_alpha_test", F_DrawSetAlphaTest},
        {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef},
        {"draw_get_alpha_test", F_DrawGetAlphaTest},
        {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef},
        {"draw_clear", F_DrawClear},
        {"draw_clear_alpha", F_DrawClearAlpha},
        {"draw_point", F_DrawPoint},
        {"draw_line", F_DrawLine},
        {"draw_line_width", F_DrawLineWidth},
        {"draw_rectangle", F_DrawRectangle},
        {"draw_roundrect", F_DrawRoundRect},
        {"draw_roundrect_ext", F_DrawRoundRectExt},
        {"draw_triangle", F_DrawTriangle},
        {"draw_circle", F_DrawCircle},
        {"draw_ellipse", F_DrawEllipse},
        {"draw_arrow", F_DrawArrow},
        {"draw_button", F_DrawButton},
        {"draw_healthbar", F_DrawHealthbar},
        {"draw_point_color", F_DrawPointColour},
        {"draw_point_colour", F_DrawPointColour},
        {"draw_line_color", F_DrawLineColour},
        {"draw_line_colour", F_DrawLineColour},
        {"draw_line_width_color", F_DrawLineWidthColour},
        {"draw_line_width_colour", F_DrawLineWidthColour},
        {"draw_rectangle_color", F_DrawRectangleColour},
        {"draw_rectangle_colour", F_DrawRectangleColour},
        {"draw_roundrect_color", F_DrawRoundRectColour},
        {"draw_roundrect_colour", F_DrawRoundRectColour},
        {"draw_roundrect_color_ext", F_DrawRoundRectColourExt},
        {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt},
        {"draw_triangle_color", F_DrawTriangleColour},
        {"draw_triangle_colour", F_DrawTriangleColour},
        {"draw_circle_color", F_DrawCircleColour},
        {"draw_circle_colour", F_DrawCircleColour},
        {"draw_ellipse_color", F_DrawEllipseColour},
        {"draw_ellipse_colour", F_DrawEllipseColour},
        {"draw_get_circle_precision", F_DrawGetCirclePrecision},
        {"draw_set_circle_precision", F_DrawSetCirclePrecision},
        {"draw_primitive_begin", F_DrawPrimitiveBegin},
        {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture},
        {"draw_primitive_end", F_DrawPrimitiveEnd},
        {"draw_vertex", F_DrawVertex},
        {"draw_vertex_color", F_DrawVertexColour},
        {"draw_vertex_colour", F_DrawVertexColour},
        {"draw_vertex_texture", F_DrawVertexTexture},
        {"draw_vertex_texture_color", F_DrawVertexTextureColour},
        {"draw_vertex_texture_colour", F_DrawVertexTextureColour},
        {"shader_enable_corner_id", F_ShaderEnableCornerId},
        {"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendModes},
        {"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendModes},
        {"draw_enable_swf_aa", F_DrawEnableSwfAA},
        {"draw_set_swf_aa_level", F_DrawSetSwfAALevel},
        {"draw_get_swf_aa_level", F_DrawGetSwfAALevel},
    };
    // The count goes out as 0 because the collecting adder ignores it. For draw_healthbar, for
    // instance, the 11 that gets registered comes from kListA. An adder that used this count would
    // register every one of these functions as taking no arguments.
    for (const Entry& e : entries) add(e.name, e.function, 0, false);
}
