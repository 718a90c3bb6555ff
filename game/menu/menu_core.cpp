// The menu core: a page is a definition script that registers its items each time it runs, and
// the core runs passes over the registered calls (hash, update, draw, input, height, selectable).
// When an item fires in the input pass the definition runs once more in trigger mode, in which
// only the fired item's call answers true, so the page's own code for that item runs then.
#include <algorithm>
#include <cstdlib>

#include "game_code.h"

using namespace tsl;

namespace {

// Slots of a menu record.
enum Slot {
    // One flat run of records: script, argument count n, then the n arguments. The array keeps its
    // size when a page gets shorter, so kCallsLength says how much of it is in use.
    kCalls = 0,
    kCallsLength = 1,
    // One answer per item, to be read only while kSelectCacheValid is set; each rebuild clears
    // that flag.
    kSelectCache = 2,
    kSelectCacheValid = 3,
    // One text per item, written by the hash pass. Entries at kCount and beyond can be left from a
    // longer page.
    kHashes = 4,
    // Index of the selected item, or -1 for none.
    kSelect = 5,
    kCount = 6,
    kDefinition = 7,
    // Undefined until the height is first asked for after a rebuild.
    kHeight = 8,
    kCustom = 9,
    kPointerOnItem = 10,
};

// Event 0 is set by cmn_menu_update and cmn_menu_input around a run of the definition; the others
// are set by cmn_menu_dispatch for a pass over the registered items.
const int kEventRegister = 0;
const int kEventHash = 1;
const int kEventUpdate = 2;
const int kEventDraw = 3;
const int kEventInput = 4;
const int kEventHeight = 5;
const int kEventSelectable = 6;

// Calls the item script with the n registered arguments that follow position in the calls array,
// read where they lie: a pass builds no argument arrays.
Value CallItem(const Value& script, const Value& calls, int pos, int n) {
    auto a = [&](int j) { return calls.Peek(pos + j); };
    switch (n) {
        case 0: return CallScriptIndex(script);
        case 1: return CallScriptIndex(script, a(0));
        case 2: return CallScriptIndex(script, a(0), a(1));
        case 3: return CallScriptIndex(script, a(0), a(1), a(2));
        case 4: return CallScriptIndex(script, a(0), a(1), a(2), a(3));
        case 5: return CallScriptIndex(script, a(0), a(1), a(2), a(3), a(4));
        case 6: return CallScriptIndex(script, a(0), a(1), a(2), a(3), a(4), a(5));
        case 7: return CallScriptIndex(script, a(0), a(1), a(2), a(3), a(4), a(5), a(6));
        // This is the case of eight arguments: cmn_menu_add registers no longer call.
        default: return CallScriptIndex(script, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7));
    }
}

// The arguments are those cmn_menu_dispatch hands over: the item script, the calls array and the
// position of the item's first argument, already past the script and the count.
Value CallFunc(const Args& args, int n) { return CallItem(args[0], args[1], args[2].Int(), n); }

}  // namespace

TSL_SCRIPT(cmn_menu_call_funcs_cf) { return CallFunc(args, 0); }
TSL_SCRIPT(cmn_menu_call_funcs_cf1) { return CallFunc(args, 1); }
TSL_SCRIPT(cmn_menu_call_funcs_cf2) { return CallFunc(args, 2); }
TSL_SCRIPT(cmn_menu_call_funcs_cf3) { return CallFunc(args, 3); }
TSL_SCRIPT(cmn_menu_call_funcs_cf4) { return CallFunc(args, 4); }
TSL_SCRIPT(cmn_menu_call_funcs_cf5) { return CallFunc(args, 5); }
TSL_SCRIPT(cmn_menu_call_funcs_cf6) { return CallFunc(args, 6); }
TSL_SCRIPT(cmn_menu_call_funcs_cf7) { return CallFunc(args, 7); }
TSL_SCRIPT(cmn_menu_call_funcs_cf8) { return CallFunc(args, 8); }

TSL_SCRIPT(cmn_menu_init) {
    global[g::f_cmn_menu_call_funcs_cf] = b::asset_get_index("cmn_menu_call_funcs_cf");
    global[g::f_cmn_menu_call_funcs_cf1] = b::asset_get_index("cmn_menu_call_funcs_cf1");
    global[g::f_cmn_menu_call_funcs_cf2] = b::asset_get_index("cmn_menu_call_funcs_cf2");
    global[g::f_cmn_menu_call_funcs_cf3] = b::asset_get_index("cmn_menu_call_funcs_cf3");
    global[g::f_cmn_menu_call_funcs_cf4] = b::asset_get_index("cmn_menu_call_funcs_cf4");
    global[g::f_cmn_menu_call_funcs_cf5] = b::asset_get_index("cmn_menu_call_funcs_cf5");
    global[g::f_cmn_menu_call_funcs_cf6] = b::asset_get_index("cmn_menu_call_funcs_cf6");
    global[g::f_cmn_menu_call_funcs_cf7] = b::asset_get_index("cmn_menu_call_funcs_cf7");
    global[g::f_cmn_menu_call_funcs_cf8] = b::asset_get_index("cmn_menu_call_funcs_cf8");
    global[g::f_cmn_menu_init_select_cache_lf] = b::asset_get_index("cmn_menu_init_select_cache_lf");
    global[g::f_cmn_menu_get_height_lf] = b::asset_get_index("cmn_menu_get_height_lf");
    global[g::f_cmn_menu_get_height_until_lf] = b::asset_get_index("cmn_menu_get_height_until_lf");
    global[g::f_cmn_menu_dispatch_lf] = b::asset_get_index("cmn_menu_dispatch_lf");
    global[g::f_cmn_menu_update_set_hash] = b::asset_get_index("cmn_menu_update_set_hash");
    global[g::f_cmn_menu_input_lf] = b::asset_get_index("cmn_menu_input_lf");
    // The block of undefined values that cmn_menu_update copies over old arguments. Its 256
    // elements must cover the block size used there.
    global[g::g_cmn_menu_item_args_fill] = b::array_create(256, Value());
    // Undefined outside a pass, which is how cmn_menu_add tells that there is no page to register
    // on.
    global[g::g_cmn_menu_current_menu] = Value();
    global[g::g_cmn_menu_current_active] = 0;
    global[g::g_cmn_menu_current_index] = -1;
    global[g::g_cmn_menu_current_hash] = Value();
    // At -1 item calls register; from 0 up they are in trigger mode and are only compared with
    // this index.
    global[g::g_cmn_menu_trigger_index] = -1;
    global[g::g_cmn_menu_result] = Value();
    global[g::g_cmn_menu_pointer_on_item] = 0;
    global[g::g_cmn_menu_pointer_seen] = 0;
    // The place in this table is the argument count: dispatch picks the function with funcs[n], so
    // the order must run from none to eight.
    global[g::g_cmn_menu_call_funcs] = Value::Array(
        global[g::f_cmn_menu_call_funcs_cf], global[g::f_cmn_menu_call_funcs_cf1], global[g::f_cmn_menu_call_funcs_cf2],
        global[g::f_cmn_menu_call_funcs_cf3], global[g::f_cmn_menu_call_funcs_cf4], global[g::f_cmn_menu_call_funcs_cf5],
        global[g::f_cmn_menu_call_funcs_cf6], global[g::f_cmn_menu_call_funcs_cf7], global[g::f_cmn_menu_call_funcs_cf8]);
    // Shared by all pages. The array holds the old hashes during one rebuild, and the map counts
    // repeated hashes during one hash pass.
    global[g::g_cmn_menu_last_hash_cache] = Value::Array();
    global[g::g_cmn_menu_last_hash_map] = s::qs_map_create();
    return 0;
}

TSL_SCRIPT(cmn_menu_create) {
    // The values stand in the order of the Slot enum. The definition is stored but not run, so the
    // page has no items until its first cmn_menu_update, which also moves the selection from -1 to
    // the first selectable item.
    return Value::Array(Value::Array(), 0, Value::Array(), 0, Value::Array(), -1, 0, args[0], Value(), Value(), 0);
}

TSL_SCRIPT(cmn_menu_add) {
    Value menu = global[g::g_cmn_menu_current_menu];
    if (is_undefined(menu)) {
        // An item called outside any pass registers nothing; the game goes on.
        b::show_error("Not in a menu!", 0);
        return 0;
    }
    // Trigger mode writes no call record. Each item call takes the next number, counted from 0,
    // and answers 1 if it is the fired one: with index 2 fired, the third call answers 1. The
    // definition must therefore make its item calls in the same order as when it registered them.
    if (global[g::g_cmn_menu_trigger_index] >= 0) {
        Value p = menu[kCount];
        Shared(menu)[kCount] = p + 1;
        return p == global[g::g_cmn_menu_trigger_index] ? 1 : 0;
    }
    int n = args.Count() - 1;
    if (n >= 8) b::show_error("Too many arguments!", 0);
    // The call functions reach eight arguments; a longer call would be dispatched with its tail
    // cut off, so it is refused after the report.
    if (n > 8) return 0;
    Value calls = menu[kCalls];
    int pos = Value(menu[kCallsLength]).Int();
    // Two more than the arguments, for the script and the count. A button with text, style and
    // caption added at position 0 fills 0 to 4, and the next item starts at 5.
    Shared(menu)[kCallsLength] = pos + n + 2;
    // Written from the last element first, so the array grows once.
    for (int j = n - 1; j >= 0; --j) Shared(calls)[pos + 2 + j] = args[1 + j];
    Shared(calls)[pos + 1] = n;
    Shared(calls)[pos] = args[0];
    Shared(menu)[kCount] = menu[kCount] + 1;
    // While registering, the answer is 0, so a page's code behind an item call does not run.
    return 0;
}

// An item returns this script's 1 as its answer to the input pass, and cmn_menu_input_lf takes
// that as fired. The value left in the result can be read during the trigger run and is cleared
// after it.
TSL_SCRIPT(cmn_menu_trigger) {
    global[g::g_cmn_menu_result] = args.Count() > 0 ? args[0] : Value();
    return 1;
}

// Runs one pass. After each item the handler gets the item's index and answer; a true return from
// it ends the pass at once, and dispatch then returns 1. The default handler lets every pass run
// through. The caller must have set the current menu, because handlers and items find the page
// there.
TSL_SCRIPT(cmn_menu_dispatch) {
    Value menu = args[0];
    Value event = args[1];
    Value handler = args.Count() > 2 ? args[2] : Value();
    global[g::g_cmn_menu_current_event] = event;
    if (is_undefined(handler)) handler = global[g::f_cmn_menu_dispatch_lf];
    int c = Value(menu[kCount]).Int();
    if (c < 1) return 0;
    Value calls = menu[kCalls];
    Value hashes = menu[kHashes];
    Value funcs = global[g::g_cmn_menu_call_funcs];
    bool hashPass = event == kEventHash;
    // The drawing and input passes tell the items whether the pointer had an item in the page's
    // last such pass, and learn whether it has one now; a pass cut short by a fired item leaves
    // what the last whole pass found.
    bool pointerPass = event == kEventDraw || event == kEventInput;
    if (pointerPass) {
        global[g::g_cmn_menu_pointer_on_item] = menu[kPointerOnItem];
        global[g::g_cmn_menu_pointer_seen] = 0;
    }
    int pos = 0;
    for (int i = 0; i < c; ++i) {
        // Records differ in length, so the position is carried along: past script and count before
        // the call, past the n arguments after it.
        Value script = calls[pos];
        int n = Value(calls[pos + 1]).Int();
        pos += 2;
        global[g::g_cmn_menu_current_index] = i;
        global[g::g_cmn_menu_current_active] = menu[kSelect] == i ? 1 : 0;
        // Skipped in the hash pass, which is only then writing these entries.
        if (!hashPass) global[g::g_cmn_menu_current_hash] = hashes.Peek(i);
        Value result = CallScriptIndex(funcs[n], script, calls, pos);
        if (CallScriptIndex(handler, i, result)) return 1;
        pos += n;
    }
    if (pointerPass) Shared(menu)[kPointerOnItem] = global[g::g_cmn_menu_pointer_seen];
    return 0;
}

TSL_SCRIPT(cmn_menu_dispatch_lf) { return 0; }

TSL_SCRIPT(cmn_menu_update_set_hash) {
    Value index = args[0];
    Value hash = args[1];
    // Answers that are not text all share one key, so such items are told apart only by their
    // order on the page.
    if (!is_string(hash)) hash = "";
    Value map = global[g::g_cmn_menu_last_hash_map];
    if (!s::qs_map_exists(map, hash)) {
        s::qs_map_set(map, hash, 0);
    } else {
        // Makes repeated hashes unique, so that the selection can follow one of several equal
        // items. Of three items with the hash "A", the first keeps "A", the second gets "A",
        // character 27 and "1", and the third the same with "2".
        Value k = s::qs_map_find_value(map, hash) + 1;
        s::qs_map_set(map, hash, k);
        hash = hash + b::chr(27) + b::string(k);
    }
    Value menu = global[g::g_cmn_menu_current_menu];
    Shared(menu[kHashes])[index] = hash;
    return 0;
}

TSL_SCRIPT(cmn_menu_get_hash) {
    Value menu = args[0];
    Value index = args[1];
    // The test is against the count and not the array's length, as entries past the count may be
    // stale.
    if (index >= 0 && index < menu[kCount]) return Value(menu[kHashes])[index];
    return "";
}

// With a false second argument only the update pass runs over the items already registered;
// definition, selection, height and caches stay as they are.
TSL_SCRIPT(cmn_menu_update) {
    Value menu = args[0];
    bool rebuild = args.Count() > 1 ? static_cast<bool>(args[1]) : true;
    // Kept and put back at the end, so that a page updated from within another page's pass does
    // not take that page's place.
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    if (!rebuild) {
        s::cmn_menu_dispatch(menu, kEventUpdate);
        global[g::g_cmn_menu_current_menu] = prev;
        return 0;
    }
    int oldCount = Value(menu[kCount]).Int();
    Value hashes = menu[kHashes];
    // Must come before the hash pass, which overwrites these entries; the old ones are needed
    // below to find the selected item again.
    if (oldCount > 0) b::array_copy(global[g::g_cmn_menu_last_hash_cache].Peek(), 0, hashes, 0, oldCount);
    // Dropping the old arguments in blocks frees what they held without a write per element.
    Value calls = menu[kCalls];
    int length = Value(menu[kCallsLength]).Int();
    Value fill = global[g::g_cmn_menu_item_args_fill];
    // A length of 600 is cleared in blocks of 256, 256 and 88.
    for (int position = 0; position < length; position += 256)
        b::array_copy(calls, position, fill, 0, std::min(256, length - position));
    // Length and count go to 0 before the definition runs, since cmn_menu_add appends at the one
    // and numbers by the other.
    Shared(menu)[kCallsLength] = 0;
    Shared(menu)[kCount] = 0;
    global[g::g_cmn_menu_current_event] = kEventRegister;
    Shared(menu)[kSelectCacheValid] = 0;
    Shared(menu)[kHeight] = Value();
    CallScriptIndex(menu[kDefinition]);

    // Without this, hashes met in an earlier rebuild would count as repeats, and the items' hashes
    // would change from run to run.
    s::qs_map_clear(global[g::g_cmn_menu_last_hash_map]);
    s::cmn_menu_dispatch(menu, kEventHash, global[g::f_cmn_menu_update_set_hash]);

    // The selection follows its item by hash; when the item is gone it falls back to the nearest
    // earlier item that is still there.
    if (menu[kSelect] < 0) {
        s::cmn_menu_shift_select(menu, 1);
    } else {
        int select = Value(menu[kSelect]).Int();
        // A selection beyond the old items has no old hash to look for, so it ends up on the first
        // selectable item.
        int r = select >= oldCount ? -1 : select;
        int count = Value(menu[kCount]).Int();
        Value cache = global[g::g_cmn_menu_last_hash_cache];
        // The search stays below the new count: entries past it are left from a longer page.
        while (r >= 0) {
            // With old items A, B, C and C selected, a new page of A, B has no C; the next try, B,
            // is found at index 1 and becomes the selection.
            Value h = cache[r];
            int p = -1;
            for (int i = 0; i < count; ++i) {
                if (hashes.Peek(i) == h) {
                    p = i;
                    break;
                }
            }
            if (p >= 0) {
                Shared(menu)[kSelect] = p;
                // The selected item itself keeps the selection even if it cannot be selected now.
                // Only an earlier item standing in for it is checked, and the selection moves
                // forward from one that cannot take it.
                if (r < select && !s::cmn_menu_can_select(menu, p)) s::cmn_menu_shift_select(menu, 1);
                break;
            }
            --r;
        }
        if (r < 0) {
            Shared(menu)[kSelect] = -1;
            s::cmn_menu_shift_select(menu, 1);
        }
    }
    // Comes after the selection is settled, so that the items see in this pass which of them is
    // active.
    s::cmn_menu_dispatch(menu, kEventUpdate);
    global[g::g_cmn_menu_current_menu] = prev;
    return 0;
}

TSL_SCRIPT(cmn_menu_draw) {
    Value menu = args[0];
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    // The items share this one cursor: each draws at it and moves it down by the room it takes. It
    // is defined only during the draw and input passes.
    global[g::g_cmn_menu_x] = args[1];
    global[g::g_cmn_menu_y] = args[2];
    s::cmn_menu_dispatch(menu, kEventDraw);
    global[g::g_cmn_menu_x] = Value();
    global[g::g_cmn_menu_y] = Value();
    global[g::g_cmn_menu_current_menu] = prev;
    return 0;
}

// These three read the current menu and so need a pass or a definition run around them. During a
// definition run the count is the number of items called so far.
TSL_SCRIPT(cmn_menu_get_current_count) { return global[g::g_cmn_menu_current_menu][kCount]; }
TSL_SCRIPT(cmn_menu_get_current_select) { return global[g::g_cmn_menu_current_menu][kSelect]; }
TSL_SCRIPT(cmn_menu_get_current_custom) { return global[g::g_cmn_menu_current_menu][kCustom]; }

// ---- Selection ----

TSL_SCRIPT(cmn_menu_init_select_cache) {
    Value menu = args[0];
    // Set before the pass, so that a question about selectability asked during it does not start
    // the pass again.
    Shared(menu)[kSelectCacheValid] = 1;
    // Writing the last element first brings the array to full size in one step. The count must be
    // at least 1, which both callers check beforehand.
    Shared(menu[kSelectCache])[menu[kCount] - 1] = 0;
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    s::cmn_menu_dispatch(menu, kEventSelectable, global[g::f_cmn_menu_init_select_cache_lf]);
    global[g::g_cmn_menu_current_menu] = prev;
    return 0;
}

TSL_SCRIPT(cmn_menu_init_select_cache_lf) {
    Value answer = args[1];
    // An item that gives no answer can be selected; one must answer 0 to be passed over, as an
    // object link does when its object is gone.
    if (is_undefined(answer)) answer = 1;
    Shared(global[g::g_cmn_menu_current_menu][kSelectCache])[args[0]] = answer;
    return 0;
}

TSL_SCRIPT(cmn_menu_can_select) {
    Value menu = args[0];
    Value count = menu[kCount];
    if (count <= 0) return 0;
    if (!Value(menu[kSelectCacheValid])) s::cmn_menu_init_select_cache(menu);
    // The index wraps round in both directions: with 5 items, 7 becomes 2, and -1 becomes 4 once
    // the count is added.
    Value i = args[1] % count;
    if (i < 0) i = i + count;
    return Value(menu[kSelectCache])[i];
}

// Moves the selection by delta selectable items, passing over the others, and returns 1 only if it
// ended on a different item. A true third argument lets it go round the ends.
TSL_SCRIPT(cmn_menu_shift_select) {
    Value menu = args[0];
    Value delta = args[1];
    Value count = menu[kCount];
    if (count == 0 || delta == 0) return 0;
    Value p = menu[kSelect];
    if (!Value(menu[kSelectCacheValid])) s::cmn_menu_init_select_cache(menu);
    Value cache = menu[kSelectCache];
    int step = delta > 0 ? 1 : -1;
    int64_t steps = llabs(delta.Int64());
    // One budget for all the steps together: a call looks at no more items than the page has,
    // which also ends the wrapping search when nothing can be selected.
    Value budget = count;
    bool wrap = args.Count() > 2 && static_cast<bool>(args[2]);
    auto selectable = [&](const Value& at) { return !(cache[at.Int()] == 0); };
    // Without wrapping, the move goes as far as it can. With 5 items, item 3 not selectable and
    // item 1 selected, a delta of 3 reaches 2, then 4, then the end, and stays on 4.
    if (!wrap) {
        Value best = p;
        for (int64_t k = 0; k < steps; ++k) {
            bool found = false;
            while (budget >= 1) {
                p = p + step;
                if (p < 0 || p >= count) break;
                budget = budget - 1;
                if (selectable(p)) {
                    found = true;
                    break;
                }
            }
            if (!found) break;
            best = p;
        }
        if (best != menu[kSelect]) {
            Shared(menu)[kSelect] = best;
            return 1;
        }
        return 0;
    }
    for (int64_t k = 0; k < steps; ++k) {
        bool found = false;
        while (budget >= 1) {
            p = (p + step) % count;
            // Going back from item 0 of 4 gives -1, which becomes 3.
            if (p < 0) p = p + count;
            budget = budget - 1;
            if (selectable(p)) {
                found = true;
                break;
            }
        }
        // When wrapping, a step that finds nothing leaves the selection where it was, unlike the
        // partial move above.
        if (!found) return 0;
    }
    // Going round can end on the starting item, when it is the only selectable one; that counts as
    // no move.
    if (p != menu[kSelect]) {
        Shared(menu)[kSelect] = p;
        return 1;
    }
    return 0;
}

// The selected item links an object of the room that moves a focus of its own with the arrows
// (`mc_object_link` given a true second argument), and the object is still there: Up and Down
// are the object's while it is the selection, and the object hands the selection on itself.
TSL_SCRIPT(cmn_menu_link_takes_arrows) {
    Value menu = args[0];
    int select = Value(menu[kSelect]).Int();
    if (select < 0 || select >= Value(menu[kCount]).Int()) return 0;
    Value calls = menu[kCalls];
    int pos = 0;
    // Records have no fixed length, so the selected one is reached by adding up those before it.
    for (int i = 0; i < select; ++i) pos += 2 + Value(calls.Peek(pos + 1)).Int();
    // With fewer than two arguments, the slot read below as the second would belong to the next
    // record.
    if (!(Value(calls.Peek(pos)) == si::mc_object_link) || Value(calls.Peek(pos + 1)).Int() < 2) return 0;
    Value target = calls.Peek(pos + 2), takes = calls.Peek(pos + 3);
    return static_cast<bool>(takes) && static_cast<bool>(b::instance_exists(target)) ? 1 : 0;
}

// ---- Input pass and accessors ----

TSL_SCRIPT(cmn_menu_get_select) { return args[0][kSelect]; }
// Checks neither range nor selectability. Setting -1 makes the next rebuild choose the first
// selectable item.
TSL_SCRIPT(cmn_menu_set_select) {
    Shared(args[0])[kSelect] = args[1];
    return Value();
}
TSL_SCRIPT(cmn_menu_get_count) { return args[0][kCount]; }
TSL_SCRIPT(cmn_menu_get_custom) { return args[0][kCustom]; }
TSL_SCRIPT(cmn_menu_set_custom) {
    Shared(args[0])[kCustom] = args[1];
    return Value();
}

TSL_SCRIPT(cmn_menu_input) {
    Value menu = args[0];
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    global[g::g_cmn_menu_result] = Value();
    global[g::g_cmn_menu_trigger_index] = -1;
    global[g::g_cmn_menu_x] = args.Count() > 1 ? args[1] : Value(0);
    global[g::g_cmn_menu_y] = args.Count() > 2 ? args[2] : Value(0);
    s::cmn_menu_dispatch(menu, kEventInput, global[g::f_cmn_menu_input_lf]);
    // The fired item's action runs here, after the pass has ended, by running the definition in
    // trigger mode.
    if (global[g::g_cmn_menu_trigger_index] >= 0) {
        Value count = menu[kCount];
        // The count starts from 0 so that the calls number themselves as they did when
        // registering. It is put back afterwards, because this run registers nothing and the call
        // records still stand.
        Shared(menu)[kCount] = 0;
        global[g::g_cmn_menu_current_event] = kEventRegister;
        CallScriptIndex(menu[kDefinition]);
        Shared(menu)[kCount] = count;
        global[g::g_cmn_menu_trigger_index] = -1;
        global[g::g_cmn_menu_result] = Value();
    }
    global[g::g_cmn_menu_x] = Value();
    global[g::g_cmn_menu_y] = Value();
    global[g::g_cmn_menu_current_menu] = prev;
    return Value();
}

// Ends the pass at the first item that fires, so one input pass fires at most one item and those
// after it are not asked.
TSL_SCRIPT(cmn_menu_input_lf) {
    if (args[1]) {
        global[g::g_cmn_menu_trigger_index] = args[0];
        return 1;
    }
    return 0;
}

// ---- Heights ----

TSL_SCRIPT(cmn_menu_get_height) {
    Value menu = args[0];
    if (!is_undefined(menu[kHeight])) return menu[kHeight];
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    // The sum starts at 0 because the handler adds to this slot. Three items answering 60, 60 and
    // 0 give 120, which is kept until the next rebuild.
    Shared(menu)[kHeight] = 0;
    s::cmn_menu_dispatch(menu, kEventHeight, global[g::f_cmn_menu_get_height_lf]);
    global[g::g_cmn_menu_current_menu] = prev;
    return menu[kHeight];
}

TSL_SCRIPT(cmn_menu_get_height_lf) {
    Value answer = args[1];
    if (!is_undefined(answer)) {
        Value menu = global[g::g_cmn_menu_current_menu];
        Shared(menu)[kHeight] = menu[kHeight] + answer;
    }
    return 0;
}

// Adds up the heights of the items before index limit, which gives the distance from the page's
// top to that item. With limit 2 it adds items 0 and 1. The sum is not kept between calls.
TSL_SCRIPT(cmn_menu_get_height_until) {
    Value menu = args[0];
    Value limit = args[1];
    Value prev = global[g::g_cmn_menu_current_menu];
    global[g::g_cmn_menu_current_menu] = menu;
    // The result slot serves as the running sum here, so its value is saved and put back for a
    // trigger run that may still need it.
    Value savedResult = global[g::g_cmn_menu_result];
    global[g::g_cmn_menu_result] = 0;
    global[g::g_cmn_menu_get_height_until_index] = limit;
    s::cmn_menu_dispatch(menu, kEventHeight, global[g::f_cmn_menu_get_height_until_lf]);
    Value sum = global[g::g_cmn_menu_result];
    global[g::g_cmn_menu_result] = savedResult;
    global[g::g_cmn_menu_current_menu] = prev;
    return sum;
}

TSL_SCRIPT(cmn_menu_get_height_until_lf) {
    if (args[0] < global[g::g_cmn_menu_get_height_until_index]) {
        if (!is_undefined(args[1])) global[g::g_cmn_menu_result] += args[1];
        return 0;
    }
    // The item at the limit has already been asked, but its answer is dropped and the pass ends.
    return 1;
}

// Replaces the measured height until the next rebuild, which resets it to undefined.
TSL_SCRIPT(cmn_menu_set_height) {
    Shared(args[0])[kHeight] = args[1];
    return Value();
}
