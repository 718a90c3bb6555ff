// The text form: exact bytes of every kind, the older layouts, the colon text of maps, and texts
// crafted to overflow a size or reach another structure.
#include "core/memory.h"
#include "data/ds_containers.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"
#include "ds_test_support.h"

using DsText = DsTest;

namespace {
// The hexadecimal of a little-endian word.
std::string W(uint32_t v) {
    // Least significant byte first, so W(302), which is 0x12E, gives "2E010000". The ninth char
    // holds the terminating zero.
    char b[9];
    snprintf(b, sizeof b, "%02X%02X%02X%02X", v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
    return b;
}
}  // namespace

// The expected texts are written out byte for byte, so a change made to writer and reader alike,
// which a round trip would not notice, fails here.
TEST_F(DsText, KnownTextsOfEachKind) {
    Value list = Call("ds_list_create");
    Call("ds_list_add", {list, 1.0});
    // Header 302, a count of 1, kind 0 for a real, then the eight bytes of 1.0 as a little-endian
    // double (3FF0000000000000 reversed).
    EXPECT_EQ(Call("ds_list_write", {list}).Text(), "2E0100000100000000000000000000000000F03F");

    Value map = Call("ds_map_create");
    Call("ds_map_add", {map, "a", 2});
    // Header 402 and a count of 1, then key and value in turn. The key is kind 1, length 1 and the
    // byte 61; the value is kind 0 and the double 2.0.
    EXPECT_EQ(Call("ds_map_write", {map}).Text(), "9201000001000000010000000100000061000000000000000000000040");

    Value stack = Call("ds_stack_create");
    EXPECT_EQ(Call("ds_stack_write", {stack}).Text(), "6600000000000000");
    // The stack is filled first, so that the size of 0 below can only come from the read replacing
    // what it held.
    Call("ds_stack_push", {stack, 1, 2});
    Call("ds_stack_read", {stack, "6600000000000000"});
    EXPECT_EQ(Call("ds_stack_size", {stack}).Real(), 0) << "reading the empty text empties the stack";

    // A grid writes column after column: a, c, b, d.
    Value grid = Call("ds_grid_create", {2, 2});
    Call("ds_grid_set", {grid, 0, 0, "a"});
    Call("ds_grid_set", {grid, 1, 0, "b"});
    Call("ds_grid_set", {grid, 0, 1, "c"});
    Call("ds_grid_set", {grid, 1, 1, "d"});
    // What precedes a one-character string: the kind word 1, then the length 1. The character's
    // own two digits follow.
    std::string str = W(1) + W(1);
    EXPECT_EQ(Call("ds_grid_write", {grid}).Text(),
              W(602) + W(2) + W(2) + str + "61" + str + "63" + str + "62" + str + "64");

    Value prio = Call("ds_priority_create");
    Call("ds_priority_add", {prio, "v", 3});
    // The priority comes before its value: kind 0 with 3.0, then the string "v".
    EXPECT_EQ(Call("ds_priority_write", {prio}).Text(), W(502) + W(1) + W(0) + "0000000000000840" + str + "76");

    Value queue = Call("ds_queue_create");
    Call("ds_queue_enqueue", {queue, 1});
    Call("ds_queue_dequeue", {queue});
    // After the header come tail, head and capacity. One enqueue and one dequeue leave tail and
    // head both at 1 in a storage of 16. Slot 0 still carries the 1.0 that was taken out, and the
    // fifteen slots never used are written as real zeros.
    std::string expected = W(202) + W(1) + W(1) + W(16) + W(0) + "000000000000F03F";
    for (int i = 1; i < 16; ++i) expected += W(0) + "0000000000000000";
    EXPECT_EQ(Call("ds_queue_write", {queue}).Text(), expected) << "the whole storage, dequeued slots too";
}

TEST_F(DsText, EveryKindOfValueRoundTrips) {
    Value arr;
    RValue_SetNewArray(&arr.v);
    RValue one = RValue_Real(1), text;
    RValue_InitString(&text, "in");
    text.flags = 0;
    RefArray_SetValue(&arr.v, &one, 0);
    // A flat index packs row and column with 32000 to a row: 32001 is row 1, item 1, which is
    // where the text is looked for below. Row 1 item 0 is never set.
    RefArray_SetValue(&arr.v, &text, 32001);
    RValue_Free(&text);

    // The array has to stay last: the loop below stops one short of the end, and the array is then
    // fetched by the last index.
    const std::vector<Value> values = {2.5, "text", "", Int32(-7), Int64(int64_t(1) << 50), Bool(true), Value(), arr};
    Value list = Call("ds_list_create");
    for (const Value& v : values) Call("ds_list_add", {list, v});
    Value written = Call("ds_list_write", {list});
    Value back = Call("ds_list_create");
    Call("ds_list_read", {back, written});
    ASSERT_EQ(Call("ds_list_size", {back}).Real(), (double)values.size());
    // Same compares any kind but strings, reals and bools by the raw 64 bits, which for an array
    // is its pointer. The rebuilt array would therefore never match, and its contents are checked
    // separately.
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        Value got = Call("ds_list_find_value", {back, (int)i});
        EXPECT_TRUE(Same(got, values[i])) << i << ": " << Describe(got);
    }
    Value a = Call("ds_list_find_value", {back, (int)values.size() - 1});
    ASSERT_EQ(a.Kind(), (uint32_t)VALUE_ARRAY);
    // Asserted before the rows are indexed, since rows[1] exists only if the second row came back.
    ASSERT_EQ(a.v.arr->rowCount, 2);
    EXPECT_EQ(a.v.arr->rows[0].items[0].real, 1);
    EXPECT_STREQ(RValue_GetText(&a.v.arr->rows[1].items[1]), "in");
    EXPECT_EQ(Call("ds_list_write", {back}).Text(), written.Text()) << "and writes the same text again";

    // Maps, queues, priority queues and grids rebuild to the same text.
    Value map = Call("ds_map_create");
    Call("ds_map_add", {map, "k", arr});
    Call("ds_map_add", {map, 3, "three"});
    Value grid = Call("ds_grid_create", {2, 3});
    Call("ds_grid_set", {grid, 1, 2, Int64(5)});
    Value queue = Call("ds_queue_create");
    Call("ds_queue_enqueue", {queue, "q", 2});
    Value prio = Call("ds_priority_create");
    Call("ds_priority_add", {prio, "p", "high"});
    // Holds a pointer to the source, so the table can refer to the values above by address; they
    // must outlive the loop.
    struct Kind { const char* create; const char* write; const char* read; Value* source; };
    const Kind kinds[] = {
        {"ds_map_create", "ds_map_write", "ds_map_read", &map},
        {"ds_grid_create", "ds_grid_write", "ds_grid_read", &grid},
        {"ds_queue_create", "ds_queue_write", "ds_queue_read", &queue},
        {"ds_priority_create", "ds_priority_write", "ds_priority_read", &prio},
    };
    for (const Kind& k : kinds) {
        Value text = Call(k.write, {*k.source});
        // The zeros are a grid's width and height. The copy starts at 0 by 0, so its 2 by 3 shape
        // has to come from the text.
        Value copy = Call(k.create, {0, 0});
        Call(k.read, {copy, text});
        EXPECT_EQ(Call(k.write, {copy}).Text(), text.Text()) << k.read;
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsText, ReadingIsForgiving) {
    const std::string one = "2E0100000100000000000000000000000000F03F";
    std::string lower = one;
    for (char& c : lower) c = (char)tolower(c);
    // The same one-item list in lower-case digits, then followed by a character that is no hex
    // digit, by a lone digit that makes half a byte, and by words. What follows the last announced
    // item must not disturb the result.
    const std::string texts[] = {lower, one + "Z", one + "0", one + " trailing"};
    for (const std::string& t : texts) {
        // A new list for each text, so an item left from the previous round cannot satisfy the
        // checks.
        Value l = Call("ds_list_create");
        Call("ds_list_read", {l, t.c_str()});
        EXPECT_EQ(Call("ds_list_size", {l}).Real(), 1) << t;
        EXPECT_EQ(Call("ds_list_find_value", {l, 0}).Real(), 1) << t;
    }
}

TEST_F(DsText, WrongHeadersChangeNothingExceptMaps) {
    Value l = Call("ds_list_create");
    Call("ds_list_add", {l, 5});
    Call("ds_list_read", {l, "6600000000000000"});   // a stack's text
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 1);
    Call("ds_list_read", {l, 12});                   // no text at all
    EXPECT_EQ(Call("ds_list_size", {l}).Real(), 1);

    Value m = Call("ds_map_create");
    Call("ds_map_add", {m, "a", 1});
    Call("ds_map_read", {m, "2E01000000000000"});    // a list's header
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 0) << "a map is cleared before its text is looked at";
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsText, MarksAreNotWritten) {
    Value l = Call("ds_list_create");
    Value inner = Call("ds_map_create");
    Call("ds_list_add", {l, inner});
    Call("ds_list_mark_as_map", {l, 0});
    Value text = Call("ds_list_write", {l});
    // The item appears as a plain real holding index 0, that of the first map made in this test.
    // Had the mark been written, it would show as a high bit in the kind word.
    EXPECT_EQ(text.Text(), W(302) + W(1) + W(0) + "0000000000000000");
    Value back = Call("ds_list_create");
    Call("ds_list_read", {back, text});
    // Looks at the stored kind word itself, because any mark bit still set there would make it
    // differ from VALUE_REAL.
    EXPECT_EQ(g_DsLists.Get((int32_t)back.Real())->Get(0)->kind, (uint32_t)VALUE_REAL);
    // A list destroys the structures it has marked. With the mark lost in the text, the copy
    // merely holds a number, and the inner map must survive it.
    Call("ds_list_destroy", {back});
    EXPECT_EQ(Call("ds_exists", {inner, DS_TYPE_MAP}).Real(), 1);
}

TEST_F(DsText, OlderLayoutsAndTheLegacyFlag) {
    // Header 301: kinds beyond real, string and array keep their kind with a zero payload.
    Value l = Call("ds_list_create");
    // In this layout the two integer items are a bare kind word with no payload bytes behind it. A
    // reader that expected eight more bytes for each would run past the end.
    Call("ds_list_read", {l, (W(301) + W(3) + W(0) + "000000000000F03F" + W(VALUE_INT32) + W(VALUE_INT64)).c_str()});
    ASSERT_EQ(Call("ds_list_size", {l}).Real(), 3);
    EXPECT_EQ(Call("ds_list_find_value", {l, 0}).Real(), 1);
    EXPECT_EQ(Call("ds_list_find_value", {l, 1}).Kind(), (uint32_t)VALUE_INT32);
    EXPECT_EQ(Call("ds_list_find_value", {l, 2}).v.v64, 0);

    // Legacy: every value is a real and a text; kind 1 picks the text.
    std::string legacy = W(302) + W(2) + W(1) + "0000000000000040" + W(2) + "6869" + W(0) + "0000000000000840" + W(0);
    // The third argument selects the legacy layout, where each item is kind, real, text length and
    // text. The first has kind 1, so its 2.0 is ignored in favour of "hi"; the second has kind 0,
    // so its 3.0 counts and its text is empty.
    Call("ds_list_read", {l, legacy.c_str(), 1});
    EXPECT_EQ(Call("ds_list_find_value", {l, 0}).Text(), "hi");
    EXPECT_EQ(Call("ds_list_find_value", {l, 1}).Real(), 3);

    Value p = Call("ds_priority_create");
    Call("ds_priority_read", {p, (W(502) + W(1) + W(0) + "0000000000000000" + W(0) + "0000000000000000").c_str(), Bool(true)});
    EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 1) << "the priority queue's flag is a bool";
}

TEST_F(DsText, ColonTextOfMaps) {
    Value m = Call("ds_map_create");
    // Each entry is kind, key and value. In the kind, 1 marks a text key and 2 a text value, so 1
    // is a text key with a real value and 3 is text for both. Reals stand most significant byte
    // first here, the reverse of the other form: 4000000000000000 is 2.0.
    Call("ds_map_read", {m, "1:61:4000000000000000"});
    EXPECT_EQ(Call("ds_map_find_value", {m, "a"}).Real(), 2);

    Call("ds_map_read", {m, "3:6B:7676,0:3FF0:4008,2:40:6869"});
    // Three and not four: the "a" entry of the previous read was cleared.
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 3);
    EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).Text(), "vv");
    EXPECT_EQ(Call("ds_map_find_value", {m, 1}).Real(), 3) << "a short real field fills the leading bytes";
    EXPECT_EQ(Call("ds_map_find_value", {m, 2}).Text(), "hi");

    // The comma at the end adds no third entry, and looking up the repeated key finds the earlier
    // one, with 1 rather than 2.
    Call("ds_map_read", {m, "1:61:3FF0000000000000FFFF,1:61:4000000000000000,"});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 2) << "a repeated key gives two entries";
    EXPECT_EQ(Call("ds_map_find_value", {m, "a"}).Real(), 1) << "digits past sixteen are skipped";

    // Missing fields, empty fields, half a byte and digits that are not hexadecimal. What entries
    // result is left open; only a return without a report is required.
    const char* odd[] = {"1:", "9:::::,,,", "0:", ":::", "1:6", "x:zz:qq"};
    for (const char* t : odd) Call("ds_map_read", {m, t});   // must simply end
    EXPECT_TRUE(reported.empty());
}

TEST_F(DsText, CraftedTextsAreRefused) {
    // Each text claims more than it holds, or a shape that would index outside its storage. The
    // structure keeps what it had and a report says the text is damaged.
    const std::string real = W(0) + "0000000000000000";
    struct Case { const char* kind; const char* read; std::string text; };
    // The sizes are picked for how they behave in 32 bits: 0x80000000 and 0xFFFFFFF0 are negative
    // when signed, and 0x10000 times 0x10000 is 2^32, which wraps to 0. The last grid has a height
    // of 0, so its cell count is 0 and the width must be refused on its own. Queue words are tail,
    // head, capacity.
    const std::vector<Case> cases = {
        {"list", "ds_list_read", W(302) + W(0xFFFFFFFF) + real},
        {"list", "ds_list_read", W(302) + W(1000) + real},
        {"list", "ds_list_read", W(302) + W(1) + W(2) + W(0x40000000)},                    // array of 2^30 rows
        {"list", "ds_list_read", W(302) + W(1) + W(2) + W(1) + W(0xFFFFFFF0)},             // a row too long
        {"map", "ds_map_read", W(402) + W(0x80000000) + real + real},
        {"stack", "ds_stack_read", W(102) + W(0x7FFFFFFF)},
        {"queue", "ds_queue_read", W(202) + W(1) + W(2) + W(4) + real + real + real + real},   // head past tail
        {"queue", "ds_queue_read", W(202) + W(5) + W(0) + W(4) + real + real + real + real},   // tail past capacity
        {"queue", "ds_queue_read", W(202) + W(0) + W(0) + W(0x40000000)},
        {"priority", "ds_priority_read", W(502) + W(0x20000000) + real},
        {"grid", "ds_grid_read", W(602) + W(0x10000) + W(0x10000) + real},
        {"grid", "ds_grid_read", W(602) + W(0x80000000) + W(0) + real},
    };
    for (const Case& c : cases) {
        std::string create = std::string("ds_") + c.kind + "_create";
        // A grid is measured by its width, since its builtins here have no name ending in _size.
        std::string size = std::string("ds_") + (std::string(c.kind) == "grid" ? "grid_width" : std::string(c.kind) + "_size");
        // The two ones matter to the grid, which becomes 1 by 1 and so has a width that a wrongly
        // accepted text would change.
        Value s = Call(create.c_str(), {1, 1});
        std::string add = std::string(c.kind) == "list" ? "ds_list_add"
                        : std::string(c.kind) == "map" ? "ds_map_add"
                        : std::string(c.kind) == "stack" ? "ds_stack_push"
                        : std::string(c.kind) == "queue" ? "ds_queue_enqueue"
                        : std::string(c.kind) == "priority" ? "ds_priority_add" : "ds_grid_clear";
        Call(add.c_str(), {s, 1, 1});
        // Taken from the structure instead of being fixed, because the same arguments fill the
        // kinds differently: a list gains two items, a map one entry with key 1.
        double before = Call(size.c_str(), {s}).Real();
        // The fixture collects reports for the whole test, so they are emptied to count those of
        // this read alone.
        reported.clear();
        Call(c.read, {s, c.text.c_str()});
        // This holds for the map too: a wrong header empties it, but a right header with an
        // impossible count leaves its entries alone.
        EXPECT_EQ(Call(size.c_str(), {s}).Real(), before) << c.read << " " << c.text;
        ASSERT_EQ(reported.size(), 1u) << c.read << " " << c.text;
        EXPECT_EQ(reported[0], "Data structure text is damaged: it describes more than it holds.");
    }
}

TEST_F(DsText, CraftedKindsReachNothing) {
    // A nesting bit smuggled into an old-layout kind word must not make the list own map 0.
    Value victim = Call("ds_map_create");
    Value l = Call("ds_list_create");
    // Two kind words without payload, one with the top bit set and one with the bit below it. If
    // the top bit survived as a mark, destroying the list would take map 0 with it.
    Call("ds_list_read", {l, (W(301) + W(2) + W(0x80000000) + W(0x40000006)).c_str()});
    ASSERT_EQ(Call("ds_list_size", {l}).Real(), 2);
    EXPECT_EQ(g_DsLists.Get((int32_t)l.Real())->Get(0)->kind, (uint32_t)VALUE_UNDEFINED);
    Call("ds_list_destroy", {l});
    EXPECT_EQ(Call("ds_exists", {victim, DS_TYPE_MAP}).Real(), 1);

    // A pointer is read past, never restored.
    Value p = Call("ds_list_create");
    Call("ds_list_read", {p, (W(302) + W(1) + W(VALUE_PTR) + "EFBEADDE00000000").c_str()});
    EXPECT_EQ(g_DsLists.Get((int32_t)p.Real())->Get(0)->ptr, nullptr);

    // Unknown kinds give undefined and a console line; arrays nested without end are refused.
    {
        // Capturing has to begin before the read that prints. The block ends it again, so the
        // later reads are not captured.
        ConsoleCapture console;
        Call("ds_list_read", {p, (W(302) + W(1) + W(99)).c_str()});
        EXPECT_EQ(console.Take(), "Attempting to ReadValue for unsupported type 99\n");
        EXPECT_TRUE(Call("ds_list_find_value", {p, 0}).IsUndefined());
    }
    std::string deep = W(302) + W(1);
    // Each round is an array of one row with one item, and that item is the next round's array.
    // All the counts are truthful, so the depth alone is the reason for refusal.
    for (int i = 0; i < 100; ++i) deep += W(VALUE_ARRAY) + W(1) + W(1);
    deep += W(0) + "0000000000000000";
    reported.clear();
    Call("ds_list_read", {p, deep.c_str()});
    EXPECT_EQ(reported.size(), 1u) << "arrays nested a hundred deep";
    // The one item is the undefined left by the read of kind 99: a refused text leaves the list as
    // it was.
    EXPECT_EQ(Call("ds_list_size", {p}).Real(), 1);
}
