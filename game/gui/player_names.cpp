// The four players' names, kept between runs in the save area and read whenever a menu object
// is made; the player-names page of the menus writes them.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_init_names) {
    b::ini_open("settings/general/names.ini");
    for (int n = 1; n <= 4; ++n) {
        Value number = n;
        global[g::playername][n - 1] =
            b::ini_read_string("names", Value("p") + b::string(number), Value("player ") + b::string(number));
    }
    // Only read: closing writes nothing back.
    b::ini_close();
    for (int i = 0; i < 4; ++i) self[v::name][i] = global[g::playername][i];
    for (int i = 0; i < 4; ++i) self[v::lastname][i] = global[g::playername][i];
    for (int n = 1; n <= 4; ++n) {
        Value number = n;
        self[v::sname][n - 1] =
            s::loc("inputs", Value("pnames") + b::string(number), Value("player ") + b::string(number));
    }
    for (int i = 0; i < 4; ++i) self[v::blnk][i] = "";
    return 0;
}
