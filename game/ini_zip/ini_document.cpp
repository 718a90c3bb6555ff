// The INI document's records: the library start (prototypes, class records, text options), the
// constructors of documents, sections, pairs and items, the marked arrays, and destruction.
#include "game_code.h"
#include "ini_zip/ini_records.h"

using namespace tsl;
using namespace ini;

namespace {

// A copy of a prototype global with its marker set: the first write copies the array, so the
// prototype itself never changes.
Value FromPrototype(const Value& prototype, const Value& marker) {
    Value record = prototype;
    // This write is the one that separates the record from the prototype, so every caller gets an
    // array of its own with the prototype's slots.
    record[kMarkerRow][0] = marker;
    return record;
}

// Reads or sets one text option: without an argument, or with undefined, it only reads.
Value Option(GlobalId option, Args args) {
    Value given = args.Count() > 0 ? args[0] : Value();
    if (is_undefined(given)) return global[option];
    global[option] = given;
    return given;
}

}  // namespace

// The result is a position in the whole item list, counting separators and comments: with a
// separator, a comment and then the pair, it is 2. The kind is tested first, so the payload of
// another kind is never compared. An empty list or an absent pair gives -1.
Value ini::PairItemIndex(const Value& items, const Value& pair) {
    Value n = b::ds_list_size(items);
    for (Value i = 0; i < n; ++i) {
        Value item = b::ds_list_find_value(items, i);
        if (item[kItemKind] == kItemPair && Same(item[kItemPayload], pair)) return i;
    }
    return -1;
}

// The number of arguments sets how many slots each prototype has. This must run before any record
// is created, since the constructors copy these globals.
TSL_SCRIPT(file_ini_init) {
    global[g::mq_file_ini] = s::file_ini_type_proto(Value(), Value(), Value(), Value(), Value(), Value(), Value());
    global[g::mq_file_ini_section] = s::file_ini_type_proto(Value(), Value(), Value(), Value(), Value(), Value());
    global[g::mq_file_ini_pair] = s::file_ini_type_proto(Value(), Value(), Value(), Value());
    // The class prototype has to stand before the first file_ini_class_create call below, which
    // copies it.
    global[g::mq_file_ini_class] = s::file_ini_type_proto(0, Value(), Value());
    global[g::mt_file_ini_array] = s::file_ini_class_create(1, "file_ini_array");
    global[g::mt_file_ini] = s::file_ini_class_create(5, "file_ini");
    global[g::mt_file_ini_section] = s::file_ini_class_create(7, "file_ini_section");
    global[g::mt_file_ini_pair] = s::file_ini_class_create(8, "file_ini_pair");
    global[g::mt_file_ini_class] = s::file_ini_class_create(30, "file_ini_class");
    global[g::g_file_ini_quote_keys] = 0;
    global[g::g_file_ini_quote_values] = 0;
    global[g::g_file_ini_trail_comments] = 1;
    return 0;
}

// The marker stays undefined here; FromPrototype fills it in each copy. Arguments land in slots 0
// upwards, so four of them give slots 0 to 3.
TSL_SCRIPT(file_ini_type_proto) {
    Value proto = Value::Array();
    proto[kMarkerRow][0] = Value();
    for (int i = 0; i < args.Count(); ++i) proto[i] = args[i];
    return proto;
}

TSL_SCRIPT(file_ini_class_create) {
    // A class record is marked with the plain number 30, the id that file_ini_class itself is
    // registered under, where documents, sections and pairs carry a whole class record.
    Value record = FromPrototype(global[g::mq_file_ini_class], 30);
    record[2] = Value();
    record[0] = args[0];
    record[1] = args[1];
    return record;
}

TSL_SCRIPT(file_ini_create) {
    Value doc = FromPrototype(global[g::mq_file_ini], global[g::mt_file_ini]);
    doc[kDocKeySep] = "=";
    doc[kDocLineBreak] = s::file_ini_item_sep("\r\n");
    doc[kDocSectionMap] = b::ds_map_create();
    doc[kDocSections] = b::ds_list_create();
    doc[kDocPath] = Value();
    doc[kDocStorage] = 0;
    doc[kDocChanged] = 0;
    // The section with the empty name goes in last, once the document has its map and list, so a
    // new document starts with this call already made.
    s::file_ini_section_add_raw(doc, "");
    return doc;
}

// Each section gets a map and a list of its own. file_ini_destroy frees them only for sections
// found in the document's section list.
TSL_SCRIPT(file_ini_section_create) {
    Value section = FromPrototype(global[g::mq_file_ini_section], global[g::mt_file_ini_section]);
    section[kSecHeadBreak] = Value();
    section[kSecPairMap] = b::ds_map_create();
    section[kSecItems] = b::ds_list_create();
    section[kSecName] = args[0];
    return section;
}

TSL_SCRIPT(file_ini_pair_create) {
    Value pair = FromPrototype(global[g::mq_file_ini_pair], global[g::mt_file_ini_pair]);
    pair[kPairItem] = Value();
    return pair;
}

TSL_SCRIPT(file_ini_item_sep) { return Value::Array(kItemSeparator, args[0]); }
TSL_SCRIPT(file_ini_item_comment) { return Value::Array(kItemComment, args[0]); }
TSL_SCRIPT(file_ini_item_pair) { return Value::Array(kItemPair, args[0]); }

// Elements are written from the last to the first, so three arguments fill 2, 1, 0 and the first
// write already reaches the full length. Without arguments only the marker is set.
TSL_SCRIPT(file_ini_array_decl) {
    Value array = Value::Array();
    array[kMarkerRow][0] = global[g::mt_file_ini_array];
    for (int i = args.Count() - 1; i >= 0; --i) array[i] = args[i];
    return array;
}

TSL_SCRIPT(file_ini_array_wget) {
    Value array = args[0];
    // The index goes through real, so a numeric string such as "2" reads element 2.
    return array[b::real(args[1])];
}

TSL_SCRIPT(file_ini_opt_quote_keys) { return Option(g::g_file_ini_quote_keys, args); }
TSL_SCRIPT(file_ini_opt_quote_values) { return Option(g::g_file_ini_quote_values, args); }
TSL_SCRIPT(file_ini_opt_trailing_comments) { return Option(g::g_file_ini_trail_comments, args); }

// With duplicates the lowest index is returned; an empty list or a missing value gives -1.
TSL_SCRIPT(ds_list_find_index_safe) {
    Value list = args[0];
    Value wanted = args[1];
    Value n = b::ds_list_size(list);
    for (Value i = 0; i < n; ++i)
        if (b::ds_list_find_value(list, i) == wanted) return i;
    return -1;
}

// Frees the data structures only: nothing is saved, and the changed flag is not looked at. The
// document's array still holds the old ids afterwards, so it must not be used again.
TSL_SCRIPT(file_ini_destroy) {
    Value doc = args[0];
    Value sections = doc[kDocSections];
    Value n = b::ds_list_size(sections);
    for (Value i = 0; i < n; ++i) {
        Value section = b::ds_list_find_value(sections, i);
        // The sections' own structures go before the section list, which is the way to reach them
        // here.
        b::ds_list_destroy(section[kSecItems]);
        b::ds_map_destroy(section[kSecPairMap]);
    }
    b::ds_list_destroy(sections);
    b::ds_map_destroy(doc[kDocSectionMap]);
    return 0;
}
