// Maps: keys and their hashes, iteration order, nested structures, the services other threads use.
#include <thread>

#include "data/digest.h"
#include "data/ds_map.h"
#include "ds_test_support.h"

using DsMap = DsTest;

namespace {
// Every step looks the previous key up again to find its successor, so the map must not change
// during the walk. Undefined ends it, for an empty map at once. Number keys are shortened to
// integers, so they look like texts with the same digits.
std::vector<std::string> KeysInOrder(const Value& map) {
    std::vector<std::string> keys;
    Value key = Call("ds_map_find_first", {map});
    while (!key.IsUndefined()) {
        keys.push_back(key.Kind() == VALUE_STRING ? key.Text() : std::to_string((int)key.Real()));
        key = Call("ds_map_find_next", {map, key});
    }
    return keys;
}
}  // namespace

TEST_F(DsMap, IterationGoesBucketByBucketInOrderOfAdding) {
    // Buckets (CRC-32 without inversion, AND 255): "kh", "b" and the real 2 share bucket 6,
    // "c" is in 144 and "a" in 188.
    ASSERT_EQ(Crc32_CalcText("b") & 255, 6u);
    Value m = Call("ds_map_create");
    // The keys are added as a, kh, c, b, 2. Walking buckets upwards gives kh, b and 2 from bucket
    // 6 in the order they were added, then c from 144 and a from 188.
    for (Value k : {Value("a"), Value("kh"), Value("c"), Value("b"), Value(2)}) Call("ds_map_add", {m, k, 0});
    EXPECT_EQ(KeysInOrder(m), (std::vector<std::string>{"kh", "b", "2", "c", "a"}));
    EXPECT_EQ(Call("ds_map_find_last", {m}).Text(), "a");
    // Going back from c crosses several empty buckets and lands on the last key of bucket 6, the
    // real 2.
    EXPECT_EQ(Call("ds_map_find_previous", {m, "c"}).Real(), 2);
    EXPECT_TRUE(Call("ds_map_find_previous", {m, "kh"}).IsUndefined()) << "before the first";
    EXPECT_TRUE(Call("ds_map_find_next", {m, "a"}).IsUndefined()) << "after the last";
    EXPECT_TRUE(Call("ds_map_find_next", {m, "zz"}).IsUndefined()) << "a key not in the map";

    // A copy keeps its own bucket count: with 16 buckets "c" (144 AND 15 = 0) comes first, and
    // the keys that share a bucket keep the source's order.
    Value copy = Call("ds_map_create", {16});
    // With 16 buckets the low four bits decide: 144 gives 0, 6 stays 6 and 188 gives 12. So c
    // leads, the three keys of bucket 6 follow, and a is last.
    Call("ds_map_copy", {copy, m});
    EXPECT_EQ(KeysInOrder(copy), (std::vector<std::string>{"c", "kh", "b", "2", "a"}));
}

TEST_F(DsMap, AddReplaceAndSetResults) {
    Value m = Call("ds_map_create");
    // The steps run in order on one map, and later rows rely on earlier ones: the second use of
    // "k", "n" or "p" finds the key already there.
    struct Step { const char* name; Value key, value; Value expected; };
    const std::vector<Step> steps = {
        {"ds_map_add", "k", 1, 1},
        {"ds_map_add", "k", 2, 0},          // an existing key keeps its value
        {"ds_map_replace", "n", 3, 0},      // a new key is added
        {"ds_map_replace", "n", 4, 1},
        {"ds_map_set_post", "p", 5, 5},     // a new key gives the new value
        {"ds_map_set_post", "p", 6, 5},     // an existing key the old one
        {"ds_map_set_pre", "p", 7, 7},
    };
    for (const Step& s : steps) {
        Value got = Call(s.name, {m, s.key, s.value});
        EXPECT_TRUE(Same(got, s.expected)) << s.name << "(" << s.key.Text() << ") gave " << Describe(got);
    }
    // The stored values confirm the results: k keeps 1 because the second add was refused, n was
    // replaced by 4, and p holds the last value written, 7.
    EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).Real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {m, "n"}).Real(), 4);
    EXPECT_EQ(Call("ds_map_find_value", {m, "p"}).Real(), 7);
    EXPECT_TRUE(Call("ds_map_find_value", {m, "none"}).IsUndefined());
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 3);
}

TEST_F(DsMap, KeysOfDifferentKindsMeetOnlyAsNumbers) {
    Value m = Call("ds_map_create");
    // Numeric kinds share one key when their values are equal, so int32, int64 and true all find
    // this entry. The text "1" does not, which leaves two entries at the end.
    Call("ds_map_add", {m, 1, "real"});
    EXPECT_EQ(Call("ds_map_add", {m, "1", "text"}).Real(), 1) << "the text \"1\" is another key";
    EXPECT_EQ(Call("ds_map_add", {m, Int32(1), "int"}).Real(), 0) << "an int32 1 is the real 1";
    EXPECT_EQ(Call("ds_map_find_value", {m, Int64(1)}).Text(), "real");
    EXPECT_EQ(Call("ds_map_find_value", {m, Bool(true)}).Text(), "real");
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 2);
}

TEST_F(DsMap, DeleteRemovesTheMatchingKeyNotJustTheSameHash) {
    // "plumless" and "buckeroo" have the same CRC-32, so they share a bucket and a hash.
    ASSERT_EQ(Crc32_CalcText("plumless"), Crc32_CalcText("buckeroo"));
    Value m = Call("ds_map_create");
    Call("ds_map_add", {m, "plumless", 1});
    Call("ds_map_add", {m, "buckeroo", 2});
    EXPECT_EQ(Call("ds_map_find_value", {m, "buckeroo"}).Real(), 2) << "equal hashes, different keys";
    // This key was added second, so it sits behind "plumless" under the same hash. A delete that
    // compared hashes alone would take out the first match, the wrong entry.
    Call("ds_map_delete", {m, "buckeroo"});
    EXPECT_EQ(Call("ds_map_find_value", {m, "plumless"}).Real(), 1);
    EXPECT_EQ(Call("ds_map_exists", {m, "buckeroo"}).Real(), 0);
    Call("ds_map_delete", {m, "buckeroo"});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 1) << "deleting a missing key removes nothing";
}

// Uses the class directly, with enough keys for many to share a bucket. Deletes are mixed in to
// show that removing an entry does not cut off the ones linked around it.
TEST(DsMapClass, ManyKeysFoundAfterDeletesAcrossTheIndex) {
    CDS_Map map;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // These objects end with each pass of the loop, so the lookups further down depend on what
        // the map itself has stored.
        Value k(std::to_string(i).c_str()), v(i);
        ASSERT_TRUE(map.Add(&k.v, &v.v));
    }
    // Removes 0, 3, 6 and so on up to 19998, which is 6667 keys and leaves 13333.
    for (int i = 0; i < n; i += 3) {
        Value k(std::to_string(i).c_str());
        ASSERT_TRUE(map.Delete(&k.v)) << i;
    }
    int walked = 0;
    // Counts by following the entries and compares the result with the map's own counter; a broken
    // link or a missed decrement makes the two differ.
    for (DsMapNode* e = map.FindFirst(); e; e = map.Next(e)) ++walked;
    EXPECT_EQ(walked, map.Size());
    for (int i = 0; i < n; ++i) {
        Value k(std::to_string(i).c_str());
        DsMapNode* e = map.Find(&k.v);
        // The same step of 3 as in the delete loop tells which keys must be gone. The others must
        // still lead to their own value, not to that of a neighbour.
        if (i % 3 == 0) {
            EXPECT_EQ(e, nullptr) << i;
        } else {
            ASSERT_NE(e, nullptr) << i;
            EXPECT_EQ(e->value.real, i);
        }
    }
}

TEST_F(DsMap, NestedStructuresAndTheirReports) {
    Value m = Call("ds_map_create");
    Value list = Call("ds_list_create");
    Value inner = Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_add_list", {m, "l", list}).Real(), 1);
    EXPECT_EQ(Call("ds_map_add_map", {m, "m", inner}).Real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).v.kind, (uint32_t)VALUE_REAL);

    struct Case { const char* name; Value key, value; const char* report; };
    // All five calls are refused with 0 and one report. In the second row list 0 does exist, so it
    // is the int32 kind that fails. The last row shows that replace_map rejects the map itself,
    // although ds_map_add_map accepts it.
    const std::vector<Case> cases = {
        {"ds_map_add_list", "x", 42, "Invalid list index for value"},
        {"ds_map_add_list", "x", Int32(0), "Invalid list index for value"},   // must be a real
        {"ds_map_add_map", "x", 42, "Invalid map index for value"},
        {"ds_map_replace_list", "x", 42, "Invalid list index for value"},
        {"ds_map_replace_map", "x", m, "Unable to use same map for replace"},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so the count of one belongs to the call that follows.
        reported.clear();
        EXPECT_EQ(Call(c.name, {m, c.key, c.value}).Real(), 0) << c.name;
        ASSERT_EQ(reported.size(), 1u) << c.name;
        EXPECT_EQ(reported[0], c.report) << c.name;
    }

    // Deleting the key leaves the list alive; destroying the holder takes what is still marked.
    Value other = Call("ds_list_create");
    // The key "o" is new, so the replace adds it, and the stored index is marked as an owned list
    // just as with add_list.
    Call("ds_map_replace_list", {m, "o", other});
    // Removing the key also removes the mark that tied the list to this map. That is why the list
    // survives the destroy below, while the inner map and the other list do not.
    Call("ds_map_delete", {m, "l"});
    EXPECT_EQ(Call("ds_exists", {list, DS_TYPE_LIST}).Real(), 1);
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Call("ds_exists", {inner, DS_TYPE_MAP}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {other, DS_TYPE_LIST}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {list, DS_TYPE_LIST}).Real(), 1);
}

TEST_F(DsMap, MapMarkedInsideItselfAndCopiedOntoItself) {
    Value m = Call("ds_map_create");
    Call("ds_map_add", {m, "a", 1});
    Call("ds_map_copy", {m, m});
    EXPECT_EQ(Call("ds_map_find_value", {m, "a"}).Real(), 1) << "a copy onto itself loses nothing";

    Call("ds_map_add_map", {m, "self", m});
    // The map is an item of itself and marked as owned. The clear has to empty it without
    // destroying it, so it still exists with size 0.
    Call("ds_map_clear", {m});
    EXPECT_EQ(Call("ds_exists", {m, DS_TYPE_MAP}).Real(), 1);
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 0);
    // The link is added again because the clear removed it. This time the map must go, and be
    // freed once although it also owns itself.
    Call("ds_map_add_map", {m, "self", m});
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Call("ds_exists", {m, DS_TYPE_MAP}).Real(), 0);
}

TEST_F(DsMap, ServicesBuildMapsFromOtherThreads) {
    // The count is the number of triples, each a key, a real and a text. A null text leaves the
    // real as the value; otherwise the text is stored, so "url" gets the address and not 0.
    int32_t made = DsMap_CreateFromArgs(3, "status", 200.0, (const char*)nullptr, "url", 0.0, "http://x",
                                        "status", 404.0, (const char*)nullptr);
    CDS_Map* map = DsMap_Get(made);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2) << "the first triple of a key wins";
    EXPECT_EQ(Call("ds_map_find_value", {made, "status"}).Real(), 200);
    EXPECT_EQ(Call("ds_map_find_value", {made, "url"}).Text(), "http://x");

    // Four workers create and fill maps while the main thread tests and reads the table.
    std::vector<std::thread> workers;
    // Sized before the threads start, so each worker writes an element of its own and the vector
    // never moves. The elements are read after the joins.
    std::vector<int32_t> indexes(4);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([t, &indexes] {
            int32_t index = DsMap_Create();
            for (int i = 0; i < 2000; ++i) {
                const std::string key = std::string("k").append(std::to_string(i));
                // Odd numbers go in as texts and even ones as reals, so both locked functions run
                // side by side. The 2000 keys of a map are distinct, so a smaller size at the end
                // would mean a lost insert.
                if (i % 2) DsMap_AddStringLocked(index, key.c_str(), "v");
                else DsMap_AddRealLocked(index, key.c_str(), i);
            }
            indexes[(size_t)t] = index;
        });
    // The results are ignored; the calls are there to read the table while workers claim slots.
    // Indexes 0 to 7 include some that no map uses.
    for (int i = 0; i < 2000; ++i) Ds_Exists(i % 8, DS_TYPE_MAP);
    for (std::thread& w : workers) w.join();
    for (int32_t index : indexes) EXPECT_EQ(Call("ds_map_size", {index}).Real(), 2000) << index;

    // The same dead index is treated in two ways: this service returns false quietly, while
    // Direct_ds_map_add below also returns false but raises an error.
    EXPECT_FALSE(DsMap_AddReal(99, "k", 1)) << "a dead index, no report";
    EXPECT_TRUE(reported.empty());
    RValue key = RValue_Real(1), value = RValue_Real(2);
    EXPECT_FALSE(Direct_ds_map_add(99, &key, &value));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "Data structure with index 99, does not exist");

    DsMap_AddStringByBuiltin(made, "s", "t");
    // A value beyond 32 bits that has to come back with its int64 kind, not as a real.
    DsMap_AddInt64ByBuiltin(made, "big", int64_t(1) << 40);
    EXPECT_EQ(Call("ds_map_find_value", {made, "s"}).Text(), "t");
    EXPECT_EQ(Call("ds_map_find_value", {made, "big"}).v.kind, (uint32_t)VALUE_INT64);
    DsMap_DestroyByBuiltin(made);
    EXPECT_EQ(DsMap_Get(made), nullptr);
}
