// A language document of the test's own for the tank-game HUD texts, in place of the game's while
// it lives; with no rows given, no document at all, so every text is its English default.
#pragma once
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/save_area.h"
#include "game_code.h"

namespace hud_tank_test {

using namespace tsl;

class Language {
public:
    using Row = std::pair<std::string, std::string>;   // key, text
    Language(const std::string& section, const std::vector<Row>& rows)
        : saved_(global[g::loc_ini_file]) {
        global[g::loc_ini_file] = Value();
        if (rows.empty()) return;
        std::string text = "[" + section + "]\n";
        for (const Row& r : rows) text += r.first + "=\"" + r.second + "\"\n";
        std::ofstream(std::string(LoadSave_SaveRoot()) + "hud_tank_lang.ini") << text;
        global[g::loc_ini_file] = s::file_ini_open("hud_tank_lang.ini");
        open_ = true;
    }
    ~Language() {
        if (open_) s::file_ini_close(global[g::loc_ini_file]);
        global[g::loc_ini_file] = saved_;
    }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

private:
    Value saved_;
    bool open_ = false;
};

}  // namespace hud_tank_test
