// Expands the game's lists into names only: the same rows, in the same order, as the link record
// the game code builds from them, without any of the code.
#include "pack_code_names.h"

namespace {

// Adds count scripts, each pointing at the function row pushed with it. A script without code gets
// -1 and takes no row, while a reserved one takes a row with an empty name so that later rows keep
// their numbers. For a, b without code, two reserved and c, the code rows are 0, -1, 1, 2 and 3.
void AddScript(PackCodeNames& t, const char* name, bool hasCode, int count, bool reserved) {
    for (int i = 0; i < count; ++i) {
        if (!hasCode) {
            t.scripts.push_back({name, -1});
            continue;
        }
        // rows.size() is read before the push below, so it is the number of the row about to be
        // added.
        t.scripts.push_back({reserved ? "" : name, (int)t.rows.size()});
        t.rows.push_back(reserved ? "" : std::string("tsl_Script_") + name);
    }
}

}  // namespace

PackCodeNames Pack_CodeNamesFromLists() {
    PackCodeNames t;
    t.haveScripts = true;
    t.haveObjects = true;
#define SCRIPT(name) AddScript(t, #name, true, 1, false);
#define SCRIPT_BODY(name, number) SCRIPT(name)
#define SCRIPT_NUMBERED(name, number) SCRIPT(name)
#define SCRIPT_PENDING(name) SCRIPT(name)
#define SCRIPT_BODY_PENDING(name, number) SCRIPT(name)
#define SCRIPT_NO_CODE(name) AddScript(t, #name, false, 1, false);
#define SCRIPT_RESERVED(count) AddScript(t, "", true, count, true);
#include "lists/scripts.def"
#undef SCRIPT
#undef SCRIPT_BODY
#undef SCRIPT_NUMBERED
#undef SCRIPT_PENDING
#undef SCRIPT_BODY_PENDING
#undef SCRIPT_NO_CODE
#undef SCRIPT_RESERVED
// These rows follow the script rows in the same vector, so reading events first would shift every
// codeRow.
#define EVENT(object, event, number) t.rows.push_back("tsl_Object_" #object "_" #event "_" #number);
#define ROOM_CODE(room) t.rows.push_back("tsl_Room_" #room "_Create");
#define ROOM_INSTANCE_CODE(room, number) t.rows.push_back("tsl_RoomCC_" #room "_" #number "_Create");
#define ROOM_INSTANCE_PRECREATE(room, number) t.rows.push_back("tsl_RoomPCC_" #room "_" #number "_PreCreate");
#define GLOBAL_SCRIPT(number) t.rows.push_back("tsl_GlobalScript_" #number);
#include "lists/events.def"
#undef EVENT
#undef ROOM_CODE
#undef ROOM_INSTANCE_CODE
#undef ROOM_INSTANCE_PRECREATE
#undef GLOBAL_SCRIPT
// The number is not used: an object's number is its place in the list, which OBJECT_HOLE keeps by
// adding an empty name.
#define OBJECT(number, name) t.objects.push_back(#name);
#define OBJECT_HOLE(number) t.objects.push_back("");
#include "lists/objects.def"
#undef OBJECT
#undef OBJECT_HOLE
    return t;
}
