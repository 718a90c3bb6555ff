// Destructible terrain: the cell grid laid over a sprite, its corner densities, the marching-squares
// triangles of each cell and the static fixtures bound to the terrain's own body.
//
// Grid point (i, j) has the index i * (height + 1) + j; a cell goes by the index of its top-left
// corner. Triangles are stored anticlockwise on screen and bound reversed, since the physics layer
// takes clockwise outlines only.
#include "game_code.h"
#include "terrain_access.h"

using namespace tsl;

namespace {

using terrain::At;
using terrain::Cells;
using terrain::OnTerrain;

// The index of grid point (i, j), as destruct_init numbers them.
template <class T>
Value GridPoint(const T& t, const Value& i, const Value& j) {
    return i * (Value(t[v::height]) + 1) + j;
}

// One static polygon fixture of density 0 in group 1 bound to inst; the template goes at once.
// Returns the template's id and the bound id.
std::pair<Value, Value> BindPolygon(const Value& inst, std::initializer_list<std::pair<Value, Value>> points) {
    Value fix = b::physics_fixture_create();
    b::physics_fixture_set_polygon_shape(fix);
    for (const auto& [px, py] : points) b::physics_fixture_add_point(fix, px, py);
    b::physics_fixture_set_density(fix, 0);
    b::physics_fixture_set_collision_group(fix, 1);
    Value bound = b::physics_fixture_bind(fix, inst);
    b::physics_fixture_delete(fix);
    return {fix, bound};
}

// The square of a cell: csize - 1 pixels a side, so neighbouring squares stay a pixel apart.
std::pair<Value, Value> BindSquare(const Value& inst, const Value& xo, const Value& yo, const Value& c) {
    return BindPolygon(inst, {{xo, yo}, {xo + c - 1, yo}, {xo + c - 1, yo + c - 1}, {xo, yo + c - 1}});
}

// Removes the fixtures of the cell at grid point g, its square's and those of its first n
// triangles, in that order.
template <class T>
void RemoveFixtures(const T& t, const Cells& cells, const Value& inst, const Value& g, const Value& n) {
    b::physics_remove_fixture(inst, At(cells.bindfix, g));
    t[v::bindfix][g] = -4;
    for (Value k = 0; k < n; ++k) {
        b::physics_remove_fixture(inst, At(cells.trianglebindfix, g, k));
        t[v::trianglebindfix][g][k] = -4;
    }
}

// Removes every fixture of the cells x1 <= i < x2, y1 <= j < y2 and forgets their triangles.
template <class T>
void StripCells(const T& t, const Cells& cells, const Value& inst, const Value& x1, const Value& y1, const Value& x2,
                const Value& y2) {
    const Value rows = Value(t[v::height]) + 1;
    for (Value i = x1; i < x2; ++i) {
        for (Value j = y1; j < y2; ++j) {
            Value g = i * rows + j;
            Value n = At(cells.polygons, g);
            RemoveFixtures(t, cells, inst, g, n);
            t[v::triangles] -= n;
            t[v::polygons][g] = 0;
        }
    }
}

}  // namespace

TSL_SCRIPT(destruct_init) {
    self[v::sprite] = args[0];
    self[v::csize] = args[1];
    Value w = b::sprite_get_width(self[v::sprite]);
    Value h = b::sprite_get_height(self[v::sprite]);
    Value c = self[v::csize];
    self[v::width] = b::ceil(w / c);
    self[v::height] = b::ceil(h / c);
    self[v::triangles] = 0;
    self[v::wireframe] = 0;
    self[v::image] = args[2];
    self[v::sculpted] = 0;
    self[v::tempsprite] = -4;
    self[v::surface] = -4;
    Value nx = div(self[v::x], c) * c;
    Value ny = div(self[v::y], c) * c;
    self[v::x] = nx;
    self[v::y] = ny;
    self[v::dirty_regions] = 0;
    self[v::reshaped] = 1;

    Value width = self[v::width], height = self[v::height];
    Value count = 0;
    for (Value i = 0; i <= width; ++i)
        for (Value j = 0; j <= height; ++j) self[v::grid_index][i][j] = count++;
    for (Value i = 0; i <= width; ++i) {
        for (Value j = 0; j <= height; ++j) {
            Value g = self[v::grid_index][i][j];
            self[v::density][g] = 0;
            self[v::polygons][g] = 0;
            for (int k = 0; k < 3; ++k) {
                self[v::px1][g][k] = 0;
                self[v::py1][g][k] = 0;
                self[v::px2][g][k] = 0;
                self[v::py2][g][k] = 0;
                self[v::px3][g][k] = 0;
                self[v::py3][g][k] = 0;
            }
        }
    }
    Value me = self[v::id];
    for (Value i = 0; i < width; ++i) {
        for (Value j = 0; j < height; ++j) {
            Value g = self[v::grid_index][i][j];
            self[v::gridfix_xoff][g] = i * c;
            self[v::gridfix_yoff][g] = j * c;
            auto [fix, bound] = BindSquare(me, self[v::gridfix_xoff][g], self[v::gridfix_yoff][g], c);
            self[v::gridfix][g] = fix;
            self[v::bindfix][g] = bound;
            for (int k = 0; k < 3; ++k) {
                self[v::trianglefix][g][k] = -4;
                self[v::trianglebindfix][g][k] = -4;
            }
        }
    }
    return 0;
}

// Density editing: one point and the cells round it, or the points of a rectangle that lie on the
// instance's collision mask and then the whole grid.
TSL_SCRIPT(destruct_density_set) {
    Value inst = args[0], i = args[1], j = args[2];
    Value value = b::max(b::min(args[3], 1), 0);
    auto t = at(inst);
    if (i < 0) return 0;
    if (i > t[v::width]) return 0;
    if (j < 0) return 0;
    if (j > t[v::height]) return 0;
    Value g = t[v::grid_index][i][j];
    if (!Same(Value(t[v::density][g]), value)) t[v::reshaped] = 1;
    t[v::density][g] = value;
    Value x1 = b::max(i - 1, 0), y1 = b::max(j - 1, 0);
    Value x2 = b::min(i + 1, t[v::width]), y2 = b::min(j + 1, t[v::height]);
    s::destruct_update_region(inst, x1, y1, x2, y2);
    s::destruct_update_fixtures_region(inst, x1, y1, x2, y2);
    return 0;
}

TSL_SCRIPT(destruct_set_density_region) {
    Value inst = args[0], i1 = args[1], j1 = args[2], i2 = args[3], j2 = args[4];
    Value value = b::max(b::min(args[5], 1), 0);
    auto t = at(inst);
    Value cs = t[v::csize];
    Value ox = t[v::x], oy = t[v::y];
    for (Value i = i1; i <= i2; ++i) {
        for (Value j = j1; j <= j2; ++j) {
            Value g = t[v::grid_index][i][j];
            Value px = ox + i * cs, py = oy + j * cs;
            if (b::instance_position(px, py, inst) != -4) t[v::density][g] = value;
        }
    }
    t[v::reshaped] = 1;
    s::destruct_update_region(inst, 0, 0, t[v::width], t[v::height]);
    s::destruct_update_fixtures_region(inst, 0, 0, t[v::width], t[v::height]);
    return 0;
}

namespace {

// Where the density crosses 0.5 along an edge, as a fraction from its first corner.
Value Interpolate(const Value& a, const Value& b) {
    Value d = b - a;
    if (d == 0) return 0.5;
    return (Value(0.5) - a) / d;
}

// One triangle of cell (i, j), its corners in cell units.
template <class T>
void CreateTriangle(const T& t, const Cells& cells, const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                    const Value& x3, const Value& y3, const Value& i, const Value& j) {
    Value c = t[v::csize];
    Value g = GridPoint(t, i, j);
    Value k = At(cells.polygons, g);
    t[v::px1][g][k] = (x1 + i) * c;
    t[v::py1][g][k] = (y1 + j) * c;
    t[v::px2][g][k] = (x2 + i) * c;
    t[v::py2][g][k] = (y2 + j) * c;
    t[v::px3][g][k] = (x3 + i) * c;
    t[v::py3][g][k] = (y3 + j) * c;
    t[v::polygons][g] = k + 1;
    t[v::triangles] += 1;
}

// The marching-squares triangles of a cell from its corner densities, corners in cell units.
struct CellShape {
    using P = std::pair<Value, Value>;
    int count = 0;
    P corners[3][3];
    void Add(const P& a, const P& b, const P& c) {
        corners[count][0] = a;
        corners[count][1] = b;
        corners[count][2] = c;
        ++count;
    }
};

CellShape Triangulate(const Value& dTL, const Value& dTR, const Value& dBL, const Value& dBR) {
    CellShape shape;
    int solid = (dTL ? 8 : 0) + (dTR ? 4 : 0) + (dBR ? 2 : 0) + (dBL ? 1 : 0);
    // Edge points in cell units; only those a case names are worked out.
    auto T = [&] { return std::pair<Value, Value>(Interpolate(dTL, dTR), 0); };
    auto L = [&] { return std::pair<Value, Value>(0, Interpolate(dTL, dBL)); };
    auto R = [&] { return std::pair<Value, Value>(1, Interpolate(dTR, dBR)); };
    auto B = [&] { return std::pair<Value, Value>(Interpolate(dBL, dBR), 1); };
    using P = CellShape::P;
    const P TL(0, 0), TR(1, 0), BL(0, 1), BR(1, 1);
    auto tri = [&](const P& a, const P& b2, const P& c) { shape.Add(a, b2, c); };
    switch (solid) {
        case 1: tri(B(), L(), BL); break;
        case 2: tri(R(), B(), BR); break;
        case 3: {
            P r = R(), l = L();
            tri(r, l, BR);
            tri(l, BL, BR);
            break;
        }
        case 4: tri(T(), R(), TR); break;
        case 5: {
            P t = T(), r = R(), b2 = B(), l = L();
            tri(t, r, TR);
            tri(b2, l, BL);
            break;
        }
        case 6: {
            P t = T(), b2 = B();
            tri(t, b2, BR);
            tri(BR, TR, t);
            break;
        }
        case 7: {
            P t = T(), l = L();
            tri(t, l, BR);
            tri(l, BL, BR);
            tri(TR, t, BR);
            break;
        }
        case 8: tri(L(), T(), TL); break;
        case 9: {
            P b2 = B(), t = T();
            tri(b2, t, TL);
            tri(TL, BL, b2);
            break;
        }
        case 10: {
            P l = L(), t = T(), r = R(), b2 = B();
            tri(l, t, TL);
            tri(r, b2, BR);
            break;
        }
        case 11: {
            P r = R(), t = T();
            tri(r, t, TL);
            tri(BR, r, TL);
            tri(TL, BL, BR);
            break;
        }
        case 12: {
            P l = L(), r = R();
            tri(l, r, TL);
            tri(TL, r, TR);
            break;
        }
        case 13: {
            P b2 = B(), r = R();
            tri(b2, r, TL);
            tri(r, TR, TL);
            tri(BL, b2, TL);
            break;
        }
        case 14: {
            P l = L(), b2 = B();
            tri(l, b2, TL);
            tri(b2, BR, TL);
            tri(TL, BR, TR);
            break;
        }
        default: break;   // 0 and 15: no triangles
    }
    return shape;
}

// The triangles of cell (i, j) stored after those it has.
template <class T>
void StoreShape(const T& t, const Cells& cells, const CellShape& shape, const Value& i, const Value& j) {
    for (int n = 0; n < shape.count; ++n) {
        const auto& p = shape.corners[n];
        CreateTriangle(t, cells, p[0].first, p[0].second, p[1].first, p[1].second, p[2].first, p[2].second, i, j);
    }
}

template <class Terrain>
void CreateTriangles(const Terrain& t, const Cells& cells, const Value& dTL, const Value& dTR, const Value& dBL,
                     const Value& dBR, const Value& i, const Value& j) {
    StoreShape(t, cells, Triangulate(dTL, dTR, dBL, dBR), i, j);
}

// Whether cell (i, j), grid point g, already stores `shape` as its triangles, to the bit.
bool StoresShape(const Cells& cells, const CellShape& shape, const Value& c, const Value& i, const Value& j,
                 const Value& g) {
    if (!(At(cells.polygons, g) == shape.count)) return false;
    for (int n = 0; n < shape.count; ++n) {
        const Value k = n;
        const auto& p = shape.corners[n];
        if (!Same(At(cells.px1, g, k), (p[0].first + i) * c) || !Same(At(cells.py1, g, k), (p[0].second + j) * c) ||
            !Same(At(cells.px2, g, k), (p[1].first + i) * c) || !Same(At(cells.py2, g, k), (p[1].second + j) * c) ||
            !Same(At(cells.px3, g, k), (p[2].first + i) * c) || !Same(At(cells.py3, g, k), (p[2].second + j) * c))
            return false;
    }
    return true;
}

// Whether the fixtures cell g holds are those the fixtures walk binds for `count` stored triangles
// (each its own, and no square) or, for none, the square exactly when all four corners are solid.
// The walk binds every fixture alike (static, density 0, group 1, on the terrain's own body), so a
// fixture of the same outline is the fixture it would bind.
bool HoldsFixtures(const Cells& cells, const Value& g, int count, bool square) {
    if (count == 0) return !(At(cells.bindfix, g) == -4) == square;
    if (!(At(cells.bindfix, g) == -4)) return false;
    for (int n = 0; n < count; ++n)
        if (At(cells.trianglebindfix, g, Value(n)) == -4) return false;
    return true;
}

// Marching squares over a rectangle of cells: their fixtures go, their triangles are made again
// and the rectangle joins the list the drawing repaints. A cell that already stores the triangles
// its corners make keeps them as they are (a saw held in its cut, or moving through it, reshapes
// few cells of the square its hole reaches). With `keep`, for a caller that binds the rectangle's
// fixtures right after, such a cell also keeps the fixtures of that shape: removing them would
// only bind the same outlines again. Without it they go, and the caller binds them when it will.
template <class T>
Value RebuildRegion(const T& t, const Value& inst, const Value& left, const Value& top, const Value& right,
                    const Value& bottom, bool keep) {
    Value x1 = b::max(b::round(left), 0), y1 = b::max(b::round(top), 0);
    Value x2 = b::min(b::round(right), t[v::width]), y2 = b::min(b::round(bottom), t[v::height]);
    const Value rows = Value(t[v::height]) + 1;
    const Cells cells(t);
    const Value c = t[v::csize];
    for (Value i = x1; i < x2; ++i) {
        for (Value j = y1; j < y2; ++j) {
            const Value g = i * rows + j;
            Value dTL = At(cells.density, g);
            Value dTR = At(cells.density, g + rows);
            Value dBL = At(cells.density, g + 1);
            Value dBR = At(cells.density, g + rows + 1);
            if (At(cells.polygons, g) == 0) {
                // Nothing stored to compare with: a whole or an empty cell has nothing to store
                // either, and any other is made as it was made before.
                const bool whole = dTL && dTR && dBL && dBR, empty = !dTL && !dTR && !dBL && !dBR;
                if (whole || empty) {
                    const bool square = dTL >= 0.5 && dTR >= 0.5 && dBL >= 0.5 && dBR >= 0.5;
                    if (!keep || !HoldsFixtures(cells, g, 0, square)) RemoveFixtures(t, cells, inst, g, 0);
                } else {
                    StripCells(t, cells, inst, i, j, i + 1, j + 1);
                    CreateTriangles(t, cells, dTL, dTR, dBL, dBR, i, j);
                }
                continue;
            }
            const CellShape shape = Triangulate(dTL, dTR, dBL, dBR);
            if (StoresShape(cells, shape, c, i, j, g)) {
                if (!keep || !HoldsFixtures(cells, g, shape.count, false))
                    RemoveFixtures(t, cells, inst, g, shape.count);
                continue;
            }
            StripCells(t, cells, inst, i, j, i + 1, j + 1);
            StoreShape(t, cells, shape, i, j);
        }
    }
    s::__make_dirty(inst, x1, y1, x2, y2);
    return Value(0);
}

}  // namespace

TSL_SCRIPT(destruct_update_region) {
    Value inst = args[0];
    return OnTerrain(self, inst,
                     [&](const auto& t) { return RebuildRegion(t, inst, args[1], args[2], args[3], args[4], false); });
}

TSL_SCRIPT(destruct_update_region_dirty_only) {
    Value inst = args[0];
    auto t = at(inst);
    Value x1 = b::max(b::round(args[1]), 0), y1 = b::max(b::round(args[2]), 0);
    Value x2 = b::min(b::round(args[3]), t[v::width]), y2 = b::min(b::round(args[4]), t[v::height]);
    s::__make_dirty(inst, x1, y1, x2, y2);
    return 0;
}

TSL_SCRIPT(__create_triangles) {
    return OnTerrain(self, args[0], [&](const auto& t) {
        CreateTriangles(t, Cells(t), args[1], args[2], args[3], args[4], args[5], args[6]);
        return Value(0);
    });
}

TSL_SCRIPT(__create_triangle) {
    return OnTerrain(self, args[0], [&](const auto& t) {
        CreateTriangle(t, Cells(t), args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]);
        return Value(0);
    });
}

// Where the density crosses 0.5 along an edge, as a fraction from its first corner.
TSL_SCRIPT(__interpolate) { return Interpolate(args[0], args[1]); }

TSL_SCRIPT(__linear_interpolate) { return args[0] + (args[1] - args[0]) * args[2]; }

TSL_SCRIPT(__make_dirty) {
    auto t = at(args[0]);
    Value n = t[v::dirty_regions];
    t[v::dirty_regions] = n + 1;
    t[v::dirty_x1][n] = args[1];
    t[v::dirty_y1][n] = args[2];
    t[v::dirty_x2][n] = args[3];
    t[v::dirty_y2][n] = args[4];
    return 0;
}

// Fixtures of a rectangle whose cells have none: one per stored triangle, or a square for a cell
// without triangles whose corners are all solid.
TSL_SCRIPT(destruct_update_fixtures_region) {
    Value inst = args[0];
    return OnTerrain(self, inst, [&](const auto& t) {
        Value x1 = b::round(args[1]), y1 = b::round(args[2]), x2 = b::round(args[3]), y2 = b::round(args[4]);
        Value c = t[v::csize];
        const Cells cells(t);
        terrain::ForEachCellShape(
            t, cells, x1, y1, x2, y2,
            [&](const Value& g, const Value& k) {
                // A triangle the region's rebuild kept still has its fixture.
                if (!(At(cells.trianglebindfix, g, k) == -4)) return;
                auto [fix, bound] = BindPolygon(inst, {{At(cells.px3, g, k), At(cells.py3, g, k)},
                                                       {At(cells.px2, g, k), At(cells.py2, g, k)},
                                                       {At(cells.px1, g, k), At(cells.py1, g, k)}});
                t[v::trianglefix][g][k] = fix;
                t[v::trianglebindfix][g][k] = bound;
            },
            [&](const Value& i, const Value& j, const Value& g) {
                if (!(At(cells.bindfix, g) == -4)) return;
                auto [fix, bound] = BindSquare(inst, i * c, j * c, c);
                t[v::gridfix][g] = fix;
                t[v::bindfix][g] = bound;
            });
        return Value(0);
    });
}

TSL_SCRIPT(destruct_clear_region) {
    Value inst = args[0];
    auto t = at(inst);
    Value x1 = b::max(b::round(args[1]), 0), y1 = b::max(b::round(args[2]), 0);
    Value x2 = b::min(b::round(args[3]), t[v::width]), y2 = b::min(b::round(args[4]), t[v::height]);
    StripCells(t, Cells(t), inst, x1, y1, x2, y2);
    return 0;
}

namespace {

// A round hole (or, with carve false, a round patch of material) about the room point (x, y):
// corner densities fall off with the distance in cells, then the cells they reach are rebuilt.
template <class T>
Value MakeHole(const T& t, const Value& inst, const Value& x, const Value& y, const Value& radius, const Value& carve) {
    Value lx = x - t[v::x], ly = y - t[v::y];
    Value c = t[v::csize], w = t[v::width], h = t[v::height];
    Value cx = b::floor(lx / c), cy = b::floor(ly / c), cr = b::floor(radius / c) + 1;
    Value x1 = b::max(0, cx - (cr + 1)), y1 = b::max(0, cy - (cr + 1));
    Value x2 = b::min(w, cx + cr + 1), y2 = b::min(h, cy + cr + 1);
    Value ccx = lx / c, ccy = ly / c, reach = cr * 0.9;
    const Value rows = h + 1;
    const ValueRef densities = terrain::InHand(t)[v::density].Peek();
    // A hole that leaves every density as it was (a saw held where it has cut already) leaves the
    // shape as it was; a density is written only when it changes.
    bool changed = false;
    for (Value i = x1; i <= x2; ++i) {
        for (Value j = y1; j <= y2; ++j) {
            Value d = b::point_distance(i, j, ccx, ccy) / reach;
            Value value = Value(1) - d;
            if (value > 0) value = value * 2;
            const Value g = i * rows + j;
            const Value before = At(densities, g);
            Value density = before;
            if (!carve && density < value) density = value;
            if (carve && density > Value(1) - value) density = Value(1) - value;
            if (density > 1) density = 1;
            if (density < 0) density = 0;
            if (!Same(density, before)) {
                t[v::density][g] = density;
                changed = true;
            }
        }
    }
    if (changed) t[v::reshaped] = 1;
    // The region's rebuild, as destruct_update_region makes it. Outside the console build the
    // fixtures are bound again at once, so the cells whose shape stayed keep theirs.
    const bool rebind = global[g::os_type] != 21;
    RebuildRegion(t, inst, x1, y1, x2, y2, rebind);
    if (rebind) s::destruct_update_fixtures_region(inst, x1, y1, x2, y2);
    return 0;
}

}  // namespace

TSL_SCRIPT(destruct_make_hole) {
    Value inst = args[0];
    return OnTerrain(self, inst, [&](const auto& t) { return MakeHole(t, inst, args[1], args[2], args[3], args[4]); });
}
