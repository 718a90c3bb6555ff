// The matrix builtins (script matrices, the script matrix stack, the view frustum) and the legacy
// 3D builtins that set projections, transform the world matrix and switch the 3D states.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins_args.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/lights.h"
#include "graphics/matrix.h"
#include "graphics/world_transform.h"
#include "script/code.h"

namespace {
// Pi divided by 180: 90 degrees times this is about 1.5707963 radians.
constexpr float kDegToRad = 0.017453292f;
// Slot 0 is the base and the others take pushes, so 51 slots allow 50 nested pushes before
// F_MatrixStackPush refuses.
constexpr int kStackSlots = 51;

// Static storage starts as zeros, which is not an identity matrix, so each stack builtin calls
// EnsureStack before it touches a slot.
float g_stack[kStackSlots][16];
// Index of the current top slot; between calls it stays within 0 to kStackSlots - 1.
int g_stackTop = 0;
bool g_stackReady = false;
// Six planes as a, b, c, d rows, written by F_FrustumBuild and read by F_FrustumTestSphere. Until
// the first build, a sphere at (1, 1, 1) with radius 1 sums to -299996 on the first row, so the
// test answers 0.
float g_frustum[6][4] = {{-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
                         {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}};

// Sets up the base slot on first use and does nothing afterwards. F_MatrixStackClear gets a fresh
// stack by dropping the ready flag and calling this again.
void EnsureStack() {
    if (g_stackReady) return;
    Matrix_SetIdentity(g_stack[0]);
    g_stackTop = 0;
    g_stackReady = true;
}

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// Frees the old value first and resets the slot to undefined before making the array, so no stale
// reference is left in it. The 16 floats go in by index as reals, in the same flat order that
// MatrixOf reads back.
void MatrixResult(RValue& result, const float* m) {
    RValue_Free(&result);
    result = RValue_Undefined();
    RValue_SetNewArray(&result);
    for (int i = 0; i < 16; ++i) {
        RValue item = RValue_Real(m[i]);
        RefArray_SetValue(&result, &item, i);
    }
}

// Same steps as MatrixResult, for a three-element x, y, z array.
void VectorResult(RValue& result, const float* v) {
    RValue_Free(&result);
    result = RValue_Undefined();
    RValue_SetNewArray(&result);
    for (int i = 0; i < 3; ++i) {
        RValue item = RValue_Real(v[i]);
        RefArray_SetValue(&result, &item, i);
    }
}

// Tests the pointer as well as the kind, so a caller may dereference v.arr once this returns true.
bool IsArray(const RValue& v) { return v.Kind() == VALUE_ARRAY && v.arr; }

// The first row of an array as a matrix when it holds exactly 16 values.
bool MatrixOf(const RValue& v, float* out) {
    // The order matters: the array test guards v.arr, and the row count guards rows[0]. On failure
    // out is left unwritten, so callers must not use it.
    if (!IsArray(v) || v.arr->rowCount < 1 || v.arr->rows[0].length != 16) return false;
    for (int i = 0; i < 16; ++i) out[i] = (float)RValue_ToReal(&v.arr->rows[0].items[i]);
    return true;
}

// Passes true as the second argument, where other reports here pass false. Callers still return
// straight after it and do not count on it to stop them.
void Fatal(const char* text) { RuntimeError_Report(text, true); }

// ---- Matrices ----

GRAPHICS_BUILTIN(F_MatrixBuildIdentity) {
    float m[16];
    Matrix_SetIdentity(m);
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuild) {
    // Exactly nine values are required; on any other count the result is not written.
    if (argc != 9) {
        Fatal("Illegal argument count or type");
        return;
    }
    GraphicsArgs a{argc, args};
    float m[16];
    // The three angles arrive in degrees and are negated as well as converted: a script angle of
    // 90 reaches Matrix_BuildTRS as about -1.5707963. The values before and after them pass
    // through unchanged.
    Matrix_BuildTRS(m, a.Float(0), a.Float(1), a.Float(2), -a.Float(3) * kDegToRad, -a.Float(4) * kDegToRad,
                    -a.Float(5) * kDegToRad, a.Float(6), a.Float(7), a.Float(8));
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildLookAt) {
    GraphicsArgs a{argc, args};
    // The nine arguments are three consecutive triples, so their order in the script call decides
    // which vector is which.
    const float eye[3] = {a.Float(0), a.Float(1), a.Float(2)}, to[3] = {a.Float(3), a.Float(4), a.Float(5)},
                up[3] = {a.Float(6), a.Float(7), a.Float(8)};
    float m[16];
    Matrix_BuildLookAt(m, eye, to, up);
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildOrtho) {
    GraphicsArgs a{argc, args};
    float m[16];
    Matrix_BuildOrtho(m, a.Float(0), a.Float(1), a.Float(2), a.Float(3));
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildPerspective) {
    GraphicsArgs a{argc, args};
    // Only an exact zero is refused, and the test comes before any matrix is built; negative sizes
    // pass on to the matrix code.
    if (a.Float(0) == 0 || a.Float(1) == 0) {
        Fatal("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, a.Float(0), a.Float(1), a.Float(2), a.Float(3));
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildPerspectiveFov) {
    GraphicsArgs a{argc, args};
    // The first argument is an angle here, not a width, so the zero test covers the angle and the
    // aspect.
    if (a.Float(0) == 0 || a.Float(1) == 0) {
        Fatal("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    // The angle is converted from degrees but keeps its sign, unlike the angles in F_MatrixBuild:
    // 60 becomes about 1.0471976.
    Matrix_BuildPerspectiveFov(m, a.Float(0) * kDegToRad, a.Float(1), a.Float(2), a.Float(3));
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixGet) {
    int type = GraphicsArgs{argc, args}.Int(0);
    // Selectors run from 0 to 2 and are checked before the value reaches GR_GetMatrix.
    if (type < 0 || type > 2) {
        Fatal("Illegal matrix type");
        return;
    }
    float m[16];
    GR_GetMatrix(type, m);
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixSet) {
    int type = GraphicsArgs{argc, args}.Int(0);
    // Same selector range as F_MatrixGet, so a matrix read with a selector can be written back
    // with it.
    if (type < 0 || type > 2) {
        Fatal("Illegal matrix type");
        return;
    }
    float m[16];
    // The count is tested first, so args[1] is not read when the script passed another number of
    // arguments. MatrixOf then insists on 16 values, and a bad matrix leaves the current one in
    // place.
    if (argc != 2 || !MatrixOf(args[1], m)) {
        Fatal("Illegal matrix");
        return;
    }
    GR_SetMatrix(type, m);
    // The view bounds are invalidated after the new world matrix is in place. Setting either of
    // the other two matrices does not invalidate them from here.
    if (type == MATRIX_WORLD) ViewBounds_Invalidate();
}

GRAPHICS_BUILTIN(F_MatrixMultiply) {
    // The checks go from count to type to size, so each kind of mistake gets its own message and
    // args[1] is read only once the count is known to be 2.
    if (argc != 2) {
        Runtime_RaiseError("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(args[0]) || !IsArray(args[1])) {
        Runtime_RaiseError("Illegal argument type expected array");
        return;
    }
    float a[16], b[16];
    if (!MatrixOf(args[0], a) || !MatrixOf(args[1], b)) {
        Runtime_RaiseError("Illegal matrix expected array with 16 elements");
        return;
    }
    float m[16];
    // The product goes to a third array, so neither input is overwritten while it is still being
    // read. The script's first argument is the left operand.
    Matrix_Multiply(m, a, b);
    MatrixResult(result, m);
}

GRAPHICS_BUILTIN(F_MatrixTransformVertex) {
    // More lenient than MatrixOf: any array is accepted, whatever its length.
    if (argc < 1 || !IsArray(args[0])) {
        Fatal("Illegal argument type");
        return;
    }
    // A short row reads as zeros past its end.
    float m[16] = {};
    // An array without rows keeps m all zeros. A row of 12 fills m[0] to m[11] and leaves m[12] to
    // m[15] at 0, while values past the sixteenth are ignored.
    if (args[0].arr->rowCount >= 1) {
        const RefArrayRow& row = args[0].arr->rows[0];
        for (int i = 0; i < 16 && i < row.length; ++i) m[i] = (float)RValue_ToReal(&row.items[i]);
    }
    GraphicsArgs a{argc, args};
    float out[3];
    // Argument 0 is the matrix, so the point starts at argument 1.
    Matrix_TransformPoint(m, a.Float(1), a.Float(2), a.Float(3), out);
    VectorResult(result, out);
}

// ---- The script matrix stack ----

GRAPHICS_BUILTIN(F_MatrixStackPush) {
    EnsureStack();
    // The last usable index is 50. With the top there, another push would write past g_stack, so
    // it is refused and the stack stays as it was.
    if (g_stackTop >= kStackSlots - 1) {
        Fatal("matrix_stack_push() - stack is full");
        return;
    }
    ++g_stackTop;
    // Without an argument the push duplicates the current top, so a script can save it, change the
    // copy and pop back.
    if (argc < 1) {
        memcpy(g_stack[g_stackTop], g_stack[g_stackTop - 1], sizeof g_stack[0]);
        return;
    }
    if (!IsArray(args[0])) {
        RuntimeError_Report("matrix_stack_push() - argument must be matrix", false);
        return;
    }
    float m[16];
    if (!MatrixOf(args[0], m)) {
        Fatal("matrix_stack_multiply() - matrix not valid");
        return;
    }
    // The pushed matrix is the left operand and the previous top the right one. With the
    // row-vector layout used here, where the translation sits in elements 12 to 14, a point goes
    // through the new matrix first and then through the ones below it.
    Matrix_Multiply(g_stack[g_stackTop], m, g_stack[g_stackTop - 1]);
}

GRAPHICS_BUILTIN(F_MatrixStackPop) {
    EnsureStack();
    // Popping at the base takes the index to -1; it is then put back to 0 and the base becomes
    // identity. Extra pops are therefore harmless to the index, but they discard a matrix that
    // matrix_stack_set placed in slot 0.
    if (--g_stackTop < 0) {
        g_stackTop = 0;
        Matrix_SetIdentity(g_stack[0]);
    }
}

GRAPHICS_BUILTIN(F_MatrixStackSet) {
    EnsureStack();
    if (argc != 1 || !IsArray(args[0])) {
        RuntimeError_Report("matrix_stack_set() - expects matrix", false);
        return;
    }
    float m[16];
    if (!MatrixOf(args[0], m)) {
        Fatal("matrix_stack_set() - Illegal matrix");
        return;
    }
    // Replaces the top slot without combining it with the one below; the depth does not change.
    memcpy(g_stack[g_stackTop], m, sizeof m);
}

GRAPHICS_BUILTIN(F_MatrixStackClear) {
    // Dropping the flag makes EnsureStack rebuild the base. Higher slots keep old data, which a
    // later push overwrites when it succeeds.
    g_stackReady = false;
    EnsureStack();
}

GRAPHICS_BUILTIN(F_MatrixStackTop) {
    EnsureStack();
    // Copies the 16 values into a new script array, so script edits to that array do not reach the
    // stack.
    MatrixResult(result, g_stack[g_stackTop]);
}

GRAPHICS_BUILTIN(F_MatrixStackIsEmpty) {
    EnsureStack();
    // Empty means that only the base slot is in use. The base still holds a matrix, which need not
    // be identity after matrix_stack_set.
    SetReal(result, g_stackTop == 0 ? 1 : 0);
}

// ---- The frustum ----

GRAPHICS_BUILTIN(F_FrustumBuild) {
    float view[16], projection[16], m[16];
    GR_GetMatrix(MATRIX_VIEW, view);
    GR_GetMatrix(MATRIX_PROJECTION, projection);
    // View times projection takes a world point to clip space in one step. The world matrix is
    // left out, so sphere tests expect world coordinates.
    Matrix_Multiply(m, view, projection);
    auto column = [&](int c, float* out) {
        // Matrices are stored by rows, so a column is read with a stride of four: column 3 is
        // m[3], m[7], m[11], m[15].
        for (int r = 0; r < 4; ++r) out[r] = m[r * 4 + c];
    };
    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0), column(1, c1), column(2, c2), column(3, c3);
    for (int k = 0; k < 4; ++k) {
        // For a row vector p, clip x is p dot column 0 and clip w is p dot column 3, so the limit
        // x >= -w becomes p dot (c3 + c0) >= 0. Rows 0 to 3 are left, right, top and bottom, each
        // built the same way.
        g_frustum[0][k] = c3[k] + c0[k];
        g_frustum[1][k] = c3[k] - c0[k];
        g_frustum[2][k] = c3[k] - c1[k];
        g_frustum[3][k] = c3[k] + c1[k];
        // The near plane is column 2 alone because clip z starts at 0 here, not at -w; the far
        // plane is w - z >= 0.
        g_frustum[4][k] = c2[k];
        g_frustum[5][k] = c3[k] - c2[k];
    }
    for (float* p : g_frustum) {
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0) p[0] /= length, p[1] /= length, p[2] /= length;
    }
    SetReal(result, 0);
}

GRAPHICS_BUILTIN(F_FrustumTestSphere) {
    GraphicsArgs a{argc, args};
    float x = a.Float(0), y = a.Float(1), z = a.Float(2), r = a.Float(3);
    // One plane with a negative sum is enough to reject the sphere and end the loop. A sum of
    // exactly 0 passes, and 1 is returned only when no plane rejects.
    for (const float* p : g_frustum)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + r < 0) {
            SetReal(result, 0);
            return;
        }
    SetReal(result, 1);
}

// ---- 3D states and projections ----

GRAPHICS_BUILTIN(F_D3DStart) {
    Graphics_Set3DMode(true);
    SetReal(result, 1);
}
GRAPHICS_BUILTIN(F_D3DEnd) {
    Graphics_Set3DMode(false);
    SetReal(result, 1);
}
GRAPHICS_BUILTIN(F_D3DSetDepth) { Graphics_SetDepth(GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_D3DSetHidden) { GR_SetHiddenSurfaceRemoval(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_D3DSetZWrite) { GR_SetZWriteEnable(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_D3DSetCulling) { GR_SetCulling(GraphicsArgs{argc, args}.Bool(0)); }
GRAPHICS_BUILTIN(F_D3DSetShading) { GR_SetShading(GraphicsArgs{argc, args}.Bool(0)); }
// Updates the light module as well as the graphics state. Both calls are needed: draw_get_lighting
// answers from the light module, so setting only one would let the two disagree.
GRAPHICS_BUILTIN(F_D3DSetLighting) {
    bool on = GraphicsArgs{argc, args}.Bool(0);
    Light_SetLighting(on);
    GR_SetLighting(on);
}
GRAPHICS_BUILTIN(F_D3DSetPerspective) { GR_SetPerspective(GraphicsArgs{argc, args}.Bool(0)); }

GRAPHICS_BUILTIN(F_D3DSetFog) {
    GraphicsArgs a{argc, args};
    // Rounds to a whole number first, so the range test and the casts below work on an integral
    // value.
    double colour = std::nearbyint(a.Real(1));
    // Accepts the signed and unsigned 32-bit ranges together; anything else, including NaN, gives
    // 0. Going through int64_t makes negatives wrap in a defined way: -1 becomes 0xFFFFFFFF,
    // whereas casting a negative double straight to uint32_t is undefined.
    uint32_t word = colour > -2147483649.0 && colour < 4294967296.0 ? (uint32_t)(int64_t)colour : 0;
    // The last two arguments pass through Int, so they reach GR_SetFog as whole numbers.
    GR_SetFog(a.Bool(0), word, (double)a.Int(2), (double)a.Int(3));
}

GRAPHICS_BUILTIN(F_D3DSetProjection) {
    GraphicsArgs a{argc, args};
    const float eye[3] = {a.Float(0), a.Float(1), a.Float(2)}, to[3] = {a.Float(3), a.Float(4), a.Float(5)},
                up[3] = {a.Float(6), a.Float(7), a.Float(8)};
    Projection_SetLookAt(eye, to, up);
}

GRAPHICS_BUILTIN(F_D3DSetProjectionExt) {
    GraphicsArgs a{argc, args};
    const float eye[3] = {a.Float(0), a.Float(1), a.Float(2)}, to[3] = {a.Float(3), a.Float(4), a.Float(5)},
                up[3] = {a.Float(6), a.Float(7), a.Float(8)};
    // Argument 9 is an angle in degrees and is converted here; arguments 10 to 12 go through
    // unchanged.
    Projection_SetLookAtPerspective(eye, to, up, a.Float(9) * kDegToRad, a.Float(10), a.Float(11), a.Float(12));
}

GRAPHICS_BUILTIN(F_D3DSetProjectionOrtho) {
    GraphicsArgs a{argc, args};
    View_SetOrthoProjection(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}

GRAPHICS_BUILTIN(F_D3DSetProjectionPerspective) {
    GraphicsArgs a{argc, args};
    View_SetPerspectiveProjection(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}

// ---- World transforms ----

GRAPHICS_BUILTIN(F_SetIdentity) { WorldTransform_SetIdentity(); }
GRAPHICS_BUILTIN(F_SetTranslation) {
    GraphicsArgs a{argc, args};
    WorldTransform_SetTranslation(a.Float(0), a.Float(1), a.Float(2));
}
GRAPHICS_BUILTIN(F_SetScaling) {
    GraphicsArgs a{argc, args};
    WorldTransform_SetScaling(a.Float(0), a.Float(1), a.Float(2));
}
// The first argument selects the axis: 0, 1 and 2 for x, y and z. The angle is handed on as the
// script gave it, with no degree conversion or sign change at this level.
GRAPHICS_BUILTIN(F_SetRotationX) { WorldTransform_SetRotation(0, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_SetRotationY) { WorldTransform_SetRotation(1, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_SetRotationZ) { WorldTransform_SetRotation(2, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_SetRotationAxis) {
    GraphicsArgs a{argc, args};
    WorldTransform_SetRotationAxis(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}
GRAPHICS_BUILTIN(F_AddTranslation) {
    GraphicsArgs a{argc, args};
    WorldTransform_AddTranslation(a.Float(0), a.Float(1), a.Float(2));
}
GRAPHICS_BUILTIN(F_AddScaling) {
    GraphicsArgs a{argc, args};
    WorldTransform_AddScaling(a.Float(0), a.Float(1), a.Float(2));
}
// Uses the same axis numbers as the Set versions, and likewise leaves the angle unconverted.
GRAPHICS_BUILTIN(F_AddRotationX) { WorldTransform_AddRotation(0, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_AddRotationY) { WorldTransform_AddRotation(1, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_AddRotationZ) { WorldTransform_AddRotation(2, GraphicsArgs{argc, args}.Float(0)); }
GRAPHICS_BUILTIN(F_AddRotationAxis) {
    GraphicsArgs a{argc, args};
    WorldTransform_AddRotationAxis(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}
GRAPHICS_BUILTIN(F_TransformVertex) {
    GraphicsArgs a{argc, args};
    float p[3] = {a.Float(0), a.Float(1), a.Float(2)};
    // The point is transformed in place, so p holds the input before this call and the answer
    // after it.
    WorldTransform_Vertex(p);
    VectorResult(result, p);
}
GRAPHICS_BUILTIN(F_StackClear) { WorldStack_Clear(); }
// These d3d_transform_stack builtins work on the WorldStack functions, not on g_stack; pushes on
// one stack do not show on the other. A bool outcome is returned to the script as 1 or 0.
GRAPHICS_BUILTIN(F_StackEmpty) { SetReal(result, WorldStack_Empty() ? 1 : 0); }
GRAPHICS_BUILTIN(F_StackPush) { SetReal(result, WorldStack_Push() ? 1 : 0); }
GRAPHICS_BUILTIN(F_StackPop) { SetReal(result, WorldStack_Pop() ? 1 : 0); }
GRAPHICS_BUILTIN(F_StackTop) { SetReal(result, WorldStack_Top() ? 1 : 0); }
GRAPHICS_BUILTIN(F_StackDiscard) { SetReal(result, WorldStack_Discard() ? 1 : 0); }
}  // namespace

// The handlers have internal linkage, so this table is how other code gets at them. Each number
// should be kept in step with the arguments its handler reads: 13 for d3d_set_projection_ext
// matches indexes 0 to 12.
void MatrixBuiltins_Provide(GraphicsBuiltinAdder add) {
    add("matrix_get", F_MatrixGet, 1, false);
    add("matrix_set", F_MatrixSet, 2, false);
    add("matrix_build_identity", F_MatrixBuildIdentity, 0, false);
    add("matrix_build", F_MatrixBuild, 9, false);
    add("matrix_build_lookat", F_MatrixBuildLookAt, 9, false);
    add("matrix_build_projection_ortho", F_MatrixBuildOrtho, 4, false);
    add("matrix_build_projection_perspective", F_MatrixBuildPerspective, 4, false);
    add("matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4, false);
    add("matrix_multiply", F_MatrixMultiply, 2, false);
    add("matrix_transform_vertex", F_MatrixTransformVertex, 4, false);
    add("frustum_build", F_FrustumBuild, 0, false);
    add("frustum_test_sphere", F_FrustumTestSphere, 4, false);
    // Registered with 0 although the handler also takes an optional matrix; F_MatrixStackPush
    // decides by argc.
    add("matrix_stack_push", F_MatrixStackPush, 0, false);
    add("matrix_stack_pop", F_MatrixStackPop, 0, false);
    add("matrix_stack_set", F_MatrixStackSet, 1, false);
    add("matrix_stack_clear", F_MatrixStackClear, 0, false);
    add("matrix_stack_top", F_MatrixStackTop, 0, false);
    add("matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, false);
    add("d3d_start", F_D3DStart, 0, false);
    add("d3d_end", F_D3DEnd, 0, false);
    add("d3d_set_perspective", F_D3DSetPerspective, 1, false);
    add("d3d_set_hidden", F_D3DSetHidden, 1, false);
    add("d3d_set_depth", F_D3DSetDepth, 1, false);
    add("d3d_set_shading", F_D3DSetShading, 1, false);
    add("d3d_set_fog", F_D3DSetFog, 4, false);
    add("d3d_set_culling", F_D3DSetCulling, 1, false);
    add("d3d_set_zwriteenable", F_D3DSetZWrite, 1, false);
    add("d3d_set_lighting", F_D3DSetLighting, 1, false);
    // A second script name for the same handler, so both names change the same state.
    add("draw_set_lighting", F_D3DSetLighting, 1, false);
    add("d3d_set_projection", F_D3DSetProjection, 9, false);
    add("d3d_set_projection_ext", F_D3DSetProjectionExt, 13, false);
    add("d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, false);
    add("d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, false);
    add("d3d_transform_set_identity", F_SetIdentity, 0, false);
    add("d3d_transform_set_translation", F_SetTranslation, 3, false);
    add("d3d_transform_set_scaling", F_SetScaling, 3, false);
    add("d3d_transform_set_rotation_x", F_SetRotationX, 1, false);
    add("d3d_transform_set_rotation_y", F_SetRotationY, 1, false);
    add("d3d_transform_set_rotation_z", F_SetRotationZ, 1, false);
    add("d3d_transform_set_rotation_axis", F_SetRotationAxis, 4, false);
    add("d3d_transform_add_translation", F_AddTranslation, 3, false);
    add("d3d_transform_add_scaling", F_AddScaling, 3, false);
    add("d3d_transform_add_rotation_x", F_AddRotationX, 1, false);
    add("d3d_transform_add_rotation_y", F_AddRotationY, 1, false);
    add("d3d_transform_add_rotation_z", F_AddRotationZ, 1, false);
    add("d3d_transform_add_rotation_axis", F_AddRotationAxis, 4, false);
    add("d3d_transform_stack_clear", F_StackClear, 0, false);
    add("d3d_transform_stack_empty", F_StackEmpty, 0, false);
    add("d3d_transform_stack_push", F_StackPush, 0, false);
    add("d3d_transform_stack_pop", F_StackPop, 0, false);
    add("d3d_transform_stack_top", F_StackTop, 0, false);
    add("d3d_transform_stack_discard", F_StackDiscard, 0, false);
    add("d3d_transform_vertex", F_TransformVertex, 3, false);
}
