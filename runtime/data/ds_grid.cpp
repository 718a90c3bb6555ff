/*
 * Holds a two-dimensional grid of script values in one block, row after row, and runs cell
 * operations, queries, shuffling and sorting over it. Region and Disk first turn script
 * coordinates into a clipped DsGridArea; the area methods then walk its box column by column and
 * ask Contains about each cell. An area that covers nothing has its end before its start, so those
 * loops do not run. Writes to areas, single cells and copied grid regions meet in ApplyOp, which
 * decides how strings and numbers combine.
 */
#include "data/ds_grid.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/random.h"
#include "data/ds_table.h"

namespace {

inline bool IsString(const RValue* v) { return v->kind == VALUE_STRING; }

// Gives the empty text in place of null, so callers can pass the result straight to strlen.
const char* TextOf(const RValue* v) {
    const char* t = RValue_GetText(v);
    return t ? t : "";
}

// The first and last cell index a real range covers, clipped to 0 .. limit-1; false when none.
bool ClipRange(double lo, double hi, int32_t limit, int32_t* first, int32_t* last) {
    // NaN is refused and the range is clipped while still in doubles, because converting NaN or a
    // number too large for an int32_t is undefined. With limit 10, a range of -1 to 3 gives cells
    // 0 to 3.
    if (std::isnan(lo) || std::isnan(hi) || limit <= 0) return false;
    if (lo < 0) lo = 0;
    if (hi > limit - 1) hi = limit - 1;
    if (lo > hi) return false;
    *first = (int32_t)lo;
    *last = (int32_t)hi;
    return true;
}

}  // namespace

// Size 0 by 0 releases the cells and the block and passes the size checks.
CDS_Grid::~CDS_Grid() { SetSize(0, 0); }

// Sets a new size and discards the old contents; Resize is the one that keeps them. A refused size
// returns false before anything is released.
bool CDS_Grid::SetSize(int32_t width, int32_t height) {
    // Each side is bounded too: a grid of 2^31 columns and no rows holds nothing, yet every walk
    // over its columns would take seconds.
    if (width < 0 || height < 0 || width > DS_MAX_ELEMENTS || height > DS_MAX_ELEMENTS) return false;
    // Multiplied in 64 bits, since two sides that each pass the check could overflow 32 bits
    // together.
    int64_t n = (int64_t)width * height;
    if (n > DS_MAX_ELEMENTS) return false;
    int64_t old = (int64_t)m_width * m_height;
    for (int64_t i = 0; i < old; ++i) RValue_Free(&m_cells[i]);
    Ds_FreeValues(m_cells);
    m_cells = n > 0 ? Ds_GrowValues(nullptr, n) : nullptr;
    m_width = width;
    m_height = height;
    return true;
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const RValue* value) { Ds_Store(Cell(x, y), value); }

// Adding joins two strings, adds two non-strings as reals, and replaces the cell when just one
// side is a string. So "ab" plus "c" gives "abc", while 5 plus "c" gives "c". An unknown op leaves
// the cell alone.
void CDS_Grid::ApplyOp(int32_t op, RValue* cell, const RValue* value) {
    switch (op) {
    case DS_GRID_SET:
        Ds_Store(cell, value);
        break;
    case DS_GRID_ADD:
        if (IsString(cell) && IsString(value)) {
            const char* a = TextOf(cell);
            const char* b = TextOf(value);
            size_t na = strlen(a), nb = strlen(b);
            // The joined text is built in full before the cell is released, because a points into
            // the cell's text and b may do so too when a grid is added to itself.
            RefString* joined = RefString_NewBuffer(na + nb);
            memcpy(joined->text, a, na);
            memcpy(joined->text + na, b, nb);
            joined->text[na + nb] = 0;
            RValue_Free(cell);
            cell->flags = 0;
            cell->kind = VALUE_STRING;
            cell->str = joined;
        } else if (IsString(cell) || IsString(value)) {
            Ds_Store(cell, value);
        } else {
            double a = cell->kind == VALUE_REAL ? cell->real : RValue_ToReal(cell);
            double b = value->kind == VALUE_REAL ? value->real : RValue_ToReal(value);
            RValue_SetReal(cell, a + b);
        }
        break;
    case DS_GRID_MULTIPLY:
        // Strings do not multiply: the cell stays as it is if either side is one.
        if (IsString(cell) || IsString(value)) break;
        {
            double a = cell->kind == VALUE_REAL ? cell->real : RValue_ToReal(cell);
            double b = value->kind == VALUE_REAL ? value->real : RValue_ToReal(value);
            RValue_SetReal(cell, a * b);
        }
        break;
    default:
        break;
    }
}

// A position outside the grid is ignored silently.
void CDS_Grid::ApplyAt(int32_t op, int32_t x, int32_t y, const RValue* value) {
    if (Inside(x, y)) ApplyOp(op, Cell(x, y), value);
}

// Corners may come in any order. In a grid 5 wide, x from 7 to 3 becomes columns 3 to 4.
DsGridArea CDS_Grid::Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    DsGridArea a{};
    a.x0 = std::max(0, std::min(x1, x2));
    a.x1 = std::min(m_width - 1, std::max(x1, x2));
    a.y0 = std::max(0, std::min(y1, y2));
    a.y1 = std::min(m_height - 1, std::max(y1, y2));
    // An area without rows covers no cell, however many columns it spans: walking them would
    // only spin.
    if (a.x0 > a.x1 || a.y0 > a.y1) a.x0 = a.y0 = 0, a.x1 = a.y1 = -1;
    return a;
}

// Builds the clipped box around the circle and stores the centre and squared radius with it, so
// the cells of the box can be tested one by one. Centre 1 and radius 2 in a grid 10 wide span
// columns 0 to 3.
DsGridArea CDS_Grid::Disk(double xm, double ym, double r) const {
    DsGridArea a{};
    a.disk = true;
    a.xm = xm;
    a.ym = ym;
    a.r2 = r * r;
    if (!ClipRange(std::floor(xm - r), std::ceil(xm + r), m_width, &a.x0, &a.x1) ||
        !ClipRange(std::floor(ym - r), std::ceil(ym + r), m_height, &a.y0, &a.y1)) {
        // The first ClipRange may already have filled in its columns when the second fails, so all
        // four bounds are reset to an empty area.
        a.x0 = a.y0 = 0;
        a.x1 = a.y1 = -1;
    }
    return a;
}

void CDS_Grid::ApplyArea(int32_t op, const DsGridArea& area, const RValue* value) {
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.Contains(x, y)) ApplyOp(op, Cell(x, y), value);
}

void CDS_Grid::ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, int32_t xpos, int32_t ypos) {
    // Positions are 64-bit, since an offset near the int32_t limit plus a source index would
    // overflow.
    int64_t sx0 = std::max(0, std::min(x1, x2));
    int64_t sx1 = std::min(source->m_width - 1, std::max(x1, x2));
    int64_t sy0 = std::max(0, std::min(y1, y2));
    int64_t sy1 = std::min(source->m_height - 1, std::max(y1, y2));
    int64_t px = xpos, py = ypos;
    // A negative target position cuts off the source cells that would land before the edge. Source
    // columns 2 to 5 placed at -1 become columns 3 to 5 placed at 0.
    if (px < 0) { sx0 -= px; px = 0; }
    if (py < 0) { sy0 -= py; py = 0; }
    if (sx0 > sx1 || sy0 > sy1) return;
    // Walk away from the destination so a grid shifted onto itself reads every cell before
    // overwriting it.
    bool xDown = sx0 < px, yDown = sy0 < py;
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        int64_t sx = xDown ? sx1 - i : sx0 + i;
        int64_t dx = px + sx - sx0;
        // Skips and does not stop: when walking downwards the columns past the right edge come
        // first, and ones that fit still follow. The row test below works the same way.
        if (dx >= m_width) continue;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            int64_t sy = yDown ? sy1 - j : sy0 + j;
            int64_t dy = py + sy - sy0;
            if (dy >= m_height) continue;
            ApplyOp(op, Cell((int32_t)dx, (int32_t)dy), source->Cell((int32_t)sx, (int32_t)sy));
        }
    }
}

void CDS_Grid::Clear(const RValue* value) {
    int64_t n = (int64_t)m_width * m_height;
    for (int64_t i = 0; i < n; ++i) Ds_Store(&m_cells[i], value);
}

// Keeps the cells that lie in both the old and the new size. The old block is released only after
// they are copied.
bool CDS_Grid::Resize(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > DS_MAX_ELEMENTS || height > DS_MAX_ELEMENTS) return false;
    int64_t n = (int64_t)width * height;
    if (n > DS_MAX_ELEMENTS) return false;
    RValue* cells = n > 0 ? Ds_GrowValues(nullptr, n) : nullptr;
    int32_t w = std::min(width, m_width), h = std::min(height, m_height);
    // The row length changes, so cells are copied by coordinates and not as one block: going from
    // 3 to 5 columns, cell (1, 1) moves from index 4 to index 6.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) RValue_Copy(&cells[x + (int64_t)y * width], Cell(x, y));
    int64_t old = (int64_t)m_width * m_height;
    for (int64_t i = 0; i < old; ++i) RValue_Free(&m_cells[i]);
    Ds_FreeValues(m_cells);
    m_cells = cells;
    m_width = width;
    m_height = height;
    return true;
}

// Once the sizes agree, both blocks have the same layout and can be copied straight through.
void CDS_Grid::Assign(const CDS_Grid* source) {
    if (!source || source == this) return;
    if (!SetSize(source->m_width, source->m_height)) return;
    int64_t n = (int64_t)m_width * m_height;
    for (int64_t i = 0; i < n; ++i) RValue_Copy(&m_cells[i], &source->m_cells[i]);
}

// Among equal cells the first one in column order wins. mixed is set when a string meets a
// non-string and is not cleared here, so the caller must start it as false. An area without cells
// gives undefined.
void CDS_Grid::GetMax(const DsGridArea& area, RValue* out, bool* mixed) const {
    const RValue* best = nullptr;
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y) {
            if (!area.Contains(x, y)) continue;
            const RValue* c = Cell(x, y);
            if (!best) { best = c; continue; }
            if (IsString(best) != IsString(c)) *mixed = true;
            if (Ds_Compare(c, best) > 0) best = c;
        }
    RValue_Free(out);
    if (best) RValue_Copy(out, best);
    else *out = RValue_Undefined();
}

void CDS_Grid::GetMin(const DsGridArea& area, RValue* out, bool* mixed) const {
    const RValue* best = nullptr;
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y) {
            if (!area.Contains(x, y)) continue;
            const RValue* c = Cell(x, y);
            if (!best) { best = c; continue; }
            if (IsString(best) != IsString(c)) *mixed = true;
            if (Ds_Compare(c, best) < 0) best = c;
        }
    RValue_Free(out);
    if (best) RValue_Copy(out, best);
    else *out = RValue_Undefined();
}

// Cells that are not plain reals are converted through Arg_GetReal, whereas GetRealSum below
// leaves them out.
double CDS_Grid::GetSum(const DsGridArea& area) const {
    double sum = 0;
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.Contains(x, y)) {
                const RValue* c = Cell(x, y);
                sum += c->kind == VALUE_REAL ? c->real : Arg_GetReal(c, 0);
            }
    return sum;
}

double CDS_Grid::GetRealSum(const DsGridArea& area) const {
    double sum = 0;
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.Contains(x, y) && Cell(x, y)->kind == VALUE_REAL) sum += Cell(x, y)->real;
    return sum;
}

// Divides by the number of real cells, not by the size of the area: 2, "a" and 4 give 3. Without
// any real cell the mean is 0, which avoids a division by zero.
double CDS_Grid::GetMean(const DsGridArea& area) const {
    double sum = 0;
    int64_t n = 0;
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.Contains(x, y) && Cell(x, y)->kind == VALUE_REAL) {
                sum += Cell(x, y)->real;
                ++n;
            }
    return n ? sum / (double)n : 0.0;
}

// Finds the first match going down each column from left to right. Without a match both
// coordinates become -1.
bool CDS_Grid::ValueExists(const DsGridArea& area, const RValue* value, int32_t* px, int32_t* py) const {
    for (int32_t x = area.x0; x <= area.x1; ++x)
        for (int32_t y = area.y0; y <= area.y1; ++y)
            if (area.Contains(x, y) && Ds_Compare(Cell(x, y), value) == 0) {
                *px = x;
                *py = y;
                return true;
            }
    *px = *py = -1;
    return false;
}

// Makes eight swap attempts per cell, so 48 for a 2 by 3 grid. The four numbers are drawn even if
// both positions turn out the same; changing their count or order would change the outcome for a
// given random sequence. An empty grid draws none.
void CDS_Grid::Shuffle() {
    int64_t n = 8 * (int64_t)m_width * m_height;
    for (int64_t i = 0; i < n; ++i) {
        int32_t x1 = Random_IRandom(m_width);
        int32_t x2 = Random_IRandom(m_width);
        int32_t y1 = Random_IRandom(m_height);
        int32_t y2 = Random_IRandom(m_height);
        if (x1 != x2 || y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
    }
}

// Reorders whole rows by the values in one column: a sign of 1 sorts ascending, -1 descending. Row
// numbers are sorted first and the rows moved once at the end, so values 3, 1, 2 give the row
// order 1, 2, 0. A bad column or fewer than two rows changes nothing.
void CDS_Grid::Sort(int32_t column, int32_t sign) {
    if (column < 0 || column >= m_width || m_height < 2) return;
    // A merge sort: the comparison has a tolerance, so it is not a strict weak order, and the
    // library's quicksort may then run past the ends of the range.
    std::vector<int32_t> rows((size_t)m_height), scratch((size_t)m_height);
    for (int32_t i = 0; i < m_height; ++i) rows[(size_t)i] = i;
    auto before = [&](int32_t a, int32_t b) { return Ds_Compare(Cell(column, a), Cell(column, b)) * sign < 0; };
    // Merges runs of 1, 2, 4 and so on rows. The right run goes first only when strictly before
    // the left, so rows that compare equal keep their order.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, rows.size()), hi = std::min(lo + 2 * width, rows.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = before(rows[j], rows[i]) ? rows[j++] : rows[i++];
            while (i < mid) scratch[k++] = rows[i++];
            while (j < hi) scratch[k++] = rows[j++];
        }
        rows.swap(scratch);
    }
    // Rows are moved byte for byte, so the values now belong to the new block and the old one is
    // freed without releasing its cells. If no block can be had, the grid keeps its old order.
    RValue* sorted = Ds_GrowValues(nullptr, (int64_t)m_width * m_height);
    if (!sorted) return;
    for (int32_t y = 0; y < m_height; ++y)
        memcpy((void*)&sorted[(int64_t)y * m_width], (const void*)Cell(0, rows[(size_t)y]), sizeof(RValue) * (size_t)m_width);
    Ds_FreeValues(m_cells);
    m_cells = sorted;
}

// Exchanges block and size together, as the cell count is worked out from the size.
void CDS_Grid::Swap(CDS_Grid& other) {
    std::swap(m_cells, other.m_cells);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
}
