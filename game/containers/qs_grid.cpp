// Checked grids: each operation proves its handle is a live grid handle before the runtime's grid
// builtin sees the id. Arguments after the handle are passed on unchanged; a grid-region
// operation's source is the source grid's runtime id (qs_get_index), not a handle.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

// The three-element array made here is what later checks accept: element 0 is the grid tag,
// element 1 the runtime id and element 2 the creation trace, or undefined while call stacks are
// off. An id of 0 counts as live, since the liveness check rejects values below 0.
TSL_SCRIPT(qs_grid_create) {
    Value id = b::ds_grid_create(args[0], args[1]);
    return NewHandle(kGrid, id, Trace());
}

// Cells are not walked, unlike the entries of a flagged map or list, so a container whose handle
// sits in a cell needs its own destroy. A second call with the same handle still passes the type
// check but fails on the -1 in element 1, and the amiss report shows the trace stored by the first
// destroy.
TSL_SCRIPT(qs_grid_destroy) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    // The builtin must run before the tombstone, which overwrites element 1 with -1; the other way
    // round, the real id would be lost and the grid would stay allocated.
    b::ds_grid_destroy(Id(h));
    Tombstone(h, kGrid);
    return 0;
}

// A bad destination ends the call before the source is looked at, so two bad handles give one
// report.
TSL_SCRIPT(qs_grid_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    if (!Check(destination, kGrid)) return 0;
    Value source = args[1];
    if (!Check(source, kGrid)) return 0;
    b::ds_grid_copy(Id(destination), Id(source));
    return 0;
}

// A cell position or id as the cell read and write take it: a number (an error for a value that is
// none), cut toward zero.
static Value Whole(const Value& v) { return Value((double)Real_ToInt32(v.Real())); }

// The handle is checked before the position is converted, so a bad handle is reported ahead of a
// non-numeric x or y. The value in args[3] is stored without conversion.
TSL_SCRIPT(qs_grid_set) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    Value id = Whole(Id(h));
    // Cutting toward zero turns 2.9 into 2 and -0.5 into 0, so a position slightly below zero
    // still addresses the first column or row.
    Value x = Whole(args[1]);
    Value y = Whole(args[2]);
    b::ds_grid_set(id, x, y, args[3]);
    return 0;
}

// The position is cut exactly as in qs_grid_set, so both reach the same cell for the same
// fractional input. A result of 0 can be the cell's content or the outcome of a failed check.
TSL_SCRIPT(qs_grid_get) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    Value id = Whole(Id(h));
    Value x = Whole(args[1]);
    Value y = Whole(args[2]);
    return b::ds_grid_get(id, x, y);
}

// The handle array is not touched: the id stays the same, and every holder goes on using the
// resized grid.
TSL_SCRIPT(qs_grid_resize) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_resize(Id(h), args[1], args[2]);
    return 0;
}

// A failed check gives 0, so a loop bounded by this width then runs no steps.
TSL_SCRIPT(qs_grid_width) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_width(Id(h));
}

TSL_SCRIPT(qs_grid_height) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_height(Id(h));
}

TSL_SCRIPT(qs_grid_clear) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_clear(Id(h), args[1]);
    return 0;
}

// Here x and y go to the builtin uncut, unlike in qs_grid_set and qs_grid_get.
TSL_SCRIPT(qs_grid_add) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_add(Id(h), args[1], args[2], args[3]);
    return 0;
}

TSL_SCRIPT(qs_grid_multiply) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_multiply(Id(h), args[1], args[2], args[3]);
    return 0;
}

// The arguments after the handle are two corners, x1, y1, x2, y2, and then the value.
TSL_SCRIPT(qs_grid_set_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_set_region(Id(h), args[1], args[2], args[3], args[4], args[5]);
    return 0;
}

TSL_SCRIPT(qs_grid_add_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_add_region(Id(h), args[1], args[2], args[3], args[4], args[5]);
    return 0;
}

TSL_SCRIPT(qs_grid_multiply_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_multiply_region(Id(h), args[1], args[2], args[3], args[4], args[5]);
    return 0;
}

// The disk is given as centre x, centre y and radius, with the value last.
TSL_SCRIPT(qs_grid_set_disk) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_set_disk(Id(h), args[1], args[2], args[3], args[4]);
    return 0;
}

TSL_SCRIPT(qs_grid_add_disk) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_add_disk(Id(h), args[1], args[2], args[3], args[4]);
    return 0;
}

TSL_SCRIPT(qs_grid_multiply_disk) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_multiply_disk(Id(h), args[1], args[2], args[3], args[4]);
    return 0;
}

// Just the destination in args[0] goes through Check. The source id in args[1] does not, and
// qs_get_index yields -1 for a destroyed handle, so the caller must keep the source grid alive
// until this call is done.
TSL_SCRIPT(qs_grid_set_grid_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_set_grid_region(Id(h), args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    return 0;
}

TSL_SCRIPT(qs_grid_add_grid_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_add_grid_region(Id(h), args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    return 0;
}

TSL_SCRIPT(qs_grid_multiply_grid_region) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_multiply_grid_region(Id(h), args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    return 0;
}

// A sum of 0 does not tell a failed check from a region that adds up to 0.
TSL_SCRIPT(qs_grid_get_sum) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_sum(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_get_max) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_max(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_get_min) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_min(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_get_mean) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_mean(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_get_disk_sum) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_disk_sum(Id(h), args[1], args[2], args[3]);
}

TSL_SCRIPT(qs_grid_get_disk_min) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_disk_min(Id(h), args[1], args[2], args[3]);
}

TSL_SCRIPT(qs_grid_get_disk_max) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_disk_max(Id(h), args[1], args[2], args[3]);
}

TSL_SCRIPT(qs_grid_get_disk_mean) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_get_disk_mean(Id(h), args[1], args[2], args[3]);
}

TSL_SCRIPT(qs_grid_value_exists) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_exists(Id(h), args[1], args[2], args[3], args[4], args[5]);
}

// This and qs_grid_value_y search separately, so the grid must not change between the two calls if
// their results are to name one cell. A failed check's 0 is also a valid column.
TSL_SCRIPT(qs_grid_value_x) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_x(Id(h), args[1], args[2], args[3], args[4], args[5]);
}

TSL_SCRIPT(qs_grid_value_y) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_y(Id(h), args[1], args[2], args[3], args[4], args[5]);
}

TSL_SCRIPT(qs_grid_value_disk_exists) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_disk_exists(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_value_disk_x) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_disk_x(Id(h), args[1], args[2], args[3], args[4]);
}

TSL_SCRIPT(qs_grid_value_disk_y) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    return b::ds_grid_value_disk_y(Id(h), args[1], args[2], args[3], args[4]);
}

// Cell positions found before the shuffle no longer point at the same values afterwards.
TSL_SCRIPT(qs_grid_shuffle) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_shuffle(Id(h));
    return 0;
}

// The text is loaded into an existing grid; no handle is made here, so one from qs_grid_create
// must come first.
TSL_SCRIPT(qs_grid_read) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_read(Id(h), args[1]);
    return 0;
}

// args[1] is the column to sort by and args[2] the direction, true for ascending. Whole rows move,
// so row numbers kept from before the sort go stale.
TSL_SCRIPT(qs_grid_sort) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    b::ds_grid_sort(Id(h), args[1], args[2]);
    return 0;
}
