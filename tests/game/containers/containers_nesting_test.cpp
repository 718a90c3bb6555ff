// Nested containers: marks, the has-mark tag, the finds through marks, and the destruction of maps
// and lists with their marked children.
#include <functional>

#include "containers_fixture.h"

namespace containers_test {
namespace {

bool Flagged(const Value& h) { return h.Length() == 4 && Same(h.Peek(3), Value(global[g::g_qs_has_mark_t])); }
Value Element(const Value& h, int i) { return h.Peek(i); }

// A flagged map holding a marked map holding a marked list: the destroy takes the list, then the
// child map, then the parent, each recording a call stack one level shallower than the last.
TEST_F(Containers, AFlaggedMapDestroysItsMarkedChildrenDepthFirst) {
    CONTAINERS_FRAME();
    Value parent = s::qs_map_create();
    Value child = s::qs_map_create();
    Value list = s::qs_list_create();
    Value plain = s::qs_list_create();
    s::qs_list_add(list, 1, 2, 3);
    s::qs_map_add_list(child, "list", list);
    s::qs_map_add_map(parent, "child", child);
    s::qs_map_set(parent, "plain", plain);
    EXPECT_TRUE(Flagged(parent));
    EXPECT_TRUE(Flagged(child));
    EXPECT_EQ(list.Length(), 3);

    // The finds give the very handle stored; a copy of the parent holds the marks but no flag.
    EXPECT_TRUE(Same(s::qs_map_find_value(parent, "child"), child));
    EXPECT_TRUE(Same(s::qs_get(parent, "child", "list"), list));
    EXPECT_EQ(s::qs_get(parent, "child", "list", 2), Value(3));
    Value copy = s::qs_map_create();
    s::qs_map_copy(copy, parent);
    EXPECT_EQ(copy.Length(), 3);
    EXPECT_TRUE(Same(s::qs_map_find_value(copy, "child"), child));

    // The copy is destroyed alone: its marks are not followed.
    s::qs_map_destroy(copy);
    EXPECT_EQ(Element(copy, 1), Value(-1));
    EXPECT_EQ(s::qs_map_size(child), Value(1));

    Value ids[] = {Element(parent, 1), Element(child, 1), Element(list, 1)};
    s::qs_map_destroy(parent);
    for (const Value& h : {parent, child, list}) EXPECT_EQ(Element(h, 1), Value(-1));
    EXPECT_EQ(b::ds_exists(ids[0], 1), Value(false));
    EXPECT_EQ(b::ds_exists(ids[1], 1), Value(false));
    EXPECT_EQ(b::ds_exists(ids[2], 2), Value(false));
    // Each destroy's trace: the list's names both map destroys above its own.
    Value listTrace = list.Peek(2), childTrace = child.Peek(2), parentTrace = parent.Peek(2);
    ASSERT_EQ(listTrace.Length(), 5);
    EXPECT_STREQ(listTrace.Peek(0).Text(), "tsl_Script_qs_list_destroy:1");
    EXPECT_STREQ(listTrace.Peek(1).Text(), "tsl_Script_qs_map_destroy:1");
    EXPECT_STREQ(listTrace.Peek(2).Text(), "tsl_Script_qs_map_destroy:1");
    EXPECT_EQ(childTrace.Length(), 4);
    EXPECT_EQ(parentTrace.Length(), 3);
    EXPECT_TRUE(Flagged(parent)) << "the flag stays after the destroy";
    // The plainly stored list is not the parent's to destroy.
    EXPECT_EQ(Element(plain, 1).Real() >= 0, true);
    EXPECT_EQ(s::qs_list_size(plain), Value(0));
    // Reached through another holder, the child reports where the parent's destroy took it.
    game_.ExpectError("This map is already destroyed from:\r\n  tsl_Script_qs_map_destroy:1" + Trace("qs_map_destroy"));
    s::qs_map_find_value(child, "list");
}

TEST_F(Containers, AddingAMarkKeepsAPresentKeyAndStillFlags) {
    CONTAINERS_FRAME();
    Value parent = s::qs_map_create();
    Value first = s::qs_map_create();
    Value second = s::qs_list_create();
    s::qs_map_set(parent, "k", 5);
    s::qs_map_add_map(parent, "k", first);
    EXPECT_EQ(s::qs_map_find_value(parent, "k"), Value(5));
    EXPECT_TRUE(Flagged(parent));
    // A replace overwrites; the map it displaces stays alive and out of reach.
    s::qs_map_replace_map(parent, "m", first);
    s::qs_map_replace_list(parent, "m", second);
    EXPECT_TRUE(Same(s::qs_map_find_value(parent, "m"), second));
    s::qs_map_destroy(parent);
    EXPECT_EQ(Element(second, 1), Value(-1));
    EXPECT_GE(Element(first, 1).Real(), 0);
    // A child of the wrong kind is named in the report, and nothing is stored.
    Value other = s::qs_map_create();
    game_.ExpectError("Expected a list, got qs::map (id " + std::string(b::string(first.Peek(1)).Text()) +
                      "), created from" + Trace("qs_map_create"));
    s::qs_map_add_list(other, "x", first);
    EXPECT_EQ(other.Length(), 3);
    EXPECT_EQ(s::qs_map_size(other), Value(0));
}

TEST_F(Containers, ListPositionsAreMarkedInPlace) {
    CONTAINERS_FRAME();
    Value list = s::qs_list_create();
    Value childMap = s::qs_map_create();
    Value childList = s::qs_list_create();
    s::qs_list_add(list, "x", childMap, childList);
    // Before the marks the list is searched by the runtime, a handle by identity.
    EXPECT_EQ(s::qs_list_find_index(list, childList), Value(2));
    s::qs_list_mark_as_map(list, 1);
    s::qs_list_mark_as_list(list, 2);
    EXPECT_TRUE(Flagged(list));
    EXPECT_TRUE(Same(s::qs_list_find_value(list, 1), childMap));
    EXPECT_EQ(s::qs_list_find_index(list, childMap), Value(1));
    EXPECT_EQ(s::qs_list_find_index(list, "x"), Value(0));
    EXPECT_EQ(s::qs_list_find_index(list, Value::Array(1)), Value(-1));

    // A copy holds the marks but no flag: the runtime's search meets mark arrays, not handles.
    Value copy = s::qs_list_create();
    s::qs_list_copy(copy, list);
    EXPECT_TRUE(Same(s::qs_list_find_value(copy, 2), childList));
    EXPECT_EQ(s::qs_list_find_index(copy, childList), Value(-1));
    s::qs_list_destroy(copy);
    EXPECT_GE(Element(childList, 1).Real(), 0);

    // An entry that is already a mark, an entry of the other kind, a position past the end.
    struct Case {
        int position;
        bool asMap;
        std::string report;
    };
    const std::string mark =
        std::string("`").append(b::string(b::ds_list_find_value(list.Peek(1), 1)).Text()).append("` (array)");
    const Case cases[] = {
        {1, true, "Expected a map, got " + mark},
        {0, false, "Expected a list, got `x` (string)"},
        {9, true, "Expected a map, got `undefined` (undefined)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        game_.ExpectError(c.report);
        if (c.asMap) s::qs_list_mark_as_map(list, c.position);
        else s::qs_list_mark_as_list(list, c.position);
    }

    s::qs_list_destroy(list);
    EXPECT_EQ(Element(childMap, 1), Value(-1));
    EXPECT_EQ(Element(childList, 1), Value(-1));
}

// A child destroyed on its own before its parent is met dead by the parent's walk; a container
// marked inside itself is destroyed once, the walk not going round the cycle.
TEST_F(Containers, DeadChildrenAndCycles) {
    CONTAINERS_FRAME();
    Value parent = s::qs_map_create();
    Value child = s::qs_list_create();
    s::qs_map_add_list(parent, "c", child);
    s::qs_list_destroy(child);
    game_.ExpectError("This list is already destroyed from:" + Trace("qs_list_destroy"));
    s::qs_map_destroy(parent);
    EXPECT_EQ(Element(parent, 1), Value(-1));

    Value loop = s::qs_map_create();
    Value inner = s::qs_list_create();
    s::qs_map_add_map(loop, "self", loop);
    s::qs_map_add_list(loop, "inner", inner);
    s::qs_list_add(inner, loop);
    s::qs_list_mark_as_map(inner, 0);
    Value id = loop.Peek(1);
    s::qs_map_destroy(loop);
    EXPECT_EQ(Element(loop, 1), Value(-1));
    EXPECT_EQ(Element(inner, 1), Value(-1));
    EXPECT_EQ(b::ds_exists(id, 1), Value(false));
}

// While tracking is on, a create enters the id with its creation trace and a destroy takes it out.
TEST_F(Containers, LiveTrackingFollowsCreatesAndDestroys) {
    CONTAINERS_FRAME();
    Value untracked = s::qs_queue_create();
    global[g::g_qs_debug_active] = 1;
    struct Kind {
        std::function<Value()> create;
        std::function<void(const Value&)> destroy;
        GlobalId active;
    };
    const Kind kinds[] = {
        {[] { return s::qs_queue_create(); }, [](const Value& h) { s::qs_queue_destroy(h); }, g::g_qs_active_queues},
        {[] { return s::qs_stack_create(); }, [](const Value& h) { s::qs_stack_destroy(h); }, g::g_qs_active_stacks},
        {[] { return s::qs_list_create(); }, [](const Value& h) { s::qs_list_destroy(h); }, g::g_qs_active_lists},
        {[] { return s::qs_map_create(); }, [](const Value& h) { s::qs_map_destroy(h); }, g::g_qs_active_maps},
        {[] { return s::qs_priority_create(); }, [](const Value& h) { s::qs_priority_destroy(h); }, g::g_qs_active_priorities},
        {[] { return s::qs_grid_create(1, 1); }, [](const Value& h) { s::qs_grid_destroy(h); }, g::g_qs_active_grids},
    };
    for (const Kind& k : kinds) {
        Value active = global[k.active];
        Value h = k.create();
        Value id = h.Peek(1);
        EXPECT_EQ(b::ds_map_size(active), Value(1));
        EXPECT_TRUE(Same(b::ds_map_find_value(active, id), Value(h.Peek(2))));
        k.destroy(h);
        EXPECT_EQ(b::ds_map_size(active), Value(0));
    }
    // A handle made while tracking was off has no entry; its destroy takes nothing out.
    s::qs_queue_destroy(untracked);
    EXPECT_EQ(b::ds_map_size(global[g::g_qs_active_queues]), Value(0));
}

// With call stacks off a handle records none, at its create or at its destroy.
TEST_F(Containers, CallStacksOffRecordNoTrace) {
    CONTAINERS_FRAME();
    global[g::g_qs_debug_callstack] = 0;
    Value stack = s::qs_stack_create();
    EXPECT_TRUE(is_undefined(stack.Peek(2)));
    global[g::g_qs_debug_callstack] = 1;
    s::qs_stack_destroy(stack);
    EXPECT_TRUE(is_array(stack.Peek(2)));
    game_.ExpectError("This stack is already destroyed from:" + Trace("qs_stack_destroy"));
    s::qs_stack_copy(stack, s::qs_stack_create());
}

}  // namespace
}  // namespace containers_test
