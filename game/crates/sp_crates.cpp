// The campaign's crates: fixed per level, dropped above the room around the helicopters' start.
#include <vector>

#include "crates/crates.h"

using namespace tsl;

namespace {

using target::self;

// Looks a level up in a fixed table and makes one crate or toolbox for each row that matches. The
// script draws three start points first, then walks the table, keeps each new instance in a
// variable of the controller and, with that instance as self, sets its index and parts. The table
// fixes what drops; the draws made here decide only where.
struct Part {
    int cat, part;
};

// One instance of a level's drop: the controller variable that keeps it (0 crate, 1 crate1,
// 2 crate2), a toolbox or a part crate, its drop position, its index (-1: left as it is) and the
// crate's parts, slot 0 first.
struct Row {
    int level, slot;
    bool toolbox;
    // Position picks one of the three drawn points, so it must be 0 to 2. Rows may share a point:
    // both crates of level 15 use 0, those of level 8 use 0, 1 and 2. Opening finds a crate by its
    // object and index, so two part crates of one level need different indexes.
    int position, index;
    std::vector<Part> parts;
};

const Row kDrops[] = {
    {4, 0, false, 0, 0, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    {5, 0, false, 0, 0, {{5, 0}, {5, 0}, {5, 0}}},
    {6, 0, true, 0, 0, {}},
    {6, 1, true, 1, 1, {}},
    {8, 0, false, 0, 0, {{0, 3}}},
    {8, 1, false, 1, 1, {{1, 6}}},
    {8, 2, false, 2, 2, {{2, 1}}},
    {9, 0, false, 0, 0, {{2, 8}}},
    {9, 1, false, 1, 1, {{0, 3}}},
    {10, 0, false, 0, 0, {{5, 0}}},
    {10, 1, false, 1, 1, {{2, 5}}},
    {11, 0, false, 0, 0, {{2, 0}, {2, 1}}},
    {13, 0, false, 0, 0, {{2, 0}, {2, 9}}},
    {14, 0, false, 0, 0, {{2, 0}, {2, 9}}},
    {15, 0, false, 0, 0, {{2, 8}, {2, 9}, {2, 1}}},
    {15, 1, false, 0, 1, {{0, 2}}},
    {16, 0, false, 0, 0, {{2, 0}, {2, 9}, {2, 1}}},
    {17, 0, false, 0, 0, {{2, 3}, {2, 9}, {2, 9}}},
    {19, 0, false, 0, 0, {{2, 2}, {2, 8}}},
    {20, 0, false, 0, 0, {{2, 2}, {2, 0}}},
    {21, 0, true, 0, -1, {}},
    {22, 0, false, 0, 0, {{2, 4}}},
    {23, 0, false, 0, 0, {{2, 6}, {2, 4}}},
    {24, 0, false, 0, 0, {{5, 2}, {5, 2}}},
    {25, 0, false, 0, 0, {{1, 3}}},
    {25, 1, false, 0, 1, {{0, 4}}},
    {26, 0, false, 0, 0, {{2, 2}, {2, 8}, {2, 9}}},
    {26, 1, false, 0, 1, {{1, 3}}},
    {27, 0, false, 0, 0, {{2, 0}, {2, 2}, {2, 8}}},
    {27, 1, false, 0, 1, {{1, 0}}},
    {28, 0, false, 0, 0, {{2, 1}, {2, 0}}},
    {28, 1, false, 0, 1, {{1, 3}}},
    {29, 0, false, 0, 0, {{0, 5}}},
    {29, 1, false, 0, 1, {{2, 6}}},
    {30, 0, false, 0, 0, {{1, 3}}},
    {30, 1, false, 0, 1, {{2, 11}, {2, 11}}},
    {32, 0, false, 0, 0, {{2, 11}}},
    {33, 0, false, 0, 0, {{2, 11}, {2, 12}, {2, 4}}},
    {34, 0, false, 0, 0, {{2, 12}, {2, 1}}},
    {35, 0, false, 0, 0, {{2, 11}, {2, 4}}},
    {37, 0, false, 0, 0, {{3, 8}, {3, 8}}},
    {38, 0, false, 0, 0, {{1, 0}}},
    {42, 0, false, 0, 0, {{2, 9}, {2, 11}, {2, 12}, {2, 1}}},
};

}  // namespace

// (level index, drop number), with the controller as self.
TSL_SCRIPT(scr_drop_crates_sp) {
    Value level = args[0];
    b::randomize();
    Value xs, ys;
    Value width = global[g::room_width];
    for (int k = 0; k < 3; ++k) {
        Value x = global[g::spawnx] + b::irandom_range(-400, 400);
        // The first draw counts as a try, and the last one stands even if it is still out of
        // range. In a room 2000 wide, 2719 is kept and 2720 is drawn again.
        for (int tries = 1; (x <= -720 || x >= width + 720) && tries < crates::kMaxRedraws; ++tries)
            x = global[g::spawnx] + b::irandom_range(-400, 400);
        xs[k] = x;
        ys[k] = b::irandom_range(-1500, -200);
    }
    static const VarId kSlots[] = {v::crate, v::crate1, v::crate2};
    for (const Row& row : kDrops) {
        // The walk goes on after a match because a level may own several rows. Level 7 has none,
        // so nothing drops.
        if (level != row.level) continue;
        Value made = b::instance_create_layer(xs[row.position], ys[row.position], "foreground",
                                              row.toolbox ? o::obj_toolbox : o::obj_crate);
        self[kSlots[row.slot]] = made;
        TSL_WITH(made) {
            if (row.index >= 0) self[v::index] = row.index;
            if (row.toolbox) continue;
            // Opening runs up to mp, so it must equal the number of parts: level 5 gets 3, in
            // slots 0 to 2.
            self[v::mp] = (double)row.parts.size();
            int slot = 0;
            for (const Part& p : row.parts) s::scr_crate_add_part_sp(slot++, p.cat, p.part);
        }
    }
    return 0;
}
