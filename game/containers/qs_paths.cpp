// Path access: qs_get and qs_set walk nested containers one step an argument (a text is a map key,
// a number a list position, a pair or a two-element array a grid cell), each level through the
// checked operation of its kind. qs_xy makes the pairs, reusing those a walk has finished with.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

namespace {

enum class StepKind { MapKey, ListPosition, Pair, Cell, Invalid };

StepKind Classify(ValueRef k) {
    if (is_string(k)) return StepKind::MapKey;
    if (is_real(k) || is_int32(k) || is_int64(k) || is_bool(k)) return StepKind::ListPosition;
    int32_t n = k.Length();
    if (n == 3 && Same(k.Peek(0), global[g::g_qs_pair_t].Peek())) return StepKind::Pair;
    if (n == 2) return StepKind::Cell;
    return StepKind::Invalid;
}

// A pair has served its one step: back to the pool for the next qs_xy.
void ReturnPair(ValueRef pair) { b::ds_stack_push(global[g::g_qs_pairs], pair); }

void ReportInvalid(const Value& step, int position) {
    Value message = b::string(step) + Value("(argument[") + b::string(position) + Value("]) is not a valid index.");
    b::show_error(message, true);
}

// One reading step from v by k, the argument at `position`; an invalid step leaves v as it was.
// A live map or list is read here as its checked find reads it; any other value goes to the
// checked find itself, which reports it from its own frame.
template <class V>
Value ReadStep(const V& v, ValueRef k, int position) {
    switch (Classify(k)) {
    case StepKind::MapKey:
        if (IsKind(v, kMap) && IsAlive(v)) return Unmark(b::ds_map_find_value(Id(v), k));
        return s::qs_map_find_value(v, k);
    case StepKind::ListPosition:
        if (IsKind(v, kList) && IsAlive(v)) return Unmark(b::ds_list_find_value(Id(v), k));
        return s::qs_list_find_value(v, k);
    case StepKind::Pair: {
        Value cell = s::qs_grid_get(v, k.Peek(1), k.Peek(2));
        ReturnPair(k);
        return cell;
    }
    case StepKind::Cell:
        return s::qs_grid_get(v, k.Peek(0), k.Peek(1));
    case StepKind::Invalid:
        break;
    }
    ReportInvalid(Value(k), position);
    return Value(v);
}

}  // namespace

// A grid-cell step: a pooled pair when one is free, else a new one.
TSL_SCRIPT(qs_xy) {
    Value pool = global[g::g_qs_pairs];
    if (b::ds_stack_empty(pool)) return Value::Array(global[g::g_qs_pair_t], args[0], args[1]);
    Value pair = b::ds_stack_pop(pool);
    Shared(pair)[1] = args[0];
    Shared(pair)[2] = args[1];
    return pair;
}

// The value at the end of the path; the container itself when there are no steps.
TSL_SCRIPT(qs_get) {
    int steps = args.Count() - 1;
    if (steps <= 0) return args[0];
    // The container is read where it lies; each level after it is held.
    Value v = ReadStep(args.Peek(0), args.Peek(1), 1);
    for (int i = 2; i <= steps; ++i) v = ReadStep(v, args.Peek(i), i);
    return v;
}

// Writes the last argument at the end of the path; the leading steps only read, and nothing is
// created on the way.
TSL_SCRIPT(qs_set) {
    int count = args.Count();
    Value v = args[0];
    for (int i = 1; i <= count - 3; ++i) v = ReadStep(v, args.Peek(i), i);
    int last = count - 2;
    ValueRef k = args.Peek(last);
    ValueRef value = args.Peek(count - 1);
    switch (Classify(k)) {
    case StepKind::MapKey:
        s::qs_map_set(v, k, value);
        break;
    case StepKind::ListPosition:
        s::qs_list_set(v, k, value);
        break;
    case StepKind::Pair:
        s::qs_grid_set(v, k.Peek(1), k.Peek(2), value);
        ReturnPair(k);
        break;
    case StepKind::Cell:
        s::qs_grid_set(v, k.Peek(0), k.Peek(1), value);
        break;
    case StepKind::Invalid:
        ReportInvalid(Value(k), last);
        break;
    }
    return 0;
}
