// The build grid: green cell outlines in two sizes, drawn once into a room-sized surface (in a room
// larger than a texture may be, a piece of the room's size, drawn side by side) after each room
// start and shown in the game room between rounds and in the editor.
#include "game_code.h"

using namespace tsl;

namespace {

const int kGridGreen = 32768;
const int kWhite = 16777215;
const double kCoarseAlpha = 0.4;
const double kFineAlpha = 0.2;
const int kCoarseCell = 48;

// One pass of whole cell outlines from two cells before the room's origin to past its far edges.
void DrawCells(const Value& columns, const Value& rows, const Value& cell, double alpha) {
    b::draw_set_colour(kGridGreen);
    b::draw_set_alpha(alpha);
    const Value first = -(global[g::expanse] / 2);
    for (Value i = first; i < columns; i += 1) {
        for (Value j = first; j < rows; j += 1)
            b::draw_rectangle(i * cell, j * cell, (i + 1) * cell, (j + 1) * cell, true);
    }
}

using target::self;

// An editor state the editor has not given itself (an editor instance made bare) reads as 0: not
// testing, no screenshot under way.
Value EditorState(const Value& editor, const char* name, VarId var) {
    return b::variable_instance_exists(editor, name) ? Value(at(editor)[var]) : Value(0);
}

bool EditorTakingScreenshot() {
    bool taking = false;
    TSL_WITH(o::obj_level_editor) {
        if (EditorState(self[v::id], "taking_screenshot", v::taking_screenshot)) taking = true;
    }
    return taking;
}

}  // namespace

TSL_EVENT(obj_grid_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_grid_control, Other, 4) { self[v::alarm][0] = 2; }

// Both passes go into the surface under one push, onto a surface cleared first: a push for each
// cell costs thousands of target switches in a large room, and a new surface holds whatever its
// memory held before.
TSL_EVENT(obj_grid_control, Alarm, 0) {
    if (global[g::room] != global[g::gameroom] && !b::instance_exists(o::obj_level_editor)) return;
    s::scr_init_grid(kCoarseCell);
    Value cell = global[g::gridsize];
    Value surface = self[v::gridsurf];
    if (!b::surface_set_target(surface)) return;
    b::draw_clear_alpha(0, 0);
    // The cells the surface holds: the whole field in a room a surface can hold, else a piece's.
    Value columns = global[g::fieldwidth], rows = global[g::fieldheight];
    if (b::surface_get_width(surface) < global[g::room_width])
        columns = div(b::surface_get_width(surface), cell) + global[g::expanse];
    if (b::surface_get_height(surface) < global[g::room_height])
        rows = div(b::surface_get_height(surface), cell) + global[g::expanse];
    DrawCells(columns, rows, cell, kCoarseAlpha);
    DrawCells(columns * 2, rows * 2, cell / 2, kFineAlpha);
    b::surface_reset_target();
    b::draw_set_alpha(1);
    b::draw_set_colour(kWhite);
}

TSL_EVENT(obj_grid_control, Draw, 0) {
    if (EditorTakingScreenshot()) return;
    bool shown = global[g::room] == global[g::gameroom] && b::instance_exists(o::obj_control) &&
                 o::obj_control[v::race] == 0 && o::obj_control[v::levelintro] == 0;
    if (!shown && b::instance_exists(o::obj_level_editor))
        shown = EditorState(b::instance_find(o::obj_level_editor, 0), "testing", v::testing) == 0;
    if (!shown || !b::surface_exists(self[v::gridsurf])) return;
    // A room larger than the surface is covered by it piece by piece.
    Value surface = self[v::gridsurf];
    Value w = b::surface_get_width(surface), h = b::surface_get_height(surface);
    if (w <= 0 || h <= 0) return;
    for (Value y = 0; y == 0 || y < global[g::room_height]; y += h)
        for (Value x = 0; x == 0 || x < global[g::room_width]; x += w) b::draw_surface(surface, x, y);
}

TSL_EVENT(obj_grid_control, Other, 3) { b::surface_free(self[v::gridsurf]); }
