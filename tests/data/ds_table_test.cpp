// Index tables shared by every kind: claiming, reuse, growth, ds_exists, precision, reports.
#include "data/ds_table.h"
#include "data/ds_list.h"
#include "ds_test_support.h"

using DsTable = DsTest;

TEST_F(DsTable, LowestFreeIndexIsReusedAndTablesGrowBySixteen) {
    EXPECT_EQ(Call("ds_list_create").Real(), 0);
    EXPECT_EQ(Call("ds_list_create").Real(), 1);
    EXPECT_EQ(Call("ds_list_create").Real(), 2);
    // Frees the middle index of 0, 1 and 2. The next list fills that gap, and the one after it
    // continues at 3 since there is no gap left.
    Call("ds_list_destroy", {1});
    EXPECT_EQ(Call("ds_list_create").Real(), 1);
    EXPECT_EQ(Call("ds_list_create").Real(), 3);

    // The numbers start at 0 again although four lists are alive, because every kind has its own
    // table. Indexes 0 to 15 fill the first 16 slots, and index 16 forces the growth.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Call("ds_stack_create").Real(), i);
    EXPECT_EQ(g_DsStacks.capacity, 32) << "the 17th stack grows the table from 16 to 32 slots";
    EXPECT_EQ(g_DsStacks.count, 17);
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsTable, ExistsByKind) {
    Call("ds_list_create");
    Call("ds_map_create");
    // Index 0 is live as a list and as a map at once, so the answer depends on the kind as much as
    // on the index. An unknown kind or a negative index gives 0 and must not be used to look into
    // a table.
    struct Case { double index, kind, expected; const char* what; };
    const Case cases[] = {
        {0, DS_TYPE_LIST, 1, "a live list"},
        {0, DS_TYPE_MAP, 1, "a live map"},
        {0, DS_TYPE_GRID, 0, "no grid 0"},
        {5, DS_TYPE_LIST, 0, "no list 5"},
        {0, 7, 0, "kind 7 is no kind"},
        {0, 0, 0, "kind 0 is no kind"},
        {-1, DS_TYPE_MAP, 0, "a negative index"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call("ds_exists", {c.index, c.kind}).Real(), c.expected) << c.what;
}

TEST_F(DsTable, DestroyingTwiceIsSilentOnlyForListsAndMaps) {
    struct Case { const char* create; const char* destroy; int reports; };
    const Case cases[] = {
        {"ds_list_create", "ds_list_destroy", 0},
        {"ds_map_create", "ds_map_destroy", 0},
        {"ds_grid_create", "ds_grid_destroy", 1},
        {"ds_stack_create", "ds_stack_destroy", 1},
        {"ds_queue_create", "ds_queue_destroy", 1},
        {"ds_priority_create", "ds_priority_destroy", 1},
    };
    for (const Case& c : cases) {
        reported.clear();
        // All kinds get two arguments because a grid needs a width and a height to be created.
        Value index = Call(c.create, {2, 2});
        Call(c.destroy, {index});
        // This second destroy is where the kinds differ: the index was handed out before but is
        // free now. Lists and maps ignore it, and the other four report it once.
        Call(c.destroy, {index});
        EXPECT_EQ(BadIndexReports(), c.reports) << c.destroy;
        // Far beyond any slot of the table, so it must not be used as an array position. Lists and
        // maps report this too, which makes their total 1 and that of the others 2.
        Call(c.destroy, {1000000000});
        EXPECT_EQ(BadIndexReports(), c.reports + 1) << c.destroy << " of an index never handed out";
    }
}

TEST_F(DsTable, PrecisionIsTheEpsilonOfEveryComparison) {
    Value list = Call("ds_list_create");
    Call("ds_list_add", {list, 1.4});
    EXPECT_EQ(Call("ds_list_find_index", {list, 1}).Real(), -1);
    // The sign is dropped, so -0.5 sets 0.5. The list holds 1.4, which is 0.4 away from 1: too far
    // under the precision in force before, close enough now, and the search finds it at position
    // 0.
    Call("ds_set_precision", {-0.5});
    EXPECT_EQ(DsPrecision, 0.5);
    EXPECT_EQ(Call("ds_list_find_index", {list, 1}).Real(), 0);
}

TEST_F(DsTable, BadIndexGivesTheReportAndANeutralResult) {
    // No structure is created in this test, so index 3 is dead for every kind. The neutral result
    // differs by function: 0, -1, undefined, or for ds_map_set_pre the value that was passed in.
    struct Case { const char* name; std::vector<Value> args; Value neutral; };
    const std::vector<Case> cases = {
        {"ds_list_size", {3}, 0},
        {"ds_list_find_value", {3, 0}, Value()},
        {"ds_list_mark_as_map", {3, 0}, -1},
        {"ds_map_size", {-1}, Value()},
        {"ds_map_add", {3, "k", 1}, 0},
        {"ds_map_set_pre", {3, "k", "v"}, "v"},
        {"ds_grid_width", {3}, 0},
        {"ds_grid_get", {3, 0, 0}, Value()},
        {"ds_stack_pop", {3}, Value()},
        {"ds_queue_size", {3}, Value()},
        {"ds_priority_find_min", {3}, Value()},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that exactly one report has to come from the single call below.
        reported.clear();
        Value got = Call(c.name, c.args);
        EXPECT_TRUE(Same(got, c.neutral)) << c.name << " gave " << Describe(got);
        EXPECT_EQ(BadIndexReports(), 1) << c.name;
    }
    EXPECT_TRUE(raised.empty()) << "these reports are not fatal";
}

TEST_F(DsTable, MissingArgumentsReadAsUndefined) {
    // Compiled code passes the registered count; anything that passes fewer must not read past
    // its arguments. The missing index is then a type error, not a stray read.
    Value got = Call("ds_list_find_value", {});
    EXPECT_TRUE(got.IsUndefined());
    ASSERT_EQ(raised.size(), 1u);
    // Looks for a part of the message that names the function and its first argument, so the rest
    // of the wording may change.
    EXPECT_NE(raised[0].find("ds_list_find_value argument 1"), std::string::npos) << raised[0];
}

TEST_F(DsTable, FreeAllDestroysEveryKind) {
    // One structure of each of the six kinds, the first of its table in each case, so the loop
    // below can ask for index 0 every time.
    Call("ds_list_create");
    Call("ds_map_create");
    Call("ds_grid_create", {1, 1});
    Call("ds_stack_create");
    Call("ds_queue_create");
    Call("ds_priority_create");
    Ds_FreeAll();
    for (int kind = 1; kind <= 6; ++kind) EXPECT_FALSE(Ds_Exists(0, kind)) << "kind " << kind;
}

// A real written over a slot takes the real's kind whatever the slot held before: a bool or an
// integer left in the slot's kind would read the real's bits as that kind.
TEST_F(DsTable, ARealStoredOverAnotherKindReadsBackAsThatReal) {
    // The fraction matters: 2.5 cannot be held as a bool or an integer, so a slot that kept its
    // earlier kind gives a visibly different value.
    const Value real = 2.5;
    // One way of writing a slot, paired with the read that fits it. The lambdas capture nothing,
    // which is what allows them to be stored as plain function pointers.
    struct Way {
        const char* name;
        // Stores v into the structure's one slot; then reads the slot back.
        void (*store)(const Value& ds, const Value& v);
        Value (*read)(const Value& ds);
        const char* create;
    };
    const Way ways[] = {
        {"ds_list_set", [](const Value& l, const Value& v) { Call("ds_list_set", {l, 0, v}); },
         [](const Value& l) { return Call("ds_list_find_value", {l, 0}); }, "ds_list_create"},
        {"ds_list_replace", [](const Value& l, const Value& v) {
             // Replace ignores positions that do not exist, so the first store into an empty list
             // has to be an add. The second store finds an item and goes through replace, the call
             // under test.
             if (Call("ds_list_size", {l}).Real() == 0) Call("ds_list_add", {l, v});
             else Call("ds_list_replace", {l, 0, v});
         },
         [](const Value& l) { return Call("ds_list_find_value", {l, 0}); }, "ds_list_create"},
        {"ds_grid_set", [](const Value& g, const Value& v) { Call("ds_grid_set", {g, 0, 0, v}); },
         [](const Value& g) { return Call("ds_grid_get", {g, 0, 0}); }, "ds_grid_create"},
        {"ds_grid_set_region", [](const Value& g, const Value& v) { Call("ds_grid_set_region", {g, 0, 0, 0, 0, v}); },
         [](const Value& g) { return Call("ds_grid_get", {g, 0, 0}); }, "ds_grid_create"},
        {"ds_grid_set_disk", [](const Value& g, const Value& v) { Call("ds_grid_set_disk", {g, 0, 0, 0, v}); },
         [](const Value& g) { return Call("ds_grid_get", {g, 0, 0}); }, "ds_grid_create"},
        {"ds_grid_clear", [](const Value& g, const Value& v) { Call("ds_grid_clear", {g, v}); },
         [](const Value& g) { return Call("ds_grid_get", {g, 0, 0}); }, "ds_grid_create"},
        {"ds_map_replace", [](const Value& m, const Value& v) { Call("ds_map_replace", {m, "k", v}); },
         [](const Value& m) { return Call("ds_map_find_value", {m, "k"}); }, "ds_map_create"},
    };
    const Value before[] = {Bool(true), Bool(false), Int64(7), Int64(-1), Int32(3)};
    for (const Way& w : ways) {
        for (const Value& old : before) {
            // A new structure for every pair, so the slot's former kind is the one of old and
            // nothing is left from the previous round. Grids need a size; one cell is enough.
            Value ds = std::string(w.create) == "ds_grid_create" ? Call(w.create, {1, 1}) : Call(w.create);
            w.store(ds, old);
            // Confirms that the slot really has the earlier kind before the real goes over it.
            // Without that, the comparison below could succeed without testing the change of kind.
            ASSERT_TRUE(Same(w.read(ds), old)) << w.name << " did not store " << Describe(old);
            w.store(ds, real);
            Value got = w.read(ds);
            EXPECT_TRUE(Same(got, real)) << w.name << ": 2.5 over " << Describe(old) << " read back as "
                                         << Describe(got);
        }
    }
    EXPECT_TRUE(reported.empty() && raised.empty());
}
