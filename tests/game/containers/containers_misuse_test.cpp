// Handles and their misuse: every report produced by the misuse that causes it, the identity of
// tags, a destruction seen through every holder, and the start-up run twice.
#include <functional>

#include "containers_fixture.h"
#include "core/run.h"

namespace containers_test {
namespace {

// The text form the runtime gives a value (what the dumps quote).
std::string Text(const Value& v) { return b::string(v).Text(); }

TEST_F(Containers, EachMisuseGivesItsReport) {
    CONTAINERS_FRAME();
    Value list = s::qs_list_create();
    Value queue = s::qs_queue_create();
    Value grid = s::qs_grid_create(2, 2);
    Value doneMap = s::qs_map_create();
    s::qs_map_destroy(doneMap);
    global[g::g_qs_debug_callstack] = 0;
    Value quietList = s::qs_list_create();
    s::qs_list_destroy(quietList);
    Value quietPriority = s::qs_priority_create();
    s::qs_priority_destroy(quietPriority);
    global[g::g_qs_debug_callstack] = 1;
    Value map = s::qs_map_create();
    Value child = s::qs_map_create();
    s::qs_map_set(map, "a", 1);
    s::qs_map_set(map, "m", child);

    const std::string listId = Text(list.Peek(1)), queueId = Text(queue.Peek(1)), gridId = Text(grid.Peek(1));
    struct Case {
        const char* what;
        std::function<Value()> misuse;
        std::string report;
        Value result = 0;   // what the operation gives after its report
    };
    const Case cases[] = {
        {"a number as a stack", [] { return s::qs_stack_pop(5); }, "Expected a stack, got `5` (number)"},
        {"a text as a queue", [] { return s::qs_queue_size("q"); }, "Expected a queue, got `q` (string)"},
        {"a queue handle as a list", [&] { return s::qs_list_add(queue, 1); },
         "Expected a list, got qs::queue (id " + queueId + "), created from" + Trace("qs_queue_create")},
        {"the error value as a map", [] { return s::qs_map_size(global[g::g_qs_error]); },
         "Expected a map, got `" + Text(global[g::g_qs_error]) + "` (array)"},
        {"a grid handle as a priority queue", [&] { return s::qs_priority_add(grid, 1, 2); },
         "Expected a priority, got qs::grid (id " + gridId + "), created from" + Trace("qs_grid_create")},
        {"undefined as a grid", [] { return s::qs_grid_width(Value()); }, "Expected a grid, got `undefined` (undefined)"},
        {"a destroyed map", [&] { return s::qs_map_size(doneMap); },
         "This map is already destroyed from:" + Trace("qs_map_destroy")},
        {"a destroyed map destroyed again", [&] { return s::qs_map_destroy(doneMap); },
         "This map is already destroyed from:" + Trace("qs_map_destroy")},
        {"a list destroyed with call stacks off", [&] { return s::qs_list_size(quietList); },
         "This list is already destroyed.\r\n(qs_debug_callstack is disabled)"},
        {"a priority queue destroyed with call stacks off", [&] { return s::qs_priority_size(quietPriority); },
         "This priority is already destroyed.\r\n(qs_debug_callstack is disabled)"},
        {"an unknown kind code", [&] { return s::qs_exists(map, 7); }, "Not a known ds_type `7` for qs_exists"},
        // The walk goes on with the value it had: key a's 1.
        {"an undefined path step", [&] { return s::qs_get(map, "a", Value()); },
         "undefined(argument[2]) is not a valid index.", 1},
        // The step's own position, not the value's (3).
        {"a three-element non-pair as the last step of a write",
         [&] { return s::qs_set(map, "m", Value::Array(1, 2, 3), 5); },
         Text(Value::Array(1, 2, 3)) + "(argument[2]) is not a valid index."},
        {"a read with no argument", [] { return s::qs_get(); }, "referencing argument index out of range 0", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_.ExpectError(c.report);
        Value result = c.misuse();
        EXPECT_TRUE(Same(result, c.result)) << Text(result);
    }
    // The failed operations changed nothing.
    EXPECT_EQ(s::qs_map_size(map), Value(2));
    EXPECT_EQ(s::qs_map_size(child), Value(0));
    EXPECT_EQ(s::qs_list_size(list), Value(0));
}

// Tags are recognised by identity: neither a handle too short to be one nor an array of the same
// content as the map tag passes, though both hold a live map's id.
TEST_F(Containers, OnlyTheTagItselfMakesAHandle) {
    CONTAINERS_FRAME();
    Value map = s::qs_map_create();
    Value id = map.Peek(1);
    Value shortHandle = Value::Array(global[g::g_qs_map_t], id);
    Value lookAlike = Value::Array(Value::Array(global[g::g_qs_type_t], "map"), id, Value());
    game_.ExpectError("Expected a map, got `" + Text(shortHandle) + "` (array)");
    EXPECT_EQ(s::qs_map_set(shortHandle, "k", 1), Value(0));
    // A look-alike tag still dumps as a handle: the dump looks for the type marker, not the tag.
    game_.ExpectError("Expected a map, got qs::map (id " + Text(id) + ")");
    EXPECT_EQ(s::qs_map_set(lookAlike, "k", 1), Value(0));
    EXPECT_EQ(s::qs_map_size(map), Value(0));

    // qs_exists asks the runtime too; a handle of another kind or a plain value is simply no map.
    EXPECT_EQ(s::qs_exists(map, 1), Value(1));
    EXPECT_EQ(s::qs_exists(map, 2), Value(0));
    EXPECT_EQ(s::qs_exists(lookAlike, 1), Value(0));
    EXPECT_EQ(s::qs_exists(Value(), 1), Value(0));
    EXPECT_EQ(s::qs_exists("map", 1), Value(0));
    s::qs_map_destroy(map);
    EXPECT_EQ(s::qs_exists(map, 1), Value(0));
    // The runtime id, of any handle, destroyed or not; other values as they are.
    EXPECT_EQ(s::qs_get_index(map), Value(-1));
    EXPECT_EQ(s::qs_get_index(4), Value(4));
    Value empty = Value::Array();
    EXPECT_TRUE(Same(s::qs_get_index(empty), empty));
}

// A second run of the start-up (a restart runs the extension start-up functions again) keeps the
// tags, so the handles made before it stay valid.
TEST_F(Containers, TheStartUpRunTwiceLeavesHandlesValid) {
    Value map, tag;
    {
        CONTAINERS_FRAME();
        map = s::qs_map_create();
        s::qs_map_set(map, "k", 7);
        tag = global[g::g_qs_map_t];
        s::qs_init();
        EXPECT_TRUE(Same(Value(global[g::g_qs_map_t]), tag));
        EXPECT_EQ(s::qs_map_find_value(map, "k"), Value(7));
    }
    Command_RestartGame();
    game_.Step(2);
    ASSERT_TRUE(game_.Running());
    CONTAINERS_FRAME();
    EXPECT_TRUE(Same(Value(global[g::g_qs_map_t]), tag));
    EXPECT_EQ(s::qs_map_find_value(map, "k"), Value(7));
}

// The start-up's shared values: the options, the JSON buffers and the escape table.
TEST_F(Containers, TheStartUpMakesTheSharedValues) {
    CONTAINERS_FRAME();
    struct Option {
        GlobalId id;
        double value;
    };
    for (Option o : {Option{g::g_qs_debug_callstack, 1}, Option{g::g_qs_debug_active, 0}, Option{g::g_qs_debug_json_encode, 1},
                     Option{g::g_qs_debug_base16_write, 1}, Option{g::g_qs_option_max_json_depth, 100},
                     Option{g::g_qs_option_no_json_mark, 0}, Option{g::g_qs_impl_base16_map, -1}})
        EXPECT_EQ(Value(global[o.id]), Value(o.value)) << o.id.id;
    Value nan = global[g::qs_json_std_mathnf_not_a_number];
    EXPECT_TRUE(is_real(nan));
    EXPECT_NE(nan.Real(), nan.Real());
    EXPECT_STREQ(Value(Value(global[g::g_qs_list_t]).Peek(1)).Text(), "list");
    EXPECT_TRUE(Same(Value(global[g::g_qs_list_t]).Peek(0), Value(global[g::g_qs_type_t])));
    EXPECT_TRUE(Same(Value(global[g::g_qs_error]).Peek(0), Value(global[g::g_qs_error_t])));
    for (GlobalId buffer : {g::g_qs_json_buffer, g::g_qs_json_strbuf}) {
        Value id = global[buffer];
        EXPECT_GE(id.Real(), 0);
    }

    // The character written after a backslash: " \ tab CR LF BS FF escape, / and the rest do not.
    Value escapes = global[g::g_qs_json_encode_str_esc];
    ASSERT_EQ(escapes.Length(), 256);
    int escaped = 0;
    for (int code = 0; code < 256; ++code) {
        double expected = -1;
        switch (code) {
        case 34: expected = 34; break;
        case 92: expected = 92; break;
        case 9: expected = 116; break;
        case 13: expected = 114; break;
        case 10: expected = 110; break;
        case 8: expected = 98; break;
        case 12: expected = 102; break;
        }
        escaped += expected >= 0;
        EXPECT_EQ(escapes.Peek(code).Real(), expected) << code;
    }
    EXPECT_EQ(escaped, 7);
    EXPECT_EQ(escapes.Peek(47).Real(), -1);
}

// A handle is one array however many hold it: destroyed through one holder, it is destroyed for
// every other, the report naming where.
TEST_F(Containers, ADestructionIsSeenByEveryHolder) {
    CONTAINERS_FRAME();
    Value parent = s::qs_map_create();
    Value child = s::qs_map_create();
    s::qs_map_set(parent, "child", child);
    s::qs_map_destroy(child);
    Value held = s::qs_map_find_value(parent, "child");
    EXPECT_TRUE(Same(held, child));
    EXPECT_EQ(Value(held.Peek(1)), Value(-1));
    game_.ExpectError("This map is already destroyed from:" + Trace("qs_map_destroy"));
    EXPECT_EQ(s::qs_map_size(held), Value(0));

    // The same through a list entry, for a stack.
    Value stack = s::qs_stack_create();
    Value list = s::qs_list_create();
    s::qs_list_add(list, stack);
    s::qs_stack_destroy(s::qs_list_find_value(list, 0));
    EXPECT_EQ(Value(stack.Peek(1)), Value(-1));
    game_.ExpectError("This stack is already destroyed from:" + Trace("qs_stack_destroy"));
    s::qs_stack_push(stack, 1);
}

}  // namespace
}  // namespace containers_test
