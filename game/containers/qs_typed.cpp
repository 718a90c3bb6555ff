// The typed operations of stacks, queues, lists and maps: each checks its handle (type, then
// liveness) and only then hands the runtime id and its other arguments, unchanged, to the runtime
// operation of the same name. Lists and maps are destroyed in qs_nesting.cpp, where their marked
// children go with them.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

// ---- Stacks ----

TSL_SCRIPT(qs_stack_create) {
    Value id = b::ds_stack_create();
    // The runtime stack exists before the trace is taken, and the caller gets the handle, not the
    // bare id.
    return NewHandle(kStack, id, Trace());
}

TSL_SCRIPT(qs_stack_destroy) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    b::ds_stack_destroy(Id(h));
    // The id may be given to a later stack, so the handle is marked dead as soon as its stack is
    // gone; a second destroy then stops at Check.
    Tombstone(h, kStack);
    return 0;
}

TSL_SCRIPT(qs_stack_clear) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    b::ds_stack_clear(Id(h));
    return 0;
}

TSL_SCRIPT(qs_stack_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    // When both handles are bad, only the destination is reported; a bad source leaves the
    // destination's content untouched.
    if (!Check(destination, kStack)) return 0;
    Value source = args[1];
    if (!Check(source, kStack)) return 0;
    b::ds_stack_copy(Id(destination), Id(source));
    return 0;
}

TSL_SCRIPT(qs_stack_size) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    return b::ds_stack_size(Id(h));
}

TSL_SCRIPT(qs_stack_empty) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    return b::ds_stack_empty(Id(h));
}

// Takes the newest element off: after pushes of 1, 2, 3 it returns 3 and leaves two, where
// qs_stack_top returns 3 and leaves three. A refused handle gives 0, which can also be a real
// element.
TSL_SCRIPT(qs_stack_pop) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    return b::ds_stack_pop(Id(h));
}

TSL_SCRIPT(qs_stack_top) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    return b::ds_stack_top(Id(h));
}

// Text from qs_stack_write holds runtime ids where handles stood, so nested containers come back
// as plain numbers that Check does not accept as handles.
TSL_SCRIPT(qs_stack_read) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    b::ds_stack_read(Id(h), args[1]);
    return 0;
}

// ---- Queues ----

TSL_SCRIPT(qs_queue_create) {
    Value id = b::ds_queue_create();
    return NewHandle(kQueue, id, Trace());
}

TSL_SCRIPT(qs_queue_destroy) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    b::ds_queue_destroy(Id(h));
    // The other operations rely on this mark to refuse the handle once its runtime queue is gone.
    Tombstone(h, kQueue);
    return 0;
}

TSL_SCRIPT(qs_queue_clear) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    b::ds_queue_clear(Id(h));
    return 0;
}

TSL_SCRIPT(qs_queue_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    if (!Check(destination, kQueue)) return 0;
    Value source = args[1];
    if (!Check(source, kQueue)) return 0;
    b::ds_queue_copy(Id(destination), Id(source));
    return 0;
}

TSL_SCRIPT(qs_queue_size) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_size(Id(h));
}

TSL_SCRIPT(qs_queue_empty) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_empty(Id(h));
}

// Takes the oldest element: with 1, 2, 3 added in that order it returns 1, and the head becomes 2.
TSL_SCRIPT(qs_queue_dequeue) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_dequeue(Id(h));
}

TSL_SCRIPT(qs_queue_head) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_head(Id(h));
}

// The tail is the element added last, so it is the last to be dequeued; looking at it removes
// nothing.
TSL_SCRIPT(qs_queue_tail) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_tail(Id(h));
}

// Elements go to the runtime writer as they are, without the scratch copy and unwrapping that
// qs_stack_write and qs_list_write do.
TSL_SCRIPT(qs_queue_write) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    return b::ds_queue_write(Id(h));
}

TSL_SCRIPT(qs_queue_read) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    b::ds_queue_read(Id(h), args[1]);
    return 0;
}

// ---- Lists ----

TSL_SCRIPT(qs_list_create) {
    Value id = b::ds_list_create();
    return NewHandle(kList, id, Trace());
}

// Only the elements go. A container whose handle was among them is not destroyed here, unlike in
// the list's own destruction, which takes marked children along.
TSL_SCRIPT(qs_list_clear) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_clear(Id(h));
    return 0;
}

TSL_SCRIPT(qs_list_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    if (!Check(destination, kList)) return 0;
    Value source = args[1];
    if (!Check(source, kList)) return 0;
    // The copy is shallow: a handle among the elements is copied as a value, so both lists then
    // refer to the same nested container.
    b::ds_list_copy(Id(destination), Id(source));
    return 0;
}

TSL_SCRIPT(qs_list_size) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    return b::ds_list_size(Id(h));
}

TSL_SCRIPT(qs_list_empty) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    return b::ds_list_empty(Id(h));
}

// Later elements move up by one: inserting x at position 1 of a, b, c gives a, x, b, c.
TSL_SCRIPT(qs_list_insert) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_insert(Id(h), args[1], args[2]);
    return 0;
}

TSL_SCRIPT(qs_list_replace) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_replace(Id(h), args[1], args[2]);
    return 0;
}

// Later elements move down by one: deleting position 1 of a, b, c puts c at 1, so a loop that
// deletes as it goes should run from the end.
TSL_SCRIPT(qs_list_delete) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_delete(Id(h), args[1]);
    return 0;
}

// The second argument is the direction: true sorts ascending, false descending.
TSL_SCRIPT(qs_list_sort) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_sort(Id(h), args[1]);
    return 0;
}

TSL_SCRIPT(qs_list_shuffle) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_shuffle(Id(h));
    return 0;
}

TSL_SCRIPT(qs_list_read) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_read(Id(h), args[1]);
    return 0;
}

// The last step of qs_set lands here when it is a number: for the path step 2 and value x, args[1]
// is 2 and args[2] is x.
TSL_SCRIPT(qs_list_set) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    b::ds_list_set(Id(h), args[1], args[2]);
    return 0;
}

// ---- Maps ----

TSL_SCRIPT(qs_map_create) {
    Value id = b::ds_map_create();
    return NewHandle(kMap, id, Trace());
}

TSL_SCRIPT(qs_map_clear) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_clear(Id(h));
    return 0;
}

TSL_SCRIPT(qs_map_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    if (!Check(destination, kMap)) return 0;
    Value source = args[1];
    if (!Check(source, kMap)) return 0;
    b::ds_map_copy(Id(destination), Id(source));
    return 0;
}

TSL_SCRIPT(qs_map_size) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_size(Id(h));
}

TSL_SCRIPT(qs_map_empty) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_empty(Id(h));
}

// The runtime's add leaves the value of an existing key alone, and its result is dropped here, so
// 0 does not tell the caller whether the key was new.
TSL_SCRIPT(qs_map_add) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_add(Id(h), args[1], args[2]);
    return 0;
}

TSL_SCRIPT(qs_map_replace) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_replace(Id(h), args[1], args[2]);
    return 0;
}

// Writes the key whether or not it exists already, which is why qs_set can end a path on a new
// text key although it creates no containers on the way.
TSL_SCRIPT(qs_map_set) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_set(Id(h), args[1], args[2]);
    return 0;
}

TSL_SCRIPT(qs_map_delete) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_delete(Id(h), args[1]);
    return 0;
}

// A refused handle and an absent key both answer 0.
TSL_SCRIPT(qs_map_exists) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_exists(Id(h), args[1]);
}

TSL_SCRIPT(qs_map_find_previous) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_find_previous(Id(h), args[1]);
}

// Steps from a given key in the runtime's own order, which is not the order of insertion. A walk
// starts at qs_map_find_first and can be bounded by the size, as qs_map_write does with the
// runtime calls.
TSL_SCRIPT(qs_map_find_next) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_find_next(Id(h), args[1]);
}

TSL_SCRIPT(qs_map_find_first) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_find_first(Id(h));
}

TSL_SCRIPT(qs_map_find_last) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    return b::ds_map_find_last(Id(h));
}

// Keys and values that were handles when qs_map_write made the text return as numbers, so the
// nesting is not rebuilt.
TSL_SCRIPT(qs_map_read) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    b::ds_map_read(Id(h), args[1]);
    return 0;
}
