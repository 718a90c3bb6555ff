// The path and motion-planning builtins of the game group (path_start, path_end, the linear and
// potential-field planners and the mp_grid builtins), and draw_path for the graphics lists.
#include <vector>

#include "core/instance_iterator.h"
#include "core/motion_planning.h"
#include "core/path.h"
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins_lists.h"
#include "graphics/texture.h"
#include "script/builtin_table.h"
#include "script/instance.h"

namespace {

// The path a planner writes into; a missing one is reported and the call gives no result.
CPath* RouteOrReport(int index) {
    CPath* path = Path_Data(index);
    if (!path) RuntimeError_Report("Trying to assign to a non-existing path.", false);
    return path;
}

void F_PathStart(BuiltinArgs& a) {
    if (a.self) a.self->StartPath(a.Int(0), a.Float(1), 1, 0, !a.Bool(3), a.Int(2));
}

void F_PathEnd(BuiltinArgs& a) {
    if (a.self) a.self->StartPath(-1, 0, 1, 0, false, 0);
}

// The plain planners take every instance as obstacle (solid ones unless check all); the object
// forms take the object's instances, any of them.
void F_LinearStep(BuiltinArgs& a) {
    if (a.self) a.SetBool(MP_LinearStep(a.self, a.Float(0), a.Float(1), a.Float(2), MP_TARGET_ALL, a.Bool(3)));
}
void F_LinearStepObject(BuiltinArgs& a) {
    if (a.self) a.SetBool(MP_LinearStep(a.self, a.Float(0), a.Float(1), a.Float(2), a.Int(3), true));
}
void F_LinearPath(BuiltinArgs& a) {
    CPath* path = RouteOrReport(a.Int(0));
    if (path && a.self)
        a.SetBool(MP_LinearPath(a.self, path, a.Float(1), a.Float(2), a.Float(3), MP_TARGET_ALL, a.Bool(4)));
}
void F_LinearPathObject(BuiltinArgs& a) {
    CPath* path = RouteOrReport(a.Int(0));
    if (path && a.self) a.SetBool(MP_LinearPath(a.self, path, a.Float(1), a.Float(2), a.Float(3), a.Int(4), true));
}
void F_PotentialSettings(BuiltinArgs& a) { MotionPotential_SetSettings(a.Float(0), a.Float(1), a.Float(2), a.Bool(3)); }
void F_PotentialStep(BuiltinArgs& a) {
    if (a.self) a.SetBool(MP_PotentialStep(a.self, a.Float(0), a.Float(1), a.Float(2), MP_TARGET_ALL, a.Bool(3)));
}
void F_PotentialStepObject(BuiltinArgs& a) {
    if (a.self) a.SetBool(MP_PotentialStep(a.self, a.Float(0), a.Float(1), a.Float(2), a.Int(3), true));
}
void F_PotentialPath(BuiltinArgs& a) {
    CPath* path = RouteOrReport(a.Int(0));
    if (path && a.self)
        a.SetBool(MP_PotentialPath(a.self, path, a.Float(1), a.Float(2), a.Float(3), a.Float(4), MP_TARGET_ALL,
                                   a.Bool(5)));
}
void F_PotentialPathObject(BuiltinArgs& a) {
    CPath* path = RouteOrReport(a.Int(0));
    if (path && a.self)
        a.SetBool(MP_PotentialPath(a.self, path, a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Int(5), true));
}

void F_GridCreate(BuiltinArgs& a) {
    a.SetReal(MP_GridCreate(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5)));
}
void F_GridDestroy(BuiltinArgs& a) { MP_GridDestroy(a.Int(0)); }
void F_GridClearAll(BuiltinArgs& a) { MP_GridClearAll(a.Int(0)); }
void F_GridClearCell(BuiltinArgs& a) { MP_GridClearCell(a.Int(0), a.Int(1), a.Int(2)); }
void F_GridClearRectangle(BuiltinArgs& a) { MP_GridClearRectangle(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4)); }
void F_GridAddCell(BuiltinArgs& a) { MP_GridAddCell(a.Int(0), a.Int(1), a.Int(2)); }
void F_GridGetCell(BuiltinArgs& a) { a.SetReal(MP_GridGetCell(a.Int(0), a.Int(1), a.Int(2))); }
void F_GridAddRectangle(BuiltinArgs& a) { MP_GridAddRectangle(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4)); }
void F_GridAddInstances(BuiltinArgs& a) {
    InstanceIterator it;
    InstanceIterator_Init(&it, a.Int(1), a.self, a.other, false);
    for (CInstance* inst = InstanceIterator_Get(&it); inst; InstanceIterator_Next(&it), inst = InstanceIterator_Get(&it))
        if (inst->IsActive()) MP_GridAddInstance(a.Int(0), inst, a.Bool(2));
}
void F_GridPath(BuiltinArgs& a) {
    CPath* path = RouteOrReport(a.Int(1));
    if (path) a.SetBool(MP_GridPath(a.Int(0), path, a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Bool(6)));
}
void F_GridDraw(BuiltinArgs& a) { MP_GridDraw(a.Int(0)); }
void F_GridToDsGrid(BuiltinArgs& a) { MP_GridToDsGrid(a.Int(0), a.Int(1)); }

const BuiltinRow kPathRows[] = {
    BUILTIN_ROW("path_start", 4, "ifib", F_PathStart),
    BUILTIN_ROW("path_end", 0, "", F_PathEnd),
    BUILTIN_ROW("mp_linear_step", 4, "fffb", F_LinearStep),
    BUILTIN_ROW("mp_linear_step_object", 4, "fffi", F_LinearStepObject),
    BUILTIN_ROW("mp_linear_path", 5, "ifffb", F_LinearPath),
    BUILTIN_ROW("mp_linear_path_object", 5, "ifffi", F_LinearPathObject),
    BUILTIN_ROW("mp_potential_settings", 4, "fffb", F_PotentialSettings),
    BUILTIN_ROW("mp_potential_step", 4, "fffb", F_PotentialStep),
    BUILTIN_ROW("mp_potential_step_object", 4, "fffi", F_PotentialStepObject),
    BUILTIN_ROW("mp_potential_path", 6, "iffffb", F_PotentialPath),
    BUILTIN_ROW("mp_potential_path_object", 6, "iffffi", F_PotentialPathObject),
    BUILTIN_ROW("mp_grid_create", 6, "iiiiii", F_GridCreate),
    BUILTIN_ROW("mp_grid_destroy", 1, "i", F_GridDestroy),
    BUILTIN_ROW("mp_grid_clear_all", 1, "i", F_GridClearAll),
    BUILTIN_ROW("mp_grid_clear_cell", 3, "iii", F_GridClearCell),
    BUILTIN_ROW("mp_grid_clear_rectangle", 5, "iiiii", F_GridClearRectangle),
    BUILTIN_ROW("mp_grid_add_cell", 3, "iii", F_GridAddCell),
    BUILTIN_ROW("mp_grid_get_cell", 3, "iii", F_GridGetCell),
    BUILTIN_ROW("mp_grid_add_rectangle", 5, "iiiii", F_GridAddRectangle),
    BUILTIN_ROW("mp_grid_add_instances", 3, "iib", F_GridAddInstances),
    BUILTIN_ROW("mp_grid_path", 7, "iiiiiib", F_GridPath),
    BUILTIN_ROW("mp_grid_draw", 1, "i", F_GridDraw),
    // Registered with one argument, called with two.
    BUILTIN_ROW("mp_grid_to_ds_grid", 1, "ii", F_GridToDsGrid),
};

// ---- draw_path ----

void F_DrawPath(BuiltinArgs& a) {
    const CPath* path = Path_Data(a.Int(0));
    if (!path) {
        RuntimeError_Report("Trying to drawn non-existing path.", false);
        return;
    }
    // When absolute the path lies at its own coordinates; otherwise its start is moved to (x, y).
    bool absolute = a.Bool(3);
    float x = absolute ? 0.0f : a.Float(1), y = absolute ? 0.0f : a.Float(2);
    std::vector<PathDrawVertex> vertices((size_t)path->DrawVertexCount());
    if (vertices.empty()) return;
    path->BuildDrawVertices(x, y, absolute, Graphics_GetDepth(), Draw_GetColour(), vertices.data());
    // One strip, sent in batches the batcher can hold; each later batch starts where the last ended.
    DeviceTexture* white = GR_Texture_GetHandle(GR_WhiteTextureId());
    int most = GR_Batch_MaxVertices();
    if (most < 2) most = 2;
    size_t first = 0;
    for (;;) {
        size_t n = vertices.size() - first;
        if (n > (size_t)most) n = (size_t)most;
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_LINESTRIP, white, VERTEX_FORMAT_COLOUR, (int)n);
        for (size_t k = 0; k < n; ++k) {
            const PathDrawVertex& p = vertices[first + k];
            v[k] = VertexColour{p.x, p.y, p.z, p.colour};
        }
        if (first + n >= vertices.size()) break;
        first += n - 1;
    }
}

const BuiltinRow kDrawPathRow = BUILTIN_ROW("draw_path", 4, "iffb", F_DrawPath);

}  // namespace

void InitPathFunctions() { Builtin_RegisterTable(kPathRows); }

void PathBuiltins_Provide(GraphicsBuiltinAdder add) { add(kDrawPathRow.name, kDrawPathRow.entry, 4, false); }
