// The text forms of checked stacks, lists, grids and maps: the content is copied into a scratch
// container of the same kind with every checked handle among it replaced by its runtime id, and
// the runtime writes the copy. Nesting is not kept, and a warning says so.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

// A checked handle (of any kind, live or destroyed) as its runtime id, with the warning the option
// g_qs_debug_base16_write asks for; any other value as it is.
TSL_SCRIPT(qs_impl_base16_unwrap) {
    Value v = args[0];
    if (!IsAnyHandle(v)) return v;
    Value level = global[g::g_qs_debug_base16_write];
    if (level > 0) {
        Value text = Value("_write functions do not support nested structures, this will be written as a number: `") +
                     b::string(v) + Value("` (") + b::typeof(v) + Value(")");
        if (level <= 1) b::show_debug_message(text);
        else b::show_error(text, level > 2);
    }
    return Id(v);
}

// The scratch containers are made by the first write of their kind and kept, empty between writes.

TSL_SCRIPT(qs_stack_write) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    if (Value(global[g::g_qs_impl_base16_stack1]) < 0) {
        global[g::g_qs_impl_base16_stack1] = b::ds_stack_create();
        global[g::g_qs_impl_base16_stack2] = b::ds_stack_create();
    } else {
        b::ds_stack_clear(global[g::g_qs_impl_base16_stack1]);
        b::ds_stack_clear(global[g::g_qs_impl_base16_stack2]);
    }
    Value copy = global[g::g_qs_impl_base16_stack1];
    Value reversed = global[g::g_qs_impl_base16_stack2];
    Value id = Id(h);
    Value size = b::ds_stack_size(id);
    b::ds_stack_copy(copy, id);
    // Unwrapped from the top down onto the second stack, then back, which restores the order.
    for (Value i = 0; i < size; ++i) b::ds_stack_push(reversed, s::qs_impl_base16_unwrap(b::ds_stack_pop(copy)));
    for (Value i = 0; i < size; ++i) b::ds_stack_push(copy, b::ds_stack_pop(reversed));
    Value text = b::ds_stack_write(copy);
    b::ds_stack_clear(copy);
    return text;
}

TSL_SCRIPT(qs_list_write) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    if (Value(global[g::g_qs_impl_base16_list]) < 0) global[g::g_qs_impl_base16_list] = b::ds_list_create();
    else b::ds_list_clear(global[g::g_qs_impl_base16_list]);
    Value copy = global[g::g_qs_impl_base16_list];
    Value id = Id(h);
    Value size = b::ds_list_size(id);
    for (Value i = 0; i < size; ++i) b::ds_list_add(copy, s::qs_impl_base16_unwrap(b::ds_list_find_value(id, i)));
    Value text = b::ds_list_write(copy);
    b::ds_list_clear(copy);
    return text;
}

TSL_SCRIPT(qs_grid_write) {
    Value h = args[0];
    if (!Check(h, kGrid)) return 0;
    Value id = Id(h);
    Value width = b::ds_grid_width(id);
    Value height = b::ds_grid_height(id);
    if (Value(global[g::g_qs_impl_base16_grid]) < 0) {
        global[g::g_qs_impl_base16_grid] = b::ds_grid_create(width, height);
    } else {
        Value scratch = global[g::g_qs_impl_base16_grid];
        if (b::ds_grid_width(scratch) != width || b::ds_grid_height(scratch) != height)
            b::ds_grid_resize(scratch, width, height);
    }
    Value copy = global[g::g_qs_impl_base16_grid];
    // Column by column, each from its first row.
    for (Value x = 0; x < width; ++x)
        for (Value y = 0; y < height; ++y) b::ds_grid_set(copy, x, y, s::qs_impl_base16_unwrap(b::ds_grid_get(id, x, y)));
    Value text = b::ds_grid_write(copy);
    b::ds_grid_clear(copy, 0);
    return text;
}

TSL_SCRIPT(qs_map_write) {
    Value h = args[0];
    if (!Check(h, kMap)) return 0;
    if (Value(global[g::g_qs_impl_base16_map]) < 0) global[g::g_qs_impl_base16_map] = b::ds_map_create();
    else b::ds_map_clear(global[g::g_qs_impl_base16_map]);
    Value copy = global[g::g_qs_impl_base16_map];
    Value id = Id(h);
    Value key = b::ds_map_find_first(id);
    Value size = b::ds_map_size(id);
    for (Value i = 0; i < size; ++i) {
        Value value = b::ds_map_find_value(id, key);
        // The key's warning comes before its value's.
        Value unwrappedKey = s::qs_impl_base16_unwrap(key);
        Value unwrappedValue = s::qs_impl_base16_unwrap(value);
        b::ds_map_set(copy, unwrappedKey, unwrappedValue);
        key = b::ds_map_find_next(id, key);
    }
    Value text = b::ds_map_write(copy);
    b::ds_map_clear(copy);
    return text;
}
