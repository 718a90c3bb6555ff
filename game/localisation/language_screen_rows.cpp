// The rows of the main menu's language page: each language's internal name (the one the settings
// file records and the language file is named after) and its name as the page shows it, written in
// its own language unless the open language file says otherwise. Brazilian has a file but no row.
#include "game_code.h"

using namespace tsl;

namespace {

struct Row {
    const char* name;
    const char* shown;
};

const Row kRows[14] = {
    {"English", "English"},       {"Dutch", "Nederlands"},     {"Arabic", "العربية"},
    {"Chinese", "中文"},          {"French", "Français"},      {"German", "Deutsch"},
    {"Japanese", "日本語"},       {"Korean", "한국인"},        {"Polish", "Polski"},
    {"Portuguese", "Portugues"},  {"Russian", "русская"},      {"Spanish", "Espanol"},
    {"Swedish", "Svenska"},       {"Turkish", "Türk"},
};

}  // namespace

// Run by the menu object's create event, with the menu as self. The names are not rebuilt when the
// language changes later; the next menu object shows the new ones.
TSL_SCRIPT(langmenu_init) {
    self[v::selectedlanguage] = 0;
    for (int i = 0; i < 14; ++i) self[v::language][i] = kRows[i].name;
    for (int i = 0; i < 14; ++i) self[v::langname][i] = s::loc("language", self[v::language][i], kRows[i].shown);
    if (global[g::langselected] == 1) {
        Value lang = global[g::lang];
        for (int i = 0; i < 14; ++i)
            if (self[v::language][i] == lang) self[v::selectedlanguage] = i;
    }
    return 0;
}
