// Lists: growth, positions, sorting, shuffling and the structures they own through marks.
#include "data/ds_list.h"
#include "core/random.h"
#include "data/ds_table.h"
#include "ds_test_support.h"

using DsList = DsTest;

namespace {
// For lists of numbers. The doubles are returned unrounded and vectors compare exactly, which lets
// the sort test tell 2.000000001 from 2.
std::vector<double> Reals(const Value& list) {
    std::vector<double> out;
    int n = (int)Call("ds_list_size", {list}).Real();
    for (int i = 0; i < n; ++i) out.push_back(Call("ds_list_find_value", {list, i}).Real());
    return out;
}
}  // namespace

// Works on the class alone, without a table index or script calls. The step is 16 until an eighth
// of the capacity is larger: 128 + 16 = 144, then 144 + 18 = 162, 162 + 20 = 182 and 182 + 22 =
// 204, with the eighth rounded down.
TEST(DsListClass, CapacityGrowsBySixteenThenByAnEighth) {
    CDS_List list;
    std::vector<int> capacities;
    RValue one = RValue_Real(1);
    for (int i = 0; i < 200; ++i) {
        list.Add(&one);
        // A capacity is recorded when it differs from the last one, so the vector holds the growth
        // steps and not 200 entries.
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
    EXPECT_EQ(list.Size(), 200);
}

TEST_F(DsList, PositionsInsideAndOutside) {
    Value l = Call("ds_list_create");
    Call("ds_list_add", {l, "a", "b", "c"});
    Call("ds_list_insert", {l, 3, "d"});
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 4) << "inserting at the count appends";
    // The list has four items here. Insert accepts position 4, the count, but not 5; replace and
    // delete need an existing item, so 4 is already outside for them. Negative positions are
    // ignored as well.
    Call("ds_list_insert", {l, 5, "x"});
    Call("ds_list_insert", {l, -1, "x"});
    Call("ds_list_replace", {l, 4, "x"});
    Call("ds_list_delete", {l, 4});
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 4) << "positions past the end change nothing";
    // Traced from a b c d: the insert gives z a b c d, deleting position 2 removes b, and
    // replacing position 1 turns a into y. What is left is z y c d.
    Call("ds_list_insert", {l, 0, "z"});
    Call("ds_list_delete", {l, 2});
    Call("ds_list_replace", {l, 1, "y"});
    const char* expected[] = {"z", "y", "c", "d"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Call("ds_list_find_value", {l, i}).Text(), expected[i]) << i;
    EXPECT_TRUE(Call("ds_list_find_value", {l, 4}).IsUndefined());
    EXPECT_EQ(Call("ds_list_find_index", {l, "c"}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_index", {l, "q"}).Real(), -1);
    EXPECT_TRUE(reported.empty() && raised.empty());
}

TEST_F(DsList, SetPastTheEndAndNegativePositions) {
    Value l = Call("ds_list_create");
    // Unlike insert, set extends the list: writing position 5 of an empty list makes the size 6,
    // and positions 0 to 4 become readable items.
    Call("ds_list_set", {l, 5, "v"});
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 6);
    EXPECT_EQ(Call("ds_list_find_value", {l, 5}).Text(), "v");
    EXPECT_EQ(Call("ds_list_find_value", {l, 3}).Real(), 0) << "storage never written reads as 0";
    EXPECT_EQ(Call("ds_list_set_post", {l, 5, "w"}).Text(), "v");
    EXPECT_EQ(Call("ds_list_set_pre", {l, 5, "u"}).Text(), "u");

    {
        ConsoleCapture console;
        // Negative positions are handled in two ways. The plain set prints a line and carries on,
        // while set_pre below raises an error; in both cases the size stays 6.
        Call("ds_list_set", {l, -1, "x"});
        EXPECT_EQ(console.Take(), "LIST 0 index is negative (-1)\n");
    }
    EXPECT_TRUE(raised.empty());
    Call("ds_list_set_pre", {l, -1, "x"});
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "DS_LIST index is negative (-1)\n") << "raised: a fatal error";
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 6);

    Call("ds_list_add", {l});
    EXPECT_EQ(BadIndexReports(), 1) << "ds_list_add with the list alone reports even for a live list";
}

TEST_F(DsList, SortKeepsOrDropsTheOrderOfEqualValues) {
    struct Case { std::vector<double> in; bool ascending; std::vector<double> out; };
    const Case cases[] = {
        // 2.000000001 and 2 are equal within the precision: ascending keeps their order,
        // descending reverses it.
        {{2.000000001, 1, 2}, true, {1, 2.000000001, 2}},
        {{2.000000001, 1, 2}, false, {2, 2.000000001, 1}},
        {{3, 1, 2, 5, 4}, true, {1, 2, 3, 4, 5}},
        {{3, 1, 2, 5, 4}, false, {5, 4, 3, 2, 1}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        // Every case gets a list of its own. The last one is empty, and sorting it must leave it
        // empty in place of failing.
        Value l = Call("ds_list_create");
        for (double d : c.in) Call("ds_list_add", {l, d});
        Call("ds_list_sort", {l, c.ascending ? 1 : 0});
        EXPECT_EQ(Reals(l), c.out) << (c.ascending ? "ascending" : "descending") << " of " << c.in.size();
        Call("ds_list_destroy", {l});
    }

    Value mixed = Call("ds_list_create");
    // Ascending order comes out as 1, 2, "a", "b": numbers are ordered among themselves first,
    // then texts among themselves.
    Call("ds_list_add", {mixed, "b", 2, "a", 1});
    Call("ds_list_sort", {mixed, 1});
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 0}).Real(), 1) << "numbers before texts";
    EXPECT_EQ(Call("ds_list_find_value", {mixed, 3}).Text(), "b");
}

TEST_F(DsList, ShuffleKeepsTheValuesAndFollowsTheSeed) {
    auto shuffled = [](uint32_t seed) {
        Value l = Call("ds_list_create");
        for (int i = 0; i < 20; ++i) Call("ds_list_add", {l, i});
        // Seeded after the list is filled and directly before the shuffle, so the seed and the
        // starting order 0 to 19 alone decide the result.
        Random_SetSeed(seed);
        Call("ds_list_shuffle", {l});
        std::vector<double> out = Reals(l);
        Call("ds_list_destroy", {l});
        return out;
    };
    std::vector<double> a = shuffled(42), b = shuffled(42), c = shuffled(43);
    EXPECT_EQ(a, b);
    // The comparison needs two seeds that give different orders; it guards against a shuffle that
    // ignores the seed.
    EXPECT_NE(a, c);
    // Sorting a copy and comparing it with 0 to 19 shows that no value was lost or doubled, which
    // equal results for equal seeds would not reveal.
    std::vector<double> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[(size_t)i], i);
}

TEST_F(DsList, MarkedStructuresGoWithTheirHolder) {
    for (const char* how : {"ds_list_clear", "ds_list_destroy"}) {
        Value holder = Call("ds_list_create");
        Value map = Call("ds_map_create");
        Value inner = Call("ds_list_create");
        // At this point the holder has two plain numbers. Ownership starts with the marks below;
        // without them, clearing the holder would leave the map and the inner list alive.
        Call("ds_list_add", {holder, map, inner});
        // The mark is an extra bit in the kind of the stored slot. It has to be stripped from
        // returned values, or a script would receive a number of an unknown kind.
        Value marked = Call("ds_list_mark_as_map", {holder, 0});
        EXPECT_EQ(marked.v.kind, (uint32_t)VALUE_REAL) << "the mark never reaches a script";
        Call("ds_list_mark_as_list", {holder, 1});
        EXPECT_EQ(Call("ds_list_find_value", {holder, 0}).v.kind, (uint32_t)VALUE_REAL);
        Call(how, {holder});
        EXPECT_EQ(Call("ds_exists", {map, DS_TYPE_MAP}).Real(), 0) << how;
        EXPECT_EQ(Call("ds_exists", {inner, DS_TYPE_LIST}).Real(), 0) << how;
        // A new map takes the lowest free index, so getting the same number back shows that the
        // slot was really released. That new map is destroyed next to leave the table as it was
        // for the second round.
        EXPECT_EQ(Call("ds_map_create").Real(), map.Real()) << "the map's index is free again";
        Call("ds_map_destroy", {map});
        // After a clear the holder is still alive and has to be destroyed here; after a destroy it
        // is already gone.
        if (std::string(how) == "ds_list_clear") Call("ds_list_destroy", {holder});
    }
    EXPECT_EQ(Call("ds_list_mark_as_list", {Call("ds_list_create"), 0}).Real(), -1) << "no such position";
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsList, CyclesAndDeepNestingEnd) {
    // A list marked inside itself, and two lists marked inside each other.
    Value self = Call("ds_list_create");
    // The list's own index is stored in it and then marked, so the clear meets the very list it is
    // working on. It has to skip that one while still dropping the item.
    Call("ds_list_add", {self, self});
    Call("ds_list_mark_as_list", {self, 0});
    Call("ds_list_clear", {self});
    EXPECT_EQ(Call("ds_exists", {self, DS_TYPE_LIST}).Real(), 1) << "a clear never destroys its own holder";

    Value a = Call("ds_list_create"), b = Call("ds_list_create");
    Call("ds_list_add", {a, b});
    Call("ds_list_mark_as_list", {a, 0});
    Call("ds_list_add", {b, a});
    Call("ds_list_mark_as_list", {b, 0});
    // Releasing a leads to b, whose item leads back to a. Both must be gone afterwards, so the
    // walk has to notice that a is already being destroyed and not free it twice or circle
    // forever.
    Call("ds_list_destroy", {a});
    EXPECT_EQ(Call("ds_exists", {a, DS_TYPE_LIST}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {b, DS_TYPE_LIST}).Real(), 0);

    // A chain far deeper than the stack could take by recursion.
    int32_t first = DsList_Create(), previous = first;
    for (int i = 0; i < 200000; ++i) {
        int32_t next = DsList_Create();
        CDS_List* holder = g_DsLists.Get(previous);
        RValue v = RValue_Real(next);
        holder->Add(&v);
        // Sets the ownership bit straight in the stored slot, the same state the mark built-in
        // produces. Position 0 is the link, as every list in the chain holds just the index of the
        // next one.
        holder->Get(0)->kind |= DS_MARK_LIST;
        previous = next;
    }
    // One destroy at the head has to release 200001 lists. The check looks at the last one made,
    // which is reached after all the others.
    Call("ds_list_destroy", {first});
    EXPECT_EQ(Call("ds_exists", {previous, DS_TYPE_LIST}).Real(), 0);
}

TEST_F(DsList, CopyCarriesMarksAndOntoItselfChangesNothing) {
    Value src = Call("ds_list_create"), dst = Call("ds_list_create");
    Value map = Call("ds_map_create");
    Call("ds_list_add", {src, map, "t"});
    Call("ds_list_mark_as_map", {src, 0});
    // The target starts with more items than the source, so a size of 2 afterwards shows that the
    // old contents were replaced and not added to.
    Call("ds_list_add", {dst, 9, 9, 9, 9});
    Call("ds_list_copy", {dst, src});
    EXPECT_EQ(Call("ds_list_size", {dst}).Real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {dst, 1}).Text(), "t");
    // Clearing the target before reading the source would empty the list here, since both are the
    // same one, and would destroy the marked map with it.
    Call("ds_list_copy", {dst, dst});
    EXPECT_EQ(Call("ds_list_size", {dst}).Real(), 2);
    Call("ds_list_destroy", {dst});
    EXPECT_EQ(Call("ds_exists", {map, DS_TYPE_MAP}).Real(), 0) << "the copy owned the map as well";
    Call("ds_list_destroy", {src});   // its mark now names nothing: ignored
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsList, ServicesForOtherSubsystems) {
    int32_t list = DsList_Create();
    int32_t map = DsMap_Create();
    // 2^40 does not fit in 32 bits, and the value must keep its 64-bit integer kind in the list
    // instead of becoming a real.
    DsList_AddInt64(list, int64_t(1) << 40);
    // Stores the map's index as a real with the mark already set, so the list owns the map from
    // the start and the clear below destroys it without a separate mark call.
    DsList_AddMap(list, map);
    CDS_List* l = DsList_Get(list);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Get(0)->kind, (uint32_t)VALUE_INT64);
    EXPECT_EQ(l->Get(1)->kind, DS_MARK_MAP | VALUE_REAL);
    DsList_ClearByIndex(list);
    EXPECT_EQ(DsMap_Get(map), nullptr);
    EXPECT_EQ(DsList_Get(77), nullptr);
    // The two failed lookups above, of the destroyed map and of list 77, give one report between
    // them.
    EXPECT_EQ(BadIndexReports(), 1);
}
