// The legacy 3D builtins over the primitive builder, the solid shapes, models and lights.
#include <cstdio>

#include "core/runtime_error.h"
#include "data/buffer_table.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/lights.h"
#include "graphics/model3d.h"
#include "graphics/prim3d.h"

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// ---- Primitives and shapes ----

GRAPHICS_BUILTIN(F_PrimBegin) { Prim3D_Begin(GraphicsArgs{argc, args}.Int(0), -1); }
// Passes the script's texture where the plain form passes -1, the value for no texture. It is read
// at pointer width because the argument may be a handle and not just a small id.
GRAPHICS_BUILTIN(F_PrimBeginTexture) {
    GraphicsArgs a{argc, args};
    Prim3D_Begin(a.Int(0), a.Pointer(1));
}
GRAPHICS_BUILTIN(F_PrimEnd) { Prim3D_End(); }
GRAPHICS_BUILTIN(F_Vertex) {
    GraphicsArgs a{argc, args};
    Prim3D_Vertex(a.Float(0), a.Float(1), a.Float(2));
}
// The colour is read with Colour and the alpha after it as a float, an order that each coloured
// vertex builtin follows.
GRAPHICS_BUILTIN(F_VertexColour) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexColour(a.Float(0), a.Float(1), a.Float(2), a.Colour(3), a.Float(4));
}
GRAPHICS_BUILTIN(F_VertexTexture) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexTexture(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}
GRAPHICS_BUILTIN(F_VertexTextureColour) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexTextureColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Colour(5), a.Float(6));
}
GRAPHICS_BUILTIN(F_VertexNormal) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexNormal(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5));
}
// Position, then normal, then colour and alpha; inserting an argument would shift all the later
// indexes.
GRAPHICS_BUILTIN(F_VertexNormalColour) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexNormalColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Colour(6),
                              a.Float(7));
}
GRAPHICS_BUILTIN(F_VertexNormalTexture) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexNormalTexture(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6),
                               a.Float(7));
}
// The fullest form: position 0 to 2, normal 3 to 5, texture coordinates 6 and 7, colour 8, alpha
// 9. The smaller forms keep this order and leave groups out.
GRAPHICS_BUILTIN(F_VertexNormalTextureColour) {
    GraphicsArgs a{argc, args};
    Prim3D_VertexNormalTextureColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6),
                                     a.Float(7), a.Colour(8), a.Float(9));
}

// Reads the arguments that all solid shapes share and then runs call in the same scope. The local
// names a, x1 to z2, t, h and v are therefore part of the macro's contract: renaming one breaks
// the uses below. The texture sits at index 6, between the corners and the two repeat values.
#define SHAPE_BUILTIN(name, call)                                                                  \
    GRAPHICS_BUILTIN(name) {                                                                       \
        GraphicsArgs a{argc, args};                                                                \
        float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2), x2 = a.Float(3), y2 = a.Float(4); \
        float z2 = a.Float(5), h = a.Float(7), v = a.Float(8);                                     \
        intptr_t t = a.Pointer(6);                                                                 \
        call;                                                                                      \
    }
// Block, floor and wall need only the shared nine arguments. Cylinder and cone add a closed flag
// at 9 and a step count at 10; the ellipsoid has no closed flag, so its step count is at 9.
SHAPE_BUILTIN(F_DrawBlock, Shape3D_Block(x1, y1, z1, x2, y2, z2, t, h, v))
SHAPE_BUILTIN(F_DrawFloor, Shape3D_Floor(x1, y1, z1, x2, y2, z2, t, h, v))
SHAPE_BUILTIN(F_DrawWall, Shape3D_Wall(x1, y1, z1, x2, y2, z2, t, h, v))
SHAPE_BUILTIN(F_DrawCylinder, Shape3D_Cylinder(x1, y1, z1, x2, y2, z2, t, h, v, a.Bool(9), a.Int(10)))
SHAPE_BUILTIN(F_DrawCone, Shape3D_Cone(x1, y1, z1, x2, y2, z2, t, h, v, a.Bool(9), a.Int(10)))
SHAPE_BUILTIN(F_DrawEllipsoid, Shape3D_Ellipsoid(x1, y1, z1, x2, y2, z2, t, h, v, a.Int(9)))

// ---- Models ----

GRAPHICS_BUILTIN(F_ModelCreate) { SetReal(result, Model_Create()); }
// An id that names no model is ignored by Model_Destroy and Model_Clear, so nothing is reported to
// the script.
GRAPHICS_BUILTIN(F_ModelDestroy) { Model_Destroy(GraphicsArgs{argc, args}.Int(0)); }
GRAPHICS_BUILTIN(F_ModelClear) { Model_Clear(GraphicsArgs{argc, args}.Int(0)); }

// The model id, then the command's values; the closed flag is read as a bool.
void AddCommand(int argc, RValue* args, int type, int values, int boolSlot = -1) {
    GraphicsArgs a{argc, args};
    // Ten slots match ModelCommand::v, and the loop below stops at the same limit. Slots that the
    // command does not use stay 0.
    double v[10] = {};
    // Values are shifted by one because argument 0 is the model id. For a cylinder boolSlot is 8,
    // so argument 9 is read as a bool and stored as 1 or 0; the rest are read as reals. With the
    // default of -1 no slot matches.
    for (int i = 0; i < values && i < 10; ++i) v[i] = i == boolSlot ? (a.Bool(i + 1) ? 1 : 0) : a.Real(i + 1);
    Model_AddCommand(a.Int(0), type, v, values);
}
// The optional last parameter is the bool slot. The ## before __VA_ARGS__ removes the comma when
// it is absent, so AddCommand falls back to its default.
#define MODEL_COMMAND(name, type, values, ...) \
    GRAPHICS_BUILTIN(name) { AddCommand(argc, args, type, values, ##__VA_ARGS__); }
// The number counts values without the model id, so it is one less than the argument count
// registered below: MODEL_VERTEX stores 3 values and d3d_model_vertex is registered with 4. Shape
// commands store no texture, since that is chosen when the model is drawn. Cylinder and cone
// therefore have ten values: six coordinates, two repeats, the closed flag in slot 8 and the steps
// in slot 9.
MODEL_COMMAND(F_ModelBegin, MODEL_BEGIN, 1)
MODEL_COMMAND(F_ModelEnd, MODEL_END, 0)
MODEL_COMMAND(F_ModelVertex, MODEL_VERTEX, 3)
MODEL_COMMAND(F_ModelVertexColour, MODEL_VERTEX_COLOUR, 5)
MODEL_COMMAND(F_ModelVertexTexture, MODEL_VERTEX_TEXTURE, 5)
MODEL_COMMAND(F_ModelVertexTextureColour, MODEL_VERTEX_TEXTURE_COLOUR, 7)
MODEL_COMMAND(F_ModelVertexNormal, MODEL_VERTEX_NORMAL, 6)
MODEL_COMMAND(F_ModelVertexNormalColour, MODEL_VERTEX_NORMAL_COLOUR, 8)
MODEL_COMMAND(F_ModelVertexNormalTexture, MODEL_VERTEX_NORMAL_TEXTURE, 8)
MODEL_COMMAND(F_ModelVertexNormalTextureColour, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, 10)
MODEL_COMMAND(F_ModelBlock, MODEL_BLOCK, 8)
MODEL_COMMAND(F_ModelWall, MODEL_WALL, 8)
MODEL_COMMAND(F_ModelFloor, MODEL_FLOOR, 8)
MODEL_COMMAND(F_ModelCylinder, MODEL_CYLINDER, 10, 8)
MODEL_COMMAND(F_ModelCone, MODEL_CONE, 10, 8)
MODEL_COMMAND(F_ModelEllipsoid, MODEL_ELLIPSOID, 9)

GRAPHICS_BUILTIN(F_ModelDraw) {
    GraphicsArgs a{argc, args};
    // The texture chosen here selects which recorded batch Model_Draw uses or creates.
    Model_Draw(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Pointer(4));
}
GRAPHICS_BUILTIN(F_ModelSave) {
    GraphicsArgs a{argc, args};
    // The success flag is not handed to the script, unlike the result of d3d_model_load.
    Model_Save(a.Int(0), a.String(1));
}
GRAPHICS_BUILTIN(F_ModelLoad) {
    GraphicsArgs a{argc, args};
    // Returns 1 once a file was found and 0 when there was none or the id is unknown.
    SetReal(result, Model_Load(a.Int(0), a.String(1)));
}
GRAPHICS_BUILTIN(F_ModelSaveBuffer) {
    GraphicsArgs a{argc, args};
    // The looked-up buffer is passed on without a test because Model_SaveBuffer itself returns on
    // null.
    Model_SaveBuffer(a.Int(0), Buffer_Get(a.Int(1)));
}
GRAPHICS_BUILTIN(F_ModelLoadBuffer) {
    GraphicsArgs a{argc, args};
    // Model_LoadBuffer makes the same null test, and does so before it clears the model.
    Model_LoadBuffer(a.Int(0), Buffer_Get(a.Int(1)));
}

// ---- Lights ----

const char* const kLightRange = "Light index out of range - must be between 0 and 7 (inclusive)";

// The range check is left to the light module: a false return is turned into the shared message,
// and the report passes false as its second argument. The other two light builtins that take an
// index to change work the same way.
GRAPHICS_BUILTIN(F_LightDirection) {
    GraphicsArgs a{argc, args};
    if (!Light_DefineDirection(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Colour(4)))
        RuntimeError_Report(kLightRange, false);
}
GRAPHICS_BUILTIN(F_LightPoint) {
    GraphicsArgs a{argc, args};
    // A point light has one more float than a directional one, which moves the colour from
    // argument 4 to argument 5.
    if (!Light_DefinePoint(a.Int(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Colour(5)))
        RuntimeError_Report(kLightRange, false);
}
GRAPHICS_BUILTIN(F_LightEnable) {
    GraphicsArgs a{argc, args};
    if (!Light_Enable(a.Int(0), a.Bool(1))) RuntimeError_Report(kLightRange, false);
}
GRAPHICS_BUILTIN(F_LightAmbient) { Light_SetAmbient(GraphicsArgs{argc, args}.Colour(0)); }
GRAPHICS_BUILTIN(F_LightGetAmbient) { SetReal(result, Light_GetAmbient()); }
// Reads the flag that d3d_set_lighting and draw_set_lighting store through Light_SetLighting.
GRAPHICS_BUILTIN(F_GetLighting) { SetReal(result, Light_GetLighting() ? 1 : 0); }
GRAPHICS_BUILTIN(F_LightGet) {
    // Checks its own argument count before reading the index, and leaves the result unwritten on
    // either error.
    if (argc != 1) {
        RuntimeError_Report("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    double v[7];
    // v has no initial values, so it may be used only after Light_Get returns true.
    if (!Light_Get(GraphicsArgs{argc, args}.Int(0), v)) {
        RuntimeError_Report("draw_light_get() - light index out of range", false);
        return;
    }
    // The count of 7 must match both the size of v and the number of values listed after it.
    Array_CreateReal(result, 7, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}
}  // namespace

// Several script names may share one handler: both spellings of colour are registered, so a change
// to a coloured handler affects two names. The count must cover the highest argument index that
// the handler reads, as 11 does for d3d_draw_cylinder with indexes 0 to 10.
void Model3DBuiltins_Provide(GraphicsBuiltinAdder add) {
    add("d3d_primitive_begin", F_PrimBegin, 1, false);
    add("d3d_primitive_begin_texture", F_PrimBeginTexture, 2, false);
    add("d3d_primitive_end", F_PrimEnd, 0, false);
    add("d3d_vertex", F_Vertex, 3, false);
    add("d3d_vertex_color", F_VertexColour, 5, false);
    add("d3d_vertex_colour", F_VertexColour, 5, false);
    add("d3d_vertex_texture", F_VertexTexture, 5, false);
    add("d3d_vertex_texture_color", F_VertexTextureColour, 7, false);
    add("d3d_vertex_texture_colour", F_VertexTextureColour, 7, false);
    add("d3d_vertex_normal", F_VertexNormal, 6, false);
    add("d3d_vertex_normal_color", F_VertexNormalColour, 8, false);
    add("d3d_vertex_normal_colour", F_VertexNormalColour, 8, false);
    add("d3d_vertex_normal_texture", F_VertexNormalTexture, 8, false);
    add("d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10, false);
    add("d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10, false);
    add("d3d_draw_block", F_DrawBlock, 9, false);
    add("d3d_draw_cylinder", F_DrawCylinder, 11, false);
    add("d3d_draw_cone", F_DrawCone, 11, false);
    add("d3d_draw_ellipsoid", F_DrawEllipsoid, 10, false);
    add("d3d_draw_wall", F_DrawWall, 9, false);
    add("d3d_draw_floor", F_DrawFloor, 9, false);
    add("d3d_model_create", F_ModelCreate, 0, false);
    add("d3d_model_destroy", F_ModelDestroy, 1, false);
    add("d3d_model_clear", F_ModelClear, 1, false);
    add("d3d_model_load", F_ModelLoad, 2, false);
    add("d3d_model_save", F_ModelSave, 2, false);
    add("d3d_model_load_buffer", F_ModelLoadBuffer, 2, false);
    add("d3d_model_save_buffer", F_ModelSaveBuffer, 2, false);
    add("d3d_model_draw", F_ModelDraw, 5, false);
    // Model commands count the id as an argument: the primitive type plus the id makes 2 here, and
    // the end command, which has no values, still takes 1.
    add("d3d_model_primitive_begin", F_ModelBegin, 2, false);
    add("d3d_model_primitive_end", F_ModelEnd, 1, false);
    add("d3d_model_vertex", F_ModelVertex, 4, false);
    add("d3d_model_vertex_color", F_ModelVertexColour, 6, false);
    add("d3d_model_vertex_colour", F_ModelVertexColour, 6, false);
    add("d3d_model_vertex_texture", F_ModelVertexTexture, 6, false);
    add("d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8, false);
    add("d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8, false);
    add("d3d_model_vertex_normal", F_ModelVertexNormal, 7, false);
    add("d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9, false);
    add("d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9, false);
    add("d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9, false);
    add("d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11, false);
    add("d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11, false);
    add("d3d_model_block", F_ModelBlock, 9, false);
    // Takes 11 arguments like d3d_draw_cylinder, but with a different layout: the id comes first
    // and there is no texture.
    add("d3d_model_cylinder", F_ModelCylinder, 11, false);
    add("d3d_model_cone", F_ModelCone, 11, false);
    add("d3d_model_ellipsoid", F_ModelEllipsoid, 10, false);
    add("d3d_model_wall", F_ModelWall, 9, false);
    add("d3d_model_floor", F_ModelFloor, 9, false);
    add("d3d_light_define_ambient", F_LightAmbient, 1, false);
    add("d3d_light_define_direction", F_LightDirection, 5, false);
    add("d3d_light_define_point", F_LightPoint, 6, false);
    add("d3d_light_enable", F_LightEnable, 2, false);
    // The draw_ names use the same handlers as the d3d_ names above, so both sets act on the same
    // lights.
    add("draw_light_define_ambient", F_LightAmbient, 1, false);
    add("draw_light_define_direction", F_LightDirection, 5, false);
    add("draw_light_define_point", F_LightPoint, 6, false);
    add("draw_light_enable", F_LightEnable, 2, false);
    add("draw_light_get_ambient", F_LightGetAmbient, 0, false);
    add("draw_light_get", F_LightGet, 1, false);
    add("draw_get_lighting", F_GetLighting, 0, false);
}
