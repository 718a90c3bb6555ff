// Checked priority queues: each operation proves its handle is a live priority handle before the
// runtime's priority-queue builtin sees the id. A priority queue holds no marked children, so its
// destruction never recurses and its text form unwraps nothing.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

// The new handle carries its kind, the runtime id and a trace taken before the runtime queue is
// made. The operations below reach the id only after Check passes.
TSL_SCRIPT(qs_priority_create) {
    Value trace = Trace();
    Value id = b::ds_priority_create();
    return NewHandle(kPriority, id, trace);
}

TSL_SCRIPT(qs_priority_destroy) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_destroy(Id(h));
    // From here on the handle fails Check, so a second destroy cannot free a newer queue that has
    // been given the same runtime id.
    Tombstone(h, kPriority);
    return 0;
}

TSL_SCRIPT(qs_priority_copy) {
    // The destination is checked first, then the source.
    Value destination = args[0];
    if (!Check(destination, kPriority)) return 0;
    Value source = args[1];
    if (!Check(source, kPriority)) return 0;
    b::ds_priority_copy(Id(destination), Id(source));
    return 0;
}

TSL_SCRIPT(qs_priority_clear) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_clear(Id(h));
    return 0;
}

TSL_SCRIPT(qs_priority_size) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_size(Id(h));
}

// A refused handle answers 0, which a caller reads as "not empty".
TSL_SCRIPT(qs_priority_empty) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_empty(Id(h));
}

// The value comes before its priority: adding "a" with 5 and then "b" with 2 makes "b" the
// minimum.
TSL_SCRIPT(qs_priority_add) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_add(Id(h), args[1], args[2]);
    return 0;
}

TSL_SCRIPT(qs_priority_change_priority) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_change_priority(Id(h), args[1], args[2]);
    return 0;
}

TSL_SCRIPT(qs_priority_find_priority) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_find_priority(Id(h), args[1]);
}

TSL_SCRIPT(qs_priority_delete_value) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_delete_value(Id(h), args[1]);
    return 0;
}

// The answer is the value, not its priority: with "a" at 5 and "b" at 2 this removes and returns
// "b", while qs_priority_find_min returns it and leaves both in place.
TSL_SCRIPT(qs_priority_delete_min) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_delete_min(Id(h));
}

TSL_SCRIPT(qs_priority_find_min) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_find_min(Id(h));
}

TSL_SCRIPT(qs_priority_delete_max) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_delete_max(Id(h));
}

TSL_SCRIPT(qs_priority_find_max) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_find_max(Id(h));
}

TSL_SCRIPT(qs_priority_write) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    return b::ds_priority_write(Id(h));
}

// The text goes into a queue that already exists, so the caller creates one first; 0 comes back
// whether or not the handle was accepted.
TSL_SCRIPT(qs_priority_read) {
    Value h = args[0];
    if (!Check(h, kPriority)) return 0;
    b::ds_priority_read(Id(h), args[1]);
    return 0;
}
