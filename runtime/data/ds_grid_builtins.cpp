// The ds_grid_ builtins and the direct-call cell accessors.
#include "core/console.h"
#include "data/ds_builtins.h"
#include "data/ds_grid.h"

namespace {

// Every builtin that goes through this lookup treats a null return as nothing to do, so g may be
// used only inside that test.
CDS_Grid* GridArg(const RValue* args, int n) { return Ds_ArgStructure(g_DsGrids, args, n); }

// Ends in a console line, not a raised error, so the calling builtin carries on after it.
void OutOfBounds(const char* verb, int32_t index, const CDS_Grid* g, int32_t x, int32_t y) {
    Console_Main("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", index, verb, x, y, g->Width(),
                 g->Height());
}

// The cell a single-cell write addresses, or null after the bounds line.
RValue* CellForWrite(CDS_Grid* g, const RValue* args) {
    // Shared by the set, set_pre, set_post, add and multiply builtins, which all pass x and y as
    // arguments 1 and 2. The grid index is read again below only to name the grid in the message.
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g->Inside(x, y)) return g->Cell(x, y);
    OutOfBounds("writing", Arg_GetInt32(args, 0), g, x, y);
    return nullptr;
}

DS_BUILTIN(F_DsGridCreate) {
    int32_t index = DsGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
    // A failed creation is reported, yet the negative index still goes back as the result, so a
    // script can test for it.
    if (index < 0) Ds_ReportError("ds_grid_create: the grid is too large");
    Ds_ResultReal(result, index);
}

DS_BUILTIN(F_DsGridDestroy) {
    // Take removes the grid from the table before it is deleted, so the index no longer leads to
    // it. With a null pointer the delete does nothing.
    CDS_Grid* g = g_DsGrids.Take(Arg_GetInt32(args, 0));
    if (!g) Ds_ReportBadIndex();
    delete g;
}

DS_BUILTIN(F_DsGridCopy) {
    CDS_Grid* dst = g_DsGrids.Get(Arg_GetInt32(args, 0));
    CDS_Grid* src = g_DsGrids.Get(Arg_GetInt32(args, 1));
    // Both indices are looked up before this test, so a call with two wrong ones gives a single
    // report.
    if (!dst || !src) Ds_ReportBadIndex();
    else dst->Assign(src);
}

DS_BUILTIN(F_DsGridResize) {
    if (CDS_Grid* g = GridArg(args, 0)) {
        int32_t w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
        // Negative sizes become 0 first, which leaves size overflow as the failure to report: a
        // resize to -3 by 5 asks for 0 by 5, a grid without cells.
        if (!g->Resize(w < 0 ? 0 : w, h < 0 ? 0 : h)) Ds_ReportError("ds_grid_resize: the grid is too large");
    }
}

DS_BUILTIN(F_DsGridWidth) {
    // Set ahead of the lookup so that a wrong index answers 0 instead of leaving the result as it
    // came in.
    RValue_SetReal(&result, 0);
    if (CDS_Grid* g = GridArg(args, 0)) Ds_ResultReal(result, g->Width());
}

DS_BUILTIN(F_DsGridHeight) {
    RValue_SetReal(&result, 0);
    if (CDS_Grid* g = GridArg(args, 0)) Ds_ResultReal(result, g->Height());
}

DS_BUILTIN(F_DsGridClear) {
    if (CDS_Grid* g = GridArg(args, 0)) g->Clear(&args[1]);
}

DS_BUILTIN(F_DsGridSet) {
    if (CDS_Grid* g = GridArg(args, 0))
        if (RValue* c = CellForWrite(g, args)) Ds_Store(c, &args[3]);
}

// The forms bound while checking is off: no reports, but a cell is still never addressed outside
// its grid.
DS_BUILTIN(F_DsGridSetUnchecked) {
    // Get is called directly instead of through GridArg, and null is simply skipped along with
    // cells outside the grid.
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g && g->Inside(x, y)) Ds_Store(g->Cell(x, y), &args[3]);
}

DS_BUILTIN(F_DsGridGetUnchecked) {
    CDS_Grid* g = g_DsGrids.Get(Arg_GetInt32(args, 0));
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    // On a miss the result is left as the caller set it up.
    if (g && g->Inside(x, y)) Ds_CopyOut(&result, g->Cell(x, y));
}

DS_BUILTIN(F_DsGridSetPre) {
    if (CDS_Grid* g = GridArg(args, 0))
        if (RValue* c = CellForWrite(g, args)) {
            // Store first, then read back from the cell: the script receives the new value, as
            // with ++x.
            Ds_Store(c, &args[3]);
            Ds_CopyOut(&result, c);
        }
}

DS_BUILTIN(F_DsGridSetPost) {
    if (CDS_Grid* g = GridArg(args, 0))
        if (RValue* c = CellForWrite(g, args)) {
            // The old value has to be taken out before the store overwrites it, as with x++.
            // Swapping these two lines would turn this into set_pre.
            Ds_CopyOut(&result, c);
            Ds_Store(c, &args[3]);
        }
}

// The cell is found and bounds-checked here, so ApplyOp, which is static, needs no grid and works
// on that one cell.
void ApplyOne(int32_t op, RValue* args) {
    if (CDS_Grid* g = GridArg(args, 0))
        if (RValue* c = CellForWrite(g, args)) CDS_Grid::ApplyOp(op, c, &args[3]);
}

DS_BUILTIN(F_DsGridAdd) { ApplyOne(DS_GRID_ADD, args); }
DS_BUILTIN(F_DsGridMultiply) { ApplyOne(DS_GRID_MULTIPLY, args); }

// Corners may lie outside the grid, because Region returns an area already clipped to it.
DsGridArea RegionArg(const CDS_Grid* g, const RValue* args) {
    return g->Region(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

// Centre and radius are read as reals, so a disk can be centred between cells.
// DsGridArea::Contains decides membership: around (2,2) with r2 at 1, cell (3,2) passes with 1 + 0
// and (3,3) fails with 1 + 1.
DsGridArea DiskArg(const CDS_Grid* g, const RValue* args) {
    return g->Disk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

// The operation is a template argument because a builtin's signature has no room for it; each
// instantiation is registered under its own name. The value follows the four corners, hence
// args[5].
template <int32_t Op>
DS_BUILTIN(F_DsGridRegionOp) {
    if (CDS_Grid* g = GridArg(args, 0)) g->ApplyArea(Op, RegionArg(g, args), &args[5]);
}

// A disk takes three numbers where a region takes four, so the value sits one place earlier, at
// args[4].
template <int32_t Op>
DS_BUILTIN(F_DsGridDiskOp) {
    if (CDS_Grid* g = GridArg(args, 0)) g->ApplyArea(Op, DiskArg(g, args), &args[4]);
}

template <int32_t Op>
DS_BUILTIN(F_DsGridGridRegionOp) {
    // Arguments 2 to 5 are a region of the source grid, and 6 and 7 the position in the
    // destination. Both grids must exist before either is touched.
    CDS_Grid* dst = g_DsGrids.Get(Arg_GetInt32(args, 0));
    CDS_Grid* src = g_DsGrids.Get(Arg_GetInt32(args, 1));
    if (!dst || !src) {
        Ds_ReportBadIndex();
        return;
    }
    dst->ApplyGridRegion(Op, src, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                         Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

DS_BUILTIN(F_DsGridGet) {
    // A wrong index or an outside cell leaves the result untouched; the second also prints the
    // bounds line.
    CDS_Grid* g = GridArg(args, 0);
    if (!g) return;
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g->Inside(x, y)) Ds_CopyOut(&result, g->Cell(x, y));
    else OutOfBounds("reading", Arg_GetInt32(args, 0), g, x, y);
}

// These values index the names tables in the two search templates below, so a reordering here must
// be matched there.
enum Search { SEARCH_SUM, SEARCH_MAX, SEARCH_MIN, SEARCH_MEAN };

void RunSearch(RValue& result, const CDS_Grid* g, const DsGridArea& area, Search search, const char* warning) {
    bool mixed = false;
    switch (search) {
    // The shape picks the summing rule: over cells 2, "a" and 3 a disk gives 5, while a region
    // tries to read "a" as a number.
    case SEARCH_SUM: Ds_ResultReal(result, area.disk ? g->GetRealSum(area) : g->GetSum(area)); break;
    case SEARCH_MEAN: Ds_ResultReal(result, g->GetMean(area)); break;
    // The winner is a copy of a cell, and the mask keeps only its plain type, so extra bits stored
    // in the cell's kind don't reach the script.
    case SEARCH_MAX: g->GetMax(area, &result, &mixed); result.kind &= KIND_MASK; break;
    case SEARCH_MIN: g->GetMin(area, &result, &mixed); result.kind &= KIND_MASK; break;
    }
    // Only the max and min cases can set mixed. The result stands either way; this adds a console
    // warning while checking is on.
    if (mixed && Ds_CheckingEnabled())
        Console_Main("Warning:: %s called on grid with mix of strings and numerical values\n", warning);
}

template <Search S>
DS_BUILTIN(F_DsGridRegionSearch) {
    static const char* names[] = {"", "ds_grid_get_max", "ds_grid_get_min", ""};
    if (CDS_Grid* g = GridArg(args, 0)) RunSearch(result, g, RegionArg(g, args), S, names[S]);
}

template <Search S>
DS_BUILTIN(F_DsGridDiskSearch) {
    static const char* names[] = {"", "ds_grid_get_disk_max", "ds_grid_get_disk_min", ""};
    if (CDS_Grid* g = GridArg(args, 0)) RunSearch(result, g, DiskArg(g, args), S, names[S]);
}

enum ValueResult { VALUE_EXISTS, VALUE_X, VALUE_Y };

// One search serves three builtins: with the first match at (4,2), exists answers 1, x answers 4
// and y answers 2.
void ValueSearch(RValue& result, const CDS_Grid* g, const DsGridArea& area, const RValue* value, ValueResult what) {
    int32_t x, y;
    bool found = g->ValueExists(area, value, &x, &y);
    Ds_ResultReal(result, what == VALUE_EXISTS ? (found ? 1 : 0) : (what == VALUE_X ? x : y));
}

template <ValueResult W>
DS_BUILTIN(F_DsGridValueRegion) {
    if (CDS_Grid* g = GridArg(args, 0)) ValueSearch(result, g, RegionArg(g, args), &args[5], W);
}

template <ValueResult W>
DS_BUILTIN(F_DsGridValueDisk) {
    if (CDS_Grid* g = GridArg(args, 0)) ValueSearch(result, g, DiskArg(g, args), &args[4], W);
}

DS_BUILTIN(F_DsGridShuffle) {
    if (CDS_Grid* g = GridArg(args, 0)) g->Shuffle();
}

DS_BUILTIN(F_DsGridWrite) {
    if (CDS_Grid* g = GridArg(args, 0)) Ds_ResultText(result, g->WriteToString());
}

DS_BUILTIN(F_DsGridRead) {
    CDS_Grid* g = GridArg(args, 0);
    if (!g) return;
    const char* text = Ds_ArgText(&args[1]);
    // The third argument is read only when argc shows it was passed; otherwise legacy is false.
    // Without text the grid keeps its contents.
    if (text) g->ReadFromString(text, argc > 2 && Arg_GetInt32(args, 2) > 0);
}

DS_BUILTIN(F_DsGridSort) {
    // Sort takes a direction as a sign, so true becomes +1 for ascending and false -1 for
    // descending.
    if (CDS_Grid* g = GridArg(args, 0)) g->Sort(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

DS_BUILTIN(F_LoadCsv) {
    // Stays as the answer when the argument yields no file name.
    RValue_SetReal(&result, -1);
    const char* name = Ds_ArgText(&args[0]);
    if (!name) {
        Ds_ReportError("load_csv - parameter should be a filename");
        return;
    }
    Ds_ResultReal(result, DsGrid_LoadCsvFile(name));
}

}  // namespace

void Ds_RegisterCsvFunctions() { DS_ADD("load_csv", F_LoadCsv, 1); }

void Ds_RegisterGridFunctions() {
    DS_ADD("ds_grid_create", F_DsGridCreate, 2);
    DS_ADD("ds_grid_destroy", F_DsGridDestroy, 1);
    DS_ADD("ds_grid_copy", F_DsGridCopy, 2);
    DS_ADD("ds_grid_resize", F_DsGridResize, 3);
    DS_ADD("ds_grid_width", F_DsGridWidth, 1);
    DS_ADD("ds_grid_height", F_DsGridHeight, 1);
    DS_ADD("ds_grid_clear", F_DsGridClear, 2);
    DS_ADD("ds_grid_set", F_DsGridSet, 4);
    DS_ADD("ds_grid_set_pre", F_DsGridSetPre, 4);
    DS_ADD("ds_grid_set_post", F_DsGridSetPost, 4);
    DS_ADD("ds_grid_add", F_DsGridAdd, 4);
    DS_ADD("ds_grid_multiply", F_DsGridMultiply, 4);
    // The last number is the argument count: grid, four corners and value make 6 here, the disk
    // forms need 5, and the grid-to-grid forms 2 + 4 + 2 = 8.
    DS_ADD("ds_grid_set_region", F_DsGridRegionOp<DS_GRID_SET>, 6);
    DS_ADD("ds_grid_add_region", F_DsGridRegionOp<DS_GRID_ADD>, 6);
    DS_ADD("ds_grid_multiply_region", F_DsGridRegionOp<DS_GRID_MULTIPLY>, 6);
    DS_ADD("ds_grid_set_disk", F_DsGridDiskOp<DS_GRID_SET>, 5);
    DS_ADD("ds_grid_add_disk", F_DsGridDiskOp<DS_GRID_ADD>, 5);
    DS_ADD("ds_grid_multiply_disk", F_DsGridDiskOp<DS_GRID_MULTIPLY>, 5);
    DS_ADD("ds_grid_set_grid_region", F_DsGridGridRegionOp<DS_GRID_SET>, 8);
    DS_ADD("ds_grid_add_grid_region", F_DsGridGridRegionOp<DS_GRID_ADD>, 8);
    DS_ADD("ds_grid_multiply_grid_region", F_DsGridGridRegionOp<DS_GRID_MULTIPLY>, 8);
    DS_ADD("ds_grid_get", F_DsGridGet, 3);
    DS_ADD("ds_grid_get_sum", F_DsGridRegionSearch<SEARCH_SUM>, 5);
    DS_ADD("ds_grid_get_max", F_DsGridRegionSearch<SEARCH_MAX>, 5);
    DS_ADD("ds_grid_get_min", F_DsGridRegionSearch<SEARCH_MIN>, 5);
    DS_ADD("ds_grid_get_mean", F_DsGridRegionSearch<SEARCH_MEAN>, 5);
    DS_ADD("ds_grid_get_disk_sum", F_DsGridDiskSearch<SEARCH_SUM>, 4);
    DS_ADD("ds_grid_get_disk_max", F_DsGridDiskSearch<SEARCH_MAX>, 4);
    DS_ADD("ds_grid_get_disk_min", F_DsGridDiskSearch<SEARCH_MIN>, 4);
    DS_ADD("ds_grid_get_disk_mean", F_DsGridDiskSearch<SEARCH_MEAN>, 4);
    DS_ADD("ds_grid_value_exists", F_DsGridValueRegion<VALUE_EXISTS>, 6);
    DS_ADD("ds_grid_value_x", F_DsGridValueRegion<VALUE_X>, 6);
    DS_ADD("ds_grid_value_y", F_DsGridValueRegion<VALUE_Y>, 6);
    DS_ADD("ds_grid_value_disk_exists", F_DsGridValueDisk<VALUE_EXISTS>, 5);
    DS_ADD("ds_grid_value_disk_x", F_DsGridValueDisk<VALUE_X>, 5);
    DS_ADD("ds_grid_value_disk_y", F_DsGridValueDisk<VALUE_Y>, 5);
    DS_ADD("ds_grid_shuffle", F_DsGridShuffle, 1);
    DS_ADD("ds_grid_write", F_DsGridWrite, 1);
    DS_ADD("ds_grid_read", F_DsGridRead, 2);
    DS_ADD("ds_grid_sort", F_DsGridSort, 3);
    // Has to come after the registrations above, since it replaces the functions bound to
    // ds_grid_set and ds_grid_get by name.
    Ds_SelectGridAccessors(g_DsChecking);
}

void Ds_SelectGridAccessors(bool checking) {
    // The flag and both bindings change together: the direct accessors below read the flag on each
    // call, while the named builtins are switched by swapping the function. Changing only the flag
    // would leave the two routes following different rules.
    g_DsChecking = checking;
    Function_Replace("ds_grid_set", checking ? Ds_PaddedCall<F_DsGridSet, 4> : Ds_PaddedCall<F_DsGridSetUnchecked, 4>);
    Function_Replace("ds_grid_get", checking ? Ds_PaddedCall<F_DsGridGet, 3> : Ds_PaddedCall<F_DsGridGetUnchecked, 3>);
}

// ---- Direct-call accessors ----

void Direct_ds_grid_get(RValue* out, int32_t index, int32_t x, int32_t y) {
    // Each failing path clears out, so the caller doesn't go on with a stale value. The null test
    // must precede Inside, which reads the grid's size.
    CDS_Grid* g = g_DsGrids.Get(index);
    if (g_DsChecking) {
        if (!g) {
            Ds_ReportBadIndex();
            RValue_Clear(out);
            return;
        }
        if (!g->Inside(x, y)) {
            OutOfBounds("reading", index, g, x, y);
            RValue_Clear(out);
            return;
        }
    } else if (!g || !g->Inside(x, y)) {
        // With checking off, a missing grid and an outside cell end the same way, without a
        // report.
        RValue_Clear(out);
        return;
    }
    Ds_CopyOut(out, g->Cell(x, y));
}

void Direct_ds_grid_set(int32_t index, int32_t x, int32_t y, const RValue* value) {
    CDS_Grid* g = g_DsGrids.Get(index);
    if (g_DsChecking) {
        if (!g) {
            Ds_ReportBadIndex();
            return;
        }
        if (!g->Inside(x, y)) {
            OutOfBounds("writing", index, g, x, y);
            return;
        }
    } else if (!g || !g->Inside(x, y)) {
        // Nothing is stored and nothing reported; the bounds test itself stays in force in both
        // modes.
        return;
    }
    Ds_Store(g->Cell(x, y), value);
}
