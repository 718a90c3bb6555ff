// Looking at any value without demanding a handle of a kind (qs_exists, qs_get_index, the dump the
// mismatch reports show), and adding one value after another to stacks, queues and lists.
#include "containers/qs_checks.h"

using namespace tsl;
using namespace qs;

// 1 when the value is a handle of the kind the runtime's type code names and the runtime still has
// its structure, else 0; never a misuse report.
TSL_SCRIPT(qs_exists) {
    Value h = args[0];
    Value code = args[1];
    struct Code {
        int number;
        GlobalId tag;
    };
    static constexpr Code kCodes[] = {{1, g::g_qs_map_t},  {2, g::g_qs_list_t}, {3, g::g_qs_stack_t},
                                      {4, g::g_qs_queue_t}, {5, g::g_qs_grid_t}, {6, g::g_qs_priority_t}};
    const Code* kind = nullptr;
    for (const Code& c : kCodes)
        if (code == Value(c.number)) {
            kind = &c;
            break;
        }
    if (!kind) {
        Value message = Value("Not a known ds_type `") + b::string(code) + Value("` for qs_exists");
        b::show_error(message, true);
        return 0;
    }
    if (!HeadIs(h, 2, kind->tag)) return 0;
    return b::ds_exists(Id(h), code) > 0.5 ? 1 : 0;
}

// The runtime id of a handle of any kind, destroyed or not; any other value comes back as it is.
TSL_SCRIPT(qs_get_index) {
    Value h = args[0];
    if (IsAnyHandle(h)) return Id(h);
    return h;
}

// One line describing any value: a handle by its kind, id and recorded call stack, anything else
// by its text and type name.
TSL_SCRIPT(qs_debug_dump) {
    Value v = args[0];
    if (v.Length() >= 3) {
        Value tag = v.Peek(0);
        if (tag.Length() >= 2 && Same(tag.Peek(0), global[g::g_qs_type_t].Peek())) {
            Value id = v.Peek(1);
            Value text = Value("qs::") + b::string(tag.Peek(1)) + Value(" (id ") + b::string(id) + Value(")");
            Value trace = v.Peek(2);
            if (is_array(trace)) {
                text += Value(", ") + Value(id < 0 ? "destroyed" : "created") + Value(" from");
                text += StackLines(trace);
            }
            return text;
        }
    }
    return Value("`") + b::string(v) + Value("` (") + b::typeof(v) + Value(")");
}

TSL_SCRIPT(qs_stack_push) {
    Value h = args[0];
    if (!Check(h, kStack)) return 0;
    Value id = Id(h);
    for (int i = 1; i < args.Count(); ++i) b::ds_stack_push(id, args[i]);
    return 0;
}

TSL_SCRIPT(qs_queue_enqueue) {
    Value h = args[0];
    if (!Check(h, kQueue)) return 0;
    Value id = Id(h);
    for (int i = 1; i < args.Count(); ++i) b::ds_queue_enqueue(id, args[i]);
    return 0;
}

TSL_SCRIPT(qs_list_add) {
    Value h = args[0];
    if (!Check(h, kList)) return 0;
    Value id = Id(h);
    for (int i = 1; i < args.Count(); ++i) b::ds_list_add(id, args[i]);
    return 0;
}
