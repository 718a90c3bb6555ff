// The names pack binds data to: the rows of the compiled function table, the script table and the
// object table, as the game's lists give them. pack reads them from the lists alone, so that
// editing a game source never repacks the data file.
#pragma once
#include <string>
#include <vector>

struct PackScriptName {
    std::string name;   // empty for a reserved row
    int codeRow = -1;   // -1 for a script without code
};

struct PackCodeNames {
    std::vector<std::string> rows;   // by row of the compiled function table; reserved rows are ""
    bool haveScripts = false;        // false: scripts follow the rows' tsl_Script_ names
    std::vector<PackScriptName> scripts;
    bool haveObjects = false;        // false: objects are numbered by their place in objects.json
    std::vector<std::string> objects;   // by number; "" for a number no object has
};

// The tables of the game's lists (game/lists).
PackCodeNames Pack_CodeNamesFromLists();
