// How the terrain scripts reach the terrain they are given.
#pragma once

#include "game_code.h"

namespace terrain {

// The terrain's variables through the instance in hand when the terrain is self (a tool's cut and
// the terrain's own draw run as the terrain), else through its id, which is looked up at every
// access.
template <class Body>
auto OnTerrain(const tsl::Inst& self, const tsl::Value& inst, Body body) {
    if (self.p && tsl::IndexOf(inst) == self.p->id) return body(self);
    return body(tsl::at(inst));
}

// Walks the cells x1 <= i < x2, y1 <= j < y2 in order, i outermost: each stored triangle k of a
// cell that has triangles goes to triangle(g, k), and a cell without triangles whose four corners
// are solid to square(i, j, g), g being the cell's grid point. Grid point (i, j) is
// i * (height + 1) + j, as destruct_init numbers them.
template <class Terrain, class Triangle, class Square>
void ForEachCellShape(const Terrain& t, const tsl::Value& x1, const tsl::Value& y1, const tsl::Value& x2,
                      const tsl::Value& y2, Triangle triangle, Square square) {
    using tsl::Value;
    const Value rows = Value(t[v::height]) + 1;
    for (Value i = x1; i < x2; ++i) {
        for (Value j = y1; j < y2; ++j) {
            const Value g = i * rows + j;
            Value n = t[v::polygons][g];
            if (n > 0) {
                for (Value k = 0; k < n; ++k) triangle(g, k);
            } else if (t[v::density][g] >= 0.5 && t[v::density][g + rows] >= 0.5 && t[v::density][g + 1] >= 0.5 &&
                       t[v::density][g + rows + 1] >= 0.5) {
                square(i, j, g);
            }
        }
    }
}

}  // namespace terrain
