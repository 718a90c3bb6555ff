// Sections, keys and raw values of an INI document: listing, tests, additions, deletions, and the
// raw reads and writes the typed ones rest on. Every edit keeps the document printable as text:
// an added key brings the line break that puts it on a line of its own, a deleted key takes its
// line with it.
#include "game_code.h"
#include "ini_zip/ini_records.h"

using namespace tsl;
using namespace ini;

TSL_SCRIPT(file_ini_section_add_raw) {
    Value doc = args[0];
    Value name = args[1];
    Value section = s::file_ini_section_create(name);
    // The head section (the empty name) always stands first: it holds the lines before any header.
    if (name == "") b::ds_list_insert(doc[kDocSections], 0, section);
    else b::ds_list_add(doc[kDocSections], section);
    b::ds_map_set(doc[kDocSectionMap], name, section);
    Value lineBreak = doc[kDocLineBreak];
    Shared(section)[kSecHeadBreak] = lineBreak;
    Shared(section)[kSecLineBreak] = lineBreak;
    Shared(section)[kSecKeySep] = doc[kDocKeySep];
    return section;
}

TSL_SCRIPT(file_ini_section_delete) {
    Value doc = args[0];
    Value name = args[1];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], name);
    if (is_undefined(section)) return 0;
    Value sections = doc[kDocSections];
    b::ds_list_delete(sections, s::ds_list_find_index_safe(sections, section));
    b::ds_map_delete(doc[kDocSectionMap], name);
    b::ds_list_destroy(section[kSecItems]);
    b::ds_map_destroy(section[kSecPairMap]);
    Shared(doc)[kDocChanged] = 1;
    return 0;
}

TSL_SCRIPT(file_ini_section_exists) {
    Value doc = args[0];
    return !is_undefined(b::ds_map_find_value(doc[kDocSectionMap], args[1]));
}

TSL_SCRIPT(file_ini_section_names) {
    Value doc = args[0];
    Value names = s::file_ini_array_decl();
    Value count = 0;
    Value sections = doc[kDocSections];
    Value n = b::ds_list_size(sections);
    for (Value i = 0; i < n; ++i) {
        Value section = b::ds_list_find_value(sections, i);
        // A section with no items has nothing to list, not even a header line of its own.
        if (b::ds_list_size(section[kSecItems]) > 0) {
            Shared(names)[count] = section[kSecName];
            ++count;
        }
    }
    return names;
}

TSL_SCRIPT(file_ini_read_raw) {
    Value doc = args[0];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], args[1]);
    if (is_undefined(section)) return Value();
    Value pair = b::ds_map_find_value(section[kSecPairMap], args[2]);
    if (is_undefined(pair)) return Value();
    return pair[kPairValue];
}

TSL_SCRIPT(file_ini_write_raw) {
    Value doc = args[0];
    Value name = args[1];
    Value key = args[2];
    Value value = args[3];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], name);
    if (is_undefined(section)) section = s::file_ini_section_add_raw(doc, name);
    Value pair = b::ds_map_find_value(section[kSecPairMap], key);
    if (!is_undefined(pair)) {
        Shared(pair)[kPairValue] = value;
    } else {
        pair = s::file_ini_pair_create();
        Shared(pair)[kPairKey] = key;
        Shared(pair)[kPairValue] = value;
        Shared(pair)[kPairKeySep] = section[kSecKeySep];
        Value item = s::file_ini_item_pair(pair);
        Value items = section[kSecItems];
        Value n = b::ds_list_size(items);
        if (n > 0) {
            // A key goes on a line of its own: after a separator it already is.
            Value last = b::ds_list_find_value(items, n - 1);
            if (last[kItemKind] != kItemSeparator) b::ds_list_add(items, section[kSecLineBreak]);
        } else if (name != "") {
            // The line break ends the header line; the head section's first key is the text's
            // first line.
            b::ds_list_add(items, section[kSecLineBreak]);
        }
        b::ds_list_add(items, item);
        b::ds_map_set(section[kSecPairMap], key, pair);
    }
    Shared(doc)[kDocChanged] = 1;
    return 0;
}

TSL_SCRIPT(file_ini_key_exists) {
    Value doc = args[0];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], args[1]);
    if (is_undefined(section)) return false;
    return b::ds_map_exists(section[kSecPairMap], args[2]);
}

TSL_SCRIPT(file_ini_key_delete) {
    Value doc = args[0];
    Value key = args[2];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], args[1]);
    if (is_undefined(section)) return false;
    Value pair = b::ds_map_find_value(section[kSecPairMap], key);
    if (is_undefined(pair)) return false;
    Value items = section[kSecItems];
    Value p = PairItemIndex(items, pair);
    // A pair whose item its section no longer holds (a record edited by hand) loses only its map
    // entry: deleting at -1 would take nothing, but the neighbours looked at below are not its own.
    if (p >= 0) {
        b::ds_list_delete(items, p);
        // The comment that followed the value on its line goes with it...
        if (p < b::ds_list_size(items)) {
            Value next = b::ds_list_find_value(items, p);
            if (next[kItemKind] == kItemComment) b::ds_list_delete(items, p);
        }
        // ...and so does the line break (with blank lines and indentation) before it.
        if (p > 0) {
            Value before = b::ds_list_find_value(items, p - 1);
            if (before[kItemKind] == kItemSeparator) b::ds_list_delete(items, p - 1);
        }
    }
    b::ds_map_delete(section[kSecPairMap], key);
    Shared(doc)[kDocChanged] = 1;
    return true;
}

TSL_SCRIPT(file_ini_key_names) {
    Value doc = args[0];
    Value section = b::ds_map_find_value(doc[kDocSectionMap], args[1]);
    if (is_undefined(section)) return Value();
    Value names = s::file_ini_array_decl();
    Value count = 0;
    Value items = section[kSecItems];
    Value n = b::ds_list_size(items);
    for (Value i = 0; i < n; ++i) {
        Value item = b::ds_list_find_value(items, i);
        if (item[kItemKind] == kItemPair) {
            Shared(names)[count] = s::file_ini_array_wget(item[kItemPayload], kPairKey);
            ++count;
        }
    }
    return names;
}
