// Array builtins, type tests and conversions. Element indexes are combined (row * 32000 + column);
// writes go into the storage argument 0 refers to, so every value sharing it sees them.
#include <cmath>
#include <vector>

#include "library/library.h"
#include "library/library_private.h"
#include "script/builtins.h"

namespace {

bool IsArray(const RValue& v) { return v.Kind() == VALUE_ARRAY; }

int32_t RowCount(const RValue& v) { return IsArray(v) && v.arr ? v.arr->rowCount : 0; }

// Where a combined index points, with what an index report prints: the row and column asked for,
// the row count and the row's length (-1 when the row does not exist).
struct Spot {
    int32_t row, column, rowCount, rowLength;
    RValue* element;   // null when there is no such element
};

Spot Locate(RValue& v, int64_t row, int64_t column) {
    Spot s{(int32_t)row, (int32_t)column, RowCount(v), -1, nullptr};
    RefArray* a = IsArray(v) ? v.arr : nullptr;
    if (a && row >= 0 && row < a->rowCount) {
        s.rowLength = a->rows[row].length;
        if (column >= 0 && column < s.rowLength) s.element = &a->rows[row].items[column];
    }
    return s;
}

// A one-number index decodes by truncating division, so -1 reads as row 0, column -1.
Spot LocateIndex(RValue& v, int32_t index) { return Locate(v, index / ARRAY_INDEX_STRIDE, index % ARRAY_INDEX_STRIDE); }

// The combined index of (row, column), or -1 when either is negative or the combination does not
// fit: a negative column would otherwise alias an element of the row before.
int32_t Combine(int32_t row, int32_t column) {
    if (row < 0 || column < 0) return -1;
    int64_t index = (int64_t)row * ARRAY_INDEX_STRIDE + column;
    return index > INT32_MAX ? -1 : (int32_t)index;
}

void RaiseIndex(const char* name, const Spot& s) {
    Runtime_RaiseError("%s :: variable Index [%d,%d] out of range [%d,%d]", name, s.row, s.column, s.rowCount,
                       s.rowLength);
}

// The count and kind checks of the set and get builtins; false after a report.
bool CheckArrayCall(int argc, const RValue* args, int count, const char* name) {
    if (argc != count) {
        if (argc >= 1 && IsArray(args[0])) Runtime_RaiseError("%s :: takes %d arguments", name, count);
        else Runtime_RaiseError("%s :: argument 0 is not an array", name);
        return false;
    }
    if (!IsArray(args[0])) {
        Runtime_RaiseError("%s :: argument 0 is not an array", name);
        return false;
    }
    return true;
}

enum SetForm { SET_PLAIN, SET_PRE, SET_POST };

// The write of the set builtins. index is -1 for a position that cannot be written.
void SetElement(RValue& result, RValue& array, int32_t index, const Spot& spot, const RValue& value, SetForm form,
                const char* indexName) {
    bool reported = false;
    if (form == SET_POST) {
        RValue_Free(&result);
        if (spot.element) {
            RValue_Copy(&result, spot.element);
        } else {
            result = RValue_Real(0);
            RaiseIndex(indexName, spot);
            reported = true;
        }
    }
    if (index < 0) {
        if (!reported) RaiseIndex(indexName, spot);
    } else {
        RefArray_SetValue(&array, &value, index);
    }
    if (form == SET_PRE) {
        RValue_Free(&result);
        RValue_Copy(&result, &value);
    }
}

BUILTIN(F_ArrayLength1d) {
    LIBRARY_ARGS(1);
    RValue_SetReal(&result, RowCount(args[0]) > 0 ? args[0].arr->rows[0].length : 0);
}

BUILTIN(F_ArrayLength2d) {
    LIBRARY_ARGS(2);
    if (!IsArray(args[0])) {
        RValue_SetReal(&result, 0);
        return;
    }
    int32_t row = Arg_GetInt32(args, 1);
    RValue_SetReal(&result, row >= 0 && row < RowCount(args[0]) ? args[0].arr->rows[row].length : 0);
}

BUILTIN(F_ArrayHeight2d) { RValue_SetReal(&result, argc == 1 ? RowCount(args[0]) : 0); }

BUILTIN(F_ArrayGet) {
    LIBRARY_ARGS(2);
    if (!IsArray(args[0])) {
        Runtime_RaiseError("array_get :: argument 0 is not an array");
        return;
    }
    Direct_array_get(result, args[0], Arg_GetInt32(args, 1));
}

void ArraySet1d(RValue& result, int argc, RValue* args, SetForm form, const char* indexName) {
    if (!CheckArrayCall(argc, args, 3, "array_set")) return;
    int32_t index = Arg_GetInt32(args, 1);
    SetElement(result, args[0], index, LocateIndex(args[0], index), args[2], form, indexName);
}

BUILTIN(F_ArraySet) { ArraySet1d(result, argc, args, SET_PLAIN, "array_set"); }
BUILTIN(F_ArraySetPre) { ArraySet1d(result, argc, args, SET_PRE, "array_set_pre"); }
BUILTIN(F_ArraySetPost) { ArraySet1d(result, argc, args, SET_POST, "array_set_post"); }

BUILTIN(F_ArrayGet2d) {
    if (!CheckArrayCall(argc, args, 3, "array_get_2D")) return;
    int32_t row = Arg_GetInt32(args, 1), column = Arg_GetInt32(args, 2);
    int32_t index = Combine(row, column);
    Spot spot = index < 0 ? Locate(args[0], row, column) : LocateIndex(args[0], index);
    RValue_Free(&result);
    if (spot.element) {
        RValue_Copy(&result, spot.element);
    } else {
        result = RValue_Real(0);
        RaiseIndex("array_get_2d", spot);
    }
}

void ArraySet2d(RValue& result, int argc, RValue* args, SetForm form, const char* indexName) {
    if (!CheckArrayCall(argc, args, 4, "array_set_2d")) return;
    int32_t row = Arg_GetInt32(args, 1), column = Arg_GetInt32(args, 2);
    int32_t index = Combine(row, column);
    Spot spot = index < 0 ? Locate(args[0], row, column) : LocateIndex(args[0], index);
    SetElement(result, args[0], index, spot, args[3], form, indexName);
}

BUILTIN(F_ArraySet2d) { ArraySet2d(result, argc, args, SET_PLAIN, "array_set_2d"); }
BUILTIN(F_ArraySet2dPre) { ArraySet2d(result, argc, args, SET_PRE, "array_set_2d_pre"); }
BUILTIN(F_ArraySet2dPost) { ArraySet2d(result, argc, args, SET_POST, "array_set_2d_post"); }

BUILTIN(F_ArrayEquals) {
    RValue_Free(&result);
    result = RValue_Bool(false);
    if (argc != 2) {
        Runtime_RaiseError("array_equals :: takes 2 arguments");
        return;
    }
    if (!IsArray(args[0])) {
        Runtime_RaiseError("array_equals :: argument 0 is not an array");
        return;
    }
    if (!IsArray(args[1])) {
        Runtime_RaiseError("array_equals :: argument 1 is not an array");
        return;
    }
    RefArray* a = args[0].arr;
    RefArray* b = args[1].arr;
    int32_t rows = a ? a->rowCount : 0;
    if (rows != (b ? b->rowCount : 0)) return;
    for (int32_t r = 0; r < rows; ++r) {
        if (a->rows[r].length != b->rows[r].length) return;
        for (int32_t k = 0; k < a->rows[r].length; ++k)
            if (RValue_Compare(&b->rows[r].items[k], &a->rows[r].items[k], CompareEpsilon, false) != 0) return;
    }
    result = RValue_Bool(true);
}

BUILTIN(F_ArrayCreate) {
    LIBRARY_ARGS(1);
    int32_t size = Arg_GetInt32(args, 0);
    RValue_SetNewArray(&result);
    if (size <= 0) return;
    if (argc < 2) {
        // Growing zero-fills, and a zeroed element is the real 0: writing the last element of each
        // row makes the whole array.
        RValue zero = RValue_Real(0);
        int32_t lastRow = (size - 1) / ARRAY_INDEX_STRIDE;
        for (int32_t row = 0; row <= lastRow; ++row)
            RefArray_SetValue(&result, &zero, row == lastRow ? size - 1 : row * ARRAY_INDEX_STRIDE + ARRAY_INDEX_STRIDE - 1);
        return;
    }
    for (int32_t k = size - 1; k >= 0; --k) RefArray_SetValue(&result, &args[1], k);
}

BUILTIN(F_ArrayCopy) {
    if (argc != 5) {
        Runtime_RaiseError("array_copy :: takes 5 arguments");
        return;
    }
    if (!IsArray(args[0])) {
        Runtime_RaiseError("array_copy :: argument 0 is not an array");
        return;
    }
    if (!IsArray(args[2])) {
        Runtime_RaiseError("array_copy :: argument 2 is not an array");
        return;
    }
    int32_t destination = Arg_GetInt32(args, 1), source = Arg_GetInt32(args, 3), length = Arg_GetInt32(args, 4);
    if (length <= 0) return;
    // The source range is read whole before anything is written, so a copy within one array is right
    // whichever way the ranges overlap (copying element by element from the last one is right only
    // when the destination lies above the source). Only elements that exist are visited, so a long
    // length over a small array costs nothing.
    struct Item {
        int64_t offset;
        RValue value;
    };
    std::vector<Item> items;
    RefArray* a = args[2].arr;
    int64_t first = source, last = (int64_t)source + length - 1;
    for (int32_t r = (a ? a->rowCount : 0) - 1; r >= 0; --r) {
        int64_t rowStart = (int64_t)r * ARRAY_INDEX_STRIDE;
        for (int32_t c = a->rows[r].length - 1; c >= 0; --c) {
            int64_t index = rowStart + c;
            if (index < first || index > last) continue;
            Item item{index - first, {}};
            RValue_Copy(&item.value, &a->rows[r].items[c]);
            items.push_back(item);
        }
    }
    for (Item& item : items) {
        int64_t target = destination + item.offset;
        if (target >= 0 && target <= INT32_MAX) RefArray_SetValue(&args[0], &item.value, (int32_t)target);
        RValue_Free(&item.value);
    }
}

// ---- Type tests: the whole 32-bit kind field must match ----

template <uint32_t kind>
BUILTIN(F_IsKind) {
    LIBRARY_ARGS(1);
    RValue_SetReal(&result, args[0].kind == kind ? 1 : 0);
}

// A value without a real reading counts as 0 without a report: the reading runs while errors are caught.
double CaughtReal(const RValue* args) {
    bool savedCatch = Error_CatchMode, savedRaised = Error_Raised;
    Error_CatchMode = true;
    double d = Arg_GetReal(args, 0);
    Error_CatchMode = savedCatch;
    Error_Raised = savedRaised;
    return d;
}

BUILTIN(F_IsNan) { LIBRARY_ARGS(1); RValue_SetReal(&result, std::isnan(CaughtReal(args)) ? 1 : 0); }
BUILTIN(F_IsInfinity) { LIBRARY_ARGS(1); RValue_SetReal(&result, std::isinf(CaughtReal(args)) ? 1 : 0); }

BUILTIN(F_Typeof) { LIBRARY_ARGS(1); RValue_AssignString(&result, RValue_KindName(&args[0])); }

BUILTIN(F_Real) {
    LIBRARY_ARGS(1);
    RValue_SetReal(&result, args[0].Kind() == VALUE_REAL ? args[0].real : RValue_ToReal(&args[0]));
}
BUILTIN(F_Bool) {
    LIBRARY_ARGS(1);
    bool b = RValue_ToBool(&args[0]);
    RValue_Free(&result);
    result = RValue_Bool(b);
}
BUILTIN(F_Int64) {
    LIBRARY_ARGS(1);
    int64_t n = RValue_ToInt64(&args[0]);
    RValue_Free(&result);
    result = RValue_Int64(n);
}
BUILTIN(F_Ptr) {
    LIBRARY_ARGS(1);
    void* p = RValue_ToPtr(&args[0]);
    RValue_Free(&result);
    result = RValue_Ptr(p);
}

}  // namespace

void Direct_array_get(RValue& result, RValue& array, int32_t index) {
    RValue_Free(&result);
    if (!IsArray(array)) {
        result = RValue_Undefined();
        return;
    }
    Spot spot = LocateIndex(array, index);
    if (spot.element) {
        RValue_Copy(&result, spot.element);
        return;
    }
    result = RValue_Real(0);
    Runtime_RaiseError("array_get :: Index [%d,%d] out of range [%d,%d]", spot.row, spot.column, spot.rowCount,
                       spot.rowLength);
}

void Direct_array_set(RValue& array, int32_t index, const RValue& value) {
    if (!IsArray(array)) {
        Runtime_RaiseError("array_set :: argument 0 is not an array");
        return;
    }
    RValue unused = RValue_Undefined();
    SetElement(unused, array, index, LocateIndex(array, index), value, SET_PLAIN, "array_set");
}

void Library_RegisterArrayFunctions() {
    Function_Add("array_length_1d", F_ArrayLength1d, 1);
    Function_Add("array_length_2d", F_ArrayLength2d, 2);
    Function_Add("array_height_2d", F_ArrayHeight2d, 1);
    Function_Add("array_get", F_ArrayGet, 2);
    Function_Add("array_set", F_ArraySet, 3);
    Function_Add("array_set_pre", F_ArraySetPre, 3);
    Function_Add("array_set_post", F_ArraySetPost, 3);
    Function_Add("array_get_2D", F_ArrayGet2d, 3);
    Function_Add("array_set_2D", F_ArraySet2d, 4);
    Function_Add("array_set_2D_pre", F_ArraySet2dPre, 4);
    Function_Add("array_set_2D_post", F_ArraySet2dPost, 4);
    Function_Add("array_equals", F_ArrayEquals, 2);
    Function_Add("array_create", F_ArrayCreate, -1);
    Function_Add("array_copy", F_ArrayCopy, 5);

    Function_Add("is_real", F_IsKind<VALUE_REAL>, 1);
    Function_Add("is_string", F_IsKind<VALUE_STRING>, 1);
    Function_Add("is_array", F_IsKind<VALUE_ARRAY>, 1);
    Function_Add("is_ptr", F_IsKind<VALUE_PTR>, 1);
    Function_Add("is_vec3", F_IsKind<VALUE_VEC3>, 1);
    Function_Add("is_undefined", F_IsKind<VALUE_UNDEFINED>, 1);
    Function_Add("is_int32", F_IsKind<VALUE_INT32>, 1);
    Function_Add("is_vec4", F_IsKind<VALUE_VEC4>, 1);
    Function_Add("is_matrix", F_IsKind<VALUE_VEC44>, 1);
    Function_Add("is_int64", F_IsKind<VALUE_INT64>, 1);
    Function_Add("is_bool", F_IsKind<VALUE_BOOL>, 1);
    Function_Add("is_nan", F_IsNan, 1);
    Function_Add("is_infinity", F_IsInfinity, 1);

    Function_Add("typeof", F_Typeof, 1);
    Function_Add("real", F_Real, 1);
    Function_Add("bool", F_Bool, 1);
    Function_Add("int64", F_Int64, 1);
    Function_Add("ptr", F_Ptr, 1);
}
