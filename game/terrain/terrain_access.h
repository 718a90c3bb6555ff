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

// The terrain's cell arrays read where they lie, peeked once for a walk over its cells instead of
// looked up at every element read. Each peek is at the variable's own cell, which stays put while
// the terrain holds it, so element reads see the walk's own writes; writes still go through the
// variables (t[v::polygons][g] = ...), as script assignment does.
// A terrain reached through a target is looked up once for the peeks: the instance the target's
// reads take (for an object, its first instance, found by reading its id through the target).
// A target of no live instance gives none, whose arrays read as undefined (indexing them is the
// element-read error).
inline tsl::Inst InHand(const tsl::Inst& t) { return t; }
inline tsl::Inst InHand(const tsl::TargetRef& t) {
    tsl::Frame* frame = tsl::Frame::Current();
    if (t.target == -1 && frame) return frame->self;
    if (t.target == -2 && frame) return frame->other;
    const int32_t id = t.target >= TARGET_FIRST_ID ? t.target : tsl::IndexOf(tsl::Value(t[v::id]));
    CInstance* p = id >= TARGET_FIRST_ID ? Instance_FindById(id) : nullptr;
    return tsl::Inst{p && !(p->flags & INST_DEAD) ? p : nullptr};
}

struct Cells {
    tsl::ValueRef density, polygons, bindfix, trianglebindfix, px1, py1, px2, py2, px3, py3;
    template <class Terrain>
    explicit Cells(const Terrain& terrain) : Cells(InHand(terrain), 0) {}

private:
    Cells(const tsl::Inst& t, int)
        : density(t[v::density].Peek()), polygons(t[v::polygons].Peek()), bindfix(t[v::bindfix].Peek()),
          trianglebindfix(t[v::trianglebindfix].Peek()), px1(t[v::px1].Peek()), py1(t[v::py1].Peek()),
          px2(t[v::px2].Peek()), py2(t[v::py2].Peek()), px3(t[v::px3].Peek()), py3(t[v::py3].Peek()) {}
};

// Element g of a cell array, and element k of its row g, indexed as t[v::name][g][k] indexes them.
inline tsl::Value At(tsl::ValueRef a, const tsl::Value& g) { return a.Peek(tsl::IndexOf(g)); }
inline tsl::Value At(tsl::ValueRef a, const tsl::Value& g, const tsl::Value& k) {
    return a.Peek(tsl::IndexOf(g) * ARRAY_INDEX_STRIDE + tsl::IndexOf(k));
}

// Walks the cells x1 <= i < x2, y1 <= j < y2 in order, i outermost: each stored triangle k of a
// cell that has triangles goes to triangle(g, k), and a cell without triangles whose four corners
// are solid to square(i, j, g), g being the cell's grid point. Grid point (i, j) is
// i * (height + 1) + j, as destruct_init numbers them.
template <class Terrain, class Triangle, class Square>
void ForEachCellShape(const Terrain& t, const Cells& cells, const tsl::Value& x1, const tsl::Value& y1,
                      const tsl::Value& x2, const tsl::Value& y2, Triangle triangle, Square square) {
    using tsl::Value;
    const Value rows = Value(t[v::height]) + 1;
    for (Value i = x1; i < x2; ++i) {
        for (Value j = y1; j < y2; ++j) {
            const Value g = i * rows + j;
            Value n = At(cells.polygons, g);
            if (n > 0) {
                for (Value k = 0; k < n; ++k) triangle(g, k);
            } else if (At(cells.density, g) >= 0.5 && At(cells.density, g + rows) >= 0.5 &&
                       At(cells.density, g + 1) >= 0.5 && At(cells.density, g + rows + 1) >= 0.5) {
                square(i, j, g);
            }
        }
    }
}

}  // namespace terrain
