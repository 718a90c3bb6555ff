// Nested containers: maps and lists that own child maps and lists through the nesting mark
// [g_qs_mark_t, child handle], the finds that give the child back, and the destruction of maps and
// lists, which takes their marked children with them.
#include <vector>

#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

namespace {

// The mark of a child: the very handle array the caller passed, held by reference, so the child's
// later destruction is seen through the parent too.
Value Mark(const Value& child) { return Value::Array(global[g::g_qs_mark_t], child); }

// The parent now holds marks: its destruction and qs_list_find_index look at its entries one by
// one. Written into the handle array itself, so every holder sees it; never cleared.
void FlagParent(const Value& parent) { Shared(parent)[3] = global[g::g_qs_has_mark_t]; }

// Whether the handle was flagged as holding marks (element 3 the has-mark tag itself).
bool HasMarks(const Value& h) { return h.Length() > 3 && Same(h.Peek(3), global[g::g_qs_has_mark_t].Peek()); }

// Stores the child's mark under the key: `replace` overwrites a present key, otherwise a present
// key keeps its value and the new mark is dropped. Either way the parent is flagged.
Value StoreChild(Args args, const Kind& childKind, bool replace) {
    Value parent = args[0];
    if (!Check(parent, kMap)) return 0;
    Value child = args[2];
    if (!Check(child, childKind)) return 0;
    Value mark = Mark(child);
    Value id = Id(parent);
    Value key = args[1];
    if (replace) b::ds_map_replace(id, key, mark);
    else b::ds_map_add(id, key, mark);
    FlagParent(parent);
    return 0;
}

// Replaces the handle at a list position by its mark.
Value MarkPosition(Args args, const Kind& entryKind) {
    Value parent = args[0];
    if (!Check(parent, kList)) return 0;
    Value id = Id(parent);
    Value position = args[1];
    Value entry = b::ds_list_find_value(id, position);
    if (!Check(entry, entryKind)) return 0;
    b::ds_list_set(id, position, Mark(entry));
    FlagParent(parent);
    return 0;
}

// The handles whose destruction is under way, outermost first. A container marked inside itself or
// inside one of its own descendants would otherwise send the walk round that cycle without end;
// met again, it is left to the destruction already under way.
std::vector<const RefArray*>& Destroying() {
    static std::vector<const RefArray*> handles;
    return handles;
}

bool BeingDestroyed(const Value& h) {
    if (!is_array(h)) return false;
    for (const RefArray* a : Destroying())
        if (a == h.v.arr) return true;
    return false;
}

void DestroyChild(const Value& entry) {
    if (!IsMark(entry)) return;
    Value child = entry.Peek(1);
    if (BeingDestroyed(child)) return;
    if (HeadIs(child, 0, g::g_qs_map_t)) s::qs_map_destroy(child);
    else s::qs_list_destroy(child);
}

// Keeps the handle on the list of destructions under way for as long as its walk runs.
struct DestroyingScope {
    explicit DestroyingScope(const Value& h) { Destroying().push_back(h.v.arr); }
    ~DestroyingScope() { Destroying().pop_back(); }
    DestroyingScope(const DestroyingScope&) = delete;
    DestroyingScope& operator=(const DestroyingScope&) = delete;
};

}  // namespace

TSL_SCRIPT(qs_map_add_map) { return StoreChild(args, kMap, false); }
TSL_SCRIPT(qs_map_replace_map) { return StoreChild(args, kMap, true); }
TSL_SCRIPT(qs_map_add_list) { return StoreChild(args, kList, false); }
TSL_SCRIPT(qs_map_replace_list) { return StoreChild(args, kList, true); }

TSL_SCRIPT(qs_list_mark_as_list) { return MarkPosition(args, kList); }
TSL_SCRIPT(qs_list_mark_as_map) { return MarkPosition(args, kMap); }

// The value under the key; a marked child comes back as its handle.
TSL_SCRIPT(qs_map_find_value) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return Unmark(b::ds_map_find_value(Id(h), args[1]));
}

// The value at the position; a marked child comes back as its handle.
TSL_SCRIPT(qs_list_find_value) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    return Unmark(b::ds_list_find_value(Id(h), args[1]));
}

// The first position whose value equals the given one, a mark counting as its child's handle; -1
// when none does. Only a list flagged as holding marks is searched entry by entry.
TSL_SCRIPT(qs_list_find_index) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    Value id = Id(h);
    Value wanted = args[1];
    if (!HasMarks(h)) return b::ds_list_find_index(id, wanted);
    Value size = b::ds_list_size(id);
    for (Value i = 0; i < size; ++i)
        if (Unmark(b::ds_list_find_value(id, i)) == wanted) return i;
    return -1;
}

// Destroys the map, first its marked children depth-first in the map's key order; the handle then
// holds -1 and the destroy's trace, for every holder.
TSL_SCRIPT(qs_map_destroy) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    Value id = Id(h);
    if (HasMarks(h)) {
        DestroyingScope scope(h);
        Value key = b::ds_map_find_first(id);
        Value size = b::ds_map_size(id);
        for (Value i = 0; i < size; ++i) {
            DestroyChild(b::ds_map_find_value(id, key));
            key = b::ds_map_find_next(id, key);
        }
    }
    b::ds_map_destroy(id);
    Tombstone(h, kMap);
    return 0;
}

// Destroys the list, first its marked children depth-first in position order.
TSL_SCRIPT(qs_list_destroy) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    Value id = Id(h);
    if (HasMarks(h)) {
        DestroyingScope scope(h);
        Value size = b::ds_list_size(id);
        for (Value i = 0; i < size; ++i) DestroyChild(b::ds_list_find_value(id, i));
    }
    b::ds_list_destroy(id);
    Tombstone(h, kList);
    return 0;
}
