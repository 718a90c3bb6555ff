// Motion-planning grids and their breadth-first route search. The wave is kept in the cells
// themselves (the start cell 1, each step one more), so a search allocates nothing but the growth
// of the shared queue; every wave value is cleared again when the search ends.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/sprite.h"
#include "core/motion_planning.h"
#include "core/path.h"
#include "core/runtime_error.h"
#include "data/data.h"
#include "data/ds_grid.h"
#include "graphics/draw_state.h"
#include "script/instance.h"

namespace {

// A cell holds kFree, kForbidden or, only while MP_GridPath runs, a positive wave value. The sign
// alone therefore separates walls from reached cells: the search enters cells equal to kFree, and
// its clean-up resets those above 0 without touching the walls.
constexpr int32_t kFree = 0;
constexpr int32_t kForbidden = -1;

// A grid's index is its position here. Destroyed grids leave a null slot, so loops over the list
// must expect nulls.
std::vector<CGrid*> g_grids;

// The search queue shared by all grids: a ring of cell indices whose capacity is a power of two
// (4096 the first time, doubling after), kept between searches.
struct CellQueue {
    int32_t* data = nullptr;
    int32_t capacity = -1;
    int32_t read = 0, write = 0, count = 0;

    void Reset() { read = write = count = 0; }
    // Copies the waiting cells in queue order to the front of a ring twice the size, so a run that
    // wrapped past the old end becomes contiguous again. On the first call count is 0, so the old
    // null data is never read.
    void Grow() {
        int32_t grown = capacity <= 0 ? 4096 : capacity * 2;
        int32_t* storage = (int32_t*)malloc(sizeof(int32_t) * (size_t)grown);
        if (!storage) abort();
        for (int32_t i = 0; i < count; ++i) storage[i] = data[(read + i) & (capacity - 1)];
        free(data);
        data = storage;
        capacity = grown;
        read = 0;
        write = count;
    }
    void Push(int32_t cell) {
        // The ring grows while one slot is still unused, so write never catches up with read after
        // a push: a capacity of 4096 holds at most 4095 cells. The masks work only because the
        // capacity is a power of two.
        if (capacity <= 0 || ((write + 1) & (capacity - 1)) == read) Grow();
        data[write] = cell;
        write = (write + 1) & (capacity - 1);
        ++count;
    }
    int32_t Pop() {
        // Cell indices are never negative, so -1 can mark the empty queue, and the search loop
        // ends on it.
        if (count == 0) return -1;
        int32_t cell = data[read];
        read = (read + 1) & (capacity - 1);
        --count;
        return cell;
    }
};
// Reset drops the contents but keeps the storage, so a later search reuses the largest ring
// reached so far. Being shared, it can serve only one search at a time.
CellQueue g_queue;

bool InGrid(const CGrid* g, int64_t column, int64_t row) {
    return column >= 0 && column < g->hcells && row >= 0 && row < g->vcells;
}

// The first and last cell an extent covers along one axis, clamped to the grid; empty when the
// cell size is 0. 64-bit, so that no offset or quotient overflows.
bool Span(int64_t low, int64_t high, int64_t origin, int64_t size, int64_t cells, int64_t* first, int64_t* last) {
    if (size == 0) return false;
    *first = (low - origin) / size;
    *last = (high - origin) / size;
    if (*first < 0) *first = 0;
    if (*last > cells - 1) *last = cells - 1;
    return *first <= *last;
}

// The corners may come in either order, as each axis is sorted before Span clamps it. Both end
// cells are included: with left 0 and cells 32 wide, x from 40 to 100 covers columns 1 to 3.
void FillRectangle(int index, int x1, int y1, int x2, int y2, int32_t value) {
    CGrid* g = MP_GridGet(index);
    if (!g) return;
    int64_t c1, c2, r1, r2;
    if (!Span(x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, g->left, g->cellWidth, g->hcells, &c1, &c2) ||
        !Span(y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1, g->top, g->cellHeight, g->vcells, &r1, &r2))
        return;
    for (int64_t i = c1; i <= c2; ++i)
        for (int64_t j = r1; j <= r2; ++j) g->cells[j + i * g->vcells] = value;
}

// Whether a point lies in the grid's area, and its cell.
bool CellOf(const CGrid* g, int x, int y, int32_t* cell) {
    // The right and bottom edges lie outside the area. A cell size of 0 makes them equal to left
    // or top, so the test below refuses every point before the division is reached.
    int64_t right = (int64_t)g->left + (int64_t)g->hcells * g->cellWidth;
    int64_t bottom = (int64_t)g->top + (int64_t)g->vcells * g->cellHeight;
    if (x < g->left || x >= right || y < g->top || y >= bottom) return false;
    int64_t column = ((int64_t)x - g->left) / g->cellWidth, row = ((int64_t)y - g->top) / g->cellHeight;
    *cell = (int32_t)(row + column * g->vcells);
    return true;
}

// Walks back from the goal cell over wave values one less each step and writes the route.
void BuildRoute(CGrid* g, CPath* path, int32_t start, int32_t goal, int xstart, int ystart, int xgoal, int ygoal,
                bool diagonal) {
    // The path is cleared only here, once the goal has been reached, which is why a failed search
    // leaves the caller's path as it was.
    path->Clear();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    // The exact goal point stands in for the centre of its cell, and the exact start point does
    // the same at the other end. If both lie in one cell the loop is skipped and the route is just
    // these two points.
    path->AddPoint((float)xgoal, (float)ygoal, 100);
    // The orthogonal steps come first, so limiting the tries to 4 leaves out the diagonals, and
    // where both kinds lead one step nearer the orthogonal one is taken.
    static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const int tries = diagonal ? 8 : 4;
    int32_t cell = goal;
    while (cell != start) {
        int32_t column = cell / g->vcells, row = cell % g->vcells;
        // A goal reached with wave value 4 looks for a neighbour holding 3, then 2, and ends at
        // the start cell, which holds 1.
        int32_t want = g->cells[cell] - 1;
        int32_t next = -1;
        for (int k = 0; k < tries && next < 0; ++k) {
            int64_t c = column + kSteps[k][0], r = row + kSteps[k][1];
            if (InGrid(g, c, r) && g->cells[r + c * g->vcells] == want) next = (int32_t)(r + c * g->vcells);
        }
        if (next < 0) break;   // cannot happen: every reached cell has a neighbour one step nearer
        cell = next;
        if (cell == start) break;
        // Centre of the cell in room coordinates: with left 0 and width 32, column 2 gives 2 * 32
        // + 0 + 16 = 80.
        int64_t cx = (int64_t)(cell / g->vcells) * g->cellWidth + g->left + g->cellWidth / 2;
        int64_t cy = (int64_t)(cell % g->vcells) * g->cellHeight + g->top + g->cellHeight / 2;
        path->AddPoint((float)cx, (float)cy, 100);
    }
    path->AddPoint((float)xstart, (float)ystart, 100);
    // The points were gathered from goal to start, so they are turned round to run in the
    // direction of travel.
    path->Reverse();
}

}  // namespace

// The cells come from calloc in MP_GridCreate, so they must be released with free, not delete.
CGrid::~CGrid() { free(cells); }

int MP_GridCreate(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight) {
    // The product is taken in 64 bits before the limit is tested, so the 32-bit multiplication
    // below cannot overflow and every cell index fits an int32_t.
    if (hcells < 0 || vcells < 0 || (int64_t)hcells * vcells > INT32_MAX) return -1;
    int32_t count = hcells * vcells;
    // Zeroed memory is a grid of kFree cells. An empty grid still asks for one element, so that a
    // null result can only mean the allocation failed.
    int32_t* cells = (int32_t*)calloc(count > 0 ? (size_t)count : 1, sizeof(int32_t));
    if (!cells) return -1;
    CGrid* g = new CGrid;
    g->left = left;
    g->top = top;
    g->hcells = hcells;
    g->vcells = vcells;
    g->cellWidth = cellWidth;
    g->cellHeight = cellHeight;
    g->cells = cells;
    g->cellCount = count;
    // The lowest empty slot is reused: after creating grids 0, 1 and 2 and destroying 1, the next
    // grid gets index 1. An index kept past its grid's destruction may therefore name a different
    // grid later.
    for (size_t i = 0; i < g_grids.size(); ++i)
        if (!g_grids[i]) {
            g_grids[i] = g;
            return (int)i;
        }
    g_grids.push_back(g);
    return (int)g_grids.size() - 1;
}

// Gives null for an index out of range and for a destroyed grid alike. The functions taking an
// index go through here and test the result before touching cells.
CGrid* MP_GridGet(int index) {
    if (index < 0 || (size_t)index >= g_grids.size()) return nullptr;
    return g_grids[(size_t)index];
}

void MP_GridDestroy(int index) {
    if (!MP_GridGet(index)) return;
    delete g_grids[(size_t)index];
    // The slot is emptied rather than erased, because erasing would shift the indices of the grids
    // after it.
    g_grids[(size_t)index] = nullptr;
}

void MP_GridFreeAll() {
    for (CGrid* g : g_grids) delete g;
    // Deleting the null slots is harmless. With the list empty, numbering starts again from 0.
    g_grids.clear();
    g_grids.shrink_to_fit();
}

int MP_GridCount() {
    int n = 0;
    for (CGrid* g : g_grids) n += g != nullptr;
    return n;
}

void MP_GridAddCell(int index, int column, int row) {
    CGrid* g = MP_GridGet(index);
    // The column is widened before the multiplication. Positions outside the grid are ignored.
    if (g && InGrid(g, column, row)) g->cells[row + (int64_t)column * g->vcells] = kForbidden;
}

void MP_GridClearCell(int index, int column, int row) {
    CGrid* g = MP_GridGet(index);
    if (g && InGrid(g, column, row)) g->cells[row + (int64_t)column * g->vcells] = kFree;
}

int MP_GridGetCell(int index, int column, int row) {
    CGrid* g = MP_GridGet(index);
    if (!g || !InGrid(g, column, row)) return -1;
    return g->cells[row + (int64_t)column * g->vcells];
}

void MP_GridAddRectangle(int index, int x1, int y1, int x2, int y2) { FillRectangle(index, x1, y1, x2, y2, kForbidden); }

void MP_GridClearRectangle(int index, int x1, int y1, int x2, int y2) { FillRectangle(index, x1, y1, x2, y2, kFree); }

void MP_GridClearAll(int index) {
    CGrid* g = MP_GridGet(index);
    if (!g) return;
    for (int32_t i = 0; i < g->cellCount; ++i) g->cells[i] = kFree;
}

void MP_GridAddInstance(int index, CInstance* inst, bool precise) {
    CGrid* g = MP_GridGet(index);
    if (!g || !inst) return;
    // The box must be brought up to date first, since Span reads its edges to choose the cells.
    inst->RefreshBoundingBox();
    int64_t c1, c2, r1, r2;
    if (!Span(inst->bbox_left, inst->bbox_right, g->left, g->cellWidth, g->hcells, &c1, &c2) ||
        !Span(inst->bbox_top, inst->bbox_bottom, g->top, g->cellHeight, g->vcells, &r1, &r2))
        return;
    // An instance without a mask of its own whose sprite collides precisely is always tested by shape.
    const CSprite* sprite = inst->mask_index < 0 ? Sprite_Get(inst->sprite_index) : nullptr;
    bool byShape = precise || (sprite && sprite->precise);
    float w = (float)g->cellWidth, h = (float)g->cellHeight, left = (float)g->left, top = (float)g->top;
    for (int64_t i = c1; i <= c2; ++i)
        for (int64_t j = r1; j <= r2; ++j) {
            int32_t& cell = g->cells[j + i * g->vcells];
            if (!byShape) {
                cell = kForbidden;
                continue;
            }
            // A cell that is already forbidden cannot change, so the shape test is skipped for it.
            if (cell == kForbidden) continue;
            float fi = (float)i, fj = (float)j;
            // The far edges stop one unit short so that the rectangle does not reach into the next
            // cell: with left 0 and width 32, column 1 is tested from 32 to 63.
            if (inst->CollisionRectangle(fi * w + left, fj * h + top, w * (fi + 1) + left - 1, h * (fj + 1) + top - 1, true))
                cell = kForbidden;
        }
}

bool MP_GridPath(int index, CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonal) {
    CGrid* g = MP_GridGet(index);
    if (!g || !path) return false;
    int32_t start, goal;
    if (!CellOf(g, xstart, ystart, &start) || !CellOf(g, xgoal, ygoal, &goal)) return false;
    // This check comes before any cell is marked, so the early returns leave no wave values
    // behind.
    if (g->cells[start] < 0 || g->cells[goal] < 0) return false;
    int32_t* cells = g->cells;
    const int32_t v = g->vcells;
    g_queue.Reset();
    // The start counts as reached from the outset; left at 0, it could be entered again from its
    // neighbours.
    cells[start] = 1;
    g_queue.Push(start);
    bool found = false;
    for (int32_t cell = g_queue.Pop(); cell >= 0; cell = g_queue.Pop()) {
        // Cells leave the queue in order of wave value, so the goal is reached in the fewest steps
        // the search allows. A diagonal step counts 1 like a straight one, so the fewest steps
        // need not give the shortest distance.
        if (cell == goal) {
            BuildRoute(g, path, start, goal, xstart, ystart, xgoal, ygoal, diagonal);
            found = true;
            break;
        }
        int32_t column = cell / v, row = cell % v;
        int32_t w = cells[cell] + 1;
        // Every neighbour's state is read before any is written: a diagonal step needs both
        // orthogonal cells to have been free and unreached at this moment.
        bool left = column > 0 && cells[cell - v] == kFree;
        bool right = column < g->hcells - 1 && cells[cell + v] == kFree;
        // The row tests matter because columns lie end to end in memory: without them, cell - 1
        // from row 0 would be the last row of the previous column.
        bool up = row > 0 && cells[cell - 1] == kFree;
        bool down = row < v - 1 && cells[cell + 1] == kFree;
        auto reach = [&](int32_t n) {
            cells[n] = w;
            g_queue.Push(n);
        };
        if (left) reach(cell - v);
        if (right) reach(cell + v);
        if (up) reach(cell - 1);
        if (down) reach(cell + 1);
        if (!diagonal) continue;
        // The two orthogonal flags keep the route from cutting a forbidden corner and also prove
        // that the diagonal cell lies inside the grid. Its own state still has to be checked.
        if (down && left && cells[cell - v + 1] == kFree) reach(cell - v + 1);
        if (up && left && cells[cell - v - 1] == kFree) reach(cell - v - 1);
        if (down && right && cells[cell + v + 1] == kFree) reach(cell + v + 1);
        if (up && right && cells[cell + v - 1] == kFree) reach(cell + v - 1);
    }
    // Runs whether or not a route was found, and only after BuildRoute has read the wave. A value
    // left behind would block later searches, which enter only cells equal to 0.
    for (int32_t i = 0; i < g->cellCount; ++i)
        if (cells[i] > 0) cells[i] = kFree;
    return found;
}

void MP_GridDraw(int index) {
    CGrid* g = MP_GridGet(index);
    if (!g) return;
    for (int32_t i = 0; i < g->hcells; ++i)
        for (int32_t j = 0; j < g->vcells; ++j) {
            uint32_t colour = g->cells[j + (int64_t)i * g->vcells] < 0 ? 255u : 32768u;
            float x1 = (float)((int64_t)g->left + (int64_t)g->cellWidth * i);
            float y1 = (float)((int64_t)g->top + (int64_t)g->cellHeight * j);
            // The far edge is the near edge of the next cell, so neighbouring rectangles share a
            // coordinate.
            float x2 = (float)((int64_t)g->left + (int64_t)g->cellWidth * (i + 1));
            float y2 = (float)((int64_t)g->top + (int64_t)g->cellHeight * (j + 1));
            Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
        }
}

void MP_GridToDsGrid(int index, int dsGrid) {
    CGrid* g = MP_GridGet(index);
    CDS_Grid* target = DsGrid_Get(dsGrid);
    if (!g || !target) {
        RuntimeError_Report("Invalid source or destination grid", false);
        return;
    }
    // The sizes must agree exactly, because the copy below uses the same column and row on both
    // sides.
    if (target->Width() != g->hcells || target->Height() != g->vcells) {
        RuntimeError_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t i = 0; i < g->hcells; ++i)
        for (int32_t j = 0; j < g->vcells; ++j) {
            RValue value = RValue_Real(g->cells[j + (int64_t)i * g->vcells]);
            target->SetCell(i, j, &value);
        }
}
