// Destructible terrain's picture: a surface as large as the grid, holding the terrain's sprite cut
// to its shape. Only the cells the triangulation listed as dirty are painted again.
#include <cmath>

#include "game_code.h"
#include "graphics/draw_state.h"
#include "terrain_access.h"

using namespace tsl;

namespace {

// A primitive holds at most DRAW_PRIMITIVE_MAX_VERTICES vertices: whole triangles that fit.
constexpr int kTrianglesPerList = DRAW_PRIMITIVE_MAX_VERTICES / 3;

// A square's corner coordinates as draw_rectangle places them: at the coordinate as the drawing
// takes it (a float), the right and bottom edges moved on by a hair when whole, so that the box
// covers its pixels whatever the rasteriser's tie rule.
Value Edge(const Value& at) { return Value((double)(float)at.Real()); }
Value FarEdge(const Value& at) {
    const float edge = (float)at.Real();
    return Value((double)(std::floor(edge) == edge ? edge + 0.01f : edge));
}

}  // namespace

TSL_SCRIPT(destruct_prepare_surface) {
    auto t = at(args[0]);
    if (b::surface_exists(t[v::surface])) return false;
    t[v::surface] = b::surface_create(t[v::width] * t[v::csize], t[v::height] * t[v::csize]);
    b::surface_set_target(t[v::surface]);
    b::draw_clear_alpha(k::c_black, 0);
    b::surface_reset_target();
    return true;
}

TSL_SCRIPT(destruct_draw) {
    Value inst = args[0];
    auto t = at(inst);
    if (s::destruct_prepare_surface(inst)) {
        s::destruct_redraw_region(inst, 0, 0, t[v::width], t[v::height]);
    } else {
        for (Value n = 0; n < t[v::dirty_regions]; ++n)
            s::destruct_redraw_region(inst, t[v::dirty_x1][n], t[v::dirty_y1][n], t[v::dirty_x2][n], t[v::dirty_y2][n]);
    }
    t[v::dirty_regions] = 0;
    b::draw_surface(t[v::surface], t[v::x], t[v::y]);
    return 0;
}

// Repaints the cells x1 <= i < x2, y1 <= j < y2: cleared, the shape in white, then the sprite
// multiplied into it. The sprite copies lie on a lattice fixed to the surface so that repainted
// rectangles join the picture round them without seams; each copy is cut to the rectangle, since
// a copy reaching outside it would multiply the partly transparent pixels there once more at every
// repaint and fade the edges out of the picture and the collision mask made from it.
TSL_SCRIPT(destruct_redraw_region) {
    Value inst = args[0];
    return terrain::OnTerrain(self, inst, [&](const auto& t) {
        Value x1 = b::round(args[1]), y1 = b::round(args[2]), x2 = b::round(args[3]), y2 = b::round(args[4]);
        if (!(x1 < x2 && y1 < y2)) return Value(0);
        b::surface_set_target(t[v::surface]);
        Value c = t[v::csize];
        Value X1 = x1 * c, Y1 = y1 * c, X2 = x2 * c, Y2 = y2 * c;
        b::gpu_set_blendmode_ext(k::bm_zero, k::bm_zero);
        b::draw_rectangle(X1, Y1, X2 - 1, Y2 - 1, false);
        b::gpu_set_blendmode(k::bm_normal);
        Value colour = b::draw_get_color();
        b::draw_set_colour(k::c_white);
        // Every shape is drawn in one colour under one blend, so each pixel comes out by how many
        // shapes cover it, whatever their order. The triangles go as lists of as many as a
        // primitive holds (each the one triangle its fan of three would be), and so do the solid
        // squares, as the two triangles draw_rectangle's fan makes of them; outlined squares are
        // drawn on their own.
        const terrain::Cells cells(t);
        using terrain::At;
        const bool outlined = static_cast<bool>(t[v::wireframe]);
        int listed = 0;
        auto room = [&](int triangles) {
            if (listed + triangles > kTrianglesPerList) {
                b::draw_primitive_end();
                b::draw_primitive_begin(k::pr_trianglelist);
                listed = 0;
            }
            listed += triangles;
        };
        b::draw_primitive_begin(k::pr_trianglelist);
        terrain::ForEachCellShape(
            t, cells, x1, y1, x2, y2,
            [&](const Value& g, const Value& k) {
                room(1);
                b::draw_vertex(At(cells.px1, g, k), At(cells.py1, g, k));
                b::draw_vertex(At(cells.px2, g, k), At(cells.py2, g, k));
                b::draw_vertex(At(cells.px3, g, k), At(cells.py3, g, k));
            },
            [&](const Value& i, const Value& j, const Value&) {
                if (outlined) {
                    b::draw_rectangle(i * c, j * c, (i + 1) * c, (j + 1) * c, true);
                    return;
                }
                room(2);
                const Value left = Edge(i * c), top = Edge(j * c);
                const Value right = FarEdge((i + 1) * c), bottom = FarEdge((j + 1) * c);
                b::draw_vertex(left, top);
                b::draw_vertex(right, top);
                b::draw_vertex(right, bottom);
                b::draw_vertex(left, top);
                b::draw_vertex(right, bottom);
                b::draw_vertex(left, bottom);
            });
        b::draw_primitive_end();
        Value image = t[v::image];
        if (b::sprite_exists(image)) {
            b::gpu_set_blendmode_ext(k::bm_dest_alpha, k::bm_zero);
            Value w = b::sprite_get_width(image), h = b::sprite_get_height(image);
            Value xo = b::sprite_get_xoffset(image), yo = b::sprite_get_yoffset(image);
            Value SX = b::floor(X1 / w) * w - 1, SY = b::floor(Y1 / h) * h - 1;
            Value EX = b::ceil(X2 / w) * w + 1, EY = b::ceil(Y2 / h) * h + 1;
            for (Value sx = SX; sx <= EX; sx += w) {
                for (Value sy = SY; sy <= EY; sy += h) {
                    // The copy drawn at (sx, sy) covers left..left+w, top..top+h of the surface.
                    Value left = sx - xo, top = sy - yo;
                    Value l = b::max(X1, left), tp = b::max(Y1, top);
                    Value r = b::min(X2, left + w), bt = b::min(Y2, top + h);
                    if (l < r && tp < bt) b::draw_sprite_part(image, 0, l - left, tp - top, r - l, bt - tp, l, tp);
                }
            }
            b::gpu_set_blendmode(k::bm_normal);
        }
        b::draw_set_colour(colour);
        b::surface_reset_target();
        return Value(0);
    });
}
