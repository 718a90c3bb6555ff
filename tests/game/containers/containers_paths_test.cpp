// Path access through maps, lists and grids, the pooled grid-cell pairs, the adding operations,
// the dump, and the text forms with nested handles written as ids.
#include "containers_fixture.h"

namespace containers_test {
namespace {

std::string Text(const Value& v) { return b::string(v).Text(); }

// Game state as the game keeps it: a map of lists of maps, and a grid of maps.
struct State {
    Value root, players, first, second, grid, cell;
    State() {
        root = s::qs_map_create();
        players = s::qs_list_create();
        first = s::qs_map_create();
        second = s::qs_map_create();
        grid = s::qs_grid_create(5, 5);
        cell = s::qs_map_create();
        s::qs_map_set(first, "name", "ann");
        s::qs_map_set(second, "name", "bo");
        s::qs_list_add(players, first, second);
        s::qs_list_mark_as_map(players, 1);   // marked or plain, a path passes through
        s::qs_map_add_list(root, "players", players);
        s::qs_grid_set(grid, 3, 4, cell);
        s::qs_map_set(root, "grid", grid);
        s::qs_map_set(cell, "hp", 10);
    }
};

TEST_F(Containers, PathsReadAndWriteThroughMapsListsAndGrids) {
    CONTAINERS_FRAME();
    State st;
    EXPECT_TRUE(Same(s::qs_get(st.root), st.root)) << "no steps: the container itself";
    EXPECT_EQ(s::qs_get(st.root, "players", 0, "name"), Value("ann"));
    EXPECT_EQ(s::qs_get(st.root, "players", 1, "name"), Value("bo"));
    EXPECT_EQ(s::qs_get(st.root, "players", true, "name"), Value("bo")) << "a boolean is a list position";
    EXPECT_EQ(s::qs_get(st.root, "grid", Value::Array(3, 4), "hp"), Value(10));
    EXPECT_EQ(s::qs_get(st.root, "grid", s::qs_xy(3.7, 4), "hp"), Value(10));
    EXPECT_TRUE(is_undefined(s::qs_get(st.root, "missing")));

    EXPECT_EQ(s::qs_set(st.root, "players", 0, "name", "cy"), Value(0));
    EXPECT_EQ(s::qs_map_find_value(st.first, "name"), Value("cy"));
    s::qs_set(st.root, "grid", s::qs_xy(3, 4), "hp", 11);
    EXPECT_EQ(s::qs_map_find_value(st.cell, "hp"), Value(11));
    s::qs_set(st.root, "grid", Value::Array(0, 1), "dust");
    EXPECT_EQ(s::qs_grid_get(st.grid, 0, 1), Value("dust"));
    s::qs_set(st.root, "grid", s::qs_xy(1, 1), 7);
    EXPECT_EQ(s::qs_grid_get(st.grid, 1, 1), Value(7));
    s::qs_set(st.root, "players", 1, st.first);
    EXPECT_TRUE(Same(s::qs_list_find_value(st.players, 1), st.first)) << "a write stores the value plainly";
    s::qs_set(st.root, "score", 5);
    EXPECT_EQ(s::qs_map_find_value(st.root, "score"), Value(5));

    // A step that meets the wrong kind fails at its level with that kind's report.
    game_.ExpectError("Expected a list, got `undefined` (undefined)");
    s::qs_set(st.root, "missing", 1, 5);
    game_.ExpectError("Expected a map, got qs::list (id " + Text(st.players.Peek(1)) + "), created from" +
                      Trace("qs_list_create"));
    s::qs_get(st.root, "players", "name");
}

// A pair serves one step and goes back to the pool, from which the next qs_xy takes it.
TEST_F(Containers, PairsComeBackToThePoolAfterOneUse) {
    CONTAINERS_FRAME();
    Value grid = s::qs_grid_create(4, 4);
    s::qs_grid_set(grid, 3, 2, "x");
    Value a = s::qs_xy(3, 2);
    Value other = s::qs_xy(1, 1);
    EXPECT_FALSE(Same(a, other));
    EXPECT_EQ(a.Length(), 3);
    EXPECT_TRUE(Same(a.Peek(0), Value(global[g::g_qs_pair_t])));
    EXPECT_EQ(s::qs_get(grid, a), Value("x"));
    EXPECT_EQ(b::ds_stack_size(global[g::g_qs_pairs]), Value(1));
    Value again = s::qs_xy(0, 3);
    EXPECT_TRUE(Same(again, a)) << "the pooled array, with the new coordinates";
    EXPECT_EQ(Value(again.Peek(1)), Value(0));
    EXPECT_EQ(Value(again.Peek(2)), Value(3));
    EXPECT_EQ(b::ds_stack_size(global[g::g_qs_pairs]), Value(0));
    // A plain two-element cell reaches the same cell and is no pooled pair.
    Value plain = Value::Array(3, 2);
    EXPECT_EQ(s::qs_get(grid, plain), Value("x"));
    EXPECT_EQ(b::ds_stack_size(global[g::g_qs_pairs]), Value(0));
    // A three-element array that is no pair is no cell either.
    game_.ExpectError(Text(Value::Array(Value::Array("qs::xy"), 3, 2)) + "(argument[1]) is not a valid index.");
    s::qs_get(grid, Value::Array(Value::Array("qs::xy"), 3, 2));
}

TEST_F(Containers, AddingAndTheDump) {
    CONTAINERS_FRAME();
    Value list = s::qs_list_create();
    EXPECT_EQ(s::qs_list_add(list), Value(0));
    s::qs_list_add(list, 1, 2, 3);
    EXPECT_EQ(s::qs_list_size(list), Value(3));
    EXPECT_EQ(s::qs_list_find_value(list, 2), Value(3));
    Value stack = s::qs_stack_create();
    s::qs_stack_push(stack, 1, 2);
    EXPECT_EQ(s::qs_stack_top(stack), Value(2));
    EXPECT_EQ(s::qs_stack_pop(stack), Value(2));
    EXPECT_EQ(s::qs_stack_pop(stack), Value(1));
    EXPECT_TRUE(is_undefined(s::qs_stack_pop(stack)));
    Value queue = s::qs_queue_create();
    s::qs_queue_enqueue(queue, "a", "b");
    EXPECT_EQ(s::qs_queue_head(queue), Value("a"));
    EXPECT_EQ(s::qs_queue_tail(queue), Value("b"));
    EXPECT_EQ(s::qs_queue_write(queue), b::ds_queue_write(queue.Peek(1)));

    struct Case {
        Value value;
        std::string dump;
    };
    global[g::g_qs_debug_callstack] = 0;
    Value quiet = s::qs_list_create();
    s::qs_list_destroy(quiet);
    global[g::g_qs_debug_callstack] = 1;
    const std::string listId = Text(list.Peek(1));
    const Case cases[] = {
        {5, "`5` (number)"},
        {"text", "`text` (string)"},
        {list, "qs::list (id " + listId + "), created from" + Trace("qs_list_create")},
        {quiet, "qs::list (id -1)"},
        {Value::Array(global[g::g_qs_list_t], 4), std::string("`").append(Text(Value::Array(global[g::g_qs_list_t], 4))) + "` (array)"},
        {global[g::g_qs_map_t], std::string("`").append(Text(global[g::g_qs_map_t])) + "` (array)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(s::qs_debug_dump(c.value)), c.dump);
}

// The text forms write nested handles as their ids, with the warning the option asks for; marks
// go to the runtime writer as they are.
TEST_F(Containers, TextFormsWriteNestedHandlesAsIds) {
    CONTAINERS_FRAME();
    Value list = s::qs_list_create();
    s::qs_list_add(list, 1, 2, 3);
    Value plain = b::ds_list_create();
    b::ds_list_add(plain, 1, 2, 3);
    EXPECT_EQ(s::qs_list_write(list), b::ds_list_write(plain));
    EXPECT_TRUE(DebugMessages().empty());

    Value map = s::qs_map_create();
    s::qs_list_set(list, 1, map);
    b::ds_list_set(plain, 1, map.Peek(1));
    const std::string warning = "_write functions do not support nested structures, this will be written as a number: `" +
                                Text(map) + "` (array)";
    EXPECT_EQ(s::qs_list_write(list), b::ds_list_write(plain));
    EXPECT_EQ(DebugMessages(), std::vector<std::string>{warning});
    EXPECT_TRUE(Same(s::qs_list_find_value(list, 1), map)) << "the source still holds the handle";

    // The stack keeps its order; the map's dead handle is written as -1.
    Value stack = s::qs_stack_create();
    s::qs_stack_push(stack, "bottom", map, "top");
    Value plainStack = b::ds_stack_create();
    b::ds_stack_push(plainStack, "bottom", map.Peek(1), "top");
    EXPECT_EQ(s::qs_stack_write(stack), b::ds_stack_write(plainStack));
    Value dead = s::qs_list_create();
    s::qs_list_destroy(dead);
    Value holder = s::qs_map_create();
    s::qs_map_set(holder, "dead", dead);
    Value plainMap = b::ds_map_create();
    b::ds_map_set(plainMap, "dead", -1);
    EXPECT_EQ(s::qs_map_write(holder), b::ds_map_write(plainMap));

    // A grid written after a bigger one: the scratch grid takes the new size.
    Value big = s::qs_grid_create(10, 10);
    s::qs_grid_write(big);
    Value small = s::qs_grid_create(4, 3);
    s::qs_grid_set(small, 3, 2, map);
    Value plainGrid = b::ds_grid_create(4, 3);
    b::ds_grid_set(plainGrid, 3, 2, map.Peek(1));
    EXPECT_EQ(s::qs_grid_write(small), b::ds_grid_write(plainGrid));
    Value scratch = global[g::g_qs_impl_base16_grid];
    EXPECT_EQ(b::ds_grid_width(scratch), Value(4));
    EXPECT_EQ(b::ds_grid_height(scratch), Value(3));
    EXPECT_EQ(b::ds_grid_get(scratch, 3, 2), Value(0)) << "emptied after the write";

    // A marked entry is no handle: no warning.
    DebugMessages().clear();
    Value marked = s::qs_list_create();
    s::qs_list_add(marked, s::qs_list_create());
    s::qs_list_mark_as_list(marked, 0);
    s::qs_list_write(marked);
    EXPECT_TRUE(DebugMessages().empty());

    // The option: 0 says nothing, 2 a non-fatal report, 3 a fatal one.
    DebugMessages().clear();
    global[g::g_qs_debug_base16_write] = 0;
    s::qs_list_write(list);
    EXPECT_TRUE(DebugMessages().empty());
    global[g::g_qs_debug_base16_write] = 2;
    Error_ResetState();
    game_.ExpectError(warning);
    s::qs_list_write(list);
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()->text).find(warning), std::string::npos);
    global[g::g_qs_debug_base16_write] = 3;
    game_.ExpectError(warning);
    s::qs_list_write(list);
    EXPECT_TRUE(DebugMessages().empty());
}

// The example of docs/game-code.md, as written there.
TEST_F(Containers, TheGuidesExampleRuns) {
    CONTAINERS_FRAME();
    Value state = s::qs_map_create();
    Value players = s::qs_list_create();
    s::qs_map_add_list(state, "players", players);   // owned: destroyed with the map
    s::qs_list_add(players, s::qs_map_create());
    s::qs_list_mark_as_map(players, 0);
    s::qs_set(state, "players", 0, "name", "ann");   // a path of map keys, list positions, qs_xy cells
    Value name = s::qs_get(state, "players", 0, "name");
    s::qs_map_destroy(state);                         // the list and its map go first
    EXPECT_EQ(name, Value("ann"));
    EXPECT_EQ(Value(players.Peek(1)), Value(-1));
}

}  // namespace
}  // namespace containers_test
