// What every checked-container script shares: the kinds with their tags and misuse reports, the
// type and liveness checks an operation begins with, and the traces a create or a destroy records.
#pragma once
#include "game_code.h"

namespace qs {

using namespace tsl;

// A container kind: the global holding its tag, its live-tracking map and its two misuse reports.
struct Kind {
    GlobalId tag;
    GlobalId active;
    ScriptFunction mismatch;
    ScriptFunction amiss;
};

inline constexpr Kind kStack{g::g_qs_stack_t, g::g_qs_active_stacks, &tsl_Script_qs_impl_stack_mismatch,
                             &tsl_Script_qs_impl_stack_amiss};
inline constexpr Kind kQueue{g::g_qs_queue_t, g::g_qs_active_queues, &tsl_Script_qs_impl_queue_mismatch,
                             &tsl_Script_qs_impl_queue_amiss};
inline constexpr Kind kList{g::g_qs_list_t, g::g_qs_active_lists, &tsl_Script_qs_impl_list_mismatch,
                            &tsl_Script_qs_impl_list_amiss};
inline constexpr Kind kMap{g::g_qs_map_t, g::g_qs_active_maps, &tsl_Script_qs_impl_map_mismatch,
                           &tsl_Script_qs_impl_map_amiss};
inline constexpr Kind kPriority{g::g_qs_priority_t, g::g_qs_active_priorities,
                                &tsl_Script_qs_impl_priority_mismatch, &tsl_Script_qs_impl_priority_amiss};
inline constexpr Kind kGrid{g::g_qs_grid_t, g::g_qs_active_grids, &tsl_Script_qs_impl_grid_mismatch,
                            &tsl_Script_qs_impl_grid_amiss};

// Whether v is an array of more than `count` elements whose element 0 is the array held in `tag`
// itself: identity, never equal content. Element 0 of a shorter array is not read.
template <class V>
inline bool HeadIs(const V& v, int32_t count, GlobalId tag) {
    return v.Length() > count && Same(v.Peek(0), global[tag].Peek());
}

// The type check of kind k: an array of more than two elements headed by the kind's tag.
template <class V>
inline bool IsKind(const V& h, const Kind& k) {
    return HeadIs(h, 2, k.tag);
}

// The liveness check of a handle that passed its type check: element 1 not below 0, compared as
// the script language compares (a real within CompareEpsilon of 0 is not below it).
bool IsAliveSlow(ValueRef id);
template <class V>
inline bool IsAlive(const V& h) {
    ValueRef id = h.Peek(1);
    if (id.IsReal()) return id.Raw().real >= -CompareEpsilon;
    return IsAliveSlow(id);
}

// The type check, then the liveness check. A failure runs the kind's report and gives false; the
// operation then returns 0 without touching the runtime structure.
inline bool Check(const Value& h, const Kind& k) {
    if (!IsKind(h, k)) {
        CallScript(k.mismatch, h);
        return false;
    }
    if (!IsAlive(h)) {
        CallScript(k.amiss, h);
        return false;
    }
    return true;
}

// The runtime id a handle holds (element 1).
template <class V>
inline Value Id(const V& h) {
    return Value(h.Peek(1));
}

// A handle of any kind, live or destroyed: element 0 is a kind tag, an array whose own element 0 is
// the type marker itself. Marks and g_qs_error are not handles (their tags hold a text there).
inline bool IsAnyHandle(const Value& v) {
    return v.Length() >= 1 && v.Peek(0).Length() >= 1 && Same(v.Peek(0).Peek(0), global[g::g_qs_type_t].Peek());
}

// A nesting mark: an array of more than one element headed by the mark tag itself.
inline bool IsMark(const Value& v) { return HeadIs(v, 1, g::g_qs_mark_t); }

// A value as the finds give it: a mark by its child handle, anything else as it is.
inline Value Unmark(Value v) {
    if (IsMark(v)) return Value(v.Peek(1));
    return v;
}

// The trace a create or a destroy records: the call stack while call stacks are on, else undefined.
inline Value Trace() { return global[g::g_qs_debug_callstack] ? b::debug_get_callstack() : Value(); }

// A new live handle [tag, id, trace] of kind k, entered in the kind's live-tracking map while
// tracking is on.
inline Value NewHandle(const Kind& k, const Value& id, const Value& trace) {
    Value h = Value::Array(global[k.tag], id, trace);
    if (global[g::g_qs_debug_active]) b::ds_map_set(global[k.active], id, trace);
    return h;
}

// The end of a destroy once the runtime structure is gone: the id leaves the live-tracking map
// (while tracking is on), and the handle array itself, seen by every holder, takes -1 and the
// destroy's trace.
inline void Tombstone(const Value& h, const Kind& k) {
    Value id = Id(h);
    if (global[g::g_qs_debug_active]) b::ds_map_delete(global[k.active], id);
    Shared(h)[1] = -1;
    Shared(h)[2] = Trace();
}

// The text of every string element of a recorded call stack, each after CR LF and two blanks; the
// trailing number and any other element are skipped.
Value StackLines(const Value& trace);

}  // namespace qs
