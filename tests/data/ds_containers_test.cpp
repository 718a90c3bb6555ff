// Stacks, queues and priority queues.
#include "data/ds_containers.h"
#include "data/ds_table.h"
#include "ds_test_support.h"

using DsContainers = DsTest;

TEST_F(DsContainers, StackIsLastInFirstOut) {
    Value s = Call("ds_stack_create");
    // The values go on in argument order, so 3 ends on top.
    Call("ds_stack_push", {s, 1, 2, 3});
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 3);
    EXPECT_EQ(Call("ds_stack_top", {s}).Real(), 2);
    EXPECT_EQ(Call("ds_stack_size", {s}).Real(), 2);
    Call("ds_stack_clear", {s});
    EXPECT_EQ(Call("ds_stack_empty", {s}).Real(), 1);
    // Popping or reading an empty stack gives undefined and is no error: nothing has been reported
    // up to here.
    EXPECT_TRUE(Call("ds_stack_pop", {s}).IsUndefined());
    EXPECT_TRUE(Call("ds_stack_top", {s}).IsUndefined());
    EXPECT_TRUE(reported.empty());
    Call("ds_stack_push", {s});
    EXPECT_EQ(BadIndexReports(), 1) << "pushing nothing reports even for a live stack";

    // The direct forms compiled code and the checked containers use.
    Value a(4), b("x");
    // The handle is argument 0 and is included in the count of 3, so two values are pushed: 4,
    // then "x" on top.
    RValue* argv[] = {&s.v, &a.v, &b.v};
    Direct_ds_stack_push(3, argv);
    const RValue* top = Direct_ds_stack_pop((int32_t)s.Real());
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(RValue_GetText(top), "x");
    Direct_ds_stack_pop((int32_t)s.Real());
    // The pop before this took the 4. An empty stack still gives a pointer, to an undefined value;
    // null means the index names no stack, as with 55 below. A caller has to tell the two apart.
    const RValue* empty = Direct_ds_stack_pop((int32_t)s.Real());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->kind, (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Direct_ds_stack_pop(55), nullptr);
}

TEST_F(DsContainers, QueueIsFirstInFirstOutAndCompacts) {
    Value q = Call("ds_queue_create");
    Call("ds_queue_enqueue", {q, 1, 2, 3});
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 1);
    EXPECT_EQ(Call("ds_queue_head", {q}).Real(), 2);
    EXPECT_EQ(Call("ds_queue_tail", {q}).Real(), 3);
    EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 2);
    Call("ds_queue_enqueue", {q});
    EXPECT_TRUE(reported.empty()) << "enqueuing nothing is silent";

    Value big = Call("ds_queue_create");
    for (int i = 1; i <= 40; ++i) Call("ds_queue_enqueue", {big, i});
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(Call("ds_queue_dequeue", {big}).Real(), i);
    // The builtins don't show where the items lie, so the head and tail indexes are read from the
    // queue object itself.
    CDS_Queue* raw = g_DsQueues.Get((int32_t)big.Real());
    // After 20 dequeues the head is not yet past half of 40, so nothing moves. The next one makes
    // it 21, and the 19 items left shift down to positions 0 to 18, which puts the tail at 19.
    EXPECT_EQ(raw->HeadIndex(), 0) << "the 21st dequeue compacts (21 > 16 and 40 / 2 < 21)";
    EXPECT_EQ(raw->TailIndex(), 19);
    EXPECT_EQ(Call("ds_queue_size", {big}).Real(), 19);
    // 22 is the item right after the last one taken, so the shift kept the order.
    EXPECT_EQ(Call("ds_queue_dequeue", {big}).Real(), 22);
    EXPECT_EQ(DsQueue_SizeByBuiltin((int32_t)big.Real()), 18);
    Value out;
    DsQueue_DequeueByBuiltin((int32_t)big.Real(), &out.v);
    EXPECT_EQ(out.Real(), 23);

    Call("ds_queue_clear", {big});
    EXPECT_TRUE(Call("ds_queue_dequeue", {big}).IsUndefined());
    Call("ds_queue_enqueue", {big, "again"});
    EXPECT_EQ(Call("ds_queue_head", {big}).Text(), "again");
}

TEST_F(DsContainers, PriorityTiesGoToTheLowestPosition) {
    Value p = Call("ds_priority_create");
    Call("ds_priority_add", {p, "a", 5});
    Call("ds_priority_add", {p, "b", 1});
    Call("ds_priority_add", {p, "c", 1});
    // "b" and "c" share priority 1 at positions 1 and 2; the lower position wins.
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Text(), "b");
    EXPECT_EQ(Call("ds_priority_find_max", {p}).Text(), "a");
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "b");
    CDS_Priority* raw = g_DsPriorities.Get((int32_t)p.Real());
    // Filling the hole this way changes positions, and with them the order in which later ties are
    // settled.
    EXPECT_STREQ(RValue_GetText(raw->ValueAt(1)), "c") << "the last entry moves into the hole";
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "c");

    Call("ds_priority_add", {p, "d", 9});
    Call("ds_priority_change_priority", {p, "a", 10});
    // Changing the priority of a value that isn't there adds nothing: the lookup below stays
    // undefined, and the size is 0 once "a" and "d" are gone.
    Call("ds_priority_change_priority", {p, "zz", 0});
    EXPECT_EQ(Call("ds_priority_find_priority", {p, "a"}).Real(), 10);
    EXPECT_TRUE(Call("ds_priority_find_priority", {p, "zz"}).IsUndefined());
    Call("ds_priority_delete_value", {p, "a"});
    Call("ds_priority_delete_value", {p, "d"});
    EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 0);
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).Real(), 0) << "an empty queue gives 0";
    EXPECT_TRUE(Call("ds_priority_find_max", {p}).IsUndefined());
}

TEST_F(DsContainers, CopiesAreIndependent) {
    struct Kind { const char* create; const char* add; const char* copy; const char* size; const char* destroy; };
    const Kind kinds[] = {
        {"ds_stack_create", "ds_stack_push", "ds_stack_copy", "ds_stack_size", "ds_stack_destroy"},
        {"ds_queue_create", "ds_queue_enqueue", "ds_queue_copy", "ds_queue_size", "ds_queue_destroy"},
        {"ds_priority_create", "ds_priority_add", "ds_priority_copy", "ds_priority_size", "ds_priority_destroy"},
    };
    for (const Kind& k : kinds) {
        Value a = Call(k.create), b = Call(k.create);
        // The same arguments mean two items for a stack or queue, but one item "x" of priority 1
        // for a priority queue; hence the 2 or 1 expected below.
        Call(k.add, {a, "x", 1});
        Call(k.add, {b, "y", 2});
        Call(k.add, {b, "z", 3});
        // The destination comes first. Its earlier contents are replaced, not added to: a stack
        // holding 4 items ends with the source's 2.
        Call(k.copy, {b, a});
        EXPECT_EQ(Call(k.size, {b}).Real(), Call(k.size, {a}).Real()) << k.copy;
        // The source is destroyed before the copy is measured, so a copy that leaned on the
        // source's storage could show up here.
        Call(k.destroy, {a});
        EXPECT_EQ(Call(k.size, {b}).Real(), std::string(k.add) == "ds_priority_add" ? 1 : 2) << k.copy;
        // Emptied so that the count below covers just the copy that follows.
        reported.clear();
        Call(k.copy, {b, a});
        EXPECT_EQ(BadIndexReports(), 1) << k.copy << " from a destroyed source";
    }
}
