// Registration of the graphics builtins in their fixed lists and order, and the small helpers the
// graphics builtin files share (one-row result arrays).
//
// Builtins are registered by position (call ids follow registration order), so the lists are kept
// here in one place and the areas that implement them hand their functions over through
// providers: a provider calls the adder once per name it implements. A listed name no provider
// gives is registered as a stand-in that raises "not implemented: <name>" when called; an area
// that registers such a name later with Function_Add takes over the stand-in's place, or it adds
// its provider to the table at the top of graphics_builtins_lists.cpp.
#pragma once
#include <cstdint>

#include "script/code.h"

using GraphicsBuiltinAdder = void (*)(const char* name, BuiltinFunction function, int argc, bool deprecated);
using GraphicsBuiltinProvider = void (*)(GraphicsBuiltinAdder add);

// List A, unconditionally ("Graphic.." in the registration order).
void InitGraphicsFunctions();
// Lists B1 (without the version-2 flag), B2, and B3 (with it) ("3D.." in the registration order).
void InitGPUFunctions();

struct GraphicsBuiltinName {
    const char* name;
    int argc;
};
enum GraphicsBuiltinList { GRAPHICS_LIST_A, GRAPHICS_LIST_B1, GRAPHICS_LIST_B2, GRAPHICS_LIST_B3 };
const GraphicsBuiltinName* GraphicsBuiltins_List(GraphicsBuiltinList list, int* count);
// The function a provider gives for a name, or null (stand-ins are not counted).
BuiltinFunction GraphicsBuiltins_Provided(const char* name);

// The providers of this area.
void DrawBuiltins_Provide(GraphicsBuiltinAdder add);
void SurfaceBuiltins_Provide(GraphicsBuiltinAdder add);
void TextureBuiltins_Provide(GraphicsBuiltinAdder add);
void GPUBuiltins_Provide(GraphicsBuiltinAdder add);
void MatrixBuiltins_Provide(GraphicsBuiltinAdder add);
void Model3DBuiltins_Provide(GraphicsBuiltinAdder add);
// draw_path, from the paths (runtime/core/path_builtins.cpp).
void PathBuiltins_Provide(GraphicsBuiltinAdder add);
// Hands the buffer builtins what they need of surfaces.
void SurfaceBuiltins_InstallServices();

// The result becomes a new array of one row of count reals (the variable arguments, as doubles);
// a count of 0 gives one empty row.
void Array_CreateReal(RValue& result, int count, ...);
// One row of count items from (const char* text or null, double number) pairs: a text makes a
// string item, null a real item.
void Array_CreateMixed(RValue& result, int count, ...);
